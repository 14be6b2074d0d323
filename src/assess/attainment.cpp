/*
 * Computes the attainment surfaces of each group and gives them out as JSON or as a gnuplot
 * drawing. attainmentSurfaces checks the number of objectives, gathers a group's fronts and calls
 * attainmentSurface per level, with attainmentCount turning the percentage into a number of runs.
 * attainmentJson and plotAttainment both read that result and pair levels[i] with surfaces[i], so
 * the two vectors of a group must keep the same length and order. A surface may be empty, when too
 * few runs have any finite point.
 */
#include "assess/attainment.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/number_text.hpp"

namespace microag {
namespace {

// A finite point together with the index of its front, so that the points of all runs can be
// sorted into one sweep and still be credited to their own run.
struct Member {
  double f1;
  double f2;
  std::size_t run;
};

// A stream prints 50.0 as "50", where std::to_string would give "50.000000".
std::string levelText(double percent) {
  std::ostringstream t;
  t << percent << " %";
  return t.str();
}

// The reference front as a line: its points in increasing f1.
std::string frontLine(const Front& f) {
  std::vector<std::array<double, 2>> points;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (isFinite(f[i], 2)) {
      points.push_back({f[i][0], f[i][1]});
    }
  }
  // Needed because gnuplot joins the points in the order of the file. Points of equal f1 follow in
  // increasing f2.
  std::sort(points.begin(), points.end());
  std::ostringstream t;
  for (const auto& p : points) {
    t << roundTripText(p[0]) << " " << roundTripText(p[1]) << "\n";
  }
  return t.str();
}

// The smallest rectangle around the points added. The infinities let the first point set all four
// edges.
struct Box {
  double low[2] = {std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::infinity()};
  double high[2] = {-std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};
  void add(double x, double y) {
    low[0] = std::min(low[0], x);
    low[1] = std::min(low[1], y);
    high[0] = std::max(high[0], x);
    high[1] = std::max(high[1], y);
  }
};

// The surface as a staircase from the top of the plot to its right edge.
std::string staircase(const Surface& s, const Box& edges) {
  std::ostringstream t;
  // gnuplot treats NaN as an undefined point, so the plot command can name this file like the
  // others although it draws nothing.
  if (s.empty()) {
    return "nan nan\n";
  }
  t << roundTripText(s.front()[0]) << " " << roundTripText(edges.high[1]) << "\n";
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Goes right at the previous f2 before going down to the new one. With the surface (1,4),
    // (2,3), the top at 5 and the right edge at 6, the lines are 1 5, 1 4, 2 4, 2 3 and 6 3.
    if (i > 0) {
      t << roundTripText(s[i][0]) << " " << roundTripText(s[i - 1][1]) << "\n";
    }
    t << roundTripText(s[i][0]) << " " << roundTripText(s[i][1]) << "\n";
  }
  t << roundTripText(edges.high[0]) << " " << roundTripText(s.back()[1]) << "\n";
  return t.str();
}

}  // namespace

Surface attainmentSurface(const std::vector<Front>& fronts, std::size_t k) {
  if (k < 1 || k > fronts.size()) {
    throw std::invalid_argument("an attainment surface of " + std::to_string(fronts.size()) +
                                " fronts counts 1 to " + std::to_string(fronts.size()) +
                                " of them, not " + std::to_string(k));
  }
  std::vector<Member> members;
  for (std::size_t r = 0; r < fronts.size(); ++r) {
    const Front& f = fronts[r];
    if (f.nObj() != 2 && !f.isEmpty()) {
      throw std::invalid_argument("attainment surfaces are computed for 2 objectives, not " +
                                  std::to_string(f.nObj()));
    }
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (isFinite(f[i], 2)) {
        members.push_back({f[i][0], f[i][1], r});
      }
    }
  }
  // Comparing f1 alone is enough, since the sweep takes all members of equal f1 together before it
  // reads a value.
  std::sort(members.begin(), members.end(),
            [](const Member& a, const Member& b) { return a.f1 < b.f1; });
  // best[r]: run r's least f2 among its members of f1 up to the sweep's.
  std::vector<double> best(fronts.size(), std::numeric_limits<double>::infinity());
  std::vector<double> order(fronts.size());
  Surface surface;
  double last = std::numeric_limits<double>::infinity();
  // The inner loop advances i past every member at x. Reading the k-th value in the middle of a
  // tie could give two points with the same f1.
  for (std::size_t i = 0; i < members.size();) {
    const double x = members[i].f1;
    for (; i < members.size() && members[i].f1 == x; ++i) {
      best[members[i].run] = std::min(best[members[i].run], members[i].f2);
    }
    // nth_element reorders its range, while best must stay indexed by run; hence the copy.
    order = best;
    std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k - 1),
                     order.end());
    const double y = order[k - 1];
    // Strictly below, so a value that stays level adds no point, and an infinite one, where fewer
    // than k runs have reached x, adds none either. Example: the fronts {(1,4), (3,1)} and {(2,3)}
    // with k = 2 give infinity at x = 1, then 4 at x = 2 and 3 at x = 3, so the surface is (2,4),
    // (3,3).
    if (y < last) {
      surface.push_back({x, y});
      last = y;
    }
  }
  return surface;
}

std::size_t attainmentCount(double percent, std::size_t runs) {
  // The small subtraction keeps a rounding error just above a whole number from asking for one run
  // more. 25 % of 10 runs is 2.5 and gives 3; 50 % gives 5. The next line holds the result between
  // 1 and the number of runs.
  const double k = std::ceil(percent * static_cast<double>(runs) / 100.0 - 1e-9);
  return std::max<std::size_t>(1, std::min(runs, static_cast<std::size_t>(std::max(0.0, k))));
}

std::vector<GroupSurfaces> attainmentSurfaces(const Assessment& e,
                                              const std::vector<double>& levels) {
  const std::size_t m = e.reference.reference.front.nObj();
  if (m != 2) {
    throw std::runtime_error("attainment surfaces are drawn for 2 objectives; the reference " +
                             e.reference.name + " has " + std::to_string(m));
  }
  std::vector<GroupSurfaces> all;
  for (const AssessedGroup& g : e.groups) {
    std::vector<Front> fronts;
    for (const AssessedFile& f : g.files) {
      fronts.push_back(f.loaded.front);
    }
    GroupSurfaces s{g.name, fronts.size(), levels, {}};
    for (const double level : levels) {
      s.surfaces.push_back(attainmentSurface(fronts, attainmentCount(level, fronts.size())));
    }
    all.push_back(std::move(s));
  }
  return all;
}

std::string attainmentJson(const std::vector<GroupSurfaces>& surfaces) {
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const GroupSurfaces& g : surfaces) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < g.levels.size(); ++i) {
      // This "runs" is the count the level asks for, such as 3 for 25 % of 10; the group's "runs"
      // is the total.
      levels.push_back({{"percent", g.levels[i]},
                        {"runs", attainmentCount(g.levels[i], g.runs)},
                        {"points", g.surfaces[i]}});
    }
    groups.push_back({{"name", g.name}, {"runs", g.runs}, {"surfaces", levels}});
  }
  return nlohmann::ordered_json{{"groups", groups}}.dump();
}

void plotAttainment(const Assessment& e, const std::vector<GroupSurfaces>& surfaces,
                    const Picture& d) {
  const Front& reference = e.reference.reference.front;
  // Every plot on the axes that hold the reference front and every surface.
  Box box;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    if (isFinite(reference[i], 2)) {
      box.add(reference[i][0], reference[i][1]);
    }
  }
  for (const GroupSurfaces& g : surfaces) {
    for (const Surface& s : g.surfaces) {
      for (const auto& p : s) {
        box.add(p[0], p[1]);
      }
    }
  }
  Box edges = box;
  for (int k = 0; k < 2; ++k) {
    // The lower bound keeps the range from having no width when all points share a coordinate.
    const double margin = std::max(0.05 * (box.high[k] - box.low[k]), 1e-9);
    edges.low[k] = box.low[k] - margin;
    edges.high[k] = box.high[k] + margin;
  }
  GnuplotDrawing drawing;
  drawing.data.emplace_back("reference.dat", frontLine(reference));
  std::ostringstream body;
  // At most three plots side by side, the rows rounded up: 4 groups give 3 columns and (4 + 2) / 3
  // = 2 rows. At least one group is needed, since the row count divides by columns.
  const std::size_t columns = std::min<std::size_t>(surfaces.size(), 3);
  const std::size_t rows = (surfaces.size() + columns - 1) / columns;
  body << "set grid\nset multiplot layout " << rows << "," << columns << " title "
       << gnuplotText(e.reference.name + ": empirical attainment surfaces") << "\n"
       << "set xlabel 'f1'\nset ylabel 'f2'\nset key below maxcols 1\n"  // off the surfaces
       << "set xrange [" << roundTripText(edges.low[0]) << ":" << roundTripText(edges.high[0])
       << "]\nset yrange [" << roundTripText(edges.low[1]) << ":" << roundTripText(edges.high[1])
       << "]\n";
  for (std::size_t g = 0; g < surfaces.size(); ++g) {
    const GroupSurfaces& group = surfaces[g];
    body << "set title " << gnuplotText(group.name + " (" + std::to_string(group.runs) + " runs)")
         << "\nplot 'reference.dat' using 1:2 with lines lw 7 lc rgb '#C8C8C8' title "
            "'reference front'";
    for (std::size_t i = 0; i < group.levels.size(); ++i) {
      // Named by indices and not by the group's name, so the files stay distinct whatever
      // characters a name holds.
      const std::string file = "surface" + std::to_string(g) + "-" + std::to_string(i) + ".dat";
      // The staircase runs to the widened edges, so that its ends meet the frame of the plot.
      drawing.data.emplace_back(file, staircase(group.surfaces[i], edges));
      // The median solid, the better levels dotted, the worse dashed.
      const double level = group.levels[i];
      body << ", \\\n     " << gnuplotText(file) << " using 1:2 with lines lw "
           << (level == 50.0 ? "2.5" : "1.5") << " dt "
           << (level == 50.0  ? "1"
               : level < 50.0 ? "3"
                              : "2")
           << " lc rgb " << gnuplotText(groupColour(g)) << " title "
           << gnuplotText(levelText(group.levels[i]) + " attained");
    }
    body << "\n";
  }
  body << "unset multiplot\n";
  drawing.body = body.str();
  // Grows with the grid: 3 columns and 2 rows give 1680 by 990.
  drawWithGnuplot(d, static_cast<int>(columns * 560), static_cast<int>(rows * 480 + 30), drawing);
}

}  // namespace microag
