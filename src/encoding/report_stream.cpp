#include <microag/encoding/report_stream.hpp>

#include <iostream>

namespace microag {

namespace {

std::ostream* destino = &std::cout;

// A stream without a buffer: every write fails silently and costs nothing.
std::ostream& streamNulo() {
  static std::ostream nulo(nullptr);
  return nulo;
}

}  // namespace

std::ostream& destinoInforme() {
  return destino != nullptr ? *destino : streamNulo();
}

void fijaDestinoInforme(std::ostream* nuevo) {
  destino = nuevo;
}

bool informeApagado() {
  return destino == nullptr;
}

DestinoInforme::DestinoInforme(std::ostream* nuevo) : anterior_(destino) {
  destino = nuevo;
}

DestinoInforme::~DestinoInforme() {
  destino = anterior_;
}

}  // namespace microag
