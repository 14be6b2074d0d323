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
using TextosDeVariacion = std::map<std::string, std::string>;

// Declares --preset and the choices, their texts going into `textos`.
void declaraOpcionesDeVariacion(CLI::App& app, TextosDeVariacion& textos);
// The preset, when it is among the options given (`dadas`, by name); applied
// over the problem's configuration before the other options, which override
// it. Throws OpcionInvalida for an unknown name.
void aplicaPresetDado(const TextosDeVariacion& textos, const std::set<std::string>& dadas,
                      Configuracion& c);
// The choices given. Throws OpcionInvalida for an unknown value.
void aplicaEleccionesDadas(const TextosDeVariacion& textos, const std::set<std::string>& dadas,
                           Configuracion& c);
// For --mutation: a text K/L sets mutacionesPorCromosoma and returns true;
// another text with a '/' is refused; any other text clears it, for the
// probability that the caller reads, and returns false. Other options: false.
bool aplicaPorLongitud(const std::string& opcion, const std::string& texto, Configuracion& c);
// The option behind a refused variation ("modoGray": "--gray"), or "".
std::string opcionDeVariacion(const std::string& parametro);

}  // namespace microag
