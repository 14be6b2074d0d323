#include "app/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace microag {

ArchivoDeResultado::~ArchivoDeResultado() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
  if (creado_ && !escrito_) {
    ::unlink(ruta_.c_str());
  }
}

void ArchivoDeResultado::abre(const std::string& ruta) {
  ruta_ = ruta;
  descriptor_ = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0664);
  creado_ = descriptor_ >= 0;
  if (descriptor_ < 0 && errno == EEXIST) {
    descriptor_ = ::open(ruta.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (descriptor_ < 0) {
    falla("open", errno);
  }
}

void ArchivoDeResultado::escribe(const std::string& contenido) {
  // A device such as /dev/full cannot be truncated, and need not be.
  struct stat estado {};
  if (::fstat(descriptor_, &estado) == 0 && S_ISREG(estado.st_mode) &&
      ::ftruncate(descriptor_, 0) != 0) {
    falla("write", errno);
  }
  for (std::size_t hecho = 0; hecho < contenido.size();) {
    const ssize_t escritos =
        ::write(descriptor_, contenido.data() + hecho, contenido.size() - hecho);
    if (escritos < 0 && errno == EINTR) {
      continue;
    }
    if (escritos <= 0) {
      falla("write", escritos < 0 ? errno : ENOSPC);
    }
    hecho += static_cast<std::size_t>(escritos);
  }
  escrito_ = true;
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) {
    falla("write", errno);
  }
}

void ArchivoDeResultado::falla(const char* que, int error) const {
  throw std::runtime_error(std::string("cannot ") + que + " output file '" + ruta_ +
                           "': " + (error != 0 ? std::strerror(error) : "unknown error"));
}

}  // namespace microag
