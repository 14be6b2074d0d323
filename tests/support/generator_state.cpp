#include "support/generator_state.hpp"

#include <algorithm>

#include <microag/random/random.hpp>

bool EstadoGenerador::operator==(const EstadoGenerador& otro) const {
  return tabla == otro.tabla && j == otro.j && normalPendiente == otro.normalPendiente &&
         calculaNormal == otro.calculaNormal;
}

EstadoGenerador guardaGenerador() {
  EstadoGenerador estado{};
  std::copy(oldrand, oldrand + 55, estado.tabla.begin());
  estado.j = jrand;
  estado.normalPendiente = rndx2;
  estado.calculaNormal = rndcalcflag;
  return estado;
}

void restauraGenerador(const EstadoGenerador& estado) {
  std::copy(estado.tabla.begin(), estado.tabla.end(), oldrand);
  jrand = estado.j;
  rndx2 = estado.normalPendiente;
  rndcalcflag = estado.calculaNormal;
}
