// The formats of the microag program's output file. text: the result file of
// truss2 (one line of objective values per archive member, six significant
// digits). csv: a header row "f1,...,fM,x1,...,xN,constraint" (or the names
// of a problem file), then one row per member with its objectives, its
// variables as the problem receives them (a choice of labels as its label)
// and its constraint measure, every number in the shortest text that reads
// back as the same double. json: one document with the program, its version, the problem, the
// seed, every option that shapes the run, the cycles and evaluations made
// (fewer cycles than configured when the run was stopped), the wall time and
// every member; with --indicators or --trace, the reference they are measured
// against ("reference": its point and its front), the final indicators and
// the trace; it is also a configuration for --config.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/indicators/indicators.hpp>
#include <microag/indicators/trace.hpp>
#include "app/given_options.hpp"

namespace microag {

enum class Format { text, csv, json };

// The file extension of the format, without the dot: "txt", "csv", "json".
const char* formatExtension(Format format);
// The format that a file's extension names: csv and json by theirs, text
// for any other name.
Format formatFromFileName(const std::string& path);
// The format of that name, if there is one.
std::optional<Format> formatOfName(const std::string& name);

// What a run leaves for its output file.
struct Result {
  std::string problem;
  std::uint32_t seed;
  Configuration configuration;
  std::optional<std::int64_t> budget;  // --evaluations, when given
  std::int64_t evaluations;            // made
  long cycles;                         // made: fewer than configured in a run stopped early
  double seconds;                      // wall time of the run
  std::vector<Solution> members;
  // With --indicators: the final front's, against the problem's reference.
  std::optional<Indicators> indicators;
  // The position-related variables of a problem that has them (WFG).
  std::optional<int> positionCount = std::nullopt;
  std::string preset;  // the preset applied before the options
  // With --trace: the archive's quality as the run went.
  std::optional<Trace> trace = std::nullopt;
  // The names of a problem file's variables, objectives and constraints:
  // the CSV's header and the JSON's keys take them (each list used only when
  // it names every one).
  GivenOptions::Names names = {};
  // --constraints: the g values the outside program answers (empty: the
  // optional whole-number measure).
  std::optional<int> constraints = std::nullopt;
  // The points skipped after a failed evaluation (--on-failure skip or
  // retry): the JSON lists them.
  std::vector<FailedEvaluation> failed = {};
};

// The reference against which the result's indicators and trace are
// measured: the reference front and point of its problem.
ReferenceUsed resultReference(const Result& r);

// The final front's indicators against the reference front and point of the
// named problem (indicators/reference_fronts.hpp); infeasible members do not
// count.
Indicators resultIndicators(const Result& r);

// The output file's whole content.
std::string resultText(Format format, const Result& r);

// The run as a configuration file gives it (config_file.hpp), on one line:
// {"problem", "seed", "configuration": every option that shapes the run, the
// format, quiet and indicators}. It repeats the run, its output file and its standard
// output; a checkpoint carries it as the identity of its run. The members,
// evaluations, cycles and time of `r` are not read.
std::string runDocument(const Result& r, Format format, bool silent, bool indicators);

}  // namespace microag
