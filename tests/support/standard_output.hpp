// What the engine and the encoding print on std::cout, captured in-process.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what is written to std::cout (or another stream) while it lives.
class CapturaSalida {
 public:
  explicit CapturaSalida(std::ostream& stream = std::cout)
      : stream_(stream), anterior_(stream.rdbuf(texto_.rdbuf())) {}
  ~CapturaSalida() { stream_.rdbuf(anterior_); }
  CapturaSalida(const CapturaSalida&) = delete;
  CapturaSalida& operator=(const CapturaSalida&) = delete;
  std::string texto() const { return texto_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream texto_;
  std::streambuf* anterior_;
};

// What the function writes to std::cout; nothing of it reaches the terminal.
template <typename Funcion>
std::string salidaDe(Funcion&& funcion) {
  const CapturaSalida captura;
  funcion();
  return captura.texto();
}
