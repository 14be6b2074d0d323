// A JSON configuration file for microag --config: a result of --format json,
// or a file written by hand in the same shape:
//   {"problem": "zdt1", "seed": 7,
//    "configuration": {"cycles": 500, "mutation": 0.01,
//                      "variables": [{"low": 0, "high": 1, "precision": 4}, ...]}}
// "configuration" holds options by their keys (option_table.hpp). A result's
// own keys (program, version, cycles, evaluations, wall_time, members) are
// read past in a document whose "program" is "microag". An unknown key or a
// value of the wrong type is refused naming the key.
#pragma once

#include <string>

#include "app/given_options.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

// Reads the file's values, each through its option's row, for each option the
// command line did not give; those it gives are marked as coming from the file. A budget given on
// the command line (--cycles or --evaluations) replaces both of the file's,
// and of the file's two, "evaluations" wins. Throws InvalidOption.
void readConfigurationFile(const std::string& path, GivenOptions& given);
// The same from a document in memory; `origin` names it in the messages (a
// checkpoint's identity is such a document).
void readConfigurationDocument(const std::string& origin, const std::string& text,
                               GivenOptions& given);

// Whether a document's value of a retired option, as JSON writes it (`"off"`,
// `0`, `0.0`), is the value that equals today's behaviour, so that the
// document is read as without it.
bool harmlessRetiredValue(const RetiredOption& r, const std::string& valueAsJson);

}  // namespace microag
