// The failure to open or write an output file: a std::runtime_error whose
// message names the file and the reason, carrying both for a caller that maps
// it onto its own kind of error (the Python module's OSError, say).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace microag {

class ErrorDeArchivo : public std::runtime_error {
 public:
  ErrorDeArchivo(const std::string& mensaje, std::string archivo, int codigo)
      : std::runtime_error(mensaje), archivo_(std::move(archivo)), codigo_(codigo) {}
  // The file's name as it was given.
  const std::string& archivo() const { return archivo_; }
  // The errno value of the failure; 0 when the system gave none.
  int codigo() const { return codigo_; }

 private:
  std::string archivo_;
  int codigo_;
};

}  // namespace microag
