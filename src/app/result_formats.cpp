#include "app/result_formats.hpp"

#include <nlohmann/json.hpp>
#include <sstream>

#include <microag/engine/result_file.hpp>
#include <microag/indicators/reference_fronts.hpp>
#include "app/option_table.hpp"
#include "app/option_values.hpp"
#include "engine/number_text.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

using Json = nlohmann::ordered_json;

constexpr struct {
  Format format;
  const char* name;
  const char* extension;
} kFormats[] = {
    {Format::text, "text", "txt"}, {Format::csv, "csv", "csv"}, {Format::json, "json", "json"}};

std::string csv(const Result& r) {
  std::string text;
  const std::size_t m = static_cast<std::size_t>(r.configuration.nObj);
  const std::size_t n = r.configuration.variables.size();
  for (std::size_t i = 1; i <= m; ++i) {
    text += "f" + std::to_string(i) + ",";
  }
  for (std::size_t i = 1; i <= n; ++i) {
    text += "x" + std::to_string(i) + ",";
  }
  text += "constraint\n";
  for (const Solution& s : r.members) {
    for (const double f : s.objetivos) {
      text += roundTripText(f) + ",";
    }
    for (const double x : s.variables) {
      text += roundTripText(x) + ",";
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
    variables.push_back({{"low", v.linf}, {"high", v.lsup}, {"precision", v.precision}});
  }
  options[keyOf(kVariable)] = variables;
  options[keyOf(kSameVariables)] = c.iguales == 1;
  for (const Parameter& p : parameterRegistry()) {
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
  if (r.budget) {
    options[keyOf(kEvaluations)] = *r.budget;
  }
  if (r.positionCount) {
    options[keyOf(kPositionCount)] = *r.positionCount;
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
  Json members = Json::array();
  for (const Solution& s : r.members) {
    // A variable without digits decodes to NaN, which JSON writes as null.
    members.push_back(
        {{"variables", s.variables}, {"objectives", s.objetivos}, {"constraint", s.constraint}});
  }
  if (const int k = r.configuration.aimObjective; k > 0) {
    int inside = 0;
    for (const Solution& s : r.members) {
      inside += s.objetivos[static_cast<std::size_t>(k - 1)] <= r.configuration.aimAtMost ? 1 : 0;
    }
    document["region"] = {
        {"objective", k}, {"at_most", r.configuration.aimAtMost}, {"members_inside", inside}};
  }
  if (r.indicators || r.trace) {
    document["reference"] = referenceJson(resultReference(r));
  }
  if (r.indicators) {
    Json indicators;
    for (const IndicatorDescription& d : indicatorDescriptions()) {
      indicators[d.name] = (*r.indicators).*d.value;
    }
    document["indicators"] = indicators;
  }
  if (r.trace) {
    Json records = Json::array();
    for (const TraceRecord& t : r.trace->records) {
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

std::optional<Format> formatOfName(const std::string& name) {
  for (const auto& f : kFormats) {
    if (name == f.name) {
      return f.format;
    }
  }
  return std::nullopt;
}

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
  options[keyOf(kIndicators)] = indicators;
  document["configuration"] = options;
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
    if (s.constraint == 0) {
      front.add(s.objetivos);
    }
  }
  return computeIndicators(front, problemReference(r.problem, nObj));
}

}  // namespace microag
