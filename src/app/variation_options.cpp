/*
 * Turns the preset and the engine's choices into command-line options and carries the values given
 * into a Configuration. The options and their permitted values come from presets() and
 * engineChoices(), so the help, the parsing and the error messages follow those tables. After the
 * parse, applyPreset must run before applyChoicesGiven, since a preset applied later could undo
 * the choices made explicitly.
 */
#include "app/variation_options.hpp"

#include <microag/engine/study_preset.hpp>
#include "app/option_values.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

constexpr const char* kPreset = "--preset";
constexpr const char* kMutation = "--mutation";

std::string asOption(const EngineChoice& e) {
  return std::string("--") + e.option;
}

std::string presetNames() {
  std::string names;
  for (const Preset& p : presets()) {
    names += (names.empty() ? "" : ", ") + std::string(p.name);
  }
  return names;
}

}  // namespace

// CLI11 writes into the entries of texts during the parse, so texts must outlive it and its
// entries must not move as others are added.
void declareVariationOptions(CLI::App& app, VariationTexts& texts) {
  std::string help = std::string("apply a preset, then the options given (default: ") +
                     kDefaultPreset + "):";
  for (const Preset& p : presets()) {
    help += std::string(" ") + p.name + " (" + p.help + ")";
  }
  app.add_option(kPreset, texts[kPreset], help)->type_name("NAME")->take_last();
  for (const EngineChoice& e : engineChoices()) {
    // The default string is only shown in the help; it sets nothing, and a choice not given keeps
    // what the preset left.
    app.add_option(asOption(e), texts[asOption(e)], std::string(e.help) + ": " + valueList(e))
        ->type_name("NAME")
        ->default_str(e.values.front())
        ->take_last();
  }
}

std::string applyPreset(const VariationTexts& texts, const std::set<std::string>& givenNames,
                        Configuration& c) {
  const std::string name = givenNames.count(kPreset) == 0 ? kDefaultPreset : texts.at(kPreset);
  const Preset* p = findPreset(name);
  if (p == nullptr) {
    refuseOption(kPreset, name, "must be " + presetNames());
  }
  p->apply(c);
  return name;
}

void applyChoicesGiven(const VariationTexts& texts, const std::set<std::string>& givenNames,
                       Configuration& c) {
  for (const EngineChoice& e : engineChoices()) {
    const std::string option = asOption(e);
    if (givenNames.count(option) == 0) {
      continue;
    }
    const std::string& value = texts.at(option);
    const int index = valueIndex(e, value);
    if (index < 0) {
      refuseOption(option, value, "must be " + valueList(e));
    }
    e.set(c, index);
  }
}

bool applyPerLength(const std::string& option, const std::string& text, Configuration& c) {
  if (option != kMutation) {
    return false;
  }
  // Assigned even when the text is not of the K/L form, which clears an earlier value. False then
  // tells the caller that the option is still to be read, unless a '/' shows that K/L was meant.
  c.mutacionesPorCromosoma = readPerLength(text);
  if (!c.mutacionesPorCromosoma && text.find('/') != std::string::npos) {
    refuseOption(option, text,
                 "must be a probability, or K/L for K over the chromosome's length (1/L)");
  }
  return c.mutacionesPorCromosoma.has_value();
}

std::string variationOption(const std::string& parameter) {
  if (parameter == "mutacionesPorCromosoma") {
    return kMutation;
  }
  for (const EngineChoice& e : engineChoices()) {
    if (parameter == e.name) {
      return asOption(e);
    }
  }
  return "";
}

}  // namespace microag
