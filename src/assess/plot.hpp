// Pictures of a study's fronts, drawn by gnuplot: the reference front in grey
// behind, the members of each file in front, axes named f1, f2, ...; with one
// group a colour per file, with two a colour and a marker per group. Two
// objectives make a scatter plot; three a 3-D scatter plot beside the scatter
// plots of each pair of objectives; more, the matrix of those pairs.
#pragma once

#include <string>

#include "assess/assessment.hpp"

namespace microag {

struct Picture {
  std::string file;  // ends in .png or .svg, which chooses the format
  // Pixels (points for SVG); 0: 800 by 600 for 2 objectives, otherwise room
  // for each plot of the grid.
  int width = 0;
  int high = 0;
};

// Why a picture cannot be written at `file` (its folder is missing or is
// not a writable folder, or the name is a folder's), or "" when it can.
std::string unwritablePicture(const std::string& file);

// The gnuplot program found on the PATH, or empty.
std::string findGnuplot();

// Draws the study into the file. Throws std::runtime_error when the file's
// name ends in neither .png nor .svg, when gnuplot is not installed (saying
// what to install), or when it fails (with its message).
void plotStudy(const Assessment& e, const Picture& d);

}  // namespace microag
