#include "problem/catalogue.hpp"

#include "problem/truss2.hpp"

namespace {

std::vector<Variable> variablesTruss2(int /*nObj*/) {
  return configuracionIncorporada().variables;
}

int tresVariables(int /*nObj*/) { return 3; }

}  // namespace

const std::vector<Problema>& catalogo() {
  static const std::vector<Problema> problemas = {
      {"truss2", "Kursawe's function on the built-in five variables (the truss2 program)", 2,
       false, variablesTruss2, tresVariables, construyeProblema<truss2>},
  };
  return problemas;
}

const Problema* buscaProblema(const std::string& nombre) {
  for (const Problema& p : catalogo()) {
    if (p.nombre == nombre) {
      return &p;
    }
  }
  return nullptr;
}
