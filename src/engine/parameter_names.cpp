/*
 * Finds engine parameters by name and describes the settings that take named values instead of
 * numbers. A caller turns a user's text into an index with valueIndex, then hands that index to
 * the choice's `set`; `index` goes the other way. Both cast directly between index and enumerator,
 * so the order of a choice's texts must follow the enumerators' numbers.
 */
#include "engine/parameter_names.hpp"

#include <cctype>
#include <string_view>

#include <charconv>
#include <system_error>
#include "engine/number_text.hpp"

namespace microag {

// Compares with the engine's name, not the user's option. The pointer is into the constant table,
// so it stays valid and is not to be freed.
const EngineParameter* findParameter(const std::string& name) {
  for (const EngineParameter& p : kEngineParameters) {
    if (name == p.name) {
      return &p;
    }
  }
  return nullptr;
}

const std::vector<EngineChoice>& engineChoices() {
  using C = Configuration;
  // Built once, on the first call, and shared by later ones, so references into it stay valid. The
  // lambdas capture nothing, which lets them convert to plain function pointers.
  static const std::vector<EngineChoice> choices = {
      {"modoGray",
       "gray",
       "the Gray code of binary digits: over the whole chromosome, or one per variable",
       {"chromosome", "per-variable"},
       [](const C& c) { return static_cast<int>(c.modoGray); },
       [](C& c, int i) { c.modoGray = static_cast<GrayMode>(i); }},
      {"cruce",
       "crossover-type",
       "the crossover of a pair: the genes between two cut points, or whole variables swapped",
       {"two-point", "per-variable"},
       [](const C& c) { return static_cast<int>(c.cruce); },
       [](C& c, int i) { c.cruce = static_cast<Crossover>(i); }},
      {"displacement",
       "displacement",
       "the member a full archive gives up: the first of the lowest-numbered most crowded cell, "
       "the same but never the best in an objective, or, never the best in an objective, the one "
       "of the most crowded cells nearest to another member",
       {"lowest-cell", "keep-extremes", "nearest-neighbour"},
       [](const C& c) { return static_cast<int>(c.displacement); },
       [](C& c, int i) { c.displacement = static_cast<Displacement>(i); }},
      {"offerEveryChild",
       "offer-every-child",
       "while the archive is not full, offer it every evaluated child",
       {"off", "on"},
       [](const C& c) { return c.offerEveryChild ? 1 : 0; },
       [](C& c, int i) { c.offerEveryChild = i == 1; }},
      {"flipDuplicates",
       "flip-duplicates",
       "change one digit of a child identical to a parent",
       {"off", "on"},
       [](const C& c) { return c.flipDuplicates ? 1 : 0; },
       [](C& c, int i) { c.flipDuplicates = i == 1; }},
      {"mutationBySkips",
       "mutation-skips",
       "mutate digits by drawing the gap to the next mutated one, not a trial per digit",
       {"off", "on"},
       [](const C& c) { return c.mutationBySkips ? 1 : 0; },
       [](C& c, int i) { c.mutationBySkips = i == 1; }},
  };
  return choices;
}

// The match is exact, case included. Test for -1 before calling `set`: a switch would take it as
// "off", an enumeration would store it as cast.
int valueIndex(const EngineChoice& e, const std::string& value) {
  for (std::size_t i = 0; i < e.values.size(); ++i) {
    if (e.values[i] == value) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string valueList(const EngineChoice& e) {
  std::string list;
  for (std::size_t i = 0; i < e.values.size(); ++i) {
    // The first value is tested first, so a single one gets no separator; with two, i = 1 is
    // already the last, giving "off or on".
    list += (i == 0 ? "" : i + 1 == e.values.size() ? " or " : ", ") + e.values[i];
  }
  return list;
}

std::optional<double> readPerLength(const std::string& text) {
  const std::string suffix = "/L";
  // The `<=` refuses a bare "/L", which has no K, and keeps the subtraction below from wrapping on
  // shorter texts.
  if (text.size() <= suffix.size() ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return std::nullopt;
  }
  double k = 0.0;
  // "1.5/L" leaves "1.5" and gives 1.5; "1 /L" is refused for its blank. K is returned undivided,
  // as the length is not known here.
  if (!parseWhole(std::string_view(text).substr(0, text.size() - suffix.size()), k)) {
    return std::nullopt;
  }
  return k;
}

}  // namespace microag
