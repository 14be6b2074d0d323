// The subtractive generator's whole state, saved and put back: a test reads
// the draws an operation is about to make and then lets the operation make
// them, or tells whether an operation drew at all.
#pragma once

#include <array>

struct EstadoGenerador {
  std::array<double, 55> tabla;  // oldrand
  int j;                         // jrand
  double normalPendiente;        // rndx2
  int calculaNormal;             // rndcalcflag
  bool operator==(const EstadoGenerador& otro) const;
};

EstadoGenerador guardaGenerador();
void restauraGenerador(const EstadoGenerador& estado);

// Runs the function on the coming draws, puts the generator back where it
// was, and returns the function's result: the next draws are those the
// function saw.
template <typename Funcion>
auto sorteosSiguientes(Funcion&& funcion) {
  const EstadoGenerador antes = guardaGenerador();
  auto resultado = funcion();
  restauraGenerador(antes);
  return resultado;
}
