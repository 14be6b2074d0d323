#include "app/resume_options.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "app/config_file.hpp"
#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "engine/checkpoint.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

using Json = nlohmann::ordered_json;

struct Setting {
  std::string key;     // as the document names it: "seed", "cycles"
  std::string option;  // the option that sets it
  const Json* saved;
  const Json* givenArg;
};

const Json* lookUp(const Json& object, const std::string& key) {
  const auto value = object.find(key);
  return value == object.end() ? nullptr : &*value;
}

// Every setting of the two documents, the problem and the seed first, then
// the configuration's in the saved order, then any only the other has.
std::vector<Setting> settings(const Json& saved, const Json& givenArg) {
  std::vector<Setting> all;
  for (const char* key : {"problem", "seed"}) {
    all.push_back({key, optionOfKey(key), lookUp(saved, key), lookUp(givenArg, key)});
  }
  const Json& g = saved["configuration"];
  const Json& d = givenArg["configuration"];
  for (const auto& [key, value] : g.items()) {
    all.push_back({key, optionOfKey(key), &value, lookUp(d, key)});
  }
  for (const auto& [key, value] : d.items()) {
    if (lookUp(g, key) == nullptr) {
      all.push_back({key, optionOfKey(key), nullptr, &value});
    }
  }
  return all;
}

std::string text(const Json* value) {
  return value == nullptr ? "none" : value->dump();
}

// The keys of a saved run's document that a resumed run takes anew, as any
// run: the state's own identity (of ask and tell), and the form of the
// output: its format (from --format or OUTPUT_FILE's extension) and the
// switches --quiet and --indicators (given now or when it started).
constexpr const char* kStateKey = "state";
const char* const kOutputOptions[] = {kFormat, kSilent, kIndicators};

// The document without those keys; `switches` false keeps the switches.
void dropOutputKeys(Json& document, bool switches) {
  document.erase(kStateKey);
  const auto configuration = document.find("configuration");
  if (configuration == document.end() || !configuration->is_object()) {
    return;
  }
  for (const char* option : kOutputOptions) {
    if (switches || option == kFormat) {
      configuration->erase(keyOf(option));
    }
  }
}

// The options of the saved run, as --resume reads them: its document without
// the keys above, but for the switches, which a resumed run keeps unless
// given. A document that is not an object of a configuration's depth is
// left as it is, for the reader to refuse.
std::string savedOptions(const std::string& identity) {
  constexpr int kDeepestConfiguration = 16;
  int deepest = 0;
  Json document = Json::parse(
      identity,
      [&](int depth, Json::parse_event_t, Json&) {
        deepest = std::max(deepest, depth);
        return true;
      },
      false);
  if (document.is_discarded() || !document.is_object() || deepest > kDeepestConfiguration) {
    return identity;
  }
  dropOutputKeys(document, false);
  return document.dump();
}

// A saved run's document with the variations that it does not name, as
// the rows added since it was saved: each at the engine's own value, which
// is how that run went (a state names each row in use; a variation at the
// engine's value changes nothing, so older states resume as they were
// saved). A document that is not an object of a configuration is left as
// it is, for the reader to refuse.
std::string withRowsItPredates(const std::string& identity) {
  Json document = Json::parse(identity, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    return identity;
  }
  const auto configuration = document.find("configuration");
  if (configuration == document.end() || !configuration->is_object()) {
    return identity;
  }
  bool added = false;
  for (const Parameter& p : parameterRegistry()) {
    const std::string key = p.option;
    if (!p.variation || configuration->contains(key)) {
      continue;
    }
    // The expensive mode's model changed with its kept points: a state of it
    // saved before them is refused, naming the row, not continued another way.
    if (key == "screening-history" && configuration->value("screening", 0) != 0) {
      continue;
    }
    const double value = p.type == ParameterType::text ? 0.0 : p.engineDefault();
    if (p.type == ParameterType::text) {
      (*configuration)[key] = "";  // none
    } else if (p.type == ParameterType::choice) {
      (*configuration)[key] = p.valueText(value);
    } else if (p.type == ParameterType::integer) {
      (*configuration)[key] = static_cast<int>(value);
    } else {
      (*configuration)[key] = value;
    }
    added = true;
  }
  return added ? document.dump() : identity;
}

}  // namespace

ReadCheckpoint readCheckpoint(const std::string& path, GivenOptions& given) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int error = errno;
    refuseOption(
        kResume, path,
        std::string("cannot be read: ") + (error != 0 ? std::strerror(error) : "unknown error"));
  }
  ReadCheckpoint loaded{path, "", ""};
  try {
    // Read no further than its header's length: a device that never ends is
    // refused at its first bytes.
    loaded.content = readWholeCheckpoint(file);
    std::istringstream content(loaded.content);
    loaded.identity = savedIdentity(content);
  } catch (const std::runtime_error& refusal) {
    refuseOption(kResume, path, refusal.what());
  }
  try {
    const std::string completed = withRowsItPredates(loaded.identity);
    if (completed != loaded.identity) {
      loaded.content = replaceIdentity(loaded.content, completed);
      loaded.identity = completed;
    }
  } catch (const std::runtime_error& refusal) {
    refuseOption(kResume, path, refusal.what());
  }
  readConfigurationDocument(path, savedOptions(loaded.identity), given);
  return loaded;
}

namespace {

// Whether a setting that only the saved run has is a retired option at the
// value that is today's behaviour.
bool harmlessRetired(const Setting& a) {
  const RetiredOption* r = findRetired(a.key, "");
  return a.givenArg == nullptr && a.saved != nullptr && r != nullptr &&
         harmlessRetiredValue(*r, a.saved->dump());
}

// Refuses a configuration other than the checkpoint's run, naming the first
// setting that differs and `cause(option)`, what gives it. Returns the
// document of the run, when the saved one differs from it only by retired
// options at their harmless values; "" when they are the same.
std::string requireTheSameRun(const Options& o, const Configuration& c,
                              const ReadCheckpoint& checkpoint,
                              const std::function<std::string(const std::string&)>& cause) {
  const Result run{
      o.problem->name, *o.seed, c,       o.evaluations, 0, 0, 0.0, {}, {}, o.positionCount,
      o.preset,        {},      o.names, o.constraints};
  const std::string given = runDocument(run, o.format, o.silent, o.indicators);
  Json saved = Json::parse(checkpoint.identity);
  Json current = Json::parse(given);
  dropOutputKeys(saved, true);
  dropOutputKeys(current, true);
  // The same settings in any order are the same run (a state saved before
  // a row was added names it last).
  if (nlohmann::json(saved) == nlohmann::json(current)) {
    return "";
  }
  bool retiredOnly = false;
  for (const Setting& a : settings(saved, current)) {
    if (harmlessRetired(a)) {
      retiredOnly = true;
      continue;
    }
    if (a.saved == nullptr || a.givenArg == nullptr || *a.saved != *a.givenArg) {
      refuseOption(kResume, checkpoint.path,
                   "the run saved has " + a.key + " " + text(a.saved) + ", not " +
                       text(a.givenArg) + " as " + cause(a.option) +
                       ": a resumed run keeps the options it was started with");
    }
  }
  if (retiredOnly) {
    return given;
  }
  refuseOption(kResume, checkpoint.path, "the options give another run than the one saved");
}

}  // namespace

void requireTheCheckpointsRun(const Options& o, ReadCheckpoint& checkpoint,
                              const GivenOptions& given) {
  const std::string current =
      requireTheSameRun(o, o.configuration, checkpoint, [&](const std::string& option) {
        return given.given(option) ? given.name(option) + " gives"
                                   : std::string("the options give");
      });
  // The run goes on under the identity that this version writes.
  if (!current.empty()) {
    try {
      checkpoint.content = replaceIdentity(checkpoint.content, current);
    } catch (const std::runtime_error& refusal) {
      refuseOption(kResume, checkpoint.path, refusal.what());
    }
    checkpoint.identity = current;
  }
}

}  // namespace microag
