// Pictures of a study's fronts, drawn by gnuplot, axes named f1, f2, ...,
// a colour per group (Okabe and Ito's palette). In 2 objectives, each
// group's median front (the surface attained in half its runs) as a line
// over the reference front. In 3 or more, each group's distribution of its
// members' distances to the reference front, and each group's median run in
// parallel coordinates. Asked for a scatter, the members of each file as
// points (with one group a colour per file, with more a colour and a marker
// per group): in 2 objectives under the reference front drawn as a dark
// line; in 3 a 3-D view beside the plots of each pair of objectives, in more
// the matrix of those pairs, the reference front in grey behind.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "assess/assessment.hpp"

namespace microag {

struct Picture {
  std::string file;  // ends in .png or .svg, which chooses the format
  // Pixels (points for SVG); 0: 800 by 600 for 2 objectives, otherwise room
  // for each plot of the grid.
  int width = 0;
  int high = 0;
  // --scatter: every file's members as points, instead of each group's
  // median front (2 objectives) or the distances and the median run (more).
  bool scatter = false;
};

// Why a picture cannot be written at `file` (its folder is missing or is
// not a writable folder, or the name is a folder's), or "" when it can.
std::string unwritablePicture(const std::string& file);

// The picture of one problem among several: the problem's name inserted
// before the extension ("conv.png", "zdt1": "conv-zdt1.png").
std::string problemPicture(const std::string& file, const std::string& problem);

// The gnuplot program found on the PATH, or empty.
std::string findGnuplot();

// A picture that gnuplot draws from data files and a script: the terminal
// (by the picture's name) and the output come first, then `body`, run in the
// folder of the data files.
struct GnuplotDrawing {
  std::vector<std::pair<std::string, std::string>> data;  // a file's name and content
  std::string body;
};

// Draws it into the picture's file, width by high unless the picture gives
// its own size. Throws std::runtime_error as plotStudy.
void drawWithGnuplot(const Picture& d, int width, int high, const GnuplotDrawing& drawing);

// The colour of group g: Okabe and Ito's palette, which people with any
// common colour blindness tell apart.
const char* groupColour(std::size_t g);

// A text as a gnuplot string: in single quotes, a quote doubled.
std::string gnuplotText(const std::string& s);

// Draws the study into the file. Throws std::runtime_error when the file's
// name ends in neither .png nor .svg, when gnuplot is not installed (saying
// what to install), or when it fails (with its message).
void plotStudy(const Assessment& e, const Picture& d);

}  // namespace microag
