// A run's output file, opened before anything is printed, so that a file that
// cannot be created is reported first, and written only once the run has its
// results: until then an existing file keeps its content, and a file that
// the run created is removed again when the run fails.
#pragma once

#include <string>

namespace microag {

class ArchivoDeResultado {
 public:
  ArchivoDeResultado() = default;
  ArchivoDeResultado(const ArchivoDeResultado&) = delete;
  ArchivoDeResultado& operator=(const ArchivoDeResultado&) = delete;
  // Closes the file; removes it when this object created it and it was never
  // written.
  ~ArchivoDeResultado();

  // Opens the file for writing, creating it with mode 0664 (before the umask)
  // when it does not exist, without emptying it. Throws std::runtime_error
  // "cannot open output file '<ruta>': <reason>".
  void abre(const std::string& ruta);
  // Replaces the file's content and closes it. Throws std::runtime_error
  // "cannot write output file '<ruta>': <reason>".
  void escribe(const std::string& contenido);

 private:
  [[noreturn]] void falla(const char* que, int error) const;

  std::string ruta_;
  int descriptor_ = -1;
  bool creado_ = false;
  bool escrito_ = false;
};

}  // namespace microag
