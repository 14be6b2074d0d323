#include "app/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/interrupts.hpp"
#include "engine/file_replacement.hpp"

namespace microag {

namespace {

std::string razon(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

// "" once the whole content is written to the file, opened where it is;
// otherwise the reason.
std::string escribeEnSuSitio(const std::string& ruta, const std::string& contenido) {
  // O_TRUNC empties a regular file and is ignored by a FIFO or a device.
  const int descriptor = ::open(ruta.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (descriptor < 0) {
    return razon(errno);
  }
  int error = 0;
  for (std::size_t hecho = 0; hecho < contenido.size() && error == 0;) {
    const ssize_t escritos =
        ::write(descriptor, contenido.data() + hecho, contenido.size() - hecho);
    if (escritos > 0) {
      hecho += static_cast<std::size_t>(escritos);
    } else if (escritos == 0 || errno != EINTR) {
      error = escritos < 0 ? errno : ENOSPC;
    }
  }
  if (::close(descriptor) != 0 && error == 0) {
    error = errno;
  }
  return error == 0 ? "" : razon(error);
}

}  // namespace

void ArchivoDeResultado::prepara(const std::string& ruta) {
  ruta_ = ruta;
  if (ruta == kSalidaEstandar) {
    modo_ = Modo::salidaEstandar;
    onDisk_ = false;
    return;
  }
  struct stat estado {};
  const bool existe = ::stat(ruta.c_str(), &estado) == 0;
  onDisk_ = !existe || S_ISREG(estado.st_mode) || S_ISDIR(estado.st_mode);
  if (!onDisk_) {
    modo_ = Modo::enSuSitio;
    if (::access(ruta.c_str(), W_OK) != 0) {
      falla("open", razon(errno));
    }
    return;
  }
  modo_ = Modo::reemplazo;
  std::string motivo;
  {
    const SenalesRetenidas retenidas;  // the probe's temporary file is never left behind
    motivo = motivoParaNoReemplazar(ruta);
  }
  if (motivo.empty()) {
    return;
  }
  // A file that may be written in a folder that takes no new file is written
  // in place, at the end still.
  if (existe && S_ISREG(estado.st_mode) && ::access(ruta.c_str(), W_OK) == 0) {
    modo_ = Modo::enSuSitio;
    return;
  }
  falla("open", motivo);
}

void ArchivoDeResultado::escribe(const std::string& contenido) {
  // A FIFO without a reader, a full pipe or a slow device may block for ever:
  // there the signals stay free, so that a second one ends the program at
  // once, as it does at any other moment. A file on disk is written with them
  // held back, so that it is never left in part.
  std::optional<SenalesRetenidas> retenidas;
  if (onDisk_) {
    retenidas.emplace();
  }
  std::string motivo;
  switch (modo_) {
    case Modo::salidaEstandar:
      std::cout << contenido << std::flush;
      return;
    case Modo::enSuSitio:
      motivo = escribeEnSuSitio(ruta_, contenido);
      break;
    default:
      motivo = reemplazaArchivo(ruta_, contenido);
  }
  if (!motivo.empty()) {
    falla("write", motivo);
  }
}

void ArchivoDeResultado::falla(const char* que, const std::string& motivo) const {
  throw std::runtime_error(std::string("cannot ") + que + " output file '" + ruta_ +
                           "': " + motivo);
}

}  // namespace microag
