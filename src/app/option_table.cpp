/*
 * Builds one list of option rows, once, and answers lookups in it by option name or by
 * configuration key. Three functions append the rows group by group; the engine's own parameters
 * are not written out here but turned into rows from parameterRegistry, each keeping a pointer to
 * its entry, so that defaults can be worked out for a given Configuration. keyOf and optionOfKey
 * translate between an option and its key in a file. parameterTable reads the registry directly,
 * not the rows, and prints it as a Markdown table.
 */
#include "app/option_table.hpp"

#include <limits>
#include <sstream>
#include <stdexcept>

#include <microag/engine/study_preset.hpp>
#include <microag/engine/thread_pool_evaluator.hpp>
#include <microag/indicators/trace.hpp>
#include <microag/problem/catalogue.hpp>
#include "app/declared_problem.hpp"

namespace microag {

namespace {

// The upper limit of integer rows that name no other, so that a value within the limits fits an
// int although it is held in 64 bits.
constexpr std::int64_t kLargestInt = std::numeric_limits<int>::max();

// The fields are filled by position and must follow OptionRow's order. What is left empty, zero or
// null here is for the other helpers to set: limits, names, the refusal, the default text and the
// engine parameter.
OptionRow row(const char* option, OptionType type, OptionKey key, const char* typeName,
              std::string help) {
  return OptionRow{option, type, key, typeName, std::move(help), "", 0, 0, {}, "", nullptr};
}

OptionRow integerRow(const char* option, OptionKey key, const char* typeName, std::string help,
                     std::int64_t minimum, std::int64_t maximum = kLargestInt) {
  OptionRow r = row(option, OptionType::integer, key, typeName, std::move(help));
  r.minimum = minimum;
  r.maximum = maximum;
  return r;
}

// A seed or an index: what srand takes, 0 to 4294967295.
OptionRow naturalRow(const char* option, OptionKey key, std::string help) {
  // Built as an integer row to carry the limits, after which only the type changes; the maximum is
  // passed because 4294967295 is above kLargestInt, 2147483647 with a 32-bit int.
  OptionRow r =
      integerRow(option, key, "N", std::move(help), 0, std::numeric_limits<std::uint32_t>::max());
  r.type = OptionType::natural;
  return r;
}

// The order of the names matters: a value read is kept as an index into this list (NameIndex), so
// whoever turns the index back must use the same order.
OptionRow nameRow(const char* option, OptionKey key, std::string help,
                  std::vector<std::string> names, std::string refusal) {
  OptionRow r = row(option, OptionType::name, key, "NAME", std::move(help));
  r.names = std::move(names);
  r.namesRefusal = std::move(refusal);
  return r;
}

// The problem, the configuration file and the seed.
void addRun(std::vector<OptionRow>& rows) {
  std::vector<std::string> problems;
  for (const Problem& p : catalogue()) {
    problems.push_back(p.name);
  }
  // The last name, after the catalogue's: the problem the options declare.
  problems.emplace_back(kDeclaredProblem);
  // OptionKey::document is for a key that stands beside "configuration" in the file, as "problem"
  // and "seed" do; OptionKey::configuration is for one inside it, and none for an option without a
  // key there.
  rows.push_back(nameRow(kProblem, OptionKey::document,
                         std::string("the problem to optimise, from the list below, or ") +
                             kDeclaredProblem +
                             ": the one that --variable, --integer, --choice, --objectives and "
                             "--constraints declare, for --evaluator or ask (its default with "
                             "--evaluator or ask and those options)",
                         problems, "must be one of " + problemNames() + " or " + kDeclaredProblem));
  rows.back().defaultText = catalogue().front().name;
  rows.push_back(row(kProblemFile, OptionType::path, OptionKey::none, "FILE",
                     "run the problem that a JSON problem file describes: its variables, "
                     "objectives and constraints, with their names, and the command of its "
                     "outside program (docs/problem-files.md)"));
  rows.push_back(row(kConfig, OptionType::path, OptionKey::none, "FILE",
                     "read the options from a JSON file: a result of --format json, or one "
                     "written by hand; the command line overrides it"));
  rows.push_back(naturalRow(kSeed, OptionKey::document,
                            "the seed of the generators, 0 to 4294967295: a calendar time, the "
                            "run of truss2 started at that second (default: drawn from the "
                            "system's entropy source)"));
}

// The engine's parameters (with their built-in values), the variations, the
// budget, the variables and the number of objectives.
void addConfiguration(std::vector<OptionRow>& rows) {
  // Parameters with a fixed set of values wait here until the preset's row is in, so the table
  // lists the other parameters, the preset, then these.
  std::vector<OptionRow> choices;
  for (const Parameter& p : parameterRegistry()) {
    const std::string option = std::string("--") + p.option;
    OptionRow r = row("", OptionType::real, OptionKey::configuration, "P", p.help);
    // row() was given an empty name, and integerRow and nameRow below return whole new rows, so
    // each branch that replaces r sets the option again; otherwise no lookup by name would find
    // the row.
    r.option = option;
    if (p.type == ParameterType::integer) {
      r = integerRow("", OptionKey::configuration, "N", p.help,
                     static_cast<std::int64_t>(p.range.minimum));
      r.option = option;
    } else if (p.type == ParameterType::mutation) {
      r.type = OptionType::mutation;
    } else if (p.type == ParameterType::text) {
      r.type = OptionType::path;  // any text, read by the parameter's row
      r.typeName = "LIST";
    } else if (p.type == ParameterType::choice) {
      // The names follow p.values in order, so a NameIndex read through this row is also the
      // position in p.values.
      std::vector<std::string> names;
      for (const ChoiceValue& v : p.values) {
        names.emplace_back(v.name);
      }
      r = nameRow("", OptionKey::configuration, std::string(p.help) + ": " + p.valueList(), names,
                  "must be " + p.valueList());
      r.option = option;
    }
    // The address of the registry's entry is kept, not a copy, so the registry must neither move
    // nor end before the table, which lasts as long as the program.
    r.parameter = &p;
    r.defaultText = p.textOf(builtInConfiguration());
    (p.type == ParameterType::choice ? choices : rows).push_back(std::move(r));
  }
  std::string presetHelp = "apply a preset, then the options given:";
  std::vector<std::string> presetNames;
  std::string presetList;
  for (const Preset& p : presets()) {
    presetHelp += std::string(" ") + p.name + " (" + p.help + ")";
    presetNames.emplace_back(p.name);
    presetList += (presetList.empty() ? "" : ", ") + std::string(p.name);
  }
  rows.push_back(
      nameRow(kPreset, OptionKey::configuration, presetHelp, presetNames, "must be " + presetList));
  rows.back().defaultText = kDefaultPreset;
  rows.insert(rows.end(), choices.begin(), choices.end());
  rows.push_back(integerRow(kEvaluations, OptionKey::configuration, "N",
                            "the budget in evaluations instead of --cycles: the fewest whole "
                            "cycles whose evaluations reach N",
                            1, std::numeric_limits<std::int64_t>::max()));
  rows.push_back(row(kVariable, OptionType::variables, OptionKey::configuration, "LO:HI:PREC",
                     "a decision variable: its bounds and decimal digits of precision; repeated, "
                     "the list replaces the problem's own variables"));
  // This and --choice read into the same type as --variable but have no key, so in a configuration
  // file "variables" leads only to --variable's row.
  rows.push_back(row(kInteger, OptionType::variables, OptionKey::none, "LO:HI",
                     "a whole-number decision variable taking every whole value from LO to HI; "
                     "with --variable and --choice, the variables in the order given"));
  rows.push_back(row(kChoice, OptionType::variables, OptionKey::none, "A,B,...",
                     "a decision variable taking one of the values listed: numbers, which the "
                     "problem receives, or labels, whose index from 0 it receives"));
  rows.push_back(row(kSameVariables, OptionType::flag, OptionKey::configuration, "",
                     "every variable takes the first one's bounds"));
  rows.push_back(integerRow(kObjectives, OptionKey::configuration, "M",
                            "the number of objectives, for a problem that can scale it",
                            minimum::nObj));
  rows.push_back(integerRow(kConstraints, OptionKey::configuration, "K",
                            "with --evaluator or ask, the outside program answers each point with "
                            "its objectives and then K constraint values g, each satisfied when "
                            "at most 0 (without it: an optional whole-number measure)",
                            0, 10000));
  rows.push_back(integerRow(kVariableCount, OptionKey::configuration, "N",
                            "the number of the problem's own variables, for a ZDT, DTLZ or WFG "
                            "problem (DTLZ: M + k - 1; WFG: k + l), instead of its default",
                            1, kMostVariables));
  // The row sets only the lower limit of 1 for K: it knows neither M nor the number of variables,
  // on which the rest of the rule depends. By the rule in the help, 5 objectives give k = 2 * 4 =
  // 8 and 28 variables by default.
  rows.push_back(integerRow(kPositionCount, OptionKey::configuration, "K",
                            "WFG's position-related variables, k: a multiple of M - 1, fewer than "
                            "the variables (default 4, 2 (M - 1) past 3 objectives; the variables "
                            "default to k + 20)",
                            1));
}

// The output, the runs, the checkpoints and the switches of what is printed.
void addOutput(std::vector<OptionRow>& rows) {
  rows.push_back(nameRow(kFormat, OptionKey::configuration,
                         "the output file's format: text (the objective values, as truss2 writes "
                         "them), csv or json (members with variables, objectives and constraint, "
                         "and the run's settings)",
                         {"text", "csv", "json"}, "must be one of text, csv, json"));
  rows.back().typeName = "FORMAT";
  // A phrase, not one of the names: this default depends on OUTPUT_FILE, so the text is for
  // showing and cannot be read back as a value.
  rows.back().defaultText = "from OUTPUT_FILE's extension: .csv, .json, else text";
  rows.push_back(integerRow(kRuns, OptionKey::configuration, "R",
                            "R independent runs with seeds S, S+1, ...; run k writes OUTPUT_FILE "
                            "with -k before its extension, or run-k.EXT into OUTPUT_FILE when it "
                            "is a directory; at most 1000000",
                            1));
  rows.push_back(naturalRow(kArrayIndex, OptionKey::none,
                            "run N of an array of runs (a Slurm job array), from 1: run N of "
                            "--runs with the same --seed, its seed and its files (N before the "
                            "extension of OUTPUT_FILE)"));
  rows.push_back(integerRow(kJobs, OptionKey::configuration, "J",
                            "with --runs, the runs made at a time, each in a process of its own "
                            "(default: one per processor)",
                            1));
  rows.push_back(row(kResumeStudy, OptionType::flag, OptionKey::none, "",
                     "with --runs, finish a study that was stopped: make only the runs whose "
                     "output file is missing or holds a run stopped early, as the study would "
                     "have made them"));
  rows.push_back(integerRow(kThreads, OptionKey::configuration, "N",
                            "evaluate each batch of a run (a micro-generation's children) on N "
                            "threads; the archive is the same as with one",
                            1, ThreadPoolEvaluator::kMostThreads));
  rows.push_back(row(kEvaluator, OptionType::path, OptionKey::configuration, "COMMAND",
                     "evaluate the points with an outside program, run under /bin/sh -c: a line "
                     "of decoded variables per point on its standard input, a line of objectives "
                     "(and constraint measure) per point on its standard output "
                     "(docs/evaluators.md)"));
  OptionRow start = nameRow(kEvaluatorStart, OptionKey::configuration,
                            "once: the --evaluator program is started once and kept, answering "
                            "line by line; batch: started for each batch, reading it to its end",
                            {"once", "batch"}, "must be once or batch");
  start.typeName = "HOW";
  start.defaultText = "once";
  rows.push_back(start);
  rows.push_back(row(kEvaluatorTimeout, OptionType::real, OptionKey::none, "SECONDS",
                     "a batch that the --evaluator program has not answered within SECONDS, "
                     "or an evaluation of --threads not done within SECONDS, fails the run"));
  rows.push_back(row(kCheckpoint, OptionType::path, OptionKey::none, "FILE",
                     "save the run's whole state to FILE every --checkpoint-every cycles, at the "
                     "end and when interrupted, for --resume; with --runs, a file per run "
                     "numbered as OUTPUT_FILE"));
  // The default is a rule about time and not a number, so it stands in the help and defaultText
  // stays empty.
  rows.push_back(integerRow(kCyclesBetweenCheckpoints, OptionKey::none, "N",
                            "the cycles between two checkpoints (default: the first cycle that "
                            "ends a minute after the last one)",
                            1));
  rows.push_back(row(kResume, OptionType::path, OptionKey::none, "FILE",
                     "continue the run saved in a checkpoint, with the problem, seed and options "
                     "it holds (those given must agree); it goes on saving there unless "
                     "--checkpoint says otherwise"));
  rows.push_back(row(kCompletionLog, OptionType::path, OptionKey::none, "FILE",
                     "with --asynchronous on, write to FILE the order in which the "
                     "micro-populations' batches completed, which --replay follows"));
  rows.push_back(row(kReplay, OptionType::path, OptionKey::none, "LOG",
                     "with --asynchronous on, take in the micro-populations' batches in the order "
                     "of a --completion-log LOG, waiting for each in turn: the run of the same "
                     "options and seed that wrote it, byte for byte"));
  rows.push_back(row(kTrace, OptionType::path, OptionKey::none, "FILE",
                     "record the archive's hypervolume and IGD+ against the problem's reference "
                     "as the run goes: CSV to FILE (with --runs, a file per run numbered as "
                     "OUTPUT_FILE), and in a JSON result"));
  OptionRow every = integerRow(kTraceEvery, OptionKey::none, "N",
                               "the evaluations between two records of --trace", 1);
  every.defaultText = std::to_string(kDefaultTraceEvery);
  rows.push_back(every);
  rows.push_back(row(kSilent, OptionType::flag, OptionKey::configuration, "",
                     "the report lines of truss2 (the archive count, the time) without the "
                     "encoding summary, in place of the short summary"));
  rows.push_back(row(kVerbose, OptionType::flag, OptionKey::none, "",
                     "the report lines of truss2 with the encoding summary, in place of the "
                     "short summary (seed, preset, evaluations, members, indicators)"));
  rows.push_back(row(kIndicators, OptionType::flag, OptionKey::configuration, "",
                     "the final front's quality indicators against the problem's reference "
                     "front: a line each after the run's lines, and in a JSON result"));
}

}  // namespace

// The list is built on the first call, under the language's guard for local statics, and does not
// change afterwards, so references and pointers to its rows stay valid. The order of the three
// calls is the order of the rows, which is also the order in which lookups scan them.
const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> rows = [] {
    std::vector<OptionRow> all;
    addRun(all);
    addConfiguration(all);
    addOutput(all);
    return all;
  }();
  return rows;
}

// A name without a row counts as a mistake in the calling code, hence logic_error and not
// InvalidOption; check a name that the user typed before it comes here.
const OptionRow& optionRow(const std::string& option) {
  for (const OptionRow& r : optionTable()) {
    if (r.option == option) {
      return r;
    }
  }
  throw std::logic_error("no option " + option + " in the table");
}

// Only keys inside "configuration" match. "cycles" finds the row of --cycles, while "seed" gives
// null, as its row is marked for the document itself; the caller must test for null.
const OptionRow* rowOfConfigurationKey(const std::string& key) {
  for (const OptionRow& r : optionTable()) {
    if (r.key == OptionKey::configuration && keyOf(r.option) == key) {
      return &r;
    }
  }
  return nullptr;
}

// For a row with an engine parameter the text is worked out from c, so a preset already applied to
// c shows; other rows give their fixed text whatever c holds.
std::string defaultUnder(const OptionRow& row, const Configuration& c) {
  if (row.parameter == nullptr) {
    return row.defaultText;
  }
  return row.parameter->textOf(c);
}

std::string parameterTable() {
  const Configuration classic = builtInConfiguration();
  // The study column is the built-in configuration with the preset applied on top, so a parameter
  // the preset leaves alone has the same value in both. A preset named study must exist, as the
  // result is used without a test for null.
  Configuration study = classic;
  findPreset("study")->apply(study);
  const auto code = [](const std::string& text) {
    // An empty text would leave a pair of bare backticks in the cell, so the word none is shown.
    return text.empty() ? std::string("none") : "`" + text + "`";
  };
  std::string table =
      "| option | sets | classic | study | changes nothing while |\n|---|---|---|---|---|\n";
  for (const Parameter& p : parameterRegistry()) {
    std::string value = p.type == ParameterType::integer ? "N"
                        : p.type == ParameterType::text  ? "LIST"
                                                         : "P";
    if (p.type == ParameterType::choice) {
      value.clear();
      for (const ChoiceValue& v : p.values) {
        // The bar between two names is escaped, or Markdown would end the cell there: names a and
        // b give a\|b.
        value += (value.empty() ? "" : "\\|") + std::string(v.name);
      }
    }
    std::string shownStudy = code(p.textOf(study));
    // A value that the preset leaves alone, or works out by a rule, is not shown as a figure: the
    // cell says kept or gives the rule in words. The other kinds keep the value in code style.
    if (p.study.kind == PresetKind::unchanged) {
      shownStudy = "kept";
    } else if (p.study.kind == PresetKind::derived || p.study.kind == PresetKind::fromBudget) {
      shownStudy = p.study.rule;
    }
    std::string inert;
    for (const Inertness& i : p.inert) {
      // The engine's parameter names in a condition are turned into options; a name used there
      // must be in the registry, since findParameter's result is read without a test. Conditions
      // are joined by "; ", and having none leaves the cell empty.
      inert += (inert.empty() ? "" : "; ") + inertCondition(i, [](const std::string& name) {
                 return "`--" + std::string(findParameter(name)->option) + "`";
               });
    }
    // p.help goes in as it is, so a bar in a help text would split the row.
    table += "| " + code(std::string("--") + p.option + " " + value) + " | " + p.help + " (" +
             code(p.name) + ") | " + code(p.textOf(classic)) + " | " + shownStudy + " | " + inert +
             " |\n";
  }
  return table;
}

std::string nearestOptions(const std::string& option) {
  // These three are not rows of the table, so they are added by hand to be suggested too.
  std::vector<std::string> names = {"--help", "--version", "--list-problems"};
  for (const OptionRow& r : optionTable()) {
    names.push_back(r.option);
  }
  return alternatives(nearestNames(option, names));
}

// Drops the two leading dashes, "--cycles" to "cycles", so the argument must have at least two
// characters or substr throws; --variable alone becomes a plural, since its key holds a list.
std::string keyOf(const std::string& option) {
  return option == kVariable ? "variables" : option.substr(2);
}

// Undoes keyOf, without checking that such an option exists: "variables" gives --variable, and
// "cyclse" gives --cyclse.
std::string optionOfKey(const std::string& key) {
  return key == "variables" ? kVariable : "--" + key;
}

}  // namespace microag
