#include "engine/parameter_names.hpp"

#include <cctype>
#include <string_view>

#include "engine/number_text.hpp"
#include <charconv>
#include <system_error>

namespace microag {

const ParametroDelMotor* buscaParametro(const std::string& nombre) {
  for (const ParametroDelMotor& p : kParametrosDelMotor) {
    if (nombre == p.nombre) {
      return &p;
    }
  }
  return nullptr;
}

const std::vector<EleccionDelMotor>& eleccionesDelMotor() {
  using C = Configuracion;
  static const std::vector<EleccionDelMotor> elecciones = {
      {"modoGray",
       "gray",
       "the Gray code of binary digits: over the whole chromosome, or one per variable",
       {"chromosome", "per-variable"},
       [](const C& c) { return static_cast<int>(c.modoGray); },
       [](C& c, int i) { c.modoGray = static_cast<ModoGray>(i); }},
      {"cruce",
       "crossover-type",
       "the crossover of a pair: the genes between two cut points, or whole variables swapped",
       {"two-point", "per-variable"},
       [](const C& c) { return static_cast<int>(c.cruce); },
       [](C& c, int i) { c.cruce = static_cast<Cruce>(i); }},
  };
  return elecciones;
}

int indiceDeValor(const EleccionDelMotor& e, const std::string& valor) {
  for (std::size_t i = 0; i < e.valores.size(); ++i) {
    if (e.valores[i] == valor) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string listaDeValores(const EleccionDelMotor& e) {
  std::string lista;
  for (std::size_t i = 0; i < e.valores.size(); ++i) {
    lista += (i == 0 ? "" : i + 1 == e.valores.size() ? " or " : ", ") + e.valores[i];
  }
  return lista;
}

std::optional<double> leePorLongitud(const std::string& texto) {
  const std::string sufijo = "/L";
  if (texto.size() <= sufijo.size() ||
      texto.compare(texto.size() - sufijo.size(), sufijo.size(), sufijo) != 0) {
    return std::nullopt;
  }
  double k = 0.0;
  if (!parseWhole(std::string_view(texto).substr(0, texto.size() - sufijo.size()), k)) {
    return std::nullopt;
  }
  return k;
}

}  // namespace microag
