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
std::ostream& destinoInforme();
// The stream that later constructions print to; nullptr switches reports off.
// The stream must outlive every engine constructed while it is set.
void fijaDestinoInforme(std::ostream* destino);
// Whether reports are switched off.
bool informeApagado();

// Sets the destination for the lifetime of the object and then restores the
// previous one.
class DestinoInforme {
 public:
  explicit DestinoInforme(std::ostream* destino);
  ~DestinoInforme();
  DestinoInforme(const DestinoInforme&) = delete;
  DestinoInforme& operator=(const DestinoInforme&) = delete;

 private:
  std::ostream* anterior_;
};

}  // namespace microag
