#include "problem/standard_output.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace microag {

namespace {

class SalidaVigilada : public std::streambuf {
 public:
  SalidaVigilada() { setp(bufer_, bufer_ + sizeof bufer_); }

  bool fallo() const { return fallo_; }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (escribe() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return escribe(); }

 private:
  // Writes out the buffer; on a failure keeps its reason and drops the rest.
  int escribe() {
    const char* p = pbase();
    int resultado = 0;
    while (p < pptr()) {
      const ssize_t escritos = ::write(STDOUT_FILENO, p, static_cast<std::size_t>(pptr() - p));
      if (escritos < 0 && errno == EINTR) {
        continue;
      }
      if (escritos <= 0) {
        if (!fallo_) {
          fallo_ = true;
          error_ = escritos < 0 ? errno : ENOSPC;
        }
        resultado = -1;
        break;
      }
      p += escritos;
    }
    setp(bufer_, bufer_ + sizeof bufer_);
    return resultado;
  }

  char bufer_[4096];
  bool fallo_ = false;
  int error_ = 0;
};

// Never destroyed: std::cout is flushed at exit, after static objects go.
SalidaVigilada* vigilada = nullptr;

}  // namespace

void preparaSalidaEstandar() {
  std::signal(SIGPIPE, SIG_IGN);
  if (vigilada == nullptr) {
    vigilada = new SalidaVigilada;
    std::cout.rdbuf(vigilada);
  }
}

void vaciaSalidaEstandar() {
  std::cout.flush();
}

void terminaSalidaEstandar() {
  std::cout.flush();
  if (vigilada != nullptr && vigilada->fallo()) {
    throw std::runtime_error(std::string("cannot write standard output: ") +
                             std::strerror(vigilada->error()));
  }
}

}  // namespace microag
