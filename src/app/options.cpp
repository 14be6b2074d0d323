#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <microag/engine/study_preset.hpp>
#include "app/array_index.hpp"
#include "app/config_file.hpp"
#include "app/declared_problem.hpp"
#include "app/given_options.hpp"
#include "app/option_refusals.hpp"
#include "app/option_table.hpp"
#include "app/option_texts.hpp"
#include "app/option_values.hpp"
#include "app/output_file.hpp"
#include "app/problem_file.hpp"
#include "app/resume_options.hpp"
#include "app/seeds.hpp"
#include "app/study.hpp"
#include "engine/completion_log.hpp"

namespace microag {

namespace {

// The configuration whose values --help shows: the preset that the command
// line names (the default one without), over the problem and the number of
// objectives it names (the default problem's without), as far as they can be
// read from the arguments alone.
struct HelpDefaults {
  Configuration configuration;
  std::string preset;
  std::string problem;
};

HelpDefaults helpDefaults(const std::vector<std::string>& arguments) {
  const auto valueOf = [&](const std::string& option) -> std::string {
    std::string found;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      if (arguments[i] == option && i + 1 < arguments.size()) {
        found = arguments[i + 1];
      } else if (arguments[i].rfind(option + "=", 0) == 0) {
        found = arguments[i].substr(option.size() + 1);
      }
    }
    return found;
  };
  const Preset* preset = findPreset(valueOf(kPreset));
  const Problem* problem = &catalogue().front();
  for (const Problem& p : catalogue()) {
    if (p.name == valueOf(kProblem)) {
      problem = &p;
    }
  }
  HelpDefaults d{builtInConfiguration(), preset != nullptr ? preset->name : kDefaultPreset,
                 problem->name};
  d.configuration.nObj = problem->nObj;
  const std::string m = valueOf(kObjectives);
  if (problem->scalableObjectives && !m.empty() &&
      m.find_first_not_of("0123456789") == std::string::npos && m.size() < 4 && std::stoi(m) > 0) {
    d.configuration.nObj = std::stoi(m);
  }
  d.configuration.variables = problem->variables(d.configuration.nObj);
  findPreset(d.preset)->apply(d.configuration);
  return d;
}

std::string helpFooter(const HelpDefaults& d) {
  std::string footer = "Defaults are those of the preset " + d.preset;
  if (d.preset == std::string(kDefaultPreset)) {
    footer += " (the default; --preset classic --help shows the engine's own)";
  }
  footer += ", for --problem " + d.problem + " with " + std::to_string(d.configuration.nObj) +
            " objectives";
  for (const Parameter& p : parameterRegistry()) {
    const bool derived =
        p.study.kind == PresetKind::derived || p.study.kind == PresetKind::fromBudget;
    if (derived && d.preset == std::string("study")) {
      footer += std::string("; --") + p.option + ": " + p.study.rule;
    }
  }
  return footer +
         ".\n\n"
         "Memory: the places of the archive (--archive) and of the population memory "
         "(--memory) are set aside as the run starts, each some 100 bytes and the size of a "
         "chromosome and its objectives: --archive 100000000 takes about 14 GB, --memory "
         "100000000 about 11 GB. A size the machine can hold is accepted.\n\n"
         "Problems (--problem):\n" +
         catalogueList();
}

// Thrown by --list-problems as soon as it is read, so that no OUTPUT_FILE is
// needed.
struct RequestedList {};

// The texts that CLI11 reads, before each is read into its value.
struct CommandLineTexts {
  OptionTexts options;
  std::string outputFileName;
};

// The command line's options, from the option table.
void declareOptions(CLI::App& app, CommandLineTexts& texts, const HelpDefaults& defaults) {
  for (const OptionRow& row : optionTable()) {
    declareRow(app, row, texts.options, defaultUnder(row, defaults.configuration));
  }
  app.add_flag_callback(
      "--list-problems", [] { throw RequestedList{}; },
      "print the problems with their objectives, default variables and constraints");
  app.add_option("OUTPUT_FILE", texts.outputFileName,
                 "the file (or, with --runs, the directory) for the final archive; - is "
                 "standard output, the report lines then going to standard error")
      ->required();
  app.set_version_flag("--version", std::string("microag ") + MICROAG_VERSION);
  app.footer(helpFooter(defaults));
}

// --variable, --integer and --choice as one list of variables, in the order
// the command line gives them (the --variable entry holds it).
void mergeTypedVariables(const CLI::App& app, GivenOptions& given) {
  if (!given.given(kInteger) && !given.given(kChoice)) {
    return;
  }
  GivenValue merged{std::vector<Variable>(), {}, ""};
  std::vector<Variable>& list = std::get<std::vector<Variable>>(merged.value);
  std::map<std::string, std::size_t> next;
  for (const CLI::Option* o : app.parse_order()) {
    for (const char* option : {kVariable, kInteger, kChoice}) {
      if (o == app.get_option(option)) {
        const std::size_t i = next[option]++;
        list.push_back(given.value<std::vector<Variable>>(option).at(i));
        merged.texts.push_back(given.at(option).texts.at(i));
      }
    }
  }
  given.set(kVariable, std::move(merged));
}

// Every option that the command line gives, read into its value, in the
// order of the table.
GivenOptions readGiven(const CLI::App& app, const CommandLineTexts& texts) {
  GivenOptions given;
  given.outputFileName = texts.outputFileName;
  readGivenRows(app, optionTable(), texts.options, given);
  mergeTypedVariables(app, given);
  return given;
}

// The number of objectives: the problem's own, or the one asked for.
int objectives(const Problem& problem, const GivenOptions& given) {
  if (!given.given(kObjectives)) {
    return problem.nObj;
  }
  const int m = static_cast<int>(given.value<std::int64_t>(kObjectives));
  if (!problem.scalableObjectives && m != problem.nObj) {
    refuseOption(given.name(kObjectives), given.text(kObjectives),
                 problem.name + " has a fixed number of objectives: must be " +
                     std::to_string(problem.nObj));
  }
  return m;
}

// The position-related variables: those given, the problem's default, or
// none for a problem without them.
std::optional<int> positionCount(const Problem& problem, int nObj, const GivenOptions& given) {
  if (!given.given(kPositionCount)) {
    return problem.positions != nullptr ? std::optional<int>(problem.positions->byDefault(nObj))
                                        : std::nullopt;
  }
  if (problem.positions == nullptr) {
    refuseOption(
        given.name(kPositionCount), given.text(kPositionCount),
        problem.name + " has no position-related variables: only the WFG problems take it");
  }
  return static_cast<int>(given.value<std::int64_t>(kPositionCount));
}

// The problem's own variables at --variable-count.
std::vector<Variable> variablesOfCount(const Problem& problem, int nObj,
                                       const GivenOptions& given) {
  const std::string name = given.name(kVariableCount);
  const std::string text = given.text(kVariableCount);
  if (given.given(kVariable)) {
    refuseOption(name, text, "give --variable or --variable-count, not both");
  }
  if (problem.variablesOfCount == nullptr) {
    refuseOption(
        name, text,
        problem.name + " has a fixed set of variables: give others with --variable LO:HI:PREC");
  }
  const int n = static_cast<int>(given.value<std::int64_t>(kVariableCount));
  const int minimum = problem.minimumVariables(nObj);
  if (problem.positions == nullptr && n < minimum) {
    refuseOption(name, text,
                 problem.name + " with " + std::to_string(nObj) + " objectives needs at least " +
                     std::to_string(minimum) + " variables");
  }
  return problem.variablesOfCount(nObj, n);
}

std::vector<Variable> variables(const Problem& problem, int nObj,
                                const std::optional<int>& positions, const GivenOptions& given) {
  if (given.given(kVariableCount)) {
    return variablesOfCount(problem, nObj, given);
  }
  if (!given.given(kVariable) && given.given(kPositionCount)) {
    return problem.variablesOfCount(nObj, *positions + problem.positions->defaultDistance);
  }
  if (!given.given(kVariable)) {
    return problem.variables(nObj);
  }
  const std::vector<Variable>& readOnes = given.value<std::vector<Variable>>(kVariable);
  const std::vector<std::string>& texts = given.at(kVariable).texts;
  const int minimum = problem.minimumVariables(nObj);
  if (readOnes.size() < static_cast<std::size_t>(minimum)) {
    refuseOption(given.name(kVariable), "(" + std::to_string(readOnes.size()) + " given)",
                 problem.name + " needs at least " + std::to_string(minimum) + " variables");
  }
  // PREC counts decimal digits; the engine refuses a variable that gets no
  // digit once the rest is checked. With --same-variables only the first
  // one's bounds and precision are used.
  const bool same = given.given(kSameVariables) && given.value<bool>(kSameVariables);
  for (std::size_t i = 0; i < (same ? 1 : readOnes.size()); ++i) {
    if (readOnes[i].precision < 0) {
      refuseOption(given.name(kVariable), texts[i],
                   "PREC, the decimal digits of precision, must be 0 or more");
    }
  }
  return readOnes;
}

// Refuses position-related variables that the problem cannot take with these
// objectives and variables, naming the first option given of those that set
// them.
void requirePositions(const Problem& problem, const Configuration& c, int k,
                      const GivenOptions& given) {
  const std::string reason =
      positionRefusal(problem, c.nObj, static_cast<int>(c.variables.size()), k);
  if (reason.empty()) {
    return;
  }
  for (const char* option : {kPositionCount, kVariableCount, kObjectives}) {
    if (given.given(option)) {
      refuseOption(given.name(option), given.text(option), reason);
    }
  }
  refuseOption(given.name(kVariable), "(" + std::to_string(c.variables.size()) + " given)", reason);
}

// A note when --same-variables makes later --variable values count only as
// variables.
void warnIgnoredVariables(const GivenOptions& given, bool same,
                          std::vector<std::string>& warnings) {
  if (!same || !given.given(kVariable)) {
    return;
  }
  const std::vector<std::string>& texts = given.at(kVariable).texts;
  const bool distinct = std::any_of(texts.begin(), texts.end(),
                                    [&](const std::string& v) { return v != texts.front(); });
  if (distinct) {
    warnings.push_back(given.name(kSameVariables) +
                       ": every variable takes the first one's bounds and precision; the other " +
                       std::to_string(texts.size() - 1) +
                       " --variable values only set the number of variables");
  }
}

// A note when the only argument names a problem of the catalogue (microag
// zdt1): it is the output file, and the problem the default one.
void warnProblemAsOutput(const GivenOptions& given, std::vector<std::string>& warnings) {
  const Problem* named = findProblem(given.outputFileName);
  if (named == nullptr || given.given(kProblem)) {
    return;
  }
  warnings.push_back("'" + given.outputFileName + "' is taken as the output file, the problem " +
                     catalogue().front().name + "; did you mean --problem " + named->name + "?");
}

// A note for each engine option given on the command line, with another value
// than the preset's, that cannot change the run under the configuration it
// joins (a file records a run's every value: those it gives are not noted).
void warnInert(const GivenOptions& given, const Configuration& c, const Configuration& preset,
               std::vector<std::string>& warnings) {
  for (const OptionRow& row : optionTable()) {
    if (row.parameter == nullptr || !given.given(row.option) || given.fromFile(row.option) ||
        row.parameter->textOf(c) == row.parameter->textOf(preset)) {
      continue;
    }
    if (const Inertness* i = inertness(*row.parameter, c)) {
      warnings.push_back(inertNote(
          *row.parameter, *i,
          [](const std::string& name) { return std::string("--") + findParameter(name)->option; },
          [](const std::string& name, const std::string& value) { return name + " " + value; }));
    }
  }
}

// The cycles that reach the budget, for a configuration that is otherwise
// valid.
int budgetCycles(const Configuration& c, std::int64_t evaluations, const GivenOptions& given) {
  const std::string name = given.name(kEvaluations);
  const std::string text = given.text(kEvaluations);
  const std::int64_t cycles = cyclesForEvaluations(c, evaluations);
  if (cycles < 0) {
    refuseOption(name, text,
                 "a run without micro-generations makes only the " +
                     std::to_string(initialEvaluations(c)) + " evaluations before its first cycle");
  }
  if (cycles > std::numeric_limits<int>::max()) {
    refuseOption(name, text,
                 "needs " + std::to_string(cycles) + " cycles, more than the 2147483647 of a run");
  }
  return static_cast<int>(cycles);
}

// --checkpoint and --checkpoint-every, which a resumed run may give anew.
void readCheckpoints(const GivenOptions& given, Options& o) {
  // A resumed run saves into the checkpoint it resumes, unless told otherwise.
  const char* option = given.given(kCheckpoint) ? kCheckpoint : kResume;
  if (given.given(option)) {
    const std::string& path = given.value<std::string>(option);
    if (path == kStandardOutput || path.empty()) {
      refuseOption(given.name(option), path, "must name a file");
    }
    if (path == given.outputFileName) {
      refuseOption(given.name(option), path,
                   "is the output file: the checkpoint needs a file of its own");
    }
    o.checkpoint = path;
  }
  if (given.given(kCyclesBetweenCheckpoints)) {
    o.cyclesBetweenCheckpoints =
        static_cast<int>(given.value<std::int64_t>(kCyclesBetweenCheckpoints));
    if (!o.checkpoint) {
      refuseOption(given.name(kCyclesBetweenCheckpoints), given.text(kCyclesBetweenCheckpoints),
                   "needs --checkpoint FILE");
    }
  }
}

// --trace and --trace-every.
void readTrace(const GivenOptions& given, Options& o) {
  if (given.given(kTrace)) {
    const std::string& path = given.value<std::string>(kTrace);
    if (path.empty() || path == kStandardOutput) {
      refuseOption(given.name(kTrace), path, "must name a file");
    }
    // A folder holds a study's results and traces under names of their own.
    if (path == given.outputFileName && !namesFolder(path)) {
      refuseOption(given.name(kTrace), path,
                   "is the output file: the trace needs a file of its own");
    }
    if (o.checkpoint && path == *o.checkpoint) {
      refuseOption(given.name(kTrace), path,
                   "is the checkpoint: the trace needs a file of its own");
    }
    o.trace = path;
  }
  if (given.given(kTraceEvery)) {
    o.traceEvery = given.value<std::int64_t>(kTraceEvery);
    if (!o.trace) {
      refuseOption(given.name(kTraceEvery), given.text(kTraceEvery), "needs --trace FILE");
    }
  }
}

// What cannot go with --resume, a single run saved whole, or with the
// output on standard output; checked before the checkpoint is read.
void requireValidCombinations(const GivenOptions& given) {
  if (given.given(kResume) && given.text(kResume) == given.outputFileName) {
    refuseOption(kResume, given.text(kResume),
                 "is the output file: the result needs a file of its own");
  }
  for (const char* option : {kRuns, kArrayIndex}) {
    if (given.given(kResume) && given.given(option)) {
      refuseOption(given.name(option), given.text(option),
                   "cannot go with --resume: a checkpoint holds one run, with its own seed");
    }
  }
  if (given.given(kRuns) && given.outputFileName == kStandardOutput) {
    refuseOption(given.name(kRuns), given.text(kRuns),
                 "writes a file per run: OUTPUT_FILE must be a file or a directory, not - "
                 "(standard output)");
  }
}

// --evaluator and how it runs.
void readEvaluator(const GivenOptions& given, Options& o) {
  if (given.given(kEvaluator)) {
    const std::string& command = given.value<std::string>(kEvaluator);
    if (command.find_first_not_of(" \t") == std::string::npos) {
      refuseOption(given.name(kEvaluator), command, "must name a command");
    }
    if (given.given(kThreads)) {
      refuseOption(given.name(kThreads), given.text(kThreads),
                   "cannot go with --evaluator: the outside program evaluates the points");
    }
    o.evaluatorCommand = command;
  }
  if (given.given(kEvaluatorStart) && !given.given(kEvaluator)) {
    refuseOption(given.name(kEvaluatorStart), given.text(kEvaluatorStart),
                 "needs --evaluator COMMAND");
  }
  if (given.given(kEvaluatorTimeout) && !given.given(kEvaluator) && !given.given(kThreads)) {
    refuseOption(given.name(kEvaluatorTimeout), given.text(kEvaluatorTimeout),
                 "needs --evaluator COMMAND or --threads N");
  }
  if (given.given(kEvaluatorStart)) {
    o.evaluatorPerBatch = given.value<NameIndex>(kEvaluatorStart).index == 1;
  }
  if (given.given(kEvaluatorTimeout)) {
    o.evaluatorTimeout = given.value<double>(kEvaluatorTimeout);
    if (!(o.evaluatorTimeout > 0.0) || o.evaluatorTimeout > 1e9) {
      refuseOption(given.name(kEvaluatorTimeout), given.text(kEvaluatorTimeout),
                   "must be a number of seconds above 0");
    }
  }
}

// --completion-log and --replay, for asynchronous micro-populations, and
// the note that they are asynchronous to no effect with an evaluator that
// takes one batch at a time.
void readCompletionOrder(const GivenOptions& given, Options& o,
                         std::vector<std::string>& warnings) {
  const Configuration& c = o.configuration;
  const bool asynchronous = c.asynchronous && c.microPopulations > 1;
  for (const char* option : {kCompletionLog, kReplay}) {
    if (!given.given(option)) {
      continue;
    }
    const std::string& path = given.value<std::string>(option);
    if (!asynchronous) {
      refuseOption(given.name(option), path,
                   "needs --asynchronous on and --micro-populations above 1");
    }
    if (o.runs) {
      refuseOption(given.name(option), path, "cannot go with --runs: a log holds one run's order");
    }
    if (path.empty() || path == kStandardOutput) {
      refuseOption(given.name(option), path, "must name a file");
    }
  }
  if (given.given(kCompletionLog)) {
    const std::string& path = given.value<std::string>(kCompletionLog);
    for (const std::optional<std::string>& other :
         {std::optional<std::string>(given.outputFileName), o.checkpoint, o.trace}) {
      if (other && path == *other) {
        refuseOption(given.name(kCompletionLog), path, "needs a file of its own");
      }
    }
    o.completionLog = path;
  }
  if (given.given(kReplay)) {
    const std::string& path = given.value<std::string>(kReplay);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (!file) {
      refuseOption(given.name(kReplay), path,
                   "cannot be read: " + std::string(std::strerror(errno)));
    }
    try {
      o.replayOrder = readCompletionLog(text.str(), c.microPopulations);
    } catch (const std::runtime_error& fault) {
      refuseOption(given.name(kReplay), path, fault.what());
    }
  }
  if (asynchronous && (o.evaluatorCommand || (o.threads && o.evaluatorTimeout > 0.0))) {
    warnings.push_back(
        std::string("--asynchronous on: ") +
        (o.evaluatorCommand ? "--evaluator" : "--threads with --evaluator-timeout") +
        " evaluates one batch at a time, so the micro-populations' batches are evaluated in "
        "turn, in the order they are sent; the run is asynchronous in its order only");
  }
}

// The run's own settings: the seed, the budget, the format and the runs.
void readSettings(const GivenOptions& given, Options& o) {
  if (given.given(kSeed)) {
    o.seed = static_cast<std::uint32_t>(given.value<std::int64_t>(kSeed));
  }
  if (given.given(kEvaluations)) {
    if (given.given(kCycles)) {
      refuseOption(given.name(kEvaluations), given.text(kEvaluations),
                   "give --cycles or --evaluations, not both");
    }
    o.evaluations = given.value<std::int64_t>(kEvaluations);
  }
  // Without --format, the output file's extension names it: .csv and .json,
  // anything else text.
  o.format = formatFromFileName(given.outputFileName);
  if (given.given(kFormat)) {
    o.format = *formatOfName(optionRow(kFormat).names[given.value<NameIndex>(kFormat).index]);
  }
  if (given.given(kRuns)) {
    o.runs = static_cast<int>(given.value<std::int64_t>(kRuns));
    static_assert(kMaxStudyRuns == 1000000, "--runs's help names the largest");
    if (*o.runs > kMaxStudyRuns) {
      refuseOption(given.name(kRuns), given.text(kRuns),
                   "a study makes at most " + std::to_string(kMaxStudyRuns) +
                       " runs: each needs a generator stream of its own, and the generators' "
                       "single-precision seed gives ever fewer new ones past that (give "
                       "more studies other --seed values, or use --array-index)");
    }
  }
  readCheckpoints(given, o);
  if (given.given(kThreads)) {
    o.threads = static_cast<int>(given.value<std::int64_t>(kThreads));
  }
  readEvaluator(given, o);
  readTrace(given, o);
  if (given.given(kResumeStudy) && given.value<bool>(kResumeStudy)) {
    if (!o.runs) {
      throw InvalidOption(std::string(kResumeStudy) + ": needs --runs, the study to finish");
    }
    if (!o.seed) {
      throw InvalidOption(std::string(kResumeStudy) +
                          ": needs --seed, the first seed of the study to finish (the first of "
                          "its line \"seeds\")");
    }
    o.resumeStudy = true;
  }
  if (given.given(kJobs)) {
    o.jobs = static_cast<int>(given.value<std::int64_t>(kJobs));
    if (!o.runs) {
      refuseOption(given.name(kJobs), given.text(kJobs),
                   "needs --runs: a single run takes one process");
    }
  }
}

// The engine's parameters given, and the variations: each one set as given,
// over the preset (the one given, or the default), which leaves `presetOnly`.
// Returns the preset's name.
std::string applyEngineOptions(const GivenOptions& given, Configuration& c,
                               Configuration& presetOnly) {
  const Preset& preset = given.given(kPreset) ? presets()[given.value<NameIndex>(kPreset).index]
                                              : *findPreset(kDefaultPreset);
  preset.apply(c);
  presetOnly = c;
  for (const OptionRow& row : optionTable()) {
    if (row.parameter == nullptr || !given.given(row.option)) {
      continue;
    }
    const OptionValue& v = given.at(row.option).value;
    const FieldAccess& field = row.parameter->field;
    if (row.parameter->type == ParameterType::text) {
      try {
        field.setText(c, std::get<std::string>(v));
      } catch (const std::invalid_argument& e) {
        refuseOption(given.name(row.option), given.text(row.option), e.what());
      }
    } else if (const PerLength* perLength = std::get_if<PerLength>(&v)) {
      c.mutacionesPorCromosoma = perLength->k;
    } else if (const NameIndex* choice = std::get_if<NameIndex>(&v)) {
      field.set(c, row.parameter->values[choice->index].number);
    } else if (row.type == OptionType::integer) {
      field.set(c, static_cast<double>(std::get<std::int64_t>(v)));
    } else {
      if (row.type == OptionType::mutation) {
        c.mutacionesPorCromosoma.reset();
      }
      field.set(c, std::get<double>(v));
    }
  }
  return preset.name;
}

// The problem: the one named; without --problem, the declared one when the
// points are evaluated outside (--evaluator, ask) and --variable, --integer,
// --choice or --constraints declares it; else the catalogue's first.
const Problem* problemOf(const GivenOptions& given, bool outsideEvaluation) {
  if (given.given(kProblem)) {
    const std::size_t index = given.value<NameIndex>(kProblem).index;
    return index == catalogue().size() ? &declaredProblem() : &catalogue()[index];
  }
  if ((outsideEvaluation || given.given(kEvaluator)) &&
      (given.given(kVariable) || given.given(kConstraints))) {
    return &declaredProblem();
  }
  return &catalogue().front();
}

// What the declared problem needs, and what only it takes.
void requireDeclared(const GivenOptions& given, bool outsideEvaluation, Options& o) {
  const bool declared = o.problem == &declaredProblem();
  if (given.given(kConstraints)) {
    if (!declared) {
      refuseOption(given.name(kConstraints), given.text(kConstraints),
                   "declares the constraints of a problem evaluated outside (--evaluator, ask); " +
                       o.problem->name + " has its own");
    }
    o.constraints = static_cast<int>(given.value<std::int64_t>(kConstraints));
  }
  if (!declared) {
    return;
  }
  const std::string name = std::string("the problem ") + kDeclaredProblem;
  if (!given.given(kVariable)) {
    throw InvalidOption(name +
                        ": needs its variables: --variable LO:HI:PREC, --integer LO:HI or "
                        "--choice A,B,... (or --problem-file FILE)");
  }
  if (!outsideEvaluation && !given.given(kEvaluator) && !given.given(kResume)) {
    throw InvalidOption(name +
                        ": is evaluated by an outside program: give --evaluator COMMAND, "
                        "or use microag ask and tell");
  }
  for (const char* option : {kIndicators, kTrace, kThreads}) {
    if (given.given(option) && (option != kIndicators || given.value<bool>(option))) {
      throw InvalidOption(given.name(option) + ": cannot go with " + name +
                          (option == kThreads ? ": the outside program evaluates the points"
                                              : ": it has no reference front"));
    }
  }
  o.names = given.names;
}

Options optionsOf(const GivenOptions& given, bool outsideEvaluation,
                  std::vector<std::string>& warnings) {
  Options o;
  o.problem = problemOf(given, outsideEvaluation);
  requireDeclared(given, outsideEvaluation, o);
  Configuration& c = o.configuration;
  c = builtInConfiguration();
  c.nObj = objectives(*o.problem, given);
  o.positionCount = positionCount(*o.problem, c.nObj, given);
  c.variables = variables(*o.problem, c.nObj, o.positionCount, given);
  if (o.positionCount) {
    requirePositions(*o.problem, c, *o.positionCount, given);
  }
  const bool same = given.given(kSameVariables) && given.value<bool>(kSameVariables);
  c.iguales = same ? 1 : 0;
  Configuration presetOnly;
  o.preset = applyEngineOptions(given, c, presetOnly);
  readSettings(given, o);
  try {
    // The problems decode every variable they are given. (truss2's own two
    // variables that get no digit are never decoded.)
    // Every variable the user gives must decode; those of a file (a result or
    // a checkpoint given back) that are the problem's own are the engine's, as
    // every file written holds them (truss2's two variables without digits).
    const bool ownFromFile =
        given.fromFile(kVariable) && c.variables == o.problem->variables(c.nObj);
    validateConfiguration(c, !given.given(kVariable) || ownFromFile ? VariableDigits::unchecked
                                                                    : VariableDigits::required);
  } catch (const InvalidConfiguration& refusal) {
    throw translateRefusal(refusal, given);
  }
  if (o.evaluations) {
    c.nCiclos = budgetCycles(c, *o.evaluations, given);
  }
  warnIgnoredVariables(given, same, warnings);
  warnProblemAsOutput(given, warnings);
  warnInert(given, c, presetOnly, warnings);
  readCompletionOrder(given, o, warnings);
  o.silent = given.given(kSilent) && given.value<bool>(kSilent);
  o.verbose = given.given(kVerbose);
  if (o.verbose && o.silent && !given.fromFile(kSilent)) {
    throw InvalidOption("--quiet and --verbose: give one of them, not both");
  }
  o.indicators = given.given(kIndicators) && given.value<bool>(kIndicators);
  o.outputFileName = given.outputFileName;
  if (given.given(kArrayIndex)) {
    if (o.runs) {
      refuseOption(given.name(kArrayIndex), given.text(kArrayIndex),
                   "is one run of an array: give --runs or --array-index, not both");
    }
    applyArrayIndex(o, static_cast<std::uint32_t>(given.value<std::int64_t>(kArrayIndex)),
                    given.text(kArrayIndex));
  }
  return o;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, bool outsideEvaluation) {
  CLI::App app(
      "Runs of the micro genetic algorithm on a problem of the catalogue; the final Pareto "
      "archive goes to OUTPUT_FILE.",
      "microag");
  CommandLineTexts texts;
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  declareOptions(app, texts, helpDefaults(arguments));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {std::nullopt, app.help(), {}};
  } catch (const RequestedList&) {
    return {std::nullopt, catalogueList(), {}};
  } catch (const CLI::CallForVersion& version) {
    return {std::nullopt, std::string(version.what()) + "\n", {}};
  } catch (const CLI::ParseError& error) {
    throw translateReadError(app, error, arguments);
  }
  if (const std::optional<InvalidOption> missingOne =
          valueThatIsAnOption(app, "; run '" + app.get_name() + " --help' for the options")) {
    throw *missingOne;
  }
  GivenOptions given = readGiven(app, texts);
  if (given.given(kProblemFile)) {
    // Named on the command line only, as its command is: the user gave it.
    readProblemFile(given.value<std::string>(kProblemFile), given);
  }
  if (given.given(kConfig)) {
    readConfigurationFile(given.value<std::string>(kConfig), given);
  }
  requireValidCombinations(given);
  std::optional<ReadCheckpoint> resumption;
  if (given.given(kResume)) {
    // After the file of --config: what the command line and that file give
    // must agree with the run saved.
    resumption = readCheckpoint(given.value<std::string>(kResume), given);
  }
  CommandLine line;
  line.options = optionsOf(given, outsideEvaluation, line.warnings);
  if (resumption) {
    requireTheCheckpointsRun(*line.options, *resumption, given);
    line.options->resumption = std::move(resumption);
  }
  line.given = std::move(given);
  return line;
}

}  // namespace microag
