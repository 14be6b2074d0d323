/*
 * Renders a finished run as plain text, CSV or JSON, and describes a run in a one-line JSON
 * document. resultText picks the renderer by Format, and kFormats ties each format to its name and
 * extension for the lookups. The full JSON result and runDocument take their options from the same
 * configuration function, so both use the same keys and forms. Reference and indicators are worked
 * out from the Result on request; the JSON result includes the reference when it has indicators or
 * a trace.
 */
#include "app/result_formats.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include <microag/engine/result_file.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "app/problem_file.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

using Json = nlohmann::ordered_json;

// A new format needs a row here and a case in resultText, whose default writes plain text.
constexpr struct {
  Format format;
  const char* name;
  const char* extension;
} kFormats[] = {
    {Format::text, "text", "txt"}, {Format::csv, "csv", "csv"}, {Format::json, "json", "json"}};

// The names of n things: those given, when they are n, else prefix1..prefixn.
std::vector<std::string> namesOf(const std::vector<std::string>& given, std::size_t n,
                                 const char* prefix) {
  // Names count only as a full set: two names for three objectives give f1, f2, f3.
  if (given.size() == n) {
    return given;
  }
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= n; ++i) {
    names.push_back(prefix + std::to_string(i));
  }
  return names;
}

// The label of a variable's value, for a choice of labels; null otherwise.
const std::string* labelOf(const Variable& v, double x) {
  // The value is an index into the labels: with S235 and S355, 1.0 gives S355. !(x >= 0.0) also
  // holds for NaN, which must not reach the cast. The pointer is good only as long as the
  // variable's labels are.
  if (v.labels.empty() || !(x >= 0.0) || x >= static_cast<double>(v.labels.size())) {
    return nullptr;
  }
  return &v.labels[static_cast<std::size_t>(x)];
}

std::string csv(const Result& r) {
  std::string text;
  const std::size_t m = static_cast<std::size_t>(r.configuration.nObj);
  const std::vector<Variable>& variables = r.configuration.variables;
  // Header and rows must keep the same order: objectives, variables, then the constraint measure,
  // which has no comma after it.
  for (const std::string& f : namesOf(r.names.objectives, m, "f")) {
    text += f + ",";
  }
  for (const std::string& x : namesOf(r.names.variables, variables.size(), "x")) {
    text += x + ",";
  }
  text += "constraint\n";
  for (const Solution& s : r.members) {
    for (const double f : s.objetivos) {
      text += roundTripText(f) + ",";
    }
    for (std::size_t i = 0; i < s.variables.size(); ++i) {
      const std::string* label =
          i < variables.size() ? labelOf(variables[i], s.variables[i]) : nullptr;
      text += (label != nullptr ? *label : roundTripText(s.variables[i])) + ",";
    }
    text += std::to_string(s.constraint) + "\n";
  }
  return text;
}

// Every option that shapes the run, by its key: with the problem and the seed
// they repeat it.
Json configuration(const Result& r) {
  const Configuration& c = r.configuration;
  Json options;
  // Named when one was applied; a result without it reads back as the
  // configuration alone (the classic preset).
  if (!r.preset.empty()) {
    options["preset"] = r.preset;
  }
  options[keyOf(kObjectives)] = c.nObj;
  Json variables = Json::array();
  for (const Variable& v : c.variables) {
    variables.push_back(variableJson(v));
  }
  options[keyOf(kVariable)] = variables;
  options[keyOf(kSameVariables)] = c.iguales == 1;
  for (const Parameter& p : parameterRegistry()) {
    if (p.type == ParameterType::text) {
      options[p.option] = p.textOf(c);
      continue;
    }
    // Each number arrives as a double and the parameter's type decides its form: an integer 200 is
    // cast so that it is not written as 200.0, and a choice goes out as its text.
    const double value = p.field.get(c);
    if (p.type == ParameterType::choice) {
      options[p.option] = p.valueText(value);
    } else if (p.type == ParameterType::integer) {
      options[p.option] = static_cast<int>(value);
    } else if (p.type == ParameterType::mutation && c.mutacionesPorCromosoma) {
      // A mutation given relative to the chromosome's length stays so.
      options[p.option] = p.textOf(c);
    } else {
      options[p.option] = value;
    }
  }
  // From here on a key appears only when its value is present; indicators is true or absent, never
  // false.
  if (r.budget) {
    options[keyOf(kEvaluations)] = *r.budget;
  }
  if (r.positionCount) {
    options[keyOf(kPositionCount)] = *r.positionCount;
  }
  if (r.constraints) {
    options[keyOf(kConstraints)] = *r.constraints;
  }
  if (r.indicators) {
    options[keyOf(kIndicators)] = true;
  }
  return options;
}

Json referenceJson(const ReferenceUsed& reference) {
  Json front;
  if (!reference.problem.empty()) {
    front["problem"] = reference.problem;
    front["objectives"] = reference.nObj;
  } else {
    front["file"] = reference.file;
  }
  front["points"] = reference.points;
  return {{"point", reference.point}, {"front", front}};
}

Json namesJson(const Result& r) {
  return {{"variables", r.names.variables},
          {"objectives", r.names.objectives},
          {"constraints", r.names.constraints}};
}

std::string json(const Result& r) {
  Json document;
  document["program"] = "microag";
  document["version"] = MICROAG_VERSION;
  document["problem"] = r.problem;
  document["seed"] = r.seed;
  document["configuration"] = configuration(r);
  document["cycles"] = r.cycles;
  document["evaluations"] = r.evaluations;
  document["wall_time"] = r.seconds;
  // With a policy that skips them, the failed points: every one's variables
  // and reason.
  if (r.configuration.onFailure != OnFailure::stop) {
    // An empty list is written as well, so a count of 0 under such a policy differs from the key's
    // absence under stop.
    Json failed = Json::array();
    for (const FailedEvaluation& f : r.failed) {
      failed.push_back({{"variables", f.variables}, {"reason", f.reason}});
    }
    document["failed_evaluations"] = r.failed.size();
    document["failed"] = failed;
  }
  if (!r.names.empty()) {
    document["names"] = namesJson(r);
  }
  Json members = Json::array();
  const std::vector<Variable>& variables = r.configuration.variables;
  // With real variables alone the loop below changes nothing and the vector is written as it
  // stands.
  const bool typed = std::any_of(variables.begin(), variables.end(),
                                 [](const Variable& v) { return v.kind != VariableKind::real; });
  for (const Solution& s : r.members) {
    // A variable without digits decodes to NaN, which JSON writes as null.
    Json x = s.variables;
    for (std::size_t i = 0; typed && i < s.variables.size() && i < variables.size(); ++i) {
      // A choice of numbers has no labels and is not of integer kind, so it passes both tests and
      // its value stays a number.
      if (const std::string* label = labelOf(variables[i], s.variables[i])) {
        x[i] = *label;
      } else if (variables[i].kind == VariableKind::integer) {
        x[i] = static_cast<long long>(s.variables[i]);  // a whole number, without ".0"
      }
    }
    members.push_back(
        {{"variables", x}, {"objectives", s.objetivos}, {"constraint", s.constraint}});
  }
  if (const Region& aim = r.configuration.aim; aim.given()) {
    int inside = 0;
    for (const Solution& s : r.members) {
      inside += aim.contains(s.objetivos.data()) ? 1 : 0;
    }
    Json region;
    if (!aim.bounds.empty()) {
      region["bounds"] = boundsText(aim.bounds);
    }
    if (!aim.point.empty()) {
      region["point"] = aim.point;
    }
    region["members_inside"] = inside;
    document["region"] = region;
  }
  // The figures of a trace and of the indicators both depend on a reference, so it is written when
  // either is present.
  if (r.indicators || r.trace) {
    document["reference"] = referenceJson(resultReference(r));
  }
  if (r.indicators) {
    Json indicators;
    for (const IndicatorDescription& d : indicatorDescriptions()) {
      // d.value is a pointer to a member of Indicators, so a new entry in the descriptions is
      // written without a change here.
      indicators[d.name] = (*r.indicators).*d.value;
    }
    document["indicators"] = indicators;
  }
  if (r.trace) {
    Json records = Json::array();
    for (const TraceRecord& t : r.trace->records) {
      // The braces make one array of five values, in the order of `columns` below; the two must
      // change together.
      records.push_back({t.evaluations, t.cycles, t.members, t.hypervolume, t.igdPlus});
    }
    document["trace"] = {{"every", r.trace->every},
                         {"columns", {"evaluations", "cycles", "members", "hypervolume", "igd+"}},
                         {"records", records}};
  }
  document["members"] = members;
  return document.dump(2) + "\n";
}

}  // namespace

const char* formatExtension(Format format) {
  for (const auto& f : kFormats) {
    if (f.format == format) {
      return f.extension;
    }
  }
  return "";
}

Format formatFromFileName(const std::string& path) {
  // The last dot or slash decides: in "runs.csv/out" it is the slash, so the folder's dot is not
  // taken for an extension. The match is exact, so "out.CSV" gives text, as does a path with no
  // known extension.
  const std::size_t dot = path.find_last_of("./");
  if (dot != std::string::npos && path[dot] == '.') {
    const std::string extension = path.substr(dot + 1);
    for (const auto& f : kFormats) {
      if (f.format != Format::text && extension == f.extension) {
        return f.format;
      }
    }
  }
  return Format::text;
}

// Compares the name, not the extension: "text" is found, while "txt" gives nullopt.
std::optional<Format> formatOfName(const std::string& name) {
  for (const auto& f : kFormats) {
    if (name == f.name) {
      return f.format;
    }
  }
  return std::nullopt;
}

// Describes the run alone: members, cycles and times are not read, and dump without an indent
// gives one line with no newline at the end.
std::string runDocument(const Result& r, Format format, bool silent, bool indicators) {
  Json document;
  document["problem"] = r.problem;
  document["seed"] = r.seed;
  Json options = configuration(r);
  for (const auto& f : kFormats) {
    if (f.format == format) {
      options[keyOf(kFormat)] = f.name;
    }
  }
  options[keyOf(kSilent)] = silent;
  // Replaces the entry that configuration may have made, so here the key is present when false
  // too.
  options[keyOf(kIndicators)] = indicators;
  document["configuration"] = options;
  if (!r.names.empty()) {
    document["names"] = namesJson(r);
  }
  return document.dump();
}

std::string resultText(Format format, const Result& r) {
  switch (format) {
    case Format::csv:
      return csv(r);
    case Format::json:
      return json(r);
    default: {
      std::ostringstream text;
      writeObjectivesPerLine(text, r.members);
      return text.str();
    }
  }
}

ReferenceUsed resultReference(const Result& r) {
  // A trace carries the reference that goes with its records; naming another beside them would
  // misdescribe their figures.
  if (r.trace) {
    return r.trace->reference;
  }
  const std::size_t nObj = static_cast<std::size_t>(r.configuration.nObj);
  return referenceOfProblem(r.problem, problemReference(r.problem, nObj));
}

Indicators resultIndicators(const Result& r) {
  const std::size_t nObj = static_cast<std::size_t>(r.configuration.nObj);
  Front front(nObj);
  for (const Solution& s : r.members) {
    // Only members whose constraint measure is exactly 0 count; when there are none, the front
    // handed over is empty.
    if (s.constraint == 0) {
      front.add(s.objetivos);
    }
  }
  return computeIndicators(front, problemReference(r.problem, nObj));
}

}  // namespace microag
