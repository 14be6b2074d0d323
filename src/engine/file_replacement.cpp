#include "engine/file_replacement.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace microag {

namespace {

constexpr int kMaximoDeEnlaces = 40;

std::string razon(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

std::string carpetaDe(const std::string& ruta) {
  const std::string::size_type barra = ruta.rfind('/');
  if (barra == std::string::npos) {
    return ".";
  }
  return barra == 0 ? "/" : ruta.substr(0, barra);
}

// What the path names, once its links are followed: nothing (with `existe`
// false), or a regular file that may be written, whose mode goes to `modo`.
// Otherwise the reason.
std::string motivoDelExistente(const std::string& destino, bool& existe, mode_t& modo) {
  struct stat estado {};
  existe = false;
  if (::lstat(destino.c_str(), &estado) != 0) {
    const int error = errno;
    return error == ENOENT ? "" : razon(error);
  }
  if (S_ISLNK(estado.st_mode)) {
    return razon(ELOOP);
  }
  if (S_ISDIR(estado.st_mode)) {
    return razon(EISDIR);
  }
  if (!S_ISREG(estado.st_mode)) {
    return "not a regular file";
  }
  if (::access(destino.c_str(), W_OK) != 0) {
    return razon(errno);
  }
  existe = true;
  modo = estado.st_mode & 07777;
  return "";
}

mode_t modoNuevo() {
  const mode_t mascara = ::umask(0);
  ::umask(mascara);
  return 0664 & ~mascara;
}

// A new temporary file beside `destino`: its descriptor, its name in
// `temporal`; -1 with errno set when it cannot be created.
int creaTemporal(const std::string& destino, std::string& temporal) {
  temporal = destino + ".XXXXXX";
  return ::mkostemp(&temporal[0], O_CLOEXEC);
}

// 0, or the errno value of the failure.
int escribeTodo(int descriptor, const std::string& contenido) {
  for (std::size_t hecho = 0; hecho < contenido.size();) {
    const ssize_t escritos =
        ::write(descriptor, contenido.data() + hecho, contenido.size() - hecho);
    if (escritos < 0 && errno == EINTR) {
      continue;
    }
    if (escritos <= 0) {
      return escritos < 0 ? errno : ENOSPC;
    }
    hecho += static_cast<std::size_t>(escritos);
  }
  return 0;
}

// The rename is on disk once the folder is; a failure here loses nothing
// already written, so it is not reported.
void sincronizaCarpeta(const std::string& carpeta) {
  const int descriptor = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    static_cast<void>(::fsync(descriptor));
    ::close(descriptor);
  }
}

}  // namespace

std::string destinoDeEnlaces(const std::string& ruta) {
  std::string actual = ruta;
  for (int i = 0; i < kMaximoDeEnlaces; ++i) {
    struct stat estado {};
    if (::lstat(actual.c_str(), &estado) != 0 || !S_ISLNK(estado.st_mode)) {
      return actual;
    }
    std::string meta(PATH_MAX, '\0');
    const ssize_t n = ::readlink(actual.c_str(), &meta[0], meta.size());
    if (n <= 0) {
      return actual;
    }
    meta.resize(static_cast<std::size_t>(n));
    const std::string::size_type barra = actual.rfind('/');
    actual = meta.front() == '/' || barra == std::string::npos ? meta
                                                               : actual.substr(0, barra + 1) + meta;
  }
  return actual;
}

std::string motivoParaNoReemplazar(const std::string& ruta) {
  const std::string destino = destinoDeEnlaces(ruta);
  bool existe = false;
  mode_t modo = 0;
  const std::string motivo = motivoDelExistente(destino, existe, modo);
  if (!motivo.empty()) {
    return motivo;
  }
  std::string temporal;
  const int descriptor = creaTemporal(destino, temporal);
  if (descriptor < 0) {
    return razon(errno);
  }
  ::close(descriptor);
  ::unlink(temporal.c_str());
  return "";
}

std::string reemplazaArchivo(const std::string& ruta, const std::string& contenido) {
  const std::string destino = destinoDeEnlaces(ruta);
  bool existe = false;
  mode_t modo = 0;
  const std::string motivo = motivoDelExistente(destino, existe, modo);
  if (!motivo.empty()) {
    return motivo;
  }
  std::string temporal;
  const int descriptor = creaTemporal(destino, temporal);
  if (descriptor < 0) {
    return razon(errno);
  }
  int error = ::fchmod(descriptor, existe ? modo : modoNuevo()) != 0 ? errno : 0;
  if (error == 0) {
    error = escribeTodo(descriptor, contenido);
  }
  if (error == 0 && ::fsync(descriptor) != 0) {
    error = errno;
  }
  if (::close(descriptor) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(temporal.c_str(), destino.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporal.c_str());
    return razon(error);
  }
  sincronizaCarpeta(carpetaDe(destino));
  return "";
}

}  // namespace microag
