// A problem file (docs/problem-files.md): one JSON document that describes a
// problem for an outside program, its variables, objectives and constraints
// with their names, and optionally the program's command:
//   {"variables": [{"name": "width", "low": 0, "high": 1, "precision": 4},
//                  {"name": "bolts", "type": "integer", "low": 1, "high": 100},
//                  {"name": "steel", "type": "choice", "values": ["S235", "S355"]}],
//    "objectives": ["mass", "cost"],
//    "constraints": ["stress"],
//    "command": "python3 beam.py"}
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include <microag/engine/configuration.hpp>
#include "app/given_options.hpp"

namespace microag {

// Reads the file into the options the command line did not give: the
// declared problem, its variables, objectives and constraints, their names,
// and its command as --evaluator. Throws InvalidOption naming the file and
// the field at fault.
void readProblemFile(const std::string& path, GivenOptions& given);

// A variable of a JSON document (a problem file or a configuration): real,
// {"low", "high", "precision"}; whole-number, {"type": "integer", "low",
// "high"}; a choice, {"type": "choice", "values": [numbers, or labels]}; the
// keys in `extra` are allowed too and read past. Returns "" and sets `out`,
// or the key at fault ("" for the object) in `field` and the reason.
std::string jsonVariable(const nlohmann::json& v, Variable& out, std::string& field,
                         const std::vector<std::string>& extra = {});

// The variable as jsonVariable reads it, for a result's configuration: a real
// variable's keys are low, high and precision alone.
nlohmann::ordered_json variableJson(const Variable& v);

}  // namespace microag
