// The microag program's options of the variations beyond the engine's own
// algorithm: the named choices (--gray, --crossover-type), the preset
// (--preset study) and the K/L form of --mutation. The numeric variation
// (--variable-resets) is an engine option like the others.
#pragma once

#include <CLI/CLI.hpp>
#include <map>
#include <set>
#include <string>

#include <microag/engine/configuration.hpp>

namespace microag {

// The texts given for the choices and the preset, by option ("--gray").
using VariationTexts = std::map<std::string, std::string>;

// Declares --preset and the choices, their texts going into `texts`.
void declareVariationOptions(CLI::App& app, VariationTexts& texts);
// The preset given among the options (`givenNames`, by name), or else the
// default one (kDefaultPreset), applied over the problem's configuration
// before the other options, which override it; returns its name. Throws
// InvalidOption for an unknown name.
std::string applyPreset(const VariationTexts& texts, const std::set<std::string>& givenNames,
                        Configuration& c);
// The choices given. Throws InvalidOption for an unknown value.
void applyChoicesGiven(const VariationTexts& texts, const std::set<std::string>& givenNames,
                       Configuration& c);
// For --mutation: a text K/L sets mutacionesPorCromosoma and returns true;
// another text with a '/' is refused; any other text clears it, for the
// probability that the caller reads, and returns false. Other options: false.
bool applyPerLength(const std::string& option, const std::string& text, Configuration& c);
// The option behind a refused variation ("modoGray": "--gray"), or "".
std::string variationOption(const std::string& parameter);

}  // namespace microag
