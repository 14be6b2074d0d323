#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <limits>
#include <sstream>

#include "app/array_index.hpp"
#include "app/config_file.hpp"
#include "app/option_refusals.hpp"
#include "app/option_table.hpp"
#include "app/option_texts.hpp"
#include "app/option_values.hpp"
#include "app/output_file.hpp"
#include "app/resume_options.hpp"
#include "app/seeds.hpp"
#include "app/variation_options.hpp"

namespace microag {

namespace {

template <typename T>
std::string asText(T value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string helpFooter() {
  return "Defaults are the built-in configuration of the truss2 program, with the problem's own "
         "variables and number of objectives.\n\n"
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

// An option of one value, its text going into `texts`; the last one given
// counts.
CLI::Option* addValue(CLI::App& app, Texts& texts, const char* option, const char* help,
                      const char* type) {
  return app.add_option(option, texts.values[option], help)->type_name(type)->take_last();
}

// The problem, the configuration file and the seed.
void declareRun(CLI::App& app, Texts& texts) {
  addValue(app, texts, kProblem, "the problem to optimise, from the list below", "NAME")
      ->default_str(texts.value(kProblem));
  addValue(app, texts, kConfig,
           "read the options from a JSON file: a result of --format json, or one written by hand; "
           "the command line overrides it",
           "FILE");
  addValue(app, texts, kSeed,
           "the seed of the generators, 0 to 4294967295: a calendar time, the run of truss2 "
           "started at that second (default: drawn from the system's entropy source)",
           "N");
}

// The engine's parameters (with their built-in values), the variations, the
// budget, the variables and the number of objectives.
void declareConfiguration(CLI::App& app, Texts& texts) {
  const Configuration builtIn = builtInConfiguration();
  for (const EngineOption& o : engineOptions()) {
    addValue(app, texts, o.option.c_str(), o.help, o.integer != nullptr ? "N" : "P")
        ->default_str(o.integer != nullptr ? asText(builtIn.*o.integer) : asText(builtIn.*o.real));
  }
  declareVariationOptions(app, texts.values);
  addValue(app, texts, kEvaluations,
           "the budget in evaluations instead of --cycles: the fewest whole cycles whose "
           "evaluations reach N",
           "N");
  app.add_option(kVariable, texts.variables,
                 "a decision variable: its bounds and decimal digits of precision; repeated, the "
                 "list replaces the problem's own variables")
      ->type_name("LO:HI:PREC")
      ->allow_extra_args(false);
  app.add_flag(kSameVariables, texts.iguales, "every variable takes the first one's bounds")
      ->disable_flag_override();
  addValue(app, texts, kObjectives, "the number of objectives, for a problem that can scale it",
           "M");
}

// The output, the runs, the checkpoints and the switches of what is printed.
void declareOutput(CLI::App& app, Texts& texts) {
  addValue(app, texts, kFormat,
           "the output file's format: text (the objective values, as truss2 writes them), csv or "
           "json (members with variables, objectives and constraint, and the run's settings)",
           "FORMAT")
      ->default_str("from OUTPUT_FILE's extension: .csv, .json, else text");
  addValue(app, texts, kRuns,
           "R independent runs with seeds S, S+1, ...; run k writes OUTPUT_FILE with -k before "
           "its extension, or run-k.EXT into OUTPUT_FILE when it is a directory; at most 1000000",
           "R");
  addValue(app, texts, kArrayIndex,
           "run N of an array of runs (a Slurm job array): seed --seed + N, and N before the "
           "extension of OUTPUT_FILE",
           "N");
  addValue(app, texts, kJobs,
           "with --runs, the runs made at a time, each in a process of its own (default: one per "
           "processor)",
           "J");
  addValue(app, texts, kCheckpoint,
           "save the run's whole state to FILE every --checkpoint-every cycles, at the end and "
           "when interrupted, for --resume; with --runs, a file per run numbered as OUTPUT_FILE",
           "FILE");
  addValue(app, texts, kCyclesBetweenCheckpoints,
           "the cycles between two checkpoints (default: the first cycle that ends a minute after "
           "the last one)",
           "N");
  addValue(app, texts, kResume,
           "continue the run saved in a checkpoint, with the problem, seed and options it holds "
           "(those given must agree); it goes on saving there unless --checkpoint says otherwise",
           "FILE");
  app.add_flag(kSilent, texts.silent, "no encoding summary on standard output")
      ->disable_flag_override();
  app.add_flag(kIndicators, texts.indicators,
               "the final front's quality indicators against the problem's reference front: a "
               "line each after the run's lines, and in a JSON result")
      ->disable_flag_override();
  app.add_flag_callback(
      "--list-problems", [] { throw RequestedList{}; },
      "print the problems with their objectives, default variables and constraints");
  app.add_option("OUTPUT_FILE", texts.outputFileName,
                 "the file (or, with --runs, the directory) for the final archive; - is "
                 "standard output, the report lines then going to standard error")
      ->required();
}

// The command line's options, their texts going into `texts`.
void declareOptions(CLI::App& app, Texts& texts) {
  declareRun(app, texts);
  declareConfiguration(app, texts);
  declareOutput(app, texts);
  app.set_version_flag("--version", std::string("microag ") + MICROAG_VERSION);
  app.footer(helpFooter());
}

// The number of objectives: the problem's own, or the one asked for.
int objetivos(const Problem& problem, const Texts& texts) {
  if (!texts.given(kObjectives)) {
    return problem.nObj;
  }
  const std::string name = texts.name(kObjectives);
  const int m = readInteger(name, texts.value(kObjectives), minimum::nObj);
  if (!problem.scalableObjectives && m != problem.nObj) {
    refuseOption(name, texts.value(kObjectives),
                 problem.name + " has a fixed number of objectives: must be " +
                     std::to_string(problem.nObj));
  }
  return m;
}

std::vector<Variable> variables(const Problem& problem, int nObj, const Texts& texts) {
  if (texts.variables.empty()) {
    return problem.variables(nObj);
  }
  std::vector<Variable> readOnes;
  for (const std::string& text : texts.variables) {
    readOnes.push_back(readVariable(texts.name(kVariable), text));
  }
  const int minimum = problem.minimumVariables(nObj);
  if (readOnes.size() < static_cast<std::size_t>(minimum)) {
    refuseOption(texts.name(kVariable), "(" + std::to_string(readOnes.size()) + " given)",
                 problem.name + " needs at least " + std::to_string(minimum) + " variables");
  }
  // PREC counts decimal digits; the engine refuses a variable that gets no
  // digit once the rest is checked. With --same-variables only the first
  // one's bounds and precision are used.
  for (std::size_t i = 0; i < (texts.iguales ? 1 : readOnes.size()); ++i) {
    if (readOnes[i].precision < 0) {
      refuseOption(texts.name(kVariable), texts.variables[i],
                   "PREC, the decimal digits of precision, must be 0 or more");
    }
  }
  return readOnes;
}

// A note when --same-variables makes later --variable values count only as
// variables.
void warnIgnoredVariables(const Texts& texts, std::vector<std::string>& warnings) {
  const bool distinct =
      std::any_of(texts.variables.begin(), texts.variables.end(),
                  [&](const std::string& v) { return v != texts.variables.front(); });
  if (texts.iguales && distinct) {
    warnings.push_back(texts.name(kSameVariables) +
                       ": every variable takes the first one's bounds and precision; the other " +
                       std::to_string(texts.variables.size() - 1) +
                       " --variable values only set the number of variables");
  }
}

// The cycles that reach the budget, for a configuration that is otherwise
// valid.
int budgetCycles(const Configuration& c, std::int64_t evaluations, const Texts& texts) {
  const std::string name = texts.name(kEvaluations);
  const std::string text = texts.value(kEvaluations);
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
void readCheckpoints(const Texts& texts, Options& o) {
  // A resumed run saves into the checkpoint it resumes, unless told otherwise.
  const char* option = texts.given(kCheckpoint) ? kCheckpoint : kResume;
  if (texts.given(option)) {
    const std::string path = texts.value(option);
    if (path == kStandardOutput || path.empty()) {
      refuseOption(texts.name(option), path, "must name a file");
    }
    if (path == texts.outputFileName) {
      refuseOption(texts.name(option), path,
                   "is the output file: the checkpoint needs a file of its own");
    }
    o.checkpoint = path;
  }
  if (texts.given(kCyclesBetweenCheckpoints)) {
    o.cyclesBetweenCheckpoints = readInteger(texts.name(kCyclesBetweenCheckpoints),
                                             texts.value(kCyclesBetweenCheckpoints), 1);
    if (!o.checkpoint) {
      refuseOption(texts.name(kCyclesBetweenCheckpoints), texts.value(kCyclesBetweenCheckpoints),
                   "needs --checkpoint FILE");
    }
  }
}

// What cannot go with --resume, a single run saved whole, or with the
// output on standard output; checked before the checkpoint is read.
void requireValidCombinations(const Texts& texts) {
  if (texts.given(kResume) && texts.value(kResume) == texts.outputFileName) {
    refuseOption(kResume, texts.value(kResume),
                 "is the output file: the result needs a file of its own");
  }
  for (const char* option : {kRuns, kArrayIndex}) {
    if (texts.given(kResume) && texts.given(option)) {
      refuseOption(texts.name(option), texts.value(option),
                   "cannot go with --resume: a checkpoint holds one run, with its own seed");
    }
  }
  if (texts.given(kRuns) && texts.outputFileName == kStandardOutput) {
    refuseOption(texts.name(kRuns), texts.value(kRuns),
                 "writes a file per run: OUTPUT_FILE must be a file or a directory, not - "
                 "(standard output)");
  }
}

// The run's own settings: the seed, the budget, the format and the runs.
void readSettings(const Texts& texts, Options& o) {
  if (texts.given(kSeed)) {
    o.seed = readSeed(texts.name(kSeed), texts.value(kSeed));
  }
  if (texts.given(kEvaluations)) {
    if (texts.given("--cycles")) {
      refuseOption(texts.name(kEvaluations), texts.value(kEvaluations),
                   "give --cycles or --evaluations, not both");
    }
    o.evaluations = readInteger64(texts.name(kEvaluations), texts.value(kEvaluations), 1);
  }
  // Without --format, the output file's extension names it: .csv and .json,
  // anything else text.
  o.format = formatFromFileName(texts.outputFileName);
  if (texts.given(kFormat)) {
    const std::optional<Format> format = formatOfName(texts.value(kFormat));
    if (!format) {
      refuseOption(texts.name(kFormat), texts.value(kFormat), "must be one of text, csv, json");
    }
    o.format = *format;
  }
  if (texts.given(kRuns)) {
    o.runs = readInteger(texts.name(kRuns), texts.value(kRuns), 1);
    static_assert(kMaxStudyRuns == 1000000, "--runs's help names the largest");
    if (*o.runs > kMaxStudyRuns) {
      refuseOption(texts.name(kRuns), texts.value(kRuns),
                   "a study makes at most " + std::to_string(kMaxStudyRuns) +
                       " runs: each needs a generator stream of its own, and the generators' "
                       "single-precision seed gives ever fewer new ones past that (give "
                       "more studies other --seed values, or use --array-index)");
    }
  }
  readCheckpoints(texts, o);
  if (texts.given(kJobs)) {
    o.jobs = readInteger(texts.name(kJobs), texts.value(kJobs), 1);
    if (!o.runs) {
      refuseOption(texts.name(kJobs), texts.value(kJobs),
                   "needs --runs: a single run takes one process");
    }
  }
}

Options optionsOf(const Texts& texts, std::vector<std::string>& warnings) {
  Options o;
  o.problem = findProblem(texts.value(kProblem));
  if (o.problem == nullptr) {
    refuseOption(texts.name(kProblem), texts.value(kProblem), "must be one of " + problemNames());
  }
  Configuration& c = o.configuration;
  c = builtInConfiguration();
  c.nObj = objetivos(*o.problem, texts);
  c.variables = variables(*o.problem, c.nObj, texts);
  c.iguales = texts.iguales ? 1 : 0;
  o.preset = applyPreset(texts.values, texts.givenNames, c);
  for (const EngineOption& d : engineOptions()) {
    if (!texts.given(d.option) || applyPerLength(d.option, texts.value(d.option), c)) {
      continue;
    }
    if (d.integer != nullptr) {
      c.*d.integer = readInteger(texts.name(d.option), texts.value(d.option), d.minimum);
    } else {
      c.*d.real = readReal(texts.name(d.option), texts.value(d.option));
    }
  }
  applyChoicesGiven(texts.values, texts.givenNames, c);
  readSettings(texts, o);
  try {
    // The problems decode every variable they are given. (truss2's own two
    // variables that get no digit are never decoded.)
    // Every variable the user gives must decode; those of a file (a result or
    // a checkpoint given back) that are the problem's own are the engine's, as
    // every file written holds them (truss2's two variables without digits).
    const bool ownFromFile =
        texts.origin.count(kVariable) > 0 && c.variables == o.problem->variables(c.nObj);
    validateConfiguration(c, texts.variables.empty() || ownFromFile ? VariableDigits::unchecked
                                                                    : VariableDigits::required);
  } catch (const InvalidConfiguration& refusal) {
    throw translateRefusal(refusal, texts);
  }
  if (o.evaluations) {
    c.nCiclos = budgetCycles(c, *o.evaluations, texts);
  }
  warnIgnoredVariables(texts, warnings);
  o.silent = texts.silent;
  o.indicators = texts.indicators;
  o.outputFileName = texts.outputFileName;
  if (texts.given(kArrayIndex)) {
    if (o.runs) {
      refuseOption(texts.name(kArrayIndex), texts.value(kArrayIndex),
                   "is one run of an array: give --runs or --array-index, not both");
    }
    applyArrayIndex(o, texts.value(kArrayIndex));
  }
  return o;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
  CLI::App app(
      "Runs of the micro genetic algorithm on a problem of the catalogue; the final Pareto "
      "archive goes to OUTPUT_FILE.",
      "microag");
  Texts texts;
  texts.values[kProblem] = catalogue().front().name;
  declareOptions(app, texts);
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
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
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() > 0) {
      texts.givenNames.insert(option->get_name());
    }
  }
  if (texts.given(kConfig)) {
    readConfigurationFile(texts.value(kConfig), texts);
  }
  requireValidCombinations(texts);
  std::optional<ReadCheckpoint> resumption;
  if (texts.given(kResume)) {
    // After the file of --config: what the command line and that file give
    // must agree with the run saved.
    resumption = readCheckpoint(texts.value(kResume), texts);
  }
  CommandLine line;
  line.options = optionsOf(texts, line.warnings);
  if (resumption) {
    requireTheCheckpointsRun(*line.options, *resumption, texts);
    line.options->resumption = std::move(resumption);
  }
  return line;
}

}  // namespace microag
