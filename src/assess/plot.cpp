#include "assess/plot.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/number_text.hpp"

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

// A text as a gnuplot string: in single quotes, a quote doubled.
std::string quoted(const std::string& s) {
  std::string quotedText = "'";
  for (const char c : s) {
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
void writeData(const Front& f, std::size_t m, const fs::path& path) {
  std::ofstream data(path);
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

std::vector<Series> series(const Assessment& e) {
  std::vector<Series> s = {
      {"reference front", &e.reference.reference.front, kReferenceColour, 7, 0.4}};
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

// plot (or splot) of every series, its columns given by columns.
std::string order(const char* instruction, const std::vector<Series>& s, const std::string& columns,
                  bool withTitles) {
  std::ostringstream t;
  t << instruction << " ";
  for (std::size_t i = 0; i < s.size(); ++i) {
    t << (i == 0 ? "" : ", \\\n    ") << quoted("serie" + std::to_string(i) + ".dat") << " using "
      << columns << " with points pt " << s[i].marker << " ps " << s[i].size << " lc rgb "
      << quoted(s[i].color) << " "
      << (withTitles && !s[i].title.empty() ? "title " + quoted(s[i].title) : "notitle");
  }
  return t.str() + "\n";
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

// The size asked for, or one that gives each plot of the grid room.
std::pair<int, int> pictureSize(const Picture& d, std::size_t m) {
  if (d.width > 0 && d.high > 0) {
    return {d.width, d.high};
  }
  if (m == 2) {
    return {800, 600};
  }
  const auto [rows, columns] = grid(pictureCells(m));
  return {static_cast<int>(std::min<std::size_t>(columns * 450, 4000)),
          static_cast<int>(std::min<std::size_t>(rows * 400 + 40, 4000))};
}

// A grid of plots: for 3 objectives a 3-D view first, which gives the
// front's shape, then the scatter plots of every pair of objectives, which
// give its values; the key in the first.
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

std::string script(const Assessment& e, const Picture& d, const std::vector<Series>& s,
                   const std::string& terminal) {
  const std::size_t m = e.reference.reference.front.nObj();
  const auto [width, high] = pictureSize(d, m);
  std::ostringstream t;
  t << "set terminal " << terminal << " size " << width << "," << high
    << " noenhanced font 'Sans,10'\n"
    << "set output " << quoted(fs::absolute(d.file).string()) << "\n"
    << "set grid\n";
  const std::string title = quoted(e.reference.name);
  if (m == 2) {
    t << "set title " << title << "\nset key outside right top Left reverse\n"
      << "set xlabel 'f1'\nset ylabel 'f2'\n"
      << order("plot", s, "1:2", true);
  } else {
    pictureGrid(t, s, m, title);
  }
  return t.str();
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
  pid_t child = 0;
  const int error =
      posix_spawn(&child, gnuplot.c_str(), &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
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

void plotStudy(const Assessment& e, const Picture& d) {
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
  const std::vector<Series> s = series(e);
  for (std::size_t i = 0; i < s.size(); ++i) {
    writeData(*s[i].front, e.reference.reference.front.nObj(),
              dir.file("serie" + std::to_string(i) + ".dat"));
  }
  std::error_code error;
  fs::remove(d.file, error);
  {
    std::ofstream gnuplotScript(dir.file("dibujo.gp"));
    gnuplotScript << "cd " << quoted(dir.file("").string()) << "\n"
                  << script(e, d, s, extension == ".png" ? "pngcairo" : "svg");
  }
  runGnuplot(gnuplot, dir);
  if (fs::file_size(d.file, error) == 0 || error) {
    throw std::runtime_error(d.file + ": gnuplot wrote no picture: " +
                             gnuplotComplaint(readAll(dir.file("mensajes.txt")), 0));
  }
}

}  // namespace microag
