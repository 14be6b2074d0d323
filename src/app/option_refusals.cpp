#include "app/option_refusals.hpp"

#include <algorithm>

#include "app/option_table.hpp"
#include "app/variation_options.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

// The option that sets an engine parameter, or "" for none: the engine
// options, the variations, the number of objectives, and the variables for
// every refusal of them.
std::string optionOfParameter(const ConfiguracionInvalida& rechazo) {
  const std::string& parametro = rechazo.parametro();
  for (const OpcionDelMotor& o : opcionesDelMotor()) {
    if (parametro == o.parametro) {
      return o.opcion;
    }
  }
  if (const std::string opcion = opcionDeVariacion(parametro); !opcion.empty()) {
    return opcion;
  }
  if (parametro == "nObj") {
    return kObjetivos;
  }
  if (parametro == "ngenes" || parametro == "nBits" || rechazo.variableIndex()) {
    return kVariable;
  }
  return "";
}

// What a variable that gets no digit must satisfy, in the terms of LO:HI:PREC.
std::string acceptedOfVariable(VariableFault fault) {
  switch (fault) {
    case VariableFault::reversedBounds:
      return "the bounds are reversed: LO must be below HI";
    case VariableFault::equalBounds:
      return "the bounds are equal: HI must be above LO";
    case VariableFault::tooNarrow:
      break;
  }
  return "must give at least one digit: HI - LO must be at least 10^-PREC";
}

}  // namespace

OpcionInvalida traduceRechazo(const ConfiguracionInvalida& rechazo, const Textos& textos) {
  const auto optionName = [](const std::string& parametro) {
    for (const OpcionDelMotor& o : opcionesDelMotor()) {
      if (parametro == o.parametro) {
        return o.opcion;
      }
    }
    return parametro == "nObj" ? std::string(kObjetivos) : parametro;
  };
  const std::string aceptado = rechazo.variableFault()
                                   ? acceptedOfVariable(*rechazo.variableFault())
                                   : rechazo.aceptado(optionName);
  std::string opcion = optionOfParameter(rechazo);
  // The grid grows with the objectives too: with the default divisions, the
  // number of objectives asked for is what makes it too large.
  if (rechazo.parametro() == "nDivisiones" && !textos.dada("--divisions") &&
      textos.dada(kObjetivos)) {
    opcion = kObjetivos;
  }

  std::string valor = rechazo.valor();
  const std::optional<int> variable = rechazo.variableIndex();
  if (textos.dada(opcion) && !textos.valor(opcion).empty()) {
    valor = textos.valor(opcion);
  } else if (rechazo.parametro() == "nBits") {
    valor = "(a chromosome of " + valor + " genes)";
  } else if (variable && static_cast<std::size_t>(*variable) < textos.variables.size()) {
    valor = textos.variables[static_cast<std::size_t>(*variable)];
  }
  if (opcion.empty()) {
    opcion = rechazo.parametro();
  }
  return OpcionInvalida(textos.nombre(opcion) + " " + valor + ": " + aceptado);
}

std::optional<OpcionInvalida> valorQueEsOpcion(const CLI::App& app, const std::string& ayuda) {
  for (const CLI::Option* opcion : app.get_options()) {
    if (!opcion->nonpositional()) {
      continue;
    }
    for (const std::string& valor : opcion->results()) {
      if (valor.size() > 2 && valor.rfind("--", 0) == 0) {
        return OpcionInvalida(opcion->get_name() + ": the value is missing (" + valor +
                              " is an option)" + ayuda);
      }
    }
  }
  return std::nullopt;
}

OpcionInvalida traduceErrorDeLectura(const CLI::App& app, const CLI::ParseError& error,
                                     const std::vector<std::string>& argumentos) {
  const std::string ayuda = "; run '" + app.get_name() + " --help' for the options";
  if (const std::optional<OpcionInvalida> faltante = valorQueEsOpcion(app, ayuda)) {
    return *faltante;
  }
  const std::string mensaje = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // A switch given a value: CLI11 says "<name> was given a disallowed flag
    // override".
    if (mensaje.find("flag override") != std::string::npos) {
      const std::string opcion = "--" + mensaje.substr(0, mensaje.find(' '));
      const auto dado = std::find_if(argumentos.begin(), argumentos.end(),
                                     [&](const auto& a) { return a.rfind(opcion + "=", 0) == 0; });
      return OpcionInvalida((dado != argumentos.end() ? *dado : opcion) + ": " + opcion +
                            " is a switch and takes no value");
    }
    // CLI11 names the option first: "<option>: 1 required N missing".
    return OpcionInvalida(mensaje.substr(0, mensaje.find(':')) + ": the value is missing" + ayuda);
  }
  std::vector<std::string> sobrantes = app.remaining();
  const auto separador = std::find(sobrantes.begin(), sobrantes.end(), "--");
  const bool trasSeparador = separador != sobrantes.end();
  if (trasSeparador) {
    sobrantes.erase(separador);
  }
  if (!sobrantes.empty() && !trasSeparador && sobrantes.front().rfind('-', 0) == 0) {
    return OpcionInvalida(sobrantes.front() + ": unknown option" + ayuda);
  }
  if (!sobrantes.empty() && trasSeparador) {
    return OpcionInvalida(sobrantes.front() +
                          ": unexpected argument; after --, every argument is "
                          "taken as OUTPUT_FILE, and " +
                          app.get_option("OUTPUT_FILE")->results().front() + " already was");
  }
  if (!sobrantes.empty()) {
    return OpcionInvalida(sobrantes.front() + ": unexpected argument; OUTPUT_FILE is the only one");
  }
  return OpcionInvalida(mensaje + ayuda);
}

}  // namespace microag
