#include "assess/report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/number_text.hpp"

namespace microag {
namespace {

// In the order written: the reference first, then the groups.
using json = nlohmann::ordered_json;

const char* const kStatistics[] = {"median", "iqr", "min", "max"};

double statistic(const Summary& r, std::size_t i) {
  const double values[] = {r.median, r.interquartileRange, r.minimum, r.maximum};
  return values[i];
}

std::string sixDigits(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

json jsonNumber(double v) {
  return std::isfinite(v) ? json(v) : json(nullptr);
}

std::string pointAsText(const std::vector<double>& point) {
  std::string text;
  for (const double v : point) {
    text += (text.empty() ? "" : " ") + sixDigits(v);
  }
  return text;
}

std::string padRight(const std::string& s, std::size_t width) {
  return s + std::string(width > s.size() ? width - s.size() : 1, ' ');
}

std::string padLeft(const std::string& s, std::size_t width) {
  return std::string(width > s.size() ? width - s.size() : 1, ' ') + s;
}

constexpr std::size_t kNumberWidth = 13;

std::string comparisonName(const Assessment& e) {
  return e.groups[0].name + " vs " + e.groups[1].name;
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\n\r") == std::string::npos) {
    return s;
  }
  std::string quoted = "\"";
  for (const char c : s) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

// The reference's line and where it came from.
void writeReference(std::ostream& t, const Assessment& e) {
  const Reference& r = e.reference.reference;
  t << "reference: " << e.reference.name << " (" << r.front.size()
    << (r.front.size() == 1 ? " point" : " points") << "), reference point " << pointAsText(r.point)
    << "\n  " << r.origin << "\n";
}

// The width of the file column: the longest path of every group, and two
// spaces.
std::size_t fileColumnWidth(const Assessment& e) {
  std::size_t width = std::string("file").size();
  for (const AssessedGroup& g : e.groups) {
    for (const AssessedFile& a : g.files) {
      width = std::max(width, a.loaded.path.size());
    }
  }
  return width + 2;
}

// A group's table: a line per file, the statistics when it has several, and
// the members left out for a violated constraint.
void writeGroup(std::ostream& t, const AssessedGroup& g, std::size_t fileWidth) {
  const auto& indicators = indicatorDescriptions();
  t << "\n"
    << g.name << ": " << g.files.size() << (g.files.size() == 1 ? " file" : " files") << "\n"
    << padRight("file", fileWidth) << padLeft("members", 7);
  for (const IndicatorDescription& d : indicators) {
    t << padLeft(d.name, kNumberWidth);
  }
  t << "\n";
  for (const AssessedFile& a : g.files) {
    t << padRight(a.loaded.path, fileWidth) << padLeft(std::to_string(a.loaded.front.size()), 7);
    for (const IndicatorDescription& d : indicators) {
      t << padLeft(sixDigits(a.indicators.*d.value), kNumberWidth);
    }
    t << "\n";
  }
  if (g.files.size() > 1) {
    for (std::size_t s = 0; s < 4; ++s) {
      t << padRight(kStatistics[s], fileWidth + 7);
      for (std::size_t i = 0; i < kIndicators; ++i) {
        t << padLeft(sixDigits(statistic(g.summary[i], s)), kNumberWidth);
      }
      t << "\n";
    }
  }
  for (const AssessedFile& a : g.files) {
    if (a.loaded.infeasible > 0) {
      t << a.loaded.path << ": " << a.loaded.infeasible
        << (a.loaded.infeasible == 1 ? " member" : " members")
        << " with a violated constraint left out\n";
    }
  }
}

// The two groups' comparison: each indicator's medians, the better group and
// the test's p-value.
void writeComparison(std::ostream& t, const Assessment& e,
                     const std::array<IndicatorComparison, kIndicators>& comparison) {
  const auto& indicators = indicatorDescriptions();
  const std::string medianA = "median " + e.groups[0].name;
  const std::string medianB = "median " + e.groups[1].name;
  const std::size_t widthA = std::max(kNumberWidth, medianA.size() + 2);
  const std::size_t widthB = std::max(kNumberWidth, medianB.size() + 2);
  const std::size_t betterWidth =
      std::max({e.groups[0].name.size(), e.groups[1].name.size(), std::string("neither").size()}) +
      2;
  t << "\n"
    << comparisonName(e) << ": Wilcoxon rank-sum test, two-sided, alpha " << sixDigits(e.alpha)
    << "\n"
    << padRight("indicator", 13) << padLeft(medianA, widthA) << padLeft(medianB, widthB) << "  "
    << padRight("better", betterWidth) << padLeft("p-value", 11) << "\n";
  for (std::size_t i = 0; i < kIndicators; ++i) {
    const IndicatorComparison& c = comparison[i];
    t << padRight(indicators[i].name, 13)
      << padLeft(sixDigits(e.groups[0].summary[i].median), widthA)
      << padLeft(sixDigits(e.groups[1].summary[i].median), widthB) << "  "
      << padRight(c.best < 0 ? "neither" : e.groups[static_cast<std::size_t>(c.best)].name,
                  betterWidth)
      << padLeft(sixDigits(c.test.p), 11) << (c.test.exact ? "" : " (normal approximation)")
      << "\n";
  }
}

}  // namespace

std::string tableReport(const Assessment& e) {
  std::ostringstream t;
  writeReference(t, e);
  const std::size_t fileWidth = fileColumnWidth(e);
  for (const AssessedGroup& g : e.groups) {
    writeGroup(t, g, fileWidth);
  }
  if (e.comparison) {
    writeComparison(t, e, *e.comparison);
  }
  return t.str();
}

std::string csvReport(const Assessment& e) {
  const auto& indicators = indicatorDescriptions();
  std::ostringstream t;
  t << "group,file,statistic,members";
  for (const IndicatorDescription& d : indicators) {
    t << "," << csvField(d.name);
  }
  t << "\n";
  for (const AssessedGroup& g : e.groups) {
    for (const AssessedFile& a : g.files) {
      t << csvField(g.name) << "," << csvField(a.loaded.path) << ",value," << a.loaded.front.size();
      for (const IndicatorDescription& d : indicators) {
        t << "," << roundTripText(a.indicators.*d.value);
      }
      t << "\n";
    }
    if (g.files.size() > 1) {
      for (std::size_t s = 0; s < 4; ++s) {
        t << csvField(g.name) << ",," << kStatistics[s] << ",";
        for (std::size_t i = 0; i < kIndicators; ++i) {
          t << "," << roundTripText(statistic(g.summary[i], s));
        }
        t << "\n";
      }
    }
  }
  if (e.comparison) {
    const std::string group = csvField(comparisonName(e));
    t << group << ",,p-value,";
    for (const IndicatorComparison& c : *e.comparison) {
      t << "," << roundTripText(c.test.p);
    }
    t << "\n" << group << ",,better,";
    for (const IndicatorComparison& c : *e.comparison) {
      t << ","
        << (c.best < 0 ? "neither" : csvField(e.groups[static_cast<std::size_t>(c.best)].name));
    }
    t << "\n";
  }
  return t.str();
}

std::string jsonReport(const Assessment& e) {
  const auto& indicators = indicatorDescriptions();
  const Reference& r = e.reference.reference;
  json document;
  document["reference"] = {{"name", e.reference.name},
                           {"points", r.front.size()},
                           {"reference_point", r.point},
                           {"origin", r.origin}};
  json groups = json::array();
  for (const AssessedGroup& g : e.groups) {
    json files = json::array();
    for (const AssessedFile& a : g.files) {
      json values;
      for (const IndicatorDescription& d : indicators) {
        values[d.name] = jsonNumber(a.indicators.*d.value);
      }
      files.push_back({{"file", a.loaded.path},
                       {"members", a.loaded.front.size()},
                       {"left_out", a.loaded.infeasible},
                       {"indicators", values}});
    }
    json summary;
    for (std::size_t i = 0; i < kIndicators; ++i) {
      for (std::size_t s = 0; s < 4; ++s) {
        summary[indicators[i].name][kStatistics[s]] = jsonNumber(statistic(g.summary[i], s));
      }
    }
    groups.push_back({{"name", g.name}, {"files", files}, {"summary", summary}});
  }
  document["groups"] = groups;
  if (e.comparison) {
    json perIndicator;
    for (std::size_t i = 0; i < kIndicators; ++i) {
      const IndicatorComparison& c = (*e.comparison)[i];
      perIndicator[indicators[i].name] = {
          {"better",
           c.best < 0 ? json(nullptr) : json(e.groups[static_cast<std::size_t>(c.best)].name)},
          {"p_value", c.test.p},
          {"u", c.test.u},
          {"exact", c.test.exact}};
    }
    document["comparison"] = {{"test", "Wilcoxon rank-sum, two-sided"},
                              {"groups", {e.groups[0].name, e.groups[1].name}},
                              {"alpha", e.alpha},
                              {"indicators", perIndicator}};
  }
  return document.dump(2) + "\n";
}

}  // namespace microag
