/*
 * Turns a JSON document, a plain configuration or a saved result, into entries of a GivenOptions.
 * readConfigurationFile loads the text and passes it to readConfigurationDocument, which parses it
 * under a nesting limit and hands the tree to a Reader. The Reader checks the values and stores
 * those that no earlier source has given, so the order in which sources are read decides which one
 * wins. Values are stored as they are met, so an exception can leave the GivenOptions partly
 * filled.
 */
#include "app/config_file.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/declared_problem.hpp"
#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "app/options.hpp"
#include "app/problem_file.hpp"
#include "engine/bounded_read.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

using nlohmann::json;

// A result given as a configuration holds its archive, read past: a million
// members of a few dozen variables fit.
constexpr std::uint64_t kMostConfigurationBytes = std::uint64_t{1} << 30;
constexpr int kDeepestNesting = 16;

// A value as a message quotes it, shortened past 80 characters.
std::string describe(const json& value) {
  // The replace handler puts a substitute character in place of invalid UTF-8. The default handler
  // would throw here, in the middle of building a message.
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  // An 81-byte text becomes its first 77 bytes and three dots, 80 in all.
  return text.size() > 80 ? text.substr(0, 77) + "..." : text;
}

// The key of a run's names (those of its problem file).
constexpr const char* kNamesKey = "names";

// Top-level keys that a result may hold and that are skipped. "program" is listed because the loop
// in read() meets it again after its own check. Without "program" in the document these keys are
// refused as unknown.
const char* const kResultKeys[] = {
    "program",    "version",   "cycles", "evaluations", "wall_time",          "members",
    "indicators", "reference", "trace",  "region",      "failed_evaluations", "failed"};

// Reads one parsed document. It keeps a reference to the GivenOptions, which must outlive it.
// path_ serves twice: it opens the messages, and it is stored with each value as the place the
// value came from.
class Reader {
 public:
  Reader(std::string path, GivenOptions& given) : path_(std::move(path)), given_(given) {}

  // Whether the document is a result is settled before the loop, because that decides which keys
  // are tolerated. nlohmann::json iterates an object's keys sorted, not in file order, so
  // "configuration" is handled before "names", "problem" and "seed". The preset fallback comes
  // last and goes through set(), so a preset given earlier still wins.
  void read(const json& document) {
    if (!document.is_object()) {
      refuse("the document", "must be an object of keys");
    }
    const bool isResult = document.contains("program");
    // A "program" that is not a string compares unequal too, and is refused the same way.
    if (isResult && document["program"] != "microag") {
      refuse("program", "must be \"microag\" in a result, not " + describe(document["program"]));
    }
    for (const auto& [key, value] : document.items()) {
      if (key == "problem" || key == "seed") {
        const OptionRow& row = optionRow(optionOfKey(key));
        // text() runs before set(), so a value of the wrong JSON type is refused even when an
        // earlier source has given the option.
        const std::string t = text(value, row.type, key);
        set(row, value, t);
      } else if (key == "configuration") {
        readConfiguration(value);
      } else if (key == kNamesKey) {
        names(value);
      } else if (!isResult || !isOfResult(key)) {
        // A result's key such as "trace" also ends here when the document has no "program".
        refuse(key,
               "unknown key; the options go in \"configuration\", by their names "
               "without dashes");
      }
    }
    // A result written before results named their preset was made with the
    // engine's built-in configuration under the options it lists.
    if (isResult && !(document.contains("configuration") && document["configuration"].is_object() &&
                      document["configuration"].contains("preset"))) {
      set(optionRow(kPreset), json("classic"), "classic");
    }
  }

 private:
  void readConfiguration(const json& configuration) {
    if (!configuration.is_object()) {
      refuse("configuration", "must be an object of options");
    }
    // The two budget options count as one: if an earlier source gave either, both are passed over
    // in this file.
    const bool givenBudget = given_.given(kCycles) || given_.given(kEvaluations);
    const bool withEvaluations = configuration.contains("evaluations");
    for (const auto& [key, value] : configuration.items()) {
      const std::string keyPath = "configuration." + key;
      const OptionRow* row = rowOfConfigurationKey(key);
      // Retired options are looked up only for a key that matches no current row, so a current
      // option takes precedence over a retired one of the same name.
      if (const RetiredOption* r = row == nullptr ? findRetired(key, "") : nullptr) {
        // Read as without it when it holds today's behaviour.
        if (harmlessRetiredValue(*r, value.dump())) {
          continue;
        }
        refuse(keyPath, describe(value) + ": " + retiredReason(*r));
      }
      if (row == nullptr) {
        refuse(keyPath,
               "unknown option; the keys are the options' names without dashes "
               "(microag --help)");
      }
      // A file is data: what it holds never starts a program.
      if (row->option == kEvaluator) {
        // Refused whatever was given before: an evaluator from an earlier source does not make the
        // key acceptable here.
        refuse(keyPath,
               "a configuration file cannot name a program to run; give it on the "
               "command line, --evaluator COMMAND (docs/reliability.md)");
      }
      const bool isBudget = row->option == kCycles || row->option == kEvaluations;
      // With no earlier budget, a file holding a cycle count and "evaluations": 5000 keeps the
      // 5000 and drops the cycles. With an earlier budget it drops both.
      const bool yields = givenBudget ? isBudget : row->option == kCycles && withEvaluations;
      // --variable and --variable-count given earlier override the other's key.
      if ((row->option == kVariable && given_.given(kVariableCount)) ||
          (row->option == kVariableCount && given_.given(kVariable))) {
        // Skipped before its value is looked at, unlike a budget that yields, whose JSON type is
        // still checked below.
        continue;
      }
      if (row->type == OptionType::variables) {
        variables(value, keyPath);
      } else if (row->type == OptionType::flag) {
        flag(row->option, value, keyPath);
      } else {
        // Only a text parameter may be written as an array; for other rows an array reaches text()
        // and is refused there.
        const bool list = row->parameter != nullptr &&
                          row->parameter->type == ParameterType::text && value.is_array();
        const std::string t = list ? listText(value, keyPath) : text(value, row->type, keyPath);
        if (!yields) {
          set(*row, value, t);
        }
      }
    }
  }

  // Checks the whole list before storing anything, so a bad entry leaves the earlier value
  // untouched. read.texts, readOnes and wholePrecision grow together, one entry per variable, and
  // the last loop relies on their sharing an index.
  void variables(const json& list, const std::string& keyPath) {
    if (!list.is_array() || list.empty()) {
      refuse(keyPath,
             "must be a list of variables, {\"low\": LO, \"high\": HI, \"precision\": PREC}");
    }
    GivenValue read{std::vector<Variable>(), {}, path_};
    // Refers into read.value, so read.value must not be assigned anew while the list is being
    // filled.
    std::vector<Variable>& readOnes = std::get<std::vector<Variable>>(read.value);
    std::vector<bool> wholePrecision;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string here = keyPath + "[" + std::to_string(i) + "]";
      const json& v = list[i];
      if (v.is_object() && v.contains("type")) {
        // A whole-number or choice variable, as a result writes it.
        Variable typed{0.0, 0.0, 0};
        std::string field;
        // An empty reason means success. On failure, field may name the key at fault, which is
        // then added to the path; when it is empty the message points at the whole variable.
        const std::string reason = jsonVariable(v, typed, field);
        if (!reason.empty()) {
          refuse(here + (field.empty() ? "" : "." + field), reason);
        }
        read.texts.push_back(variableText(typed));
        // Pushed for a typed variable too, or the indices of the flags and the texts would drift
        // apart.
        wholePrecision.push_back(true);
        readOnes.push_back(typed);
        continue;
      }
      if (!v.is_object()) {
        refuse(here, "must be {\"low\": LO, \"high\": HI, \"precision\": PREC}");
      }
      // Unknown keys are looked for before missing ones, so a misspelt "hihg" is reported by that
      // name rather than as a missing "high".
      for (const auto& element : v.items()) {
        const std::string& key = element.key();
        if (key != "low" && key != "high" && key != "precision") {
          refuse(here + "." + key, "unknown key; a variable has low, high and precision");
        }
      }
      // Must precede the accesses below: on a const json, operator[] with an absent key is
      // undefined behaviour.
      for (const char* key : {"low", "high", "precision"}) {
        if (!v.contains(key)) {
          refuse(here, std::string("the key \"") + key + "\" is missing");
        }
      }
      // Builds LO:HI:PREC, the form in which messages quote a variable. text() also throws on a
      // wrong type, so the get calls below meet only numbers.
      read.texts.push_back(text(v["low"], OptionType::real, here + ".low") + ":" +
                           text(v["high"], OptionType::real, here + ".high") + ":" +
                           text(v["precision"], OptionType::integer, here + ".precision"));
      const json& precision = v["precision"];
      // nlohmann parses non-negative integers as unsigned and negative ones as signed, so each is
      // compared in its own type and none wraps first. With a 32-bit int, 3000000000 does not fit:
      // the variable gets precision 0 as a placeholder and is refused in the loop below.
      const bool fits = precision.is_number_unsigned()
                            ? precision.get<unsigned long long>() <=
                                  static_cast<unsigned long long>(std::numeric_limits<int>::max())
                            : precision.get<long long>() >= std::numeric_limits<int>::min() &&
                                  precision.get<long long>() <= std::numeric_limits<int>::max();
      wholePrecision.push_back(fits);
      readOnes.push_back(
          {v["low"].get<double>(), v["high"].get<double>(), fits ? precision.get<int>() : 0});
    }
    if (!given_.given(kVariable)) {
      // A precision beyond an int is refused as the command line's text would be.
      const std::string name = optionName(kVariable, path_);
      for (std::size_t i = 0; i < wholePrecision.size(); ++i) {
        if (!wholePrecision[i]) {
          refuseVariable(name, read.texts[i]);
        }
      }
      given_.set(kVariable, std::move(read));
    }
  }

  // The names of a problem file's run: {"variables": [...], "objectives":
  // [...], "constraints": [...]}, each a list of strings.
  void names(const json& value) {
    if (!value.is_object()) {
      refuse(kNamesKey, "must be an object of variables, objectives and constraints");
    }
    ProblemNames read;
    for (const auto& [key, list] : value.items()) {
      std::vector<std::string>* into = key == "variables"     ? &read.variables
                                       : key == "objectives"  ? &read.objectives
                                       : key == "constraints" ? &read.constraints
                                                              : nullptr;
      if (into == nullptr) {
        refuse(std::string(kNamesKey) + "." + key,
               "unknown key; the names are of variables, objectives and constraints");
      }
      if (!list.is_array()) {
        refuse(std::string(kNamesKey) + "." + key, "must be a list of names");
      }
      for (const json& name : list) {
        if (!name.is_string()) {
          refuse(std::string(kNamesKey) + "." + key, "must be a list of names");
        }
        into->push_back(name.get<std::string>());
      }
    }
    // Names are taken as a set: they are not merged with names given earlier, though their form
    // has been checked by then.
    if (given_.names.empty()) {
      given_.names = read;
    }
  }

  void flag(const std::string& option, const json& value, const std::string& keyPath) {
    if (!value.is_boolean()) {
      refuse(keyPath, "must be true or false, not " + describe(value));
    }
    if (!given_.given(option)) {
      given_.set(option, {value.get<bool>(), {}, path_});
    }
  }

  // A list's parts, numbers or texts ([0.3, 0.4], ["f1<=0.2", "f2<=0.5"]), as
  // the text of a list row: joined by commas.
  std::string listText(const json& value, const std::string& keyPath) {
    // An empty list yields an empty text.
    std::string joined;
    for (const json& part : value) {
      if (!part.is_number() && !part.is_string()) {
        refuse(keyPath, "must be a text or a list of numbers and texts, not a list holding " +
                            describe(part));
      }
      joined += (joined.empty() ? "" : ",") +
                (part.is_number() ? roundTripText(part.get<double>()) : part.get<std::string>());
    }
    return joined;
  }

  // Checks the value's JSON type for the option and returns its text, as a
  // message quotes it.
  std::string text(const json& value, OptionType type, const std::string& keyPath) {
    switch (type) {
      case OptionType::integer:
      case OptionType::natural:
        // A number written with a point or an exponent is a floating-point value to
        // nlohmann::json, so 100.0 and 1e3 are refused here although they are whole.
        if (!value.is_number_integer()) {
          refuse(keyPath, "must be an integer, not " + describe(value));
        }
        // The unsigned branch keeps the digits of values beyond the signed range:
        // 18446744073709551615 would otherwise be quoted as -1.
        return value.is_number_unsigned() ? std::to_string(value.get<unsigned long long>())
                                          : std::to_string(value.get<long long>());
      case OptionType::mutation:
        // A string that readPerLength does not accept falls through to the number check, which
        // refuses it with both accepted forms in the message.
        if (value.is_string() && readPerLength(value.get<std::string>())) {
          return value.get<std::string>();
        }
        if (!value.is_number()) {
          refuse(keyPath, "must be a number or \"K/L\", not " + describe(value));
        }
        return roundTripText(value.get<double>());
      case OptionType::real:
        if (!value.is_number()) {
          refuse(keyPath, "must be a number, not " + describe(value));
        }
        return roundTripText(value.get<double>());
      default:
        if (!value.is_string()) {
          refuse(keyPath, "must be a string, not " + describe(value));
        }
        return value.get<std::string>();
    }
  }

  // Gives the option the value of the file, unless an earlier source gave it.
  void set(const OptionRow& row, const json& value, const std::string& text) {
    // Returns before the range check, so a value out of range goes unremarked when an earlier
    // source decides the option.
    if (given_.given(row.option)) {
      return;
    }
    // A preset or a choice that the file gives is refused under its option's
    // name ("--gray"), the others under the file's key.
    const bool byOption =
        (row.parameter != nullptr && row.parameter->type == ParameterType::choice) ||
        row.option == kPreset;
    const std::string name = byOption ? row.option : optionName(row.option, path_);
    GivenValue read{false, {text}, path_};
    switch (row.type) {
      case OptionType::integer:
      case OptionType::natural:
        // Compared as unsigned before the conversion to int64_t below, where 18446744073709551615
        // would turn into -1 and be reported as too small or even accepted. The cast relies on
        // row.maximum not being negative.
        if (value.is_number_unsigned() &&
            value.get<unsigned long long>() > static_cast<unsigned long long>(row.maximum)) {
          refuseRange(row, name, text);
        }
        read.value = checkRange(row, name, text, value.get<std::int64_t>());
        break;
      case OptionType::real:
        read.value = value.get<double>();
        break;
      case OptionType::mutation:
        // A string here has already passed readPerLength in text(); a plain number is taken
        // directly, without a trip through its text.
        read.value = value.is_string() ? readText(row, name, text) : value.get<double>();
        break;
      default:
        read.value = readText(row, name, text);
        break;
    }
    given_.set(row.option, std::move(read));
  }

  static bool isOfResult(const std::string& key) {
    for (const char* c : kResultKeys) {
      if (key == c) {
        return true;
      }
    }
    return false;
  }

  // Never returns, so callers use a value right after its check without an else. A message reads:
  // run.json: seed: must be an integer, not "x".
  [[noreturn]] void refuse(const std::string& key, const std::string& reason) const {
    throw InvalidOption(path_ + ": " + key + ": " + reason);
  }

  std::string path_;
  GivenOptions& given_;
};

}  // namespace

void readConfigurationFile(const std::string& path, GivenOptions& given) {
  std::string text;
  const std::string reason =
      readWholeFile(path, kMostConfigurationBytes, true, "a configuration", text);
  if (!reason.empty()) {
    refuseOption(kConfig, path, "cannot be read: " + reason);
  }
  readConfigurationDocument(path, text, given);
}

// Works on text from any source: origin is used as a name in messages and stored with the values,
// and is not opened here.
void readConfigurationDocument(const std::string& origin, const std::string& text,
                               GivenOptions& given) {
  json document;
  try {
    // A configuration nests four deep; deeper is refused while parsing, so
    // that nothing recursive meets a document of any depth.
    document = json::parse(text, [&](int profundidad, json::parse_event_t, json&) {
      // Called at each parse event: depth 16 passes and 17 throws, which stops the parse at once.
      // Returning true keeps the value in the document.
      if (profundidad > kDeepestNesting) {
        throw InvalidOption(origin + ": nested deeper than " + std::to_string(kDeepestNesting) +
                            " levels, which no configuration is");
      }
      return true;
    });
  } catch (const json::exception& error) {
    // nlohmann's text starts with "[json.exception.parse_error.101] ". A
    // number too large for a double (1e400) is its out_of_range.406.
    // Its last token, quoted, can be a number of any length: shortened.
    const std::string message = error.what();
    // Cuts after the first "] " and so drops the library's tag; a message without one is kept
    // whole.
    const std::string::size_type end = message.find("] ");
    std::string reason = end == std::string::npos ? message : message.substr(end + 2);
    if (reason.size() > 200) {
      reason = reason.substr(0, 197) + "...";
    }
    throw InvalidOption(origin + ": not valid JSON: " + reason);
  }
  Reader(origin, given).read(document);
}

// valueAsJson is the dumped value, so a string arrives with its quotes. A harmless value of false
// therefore matches both the JSON false and the string "false". An empty r.harmless means that no
// value is harmless.
bool harmlessRetiredValue(const RetiredOption& r, const std::string& valueAsJson) {
  const std::string harmless = r.harmless;
  return !harmless.empty() && (valueAsJson == harmless || valueAsJson == '"' + harmless + '"');
}

}  // namespace microag
