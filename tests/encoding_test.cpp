// Tests of the chromosome encoding: the layout and the text the constructor
// prints, decoding (Gray step, bases other than 2), and the gene-level
// operators with the draws they take from the subtractive generator.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <microag/encoding/Representacion.hpp>
#include <microag/random/random.hpp>
#include "support/allocation_counter.hpp"
#include "support/generator_state.hpp"
#include "support/standard_output.hpp"

namespace {

// The caller's arrays, sized exactly, so that the sanitizer catches a read
// beyond them.
struct Variables {
  std::vector<double> linf;
  std::vector<double> lsup;
  std::vector<int> precision;
};

const Variables incorporadas = {{0.05, 0.070710678, 0.070710678, 1.05, 1.05},
                                {0.15, 0.15, 0.15, 1.015, 1.015},
                                {2, 2, 2, 2, 2}};

// The first n variables of a configuration.
Variables primeras(const Variables& todas, int n) {
  return {{todas.linf.begin(), todas.linf.begin() + n},
          {todas.lsup.begin(), todas.lsup.begin() + n},
          {todas.precision.begin(), todas.precision.begin() + n}};
}

Representacion construye(int base, const Variables& v, int iguales = 0) {
  return Representacion(base, static_cast<int>(v.linf.size()), v.linf.data(), v.lsup.data(),
                        v.precision.data(), iguales);
}

Representacion construyeEnSilencio(int base, const Variables& v, int iguales = 0) {
  CapturaSalida captura;
  return construye(base, v, iguales);
}

std::string seisCifras(double valor) {
  std::ostringstream texto;
  texto << valor;
  return texto.str();
}

void siembra(float semilla) {
  Rseed = semilla;
  randomize();
}

}  // namespace

TEST(RepresentacionLayout, BuiltInConfigurationPrintsItsLayout) {
  CapturaSalida captura;
  const Representacion r = construye(2, incorporadas);
  EXPECT_EQ(captura.texto(),
            "b 2 ngenes 5 iguales 0\n"
            "0.05 0.15 2\n"
            "4 0 0\n"
            "linf 0.05 lsup 0.15\n"
            "0.0707107 0.15 2\n"
            "3 1 1\n"
            "linf 0.0707107 lsup 0.15\n"
            "0.0707107 0.15 2\n"
            "3 2 2\n"
            "linf 0.0707107 lsup 0.15\n"
            "1.05 1.015 2\n"
            "0 3 3\n"
            "linf 1.05 lsup 1.015\n"
            "1.05 1.015 2\n"
            "0 4 4\n"
            "linf 1.05 lsup 1.015\n"
            "-0.035\n"
            "100\n"
            "0.6931470\n"
            "0\n"
            "4\n"
            "3\n"
            "3\n"
            "10bits\n");
  EXPECT_EQ(r.ngenes, 5);
  EXPECT_EQ(r.base, 2);
  EXPECT_EQ(r.nBits, 10);
  EXPECT_EQ(r.retBits(), 10);
  const int bitsVar[] = {4, 3, 3, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.bitsVar[i], bitsVar[i]) << i;
    EXPECT_EQ(r.precision[i], 2) << i;
    EXPECT_EQ(r.linf[i], incorporadas.linf[i]) << i;
    EXPECT_EQ(r.lsup[i], incorporadas.lsup[i]) << i;
  }
  EXPECT_NE(r.linf, incorporadas.linf.data());
  EXPECT_NE(r.lsup, incorporadas.lsup.data());
  EXPECT_NE(r.precision, incorporadas.precision.data());
}

TEST(RepresentacionLayout, DigitCountCoversTheRangeAtItsPrecision) {
  struct Caso {
    double linf;
    double lsup;
    int precision;
    int base;
    int digitos;
  };
  const Caso casos[] = {
      {0.0, 0.08, 2, 2, 4},  // exactly 2^3 steps gets one digit more
      {0.0, 0.07, 2, 2, 3},
      {0.0, 1.0, 0, 2, 1},
      {0.0, 0.01, 2, 2, 1},
      {0.0, 0.26, 2, 3, 3},
      {0.0, 0.27, 2, 3, 4},
      {0.05, 0.15, 2, 2, 4},
      {1.05, 1.015, 2, 2, 0},  // upper bound below the
                               // lower: no digit
      {0.5, 0.5, 2, 2, 0},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(Representacion::cuentaDigitos(caso.linf, caso.lsup, caso.precision, caso.base),
              caso.digitos)
        << caso.linf << ".." << caso.lsup << " precision " << caso.precision << " base "
        << caso.base;
  }
}

TEST(RepresentacionLayout, IgualesOneGivesEveryVariableEntryZero) {
  const Variables v = {{0.0, 0.05, 0.05, 1.0, 0.5}, {0.08, 0.15, 0.45, 1.5, 0.75}, {2, 1, 1, 1, 3}};
  CapturaSalida captura;
  const Representacion r = construye(2, v, 1);
  std::string esperado = "b 2 ngenes 5 iguales 1\n";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.bitsVar[i], 4) << i;
    EXPECT_EQ(r.precision[i], 2) << i;
    EXPECT_EQ(r.linf[i], 0.0) << i;
    EXPECT_EQ(r.lsup[i], 0.08) << i;
    esperado += "0 0.08 2\n4 " + std::to_string(i) + " 0\nlinf 0 lsup 0.08\n";
  }
  EXPECT_EQ(r.nBits, 20);
  // The summary block still reads entries 4, 3, 0, 1 and 2 in that order.
  esperado += "0.25\n1000\n0.6931478\n3\n4\n1\n3\n20bits\n";
  EXPECT_EQ(captura.texto(), esperado);
}

TEST(RepresentacionLayout, OtherIgualesValuesTakeOneEntryPerVariable) {
  for (const int iguales : {0, 2, -1}) {
    CapturaSalida captura;
    const Representacion r = construye(2, incorporadas, iguales);
    EXPECT_EQ(r.nBits, 10) << iguales;
    EXPECT_EQ(r.bitsVar[1], 3) << iguales;
    EXPECT_EQ(r.linf[1], 0.070710678) << iguales;
    const std::string texto = captura.texto();
    EXPECT_EQ(texto.rfind("b 2 ngenes 5 iguales " + std::to_string(iguales) + "\n", 0), 0u);
    EXPECT_NE(texto.find("\n3 2 2\n"), std::string::npos) << iguales;
  }
}

TEST(RepresentacionLayout, SummaryOfFewerThanFiveVariablesReadsOnlyTheirEntries) {
  struct Caso {
    int n;
    const char* texto;
  };
  const Caso casos[] = {
      {3,
       "b 2 ngenes 3 iguales 0\n"
       "0.05 0.15 2\n"
       "4 0 0\n"
       "linf 0.05 lsup 0.15\n"
       "0.0707107 0.15 2\n"
       "3 1 1\n"
       "linf 0.0707107 lsup 0.15\n"
       "0.0707107 0.15 2\n"
       "3 2 2\n"
       "linf 0.0707107 lsup 0.15\n"
       "0.693147\n"
       "4\n"
       "3\n"
       "3\n"
       "10bits\n"},
      {1,
       "b 2 ngenes 1 iguales 0\n"
       "0.05 0.15 2\n"
       "4 0 0\n"
       "linf 0.05 lsup 0.15\n"
       "0.693147\n"
       "4\n"
       "4bits\n"},
  };
  for (const Caso& caso : casos) {
    CapturaSalida captura;
    const Representacion r = construye(2, primeras(incorporadas, caso.n));
    EXPECT_EQ(captura.texto(), caso.texto) << caso.n << " variables";
  }
}

TEST(RepresentacionDecoding, BuiltInChromosomesDecodeThroughTheGrayStep) {
  const Representacion r = construyeEnSilencio(2, incorporadas);
  struct Caso {
    int cromosoma[10];
    const char* valores[3];
    int sumas[3];  // each variable's digits read in binary after the Gray step
  };
  const Caso casos[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"0.05", "0.0707107", "0.0707107"}, {0, 0, 0}},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {"0.15", "0.15", "0.15"}, {15, 7, 7}},
      {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {"0.0833333", "0.127346", "0.0933648"}, {5, 5, 2}},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {"0.05", "0.0707107", "0.116019"}, {0, 0, 4}},
  };
  const double mayores[3] = {15.0, 7.0, 7.0};
  for (const Caso& caso : casos) {
    int cromosoma[10];
    r.copia(cromosoma, caso.cromosoma, 10);
    for (int v = 0; v < 3; ++v) {
      double valor = 0.0;
      EXPECT_EQ(cuentaAsignaciones([&] { valor = r.decodifica(v, cromosoma); }), 0)
          << "decoding allocated";
      EXPECT_EQ(seisCifras(valor), caso.valores[v]) << "variable " << v;
      // The range times the sum comes first, then the division.
      EXPECT_EQ(valor, r.linf[v] + ((r.lsup[v] - r.linf[v]) * caso.sumas[v]) / mayores[v])
          << "variable " << v;
    }
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(cromosoma[i], caso.cromosoma[i]) << "decoding changed gene " << i;
    }
  }
}

TEST(RepresentacionDecoding, GrayToBinaryReturnsANewArrayOfPrefixParities) {
  const Representacion r = construyeEnSilencio(2, incorporadas);
  const int gray[10] = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1};
  const int binario[10] = {1, 1, 0, 1, 1, 1, 0, 0, 0, 1};
  int* resultado = nullptr;
  EXPECT_EQ(cuentaAsignaciones([&] { resultado = r.gray_A_binario(gray); }), 1);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(resultado[i], binario[i]) << i;
  }
  delete[] resultado;
}

TEST(RepresentacionDecoding, OtherBasesReadDigitsWithoutTheGrayStep) {
  // Two variables of three base-3 digits each (26 steps need 3 digits).
  const Variables v = {{0.0, 1.0}, {0.26, 1.26}, {2, 2}};
  const Representacion r = construyeEnSilencio(3, v);
  ASSERT_EQ(r.nBits, 6);
  const int cromosoma[6] = {2, 1, 0, 1, 0, 2};
  EXPECT_DOUBLE_EQ(r.decodifica(0, cromosoma), 0.26 * 5 / 26);         // 2 + 1 * 3
  EXPECT_DOUBLE_EQ(r.decodifica(1, cromosoma), 1.0 + 0.26 * 19 / 26);  // 1 + 2 * 9
  const int dosses[6] = {2, 2, 2, 2, 2, 2};
  EXPECT_DOUBLE_EQ(r.decodifica(0, dosses), 0.26);
}

TEST(RepresentacionDecoding, DecodificaTodasGivesWhatDecodificaGivesForEachVariable) {
  const Variables v = {{0.05, 0.070710678, -5.0, 0.0}, {0.15, 0.15, 5.0, 1.0}, {2, 2, 3, 4}};
  siembra(0.25f);
  for (const int base : {2, 3}) {
    const Representacion r = construyeEnSilencio(base, v);
    for (int prueba = 0; prueba < 50; ++prueba) {
      int* cromosoma = r.genera();
      double todas[4];
      r.decodificaTodas(cromosoma, todas);
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(todas[i], r.decodifica(i, cromosoma)) << "base " << base << ", variable " << i;
      }
      delete[] cromosoma;
    }
  }
}

TEST(RepresentacionDecoding, BeyondFiftyThreeBinaryDigitsTheSumRoundsAsItGoes) {
  // 60 binary digits: binary 1 at positions 0, 2, 53 and 55. Summed in
  // double from position 0 upward, 2^53 + 5 rounds to 2^53 + 4 and then
  // 2^55 + 2^53 + 4 to 2^55 + 2^53; the exact sum would round to
  // 2^55 + 2^53 + 8. The divisor 2^60 - 1 is 2^60 in double.
  const Variables v = {{0.0}, {1.0}, {18}};
  const Representacion r = construyeEnSilencio(2, v);
  ASSERT_EQ(r.nBits, 60);
  std::vector<int> gray(60, 0);
  for (const int posicion : {0, 1, 2, 3, 53, 54, 55, 56}) {
    gray[static_cast<std::size_t>(posicion)] = 1;  // the binary digit changes here
  }
  EXPECT_EQ(r.decodifica(0, gray.data()), 0.0390625);  // (2^55 + 2^53) / 2^60
}

TEST(RepresentacionDecoding, DecodingFollowsChangesOfTheBaseAndTheDigitCounts) {
  // One variable over [0, 0.15] at precision 2: 4 binary digits.
  const Variables v = {{0.0}, {0.15}, {2}};
  Representacion r = construyeEnSilencio(2, v);
  ASSERT_EQ(r.bitsVar[0], 4);
  const int grayArriba[4] = {1, 0, 0, 0};  // binary 1111, the upper bound
  EXPECT_DOUBLE_EQ(r.decodifica(0, grayArriba), 0.15);
  r.bitsVar[0] = 3;  // binary 111 is now the upper bound
  EXPECT_DOUBLE_EQ(r.decodifica(0, grayArriba), 0.15);
  r.bitsVar[0] = 4;
  r.base = 3;
  const int dosses[4] = {2, 2, 2, 2};  // the upper bound in base 3
  double todas[1];
  r.decodificaTodas(dosses, todas);
  EXPECT_DOUBLE_EQ(todas[0], 0.15);
  const int uno[4] = {1, 0, 0, 0};
  EXPECT_DOUBLE_EQ(r.decodifica(0, uno), 0.15 / 80);
}

TEST(RepresentacionChromosomes, GeneraTakesOneDrawPerDigit) {
  for (const int base : {2, 3}) {
    const Variables v = {{0.0, 0.0}, {0.08, 0.26}, {2, 2}};
    const Representacion r = construyeEnSilencio(base, v);
    siembra(0.5f);
    std::vector<int> esperados;
    for (int i = 0; i < r.nBits; ++i) {
      esperados.push_back(rnd(0, base - 1));
    }
    const float siguiente = randomperc();
    siembra(0.5f);
    int* cromosoma = r.genera();
    for (int i = 0; i < r.nBits; ++i) {
      EXPECT_EQ(cromosoma[i], esperados[static_cast<std::size_t>(i)]) << "base " << base;
    }
    EXPECT_EQ(randomperc(), siguiente) << "base " << base;
    delete[] cromosoma;
  }
}

TEST(RepresentacionChromosomes, InicializaGivesZerosWithoutDrawing) {
  const Representacion r = construyeEnSilencio(2, incorporadas);
  siembra(0.5f);
  int* cromosoma = r.inicializa();
  for (int i = 0; i < r.nBits; ++i) {
    EXPECT_EQ(cromosoma[i], 0) << i;
  }
  EXPECT_EQ(randomperc(), 0.737237334f);
  delete[] cromosoma;
}

TEST(RepresentacionOperators, CruzaExchangesTheGenesBetweenTheCutsInclusive) {
  const Representacion r = construyeEnSilencio(2, incorporadas);
  struct Caso {
    int corte1;
    int corte2;
    int desde;  // first exchanged position
    int hasta;  // last exchanged position
  };
  const Caso casos[] = {{2, 5, 2, 5}, {3, 3, 3, 3}, {5, 2, 0, -1}, {0, 9, 0, 9}};
  for (const Caso& caso : casos) {
    int a[10];
    int b[10];
    for (int i = 0; i < 10; ++i) {
      a[i] = i;
      b[i] = 10 + i;
    }
    r.cruza(a, b, caso.corte1, caso.corte2);
    for (int i = 0; i < 10; ++i) {
      const bool cambia = caso.desde <= i && i <= caso.hasta;
      EXPECT_EQ(a[i], cambia ? 10 + i : i) << caso.corte1 << ".." << caso.corte2 << " at " << i;
      EXPECT_EQ(b[i], cambia ? i : 10 + i) << caso.corte1 << ".." << caso.corte2 << " at " << i;
    }
  }
}

namespace {

struct Prediccion {
  std::vector<bool> muta;  // per gene: whether its trial succeeds
  float siguiente;         // the draw that follows the mutation
};

// Reads from the coming draws, and then restores the generator, which genes of
// a binary chromosome a mutation with probability p changes: each gene takes
// one trial, and a changed one takes draws of a digit until one differs.
Prediccion predice(const int* cromosoma, int nBits, float p) {
  return sorteosSiguientes([&] {
    Prediccion prediccion{std::vector<bool>(static_cast<std::size_t>(nBits)), 0.0f};
    for (int i = 0; i < nBits; ++i) {
      if (randomperc() <= p) {
        prediccion.muta[static_cast<std::size_t>(i)] = true;
        while ((randomperc() >= 0.5f ? 1 : 0) == cromosoma[i]) {
        }
      }
    }
    prediccion.siguiente = randomperc();
    return prediccion;
  });
}

}  // namespace

TEST(RepresentacionOperators, MutaComplementsTheGenesWhoseTrialSucceeds) {
  const Representacion r = construyeEnSilencio(2, incorporadas);
  for (const float p : {0.0f, 0.3f, 1.0f}) {
    siembra(0.5f);
    int cromosoma[10] = {0, 1, 1, 0, 1, 0, 0, 1, 1, 0};
    int total = 0;
    for (int ronda = 0; ronda < 20; ++ronda) {
      const Prediccion prediccion = predice(cromosoma, 10, p);
      int antes[10];
      r.copia(antes, cromosoma, 10);
      const int cambiados = r.muta(cromosoma, p);
      int esperados = 0;
      for (int i = 0; i < 10; ++i) {
        const bool muta = prediccion.muta[static_cast<std::size_t>(i)];
        esperados += muta ? 1 : 0;
        EXPECT_EQ(cromosoma[i], muta ? 1 - antes[i] : antes[i]) << "p " << p << " gene " << i;
      }
      EXPECT_EQ(cambiados, esperados) << "p " << p;
      EXPECT_EQ(randomperc(), prediccion.siguiente) << "p " << p;
      total += cambiados;
    }
    if (p == 0.0f) {
      EXPECT_EQ(total, 0);
    } else if (p == 1.0f) {
      EXPECT_EQ(total, 200);
    } else {
      EXPECT_GT(total, 0);
      EXPECT_LT(total, 200);
    }
  }
}

TEST(RepresentacionArrays, CopiaAndImprimeHandleCountsUpToTheGivenOne) {
  const Representacion r = construyeEnSilencio(2, incorporadas);
  int enteros[3] = {7, 8, 9};
  const int origen[3] = {1, 2, 3};
  r.copia(enteros, origen, 0);
  r.copia(enteros, origen, -1);
  EXPECT_EQ(enteros[0], 7);
  r.copia(enteros, origen, 2);
  EXPECT_EQ(enteros[1], 2);
  EXPECT_EQ(enteros[2], 9);
  double reales[2] = {0.0, 0.0};
  const double origenReal[2] = {0.070710678, 100.0};
  r.copia(reales, origenReal, 2);
  EXPECT_EQ(reales[0], 0.070710678);

  CapturaSalida captura;
  r.imprime(enteros, 3);
  r.imprime(reales, 2);
  r.imprime(reales, 0);
  EXPECT_EQ(captura.texto(), "1 2 9 0.0707107 100 ");
}
