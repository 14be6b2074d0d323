// What the command line and a configuration file gave, as text, before it is
// read into values: both sources fill it, the command line first, and the
// values are then read and checked once, whatever their source.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace microag {

struct Textos {
  std::map<std::string, std::string> valores;  // every option of one value, by name
  std::vector<std::string> variables;          // the --variable texts
  bool iguales = false;                        // --same-variables
  bool silencioso = false;                     // --quiet
  bool indicadores = false;                    // --indicators
  std::string archivoSalida;
  std::set<std::string> dadas;                // the options given, by name
  std::map<std::string, std::string> origen;  // the configuration file an option came from

  bool dada(const std::string& opcion) const { return dadas.count(opcion) > 0; }
  // The switch of that name (--same-variables, --quiet, --indicators).
  bool& interruptor(const std::string& opcion);
  // The option's text, "" when it has none.
  std::string valor(const std::string& opcion) const;
  // How a message names the option: "--cycles" from the command line,
  // "run.json: configuration.cycles" from a configuration file.
  std::string nombre(const std::string& opcion) const;
};

}  // namespace microag
