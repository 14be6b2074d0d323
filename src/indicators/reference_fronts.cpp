#include <microag/indicators/reference_fronts.hpp>

#include <stdexcept>
#include <string>
#include <utility>

#include "indicators/computed_fronts.hpp"
#include "indicators/thinning.hpp"
#include <microag/problem/catalogue.hpp>

namespace microag {
namespace {

constexpr const char* kPuntoPorDefecto =
    "; reference point: the front's nadir point plus a tenth of its extent";

const Problema& problemaDeNombre(const std::string& nombre, std::size_t nObj) {
  const Problema* p = buscaProblema(nombre);
  if (p == nullptr) {
    throw std::invalid_argument("unknown problem '" + nombre + "': must be one of " +
                                problemNames());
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

Referencia closedFormReference(const ClosedFormFront& closed, std::size_t nObj) {
  Frente front(nObj, closed.points);
  if (closed.thin) {
    front = adelgazaFrente(noDominados(front), kPuntosFrente2);
  }
  std::string origin = closed.origin;
  const std::string mark = "{points}";
  const std::size_t at = origin.find(mark);
  if (at != std::string::npos) {
    origin.replace(at, mark.size(), std::to_string(front.tam()));
  }
  if (closed.referencePoint.empty()) {
    return conPuntoPorDefecto(std::move(front), std::move(origin));
  }
  return {std::move(front), closed.referencePoint, std::move(origin)};
}

}  // namespace

Referencia referenciaDelProblema(const std::string& nombre, std::size_t nObj) {
  const ReferenceFront& recipe = problemaDeNombre(nombre, nObj).referenceFront;
  if (recipe.closedForm != nullptr) {
    return closedFormReference(recipe.closedForm(static_cast<int>(nObj)), nObj);
  }
  if (recipe.sampled) {
    for (const FrenteCalculado& f : frentesCalculados()) {
      if (nombre == f.problema) {
        return conPuntoPorDefecto(
            Frente(f.nObj, std::vector<double>(f.valores, f.valores + f.cuantos)), f.origen);
      }
    }
    throw std::logic_error("the catalogue's problem " + nombre +
                           " has no data file of its reference front: build the target "
                           "reference-fronts to compute src/indicators/fronts/" +
                           nombre + ".txt");
  }
  throw std::logic_error("the catalogue's problem " + nombre + " has no reference front");
}

}  // namespace microag
