#include "app/config_file.hpp"

#include <nlohmann/json.hpp>
#include <optional>

#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "app/options.hpp"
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
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return text.size() > 80 ? text.substr(0, 77) + "..." : text;
}

// realOrPerLength: a number, or a text "K/L" (--mutation).
enum class Type { integer, real, realOrPerLength, text, flag, variables };

struct KeyOption {
  std::string option;
  Type type;
};

// The option that a key of "configuration" sets.
std::optional<KeyOption> keyOption(const std::string& key) {
  for (const EngineOption& o : engineOptions()) {
    if (keyOf(o.option) == key) {
      const Type real = o.parameter == std::string("pMuta") ? Type::realOrPerLength : Type::real;
      return KeyOption{o.option, o.integer != nullptr ? Type::integer : real};
    }
  }
  for (const EngineChoice& e : engineChoices()) {
    if (key == e.option) {
      return KeyOption{std::string("--") + e.option, Type::text};
    }
  }
  static const KeyOption others[] = {
      {kObjectives, Type::integer}, {kEvaluations, Type::integer}, {kRuns, Type::integer},
      {kJobs, Type::integer},       {kFormat, Type::text},         {"--preset", Type::text},
      {kVariable, Type::variables}, {kSameVariables, Type::flag},  {kSilent, Type::flag},
      {kIndicators, Type::flag},
  };
  for (const KeyOption& o : others) {
    if (keyOf(o.option) == key) {
      return o;
    }
  }
  return std::nullopt;
}

const char* const kResultKeys[] = {"program",   "version", "cycles",    "evaluations",
                                   "wall_time", "members", "indicators"};

class Reader {
 public:
  Reader(std::string path, Texts& texts) : path_(std::move(path)), texts_(texts) {}

  void read(const json& document) {
    if (!document.is_object()) {
      refuse("the document", "must be an object of keys");
    }
    const bool isResult = document.contains("program");
    if (isResult && document["program"] != "microag") {
      refuse("program", "must be \"microag\" in a result, not " + describe(document["program"]));
    }
    for (const auto& [key, value] : document.items()) {
      if (key == "problem") {
        set(kProblem, text(value, Type::text, key));
      } else if (key == "seed") {
        set(kSeed, text(value, Type::integer, key));
      } else if (key == "configuration") {
        readConfiguration(value);
      } else if (!isResult || !isOfResult(key)) {
        refuse(key,
               "unknown key; the options go in \"configuration\", by their names "
               "without dashes");
      }
    }
    // A result written before results named their preset was made with the
    // engine's built-in configuration under the options it lists.
    if (isResult && !(document.contains("configuration") && document["configuration"].is_object() &&
                      document["configuration"].contains("preset"))) {
      set("--preset", "classic");
    }
  }

 private:
  void readConfiguration(const json& configuration) {
    if (!configuration.is_object()) {
      refuse("configuration", "must be an object of options");
    }
    const bool givenBudget = texts_.given("--cycles") || texts_.given(kEvaluations);
    const bool withEvaluations = configuration.contains("evaluations");
    for (const auto& [key, value] : configuration.items()) {
      const std::string keyPath = "configuration." + key;
      const std::optional<KeyOption> o = keyOption(key);
      if (!o) {
        refuse(keyPath,
               "unknown option; the keys are the options' names without dashes "
               "(microag --help)");
      }
      const bool isBudget = o->option == "--cycles" || o->option == kEvaluations;
      const bool yields = givenBudget ? isBudget : o->option == "--cycles" && withEvaluations;
      if (o->type == Type::variables) {
        variables(value, keyPath);
      } else if (o->type == Type::flag) {
        flag(o->option, value, keyPath);
      } else {
        const std::string t = text(value, o->type, keyPath);
        if (!yields) {
          set(o->option, t);
        }
      }
    }
  }

  void variables(const json& list, const std::string& keyPath) {
    if (!list.is_array() || list.empty()) {
      refuse(keyPath,
             "must be a list of variables, {\"low\": LO, \"high\": HI, \"precision\": PREC}");
    }
    std::vector<std::string> readOnes;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string here = keyPath + "[" + std::to_string(i) + "]";
      const json& v = list[i];
      if (!v.is_object()) {
        refuse(here, "must be {\"low\": LO, \"high\": HI, \"precision\": PREC}");
      }
      for (const auto& element : v.items()) {
        const std::string& key = element.key();
        if (key != "low" && key != "high" && key != "precision") {
          refuse(here + "." + key, "unknown key; a variable has low, high and precision");
        }
      }
      for (const char* key : {"low", "high", "precision"}) {
        if (!v.contains(key)) {
          refuse(here, std::string("the key \"") + key + "\" is missing");
        }
      }
      readOnes.push_back(text(v["low"], Type::real, here + ".low") + ":" +
                         text(v["high"], Type::real, here + ".high") + ":" +
                         text(v["precision"], Type::integer, here + ".precision"));
    }
    if (!texts_.given(kVariable)) {
      texts_.variables = readOnes;
      mark(kVariable);
    }
  }

  void flag(const std::string& option, const json& value, const std::string& keyPath) {
    if (!value.is_boolean()) {
      refuse(keyPath, "must be true or false, not " + describe(value));
    }
    if (texts_.given(option)) {
      return;
    }
    texts_.flag(option) = value.get<bool>();
    mark(option);
  }

  std::string text(const json& value, Type type, const std::string& keyPath) {
    switch (type) {
      case Type::integer:
        if (!value.is_number_integer()) {
          refuse(keyPath, "must be an integer, not " + describe(value));
        }
        return value.is_number_unsigned() ? std::to_string(value.get<unsigned long long>())
                                          : std::to_string(value.get<long long>());
      case Type::realOrPerLength:
        if (value.is_string() && readPerLength(value.get<std::string>())) {
          return value.get<std::string>();
        }
        if (!value.is_number()) {
          refuse(keyPath, "must be a number or \"K/L\", not " + describe(value));
        }
        return roundTripText(value.get<double>());
      case Type::real:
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

  void set(const std::string& option, const std::string& text) {
    if (!texts_.given(option)) {
      texts_.values[option] = text;
      mark(option);
    }
  }

  void mark(const std::string& option) {
    texts_.givenNames.insert(option);
    texts_.origin[option] = path_;
  }

  static bool isOfResult(const std::string& key) {
    for (const char* c : kResultKeys) {
      if (key == c) {
        return true;
      }
    }
    return false;
  }

  [[noreturn]] void refuse(const std::string& key, const std::string& reason) const {
    throw InvalidOption(path_ + ": " + key + ": " + reason);
  }

  std::string path_;
  Texts& texts_;
};

}  // namespace

void readConfigurationFile(const std::string& path, Texts& texts) {
  std::string text;
  const std::string reason =
      readWholeFile(path, kMostConfigurationBytes, true, "a configuration", text);
  if (!reason.empty()) {
    refuseOption(kConfig, path, "cannot be read: " + reason);
  }
  readConfigurationDocument(path, text, texts);
}

void readConfigurationDocument(const std::string& origin, const std::string& text, Texts& texts) {
  json document;
  try {
    // A configuration nests four deep; deeper is refused while parsing, so
    // that nothing recursive meets a document of any depth.
    document = json::parse(text, [&](int profundidad, json::parse_event_t, json&) {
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
    const std::string::size_type end = message.find("] ");
    std::string reason = end == std::string::npos ? message : message.substr(end + 2);
    if (reason.size() > 200) {
      reason = reason.substr(0, 197) + "...";
    }
    throw InvalidOption(origin + ": not valid JSON: " + reason);
  }
  Reader(origin, texts).read(document);
}

}  // namespace microag
