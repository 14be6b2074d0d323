// The result file's format: one line per archive member, in archive order,
// its nObj objective values each followed by one blank, in the stream's
// default format (six significant digits, general notation), then a line
// feed. No header, no count; an empty archive gives an empty file.
#pragma once

#include "engine/MicroAG.hpp"

namespace microag {

// Writes the first nPareto of the given individuals to the engine's output
// file in that format.
void escribeObjetivosPorLinea(MicroAG& motor, const Individuo* individuos);

}  // namespace microag
