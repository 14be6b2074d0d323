// Where engines print their reports: the encoding summary when an engine is
// constructed, and the archive count and the time line at the end of a run.
// Standard output unless a caller chooses another stream or none. The choice
// is process-wide, like the generators' state, and is read when an engine is
// constructed.
#pragma once

#include <ostream>

namespace microag {

// The stream for reports: standard output by default; a stream that discards
// everything when reports are switched off.
std::ostream& reportDestination();
// The stream that later constructions print to; nullptr switches reports off.
// The stream must outlive every engine constructed while it is set.
void setReportDestination(std::ostream* destination);
// Whether reports are switched off.
bool reportOff();

// Sets the destination for the lifetime of the object and then restores the
// previous one.
class ReportDestination {
 public:
  explicit ReportDestination(std::ostream* destination);
  ~ReportDestination();
  ReportDestination(const ReportDestination&) = delete;
  ReportDestination& operator=(const ReportDestination&) = delete;

 private:
  std::ostream* previous_;
};

}  // namespace microag
