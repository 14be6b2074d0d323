// Helpers that several tests share.
#pragma once

#include <string>
#include <vector>

// A fresh empty directory under the system's temporary directory, removed
// with its contents when the object goes.
class DirectorioTemporal {
 public:
  DirectorioTemporal();
  ~DirectorioTemporal();
  DirectorioTemporal(const DirectorioTemporal&) = delete;
  DirectorioTemporal& operator=(const DirectorioTemporal&) = delete;
  const std::string& ruta() const { return ruta_; }
  // The path of a file of that name inside the directory.
  std::string archivo(const std::string& nombre) const { return ruta_ + "/" + nombre; }

 private:
  std::string ruta_;
};

// The whole content of a file ("" when it cannot be read).
std::string leeArchivo(const std::string& ruta);

// The lines of a text, without their line feeds.
std::vector<std::string> lineas(const std::string& texto);
