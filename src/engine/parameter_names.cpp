/*
 * Builds the table of the engine's parameters once, on first use, and answers lookups, texts and
 * notes from it. Each row carries function pointers that move one field between a configuration or
 * an engine and a plain double, or a string for the text rows, so callers can handle differently
 * typed fields alike. The lookups return pointers into that one table, or nullptr. Whether a
 * parameter counts is decided by reading another row's field from the same configuration, so the
 * engine names in the inertness entries must match the row names exactly. The study preset's
 * derived values read a configuration whose plain values have already been set. Retired options
 * have a small table of their own.
 */
#include "engine/parameter_names.hpp"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

#include "engine/number_text.hpp"

namespace microag {

namespace {

// Widens a field to the double that all number rows share; an enum goes through int, so a choice
// appears as its number. A double holds every 32-bit int exactly, so such values survive the trip
// through fromNumber unchanged.
template <typename T>
double asNumber(T value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<double>(static_cast<int>(value));
  } else {
    return static_cast<double>(value);
  }
}

// The inverse of asNumber. A fraction given to an integer field is cut towards zero (2.9 becomes
// 2) and any nonzero number turns a bool on, so range and wholeness have to be checked before this
// point.
template <typename T>
T fromNumber(double value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(static_cast<int>(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value != 0.0;
  } else {
    return static_cast<T>(value);
  }
}

// The access to a configuration's field and to the engine's field that holds
// it during a run (the same member for a variation, which both inherit).
template <auto Field, auto EngineField>
FieldAccess field() {
  using T = std::remove_reference_t<decltype(std::declval<Configuration&>().*Field)>;
  // The lambdas capture nothing, the fields being template arguments, and so convert to the plain
  // function pointers of FieldAccess. The three nulls are the text members: a caller must look at
  // the row's type before it calls one.
  return {[](const Configuration& c) { return asNumber(c.*Field); },
          [](Configuration& c, double v) { c.*Field = fromNumber<T>(v); },
          [](const MicroAG& m) { return asNumber(m.*EngineField); },
          nullptr,
          nullptr,
          nullptr};
}

// The access to a part of the region of interest, a text row's field, read by
// `read` and written by `write`.
template <auto Field, auto read, auto write>
FieldAccess regionField() {
  // The mirror of field(): here the three number members are null, so get, set and ofEngine must
  // not be called on a text row. An exception from `read` leaves the field as it was, because the
  // assignment comes after it.
  return {nullptr,
          nullptr,
          nullptr,
          [](const Configuration& c) { return write(c.aim.*Field); },
          [](Configuration& c, const std::string& t) { c.aim.*Field = read(t); },
          [](const MicroAG& m) { return write(m.aim.*Field); }};
}

// Shorthand for a study setting that is a fixed number, without a derive function or a rule in
// words.
PresetValue value(double v) {
  return {PresetKind::value, v, nullptr, ""};
}

// Shared by the on/off rows, each of which takes its own copy; the numbers are those that
// fromNumber turns into false and true.
const std::vector<ChoiceValue> kSwitch = {{"off", 0}, {"on", 1}};

// The upper end accepted for both distribution indices, SBX's and polynomial mutation's.
constexpr double kLargestIndex = 1000.0;

// With Upper::none the 0.0 given as maximum is only a filler and is no limit.
ParameterRange atLeast(int minimum, bool even = false) {
  return {static_cast<double>(minimum), Upper::none, 0.0, "", even};
}
ParameterRange probability() {
  return {0.0, Upper::fixed, 1.0, "a probability", false};
}
ParameterRange share() {
  return {0.0, Upper::fixed, 1.0, "a share", false};
}
ParameterRange distributionIndex() {
  return {0.0, Upper::fixed, kLargestIndex, "a distribution index", false};
}
// The limit depends on the problem, so the row stores the kind Upper::variables and leaves maximum
// unused; whoever checks the value must take the number of variables from the configuration.
ParameterRange upToVariables() {
  return {0.0, Upper::variables, 0.0, "", false};
}

// Grid divisions per objective for an archive of 100, by the number of
// objectives: the most that keep a few members in each occupied cell. With
// fewer members than cells most of them sit alone, and a newcomer then
// always displaces the member of the lowest-numbered cell.
double studyDivisions(const Configuration& c, std::int64_t /*budget*/) {
  // In cells of the whole grid this is 60 * 60 = 3600 for 2 objectives, 8 * 8 * 8 = 512 for 3, and
  // 4^4 = 256 for 4. The count grows as a power of the objectives, which is why the divisions must
  // fall. The row's rule text repeats these figures and has to change with them.
  if (c.nObj <= 2) {
    return 60;
  }
  return c.nObj == 3 ? 8 : 4;
}

// The refill by directions from 4 objectives on, where selection by
// dominance alone stops converging (docs/research-notes.md).
double studyRefill(const Configuration& c, std::int64_t /*budget*/) {
  // 1 and 0 are the numbers of "directions" and "grid" in the refill row.
  return c.nObj >= 4 ? 1 : 0;
}

// From 4 objectives on, the nearly-dominated displacement, which gives up
// the members far from the front first (docs/research-notes.md).
double studyDisplacement(const Configuration& c, std::int64_t /*budget*/) {
  // 3 and 2 are the numbers of "nearly-dominated" and "nearest-neighbour" in the displacement row,
  // not positions in its list of values.
  return c.nObj >= 4 ? 3 : 2;
}

// A tenth of the refill to the ends of a two-objective front, which on
// curved Pareto sets (UF1, UF3, UF6) the search otherwise reaches late or
// never; with 3 objectives it helped as often as it hurt (docs/quality.md).
double studyExtremeShare(const Configuration& c, std::int64_t /*budget*/) {
  return c.nObj == 2 ? 0.1 : 0.0;
}

// The study preset leaves tamPareto unchanged, so the memory follows whatever archive capacity the
// configuration already has.
double wholeArchive(const Configuration& c, std::int64_t /*budget*/) {
  return c.tamPareto;
}

// The fewest cycles that reach the budget; a population the engine would
// refuse is left to its check.
double cyclesOfBudget(const Configuration& c, std::int64_t budget) {
  // At least 1, because it is the divisor below: a configuration with no micro-generations or an
  // unusable population could otherwise give 0.
  const std::int64_t perCycle = std::max<std::int64_t>(1, evaluationsPerCycle(c));
  // The memory and the first micro-population are taken off the budget before cycles are counted.
  // A budget smaller than both gives 0 cycles, not a negative number.
  const std::int64_t lacks = std::max<std::int64_t>(0, budget - c.tamMemoria - c.tamPob);
  // Division rounded up. With a budget of 5000, a memory of 100, a population of 4 and 8
  // evaluations per cycle, 4896 are lacking and 612 cycles do; one evaluation more in the budget
  // makes it 613.
  const std::int64_t cycles = (lacks + perCycle - 1) / perCycle;
  // The result ends up in an integer field through fromNumber, so it is capped at the largest int
  // before it becomes a double; a larger double would not convert to int in a defined way.
  return static_cast<double>(std::min<std::int64_t>(cycles, std::numeric_limits<int>::max()));
}

// Makes the whole table by value; parameterRegistry() keeps the only lasting copy. The position of
// a row matters as well as its content, since the order is that of a JSON result's configuration.
// Rows of the engine's own algorithm come first with variation false; from nReinicios on it is
// true.
std::vector<Parameter> rows() {
  using C = Configuration;
  using M = MicroAG;
  using T = ParameterType;
  // The default PresetValue has the kind unchanged: the study preset keeps the configuration's
  // value in the rows that use it.
  const PresetValue same{};
  // Members are given by position: name, option, type, help, range, values, field, variation,
  // study, inert. Choice and text rows leave the range empty, and only choices fill the values. A
  // choice's numbers need not run on from 0 without gaps: displacement has 0, 2 and 3, so number
  // and index differ there. Inertness entries name another row by its engine name and must point
  // to a number row, because its field is read as a number.
  return {
      {"nCiclos",
       "cycles",
       T::integer,
       "cycles of the run",
       atLeast(0),
       {},
       field<&C::nCiclos, &M::nCiclos>(),
       false,
       PresetValue{PresetKind::fromBudget, 0.0, cyclesOfBudget,
                   "the fewest that make the evaluations of the classic ones"},
       {}},
      {"nGenMicro",
       "micro-generations",
       T::integer,
       "micro-generations per cycle",
       atLeast(0),
       {},
       field<&C::nGenMicro, &M::nGenMicro>(),
       false,
       value(1),
       {}},
      {"tamPob",
       "population",
       T::integer,
       "micro-population size (even)",
       atLeast(2, true),
       {},
       field<&C::tamPob, &M::tamPob>(),
       false,
       same,
       {}},
      {"pCruza",
       "crossover",
       T::real,
       "crossover probability of a pair",
       probability(),
       {},
       field<&C::pCruza, &M::pCruza>(),
       false,
       value(1.0),
       {}},
      {"pMuta",
       "mutation",
       T::mutation,
       "mutation probability of a gene, or K/L: K over the chromosome's length L",
       probability(),
       {},
       field<&C::pMuta, &M::pMuta>(),
       false,
       {PresetKind::perLength, 0.5, nullptr, ""},
       {{"polynomialMutations", InertWhen::aboveZero,
         "polynomial mutation replaces the mutation of digits"}}},
      {"tamPareto",
       "archive",
       T::integer,
       "capacity of the Pareto archive",
       atLeast(2),
       {},
       field<&C::tamPareto, &M::tamPareto>(),
       false,
       same,
       {}},
      {"tamMemoria",
       "memory",
       T::integer,
       "size of the population memory",
       atLeast(1),
       {},
       field<&C::tamMemoria, &M::tamMemoria>(),
       false,
       PresetValue{PresetKind::derived, 0.0, wholeArchive, "the archive's capacity"},
       {}},
      {"nDivisiones",
       "divisions",
       T::integer,
       "grid divisions per objective",
       atLeast(2),
       {},
       field<&C::nDivisiones, &M::nDivisiones>(),
       false,
       PresetValue{PresetKind::derived, 0.0, studyDivisions,
                   "60, 8 or 4 for 1-2, 3, or 4 and more objectives"},
       {}},
      {"base",
       "base",
       T::integer,
       "digits of a gene (2: Gray-coded binary)",
       atLeast(2),
       {},
       field<&C::base, &M::base>(),
       false,
       value(2),
       {}},
      {"periodoElitismo",
       "elitism-period",
       T::integer,
       "cycles between refills of the memory from the archive",
       atLeast(1),
       {},
       field<&C::periodoElitismo, &M::periodoElitismo>(),
       false,
       value(1),
       {}},
      {"pNoReemplazable",
       "non-replaceable",
       T::real,
       "share of the memory that is never replaced",
       probability(),
       {},
       field<&C::pNoReemplazable, &M::pNoReemplazable>(),
       false,
       value(0.0),
       {}},
      {"nReinicios",
       "variable-resets",
       T::real,
       "expected variables of a child drawn anew after its mutation (0: none)",
       upToVariables(),
       {},
       field<&C::nReinicios, &M::nReinicios>(),
       true,
       value(0.3),
       {}},
      {"sbxShare",
       "sbx-share",
       T::real,
       "share of the crossed pairs crossed by SBX on the decoded values (0: none)",
       share(),
       {},
       field<&C::sbxShare, &M::sbxShare>(),
       true,
       value(0.5),
       {}},
      {"sbxEta",
       "sbx-index",
       T::real,
       "distribution index of SBX",
       distributionIndex(),
       {},
       field<&C::sbxEta, &M::sbxEta>(),
       true,
       value(20.0),
       {{"sbxShare", InertWhen::zero, "no pair is crossed by SBX"}}},
      {"polynomialMutations",
       "polynomial-mutations",
       T::real,
       "expected variables of a child moved by polynomial mutation, in place of the mutation of "
       "digits (0: digits mutated)",
       upToVariables(),
       {},
       field<&C::polynomialMutations, &M::polynomialMutations>(),
       true,
       value(1.0),
       {}},
      {"polynomialEta",
       "polynomial-index",
       T::real,
       "distribution index of polynomial mutation",
       distributionIndex(),
       {},
       field<&C::polynomialEta, &M::polynomialEta>(),
       true,
       value(20.0),
       {{"polynomialMutations", InertWhen::zero, "the digits are mutated instead"}}},
      {"microPopulations",
       "micro-populations",
       T::integer,
       "micro-populations evolving in lockstep against the one memory and archive: each "
       "micro-generation evaluates the children of all of them as one batch; a cycle is a cycle "
       "of all of them",
       atLeast(1),
       {},
       field<&C::microPopulations, &M::microPopulations>(),
       true,
       same,
       {}},
      {"screening",
       "screening",
       T::integer,
       "for expensive models: candidate pairs bred for each pair of children, of which only the "
       "two that a model of the objectives on the evaluated points predicts best are evaluated "
       "(0: each pair bred once)",
       {0.0, Upper::fixed, 100000.0, "a number of candidates", false},
       {},
       field<&C::screening, &M::screening>(),
       true,
       same,
       {}},
      {"screeningHistory",
       "screening-history",
       T::integer,
       "for expensive models: the most recent evaluated points, this many for each variable, "
       "that the screening's model is fitted to beside the archive (0: the archive, the memory "
       "and the micro-population alone)",
       {0.0, Upper::fixed, 10000.0, "a number of points per variable", false},
       {},
       field<&C::screeningHistory, &M::screeningHistory>(),
       true,
       same,
       {{"screening", InertWhen::zero, "no child is screened"}}},
      {"aimBounds",
       "aim",
       T::text,
       "a region of interest as bounds on objectives, such as f1<=0.2,f3<=0.5 (also <, >= and "
       ">), that a full archive keeps its members in: it gives up first the member farthest "
       "outside (docs/choosing.md)",
       {},
       {},
       regionField<&Region::bounds, parseBounds, boundsText>(),
       true,
       same,
       {}},
      {"aimPoint",
       "aim-point",
       T::text,
       "a region of interest as an aspiration point, one value per objective, such as 0.3,0.4: "
       "the points it dominates and those that dominate it; with aim, the points in both",
       {},
       {},
       regionField<&Region::point, parsePoint, pointText>(),
       true,
       same,
       {}},
      {"retries",
       "retries",
       T::integer,
       "evaluations again of a failed point before it is skipped, with on-failure retry",
       atLeast(1),
       {},
       field<&C::retries, &M::retries>(),
       true,
       same,
       {}},
      {"modoGray",
       "gray",
       T::choice,
       "the Gray code of binary digits: over the whole chromosome, or one per variable",
       {},
       {{"chromosome", 0}, {"per-variable", 1}},
       field<&C::modoGray, &M::modoGray>(),
       true,
       value(1),
       {}},
      {"cruce",
       "crossover-type",
       T::choice,
       "the crossover of a pair: the genes between two cut points, or whole variables swapped",
       {},
       {{"two-point", 0}, {"per-variable", 1}},
       field<&C::cruce, &M::cruce>(),
       true,
       value(1),
       {{"sbxShare", InertWhen::one, "every crossed pair is crossed by SBX"}}},
      {"displacement",
       "displacement",
       T::choice,
       "the member a full archive gives up: the first of the lowest-numbered most crowded cell, "
       "or, never the best in an objective, the one of the most crowded cells nearest to another "
       "member, or the one of the members and the newcomer that another comes nearest to "
       "dominating",
       {},
       {{"lowest-cell", 0}, {"nearest-neighbour", 2}, {"nearly-dominated", 3}},
       field<&C::displacement, &M::displacement>(),
       true,
       PresetValue{PresetKind::derived, 0.0, studyDisplacement,
                   "nearly-dominated from 4 objectives on, else nearest-neighbour"},
       {}},
      {"flipDuplicates",
       "flip-duplicates",
       T::choice,
       "change one digit of a child identical to a parent",
       {},
       kSwitch,
       field<&C::flipDuplicates, &M::flipDuplicates>(),
       true,
       value(1),
       {}},
      {"refill",
       "refill",
       T::choice,
       "the members the memory's refill copies: shared out among the grid's occupied cells, or "
       "for each slot the member nearest the front along a direction of its own",
       {},
       {{"grid", 0}, {"directions", 1}},
       field<&C::refill, &M::refill>(),
       true,
       PresetValue{PresetKind::derived, 0.0, studyRefill,
                   "directions from 4 objectives on, else grid"},
       {}},
      {"extremeShare",
       "extreme-share",
       T::real,
       "share of the grid's refill of the memory given to the best member in each objective, in "
       "equal parts, before its share-out among the cells (0: none)",
       share(),
       {},
       field<&C::extremeShare, &M::extremeShare>(),
       true,
       PresetValue{PresetKind::derived, 0.0, studyExtremeShare, "0.1 for 2 objectives, else 0"},
       {}},
      {"feasibilityPressure",
       "feasibility-pressure",
       T::choice,
       "while no feasible point is found, the memory keeps the least-violating individuals it is "
       "offered",
       {},
       kSwitch,
       field<&C::feasibilityPressure, &M::feasibilityPressure>(),
       true,
       value(1),
       {}},
      {"asynchronous",
       "asynchronous",
       T::choice,
       "the micro-populations asynchronous: each goes on as soon as its own children are "
       "evaluated, in place of waiting in lockstep for those of all of them (for an evaluator "
       "that takes batches side by side: threads)",
       {},
       kSwitch,
       field<&C::asynchronous, &M::asynchronous>(),
       true,
       same,
       {{"microPopulations", InertWhen::single, "a single micro-population waits for no other"}}},
      {"onFailure",
       "on-failure",
       T::choice,
       "a point whose evaluation fails: ends the run, is recorded as failed and skipped, or is "
       "evaluated again (retries times) before it is skipped",
       {},
       {{"stop", 0}, {"skip", 1}, {"retry", 2}},
       field<&C::onFailure, &M::onFailure>(),
       true,
       same,
       {}},
  };
}

// `one` and `single` share the test for exactly 1 after the switch and differ only in their
// remedy. The comparison is exact: an sbxShare of 0.99 still leaves the crossover type in effect,
// and 1.0 makes it inert.
bool holds(InertWhen when, double v) {
  switch (when) {
    case InertWhen::zero:
      return v == 0.0;
    case InertWhen::aboveZero:
      return v > 0.0;
    case InertWhen::one:
    case InertWhen::single:
      break;
  }
  return v == 1.0;
}

// "0", "above 0", "1": the state of the other parameter that makes a row
// inert, and the value that lets the row count.
const char* stateWords(InertWhen when) {
  switch (when) {
    case InertWhen::zero:
      return "0";
    case InertWhen::aboveZero:
      return "above 0";
    case InertWhen::one:
    case InertWhen::single:
      break;
  }
  return "1";
}
// The words opposite to stateWords. `one` is for shares, which can only go down from 1, while
// `single` is for counts, which can only go up, so the two may not be merged although their state
// reads the same.
const char* remedy(InertWhen when) {
  switch (when) {
    case InertWhen::zero:
      return "above 0";
    case InertWhen::aboveZero:
      return "0";
    case InertWhen::single:
      return "above 1";
    case InertWhen::one:
      break;
  }
  return "below 1";
}

}  // namespace

// A local static is built at the first call, once even if several threads arrive together, and is
// never changed afterwards. Pointers to its rows therefore stay valid until the program ends.
const std::vector<Parameter>& parameterRegistry() {
  static const std::vector<Parameter> all = rows();
  return all;
}

// Calls the number getter without a check, so it is not for a text row, whose getter is null.
double Parameter::engineDefault() const {
  return field.get(builtInConfiguration());
}

std::string Parameter::valueText(double v) const {
  if (type == ParameterType::choice) {
    const int i = choiceIndex(v);
    // A number that no choice has is written as digits and not refused, so a message can still
    // show it: a displacement of 1 gives "1", while 2 gives "nearest-neighbour".
    return i < 0 ? std::to_string(static_cast<int>(v)) : values[static_cast<std::size_t>(i)].name;
  }
  if (type == ParameterType::integer) {
    // Through long long, so that an integer shows no decimal point or exponent, as the shortest
    // text of a double might: 100000 and not "1e+05".
    return std::to_string(static_cast<long long>(v));
  }
  return roundTripText(v);
}

// The two special forms must be tried before the getter: a text row has no number getter, and a
// mutation given as K/L has to come back in that form. With mutacionesPorCromosoma at 0.5 the text
// is "0.5/L", whatever probability pMuta holds.
std::string Parameter::textOf(const Configuration& c) const {
  if (type == ParameterType::text) {
    return field.getText(c);
  }
  if (type == ParameterType::mutation && c.mutacionesPorCromosoma) {
    return roundTripText(*c.mutacionesPorCromosoma) + "/L";
  }
  return valueText(field.get(c));
}

// Turns the stored number into a position in `values`. In the displacement row 3 gives index 2 and
// 1 gives -1. The match is exact, so 2.5 finds nothing.
int Parameter::choiceIndex(double number) const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i].number == number) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The whole word must match, capitals included; neither a shortened name nor the choice's number
// written as text is found here.
int Parameter::nameIndex(const std::string& word) const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (word == values[i].name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string Parameter::valueList() const {
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The first value is tested before the last, so a list of one gets no separator. Two values
    // give "grid or directions"; three give "lowest-cell, nearest-neighbour or nearly-dominated".
    list += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + std::string(values[i].name);
  }
  return list;
}

// Searches by the engine's name, such as "nDivisiones"; the user's name for the same row,
// "divisions", is found by findOption. The two are not interchangeable, although some rows, such
// as "base", have the same text for both.
const Parameter* findParameter(const std::string& name) {
  for (const Parameter& p : parameterRegistry()) {
    if (name == p.name) {
      return &p;
    }
  }
  return nullptr;
}

// Expects the name without the leading "--", as the rows hold it.
const Parameter* findOption(const std::string& option) {
  for (const Parameter& p : parameterRegistry()) {
    if (option == p.option) {
      return &p;
    }
  }
  return nullptr;
}

// Entries are tried in the row's order and the first that holds is returned, so the order decides
// which reason the user reads. The result points into the registry when p is one of its rows. With
// sbxShare at 0, for example, sbxEta yields the entry "no pair is crossed by SBX".
const Inertness* inertness(const Parameter& p, const Configuration& c) {
  for (const Inertness& i : p.inert) {
    const Parameter* other = findParameter(i.other);
    // An entry whose other parameter has no row is passed over, so a misspelt engine name there
    // would silently turn the entry off.
    if (other != nullptr && holds(i.when, other->field.get(c))) {
      return &i;
    }
  }
  return nullptr;
}

// `name` receives the engine name and returns the caller's spelling, so one sentence serves the
// command line and other front ends alike.
std::string inertCondition(const Inertness& i, std::string (*name)(const std::string& engineName)) {
  return name(i.other) + " is " + stateWords(i.when) + " (" + i.reason + ")";
}

// With a `name` that returns its argument, sbxEta under an sbxShare of 0 reads "sbxEta: changes
// nothing while sbxShare is 0 (no pair is crossed by SBX); give ... for it to count", where the
// dots are assign("sbxShare", "above 0"). The value passed to `assign` can thus be words and must
// not be parsed as a number.
std::string inertNote(const Parameter& p, const Inertness& i,
                      std::string (*name)(const std::string& engineName),
                      std::string (*assign)(const std::string& name, const std::string& value)) {
  return name(p.name) + ": changes nothing while " + inertCondition(i, name) + "; give " +
         assign(name(i.other), remedy(i.when)) + " for it to count";
}

// A row with a value retires that one value of an option still in use, as for displacement; a row
// with an empty value retires the option altogether.
const std::vector<RetiredOption>& retiredOptions() {
  static const std::vector<RetiredOption> all = {
      {"displacement", "keep-extremes", "",
       "nearest-neighbour, which also keeps the best member in each objective, replaced it"},
      {"offer-every-child", "", "off",
       "the archive is offered only the micro-population left at the end of each cycle"},
      {"mutation-skips", "", "off", "the mutation of digits makes one trial per digit"},
      {"aim-objective", "", "0", "aim, with bounds such as 'f1<=0.2', replaced it"},
      {"aim-at-most", "", "0.0", "aim, with bounds such as 'f1<=0.2', replaced it"},
  };
  return all;
}

const RetiredOption* findRetired(const std::string& option, const std::string& value) {
  for (const RetiredOption& r : retiredOptions()) {
    // An empty r.value matches whatever value was given. For displacement the value must match
    // too, so "nearest-neighbour" is not reported as retired while "keep-extremes" is.
    if (option == r.option && (*r.value == '\0' || value == r.value)) {
      return &r;
    }
  }
  return nullptr;
}

// Uses the same test on r.value as findRetired, so the wording agrees with the kind of match made
// there.
std::string retiredReason(const RetiredOption& r) {
  return std::string(*r.value == '\0' ? "retired option: " : "retired value: ") + r.replacement;
}

// "0.5/L" gives 0.5. "0.5" lacks the suffix, "/L" has no number before it and "0.5 /L" leaves a
// blank after the number, so these give nothing. K's sign and size are not checked here.
std::optional<double> readPerLength(const std::string& text) {
  const std::string suffix = "/L";
  // The length is tested first because the sizes are unsigned: for a text shorter than the suffix
  // the subtraction would wrap to a huge position, and compare would throw.
  if (text.size() <= suffix.size() ||
      text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return std::nullopt;
  }
  double k = 0.0;
  if (!parseWhole(std::string_view(text).substr(0, text.size() - suffix.size()), k)) {
    return std::nullopt;
  }
  return k;
}

}  // namespace microag
