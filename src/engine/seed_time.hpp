// The calendar time with which an engine seeds its generators. By default the
// real time; a test or a program can fix it, so that a run is repeated draw
// for draw: a run with the time fixed at T is the run started at second T.
#pragma once

#include <ctime>

namespace microag {

// Every later reading gives t.
void fijaTiempoSemilla(std::time_t t);
// Back to the real calendar time.
void usaTiempoReal();
// One reading of the time source.
std::time_t leeTiempoSemilla();

}  // namespace microag
