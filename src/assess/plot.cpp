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
const char* const kColores[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                "#E69F00", "#56B4E9", "#000000"};
const int kMarcadores[] = {7, 5, 9, 11, 13};  // filled circle, square, triangles, diamond
constexpr const char* kColorReferencia = "#A0A0A0";

struct Serie {
  std::string titulo;  // empty: none in the key
  const Frente* frente;
  std::string color;
  int marcador;
  double tamano;
};

// A text as a gnuplot string: in single quotes, a quote doubled.
std::string cadena(const std::string& s) {
  std::string citada = "'";
  for (const char c : s) {
    citada += c == '\'' ? std::string("''") : std::string(1, c);
  }
  return citada + "'";
}

// A fresh directory for the data and the script, removed with them.
class DirectorioDeTrabajo {
 public:
  DirectorioDeTrabajo() {
    std::string plantilla = (fs::temp_directory_path() / "microag-plot-XXXXXX").string();
    if (mkdtemp(plantilla.data()) == nullptr) {
      throw std::runtime_error("cannot create a temporary directory for gnuplot's data");
    }
    ruta_ = plantilla;
  }
  ~DirectorioDeTrabajo() {
    std::error_code error;
    fs::remove_all(ruta_, error);
  }
  DirectorioDeTrabajo(const DirectorioDeTrabajo&) = delete;
  DirectorioDeTrabajo& operator=(const DirectorioDeTrabajo&) = delete;
  fs::path archivo(const std::string& nombre) const { return ruta_ / nombre; }

 private:
  fs::path ruta_;
};

// The finite points of the front, a line each; a front without any, one
// line of m NaNs, as gnuplot refuses a file without a line of data.
void escribeDatos(const Frente& f, std::size_t m, const fs::path& ruta) {
  std::ofstream datos(ruta);
  std::size_t escritos = 0;
  for (std::size_t i = 0; i < f.tam(); ++i) {
    if (!esFinito(f[i], f.nObj())) {
      continue;
    }
    ++escritos;
    for (std::size_t k = 0; k < f.nObj(); ++k) {
      datos << (k == 0 ? "" : " ") << roundTripText(f[i][k]);
    }
    datos << "\n";
  }
  for (std::size_t k = 0; escritos == 0 && k < m; ++k) {
    datos << (k == 0 ? "" : " ") << "nan" << (k + 1 == m ? "\n" : "");
  }
}

// Each file's name in the key: its own name, or the path as given when two
// files of the group share a name.
std::vector<std::string> titulosDeArchivos(const GrupoEvaluado& g) {
  std::vector<std::string> titulos;
  for (const ArchivoEvaluado& a : g.archivos) {
    titulos.push_back(fs::path(a.leido.ruta).filename().string());
  }
  std::vector<std::string> ordenados = titulos;
  std::sort(ordenados.begin(), ordenados.end());
  if (std::adjacent_find(ordenados.begin(), ordenados.end()) != ordenados.end()) {
    for (std::size_t i = 0; i < titulos.size(); ++i) {
      titulos[i] = g.archivos[i].leido.ruta;
    }
  }
  return titulos;
}

std::vector<Serie> series(const Evaluacion& e) {
  std::vector<Serie> s = {
      {"reference front", &e.referencia.referencia.frente, kColorReferencia, 7, 0.4}};
  if (e.grupos.size() == 1) {
    const std::vector<std::string> titulos = titulosDeArchivos(e.grupos[0]);
    for (std::size_t i = 0; i < titulos.size(); ++i) {
      s.push_back({titulos[i], &e.grupos[0].archivos[i].leido.frente,
                   kColores[i % std::size(kColores)], kMarcadores[0], 0.7});
    }
    return s;
  }
  for (std::size_t g = 0; g < e.grupos.size(); ++g) {
    for (std::size_t i = 0; i < e.grupos[g].archivos.size(); ++i) {
      s.push_back({i == 0 ? e.grupos[g].nombre : "", &e.grupos[g].archivos[i].leido.frente,
                   kColores[g % std::size(kColores)], kMarcadores[g % std::size(kMarcadores)],
                   0.7});
    }
  }
  return s;
}

// plot (or splot) of every series, its columns given by columnas.
std::string orden(const char* instruccion, const std::vector<Serie>& s, const std::string& columnas,
                  bool conTitulos) {
  std::ostringstream t;
  t << instruccion << " ";
  for (std::size_t i = 0; i < s.size(); ++i) {
    t << (i == 0 ? "" : ", \\\n    ") << cadena("serie" + std::to_string(i) + ".dat") << " using "
      << columnas << " with points pt " << s[i].marcador << " ps " << s[i].tamano << " lc rgb "
      << cadena(s[i].color) << " "
      << (conTitulos && !s[i].titulo.empty() ? "title " + cadena(s[i].titulo) : "notitle");
  }
  return t.str() + "\n";
}

// Rows and columns of a near-square grid of that many cells.
std::pair<std::size_t, std::size_t> rejilla(std::size_t celdas) {
  std::size_t columnas = 1;
  while (columnas * columnas < celdas) {
    ++columnas;
  }
  return {(celdas + columnas - 1) / columnas, columnas};
}

std::size_t celdasDelDibujo(std::size_t m) {
  return m == 2 ? 1 : m * (m - 1) / 2 + (m == 3 ? 1 : 0);
}

// The size asked for, or one that gives each plot of the grid room.
std::pair<int, int> tamanoDelDibujo(const Dibujo& d, std::size_t m) {
  if (d.ancho > 0 && d.alto > 0) {
    return {d.ancho, d.alto};
  }
  if (m == 2) {
    return {800, 600};
  }
  const auto [filas, columnas] = rejilla(celdasDelDibujo(m));
  return {static_cast<int>(std::min<std::size_t>(columnas * 450, 4000)),
          static_cast<int>(std::min<std::size_t>(filas * 400 + 40, 4000))};
}

// A grid of plots: for 3 objectives a 3-D view first, which gives the
// front's shape, then the scatter plots of every pair of objectives, which
// give its values; the key in the first.
void matrizDeDibujos(std::ostringstream& t, const std::vector<Serie>& s, std::size_t m,
                     const std::string& titulo) {
  const auto [filas, columnas] = rejilla(celdasDelDibujo(m));
  t << "set multiplot layout " << filas << "," << columnas << " title " << titulo << "\n"
    << "set key inside top right Left reverse\n";
  if (m == 3) {
    t << "set xlabel 'f1'\nset ylabel 'f2'\nset zlabel 'f3'\nset xyplane at 0\n"
      << orden("splot", s, "1:2:3", true) << "unset key\n";
  }
  for (std::size_t i = 1; i <= m; ++i) {
    for (std::size_t j = i + 1; j <= m; ++j) {
      t << "set xlabel 'f" << i << "'\nset ylabel 'f" << j << "'\n"
        << orden("plot", s, std::to_string(i) + ":" + std::to_string(j), m > 3 && j == 2)
        << "unset key\n";
    }
  }
  t << "unset multiplot\n";
}

std::string guion(const Evaluacion& e, const Dibujo& d, const std::vector<Serie>& s,
                  const std::string& terminal) {
  const std::size_t m = e.referencia.referencia.frente.nObj();
  const auto [ancho, alto] = tamanoDelDibujo(d, m);
  std::ostringstream t;
  t << "set terminal " << terminal << " size " << ancho << "," << alto
    << " noenhanced font 'Sans,10'\n"
    << "set output " << cadena(fs::absolute(d.archivo).string()) << "\n"
    << "set grid\n";
  const std::string titulo = cadena(e.referencia.nombre);
  if (m == 2) {
    t << "set title " << titulo << "\nset key outside right top Left reverse\n"
      << "set xlabel 'f1'\nset ylabel 'f2'\n"
      << orden("plot", s, "1:2", true);
  } else {
    matrizDeDibujos(t, s, m, titulo);
  }
  return t.str();
}

std::string leeTodo(const fs::path& ruta) {
  std::ifstream entrada(ruta);
  std::ostringstream texto;
  texto << entrada.rdbuf();
  return texto.str();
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
void ejecutaGnuplot(const std::string& gnuplot, const DirectorioDeTrabajo& dir) {
  const std::string guion = dir.archivo("dibujo.gp").string();
  const std::string mensajes = dir.archivo("mensajes.txt").string();
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, mensajes.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&acciones, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argumentos = {const_cast<char*>(gnuplot.c_str()),
                                   const_cast<char*>(guion.c_str()), nullptr};
  pid_t hijo = 0;
  const int error =
      posix_spawn(&hijo, gnuplot.c_str(), &acciones, nullptr, argumentos.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  if (error != 0) {
    throw std::runtime_error("cannot run " + gnuplot);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
    throw std::runtime_error("gnuplot failed: " + gnuplotComplaint(leeTodo(mensajes), estado));
  }
}

}  // namespace

std::string unwritablePicture(const std::string& archivo) {
  const fs::path ruta(archivo);
  const fs::path carpeta = ruta.has_parent_path() ? ruta.parent_path() : fs::path(".");
  struct stat estado {};
  if (::stat(archivo.c_str(), &estado) == 0 && S_ISDIR(estado.st_mode)) {
    return std::strerror(EISDIR);
  }
  if (::stat(carpeta.c_str(), &estado) != 0) {
    return std::strerror(errno);
  }
  if (!S_ISDIR(estado.st_mode)) {
    return std::strerror(ENOTDIR);
  }
  if (::access(carpeta.c_str(), W_OK | X_OK) != 0) {
    return std::strerror(errno);
  }
  return "";
}

std::string buscaGnuplot() {
  const char* path = std::getenv("PATH");
  std::istringstream directorios(path == nullptr ? "" : path);
  for (std::string d; std::getline(directorios, d, ':');) {
    const fs::path candidato = fs::path(d.empty() ? "." : d) / "gnuplot";
    if (access(candidato.c_str(), X_OK) == 0) {
      return candidato.string();
    }
  }
  return "";
}

void dibujaEstudio(const Evaluacion& e, const Dibujo& d) {
  const std::string extension = fs::path(d.archivo).extension().string();
  if (extension != ".png" && extension != ".svg") {
    throw std::runtime_error(d.archivo + ": a picture's name must end in .png or .svg");
  }
  const std::string gnuplot = buscaGnuplot();
  if (gnuplot.empty()) {
    throw std::runtime_error(
        "drawing needs gnuplot, which is not installed: install it with "
        "'sudo apt-get install gnuplot-nox' (Debian and Ubuntu), or your system's gnuplot package");
  }
  DirectorioDeTrabajo dir;
  const std::vector<Serie> s = series(e);
  for (std::size_t i = 0; i < s.size(); ++i) {
    escribeDatos(*s[i].frente, e.referencia.referencia.frente.nObj(),
                 dir.archivo("serie" + std::to_string(i) + ".dat"));
  }
  std::error_code error;
  fs::remove(d.archivo, error);
  {
    std::ofstream guionGnuplot(dir.archivo("dibujo.gp"));
    guionGnuplot << "cd " << cadena(dir.archivo("").string()) << "\n"
                 << guion(e, d, s, extension == ".png" ? "pngcairo" : "svg");
  }
  ejecutaGnuplot(gnuplot, dir);
  if (fs::file_size(d.archivo, error) == 0 || error) {
    throw std::runtime_error(d.archivo + ": gnuplot wrote no picture: " +
                             gnuplotComplaint(leeTodo(dir.archivo("mensajes.txt")), 0));
  }
}

}  // namespace microag
