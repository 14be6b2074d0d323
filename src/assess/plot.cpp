#include "assess/plot.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "assess/attainment.hpp"
#include "engine/number_text.hpp"
#include "engine/visible_text.hpp"

extern char** environ;

namespace microag {
namespace {

namespace fs = std::filesystem;

// Okabe and Ito's palette, which people with any common colour blindness
// tell apart (its yellow left out: too pale on white).
const char* const kColours[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                "#E69F00", "#56B4E9", "#000000"};
const int kMarkers[] = {7, 5, 9, 11, 13};  // filled circle, square, triangles, diamond
constexpr const char* kReferenceColour = "#A0A0A0";

struct Series {
  std::string title;  // empty: none in the key
  const Front* front;
  std::string color;
  int marker;
  double size;
};

// A text as a gnuplot string: in single quotes, a quote doubled, a control
// byte (a newline, which would end gnuplot's line) shown as its escape.
std::string quoted(const std::string& s) {
  std::string quotedText = "'";
  for (const char c : visibleText(s)) {
    quotedText += c == '\'' ? std::string("''") : std::string(1, c);
  }
  return quotedText + "'";
}

// A fresh directory for the data and the script, removed with them.
class WorkingDirectory {
 public:
  WorkingDirectory() {
    std::string pattern = (fs::temp_directory_path() / "microag-plot-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary directory for gnuplot's data");
    }
    path_ = pattern;
  }
  ~WorkingDirectory() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  fs::path file(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// The finite points of the front, a line each; a front without any, one
// line of m NaNs, as gnuplot refuses a file without a line of data.
void writeData(const Front& f, std::size_t m, std::ostream& data) {
  std::size_t written = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (!isFinite(f[i], f.nObj())) {
      continue;
    }
    ++written;
    for (std::size_t k = 0; k < f.nObj(); ++k) {
      data << (k == 0 ? "" : " ") << roundTripText(f[i][k]);
    }
    data << "\n";
  }
  for (std::size_t k = 0; written == 0 && k < m; ++k) {
    data << (k == 0 ? "" : " ") << "nan" << (k + 1 == m ? "\n" : "");
  }
}

// Each file's name in the key: its own name, or the path as given when two
// files of the group share a name.
std::vector<std::string> fileTitles(const AssessedGroup& g) {
  std::vector<std::string> titles;
  for (const AssessedFile& a : g.files) {
    titles.push_back(fs::path(a.loaded.path).filename().string());
  }
  std::vector<std::string> sorted = titles;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
    for (std::size_t i = 0; i < titles.size(); ++i) {
      titles[i] = g.files[i].loaded.path;
    }
  }
  return titles;
}

// The members' series of a scatter plot; for 3 objectives or more the
// reference front's first, behind them.
std::vector<Series> series(const Assessment& e, bool withReference) {
  std::vector<Series> s;
  if (withReference) {
    s.push_back({"reference front", &e.reference.reference.front, kReferenceColour, 7, 0.4});
  }
  if (e.groups.size() == 1) {
    const std::vector<std::string> titles = fileTitles(e.groups[0]);
    for (std::size_t i = 0; i < titles.size(); ++i) {
      s.push_back({titles[i], &e.groups[0].files[i].loaded.front, kColours[i % std::size(kColours)],
                   kMarkers[0], 0.7});
    }
    return s;
  }
  for (std::size_t g = 0; g < e.groups.size(); ++g) {
    for (std::size_t i = 0; i < e.groups[g].files.size(); ++i) {
      s.push_back({i == 0 ? e.groups[g].name : "", &e.groups[g].files[i].loaded.front,
                   kColours[g % std::size(kColours)], kMarkers[g % std::size(kMarkers)], 0.7});
    }
  }
  return s;
}

// plot (or splot) of every series, its columns given by columns; the key
// shows each titled series by a marker of a readable size.
std::string order(const char* instruction, const std::vector<Series>& s, const std::string& columns,
                  bool withTitles, const std::string& more = "") {
  std::ostringstream t;
  t << instruction << " ";
  for (std::size_t i = 0; i < s.size(); ++i) {
    t << (i == 0 ? "" : ", \\\n    ") << quoted("serie" + std::to_string(i) + ".dat") << " using "
      << columns << " with points pt " << s[i].marker << " ps " << s[i].size << " lc rgb "
      << quoted(s[i].color) << " notitle";
  }
  t << more;
  for (std::size_t i = 0; withTitles && i < s.size(); ++i) {
    if (!s[i].title.empty()) {
      t << ", \\\n    keyentry with points pt " << s[i].marker << " ps 1.6 lc rgb "
        << quoted(s[i].color) << " title " << quoted(s[i].title);
    }
  }
  return t.str() + "\n";
}

// A 2-objective front as a line in increasing f1, broken (a blank line)
// where consecutive points lie more than 20 median steps apart, as between
// the pieces of a disconnected front.
std::string frontLine(const Front& f) {
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (isFinite(f[i], 2)) {
      points.emplace_back(f[i][0], f[i][1]);
    }
  }
  std::sort(points.begin(), points.end());
  std::vector<double> steps;
  for (std::size_t i = 1; i < points.size(); ++i) {
    steps.push_back(
        std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second));
  }
  std::vector<double> sorted = steps;
  std::sort(sorted.begin(), sorted.end());
  const double gap = sorted.empty() ? 0.0 : 20.0 * sorted[sorted.size() / 2];
  std::ostringstream t;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0 && gap > 0.0 && steps[i - 1] > gap) {
      t << "\n";
    }
    t << roundTripText(points[i].first) << " " << roundTripText(points[i].second) << "\n";
  }
  return t.str().empty() ? "nan nan\n" : t.str();
}

// Rows and columns of a near-square grid of that many cells.
std::pair<std::size_t, std::size_t> grid(std::size_t cells) {
  std::size_t columns = 1;
  while (columns * columns < cells) {
    ++columns;
  }
  return {(cells + columns - 1) / columns, columns};
}

std::size_t pictureCells(std::size_t m) {
  return m == 2 ? 1 : m * (m - 1) / 2 + (m == 3 ? 1 : 0);
}

// The size that gives each plot of the scatter grid room.
std::pair<int, int> scatterSize(std::size_t m) {
  if (m == 2) {
    return {800, 600};
  }
  const auto [rows, columns] = grid(pictureCells(m));
  return {static_cast<int>(std::min<std::size_t>(columns * 450, 4000)),
          static_cast<int>(std::min<std::size_t>(rows * 400 + 40, 4000))};
}

// A grid of scatter plots: for 3 objectives a 3-D view first, which gives
// the front's shape, then the scatter plots of every pair of objectives,
// which give its values; the key in the first.
void pictureGrid(std::ostringstream& t, const std::vector<Series>& s, std::size_t m,
                 const std::string& title) {
  const auto [rows, columns] = grid(pictureCells(m));
  t << "set multiplot layout " << rows << "," << columns << " title " << title << "\n"
    << "set key inside top right Left reverse\n";
  if (m == 3) {
    t << "set xlabel 'f1'\nset ylabel 'f2'\nset zlabel 'f3'\nset xyplane at 0\n"
      << order("splot", s, "1:2:3", true) << "unset key\n";
  }
  for (std::size_t i = 1; i <= m; ++i) {
    for (std::size_t j = i + 1; j <= m; ++j) {
      t << "set xlabel 'f" << i << "'\nset ylabel 'f" << j << "'\n"
        << order("plot", s, std::to_string(i) + ":" + std::to_string(j), m > 3 && j == 2)
        << "unset key\n";
    }
  }
  t << "unset multiplot\n";
}

// The members of every file as points: in 2 objectives the reference front
// as a dark line over them, where no member hides it; in more, the grid.
void scatterDrawing(const Assessment& e, GnuplotDrawing& drawing) {
  const std::size_t m = e.reference.reference.front.nObj();
  const std::vector<Series> s = series(e, m != 2);
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::ostringstream data;
    writeData(*s[i].front, m, data);
    drawing.data.emplace_back("serie" + std::to_string(i) + ".dat", data.str());
  }
  std::ostringstream t;
  t << "set grid\n";
  const std::string title = quoted(e.reference.name);
  if (m == 2) {
    drawing.data.emplace_back("reference.dat", frontLine(e.reference.reference.front));
    t << "set title " << title << "\nset key outside right top Left reverse\n"
      << "set xlabel 'f1'\nset ylabel 'f2'\n"
      << order("plot", s, "1:2", true,
               ", \\\n    'reference.dat' using 1:2 with lines lw 1.5 lc rgb '#202020' "
               "title 'reference front'");
  } else {
    pictureGrid(t, s, m, title);
  }
  drawing.body = t.str();
}

// Each group's surface attained in half its runs (its median front) as a
// line of its colour, over the reference front.
void linesDrawing(const Assessment& e, GnuplotDrawing& drawing) {
  drawing.data.emplace_back("reference.dat", frontLine(e.reference.reference.front));
  std::ostringstream t;
  t << "set grid\nset title " << quoted(e.reference.name + ": each group's median front")
    << "\nset key below maxcols 1\nset xlabel 'f1'\nset ylabel 'f2'\n"  // the key off the lines
    << "plot 'reference.dat' using 1:2 with lines lw 6 lc rgb '#C8C8C8' title 'reference front'";
  for (std::size_t g = 0; g < e.groups.size(); ++g) {
    std::vector<Front> fronts;
    for (const AssessedFile& f : e.groups[g].files) {
      fronts.push_back(f.loaded.front);
    }
    const Surface median = attainmentSurface(fronts, attainmentCount(50, fronts.size()));
    std::ostringstream data;
    for (std::size_t i = 0; i < median.size(); ++i) {
      if (i > 0) {
        data << roundTripText(median[i][0]) << " " << roundTripText(median[i - 1][1]) << "\n";
      }
      data << roundTripText(median[i][0]) << " " << roundTripText(median[i][1]) << "\n";
    }
    const std::string file = "median" + std::to_string(g) + ".dat";
    drawing.data.emplace_back(file, median.empty() ? "nan nan\n" : data.str());
    t << ", \\\n     " << quoted(file) << " using 1:2 with lines lw 2.5 lc rgb "
      << quoted(groupColour(g)) << " title "
      << quoted(e.groups[g].name + " (attained in 50 % of " + std::to_string(fronts.size()) +
                " runs)");
  }
  drawing.body = t.str() + "\n";
}

// The distance of each of the group's members to the nearest point of the
// reference front.
std::vector<double> distancesToReference(const AssessedGroup& g, const Front& reference) {
  std::vector<double> distances;
  for (const AssessedFile& f : g.files) {
    const Front& front = f.loaded.front;
    for (std::size_t i = 0; i < front.size(); ++i) {
      if (!isFinite(front[i], front.nObj())) {
        continue;
      }
      double least = INFINITY;
      for (std::size_t r = 0; r < reference.size(); ++r) {
        double sum = 0.0;
        for (std::size_t k = 0; k < front.nObj(); ++k) {
          const double d = front[i][k] - reference[r][k];
          sum += d * d;
        }
        least = std::min(least, sum);
      }
      distances.push_back(std::sqrt(least));
    }
  }
  std::sort(distances.begin(), distances.end());
  return distances;
}

// The group's median run: the median of its hypervolumes (the lower one of
// an even count), ties going to the smaller IGD+.
const AssessedFile& medianRun(const AssessedGroup& g) {
  std::vector<const AssessedFile*> files;
  for (const AssessedFile& f : g.files) {
    files.push_back(&f);
  }
  std::sort(files.begin(), files.end(), [](const AssessedFile* a, const AssessedFile* b) {
    if (a->indicators.hypervolume != b->indicators.hypervolume) {
      return a->indicators.hypervolume > b->indicators.hypervolume;
    }
    return a->indicators.igdPlus < b->indicators.igdPlus;
  });
  return *files[files.size() / 2];
}

// For 3 objectives or more: each group's distribution of its members'
// distances to the reference front, which shows how close it came; then
// each group's median run in parallel coordinates over a sample of the
// reference front, each objective scaled by the reference front's range,
// which shows how it spread.
void manyObjectivesDrawing(const Assessment& e, GnuplotDrawing& drawing) {
  const Front& reference = e.reference.reference.front;
  const std::size_t m = reference.nObj();
  std::vector<double> ideal(m, INFINITY);
  std::vector<double> nadir(m, -INFINITY);
  for (std::size_t r = 0; r < reference.size(); ++r) {
    for (std::size_t k = 0; k < m; ++k) {
      ideal[k] = std::min(ideal[k], reference[r][k]);
      nadir[k] = std::max(nadir[k], reference[r][k]);
    }
  }
  const auto scaled = [&](const double* point, std::ostringstream& data) {
    for (std::size_t k = 0; k < m; ++k) {
      const double range = nadir[k] > ideal[k] ? nadir[k] - ideal[k] : 1.0;
      data << k + 1 << " " << roundTripText((point[k] - ideal[k]) / range) << "\n";
    }
    data << "\n";
  };
  std::ostringstream sample;
  const std::size_t step = std::max<std::size_t>(1, reference.size() / 150);
  for (std::size_t r = 0; r < reference.size(); r += step) {
    scaled(reference[r], sample);
  }
  drawing.data.emplace_back("reference.dat", sample.str());

  const std::size_t panels = 1 + e.groups.size();
  const std::size_t columns = std::min<std::size_t>(panels, 3);
  std::ostringstream t;
  t << "set grid\nset multiplot layout " << (panels + columns - 1) / columns << "," << columns
    << " title " << quoted(e.reference.name) << "\n"
    << "set title 'distance of each member to the reference front'\n"
    << "set xlabel 'Euclidean distance to the nearest reference point'\n"
    << "set ylabel 'share of the group''s members'\nset yrange [0:1]\nset key below maxcols 1\n";
  double smallest = INFINITY;
  std::vector<std::vector<double>> distances;
  for (const AssessedGroup& g : e.groups) {
    distances.push_back(distancesToReference(g, reference));
    for (const double d : distances.back()) {
      if (d > 0.0) {
        smallest = std::min(smallest, d);
      }
    }
  }
  if (std::isfinite(smallest)) {
    t << "set logscale x\nset format x '1e%T'\n";  // short labels: decades from 1e-6 to 10 fit
  }
  t << "plot ";
  for (std::size_t g = 0; g < e.groups.size(); ++g) {
    std::ostringstream data;
    const std::vector<double>& d = distances[g];
    for (std::size_t i = 0; i < d.size(); ++i) {
      const double shown = std::isfinite(smallest) ? std::max(d[i], smallest) : d[i];
      data << roundTripText(shown) << " "
           << roundTripText(static_cast<double>(i + 1) / static_cast<double>(d.size())) << "\n";
    }
    const std::string file = "distances" + std::to_string(g) + ".dat";
    drawing.data.emplace_back(file, d.empty() ? "nan nan\n" : data.str());
    t << (g == 0 ? "" : ", \\\n     ") << quoted(file) << " using 1:2 with steps lw 2.5 lc rgb "
      << quoted(groupColour(g)) << " title "
      << quoted(e.groups[g].name + " (" + std::to_string(d.size()) + " members)");
  }
  // Every group's median run on the same scale.
  double top = 1.0;
  for (const AssessedGroup& g : e.groups) {
    const Front& front = medianRun(g).loaded.front;
    for (std::size_t i = 0; i < front.size(); ++i) {
      for (std::size_t k = 0; k < m && isFinite(front[i], m); ++k) {
        const double range = nadir[k] > ideal[k] ? nadir[k] - ideal[k] : 1.0;
        top = std::max(top, (front[i][k] - ideal[k]) / range);
      }
    }
  }
  t << "\nunset logscale x\nset format x '% h'\nset yrange [0:" << roundTripText(1.05 * top)
    << "]\nset xrange [0.8:" << m << ".2]\nset xtics (";
  for (std::size_t k = 1; k <= m; ++k) {
    t << (k == 1 ? "" : ", ") << "'f" << k << "' " << k;
  }
  t << ")\nset xlabel 'objective'\nset ylabel 'value scaled by the reference front''s range'\n"
    << "set key top right\n";
  for (std::size_t g = 0; g < e.groups.size(); ++g) {
    const AssessedFile& median = medianRun(e.groups[g]);
    std::ostringstream data;
    for (std::size_t i = 0; i < median.loaded.front.size(); ++i) {
      if (isFinite(median.loaded.front[i], m)) {
        scaled(median.loaded.front[i], data);
      }
    }
    const std::string file = "parallel" + std::to_string(g) + ".dat";
    drawing.data.emplace_back(file, data.str().empty() ? "nan nan\n" : data.str());
    // '#80' before the colour: half transparent, so that dense lines show.
    const std::string colour = std::string("#80") + (groupColour(g) + 1);
    t << "set title "
      << quoted(e.groups[g].name + ": median run, " +
                fs::path(median.loaded.path).filename().string())
      << "\n"
      << "plot 'reference.dat' using 1:2 with lines lw 1 lc rgb '#D0D0D0' title "
         "'reference front (sample)', \\\n     "
      << quoted(file) << " using 1:2 with lines lw 1.2 lc rgb " << quoted(colour) << " notitle, "
      << "\\\n     keyentry with lines lw 2.5 lc rgb " << quoted(groupColour(g)) << " title "
      << quoted(std::to_string(median.loaded.front.size()) + " members") << "\n";
  }
  t << "unset multiplot\n";
  drawing.body = t.str();
}

std::string readAll(const fs::path& path) {
  std::ifstream input(path);
  std::ostringstream text;
  text << input.rdbuf();
  return text.str();
}

// gnuplot's messages in one line: the text of its error ("cannot open file;
// output not changed"), with the system's reason when it gives one.
std::string gnuplotComplaint(const std::string& messages, int status) {
  std::istringstream lines(messages);
  std::string error;
  std::string systemReason;
  std::string last;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(" \t^");
    if (start == std::string::npos) {
      continue;
    }
    line = line.substr(start);
    last = line;
    const std::size_t where = line.find("\" line ");
    const std::size_t colon = where == std::string::npos ? where : line.find(": ", where);
    if (error.empty() && colon != std::string::npos) {
      error = line.substr(colon + 2);
    } else if (line.rfind("system error: ", 0) == 0) {
      systemReason = line.substr(14);
    }
  }
  if (error.empty()) {
    error = last;
  }
  if (error.empty()) {
    return WIFEXITED(status) ? "it exited with status " + std::to_string(WEXITSTATUS(status))
                             : "it was ended by a signal";
  }
  return systemReason.empty() ? error : error + " (" + systemReason + ")";
}

// Runs gnuplot on the script; its messages go to a file beside it.
void runGnuplot(const std::string& gnuplot, const WorkingDirectory& dir) {
  const std::string script = dir.file("dibujo.gp").string();
  const std::string messages = dir.file("mensajes.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, messages.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> arguments = {const_cast<char*>(gnuplot.c_str()),
                                  const_cast<char*>(script.c_str()), nullptr};
  // Past a file size limit gnuplot is ended by SIGXFSZ, which this program
  // ignores, rather than leave a picture in part and exit 0.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t byDefault;
  sigemptyset(&byDefault);
  sigaddset(&byDefault, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &byDefault);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int error =
      posix_spawn(&child, gnuplot.c_str(), &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    throw std::runtime_error("cannot run " + gnuplot);
  }
  int state = 0;
  waitpid(child, &state, 0);
  if (!WIFEXITED(state) || WEXITSTATUS(state) != 0) {
    throw std::runtime_error("gnuplot failed: " + gnuplotComplaint(readAll(messages), state));
  }
}

}  // namespace

std::string problemPicture(const std::string& file, const std::string& problem) {
  // The picture's name ends in .png or .svg.
  const std::size_t dot = file.size() >= 4 ? file.size() - 4 : file.size();
  return file.substr(0, dot) + "-" + problem + file.substr(dot);
}

std::string unwritablePicture(const std::string& file) {
  const fs::path path(file);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  struct stat state {};
  if (::stat(file.c_str(), &state) == 0 && S_ISDIR(state.st_mode)) {
    return std::strerror(EISDIR);
  }
  if (::stat(folder.c_str(), &state) != 0) {
    return std::strerror(errno);
  }
  if (!S_ISDIR(state.st_mode)) {
    return std::strerror(ENOTDIR);
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return std::strerror(errno);
  }
  return "";
}

std::string findGnuplot() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  for (std::string d; std::getline(directories, d, ':');) {
    const fs::path candidate = fs::path(d.empty() ? "." : d) / "gnuplot";
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate.string();
    }
  }
  return "";
}

const char* groupColour(std::size_t g) {
  return kColours[g % std::size(kColours)];
}

std::string gnuplotText(const std::string& s) {
  return quoted(s);
}

void drawWithGnuplot(const Picture& d, int width, int high, const GnuplotDrawing& drawing) {
  const std::string extension = fs::path(d.file).extension().string();
  if (extension != ".png" && extension != ".svg") {
    throw std::runtime_error(d.file + ": a picture's name must end in .png or .svg");
  }
  const std::string gnuplot = findGnuplot();
  if (gnuplot.empty()) {
    throw std::runtime_error(
        "drawing needs gnuplot, which is not installed: install it with "
        "'sudo apt-get install gnuplot-nox' (Debian and Ubuntu), or your system's gnuplot package");
  }
  WorkingDirectory dir;
  const auto written = [&](const std::ostream& file) {
    if (!file) {
      throw std::runtime_error("cannot write gnuplot's data into " + dir.file("").string() + ": " +
                               std::strerror(errno));
    }
  };
  for (const auto& [name, content] : drawing.data) {
    std::ofstream data(dir.file(name));
    written(data << content << std::flush);
  }
  std::error_code error;
  fs::remove(d.file, error);
  {
    std::ofstream gnuplotScript(dir.file("dibujo.gp"));
    written(gnuplotScript);
    gnuplotScript << "cd " << quoted(dir.file("").string()) << "\n"
                  << "set terminal " << (extension == ".png" ? "pngcairo" : "svg") << " size "
                  << (d.width > 0 ? d.width : width) << "," << (d.high > 0 ? d.high : high)
                  << " noenhanced font 'Sans,10'\n"
                  << "set output " << quoted(fs::absolute(d.file).string()) << "\n"
                  << drawing.body << std::flush;
    written(gnuplotScript);
  }
  try {
    runGnuplot(gnuplot, dir);
  } catch (const std::runtime_error&) {
    fs::remove(d.file, error);  // what a failed gnuplot left of the picture
    throw;
  }
  if (fs::file_size(d.file, error) == 0 || error) {
    throw std::runtime_error(d.file + ": gnuplot wrote no picture: " +
                             gnuplotComplaint(readAll(dir.file("mensajes.txt")), 0));
  }
}

void plotStudy(const Assessment& e, const Picture& d) {
  const std::size_t m = e.reference.reference.front.nObj();
  GnuplotDrawing drawing;
  if (d.scatter) {
    scatterDrawing(e, drawing);
    const auto [width, high] = scatterSize(m);
    drawWithGnuplot(d, width, high, drawing);
  } else if (m == 2) {
    linesDrawing(e, drawing);
    drawWithGnuplot(d, 800, 600, drawing);
  } else {
    manyObjectivesDrawing(e, drawing);
    const std::size_t panels = 1 + e.groups.size();
    const std::size_t columns = std::min<std::size_t>(panels, 3);
    drawWithGnuplot(d, static_cast<int>(columns * 520),
                    static_cast<int>((panels + columns - 1) / columns * 470 + 30), drawing);
  }
}

}  // namespace microag
