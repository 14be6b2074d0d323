#include "problem/catalogue.hpp"

#include "problem/binh_korn.hpp"
#include "problem/dtlz2.hpp"
#include "problem/kursawe.hpp"
#include "problem/osyczka_kundu.hpp"
#include "problem/srinivas.hpp"
#include "problem/tanaka.hpp"
#include "problem/truss2.hpp"
#include "problem/zdt1.hpp"
#include "problem/zdt2.hpp"
#include "problem/zdt3.hpp"
#include "problem/zdt4.hpp"
#include "problem/zdt6.hpp"

namespace {

std::vector<Variable> variablesTruss2(int /*nObj*/) {
  return configuracionIncorporada().variables;
}

int tresVariables(int /*nObj*/) {
  return 3;
}

}  // namespace

// Each problem's header gives its source, its defaults and its number of
// objectives. Unconstrained problems first, then the constrained ones.
const std::vector<Problema>& catalogo() {
  static const std::vector<Problema> problemas = {
      {"truss2", "Kursawe's function on the built-in five variables (the truss2 program)", 2, false,
       variablesTruss2, tresVariables, construyeProblema<truss2>},
      problemaKursawe(),
      problemaZDT1(),
      problemaZDT2(),
      problemaZDT3(),
      problemaZDT4(),
      problemaZDT6(),
      problemaDTLZ2(),
      problemaBinhKorn(),
      problemaOsyczkaKundu(),
      problemaSrinivas(),
      problemaTanaka(),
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
