/*
 * Turns a JSON problem description into option values, filling in just what was not given before.
 * The text is read under a byte limit, parsed under a nesting limit and handed to ProblemReader,
 * which checks it and stores values and names in the caller's GivenOptions. One variable's rules
 * live in jsonVariable, which returns its refusal instead of throwing, so that the caller can add
 * the position; variableJson writes the shape that jsonVariable reads. Names are checked against
 * each other before the first option is set.
 */
#include "app/problem_file.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/declared_problem.hpp"
#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "app/options.hpp"
#include "engine/bounded_read.hpp"
#include "engine/number_text.hpp"

namespace microag {

namespace {

using nlohmann::json;

constexpr std::uint64_t kMostProblemFileBytes = std::uint64_t{1} << 24;
// Depth counts from 0 at the document: the variables list is 1, a variable 2, its values list 3
// and a label 4, so a valid file stays within the limit.
constexpr int kDeepestNesting = 8;

bool isIn(const std::string& key, const std::vector<std::string>& keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Why the name cannot head a CSV column or a JSON key: "" when it can.
std::string nameRefusal(const json& name) {
  if (!name.is_string() || name.get<std::string>().empty()) {
    return "must be a name, a string that is not empty";
  }
  for (const char c : name.get<std::string>()) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // and the name refused as if it held a control character.
    if (c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20) {
      return "a name holds no comma, quote or control character";
    }
  }
  return "";
}

// Keeps a reference to the caller's options, which must outlive it. Its refusals go through
// refuse, which throws, so code after a check can rely on what was checked.
class ProblemReader {
 public:
  ProblemReader(std::string path, GivenOptions& given) : path_(std::move(path)), given_(given) {}

  void read(const json& d) {
    if (!d.is_object()) {
      refuse("the document",
             "must be an object of keys: variables, objectives, constraints, command");
    }
    // Unknown keys are refused before missing ones are looked for, so a misspelled "objective" is
    // reported by that name and not as a missing "objectives".
    for (const auto& item : d.items()) {
      if (!isIn(item.key(), {"variables", "objectives", "constraints", "command"})) {
        refuse(item.key(),
               "unknown key; a problem file has variables, objectives, constraints and "
               "command");
      }
    }
    for (const char* key : {"variables", "objectives"}) {
      if (!d.contains(key)) {
        refuse(key, "is missing");
      }
    }
    ProblemNames names;
    GivenValue variables{std::vector<Variable>(), {}, path_};
    const json& list = d["variables"];
    if (!list.is_array() || list.empty()) {
      refuse("variables", "must be a list of one variable or more");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string here = "variables[" + std::to_string(i) + "]";
      Variable v{0.0, 0.0, 0};
      std::string field;
      const std::string reason = jsonVariable(list[i], v, field, {"name"});
      if (!reason.empty()) {
        // A bad low in the second variable is reported as variables[1].low; an empty field means
        // the whole object, and the text is then variables[1].
        refuse(here + (field.empty() ? "" : "." + field), reason);
      }
      // The default name counts from 1, the position in messages from 0. It takes part in the
      // check for repeats: a first variable named "x2" clashes with an unnamed second one.
      const std::string fallback = "x" + std::to_string(i + 1);
      names.variables.push_back(list[i].contains("name") ? readName(list[i]["name"], here + ".name")
                                                         : fallback);
      std::get<std::vector<Variable>>(variables.value).push_back(v);
      variables.texts.push_back(variableText(v));
    }
    names.objectives = nameList(d["objectives"], "objectives", 1);
    if (d.contains("constraints")) {
      names.constraints = nameList(d["constraints"], "constraints", 0);
    }
    refuseTwice(names);
    const std::size_t declared = catalogue().size();  // --problem's index of "declared"
    setIfNot(kProblem, {NameIndex{declared}, {kDeclaredProblem}, path_});
    // Either option settles the variables on its own, so both must be absent before the file's
    // list and names go in.
    if (!given_.given(kVariable) && !given_.given(kVariableCount)) {
      given_.set(kVariable, std::move(variables));
      given_.names.variables = names.variables;
    }
    // Names only for what the file sets: an option given over it counts anew.
    const auto m = static_cast<std::int64_t>(names.objectives.size());
    if (setIfNot(kObjectives, {m, {std::to_string(m)}, path_})) {
      given_.names.objectives = names.objectives;
    }
    const auto k = static_cast<std::int64_t>(names.constraints.size());
    // Without a constraints key the count is still set, to 0.
    if (setIfNot(kConstraints, {k, {std::to_string(k)}, path_})) {
      given_.names.constraints = names.constraints;
    }
    if (d.contains("command")) {
      const json& command = d["command"];
      // An empty string is refused too: find_first_not_of returns npos for it, just as for one of
      // blanks and tabs.
      if (!command.is_string() ||
          command.get<std::string>().find_first_not_of(" \t") == std::string::npos) {
        refuse("command", "must be the outside program's command, a string that is not blank");
      }
      setIfNot(kEvaluator, {command.get<std::string>(), {command.get<std::string>()}, path_});
    }
  }

 private:
  std::string readName(const json& name, const std::string& where) {
    const std::string reason = nameRefusal(name);
    if (!reason.empty()) {
      refuse(where, reason);
    }
    return name.get<std::string>();
  }

  std::vector<std::string> nameList(const json& list, const std::string& key, std::size_t fewest) {
    if (!list.is_array() || list.size() < fewest) {
      refuse(key, fewest > 0 ? "must be a list of names, one at least" : "must be a list of names");
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
      names.push_back(readName(list[i], key + "[" + std::to_string(i) + "]"));
    }
    return names;
  }

  // A CSV header names each column once.
  void refuseTwice(const ProblemNames& names) {
    std::vector<std::string> all = names.variables;
    all.insert(all.end(), names.objectives.begin(), names.objectives.end());
    all.insert(all.end(), names.constraints.begin(), names.constraints.end());
    all.emplace_back("constraint");  // the CSV's column of the measure
    // The reserved name is last, so a match at the last index is a clash with the measure's
    // column. With one variable, one objective and one constraint it has index 3; repeats among
    // the file's own names are found at a lower index.
    for (std::size_t i = 0; i < all.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (all[i] == all[j]) {
          refuse("the name '" + all[i] + "'",
                 i + 1 == all.size() ? "is the CSV's column of the constraint measure"
                                     : "names two things; each name must be one thing's");
        }
      }
    }
  }

  // Whether the option was not given before, and is now.
  bool setIfNot(const std::string& option, GivenValue value) {
    if (given_.given(option)) {
      return false;
    }
    given_.set(option, std::move(value));
    return true;
  }

  [[noreturn]] void refuse(const std::string& field, const std::string& reason) const {
    throw InvalidOption(path_ + ": " + field + ": " + reason);
  }

  std::string path_;
  GivenOptions& given_;
};

}  // namespace

// Goes from the type to unknown keys, missing keys and then values, since the later steps rely on
// the earlier ones: the v[...] lookups need their keys to be there. `out` is assigned only after
// the last check, so a refusal leaves it as it was.
std::string jsonVariable(const json& v, Variable& out, std::string& field,
                         const std::vector<std::string>& extra) {
  field.clear();
  if (!v.is_object()) {
    return "must be an object: {\"low\": LO, \"high\": HI, \"precision\": PREC}, {\"type\": "
           "\"integer\", \"low\": LO, \"high\": HI} or {\"type\": \"choice\", \"values\": [...]}";
  }
  std::string type = "real";
  if (v.contains("type")) {
    if (!v["type"].is_string() ||
        !isIn(v["type"].get<std::string>(), {"real", "integer", "choice"})) {
      field = "type";
      return "must be \"real\", \"integer\" or \"choice\"";
    }
    type = v["type"].get<std::string>();
  }
  std::vector<std::string> keys = extra;
  keys.emplace_back("type");
  if (type == "choice") {
    keys.emplace_back("values");
  } else {
    keys.insert(keys.end(), {"low", "high"});
    if (type == "real") {
      keys.emplace_back("precision");
    }
  }
  for (const auto& item : v.items()) {
    if (!isIn(item.key(), keys)) {
      field = item.key();
      return "unknown key for a variable of type " + type;
    }
  }
  // The optional keys, `extra` and type, were put first and are skipped here. With `extra`
  // {"name"} and a real variable the keys are name, type, low, high, precision, and the loop
  // starts at index 2, low.
  for (std::size_t i = extra.size() + 1; i < keys.size(); ++i) {
    if (!v.contains(keys[i])) {
      field = keys[i];
      return "is missing";
    }
  }
  if (type == "choice") {
    const json& values = v["values"];
    field = "values";
    if (!values.is_array() || values.empty()) {
      return "must be a list of one value or more, all numbers or all labels";
    }
    // The first item decides the kind for the whole list, so [1, "a"] is refused at its second
    // item and [true] at its first.
    const bool numbers = values.front().is_number();
    std::vector<std::string> items;
    std::vector<double> numeric;
    for (const json& x : values) {
      if (numbers ? !x.is_number() : !x.is_string()) {
        return "must be a list of one value or more, all numbers or all labels";
      }
      items.push_back(numbers ? roundTripText(x.get<double>()) : x.get<std::string>());
      if (numbers) {
        numeric.push_back(x.get<double>());
      }
    }
    const std::string reason = choiceRefusal(items);
    if (!reason.empty()) {
      return reason;
    }
    out = numbers ? choiceVariable(std::move(numeric)) : labelVariable(std::move(items));
    field.clear();
    return "";
  }
  for (const char* key : {"low", "high"}) {
    if (!v[key].is_number()) {
      field = key;
      return "must be a number";
    }
  }
  const double low = v["low"].get<double>();
  const double high = v["high"].get<double>();
  if (type == "integer") {
    const std::string reason = integerRefusal(low, high);
    if (!reason.empty()) {
      field = "low";
      return reason;
    }
    out = integerVariable(low, high);
    return "";
  }
  const json& precision = v["precision"];
  // 4.0 is refused, being stored as a floating-point number. The upper bound keeps the later
  // get<int> from cutting the value down: with a 32-bit int, 3000000000 is over the limit.
  if (!precision.is_number_integer() || precision.get<long long>() < 0 ||
      precision.get<long long>() > std::numeric_limits<int>::max()) {
    field = "precision";
    return "must be the decimal digits of precision, an integer 0 or more";
  }
  out = Variable{low, high, precision.get<int>()};
  return "";
}

nlohmann::ordered_json variableJson(const Variable& v) {
  using Ordered = nlohmann::ordered_json;
  if (v.kind == VariableKind::integer) {
    return Ordered{{"type", "integer"},
                   {"low", static_cast<long long>(v.linf)},
                   {"high", static_cast<long long>(v.lsup)}};
  }
  if (v.kind == VariableKind::choice) {
    Ordered values = Ordered::array();
    if (!v.labels.empty()) {
      for (const std::string& l : v.labels) {
        values.push_back(l);
      }
    } else {
      for (const double x : v.values) {
        values.push_back(x);
      }
    }
    return Ordered{{"type", "choice"}, {"values", values}};
  }
  // No type key is needed: jsonVariable takes a variable without one as real.
  return Ordered{{"low", v.linf}, {"high", v.lsup}, {"precision", v.precision}};
}

void readProblemFile(const std::string& path, GivenOptions& given) {
  std::string text;
  const std::string reason =
      readWholeFile(path, kMostProblemFileBytes, true, "a problem file", text);
  if (!reason.empty()) {
    refuseOption(kProblemFile, path, "cannot be read: " + reason);
  }
  json document;
  try {
    // Runs during the parse, so a document nested too deeply is given up at that point, not after
    // it has been built whole. Returning true keeps the value.
    document = json::parse(text, [&](int depth, json::parse_event_t, json&) {
      if (depth > kDeepestNesting) {
        throw InvalidOption(path + ": nested deeper than " + std::to_string(kDeepestNesting) +
                            " levels, which no problem file is");
      }
      return true;
    });
  } catch (const json::exception& error) {
    const std::string message = error.what();
    const std::string::size_type end = message.find("] ");
    std::string why = end == std::string::npos ? message : message.substr(end + 2);
    throw InvalidOption(path + ": not valid JSON: " + why.substr(0, 200));
  }
  ProblemReader(path, given).read(document);
}

}  // namespace microag
