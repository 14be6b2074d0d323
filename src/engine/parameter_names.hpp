// The registry of the engine's parameters: one row per parameter or choice,
// the variations beyond the engine's own algorithm included. A row names the
// configuration's field, the user's name (the programs' option is "--"
// followed by it, a JSON document's key is it, the Python module's keyword
// is it with '_' for '-'), the type, the accepted range, the help sentence,
// what the study preset sets, and the parameters under which it changes
// nothing. The engine's default is the field's value in
// builtInConfiguration(). The validation, the command line, a configuration
// file, a JSON result, a checkpoint's identity, the Python keywords and the
// docs' table are all made from the rows: adding a parameter is one row and
// the code that uses it.
//
// The number of objectives, the variables and iguales are not here: each
// caller has its own way to give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>

namespace microag {

enum class ParameterType {
  integer,   // an int from its minimum
  real,      // a double in its range
  mutation,  // a probability, or K/L: K over the chromosome's length L
  choice,    // one of a few named values
  text,      // a list that the row reads from text and writes back as text
             // (a region's bounds, a point): FieldAccess's text members
};

// A named value of a choice and the number the configuration (and a
// checkpoint) holds for it: numbers of retired values are not reused.
struct ChoiceValue {
  const char* name;
  int number;
};

// The highest accepted value.
enum class Upper {
  none,       // no bound
  fixed,      // ParameterRange::maximum
  variables,  // the number of variables
};

struct ParameterRange {
  double minimum = 0.0;
  Upper upper = Upper::none;
  double maximum = 0.0;
  // What the value is in a refusal of a bounded real, "a probability": the
  // text reads "must be a probability from 0 to 1".
  const char* words = "";
  bool even = false;  // an int that must also be even
};

// What a preset sets a parameter to.
enum class PresetKind {
  unchanged,   // the configuration's value stays
  value,       // PresetValue::value
  perLength,   // for the mutation: K/L with K = PresetValue::value
  derived,     // derive(c), after every value is set
  fromBudget,  // derive(c, budget) last: the budget is the evaluations of the
               // configuration before the preset
};
struct PresetValue {
  PresetKind kind = PresetKind::unchanged;
  double value = 0.0;
  double (*derive)(const Configuration& c, std::int64_t budget) = nullptr;
  const char* rule = "";  // derived or from the budget: the rule in words
};

// When a parameter the user gives changes nothing: while another parameter
// (by its engine name) is 0, above 0, or 1 (one: its remedy is a value below
// 1; single: above 1).
enum class InertWhen { zero, aboveZero, one, single };
struct Inertness {
  const char* other;
  InertWhen when;
  const char* reason;  // why, in a few words
};

// How a row reads and sets its field, as a number (a choice's number, a
// switch 0 or 1), on a configuration and on an engine; a text row's as text
// (its number members are null, the others' text members).
struct FieldAccess {
  double (*get)(const Configuration&);
  void (*set)(Configuration&, double);
  double (*ofEngine)(const MicroAG&);
  std::string (*getText)(const Configuration&) = nullptr;
  // Reads the user's text into the field ("" for none); throws
  // std::invalid_argument with the reason.
  void (*setText)(Configuration&, const std::string&) = nullptr;
  std::string (*textOfEngine)(const MicroAG&) = nullptr;
};

struct Parameter {
  const char* name;    // the engine's name, as InvalidConfiguration gives it
  const char* option;  // the user's name, words joined by '-'
  ParameterType type;
  const char* help;  // what it sets, in a few words
  ParameterRange range;
  std::vector<ChoiceValue> values;  // a choice's, the engine's own first
  FieldAccess field;
  // A variation beyond the engine's own algorithm (or the lockstep
  // micro-populations): a saved state names it only when its value differs
  // from the engine's default, so that older states keep their form.
  bool variation;
  PresetValue study;
  std::vector<Inertness> inert;

  // The engine's default: the value in builtInConfiguration() (a number
  // row's).
  double engineDefault() const;
  // The value's text as the user writes it: a choice's name, an int's
  // digits, a real's shortest round-trip text.
  std::string valueText(double value) const;
  // The index in `values` of the choice of that number, or -1.
  int choiceIndex(double number) const;
  // The index in `values` of the value of that user name, or -1.
  int nameIndex(const std::string& word) const;
  // "a, b or c": a choice's values for a message.
  std::string valueList() const;
  // The configuration's value as text: the mutation "K/L" when
  // mutacionesPorCromosoma is set, a text row's text.
  std::string textOf(const Configuration& c) const;
};

// In the engine's constructor order, then the numeric variations, then the
// choices: the order of a JSON result's configuration.
const std::vector<Parameter>& parameterRegistry();

// The row of that engine name, or nullptr.
const Parameter* findParameter(const std::string& name);
// The row of that user name ("micro-generations"), or nullptr.
const Parameter* findOption(const std::string& option);

// The first inertness of the row that holds in the configuration, or
// nullptr.
const Inertness* inertness(const Parameter& p, const Configuration& c);
// "<other> is above 0 (<reason>)": when the parameter changes nothing, with
// the other parameter named by `name(engine name)`.
std::string inertCondition(const Inertness& i, std::string (*name)(const std::string& engineName));
// The note of a parameter given that changes nothing: "<name>: changes
// nothing while <other> is above 0 (<reason>); give <other> 0 for it to
// count", each parameter named by `name(engine name)` and a value given to
// one as `assign(name, value)`.
std::string inertNote(const Parameter& p, const Inertness& i,
                      std::string (*name)(const std::string& engineName),
                      std::string (*assign)(const std::string& name, const std::string& value));

// An option, a configuration key or a value that an earlier version took and
// this one does not: a document (a configuration file, a checkpoint) that
// names it with `harmless`, the value that is today's behaviour, is read as
// without it; with another value it is refused, saying what replaced it.
struct RetiredOption {
  const char* option;    // the user's name: "offer-every-child"
  const char* value;     // a retired value of a current choice, or "" for the whole option
  const char* harmless;  // the value that equals today's behaviour (a text, or a number as JSON
                         // writes it), or ""
  const char* replacement;
};
const std::vector<RetiredOption>& retiredOptions();
// The retirement of that option and value (for a choice), or nullptr.
const RetiredOption* findRetired(const std::string& option, const std::string& value);
// "retired option: <replacement>", or "retired value: <replacement>".
std::string retiredReason(const RetiredOption& r);

// K of a mutation probability written "K/L" (K a decimal number, L the
// chromosome's length), or nothing when the text is not of that form.
std::optional<double> readPerLength(const std::string& text);

}  // namespace microag
