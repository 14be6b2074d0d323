// A run's trace: the archive's quality recorded as the run goes, for
// convergence plots and anytime measures. A record holds the evaluations
// made, the cycles completed, the archive's size and its hypervolume and IGD+
// against a reference; the trace names that reference (its point and its
// front) so that a reader can check the values or measure again.
//
// Recording reads the archive and nothing else: it draws no random number,
// so a traced run gives the archive of the same run untraced, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <microag/indicators/indicators.hpp>

class MicroAG;

namespace microag {

// The evaluations between two records when none is asked for.
constexpr std::int64_t kDefaultTraceEvery = 1000;

// What a result names as the reference of its indicators: the catalogue's
// problem and number of objectives, or the file, that gave the reference
// front, the front's size, and the hypervolume's reference point.
struct ReferenceUsed {
  std::string problem;  // "" when the front came from a file or was given
  std::string file;     // "" when it is a problem's or was given
  std::size_t nObj = 0;
  std::size_t points = 0;
  std::vector<double> point;
};

// The catalogue problem's reference, as problemReference gives it.
ReferenceUsed referenceOfProblem(const std::string& problem, const Reference& reference);
// One line for reports: "reference point (1.1, 1.1); reference front zdt1, 2
// objectives, 993 points" (or "... front file 'F', 993 points").
std::string describeReference(const ReferenceUsed& reference);

struct TraceRecord {
  std::int64_t evaluations;
  long cycles;
  std::size_t members;
  double hypervolume;
  double igdPlus;
};

struct Trace {
  std::int64_t every = kDefaultTraceEvery;  // evaluations between two records
  ReferenceUsed reference;
  std::vector<TraceRecord> records;
};

// Records a run's trace: after its first cycle, after the first cycle that
// reaches each multiple of `every` evaluations, and at the end.
class TraceRecorder {
 public:
  // Throws std::invalid_argument when `every` is below 1.
  TraceRecorder(Reference reference, ReferenceUsed used, std::int64_t every);

  // After a cycle of the engine: records when a record is due.
  void afterCycle(const MicroAG& engine);
  // After the run: records the final archive unless it is already the last
  // record.
  void atEnd(const MicroAG& engine);

  const Trace& trace() const { return trace_; }

 private:
  void record(const MicroAG& engine);

  Reference reference_;
  Trace trace_;
  std::int64_t next_ = 0;  // the evaluations that make the next record due
};

// The trace as CSV: two comment lines naming the reference ("# reference
// point: 1.1,1.1" and "# reference front: zdt1, 2 objectives, 993 points"),
// the header "evaluations,cycles,members,hypervolume,igd+", then a row per
// record with numbers in shortest round-trip form.
std::string traceCsv(const Trace& trace);

}  // namespace microag
