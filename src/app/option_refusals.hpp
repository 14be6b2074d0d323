// The refusals of the engine and of CLI11 in the microag command line's own
// terms: the option (or the configuration file's key) and the text given for
// it, and what is accepted, with no engine name of a parameter.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/option_texts.hpp"
#include "app/options.hpp"
#include <microag/engine/configuration.hpp>

namespace microag {

// The engine's refusal of the configuration that the texts gave.
OpcionInvalida traduceRechazo(const ConfiguracionInvalida& rechazo, const Textos& textos);

// An option that took the next option's name as its value, as in
// "--variable --cycles 5": the value is missing. `ayuda` ends the message.
std::optional<OpcionInvalida> valorQueEsOpcion(const CLI::App& app, const std::string& ayuda);

// A refusal of CLI11's: an unknown option, a missing value, a value given to
// a switch, a missing or extra argument. `argumentos` are the command line's,
// without the program.
OpcionInvalida traduceErrorDeLectura(const CLI::App& app, const CLI::ParseError& error,
                                     const std::vector<std::string>& argumentos);

}  // namespace microag
