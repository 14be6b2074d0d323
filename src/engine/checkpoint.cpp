// The saved state of a run: what it holds, its format, and the checks that
// refuse a state that cannot be trusted before anything is changed.
#include "engine/checkpoint.hpp"

#include <algorithm>
#include <array>
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/array.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include <microag/random/randEvolutiva.hpp>
#include <microag/random/random.hpp>
#include "engine/bounded_read.hpp"
#include "engine/file_replacement.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

constexpr char kHeader[] = "microag checkpoint\n";
constexpr std::uint32_t kFormatVersion = 1;

struct SavedIndividual {
  std::vector<double> objetivos;
  std::vector<int> cromosoma;
  long long loc = 0;
  int violacion = 0;

  template <class Archive>
  void serialize(Archive& a) {
    a(objetivos, cromosoma, loc, violacion);
  }
};

// The engine's configuration as (name, value) pairs; reals in hexadecimal so
// that a difference in the last bit shows.
using Fingerprint = std::vector<std::pair<std::string, std::string>>;

struct State {
  std::string version;
  std::string identity;
  Fingerprint configuration;
  std::array<double, 55> oldrand{};
  int jrand = 0;
  float rseed = 0.0f;
  double rndx2 = 0.0;
  int rndcalcflag = 0;
  int secondarySeed = 0;
  int secondaryStarted = 0;
  unsigned randSeed = 0;
  long long extractions = 0;
  std::int64_t nCruzas = 0;
  std::int64_t nMutaciones = 0;
  std::int64_t evaluationCount = 0;
  int posMemoria = 0;
  int nPareto = 0;
  long long cyclesRun = 0;
  std::vector<SavedIndividual> pob, nuevaPob, memoria, pareto;
  std::vector<double> anchoDiv, inicioDiv;
  // The evaluated points kept for the screening's model, oldest first: their
  // variables, objectives and violations one point after another. Saved
  // only by a run that keeps them, whose configuration names
  // screeningHistory.
  std::vector<double> historyValues, historyObjectives;
  std::vector<int> historyViolations;
  // Where the run stands inside its cycle (MicroAG::position). Saved after
  // the rest only while a batch waits, so that a state saved between two
  // cycles keeps its form.
  int waiting = 0;
  int generation = 0;
  // With asynchronous micro-populations, always saved after the position:
  // each micro-population's position (MicroAG::populationPositions), the
  // cycles of a micro-population ended and the completions so far.
  bool asynchronous = false;
  std::vector<int> populationWaiting, populationGeneration;
  std::int64_t populationCyclesEnded = 0;
  std::vector<int> completionOrder;
  // The points skipped after a failed evaluation (MicroAG::failedEvaluations),
  // each its variables and its reason: saved after the position (written
  // then even between two cycles) only when there are any, so that the state
  // of a run without failures keeps its form.
  std::vector<std::pair<std::vector<double>, std::string>> failures;

  // The payload's length, which no list it holds can exceed: set before
  // loading, never saved.
  std::uint64_t payloadBytes = 0;

  template <class Archive>
  void save(Archive& a) const {
    a(version, identity, configuration, oldrand, jrand, rseed, rndx2, rndcalcflag, secondarySeed,
      secondaryStarted, randSeed, extractions, nCruzas, nMutaciones, evaluationCount, posMemoria,
      nPareto, cyclesRun, pob, nuevaPob, memoria, pareto, anchoDiv, inicioDiv);
    if (keepsHistory()) {
      a(historyValues, historyObjectives, historyViolations);
    }
    if (waiting != 0 || asynchronous || !failures.empty()) {
      a(waiting, generation);
    }
    if (asynchronous) {
      a(populationWaiting, populationGeneration, populationCyclesEnded, completionOrder);
    }
    if (!failures.empty()) {
      a(failures);
    }
  }

  // The asynchronous block's fields, as load reads the others.
  template <class Archive>
  void loadAsynchronous(Archive& a) {
    loadNumbers(a, populationWaiting);
    loadNumbers(a, populationGeneration);
    a(populationCyclesEnded);
    loadNumbers(a, completionOrder);
  }

  // The failures after the position (and the asynchronous block), every
  // length checked.
  template <class Archive>
  void loadFailures(Archive& a) {
    failures.resize(loadLength(a, 2 * sizeof(cereal::size_type)));
    for (auto& [variables, reason] : failures) {
      loadNumbers(a, variables);
      loadText(a, reason);
    }
  }

  // The same fields, every length checked against what the payload can
  // hold before anything is allocated for it.
  template <class Archive>
  void load(Archive& a) {
    loadText(a, version);
    loadText(a, identity);
    configuration.resize(loadLength(a, 2 * sizeof(cereal::size_type)));
    for (auto& [name, value] : configuration) {
      loadText(a, name);
      loadText(a, value);
    }
    a(oldrand, jrand, rseed, rndx2, rndcalcflag, secondarySeed, secondaryStarted, randSeed,
      extractions, nCruzas, nMutaciones, evaluationCount, posMemoria, nPareto, cyclesRun);
    for (std::vector<SavedIndividual>* list : {&pob, &nuevaPob, &memoria, &pareto}) {
      // Two lengths, a loc and a violation at the least.
      list->resize(loadLength(a, 2 * sizeof(cereal::size_type) + sizeof(long long) + sizeof(int)));
      for (SavedIndividual& g : *list) {
        loadNumbers(a, g.objetivos);
        loadNumbers(a, g.cromosoma);
        a(g.loc, g.violacion);
      }
    }
    loadNumbers(a, anchoDiv);
    loadNumbers(a, inicioDiv);
    if (keepsHistory()) {
      loadNumbers(a, historyValues);
      loadNumbers(a, historyObjectives);
      loadNumbers(a, historyViolations);
    }
  }

  bool keepsHistory() const {
    return std::any_of(configuration.begin(), configuration.end(),
                       [](const auto& entry) { return entry.first == "screeningHistory"; });
  }

 private:
  // A length read from the payload, of elements of at least `bytesEach`
  // bytes: refused when the payload cannot hold them.
  template <class Archive>
  std::size_t loadLength(Archive& a, std::size_t bytesEach) const {
    cereal::size_type n = 0;
    a(cereal::make_size_tag(n));
    if (n > payloadBytes / bytesEach) {
      throw InvalidState("corrupted: a list of " + std::to_string(n) + " elements in a state of " +
                         std::to_string(payloadBytes) + " bytes");
    }
    return static_cast<std::size_t>(n);
  }

  template <class Archive>
  void loadText(Archive& a, std::string& s) const {
    s.resize(loadLength(a, 1));
    a(cereal::binary_data(&s[0], s.size()));
  }

  template <class Archive, typename T>
  void loadNumbers(Archive& a, std::vector<T>& v) const {
    v.resize(loadLength(a, sizeof(T)));
    a(cereal::binary_data(v.data(), v.size() * sizeof(T)));
  }
};

template <typename T>
std::string text(T value) {
  std::ostringstream s;
  s << std::hexfloat << value;
  return s.str();
}

// The value of the entry of that name, or nullptr.
const std::string* valueOf(const Fingerprint& h, const std::string& name) {
  for (const auto& [n, v] : h) {
    if (n == name) {
      return &v;
    }
  }
  return nullptr;
}

// A parameter's value as a saved state holds it: an int's or a choice's
// number in decimal, a real in hexadecimal.
std::string footprintText(const Parameter& p, double value) {
  return p.type == ParameterType::integer || p.type == ParameterType::choice
             ? std::to_string(static_cast<int>(value))
             : text(value);
}

// The value of the entry of that name; a variation that a state does not name
// has its default ("none" for a list).
std::string textOf(const Fingerprint& h, const std::string& name) {
  if (const std::string* v = valueOf(h, name)) {
    return *v;
  }
  const Parameter* p = findParameter(name);
  if (p != nullptr && p->variation) {
    return p->type == ParameterType::text ? "none" : footprintText(*p, p->engineDefault());
  }
  return "nothing";
}

std::uint64_t fnv1a(const std::string& data) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : data) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// A text of the payload as a message shows it: bytes outside printable
// ASCII as \xHH, and no more than 200 characters of it.
std::string printable(const std::string& text) {
  constexpr std::size_t kShown = 200;
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      shown += static_cast<char>(c);
    } else {
      static const char kDigits[] = "0123456789abcdef";
      shown += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
    }
  }
  return text.size() > kShown ? shown + "..." : shown;
}

std::string reasonFor(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

void requireOwnVersion(const State& e) {
  if (e.version != MICROAG_VERSION) {
    throw InvalidState("saved by microag " + printable(e.version) + ", this is microag " +
                       MICROAG_VERSION);
  }
}

}  // namespace

// The engine's private parts that saving and restoring reach.
class StateAccess {
 public:
  static Fingerprint footprint(const MicroAG& m) {
    // The parameters in the engine's constructor order, the sizes it takes
    // from elsewhere (the variables, the objectives) after pMuta, as the
    // constructor has them, and the chromosome's length.
    Fingerprint h;
    for (const Parameter& p : parameterRegistry()) {
      if (p.variation) {
        continue;  // named below only when it is in use
      }
      h.emplace_back(p.name, footprintText(p, p.field.ofEngine(m)));
      if (p.type == ParameterType::mutation) {
        h.emplace_back("ngenes", text(m.ngenes));
        h.emplace_back("nObj", text(m.nObj));
      }
    }
    h.emplace_back("nBits", text(m.nBits));
    for (int v = 0; v < m.ngenes; ++v) {
      h.emplace_back("variable " + std::to_string(v),
                     text(m.linf[v]) + " " + text(m.lsup[v]) + " " + text(m.precision[v]));
    }
    // The variations, the choices first, named only when they differ from
    // the engine's own algorithm, so that its states keep their form.
    for (const bool choices : {true, false}) {
      for (const Parameter& p : parameterRegistry()) {
        if (!p.variation || (p.type == ParameterType::choice) != choices) {
          continue;
        }
        if (p.type == ParameterType::text) {
          // A list as its text (its reals round-trip), named when given.
          if (const std::string value = p.field.textOfEngine(m); !value.empty()) {
            h.emplace_back(p.name, value);
          }
        } else if (const double value = p.field.ofEngine(m); value != p.engineDefault()) {
          h.emplace_back(p.name, footprintText(p, value));
        }
      }
    }
    return h;
  }

  static State state(const MicroAG& m, const std::string& identity) {
    if (m.pob == nullptr) {
      throw std::logic_error("saveState: the engine has not run; there is no state to save");
    }
    State e;
    e.version = MICROAG_VERSION;
    e.identity = identity;
    e.configuration = footprint(m);
    std::copy(std::begin(oldrand), std::end(oldrand), e.oldrand.begin());
    e.jrand = jrand;
    e.rseed = Rseed;
    e.rndx2 = rndx2;
    e.rndcalcflag = rndcalcflag;
    const RandEvolutivaState secondary = randEvolutivaState();
    e.secondarySeed = secondary.seed;
    e.secondaryStarted = secondary.started;
    e.randSeed = secondary.randSeed;
    e.extractions = secondary.extractions;
    e.nCruzas = m.nCruzas;
    e.nMutaciones = m.nMutaciones;
    e.evaluationCount = m.evaluationCount;
    e.posMemoria = m.memory.position;
    e.nPareto = m.archive.size;
    e.cyclesRun = m.cyclesRun;
    e.waiting = static_cast<int>(m.position.waiting);
    e.generation = m.position.generation;
    // Whenever the configuration names it, so that reading knows it follows.
    e.asynchronous = m.asynchronous;
    if (e.asynchronous) {
      for (int k = 0; k < m.microPopulations; ++k) {
        const RunPosition p = k < static_cast<int>(m.populationPositions.size())
                                  ? m.populationPositions[static_cast<std::size_t>(k)]
                                  : RunPosition{};
        e.populationWaiting.push_back(static_cast<int>(p.waiting));
        e.populationGeneration.push_back(p.generation);
      }
      e.populationCyclesEnded = m.populationCyclesEnded;
      e.completionOrder = m.completionOrder;
    }
    for (const FailedEvaluation& f : m.failedEvaluations) {
      e.failures.emplace_back(f.variables, f.reason);
    }
    // The micro-populations one after another, the first first.
    e.pob = save(m, m.pob, m.tamPob);
    e.nuevaPob = save(m, m.nuevaPob, m.tamPob);
    for (const auto& [others, otherNew] : m.otherPopulations) {
      for (auto [list, population] :
           {std::pair{&e.pob, others}, std::pair{&e.nuevaPob, otherNew}}) {
        std::vector<SavedIndividual> more = save(m, population, m.tamPob);
        list->insert(list->end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
      }
    }
    // The parts: the memory, then the archive and its grid.
    e.memoria = save(m, m.memory.slots, m.memory.size);
    e.pareto = save(m, m.archive.members, m.archive.capacity);
    e.anchoDiv.assign(m.archive.widths, m.archive.widths + m.archive.nObj);
    e.inicioDiv.assign(m.archive.origins, m.archive.origins + m.archive.nObj);
    for (const MicroAG::EvaluatedPoint& p : m.evaluatedPoints) {
      e.historyValues.insert(e.historyValues.end(), p.values.begin(), p.values.end());
      e.historyObjectives.insert(e.historyObjectives.end(), p.objectives.begin(),
                                 p.objectives.end());
      e.historyViolations.push_back(p.violation);
    }
    return e;
  }

  // Refuses a state that does not fit the engine, before anything changes.
  static void requireCompatible(const MicroAG& m, const State& e, const std::string& identity) {
    requireOwnVersion(e);
    if (e.identity != identity) {
      throw InvalidState("saved by a run of " + printable(e.identity) + ", not of " +
                         printable(identity));
    }
    const Fingerprint own = footprint(m);
    std::size_t n = 0;
    while (n < own.size() && n < e.configuration.size() && own[n] == e.configuration[n]) {
      ++n;
    }
    if (n < own.size() || n < e.configuration.size()) {
      // The first entry that differs, by its name: one side may lack it.
      const bool onlySaved = n < e.configuration.size() &&
                             (n >= own.size() || valueOf(own, e.configuration[n].first) == nullptr);
      const std::string& name = onlySaved ? e.configuration[n].first : own[n].first;
      throw InvalidState("saved by a run of another configuration: " + printable(name) + " was " +
                         printable(textOf(e.configuration, name)) + ", here " + textOf(own, name));
    }
    const int populations = m.tamPob * m.microPopulations;
    const bool sizes = fits(m, e.pob, populations) && fits(m, e.nuevaPob, populations) &&
                       fits(m, e.memoria, m.memory.size) && fits(m, e.pareto, m.archive.capacity) &&
                       e.anchoDiv.size() == static_cast<std::size_t>(m.nObj) &&
                       e.inicioDiv.size() == static_cast<std::size_t>(m.nObj);
    const bool counters =
        e.jrand >= 0 && e.jrand < 55 && e.nPareto >= 0 && e.nPareto <= m.archive.capacity &&
        e.posMemoria >= 0 && e.posMemoria < m.memory.replaceable && e.cyclesRun >= 0 &&
        e.cyclesRun <= m.nCiclos && e.nCruzas >= 0 && e.nMutaciones >= 0 && plausibleDraws(m, e);
    // The subtractive generator's values lie in [0, 1]; a value outside (NaN
    // among them) would turn into an index out of range.
    const bool generadores = std::all_of(e.oldrand.begin(), e.oldrand.end(),
                                         [](double v) { return v >= 0.0 && v <= 1.0; }) &&
                             std::isfinite(e.rndx2) && (e.rndcalcflag == 0 || e.rndcalcflag == 1) &&
                             (e.secondaryStarted == 0 || e.secondaryStarted == 1);
    // A batch waits at the start before any cycle, or for the children of a
    // micro-generation of a cycle still to complete.
    const bool position = (e.waiting == 0 && e.generation == 0) ||
                          (e.waiting == static_cast<int>(Waiting::start) && e.generation == 0 &&
                           e.cyclesRun == 0 && e.nPareto == 0) ||
                          (e.waiting == static_cast<int>(Waiting::children) && e.generation >= 0 &&
                           e.generation < m.nGenMicro && e.cyclesRun < m.nCiclos);
    const std::size_t kept = e.historyViolations.size();
    const bool history = kept <= m.screeningPointsKept() &&
                         static_cast<std::int64_t>(kept) <= e.evaluationCount &&
                         e.historyValues.size() == kept * static_cast<std::size_t>(m.ngenes) &&
                         e.historyObjectives.size() == kept * static_cast<std::size_t>(m.nObj) &&
                         std::all_of(e.historyViolations.begin(), e.historyViolations.end(),
                                     [](int v) { return v >= 0; });
    if (!sizes || !counters || !generadores || !position || !history || !asynchronousFits(m, e)) {
      throw InvalidState("the state does not fit its own configuration (corrupted)");
    }
    if (e.nPareto == m.archive.capacity) {
      for (int i = 0; i < e.nPareto; ++i) {
        const long long loc = e.pareto[static_cast<std::size_t>(i)].loc;
        if (loc < 0 || loc >= m.archive.cells) {
          throw InvalidState("an archive member lies outside the grid (corrupted)");
        }
      }
    }
  }

  static void apply(MicroAG& m, const State& e) {
    if (m.pob != nullptr) {
      throw std::logic_error("restoreState: the engine has run; construct a new one");
    }
    const auto size = static_cast<std::size_t>(m.tamPob);
    m.pob = restore(m, e.pob, 0, size);
    m.nuevaPob = restore(m, e.nuevaPob, 0, size);
    for (int k = 1; k < m.microPopulations; ++k) {
      auto& [others, otherNew] = m.otherPopulations.emplace_back(nullptr, nullptr);
      others = restore(m, e.pob, static_cast<std::size_t>(k) * size, size);
      otherNew = restore(m, e.nuevaPob, static_cast<std::size_t>(k) * size, size);
    }
    m.memory.slots = restore(m, e.memoria, 0, e.memoria.size());
    m.memory.position = e.posMemoria;
    m.archive.members = restore(m, e.pareto, 0, e.pareto.size());
    m.archive.size = e.nPareto;
    std::copy(e.anchoDiv.begin(), e.anchoDiv.end(), m.archive.widths);
    std::copy(e.inicioDiv.begin(), e.inicioDiv.end(), m.archive.origins);
    // The counts matter only while the archive is full, and then they are
    // the number of members in each cell.
    m.archive.recount();
    m.evaluatedPoints.clear();
    const auto d = static_cast<std::ptrdiff_t>(m.ngenes);
    const auto objectives = static_cast<std::ptrdiff_t>(m.nObj);
    for (std::size_t i = 0; i < e.historyViolations.size(); ++i) {
      const auto at = static_cast<std::ptrdiff_t>(i);
      MicroAG::EvaluatedPoint& p = m.evaluatedPoints.emplace_back();
      p.values.assign(e.historyValues.begin() + at * d, e.historyValues.begin() + (at + 1) * d);
      p.objectives.assign(e.historyObjectives.begin() + at * objectives,
                          e.historyObjectives.begin() + (at + 1) * objectives);
      p.violation = e.historyViolations[i];
    }
    m.nCruzas = e.nCruzas;
    m.nMutaciones = e.nMutaciones;
    m.evaluationCount = e.evaluationCount;
    m.cyclesRun = static_cast<long>(e.cyclesRun);
    m.position = {static_cast<Waiting>(e.waiting), e.generation};
    m.populationPositions.clear();
    for (std::size_t k = 0; k < e.populationWaiting.size(); ++k) {
      m.populationPositions.push_back(
          {static_cast<Waiting>(e.populationWaiting[k]), e.populationGeneration[k]});
    }
    m.populationCyclesEnded = e.populationCyclesEnded;
    m.completionOrder = e.completionOrder;
    m.failedEvaluations.clear();
    for (const auto& [variables, reason] : e.failures) {
      m.failedEvaluations.push_back({variables, reason});
    }
    std::copy(e.oldrand.begin(), e.oldrand.end(), std::begin(oldrand));
    jrand = e.jrand;
    Rseed = e.rseed;
    rndx2 = e.rndx2;
    rndcalcflag = e.rndcalcflag;
    restoreRandEvolutionary({e.secondarySeed, e.secondaryStarted, e.randSeed, e.extractions});
  }

 private:
  // The asynchronous block fits the run: a position for each
  // micro-population, its children waited for in a micro-generation of its
  // cycle or nothing; the cycles ended within the run's cycle and its
  // micro-populations' cycles; completions of micro-populations that exist.
  static bool asynchronousFits(const MicroAG& m, const State& e) {
    const int k = m.microPopulations;
    if (!e.asynchronous || k == 1) {
      return true;  // one micro-population runs in lockstep
    }
    const auto populations = static_cast<std::size_t>(k);
    if (e.populationWaiting.size() != populations || e.populationGeneration.size() != populations ||
        (e.waiting != 0 && e.waiting != static_cast<int>(Waiting::start))) {
      return false;
    }
    std::int64_t inProgress = 0;
    for (std::size_t i = 0; i < populations; ++i) {
      const int w = e.populationWaiting[i];
      const int g = e.populationGeneration[i];
      if (w == static_cast<int>(Waiting::children)) {
        inProgress += 1;
        if (g < 0 || g >= m.nGenMicro) {
          return false;
        }
      } else if (w != 0 || g != 0) {
        return false;
      }
    }
    const std::int64_t ended = e.populationCyclesEnded;
    return ended / k == e.cyclesRun &&
           ended + inProgress <= static_cast<std::int64_t>(m.nCiclos) * k &&
           std::all_of(e.completionOrder.begin(), e.completionOrder.end(),
                       [k](int c) { return c >= 0 && c < k; });
  }

  static std::vector<SavedIndividual> save(const MicroAG& m, const Individuo* inds, int n) {
    std::vector<SavedIndividual> saved(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      SavedIndividual& g = saved[static_cast<std::size_t>(i)];
      g.objetivos.assign(inds[i].objetivos, inds[i].objetivos + m.nObj);
      g.cromosoma.assign(inds[i].cromosoma, inds[i].cromosoma + m.nBits);
      g.loc = inds[i].loc;
      g.violacion = inds[i].violacion;
    }
    return saved;
  }

  static bool fits(const MicroAG& m, const std::vector<SavedIndividual>& inds, int n) {
    if (inds.size() != static_cast<std::size_t>(n)) {
      return false;
    }
    for (const SavedIndividual& g : inds) {
      if (g.objetivos.size() != static_cast<std::size_t>(m.nObj) ||
          g.cromosoma.size() != static_cast<std::size_t>(m.nBits)) {
        return false;
      }
      for (const int digit : g.cromosoma) {
        if (digit < 0 || digit >= m.base) {
          return false;
        }
      }
    }
    return true;
  }

  // The evaluations and the secondary generator's draws that a run of the
  // cycles saved can have made, so that restoring (which replays the draws)
  // ends. Each cycle evaluates every offspring of its micro-generations and
  // at most one population and memory more; the engine draws once, and a
  // problem that draws does so for its evaluations: at most kDrawsPerEvaluation
  // each.
  static bool plausibleDraws(const MicroAG& m, const State& e) {
    constexpr double kDrawsPerEvaluation = 1024;
    const double initial = static_cast<double>(m.tamPob) + m.tamMemoria;
    const double perCycle =
        static_cast<double>(m.nGenMicro) * m.tamPob * m.microPopulations + initial;
    // A cycle in progress counts whole.
    // A cycle in progress counts whole; asynchronous micro-populations may be
    // in the run's next cycle too.
    const double cycles = static_cast<double>(e.cyclesRun) + (e.asynchronous   ? 2
                                                              : e.waiting != 0 ? 1
                                                                               : 0);
    const double evaluations = initial + cycles * perCycle;
    return e.evaluationCount >= 0 && static_cast<double>(e.evaluationCount) <= evaluations &&
           e.extractions >= 0 &&
           static_cast<double>(e.extractions) <=
               1 + kDrawsPerEvaluation * static_cast<double>(e.evaluationCount);
  }

  // The n individuals saved from `first` on.
  static Individuo* restore(MicroAG& m, const std::vector<SavedIndividual>& saved,
                            std::size_t first, std::size_t n) {
    Individuo* inds = new Individuo[n]();
    for (std::size_t i = 0; i < n; ++i) {
      const SavedIndividual& g = saved[first + i];
      m.createIndividual(inds[i], m.inicializa());
      std::copy(g.objetivos.begin(), g.objetivos.end(), inds[i].objetivos);
      std::copy(g.cromosoma.begin(), g.cromosoma.end(), inds[i].cromosoma);
      inds[i].loc = g.loc;
      inds[i].violacion = g.violacion;
    }
    return inds;
  }
};

std::string sealCheckpoint(const std::string& payload) {
  std::ostringstream file;
  file << kHeader;
  {
    cereal::PortableBinaryOutputArchive heading(file);
    heading(kFormatVersion, static_cast<std::uint64_t>(payload.size()), fnv1a(payload));
  }
  return file.str() + payload;
}

void saveState(const MicroAG& engine, const std::string& identity, std::ostream& destination) {
  std::ostringstream payload;
  {
    cereal::PortableBinaryOutputArchive file(payload);
    State e = StateAccess::state(engine, identity);
    file(e);
  }
  const std::string sealed = sealCheckpoint(payload.str());
  destination.write(sealed.data(), static_cast<std::streamsize>(sealed.size()));
}

namespace {

constexpr std::size_t kHeaderFields = kCheckpointPayloadOffset - (sizeof kHeader - 1);

// Reads exactly `n` bytes into `destination`, or tells why not: false at the end
// of the stream, std::runtime_error when reading fails.
bool readBytes(std::istream& origin, std::uint64_t n, std::string& destination) {
  const std::uint64_t bytesRead = readUpTo(origin, n, destination);
  if (origin.bad()) {
    throw std::runtime_error("cannot be read: " + reasonFor(errno));
  }
  return bytesRead == n;
}

// The payload in the stream, once its header and checksum show it whole;
// the bytes read go to `everything` as well. Reads no further than the length the
// header gives, and one byte more, which tells a longer stream.
std::string readPayload(std::istream& origin, std::string& everything) {
  everything.clear();
  if (!readBytes(origin, sizeof kHeader - 1, everything) || everything != kHeader) {
    throw InvalidState("not a microag checkpoint");
  }
  std::string fields;
  if (!readBytes(origin, kHeaderFields, fields)) {
    throw InvalidState("truncated: the header is incomplete");
  }
  everything += fields;
  std::uint32_t version = 0;
  std::uint64_t length = 0;
  std::uint64_t sum = 0;
  {
    std::istringstream header(fields);
    cereal::PortableBinaryInputArchive heading(header);
    heading(version, length, sum);
  }
  if (version != kFormatVersion) {
    throw InvalidState("checkpoint format version " + std::to_string(version) +
                       ", this program reads version " + std::to_string(kFormatVersion));
  }
  std::string data;
  readBytes(origin, length == UINT64_MAX ? length : length + 1, data);
  if (data.size() < length) {
    throw InvalidState("truncated: " + std::to_string(data.size()) + " of " +
                       std::to_string(length) + " bytes");
  }
  if (data.size() > length || fnv1a(data) != sum) {
    throw InvalidState("corrupted: the checksum does not match");
  }
  everything += data;
  return data;
}

// The state in the stream, once its header and checksum show it whole.
State readState(std::istream& origin) {
  std::string everything;
  const std::string data = readPayload(origin, everything);
  everything.clear();
  State e;
  e.payloadBytes = data.size();
  try {
    std::istringstream payload(data);
    cereal::PortableBinaryInputArchive file(payload);
    file(e);
    const std::string* asynchronous = valueOf(e.configuration, "asynchronous");
    e.asynchronous = asynchronous != nullptr && *asynchronous == "1";
    if (e.asynchronous) {
      // The position and the asynchronous block follow always, then the
      // failures when there are any.
      file(e.waiting, e.generation);
      e.loadAsynchronous(file);
      if (payload.peek() != std::char_traits<char>::eof()) {
        e.loadFailures(file);
      }
      if (payload.peek() != std::char_traits<char>::eof()) {
        throw InvalidState("corrupted: the state goes on past its end");
      }
    } else if (payload.peek() != std::char_traits<char>::eof()) {
      // The position follows only in the state of a run waiting for a batch.
      file(e.waiting, e.generation);
      if (payload.peek() != std::char_traits<char>::eof()) {
        e.loadFailures(file);
      }
      if ((e.waiting == 0 && e.failures.empty()) ||
          payload.peek() != std::char_traits<char>::eof()) {
        throw InvalidState("corrupted: the state goes on past its end");
      }
    }
  } catch (const cereal::Exception&) {
    throw InvalidState("corrupted: the state cannot be read");
  } catch (const std::bad_alloc&) {
    throw InvalidState("corrupted: the state's lists are too long to be held");
  }
  return e;
}

}  // namespace

void restoreState(MicroAG& engine, const std::string& identity, std::istream& origin) {
  const State e = readState(origin);
  StateAccess::requireCompatible(engine, e, identity);
  StateAccess::apply(engine, e);
}

std::string savedIdentity(std::istream& origin) {
  const State e = readState(origin);
  requireOwnVersion(e);
  return e.identity;
}

std::string replaceIdentity(const std::string& checkpoint, const std::string& identity) {
  std::istringstream origin(checkpoint);
  State e = readState(origin);
  e.identity = identity;
  std::ostringstream payload;
  {
    cereal::PortableBinaryOutputArchive file(payload);
    file(e);
  }
  return sealCheckpoint(payload.str());
}

std::string readWholeCheckpoint(std::istream& origin) {
  std::string everything;
  readPayload(origin, everything);
  return everything;
}

void saveStateToFile(const MicroAG& engine, const std::string& identity, const std::string& path) {
  std::ostringstream content;
  saveState(engine, identity, content);
  const std::string reason = replaceFile(path, content.str());
  if (!reason.empty()) {
    throw std::runtime_error("cannot write checkpoint '" + path + "': " + reason);
  }
}

void restoreStateFromFile(MicroAG& engine, const std::string& identity, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    const int error = errno;
    throw std::runtime_error("cannot read checkpoint '" + path + "': " + reasonFor(error));
  }
  try {
    restoreState(engine, identity, file);
  } catch (const InvalidState& refusal) {
    throw InvalidState("checkpoint '" + path + "': " + refusal.what());
  } catch (const std::runtime_error& failure) {
    throw std::runtime_error("checkpoint '" + path + "': " + failure.what());
  }
}

}  // namespace microag
