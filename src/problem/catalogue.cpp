#include <microag/problem/catalogue.hpp>

#include <algorithm>
#include <sstream>

#include <microag/engine/function_problem.hpp>
#include <microag/problem/binh_korn.hpp>
#include <microag/problem/dtlz2.hpp>
#include <microag/problem/kursawe.hpp>
#include <microag/problem/osyczka_kundu.hpp>
#include <microag/problem/srinivas.hpp>
#include <microag/problem/tanaka.hpp>
#include <microag/problem/truss2.hpp>
#include <microag/problem/zdt.hpp>

namespace microag {

namespace {

std::string rango(std::size_t primera, std::size_t ultima) {
  const std::string x = "x" + std::to_string(primera + 1);
  return primera == ultima ? x : x + ".." + "x" + std::to_string(ultima + 1);
}

}  // namespace

// Unconstrained problems first, then the constrained ones.
const std::vector<Problema>& catalogo() {
  static const std::vector<Problema> problemas = {
      problemaTruss2(),   problemaKursawe(),      problemaZDT(1),     problemaZDT(2),
      problemaZDT(3),     problemaZDT(4),         problemaZDT(6),     problemaDTLZ2(),
      problemaBinhKorn(), problemaOsyczkaKundu(), problemaSrinivas(), problemaTanaka(),
  };
  return problemas;
}

const Problema* buscaProblema(const std::string& nombre) {
  for (const Problema& p : catalogo()) {
    if (p.nombre == nombre) {
      return &p;
    }
  }
  return nullptr;
}

std::string problemNames() {
  std::string names;
  for (const Problema& p : catalogo()) {
    names += (names.empty() ? "" : ", ") + p.nombre;
  }
  return names;
}

std::unique_ptr<MicroAG> creaProblema(const Problema& p, const Configuracion& c,
                                      const char* archivoSalida) {
  if (p.clase != nullptr) {
    return p.clase(c, archivoSalida);
  }
  const int n = static_cast<int>(c.variables.size());
  const int m = c.nObj;
  const FuncionObjetivos objetivos = p.objetivos;
  ProblemaDeFunciones::Restricciones restricciones;
  if (p.violaciones != nullptr) {
    restricciones = p.violaciones;
  }
  return std::make_unique<ProblemaDeFunciones>(
      c, [objetivos, n, m](const double* x, double* f) { objetivos(x, n, m, f); },
      std::move(restricciones), archivoSalida);
}

std::string resumenVariables(const std::vector<Variable>& variables) {
  const auto iguales = [](const Variable& a, const Variable& b) {
    return a.linf == b.linf && a.lsup == b.lsup && a.precision == b.precision;
  };
  const bool unaPrecision = std::all_of(variables.begin(), variables.end(), [&](const Variable& v) {
    return v.precision == variables.front().precision;
  });
  std::ostringstream texto;
  for (std::size_t i = 0; i < variables.size();) {
    std::size_t fin = i;
    while (fin + 1 < variables.size() && iguales(variables[fin + 1], variables[i])) {
      ++fin;
    }
    const Variable& v = variables[i];
    texto << (i > 0 ? ", " : "") << rango(i, fin) << " in [" << v.linf << ", " << v.lsup << "]";
    if (!unaPrecision) {
      texto << " at precision " << v.precision;
    }
    i = fin + 1;
  }
  if (unaPrecision && !variables.empty()) {
    texto << " at precision " << variables.front().precision;
  }
  return texto.str();
}

std::string listaDelCatalogo() {
  std::size_t ancho = 0;
  for (const Problema& p : catalogo()) {
    ancho = std::max(ancho, p.nombre.size());
  }
  std::string lista;
  for (const Problema& p : catalogo()) {
    lista +=
        "  " + p.nombre + std::string(ancho + 2 - p.nombre.size(), ' ') + p.descripcion + "\n" +
        std::string(ancho + 4, ' ') + std::to_string(p.nObj) +
        (p.objetivosEscalables ? " objectives (any number with --objectives)" : " objectives") +
        "; " + resumenVariables(p.variables(p.nObj)) + "; " +
        (p.nRestricciones == 0 ? std::string("no constraints")
                               : std::to_string(p.nRestricciones) + " constraints") +
        "\n";
  }
  return lista;
}

}  // namespace microag
