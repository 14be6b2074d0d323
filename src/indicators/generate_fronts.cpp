// microag-generate-fronts PROBLEM OUTPUT_FILE: computes the reference front of
// a problem of the catalogue whose Pareto front has no closed form (kursawe,
// binh-korn, osyczka-kundu, srinivas, tanaka) from the problem's own
// evaluation and constraint functions, and writes it as a front file: a first
// line "# <how it was computed>", then one point per line, its objectives in
// shortest round-trip form. The files in src/indicators/fronts come from it
// (the build's target reference-fronts rewrites them).
//
// Method: the non-dominated feasible points of a grid over the problem's
// default decision space, refined twice by grids ten times finer within one
// step of the previous grid around its non-dominated points (thinned first to
// 5000 spread evenly along the front, which bounds the work), then thinned to
// about 1000 points spread evenly along the front. Osyczka-Kundu's variables fall into three
// independent groups, (x1, x2), (x3, x4) and (x5, x6), each with constraints
// of its own and adding its own part to both objectives; the front of each
// group is computed so, and the fronts' sums are filtered again.
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/number_text.hpp"
#include "indicators/closed_form_fronts.hpp"
#include "indicators/staircase.hpp"
#include "indicators/thinning.hpp"
#include <microag/problem/binh_korn.hpp>
#include <microag/problem/catalogue.hpp>
#include <microag/problem/kursawe.hpp>
#include <microag/problem/osyczka_kundu.hpp>
#include <microag/problem/srinivas.hpp>
#include <microag/problem/tanaka.hpp>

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

Caja cajaDelProblema(const std::string& nombre) {
  Caja caja;
  for (const Variable& v : buscaProblema(nombre)->variables(2)) {
    caja.linf.push_back(v.linf);
    caja.lsup.push_back(v.lsup);
  }
  return caja;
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

Calculado problemaSimple(const std::string& nombre, double paso,
                         void (*evalua)(const double*, double[2]),
                         int (*violaciones)(const double*)) {
  const Evaluacion e = [=](const double* x, double f[2]) {
    evalua(x, f);
    return violaciones == nullptr || violaciones(x) == 0;
  };
  return {frenteDeRejilla(cajaDelProblema(nombre), paso, e),
          "the non-dominated feasible points of " + descripcionRejilla(paso)};
}

// The three groups of Osyczka-Kundu's variables each vary with the others held
// at a feasible base point b; as each objective is a sum of one part per group,
// f(x) = f(x_A, b) + f(x_B, b) + f(x_C, b) - 2 f(b), and x is feasible exactly
// when each group is.
Calculado osyczkaKundu(double paso) {
  const Variables base = {3.0, 1.0, 3.0, 0.0, 1.0, 1.0};
  const Caja todo = cajaDelProblema("osyczka-kundu");
  double fBase[2];
  evaluaOsyczkaKundu(base.data(), fBase);

  Archivo suma;
  suma.agrega(fBase[0], fBase[1], base);
  for (std::size_t g = 0; g < 6; g += 2) {
    const Caja caja = {{todo.linf[g], todo.linf[g + 1]}, {todo.lsup[g], todo.lsup[g + 1]}};
    const Evaluacion enGrupo = [&](const double* x, double f[2]) {
      Variables completo = base;
      completo[g] = x[0];
      completo[g + 1] = x[1];
      evaluaOsyczkaKundu(completo.data(), f);
      return violacionesOsyczkaKundu(completo.data()) == 0;
    };
    const Archivo grupo = adelgazado(frenteDeRejilla(caja, paso, enGrupo), kPuntosIntermedios);
    Archivo nueva;
    for (const auto& [s1, s] : suma.puntos()) {
      for (const auto& [g1, p] : grupo.puntos()) {
        Variables x = s.dato;
        x[g] = p.dato[0];
        x[g + 1] = p.dato[1];
        nueva.agrega(s1 + g1 - fBase[0], s.y + p.y - fBase[1], x);
      }
    }
    suma = adelgazado(nueva, kPuntosIntermedios);
  }
  // Evaluated once more as a whole, so that the front holds the problem's own
  // values.
  Archivo evaluado;
  for (const auto& [f1, peldano] : suma.puntos()) {
    ofrece(
        [](const double* x, double f[2]) {
          evaluaOsyczkaKundu(x, f);
          return violacionesOsyczkaKundu(x) == 0;
        },
        peldano.dato, evaluado);
  }
  return {evaluado,
          "the non-dominated sums of the fronts of its three independent groups of variables, "
          "(x1, x2), (x3, x4) and (x5, x6), each the non-dominated feasible points of " +
              descripcionRejilla(paso) + " thinned to " + std::to_string(kPuntosIntermedios) +
              " points"};
}

Calculado calcula(const std::string& nombre) {
  if (nombre == "kursawe") {
    return problemaSimple(nombre, 0.05, evaluaKursawe, nullptr);
  }
  if (nombre == "binh-korn") {
    return problemaSimple(nombre, 0.01, evaluaBinhKorn, violacionesBinhKorn);
  }
  if (nombre == "srinivas") {
    return problemaSimple(nombre, 0.02, evaluaSrinivas, violacionesSrinivas);
  }
  if (nombre == "tanaka") {
    return problemaSimple(nombre, 0.005, evaluaTanaka, violacionesTanaka);
  }
  if (nombre == "osyczka-kundu") {
    return osyczkaKundu(0.01);
  }
  throw std::invalid_argument("'" + nombre +
                              "' is not a problem whose front is computed: must be one of "
                              "kursawe, binh-korn, osyczka-kundu, srinivas, tanaka");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Use: " << argv[0] << " PROBLEM OUTPUT_FILE\n";
    return 2;
  }
  const std::string nombre = argv[1];
  Calculado calculado;
  try {
    calculado = calcula(nombre);
  } catch (const std::invalid_argument& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 2;
  }
  const Frente frente =
      microag::adelgazaFrente(objetivos(calculado.archivo), microag::kPuntosFrente2);
  std::ostringstream texto;
  texto << "# computed: " << calculado.metodo << "; thinned to " << frente.tam()
        << " points spread evenly along the front\n";
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    texto << roundTripText(frente[i][0]) << " " << roundTripText(frente[i][1]) << "\n";
  }
  std::ofstream salida(argv[2]);
  salida << texto.str();
  salida.close();
  if (!salida) {
    std::cerr << argv[0] << ": " << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
