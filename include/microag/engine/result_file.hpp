// The result file's format: one line per archive member, in archive order,
// its nObj objective values each followed by one blank, in the stream's
// default format (six significant digits, general notation), then a line
// feed. No header, no count; an empty archive gives an empty file.
#pragma once

#include <ostream>
#include <vector>

#include <microag/engine/MicroAG.hpp>

namespace microag {

// Writes the values, each followed by one blank, in the stream's format; no
// line feed. almacena writes through it.
void writeValues(std::ostream& destination, const double* values, int howMany);

// Writes the first nPareto of the given individuals to the engine's output
// file in that format.
void writeObjectivesPerLine(MicroAG& engine, const Individuo* individuals);
// Writes the members' objectives to a stream of default format in that format.
void writeObjectivesPerLine(std::ostream& destination, const std::vector<Solution>& members);

}  // namespace microag
