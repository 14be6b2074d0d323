// The refusals of the engine and of CLI11 in the microag command line's own
// terms: the option (or the configuration file's key) and the text given for
// it, and what is accepted, with no engine name of a parameter.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include <microag/engine/configuration.hpp>
#include "app/given_options.hpp"
#include "app/options.hpp"

namespace microag {

// The engine's refusal of the configuration that the options given made.
InvalidOption translateRefusal(const InvalidConfiguration& refusal, const GivenOptions& given);

// An option that took the next option's name as its value, as in
// "--variable --cycles 5": the value is missing. `help` ends the message.
std::optional<InvalidOption> valueThatIsAnOption(const CLI::App& app, const std::string& help);

// A refusal of CLI11's: an unknown option, a missing value, a value given to
// a switch, a missing or extra argument. `arguments` are the command line's,
// without the program.
InvalidOption translateReadError(const CLI::App& app, const CLI::ParseError& error,
                                 const std::vector<std::string>& arguments);

}  // namespace microag
