// The engine object: which configurations it refuses and how, the sizes it
// derives, seeding from the time source, the output file, copies between
// individuals and destruction.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/engine/file_error.hpp>
#include <microag/engine/seed_time.hpp>
#include <microag/problem/truss2.hpp>
#include <microag/random/random.hpp>
#include "support/engine_fixture.hpp"
#include "support/fixtures.hpp"
#include "support/generator_state.hpp"
#include "support/standard_output.hpp"

using namespace microag;

static_assert(!std::is_copy_constructible_v<MicroAG>);
static_assert(!std::is_copy_assignable_v<MicroAG>);
static_assert(std::has_virtual_destructor_v<MicroAG>);
static_assert(std::is_base_of_v<std::invalid_argument, ConfiguracionInvalida>);

namespace {

bool existe(const std::string& ruta) {
  return ::access(ruta.c_str(), F_OK) == 0;
}

bool contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

struct CasoInvalido {
  const char* nombre;
  std::function<void(Configuracion&)> cambia;
  const char* parametro;
  const char* valor;
};

TEST(Configuration, RefusesWhatTheEngineCannotRunBeforePrintingOrCreating) {
  const double noNumero = std::numeric_limits<double>::quiet_NaN();
  const double infinito = std::numeric_limits<double>::infinity();
  const std::vector<CasoInvalido> casos = {
      {"odd tamPob", [](Configuracion& c) { c.tamPob = 3; }, "tamPob", "3"},
      {"tamPob 0", [](Configuracion& c) { c.tamPob = 0; }, "tamPob", "0"},
      {"negative tamPob", [](Configuracion& c) { c.tamPob = -2; }, "tamPob", "-2"},
      {"3-gene chromosome",
       [](Configuracion& c) {
         c.variables = {{0.0, 0.07, 2}};
       },
       "nBits", "3"},
      {"a variable needing more digits than an int",
       [](Configuracion& c) {
         c.variables = {{0.0, 0.15, 400}};
       },
       "nBits", "2147483647"},
      {"no variable", [](Configuracion& c) { c.variables = {}; }, "ngenes", "0"},
      {"infinite bound", [infinito](Configuracion& c) { c.variables[1].lsup = infinito; },
       "variable 1", "[0, inf]"},
      {"tamPareto 1", [](Configuracion& c) { c.tamPareto = 1; }, "tamPareto", "1"},
      {"whole memory fixed", [](Configuracion& c) { c.pNoReemplazable = 1.0; }, "pNoReemplazable",
       "1"},
      {"memory too small for a replaceable slot", [](Configuracion& c) { c.tamMemoria = 1; },
       "pNoReemplazable", "0.3"},
      {"tamMemoria 0", [](Configuracion& c) { c.tamMemoria = 0; }, "tamMemoria", "0"},
      {"periodoElitismo 0", [](Configuracion& c) { c.periodoElitismo = 0; }, "periodoElitismo",
       "0"},
      {"nDivisiones 1", [](Configuracion& c) { c.nDivisiones = 1; }, "nDivisiones", "1"},
      {"2^63 grid cells",
       [](Configuracion& c) {
         c.nDivisiones = 2;
         c.nObj = 63;
       },
       "nDivisiones", "2"},
      {"(2^21)^3 grid cells",
       [](Configuracion& c) {
         c.nDivisiones = 2097152;
         c.nObj = 3;
       },
       "nDivisiones", "2097152"},
      {"25 divisions of 14 objectives",
       [](Configuracion& c) {
         c.nDivisiones = 25;
         c.nObj = 14;
       },
       "nDivisiones", "25"},
      {"base 1", [](Configuracion& c) { c.base = 1; }, "base", "1"},
      {"nObj 0", [](Configuracion& c) { c.nObj = 0; }, "nObj", "0"},
      {"negative nCiclos", [](Configuracion& c) { c.nCiclos = -1; }, "nCiclos", "-1"},
      {"negative nGenMicro", [](Configuracion& c) { c.nGenMicro = -1; }, "nGenMicro", "-1"},
      {"pCruza below 0", [](Configuracion& c) { c.pCruza = -0.5; }, "pCruza", "-0.5"},
      {"pCruza NaN", [noNumero](Configuracion& c) { c.pCruza = noNumero; }, "pCruza", "nan"},
      {"pMuta just above 1", [](Configuracion& c) { c.pMuta = 1.0000001; }, "pMuta", "1.0000001"},
      {"pNoReemplazable below 0", [](Configuracion& c) { c.pNoReemplazable = -0.25; },
       "pNoReemplazable", "-0.25"},
      {"pNoReemplazable NaN", [noNumero](Configuracion& c) { c.pNoReemplazable = noNumero; },
       "pNoReemplazable", "nan"},
  };
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  for (const CasoInvalido& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Configuracion c = configuracionDePrueba();
    caso.cambia(c);
    if (const auto rechazo = rechazoDe<ProblemaDePrueba>(c, archivo)) {
      EXPECT_EQ(rechazo->parametro(), caso.parametro);
      const std::string prefijo = std::string(caso.parametro) + " = " + caso.valor + ": ";
      const std::string mensaje = rechazo->what();
      EXPECT_EQ(mensaje.substr(0, prefijo.size()), prefijo);
      EXPECT_GT(mensaje.size(), prefijo.size()) << "says nothing of what is accepted";
    }
  }
}

// A refusal carries its fields, and names other parameters so that a caller
// can give them in its own terms; a variable that gets no digit is refused
// only when every variable is decoded, and says why.
TEST(Configuration, ARefusalCarriesTheVariableTheFaultAndTheRange) {
  const struct {
    const char* name;
    std::function<void(Configuracion&)> change;
    VariableDigits digits;
    std::optional<int> variable;
    std::optional<VariableFault> fault;
    std::optional<double> lowest;
    std::optional<double> highest;
    std::string acceptedInOtherTerms;
  } cases[] = {
      {"reversed bounds",
       [](Configuracion& c) {
         c.variables[2] = {1.0, 0.0, 4};
       },
       VariableDigits::required,
       2,
       VariableFault::reversedBounds,
       {},
       {},
       "the bounds are reversed: linf must be below lsup"},
      {"equal bounds",
       [](Configuracion& c) {
         c.variables[0] = {1.0, 1.0, 4};
       },
       VariableDigits::required,
       0,
       VariableFault::equalBounds,
       {},
       {},
       "the bounds are equal: lsup must be above linf"},
      {"a range below the precision",
       [](Configuracion& c) {
         c.variables[1] = {0.0, 0.01, 1};
       },
       VariableDigits::required,
       1,
       VariableFault::tooNarrow,
       {},
       {},
       "must give at least one digit: lsup - linf must be at least 10^-precision"},
      {"an infinite bound",
       [](Configuracion& c) { c.variables[1].lsup = std::numeric_limits<double>::infinity(); },
       VariableDigits::unchecked,
       1,
       {},
       {},
       {},
       "bounds must be finite numbers"},
      {"too many digits for a double",
       [](Configuracion& c) {
         c.variables[0] = {0.0, 1.0, 308};
       },
       VariableDigits::unchecked,
       0,
       {},
       {},
       {},
       "needs 1024 digits in <base> 2, and 2 to the power 1024 is beyond a double: lower the "
       "precision or the <base>"},
      {"tamPareto",
       [](Configuracion& c) { c.tamPareto = 1; },
       VariableDigits::unchecked,
       {},
       {},
       2.0,
       {},
       "must be at least 2"},
      {"pCruza",
       [](Configuracion& c) { c.pCruza = 2.0; },
       VariableDigits::unchecked,
       {},
       {},
       0.0,
       1.0,
       "must be a probability from 0 to 1"},
      {"a memory without a replaceable slot",
       [](Configuracion& c) { c.tamMemoria = 1; },
       VariableDigits::unchecked,
       {},
       {},
       {},
       {},
       "must leave at least one replaceable slot: (1 - <pNoReemplazable>) * <tamMemoria> (1) "
       "must be at least 1"},
  };
  const auto inOtherTerms = [](const std::string& parameter) { return "<" + parameter + ">"; };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Configuracion c = configuracionDePrueba();
    c.variables = {{0.0, 1.0, 2}, {0.0, 1.0, 2}, {0.0, 1.0, 2}};
    testCase.change(c);
    try {
      validaConfiguracion(c, testCase.digits);
      ADD_FAILURE() << "accepted";
    } catch (const ConfiguracionInvalida& refusal) {
      EXPECT_EQ(refusal.variableIndex(), testCase.variable);
      EXPECT_EQ(refusal.variableFault(), testCase.fault);
      EXPECT_EQ(refusal.lowest(), testCase.lowest);
      EXPECT_EQ(refusal.highest(), testCase.highest);
      EXPECT_EQ(refusal.aceptado(inOtherTerms), testCase.acceptedInOtherTerms);
      if (testCase.variable) {
        EXPECT_EQ(refusal.parametro(), "variable " + std::to_string(*testCase.variable));
      }
    }
    // Unless asked for, a variable without digits is the problem's business.
    if (testCase.fault) {
      EXPECT_NO_THROW(validaConfiguracion(c));
    }
  }
  // With iguales only the first variable's bounds are used.
  Configuracion sameVariables = configuracionDePrueba();
  sameVariables.iguales = 1;
  sameVariables.variables[1] = {1.0, 0.0, 4};
  EXPECT_NO_THROW(validaConfiguracion(sameVariables, VariableDigits::required));
}

struct CasoAceptado {
  const char* nombre;
  std::function<void(Configuracion&)> cambia;
  long long nLocalidades;
  int nReemplazable;
};

TEST(Configuration, AcceptsTheLimitsAndDerivesGridAndMemorySizes) {
  const std::vector<CasoAceptado> casos = {
      {"built-in", [](Configuracion& c) { c = configuracionIncorporada(); }, 625, 35},
      {"test configuration", [](Configuracion&) {}, 25, 7},
      {"tamPob 2, tamPareto 2, periodoElitismo 1",
       [](Configuracion& c) {
         c.tamPob = 2;
         c.tamPareto = 2;
         c.periodoElitismo = 1;
       },
       25, 7},
      {"probabilities at 0 and 1",
       [](Configuracion& c) {
         c.pCruza = 0.0;
         c.pMuta = 1.0;
       },
       25, 7},
      {"no cycle, no micro-generation",
       [](Configuracion& c) {
         c.nCiclos = 0;
         c.nGenMicro = 0;
       },
       25, 7},
      {"4-gene chromosome, 2 divisions",
       [](Configuracion& c) {
         c.variables = {{0.0, 0.15, 2}};
         c.nDivisiones = 2;
       },
       4, 7},
      {"base 3", [](Configuracion& c) { c.base = 3; }, 25, 7},
      {"grid cells beyond an int", [](Configuracion& c) { c.nDivisiones = 46341; }, 46341LL * 46341,
       7},
      {"25 divisions of 10 objectives",
       [](Configuracion& c) {
         c.nDivisiones = 25;
         c.nObj = 10;
       },
       95367431640625, 7},
      {"(2^21 - 1)^3 grid cells, just below 2^63",
       [](Configuracion& c) {
         c.nDivisiones = 2097151;
         c.nObj = 3;
       },
       9223358842721533951, 7},
      {"2^62 grid cells",
       [](Configuracion& c) {
         c.nDivisiones = 2;
         c.nObj = 62;
       },
       4611686018427387904, 7},
      {"25 divisions of 13 objectives, the most below 2^63",
       [](Configuracion& c) {
         c.nDivisiones = 25;
         c.nObj = 13;
       },
       1490116119384765625, 7},
      {"whole memory replaceable",
       [](Configuracion& c) {
         c.pNoReemplazable = 0.0;
         c.tamMemoria = 50;
       },
       25, 50},
      {"fraction rounded down",
       [](Configuracion& c) {
         c.pNoReemplazable = 0.25;
         c.tamMemoria = 50;
       },
       25, 37},
  };
  DirectorioTemporal dir;
  for (const CasoAceptado& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Configuracion c = configuracionDePrueba();
    caso.cambia(c);
    const auto motor = construyeProblema<ProblemaDePrueba>(c, dir.archivo("salida.txt").c_str());
    EXPECT_EQ(motor->nLocalidades, caso.nLocalidades);
    EXPECT_EQ(motor->nReemplazable, caso.nReemplazable);
  }
}

TEST(Seeding, RseedIsTheFirstRandOfTheTimeOverLargestRand) {
  DirectorioTemporal dir;
  for (const std::time_t t : {std::time_t{1}, std::time_t{12345}, std::time_t{1700000000}}) {
    SCOPED_TRACE(t);
    std::srand(static_cast<unsigned>(t));
    const int primero = std::rand();
    const int segundo = std::rand();
    const float esperado = static_cast<float>(static_cast<double>(primero) / 2147483647.0);

    fijaTiempoSemilla(t);
    const auto motor =
        construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), dir.archivo("a").c_str());
    EXPECT_EQ(Rseed, esperado);
    EXPECT_EQ(std::rand(), segundo) << "rand() was seeded with another value or drawn again";
    // The table is the one randomize() warms from that Rseed, untouched since.
    const EstadoGenerador construido = guardaGenerador();
    Rseed = esperado;
    randomize();
    EXPECT_TRUE(guardaGenerador() == construido);
  }
}

TEST(Seeding, EnginesWithTheSameTimeDrawTheSameStream) {
  DirectorioTemporal dir;
  const auto corrida = [&dir](std::time_t t) {
    fijaTiempoSemilla(t);
    const auto motor =
        construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), dir.archivo("a").c_str());
    std::vector<double> extracciones;
    for (int i = 0; i < 200; ++i) {
      extracciones.push_back(randomperc());
    }
    extracciones.push_back(std::rand());
    return extracciones;
  };
  const std::vector<double> primera = corrida(424242);
  EXPECT_EQ(corrida(424242), primera);
  EXPECT_NE(corrida(424243), primera);
}

// What a complete run of truss2 leaves: its archive and its output file.
struct Resultado {
  std::vector<double> objetivos;
  std::vector<int> genes;
  std::string archivo;
};

Resultado corridaCompleta(const Configuracion& c, std::time_t t, const std::string& archivo) {
  fijaTiempoSemilla(t);
  Resultado resultado;
  salidaDe([&] {
    const auto motor = construyeProblema<truss2>(c, archivo.c_str());
    motor->Alg();
    motor->terminaSalida();
    for (int i = 0; i < motor->nPareto; ++i) {
      const Individuo& miembro = motor->pareto[i];
      resultado.objetivos.insert(resultado.objetivos.end(), miembro.objetivos,
                                 miembro.objetivos + motor->nObj);
      const std::vector<int> genes = genesDe(*motor, miembro);
      resultado.genes.insert(resultado.genes.end(), genes.begin(), genes.end());
    }
  });
  resultado.archivo = leeArchivo(archivo);
  return resultado;
}

// Two runs from the same time in one process give the same archive, bit for
// bit, and the same file: nothing of the first run carries over into the
// second. Another time gives another archive.
TEST(Seeding, RunsFromTheSameTimeGiveTheSameArchiveBitForBit) {
  DirectorioTemporal dir;
  Configuracion corta = configuracionDePrueba();
  corta.nCiclos = 40;
  // Kursawe's front over [-5, 5] is long: the small archive fills up and the
  // grid takes part.
  Configuracion kursawe = configuracionIncorporada();
  kursawe.nCiclos = 300;
  kursawe.tamPareto = 10;
  kursawe.tamMemoria = 20;
  kursawe.nDivisiones = 5;
  kursawe.variables = {{-5.0, 5.0, 2}, {-5.0, 5.0, 2}, {-5.0, 5.0, 2}};
  for (const Configuracion& c : {corta, configuracionIncorporada(), kursawe}) {
    SCOPED_TRACE(std::to_string(c.nCiclos) + " cycles");
    const Resultado primera = corridaCompleta(c, 424242, dir.archivo("a"));
    const Resultado segunda = corridaCompleta(c, 424242, dir.archivo("b"));
    ASSERT_FALSE(primera.objetivos.empty());
    ASSERT_EQ(primera.objetivos.size(), segunda.objetivos.size());
    EXPECT_EQ(std::memcmp(primera.objetivos.data(), segunda.objetivos.data(),
                          primera.objetivos.size() * sizeof(double)),
              0);
    EXPECT_EQ(primera.genes, segunda.genes);
    EXPECT_EQ(primera.archivo, segunda.archivo);
  }
  EXPECT_NE(corridaCompleta(kursawe, 424243, dir.archivo("c")).archivo,
            corridaCompleta(kursawe, 424242, dir.archivo("a")).archivo);
}

TEST(Seeding, RealTimeIsReadWhenNothingIsFixed) {
  fijaTiempoSemilla(5);
  usaTiempoReal();
  const std::time_t antes = std::time(nullptr);
  const std::time_t leido = leeTiempoSemilla();
  EXPECT_GE(leido, antes);
  EXPECT_LE(leido, std::time(nullptr));
}

// Sets the process's umask for the life of the object.
class MascaraTemporal {
 public:
  explicit MascaraTemporal(mode_t mascara) : anterior_(::umask(mascara)) {}
  ~MascaraTemporal() { ::umask(anterior_); }
  MascaraTemporal(const MascaraTemporal&) = delete;
  MascaraTemporal& operator=(const MascaraTemporal&) = delete;

 private:
  mode_t anterior_;
};

TEST(OutputFile, IsCreatedWithMode0664BeforeTheUmask) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  {
    const MascaraTemporal mascara(0);
    construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), archivo.c_str());
  }
  struct stat datos {};
  ASSERT_EQ(::stat(archivo.c_str(), &datos), 0);
  EXPECT_EQ(datos.st_mode & 07777, 0664u);
}

TEST(OutputFile, ExistingFileIsEmptiedAtConstruction) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  std::ofstream(archivo) << "an earlier archive\n";
  const auto motor = construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), archivo.c_str());
  EXPECT_EQ(leeArchivo(archivo), "");
  EXPECT_TRUE(existe(archivo));
}

TEST(OutputFile, OneThatCannotBeOpenedIsRefusedWithItsNameAndReason) {
  DirectorioTemporal dir;
  const struct {
    std::string ruta;
    int error;
  } casos[] = {{dir.archivo("missing/salida.txt"), ENOENT}, {dir.ruta(), EISDIR}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.ruta);
    try {
      construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), caso.ruta.c_str());
      ADD_FAILURE() << "constructed";
    } catch (const ErrorDeArchivo& error) {
      EXPECT_TRUE(contiene(error.what(), caso.ruta)) << error.what();
      EXPECT_TRUE(contiene(error.what(), std::strerror(caso.error))) << error.what();
      EXPECT_EQ(error.archivo(), caso.ruta);
      EXPECT_EQ(error.codigo(), caso.error);
    }
  }
}

TEST(OutputFile, TerminaSalidaWritesEverythingAndCloses) {
  DirectorioTemporal dir;
  const std::string archivo = dir.archivo("salida.txt");
  const auto motor = construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), archivo.c_str());
  const double valores[] = {1.5, 2.0, 7.0};
  motor->almacena(valores, 0);
  motor->almacena(valores, -1);
  motor->almacena(valores, 2);
  motor->terminaSalida();
  EXPECT_FALSE(motor->archSalida.is_open());
  EXPECT_EQ(leeArchivo(archivo), "1.5 2 ");
}

TEST(OutputFile, TerminaSalidaReportsALostWriteWithNameAndReason) {
  if (!existe("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  const auto motor = construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), "/dev/full");
  const double valores[] = {1.0, 2.0};
  motor->almacena(valores, 2);
  try {
    motor->terminaSalida();
    ADD_FAILURE() << "no error reported";
  } catch (const ErrorDeArchivo& error) {
    EXPECT_TRUE(contiene(error.what(), "/dev/full")) << error.what();
    EXPECT_TRUE(contiene(error.what(), std::strerror(ENOSPC))) << error.what();
    EXPECT_EQ(error.archivo(), "/dev/full");
    EXPECT_EQ(error.codigo(), ENOSPC);
  }
}

TEST(Engine, ProblemsAreDeletedThroughEnginePointersPopulatedOrNot) {
  DirectorioTemporal dir;
  std::unique_ptr<MicroAG> nuevo =
      construyeProblema<ProblemaDePrueba>(configuracionDePrueba(), dir.archivo("a").c_str());
  std::unique_ptr<MicroAG> poblado = motorPoblado(configuracionDePrueba(), dir.archivo("b"));
  EXPECT_EQ(nuevo->pob, nullptr);
  EXPECT_NE(poblado->pob, nullptr);
  nuevo.reset();
  poblado.reset();
}

TEST(Engine, CopiaxxxCopiesIntoTheDestinationsOwnArrays) {
  DirectorioTemporal dir;
  const auto motor = motorPoblado(configuracionDePrueba(), dir.archivo("a"));
  Individuo& origen = motor->pob[0];
  Individuo& destino = motor->pob[1];
  int* const genesDestino = destino.cromosoma;
  double* const objetivosDestino = destino.objetivos;
  fijaObjetivos(origen, {1.25, -3.0});
  origen.loc = 17;
  const std::vector<int> genesOrigen = genesDe(*motor, origen);

  motor->copiaxxx(&destino, &origen);
  EXPECT_EQ(destino.cromosoma, genesDestino);
  EXPECT_EQ(destino.objetivos, objetivosDestino);
  EXPECT_EQ(genesDe(*motor, destino), genesOrigen);
  EXPECT_EQ(destino.objetivos[0], 1.25);
  EXPECT_EQ(destino.objetivos[1], -3.0);
  EXPECT_EQ(destino.loc, 17);

  origen.cromosoma[0] = 1 - origen.cromosoma[0];
  origen.objetivos[0] = 9.0;
  EXPECT_EQ(destino.cromosoma[0], genesOrigen[0]);
  EXPECT_EQ(destino.objetivos[0], 1.25);

  motor->copiaxxx(&destino, &destino);
  EXPECT_EQ(genesDe(*motor, destino), genesOrigen);
  EXPECT_EQ(destino.objetivos[1], -3.0);
  EXPECT_EQ(destino.loc, 17);
}

TEST(Engine, NuevaGeneracionExchangesThePopulationsWithoutCopying) {
  DirectorioTemporal dir;
  const auto motor = motorPoblado(configuracionDePrueba(), dir.archivo("a"));
  Individuo* const pob = motor->pob;
  Individuo* const nuevaPob = motor->nuevaPob;
  motor->nuevaGeneracion();
  EXPECT_EQ(motor->pob, nuevaPob);
  EXPECT_EQ(motor->nuevaPob, pob);
  motor->nuevaGeneracion();
  EXPECT_EQ(motor->pob, pob);
  EXPECT_EQ(motor->nuevaPob, nuevaPob);
}

}  // namespace
