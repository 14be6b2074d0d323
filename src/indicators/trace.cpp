/*
 * Records how the hypervolume and IGD+ of an engine's archive change as evaluations are spent, and
 * writes the records as CSV. afterCycle takes a record once the count of evaluations reaches a
 * threshold, and atEnd adds the final state if it is not there yet. Both go through record, which
 * also moves the threshold on. The CSV's header and describeReference word the reference through
 * the same helpers.
 */
#include <microag/indicators/trace.hpp>

#include <sstream>
#include <stdexcept>
#include <utility>

#include <microag/engine/MicroAG.hpp>
#include <microag/indicators/hypervolume.hpp>
#include "engine/number_text.hpp"

namespace microag {

namespace {

std::string pointText(const std::vector<double>& point, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < point.size(); ++i) {
    text += (i == 0 ? "" : separator) + roundTripText(point[i]);
  }
  return text;
}

// A problem's name takes precedence over a file's; with both empty the front counts as given.
std::string frontText(const ReferenceUsed& r) {
  const std::string size = std::to_string(r.points) + (r.points == 1 ? " point" : " points");
  if (!r.problem.empty()) {
    return r.problem + ", " + std::to_string(r.nObj) + " objectives, " + size;
  }
  if (!r.file.empty()) {
    return "file '" + r.file + "', " + size;
  }
  return "given, " + std::to_string(r.nObj) + " objectives, " + size;
}

}  // namespace

ReferenceUsed referenceOfProblem(const std::string& problem, const Reference& reference) {
  return {problem, "", reference.front.nObj(), reference.front.size(), reference.point};
}

std::string describeReference(const ReferenceUsed& reference) {
  return "reference point (" + pointText(reference.point, ", ") + "); reference front " +
         frontText(reference);
}

TraceRecorder::TraceRecorder(Reference reference, ReferenceUsed used, std::int64_t every)
    : reference_(std::move(reference)) {
  // An interval of 0 would also make record divide by zero.
  if (every < 1) {
    throw std::invalid_argument("a trace records every N evaluations: N must be at least 1, not " +
                                std::to_string(every));
  }
  trace_.every = every;
  trace_.reference = std::move(used);
}

void TraceRecorder::afterCycle(const MicroAG& engine) {
  // The first call records whatever the count. Later ones compare with >= because a cycle may step
  // over the threshold without hitting it.
  if (trace_.records.empty() || engine.evaluationCount >= next_) {
    record(engine);
  }
}

void TraceRecorder::atEnd(const MicroAG& engine) {
  // Skips a final state that afterCycle has just recorded, which would repeat the last row.
  if (trace_.records.empty() || trace_.records.back().evaluations != engine.evaluationCount) {
    record(engine);
  }
}

void TraceRecorder::record(const MicroAG& engine) {
  // The archive admits only feasible members with finite objectives.
  const std::size_t nObj = static_cast<std::size_t>(engine.nObj);
  Front front(nObj);
  for (int i = 0; i < engine.nPareto; ++i) {
    front.add(engine.pareto[i].objetivos);
  }
  trace_.records.push_back(
      {engine.evaluationCount, engine.cyclesRun, static_cast<std::size_t>(engine.nPareto),
       hypervolume(front, reference_.point), igdPlus(front, reference_.front)});
  // The first multiple of every strictly above the count, so a cycle that passes several multiples
  // leaves one record. With every = 100, a count of 250 gives 300, and a count of 300 gives 400.
  next_ = (engine.evaluationCount / trace_.every + 1) * trace_.every;
}

std::string traceCsv(const Trace& trace) {
  std::ostringstream text;
  text << "# reference point: " << pointText(trace.reference.point, ",") << "\n"
       << "# reference front: " << frontText(trace.reference) << "\n"
       << "evaluations,cycles,members,hypervolume,igd+\n";
  for (const TraceRecord& r : trace.records) {
    text << r.evaluations << "," << r.cycles << "," << r.members << ","
         << roundTripText(r.hypervolume) << "," << roundTripText(r.igdPlus) << "\n";
  }
  return text.str();
}

}  // namespace microag
