#include "assess/result_files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "engine/bounded_read.hpp"
#include "engine/number_text.hpp"

namespace microag {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A result given whole: a front of tens of millions of points fits.
constexpr std::uint64_t kMostResultBytes = std::uint64_t{1} << 30;
constexpr int kDeepestNesting = 16;

// A value as a message quotes it, shortened past 80 characters.
std::string describe(const json& valor) {
  const std::string texto = valor.dump(-1, ' ', false, json::error_handler_t::replace);
  return texto.size() > 80 ? texto.substr(0, 77) + "..." : texto;
}

[[noreturn]] void falla(const std::string& ruta, const std::string& motivo) {
  throw std::runtime_error(ruta + ": " + motivo);
}

std::string_view sinBlancos(std::string_view s) {
  const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blanco(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blanco(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The whole of the text as a number, or false.
bool leeNumero(std::string_view texto, double& valor) {
  texto = sinBlancos(texto);
  if (!texto.empty() && texto.front() == '+') {
    texto.remove_prefix(1);
  }
  return parseWhole(texto, valor);
}

std::vector<std::string_view> separa(std::string_view linea, char separador) {
  std::vector<std::string_view> campos;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fin = linea.find(separador, inicio);
    campos.push_back(sinBlancos(linea.substr(inicio, fin - inicio)));
    if (fin == std::string_view::npos) {
      return campos;
    }
    inicio = fin + 1;
  }
}

std::vector<std::string_view> palabras(std::string_view linea) {
  std::vector<std::string_view> resultado;
  std::size_t i = 0;
  while (i < linea.size()) {
    while (i < linea.size() && std::isspace(static_cast<unsigned char>(linea[i]))) {
      ++i;
    }
    const std::size_t inicio = i;
    while (i < linea.size() && !std::isspace(static_cast<unsigned char>(linea[i]))) {
      ++i;
    }
    if (i > inicio) {
      resultado.push_back(linea.substr(inicio, i - inicio));
    }
  }
  return resultado;
}

// A word of the file as a message shows it: no more than 40 characters.
std::string shorten(std::string_view palabra) {
  return palabra.size() > 40 ? std::string(palabra.substr(0, 37)) + "..." : std::string(palabra);
}

std::string cita(std::string_view palabra) {
  return "'" + shorten(palabra) + "'";
}

std::string enLinea(std::size_t numero) {
  return "line " + std::to_string(numero) + ": ";
}

void leeTexto(std::istream& entrada, FrenteLeido& leido) {
  std::string linea;
  std::vector<double> punto;
  for (std::size_t numero = 1; std::getline(entrada, linea); ++numero) {
    const std::vector<std::string_view> valores = palabras(linea);
    if (valores.empty() || valores.front().front() == '#') {
      continue;
    }
    punto.resize(valores.size());
    for (std::size_t k = 0; k < valores.size(); ++k) {
      if (!leeNumero(valores[k], punto[k])) {
        falla(leido.ruta, enLinea(numero) + cita(valores[k]) + " is not a number");
      }
    }
    if (leido.frente.nObj() == 0) {
      leido.frente = Frente(punto.size());
    } else if (punto.size() != leido.frente.nObj()) {
      falla(leido.ruta, enLinea(numero) + std::to_string(punto.size()) +
                            " values, where the lines before have " +
                            std::to_string(leido.frente.nObj()));
    }
    leido.frente.agrega(punto);
  }
}

void leeCSV(std::istream& entrada, FrenteLeido& leido) {
  std::string linea;
  std::getline(entrada, linea);
  const std::vector<std::string_view> vistas = separa(linea, ',');
  const std::vector<std::string> cabecera(vistas.begin(), vistas.end());
  // The column of each objective f1..fM, and that of the constraint measure.
  std::vector<std::size_t> columnaObjetivo;
  std::size_t columnaRestriccion = std::numeric_limits<std::size_t>::max();
  for (std::size_t c = 0; c < cabecera.size(); ++c) {
    if (cabecera[c] == "constraint") {
      columnaRestriccion = c;
    }
  }
  for (std::size_t k = 1;; ++k) {
    const auto it = std::find(cabecera.begin(), cabecera.end(), "f" + std::to_string(k));
    if (it == cabecera.end()) {
      break;
    }
    columnaObjetivo.push_back(static_cast<std::size_t>(it - cabecera.begin()));
  }
  if (columnaObjetivo.empty()) {
    falla(leido.ruta, "the CSV header names no objective column f1");
  }
  leido.frente = Frente(columnaObjetivo.size());
  std::vector<double> punto(columnaObjetivo.size());
  for (std::size_t numero = 2; std::getline(entrada, linea); ++numero) {
    if (sinBlancos(linea).empty()) {
      continue;
    }
    const std::vector<std::string_view> campos = separa(linea, ',');
    if (campos.size() != cabecera.size()) {
      falla(leido.ruta, enLinea(numero) + std::to_string(campos.size()) +
                            " fields, where the header has " + std::to_string(cabecera.size()));
    }
    const auto numeroEn = [&](std::size_t c) {
      double v;
      if (!leeNumero(campos[c], v)) {
        falla(leido.ruta,
              enLinea(numero) + shorten(cabecera[c]) + " " + cita(campos[c]) + " is not a number");
      }
      return v;
    };
    for (std::size_t k = 0; k < punto.size(); ++k) {
      punto[k] = numeroEn(columnaObjetivo[k]);
    }
    if (columnaRestriccion < campos.size() && numeroEn(columnaRestriccion) != 0.0) {
      ++leido.infactibles;
    } else {
      leido.frente.agrega(punto);
    }
  }
}

void leeJSON(std::istream& entrada, FrenteLeido& leido) {
  json documento;
  try {
    // A result nests four deep; deeper is refused while parsing, so that
    // nothing recursive meets a document of any depth.
    documento = json::parse(entrada, [&](int profundidad, json::parse_event_t, json&) {
      if (profundidad > kDeepestNesting) {
        falla(leido.ruta, "nested deeper than " + std::to_string(kDeepestNesting) +
                              " levels, which no result is");
      }
      return true;
    });
  } catch (const json::exception& e) {
    // A parse error, or a number too large for a double (1e400). The token
    // quoted can be of any length: shortened.
    std::string motivo = e.what();
    if (motivo.size() > 200) {
      motivo = motivo.substr(0, 197) + "...";
    }
    falla(leido.ruta, "not valid JSON: " + motivo);
  }
  if (!documento.is_object() || !documento.contains("members") ||
      !documento["members"].is_array()) {
    falla(leido.ruta, "a result must be a JSON object with an array \"members\"");
  }
  const json* problema = documento.contains("problem") ? &documento["problem"] : nullptr;
  if (problema != nullptr && problema->is_object() && problema->contains("name")) {
    problema = &(*problema)["name"];
  }
  if (problema != nullptr && problema->is_string()) {
    leido.problema = problema->get<std::string>();
  }
  std::vector<double> punto;
  const json& miembros = documento["members"];
  for (std::size_t i = 0; i < miembros.size(); ++i) {
    const std::string miembro = "member " + std::to_string(i + 1) + ": ";
    const json& m = miembros[i];
    if (!m.is_object() || !m.contains("objectives") || !m["objectives"].is_array()) {
      falla(leido.ruta, miembro + "must be an object with an array \"objectives\"");
    }
    punto.clear();
    for (const json& v : m["objectives"]) {
      if (!v.is_number() && !v.is_null()) {
        falla(leido.ruta, miembro + "an objective is " + describe(v) + ", not a number");
      }
      punto.push_back(v.is_null() ? std::numeric_limits<double>::quiet_NaN() : v.get<double>());
    }
    if (punto.empty()) {
      falla(leido.ruta, miembro + "has no objectives");
    }
    if (i == 0) {
      leido.frente = Frente(punto.size());
    } else if (punto.size() != leido.frente.nObj()) {
      falla(leido.ruta, miembro + std::to_string(punto.size()) +
                            " objectives, where member 1 has " +
                            std::to_string(leido.frente.nObj()));
    }
    if (m.contains("constraint") && !m["constraint"].is_number()) {
      falla(leido.ruta, miembro + "\"constraint\" must be a number");
    }
    if (m.contains("constraint") && m["constraint"].get<double>() != 0.0) {
      ++leido.infactibles;
    } else {
      leido.frente.agrega(punto);
    }
  }
}

// Natural order: runs of digits compare as numbers.
bool ordenNatural(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t fi = i;
      std::size_t fj = j;
      while (fi < a.size() && std::isdigit(static_cast<unsigned char>(a[fi]))) {
        ++fi;
      }
      while (fj < b.size() && std::isdigit(static_cast<unsigned char>(b[fj]))) {
        ++fj;
      }
      const std::string_view na = std::string_view(a).substr(i, fi - i);
      const std::string_view nb = std::string_view(b).substr(j, fj - j);
      const std::string_view ca = na.substr(std::min(na.find_first_not_of('0'), na.size()));
      const std::string_view cb = nb.substr(std::min(nb.find_first_not_of('0'), nb.size()));
      if (ca.size() != cb.size()) {
        return ca.size() < cb.size();
      }
      if (ca != cb) {
        return ca < cb;
      }
      i = fi;
      j = fj;
    } else {
      if (a[i] != b[j]) {
        return a[i] < b[j];
      }
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

}  // namespace

FrenteLeido leeFrente(const std::string& ruta) {
  std::string contenido;
  const std::string motivo =
      readWholeFile(ruta, kMostResultBytes, true, "a result or a front", contenido);
  if (!motivo.empty()) {
    falla(ruta, "cannot be read: " + motivo);
  }
  std::istringstream entrada(contenido);
  FrenteLeido leido;
  leido.ruta = ruta;
  entrada >> std::ws;
  const int primero = entrada.peek();
  if (primero == '{') {
    leeJSON(entrada, leido);
  } else if (primero == 'f') {
    leeCSV(entrada, leido);
  } else {
    leeTexto(entrada, leido);
  }
  return leido;
}

std::vector<std::string> archivosDeResultados(const std::string& argumento) {
  std::error_code error;
  const fs::file_status estado = fs::status(argumento, error);
  if (!fs::exists(estado)) {
    falla(argumento, "no such file or directory");
  }
  // Anything but a directory is read as a file (a FIFO, a process
  // substitution), no further than a result can need.
  if (!fs::is_directory(estado)) {
    return {argumento};
  }
  std::vector<std::string> archivos;
  for (const fs::directory_entry& e : fs::directory_iterator(argumento, error)) {
    const std::string extension = e.path().extension().string();
    if (e.is_regular_file() &&
        (extension == ".txt" || extension == ".csv" || extension == ".json")) {
      archivos.push_back(e.path().string());
    }
  }
  if (archivos.empty()) {
    falla(argumento, "a directory without result files (.txt, .csv or .json)");
  }
  std::sort(archivos.begin(), archivos.end(), ordenNatural);
  return archivos;
}

}  // namespace microag
