#include "support/fixtures.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

DirectorioTemporal::DirectorioTemporal() {
  std::string plantilla = (std::filesystem::temp_directory_path() / "microag-XXXXXX").string();
  if (mkdtemp(plantilla.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  ruta_ = plantilla;
}

DirectorioTemporal::~DirectorioTemporal() {
  std::error_code ignorado;
  std::filesystem::remove_all(ruta_, ignorado);
}

std::string leeArchivo(const std::string& ruta) {
  std::ifstream entrada(ruta, std::ios::binary);
  std::ostringstream contenido;
  contenido << entrada.rdbuf();
  return contenido.str();
}

std::vector<std::string> lineas(const std::string& texto) {
  std::vector<std::string> resultado;
  std::istringstream entrada(texto);
  for (std::string linea; std::getline(entrada, linea);) {
    resultado.push_back(linea);
  }
  return resultado;
}
