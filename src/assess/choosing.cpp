/*
 * Makes the requested choices in each result file and presents them as text or as a gnuplot
 * picture. chooseInFiles comes first: it reads a file, settles the box that normalises its
 * objectives and stores the chosen members as indices into that file's front. choiceText and
 * plotChoices then use those indices to look up objectives, places and variables, so a front must
 * keep its order in between. The choices stand in the same order in each file, which lets
 * plotChoices match them by position.
 */
#include "assess/choosing.hpp"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <microag/indicators/choice.hpp>
#include "engine/number_text.hpp"

namespace microag {
namespace {

// At most this many members of a choice are written out (tradeoff:K and
// bounds that many members meet); the text says how many more there are.
constexpr std::size_t kMostWritten = 20;

// Writes pairs separated by two spaces, such as "f1 0.5  f2 0.25". Both names and values must hold
// at least n entries.
std::string valuesLine(const std::vector<std::string>& names, const double* values, std::size_t n) {
  std::string line;
  for (std::size_t k = 0; k < n; ++k) {
    line += (k == 0 ? "" : "  ") + names[k] + " " + roundTripText(values[k]);
  }
  return line;
}

std::vector<std::string> objectiveNames(std::size_t m) {
  std::vector<std::string> names;
  for (std::size_t k = 1; k <= m; ++k) {
    names.push_back("f" + std::to_string(k));
  }
  return names;
}

}  // namespace

std::vector<FileChoices> chooseInFiles(const std::vector<std::string>& files,
                                       const ChoiceRequest& request) {
  std::vector<FileChoices> result;
  for (const std::string& path : files) {
    FileChoices f{readFront(path, true), {}};
    const std::size_t m = f.file.front.nObj();
    // Checked before the box is made, as an empty front has no ideal or nadir point and nothing to
    // choose.
    if (f.file.front.size() == 0) {
      throw std::runtime_error(path + ": no feasible member to choose from");
    }
    Normalisation box;
    try {
      // Settled anew for each file: a given range is parsed against this file's number of
      // objectives, and without one each front is scaled by its own extent, so equal normalised
      // values in two files can stand for different objectives.
      box = request.range.empty() ? frontNormalisation(f.file.front)
                                  : parseNormalisation(request.range, m);
    } catch (const std::invalid_argument& e) {
      // The range is named only when one was given; otherwise the trouble lies in the front itself
      // and the path is enough.
      throw std::runtime_error(
          path + ": " +
          (request.range.empty() ? std::string() : "--choose-range " + request.range + ": ") +
          e.what());
    }
    for (const std::string& text : request.choices) {
      try {
        // The text is parsed per file because its meaning is checked against m objectives. One
        // choice that does not fit ends the whole run, so no partial result is returned.
        f.choices.push_back({text, choose(f.file.front, parseChoice(text, m), box)});
      } catch (const std::invalid_argument& e) {
        throw std::runtime_error(path + ": --choose " + text + ": " + e.what());
      }
    }
    result.push_back(std::move(f));
  }
  return result;
}

std::string choiceText(const std::vector<FileChoices>& files) {
  std::ostringstream out;
  for (const FileChoices& f : files) {
    const ReadFront& r = f.file;
    const std::size_t m = r.front.nObj();
    const std::vector<std::string> fNames = objectiveNames(m);
    out << r.path << ": " << r.front.size() << (r.front.size() == 1 ? " member" : " members");
    if (r.infeasible > 0) {
      out << " (" << r.infeasible << " more left out for a violated constraint)";
    }
    out << "\n";
    for (const ChosenMembers& c : f.choices) {
      out << "  " << c.choice << ": ";
      if (c.chosen.empty()) {
        out << "no member qualifies\n";
        continue;
      }
      out << c.chosen.size() << (c.chosen.size() == 1 ? " member" : " members") << "\n";
      // The indices are best first, so the cut drops the least good: of 23 chosen members 20 are
      // written, followed by "... 3 more".
      for (std::size_t j = 0; j < c.chosen.size() && j < kMostWritten; ++j) {
        const std::size_t i = c.chosen[j];
        // The index i counts within the front, which lacks the infeasible members, while places
        // gives the position in the file from 0. With places[i] = 6 the line says "member 7",
        // whatever i is.
        out << "    member " << r.places[i] + 1 << ": " << valuesLine(fNames, r.front[i], m)
            << "\n";
        // Variables can be missing for the whole file or for one member, and the first test guards
        // the index in the second.
        if (!r.variables.empty() && !r.variables[i].empty()) {
          out << "      "
              << valuesLine(r.variableNames, r.variables[i].data(), r.variables[i].size()) << "\n";
        }
        // Members that violate a constraint were left out on reading, so the measure of those
        // still here is 0.
        if (r.hasConstraint) {
          out << "      constraint 0\n";
        }
      }
      if (c.chosen.size() > kMostWritten) {
        out << "    ... " << c.chosen.size() - kMostWritten << " more\n";
      }
    }
  }
  return out.str();
}

// Needs at least one file, since the first sets the number of objectives, the number of choices
// and the legend; chooseCommand refuses an empty list.
void plotChoices(const std::vector<FileChoices>& files, const Picture& d) {
  const std::size_t m = files.front().file.front.nObj();
  for (const FileChoices& f : files) {
    if (f.file.front.nObj() != m) {
      throw std::runtime_error(f.file.path + ": " + std::to_string(f.file.front.nObj()) +
                               " objectives, where " + files.front().file.path + " has " +
                               std::to_string(m) + "; a picture draws files of one problem");
    }
  }
  // Every file's members, and each choice's (the same choice in every file
  // shares a colour).
  std::ostringstream all;
  // One stream per choice, not per file, so that a choice keeps one colour across the files.
  std::vector<std::ostringstream> chosen(files.front().choices.size());
  // For parallel coordinates: each file's objectives scaled by its front's
  // own ideal and nadir points, a member a line of (axis, value) pairs.
  const auto write = [&](std::ostream& out, const Front& front, std::size_t i,
                         const Normalisation& box) {
    if (m == 2) {
      out << roundTripText(front[i][0]) << " " << roundTripText(front[i][1]) << "\n";
      return;
    }
    for (std::size_t k = 0; k < m; ++k) {
      // With low 2 and high 6 a value of 3 is drawn at 0.25. Where ideal and nadir coincide the
      // divisor is 1, which avoids dividing by zero and puts a value equal to the ideal at 0.
      const double range = box.high[k] > box.low[k] ? box.high[k] - box.low[k] : 1.0;
      out << k + 1 << " " << roundTripText((front[i][k] - box.low[k]) / range) << "\n";
    }
    // A blank line makes gnuplot start a new line, so members are not joined to each other.
    out << "\n";
  };
  for (const FileChoices& f : files) {
    const Front& front = f.file.front;
    // The front's own box is used here even if the choice was made with a given range.
    const Normalisation box = frontNormalisation(front);
    for (std::size_t i = 0; i < front.size(); ++i) {
      if (isFinite(front[i], m)) {
        write(all, front, i, box);
      }
    }
    for (std::size_t c = 0; c < f.choices.size(); ++c) {
      for (const std::size_t i : f.choices[c].chosen) {
        write(chosen[c], front, i, box);
      }
    }
  }
  GnuplotDrawing drawing;
  // With no finite member the file still gets a row for the plot command to read, one that draws
  // nothing. The choices' files below do the same when no member qualified.
  drawing.data.emplace_back("members.dat", all.str().empty() ? "nan nan\n" : all.str());
  std::ostringstream t;
  const std::string title = files.size() == 1
                                ? std::filesystem::path(files.front().file.path).filename().string()
                                : std::to_string(files.size()) + " files";
  t << "set grid\nset title " << gnuplotText(title) << "\nset key outside right top Left reverse\n";
  if (m == 2) {
    // The plot command is left without a line end in both branches, because each choice is
    // appended to it after a comma and a continued line.
    t << "set xlabel 'f1'\nset ylabel 'f2'\n"
      << "plot 'members.dat' using 1:2 with points pt 7 ps 0.8 lc rgb '#A0A0A0' title 'members'";
  } else {
    // For 3 objectives the range is [0.8:3.2], a margin of 0.2 beside the outer axes.
    t << "set xrange [0.8:" << m << ".2]\nset xtics (";
    for (std::size_t k = 1; k <= m; ++k) {
      t << (k == 1 ? "" : ", ") << "'f" << k << "' " << k;
    }
    // The doubled quote is how gnuplot writes an apostrophe inside a single-quoted string.
    t << ")\nset xlabel 'objective'\nset ylabel 'value scaled by the front''s ideal and nadir'\n"
      << "plot 'members.dat' using 1:2 with lines lw 1 lc rgb '#C8C8C8' title 'members'";
  }
  for (std::size_t c = 0; c < chosen.size(); ++c) {
    // The same name goes into the drawing's data and the plot command, which is what ties them
    // together.
    const std::string file = "chosen" + std::to_string(c) + ".dat";
    const std::string text = chosen[c].str();
    drawing.data.emplace_back(file, text.empty() ? "nan nan\n" : text);
    t << ", \\\n     " << gnuplotText(file) << " using 1:2 with "
      << (m == 2 ? "points pt 9 ps 2.2" : "linespoints lw 3 pt 7 ps 1.2") << " lc rgb "
      << gnuplotText(groupColour(c)) << " title " << gnuplotText(files.front().choices[c].choice);
  }
  t << "\n";
  drawing.body = t.str();
  drawWithGnuplot(d, 800, 600, drawing);
}

}  // namespace microag
