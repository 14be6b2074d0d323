// microag-generate-fronts PROBLEM OUTPUT_FILE, or --all DIRECTORY: computes
// the reference front of a problem of the catalogue whose Pareto front has no
// closed form (its entry's referenceFront.sampled), or of every such problem
// into DIRECTORY/<name>.txt, from the problem's own objectives and
// constraints, and writes it as a front file: a first line "# <how it was
// computed>", then one point per line, its objectives in shortest round-trip
// form. The files in src/indicators/fronts come from it (the build's target
// reference-fronts rewrites them).
//
// Method: the non-dominated feasible points of a grid of the entry's step
// over the problem's default decision space, refined twice by grids ten times
// finer within one step of the previous grid around its non-dominated points
// (thinned first to 5000 spread evenly along the front, which bounds the
// work), then thinned to about 1000 points spread evenly along the front. A
// problem whose variables fall into independent groups, each with
// constraints of its own and adding its own part to both objectives
// (Osyczka-Kundu), has the front of each group computed so, and the fronts'
// sums filtered again.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <microag/indicators/reference_fronts.hpp>
#include "engine/number_text.hpp"
#include "indicators/staircase.hpp"
#include "indicators/thinning.hpp"
#include <microag/problem/catalogue.hpp>

namespace {

using namespace microag;
using Variables = std::vector<double>;
// The non-dominated points found so far, by f1, with their variables.
using Archivo = Escalera<Variables>;
// Writes the two objectives of x into f and says whether x is feasible.
using Evaluacion = std::function<bool(const double* x, double f[2])>;

constexpr int kRefinamientos = 2;
constexpr int kFinura = 10;  // each refining grid's step is the previous one's over this
// How many points a front keeps in the middle of the computation (before a
// refinement, and each of Osyczka-Kundu's groups before their fronts are
// added): enough that nothing is lost that the final thinning keeps.
constexpr std::size_t kPuntosIntermedios = 5000;

struct Caja {
  Variables linf;
  Variables lsup;
};

void ofrece(const Evaluacion& evalua, const Variables& x, Archivo& archivo) {
  double f[2];
  if (evalua(x.data(), f)) {
    archivo.agrega(f[0], f[1], x);
  }
}

// Every point whose k-th variable is one of valores[k].
void recorre(const std::vector<Variables>& valores, const Evaluacion& evalua, Archivo& archivo) {
  Variables x(valores.size());
  std::vector<std::size_t> i(valores.size(), 0);
  while (true) {
    for (std::size_t k = 0; k < x.size(); ++k) {
      x[k] = valores[k][i[k]];
    }
    ofrece(evalua, x, archivo);
    std::size_t k = 0;
    while (k < i.size() && ++i[k] == valores[k].size()) {
      i[k++] = 0;
    }
    if (k == i.size()) {
      return;
    }
  }
}

// The grid of the box whose step is the nearest to paso that divides each
// side evenly.
void recorreCaja(const Caja& caja, double paso, const Evaluacion& evalua, Archivo& archivo) {
  std::vector<Variables> valores(caja.linf.size());
  for (std::size_t k = 0; k < valores.size(); ++k) {
    const double lado = caja.lsup[k] - caja.linf[k];
    const long n = std::max(1L, std::lround(lado / paso));
    for (long j = 0; j <= n; ++j) {
      valores[k].push_back(caja.linf[k] + lado * static_cast<double>(j) / static_cast<double>(n));
    }
  }
  recorre(valores, evalua, archivo);
}

Frente objetivos(const Archivo& archivo) {
  Frente f(2);
  for (const auto& [f1, peldano] : archivo.puntos()) {
    f.agrega(std::vector<double>{f1, peldano.y});
  }
  return f;
}

// The archive's points that thinning keeps (the archive is keyed by f1).
Archivo adelgazado(const Archivo& archivo, std::size_t puntos) {
  const Frente delgado = microag::adelgazaFrente(objetivos(archivo), puntos);
  Archivo resultado;
  for (std::size_t i = 0; i < delgado.tam(); ++i) {
    const auto& peldano = archivo.puntos().at(delgado[i][0]);
    resultado.agrega(delgado[i][0], peldano.y, peldano.dato);
  }
  return resultado;
}

// The archive together with, around each of its points that thinning keeps,
// the grid of step paso / kFinura within paso of it, inside the box.
Archivo refina(const Archivo& archivo, const Caja& caja, double paso, const Evaluacion& evalua) {
  Archivo refinado = archivo;
  std::vector<Variables> valores;
  const Archivo centros = adelgazado(archivo, kPuntosIntermedios);
  for (const auto& [f1, peldano] : centros.puntos()) {
    const Variables& centro = peldano.dato;
    valores.assign(centro.size(), {});
    for (std::size_t k = 0; k < centro.size(); ++k) {
      for (int j = -kFinura; j <= kFinura; ++j) {
        const double v = centro[k] + paso * j / kFinura;
        if (v >= caja.linf[k] && v <= caja.lsup[k]) {
          valores[k].push_back(v);
        }
      }
    }
    recorre(valores, evalua, refinado);
  }
  return refinado;
}

Archivo frenteDeRejilla(const Caja& caja, double paso, const Evaluacion& evalua) {
  Archivo archivo;
  recorreCaja(caja, paso, evalua, archivo);
  for (int r = 0; r < kRefinamientos; ++r, paso /= kFinura) {
    archivo = refina(archivo, caja, paso, evalua);
  }
  return archivo;
}

Caja cajaDelProblema(const Problema& p) {
  Caja caja;
  for (const Variable& v : p.variables(2)) {
    caja.linf.push_back(v.linf);
    caja.lsup.push_back(v.lsup);
  }
  return caja;
}

// The two objectives of the problem's n variables x, and whether x is
// feasible.
bool evaluates(const Problema& p, int n, const double* x, double f[2]) {
  p.objetivos(x, n, 2, f);
  return p.violaciones == nullptr || p.violaciones(x) == 0;
}

std::string descripcionRejilla(double paso) {
  std::ostringstream texto;
  texto << "a grid of step " << paso << " over the default decision space, refined twice around "
        << "its non-dominated points by grids " << kFinura << " times finer (final step "
        << paso / std::pow(kFinura, kRefinamientos) << ")";
  return texto.str();
}

struct Calculado {
  Archivo archivo;
  std::string metodo;
};

Calculado problemaSimple(const Problema& p, double paso) {
  const int n = static_cast<int>(p.variables(2).size());
  const Evaluacion e = [&p, n](const double* x, double f[2]) { return evaluates(p, n, x, f); };
  return {frenteDeRejilla(cajaDelProblema(p), paso, e),
          "the non-dominated feasible points of " + descripcionRejilla(paso)};
}

std::string numberWord(std::size_t n) {
  const char* const words[] = {"no",   "one", "two",   "three", "four",
                               "five", "six", "seven", "eight", "nine"};
  return n < sizeof words / sizeof words[0] ? words[n] : std::to_string(n);
}

// "(x1, x2), (x3, x4) and (x5, x6)" for groups of sizes 2, 2 and 2.
std::string groupsInWords(const std::vector<int>& sizes) {
  std::string text;
  int first = 0;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    text += g == 0 ? "(" : g + 1 == sizes.size() ? " and (" : ", (";
    for (int k = 0; k < sizes[g]; ++k) {
      text += (k == 0 ? "x" : ", x") + std::to_string(first + k + 1);
    }
    text += ")";
    first += sizes[g];
  }
  return text;
}

// Each group of variables varies with the others held at a feasible base
// point b; as each objective is a sum of one part per group,
// f(x) = f(x_1, b) + ... + f(x_G, b) - (G - 1) f(b), and x is feasible exactly
// when each group is.
Calculado groupedFront(const Problema& p, const SampledFront& sampled) {
  const double paso = sampled.gridStep;
  const Variables& base = sampled.groupBase;
  const Caja todo = cajaDelProblema(p);
  const int n = static_cast<int>(todo.linf.size());
  // Groups that do not cover the variables exactly would be read past.
  int grouped = 0;
  for (const int size : sampled.groupSizes) {
    grouped = size > 0 && grouped >= 0 ? grouped + size : -1;
  }
  if (grouped != n || base.size() != todo.linf.size()) {
    const std::string what = p.nombre + ": the groups of its variables and their base point";
    throw std::invalid_argument(what + " must cover its " + std::to_string(n) + " variables");
  }
  double fBase[2];
  evaluates(p, n, base.data(), fBase);

  Archivo suma;
  suma.agrega(fBase[0], fBase[1], base);
  std::size_t firstVariable = 0;
  for (const int size : sampled.groupSizes) {
    const auto g = firstVariable;
    const auto count = static_cast<std::size_t>(size);
    firstVariable += count;
    const auto from = static_cast<std::ptrdiff_t>(g);
    const auto to = static_cast<std::ptrdiff_t>(g + count);
    const Caja caja = {Variables(todo.linf.begin() + from, todo.linf.begin() + to),
                       Variables(todo.lsup.begin() + from, todo.lsup.begin() + to)};
    const Evaluacion enGrupo = [&](const double* x, double f[2]) {
      Variables completo = base;
      std::copy(x, x + count, completo.begin() + from);
      return evaluates(p, n, completo.data(), f);
    };
    const Archivo grupo = adelgazado(frenteDeRejilla(caja, paso, enGrupo), kPuntosIntermedios);
    Archivo nueva;
    for (const auto& [s1, s] : suma.puntos()) {
      for (const auto& [g1, q] : grupo.puntos()) {
        Variables x = s.dato;
        std::copy(q.dato.begin(), q.dato.end(), x.begin() + from);
        nueva.agrega(s1 + g1 - fBase[0], s.y + q.y - fBase[1], x);
      }
    }
    suma = adelgazado(nueva, kPuntosIntermedios);
  }
  // Evaluated once more as a whole, so that the front holds the problem's own
  // values.
  Archivo evaluado;
  for (const auto& [f1, peldano] : suma.puntos()) {
    ofrece([&p, n](const double* x, double f[2]) { return evaluates(p, n, x, f); }, peldano.dato,
           evaluado);
  }
  return {evaluado, "the non-dominated sums of the fronts of its " +
                        numberWord(sampled.groupSizes.size()) +
                        " independent groups of variables, " + groupsInWords(sampled.groupSizes) +
                        ", each the non-dominated feasible points of " + descripcionRejilla(paso) +
                        " thinned to " + std::to_string(kPuntosIntermedios) + " points"};
}

// The names of the catalogue's problems whose front is computed.
std::string sampledNames() {
  std::string names;
  for (const Problema& p : catalogo()) {
    if (p.referenceFront.sampled) {
      names += (names.empty() ? "" : ", ") + p.nombre;
    }
  }
  return names;
}

Calculado calcula(const std::string& nombre) {
  const Problema* p = buscaProblema(nombre);
  if (p == nullptr || !p->referenceFront.sampled) {
    throw std::invalid_argument("'" + nombre +
                                "' is not a problem whose front is computed: must be one of " +
                                sampledNames());
  }
  const SampledFront& sampled = *p->referenceFront.sampled;
  if (sampled.groupSizes.empty()) {
    return problemaSimple(*p, sampled.gridStep);
  }
  return groupedFront(*p, sampled);
}

// Writes the front file of the named problem; the exit status, the reason of
// a failure on stderr.
int writeFront(const char* program, const std::string& nombre, const std::string& path) {
  Calculado calculado;
  try {
    calculado = calcula(nombre);
  } catch (const std::invalid_argument& e) {
    std::cerr << program << ": " << e.what() << "\n";
    return 2;
  }
  const Frente frente = microag::adelgazaFrente(objetivos(calculado.archivo), kPuntosFrente2);
  std::ostringstream texto;
  texto << "# computed: " << calculado.metodo << "; thinned to " << frente.tam()
        << " points spread evenly along the front\n";
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    texto << roundTripText(frente[i][0]) << " " << roundTripText(frente[i][1]) << "\n";
  }
  std::ofstream salida(path);
  salida << texto.str();
  salida.close();
  if (!salida) {
    std::cerr << program << ": " << path << ": cannot be written\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Use: " << argv[0] << " PROBLEM OUTPUT_FILE\n"
              << "     " << argv[0] << " --all DIRECTORY\n";
    return 2;
  }
  if (std::string(argv[1]) != "--all") {
    return writeFront(argv[0], argv[1], argv[2]);
  }
  for (const Problema& p : catalogo()) {
    if (p.referenceFront.sampled) {
      const int status =
          writeFront(argv[0], p.nombre, std::string(argv[2]) + "/" + p.nombre + ".txt");
      if (status != 0) {
        return status;
      }
    }
  }
  return 0;
}
