#include <microag/indicators/reference_fronts.hpp>

#include <stdexcept>
#include <string>
#include <utility>

#include "indicators/closed_form_fronts.hpp"
#include "indicators/computed_fronts.hpp"
#include <microag/problem/catalogue.hpp>

namespace microag {
namespace {

constexpr const char* kPuntoPorDefecto =
    "; reference point: the front's nadir point plus a tenth of its extent";

const Problema& problemaDeNombre(const std::string& nombre, std::size_t nObj) {
  const Problema* p = buscaProblema(nombre);
  if (p == nullptr) {
    std::string conocidos;
    for (const Problema& q : catalogo()) {
      conocidos += (conocidos.empty() ? "" : ", ") + q.nombre;
    }
    throw std::invalid_argument("unknown problem '" + nombre + "': must be one of " + conocidos);
  }
  if (nObj == 0 || (!p->objetivosEscalables && nObj != static_cast<std::size_t>(p->nObj))) {
    throw std::invalid_argument(nombre + " has " +
                                (p->objetivosEscalables ? std::string("at least 1 objective")
                                                        : std::to_string(p->nObj) + " objectives") +
                                ", not " + std::to_string(nObj));
  }
  return *p;
}

Referencia conPuntoPorDefecto(Frente frente, std::string origen) {
  std::vector<double> punto = puntoReferenciaPorDefecto(frente);
  return {std::move(frente), std::move(punto), std::move(origen) + kPuntoPorDefecto};
}

Referencia referenciaZDT(int id) {
  Frente frente = frenteZDT(id);
  const std::string origen =
      "closed form: the objectives at x = (t, 0) for 100001 values of t "
      "in [0, 1], the non-dominated ones thinned to " +
      std::to_string(frente.tam()) + " points";
  return conPuntoPorDefecto(std::move(frente), origen);
}

Referencia referenciaDTLZ2(std::size_t nObj) {
  Frente frente = frenteDTLZ2(nObj);
  const std::string origen = "closed form: " + std::to_string(frente.tam()) +
                             " points of the unit sphere's positive part" +
                             (nObj == 2  ? " evenly spread"
                              : nObj > 2 ? " (simplex lattice)"
                                         : "");
  return conPuntoPorDefecto(std::move(frente), origen);
}

}  // namespace

Referencia referenciaDelProblema(const std::string& nombre, std::size_t nObj) {
  problemaDeNombre(nombre, nObj);
  if (nombre == "truss2") {
    Referencia r = referenciaTruss2();
    r.origen =
        "closed form: Kursawe's function at the lower bounds of truss2's variables, its whole "
        "front; reference point: the function at their upper bounds";
    return r;
  }
  if (nombre == "dtlz2") {
    return referenciaDTLZ2(nObj);
  }
  for (const int id : {1, 2, 3, 4, 6}) {
    if (nombre == "zdt" + std::to_string(id)) {
      return referenciaZDT(id);
    }
  }
  for (const FrenteCalculado& f : frentesCalculados()) {
    if (nombre == f.problema) {
      return conPuntoPorDefecto(
          Frente(f.nObj, std::vector<double>(f.valores, f.valores + f.cuantos)), f.origen);
    }
  }
  throw std::logic_error("the catalogue's problem " + nombre + " has no reference front");
}

}  // namespace microag
