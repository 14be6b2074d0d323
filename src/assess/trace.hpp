// Anytime measures of a study from its runs' traces (microag --trace): how a
// group's archive quality grows with the evaluations, as the median trace
// with its interquartile band, the area under each run's hypervolume trace,
// and COCO-style runtime profiles (the share of (run, target) pairs reached
// against the evaluations, for hypervolume targets relative to the
// reference front's own hypervolume).
//
// A trace is read from a trace CSV that microag --trace writes or from a
// JSON result that holds one. Its values were measured when the run was
// made, against the reference it names; that reference must be the
// assessment's, as the values cannot be measured again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <microag/indicators/trace.hpp>
#include "assess/assessment.hpp"
#include "assess/plot.hpp"

namespace microag {

struct RunTrace {
  std::string path;
  Trace trace;
};

// Whether the file is a trace CSV: its first line starts with
// "# reference point:".
bool isTraceFile(const std::string& path);

// The trace that the file holds: a trace CSV, or a JSON result's "trace"
// with its "reference"; empty for any other file. Throws std::runtime_error
// naming the file, and the line or key, when a trace cannot be read.
std::optional<Trace> readTrace(const std::string& path);

// How many hypervolume targets a runtime profile counts: the run reaches
// target k (0 to kTargets - 1) once its hypervolume is above 0 and at least
// (1 - 10^(-k/5)) times the reference front's, so that the targets' gaps to
// the reference front run from 1 down to 10^-3, evenly on a log scale.
constexpr std::size_t kTargets = 16;

// An indicator's median and quartiles over a group's runs, at evaluation
// counts common to them: at each count, every run whose trace has begun and
// not ended takes part with its last record's value.
struct Band {
  std::vector<double> evaluations;
  std::vector<double> firstQuartile;
  std::vector<double> median;
  std::vector<double> thirdQuartile;
};

struct GroupAnytime {
  std::string name;
  std::vector<RunTrace> runs;
  // Per run: the area under its hypervolume trace over evaluations 0 to its
  // last record, the value of a record holding until the next one and 0
  // before the first, divided by the last record's evaluations and by the
  // reference front's hypervolume (not by it when that is 0): the mean share
  // of the reference's hypervolume that the run held.
  std::vector<double> areas;
  Summary area;
  Band hypervolume;
  Band igdPlus;
  // The evaluations at which each (run, target) pair was first reached, in
  // increasing order; the pairs never reached are left out.
  std::vector<double> reached;
  std::size_t pairs = 0;  // runs times kTargets
};

struct Anytime {
  double referenceHypervolume;  // the reference front's, against the reference point
  std::vector<double> targets;  // kTargets hypervolume values
  std::vector<GroupAnytime> groups;
};

// The anytime measures of the groups' traces (one list per group of the
// assessment, in its order). Throws std::runtime_error when a group has no
// trace, or a trace names another reference than the assessment's.
Anytime assessAnytime(const Assessment& e, std::vector<std::vector<RunTrace>> traces);

// The measures as a table: per group, its traced runs, the area under the
// hypervolume trace (median, interquartile range, minimum, maximum), and the
// share of (run, target) pairs reached at the end. A problem's name, when
// given, heads it ("anytime of zdt1: ...").
std::string anytimeTable(const Anytime& a, const std::string& problem = "");
// The same as a JSON object (text), with each run's area and each group's
// runtime profile as (evaluations, share) steps.
std::string anytimeJson(const Anytime& a);

// The median trace with its interquartile band over the evaluations, per
// group: hypervolume beside IGD+. Throws std::runtime_error as plotStudy.
void plotConvergence(const Anytime& a, const std::string& title, const Picture& d);
// The runtime profiles: per group, the share of (run, target) pairs reached
// against the evaluations (log scale). Throws std::runtime_error as
// plotStudy.
void plotRuntimeProfile(const Anytime& a, const std::string& title, const Picture& d);

}  // namespace microag
