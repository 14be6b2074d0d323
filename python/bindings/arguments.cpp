/*
 * Turns the arguments of a Python call into the engine's Configuration and back again, and
 * rephrases the engine's refusals for Python callers. applyParameters applies a preset, then
 * writes the remaining keywords over it, mostly through the field setters of the parameter
 * registry; the read functions convert the variables, the objective count and the seed.
 * validateConfigurationPython and requireOrderedBounds then check a filled Configuration, and
 * asKeywords turns one back into a dict. A value of the wrong type leaves as a TypeError, a value
 * that is out of range or not accepted as a RefusedParameter.
 */
#include "arguments.hpp"

#include <pybind11/stl.h>

#include <limits>
#include <utility>

#include <microag/engine/study_preset.hpp>
#include <microag/problem/catalogue.hpp>

#include "engine/number_text.hpp"

namespace microag::python {

std::string typeName(py::handle value) {
  return py::str(py::type::handle_of(value).attr("__name__"));
}

long long readInteger(py::handle value, const std::string& name, long long minimum,
                      long long maximum) {
  py::object index;
  // bool is a subclass of int in Python, so PyNumber_Index would accept True and return it as 1;
  // bools are kept out before the call and end in the TypeError below.
  if (PyBool_Check(value.ptr()) == 0) {
    // PyNumber_Index goes through __index__, so a NumPy integer passes while the float 3.0 does
    // not. It returns a new reference, which reinterpret_steal takes over without counting it
    // twice.
    index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index) {
      // The failed call left a Python exception pending; it must be cleared before another error
      // is thrown in its place.
      PyErr_Clear();
    }
  }
  if (!index) {
    throw py::type_error(name + " must be an integer, not " + typeName(value));
  }
  int overflow = 0;
  // An int too large for long long raises nothing here: the call returns -1 and sets overflow.
  // Without the overflow test, 2**70 would pass as -1 wherever minimum is negative.
  const long long v = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow != 0 || v < minimum || v > maximum) {
    InvalidConfiguration::Details range;
    // A double holds integers up to 2^53 in magnitude exactly, which covers the int range and the
    // 32-bit seed range.
    range.lowest = static_cast<double>(minimum);
    range.highest = static_cast<double>(maximum);
    // The text comes from the Python object and not from v, so a value that overflowed is still
    // shown with all its digits.
    throw RefusedParameter(
        name, py::str(index),
        {{"must be an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum)}},
        range);
  }
  return v;
}

namespace {

int intInteger(py::handle value, const std::string& name) {
  return static_cast<int>(
      readInteger(value, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A real number (an int, a float, a NumPy number; not a bool or a text), or a
// TypeError naming it.
double real(py::handle value, const std::string& name) {
  // A str fails PyNumber_Check. A complex number can pass it and is then refused by
  // PyFloat_AsDouble, so both tests are needed.
  if (PyBool_Check(value.ptr()) == 0 && PyNumber_Check(value.ptr()) == 1) {
    const double v = PyFloat_AsDouble(value.ptr());
    // PyFloat_AsDouble returns -1.0 on failure, which is also a legitimate value; only a pending
    // Python error tells the two apart.
    if (!(v == -1.0 && PyErr_Occurred() != nullptr)) {
      return v;
    }
    PyErr_Clear();
  }
  throw py::type_error(name + " must be a number, not " + typeName(value));
}

// True or False (a Python or NumPy bool), or a TypeError naming it.
bool logical(py::handle value, const std::string& name) {
  // NumPy's bool_ is not a subclass of Python's bool, hence the second test; numpy is imported
  // only when the first one fails. The integers 0 and 1 match neither and are refused.
  if (PyBool_Check(value.ptr()) == 1 ||
      py::isinstance(value, py::module_::import("numpy").attr("bool_"))) {
    return PyObject_IsTrue(value.ptr()) == 1;
  }
  throw py::type_error(name + " must be True or False, not " + typeName(value));
}

std::string variableText(const Variable& v) {
  return "(" + roundTripText(v.linf) + ", " + roundTripText(v.lsup) + ", " +
         std::to_string(v.precision) + ")";
}

// The keyword of an engine parameter, or its engine name when it has none.
std::string keywordOf(const std::string& parameter) {
  // Also passed to r.accepted as its renaming function, so it must return something usable for any
  // name: one that is neither in the registry nor nObj comes back unchanged.
  if (const Parameter* p = findParameter(parameter)) {
    return keyword(*p);
  }
  return parameter == "nObj" ? "n_obj" : parameter;
}

// The engine's refusal in the keywords' terms: the keyword, the value as the
// caller gave it, and what is accepted with every parameter by its keyword.
RefusedParameter translate(const InvalidConfiguration& r, const Configuration& c) {
  // The first matching case decides, so a refusal that carries a variable's index is reported
  // against that variable whatever parameter it names. c must be the configuration that was
  // refused, because the index is looked up in c.variables.
  const std::string& n = r.parameter();
  InvalidConfiguration::Details details;
  details.variableIndex = r.variableIndex();
  details.variableFault = r.variableFault();
  details.lowest = r.lowest();
  details.highest = r.highest();
  // Each refusal built here shares the same details, so the index, the fault and the accepted
  // range survive the change of name and text.
  const auto refused = [&](std::string name, std::string value, std::string accepted) {
    return RefusedParameter(std::move(name), std::move(value),
                            std::vector<RefusalPart>{{std::move(accepted)}}, details);
  };
  // A variable's fault replaces the engine's own wording. With precision 2, for example, the text
  // asks for hi - lo of at least 10**-2 = 0.01.
  const std::string accepted =
      r.variableFault() ? "must give at least one digit: hi - lo must be at least 10**-precision"
                        : r.accepted(keywordOf);
  if (const std::optional<int> i = r.variableIndex()) {
    return refused("variables[" + std::to_string(*i) + "]",
                   variableText(c.variables[static_cast<std::size_t>(*i)]), accepted);
  }
  // The K/L form is stored in a field of its own, so its engine name is mapped to the mutation
  // keyword by hand; the quotes show that the value was given as text.
  if (n == "mutacionesPorCromosoma") {
    return refused("mutation", "'" + r.value() + "'", accepted);
  }
  if (const Parameter* p = findParameter(n); p != nullptr && p->type == ParameterType::choice) {
    return refused(keyword(*p), "'" + r.value() + "'", accepted);
  }
  if (n == "ngenes") {
    return refused("variables", "[]", "must hold at least one variable");
  }
  // The caller gives no nBits argument, so the refusal names the variables and describes the
  // chromosome instead of quoting a value.
  if (n == "nBits") {
    return refused("variables", "(a chromosome of " + r.value() + " genes)", accepted);
  }
  return refused(keywordOf(n), r.value(), accepted);
}

}  // namespace

std::string keyword(const std::string& option) {
  std::string word = option;
  for (char& letter : word) {
    letter = letter == '-' ? '_' : letter;
  }
  return word;
}

std::string keyword(const Parameter& p) {
  return keyword(p.option);
}

namespace {

// A text (a Python str), or a TypeError naming it.
std::string text(py::handle value, const std::string& name) {
  if (!py::isinstance<py::str>(value)) {
    throw py::type_error(name + " must be a str, not " + typeName(value));
  }
  return py::str(value);
}

// A text row's value as its text: a str as it is; a dict of objectives'
// upper bounds, {"f1": 0.2} for "f1<=0.2"; a list or tuple of its parts (a
// str or a number each), joined by commas.
std::string listText(py::handle value, const std::string& name) {
  if (py::isinstance<py::str>(value)) {
    return py::str(value);
  }
  const auto part = [&](py::handle item) {
    // Numbers pass through real, so a bool among the parts is refused under the parameter's
    // keyword.
    return py::isinstance<py::str>(item) ? std::string(py::str(item))
                                         : roundTripText(real(item, name));
  };
  std::string joined;
  if (py::isinstance<py::dict>(value)) {
    for (const auto& [key, bound] : py::reinterpret_borrow<py::dict>(value)) {
      // {"f1": 0.2, "f2": 0.5} becomes "f1<=0.2,f2<=0.5", in the dict's order. An empty dict gives
      // an empty text, which is left to the field's setText to judge.
      joined += (joined.empty() ? "" : ",") + text(key, name + "'s key") + "<=" + part(bound);
    }
    return joined;
  }
  if (!py::isinstance<py::list>(value) && !py::isinstance<py::tuple>(value)) {
    throw py::type_error(name + " must be a str, a list or a dict, not " + typeName(value));
  }
  for (const py::handle item : value) {
    joined += (joined.empty() ? "" : ",") + part(item);
  }
  return joined;
}

// The user's name of a keyword: '-' for '_'.
std::string keywordOption(const std::string& word) {
  std::string option = word;
  for (char& letter : option) {
    letter = letter == '_' ? '-' : letter;
  }
  return option;
}

// mutation: a probability, or the text "K/L".
void applyMutation(Configuration& c, py::handle value) {
  if (!py::isinstance<py::str>(value)) {
    c.pMuta = real(value, kMutation);
    // A K/L ratio set earlier, for instance by the preset, has to go: while one is present,
    // asKeywords reports it instead of the probability.
    c.mutacionesPorCromosoma.reset();
    return;
  }
  const std::string k = py::str(value);
  // The field is assigned before the test, so after a refusal c holds no ratio, not even the one
  // it had before.
  c.mutacionesPorCromosoma = readPerLength(k);
  if (!c.mutacionesPorCromosoma) {
    throw RefusedParameter(kMutation, "'" + k + "'",
                           "must be a probability, or 'K/L' for K over the chromosome's "
                           "length ('1/L')");
  }
}

// Compares keywords, not option names, by converting each registry entry in turn. The result
// points at the registry's own element and is null for a word that no entry gives, such as one
// handled outside the registry; callers must test it.
const Parameter* parameterOf(const std::string& word) {
  for (const Parameter& p : parameterRegistry()) {
    if (keyword(p) == word) {
      return &p;
    }
  }
  return nullptr;
}

std::vector<std::string> validWords() {
  std::vector<std::string> valid;
  for (const Parameter& p : parameterRegistry()) {
    valid.push_back(keyword(p));
  }
  valid.emplace_back(kPreset);
  valid.emplace_back(kSameVariables);
  return valid;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    text += (text.empty() ? "" : ", ") + w;
  }
  return text;
}

// The TypeError of an unknown keyword: the nearest of the function's own
// arguments and the engine's parameters, then the engine's parameters.
py::type_error unknownKeyword(const std::string& function, const std::string& name) {
  // Returns the exception for the caller to throw. The arguments of the Python function widen only
  // the search for a near name; the list that ends the message is built afresh from validWords.
  std::vector<std::string> candidates = validWords();
  try {
    // The package is imported at call time and the function's signature inspected. Any Python
    // error on the way, such as an unknown function name, is swallowed, and the suggestion is made
    // from whatever candidates were gathered.
    const py::object f = py::module_::import("microag").attr(function.c_str());
    const py::object own = py::module_::import("inspect").attr("signature")(f).attr("parameters");
    for (const py::handle word : own) {
      candidates.push_back(py::str(word));
    }
  } catch (const py::error_already_set&) {
    // The engine's parameters alone.
  }
  const std::string near = alternatives(nearestNames(name, candidates));
  return py::type_error(function + "() got an unexpected keyword argument '" + name + "'" +
                        (near.empty() ? "" : " (did you mean " + near + "?)") +
                        "; the engine's parameters are " + joined(validWords()));
}

// A warnings.warn for each parameter given another value than the preset's
// that changes nothing under the configuration.
void warnInert(const Configuration& c, const Configuration& preset, const py::dict& parameters) {
  // Only keywords that the caller gave are examined, so an inert value that comes from the preset
  // itself causes no warning.
  for (const auto& [key, value] : parameters) {
    const Parameter* p = parameterOf(py::str(key));
    // Compares the parameter's text in both configurations, so a keyword that merely repeats the
    // preset's value stays silent.
    const bool changed = p != nullptr && p->textOf(c) != p->textOf(preset);
    const Inertness* i = changed ? inertness(*p, c) : nullptr;
    if (i == nullptr) {
      continue;
    }
    const std::string note = inertNote(
        *p, *i, [](const std::string& name) { return keyword(*findParameter(name)); },
        [](const std::string& name, const std::string& v) {
          // A value that starts with "above" or "below" is a phrase and follows the name directly:
          // for a name x, "above 3" gives "x above 3", while "3" gives "x=3".
          return v.rfind("above", 0) == 0 || v.rfind("below", 0) == 0 ? name + " " + v
                                                                      : name + "=" + v;
        });
    // Level 3 attributes the warning to the Python frame two callers above the one that entered
    // the extension. When the user's filters turn warnings into errors, this call throws and
    // applyParameters ends with that exception.
    py::module_::import("warnings")
        .attr("warn")(note, py::module_::import("builtins").attr("UserWarning"), 3);
  }
}

std::string presetNames() {
  std::string names;
  for (const Preset& p : presets()) {
    names += (names.empty() ? "'" : ", '") + std::string(p.name) + "'";
  }
  return names;
}

}  // namespace

// c is changed in place and not restored: a refusal halfway leaves the preset and the keywords
// before it applied. Use c only after a normal return.
std::string applyParameters(Configuration& c, const py::dict& parameters,
                            const std::string& function) {
  // The preset first, wherever it stands: the other keywords override it.
  std::string preset = kDefaultPreset;
  if (parameters.contains(kPreset) && !parameters[kPreset].is_none()) {
    preset = text(parameters[kPreset], kPreset);
  }
  const Preset* p = findPreset(preset);
  if (p == nullptr) {
    throw RefusedParameter(kPreset, "'" + preset + "'", "must be " + presetNames());
  }
  p->apply(c);
  // The copy must be taken between the preset and the keywords; it is what warnInert compares with
  // to find the values that the caller changed.
  const Configuration presetOnly = c;
  for (const auto& [key, value] : parameters) {
    const std::string name = py::str(key);
    if (name == kPreset) {
      continue;
    }
    if (name == kSameVariables) {
      c.iguales = logical(value, name) ? 1 : 0;
      continue;
    }
    // Handled before the registry lookup because mutation takes a number or a text, while the
    // numeric branch at the end of the loop reads only a number.
    if (name == kMutation) {
      applyMutation(c, value);
      continue;
    }
    const Parameter* parameter = parameterOf(name);
    if (parameter == nullptr) {
      // findRetired expects the option's spelling, hence the conversion back to '-'. A retired
      // name gets its own reason instead of the general error for an unknown keyword.
      if (const RetiredOption* r = findRetired(keywordOption(name), "")) {
        throw py::type_error(name + ": " + retiredReason(*r));
      }
      throw unknownKeyword(function, name);
    }
    if (parameter->type == ParameterType::choice) {
      const std::string chosen = text(value, name);
      const int index = parameter->nameIndex(chosen);
      if (index < 0) {
        // The value may be a retired one, which gets its specific reason; any other text gets the
        // list of accepted names.
        const RetiredOption* r = findRetired(parameter->option, chosen);
        throw RefusedParameter(
            name, "'" + chosen + "'",
            r != nullptr ? retiredReason(*r) : "must be " + parameter->valueList());
      }
      // The field receives the number attached to the name, which need not equal the name's
      // position in the list.
      parameter->field.set(c, parameter->values[static_cast<std::size_t>(index)].number);
    } else if (parameter->type == ParameterType::text) {
      const std::string given = listText(value, name);
      try {
        parameter->field.setText(c, given);
      } catch (const std::invalid_argument& e) {
        // The setter's message becomes the text of what is accepted, now tied to the keyword and
        // to the joined text that was tried.
        throw RefusedParameter(name, "'" + given + "'", e.what());
      }
    } else if (parameter->type == ParameterType::integer) {
      parameter->field.set(c, intInteger(value, name));
    } else {
      parameter->field.set(c, real(value, name));
    }
  }
  // Whether a parameter is inert depends on the others, so the check waits until every keyword is
  // applied; inside the loop it would judge a half-filled configuration.
  warnInert(c, presetOnly, parameters);
  return preset;
}

// A microag.Integer or microag.Choice, as its _microag_variable() gives it:
// ("integer", low, high), ("choice", [numbers]) or ("labels", [strings]),
// already checked by its class.
Variable typedVariable(const py::object& declared, const std::string& name) {
  // The first element selects how the rest is read. Any kind other than "integer" and "labels" is
  // taken as a list of numbers.
  const py::tuple t = declared.cast<py::tuple>();
  const std::string kind = t[0].cast<std::string>();
  if (kind == "integer") {
    return integerVariable(real(t[1], name + " low"), real(t[2], name + " high"));
  }
  if (kind == "labels") {
    return labelVariable(t[1].cast<std::vector<std::string>>());
  }
  return choiceVariable(t[1].cast<std::vector<double>>());
}

std::vector<Variable> readVariables(py::handle variables) {
  // A str is a sequence too and would otherwise be taken apart character by character, so it is
  // refused by name.
  if (PySequence_Check(variables.ptr()) == 0 || py::isinstance<py::str>(variables)) {
    throw py::type_error("variables must be a sequence of (lo, hi, precision), not " +
                         typeName(variables));
  }
  std::vector<Variable> readOnes;
  const py::sequence sequence = py::reinterpret_borrow<py::sequence>(variables);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::string name = "variables[" + std::to_string(i) + "]";
    const py::object v = sequence[i];
    // Tested before the triple, since a declared variable does not have to be a sequence.
    if (py::hasattr(v, "_microag_variable")) {
      readOnes.push_back(typedVariable(v.attr("_microag_variable")(), name));
      continue;
    }
    if (PySequence_Check(v.ptr()) == 0 || py::isinstance<py::str>(v) || py::len(v) != 3) {
      throw py::type_error(name + " must be a triple (lo, hi, precision), not " +
                           py::repr(v).cast<std::string>());
    }
    const py::sequence t = py::reinterpret_borrow<py::sequence>(v);
    // The precision must be an integer object: (0, 1, 3) passes, while a row of a float NumPy
    // array fails because its 3.0 has no __index__. The order of lo and hi is not compared here;
    // requireOrderedBounds does that.
    readOnes.push_back({real(t[0], name + " lo"), real(t[1], name + " hi"),
                        intInteger(t[2], name + " precision")});
  }
  return readOnes;
}

int readObjectiveCount(py::handle nObj) {
  return intInteger(nObj, "n_obj");
}

std::uint32_t readSeed(py::handle seedValue) {
  return static_cast<std::uint32_t>(
      readInteger(seedValue, "seed", 0, std::numeric_limits<std::uint32_t>::max()));
}

void validateConfigurationPython(const Configuration& c, VariableDigits digits) {
  try {
    // Only InvalidConfiguration is translated; any other exception passes through as it is.
    validateConfiguration(c, digits);
  } catch (const InvalidConfiguration& refusal) {
    throw translate(refusal, c);
  }
}

void requireOrderedBounds(const Configuration& c) {
  // With same_variables the first variable's bounds serve for all, so the others are not examined.
  // The second condition of the loop covers an empty list, where given would still be 1.
  const std::size_t given = c.iguales == 1 ? 1 : c.variables.size();
  for (std::size_t i = 0; i < given && i < c.variables.size(); ++i) {
    const Variable& v = c.variables[i];
    // Equal bounds pass: (1, 1, 3) is let through here, (2, 1, 3) is refused.
    if (v.linf > v.lsup) {
      InvalidConfiguration::Details details;
      details.variableIndex = static_cast<int>(i);
      details.variableFault = VariableFault::reversedBounds;
      throw RefusedParameter("variables[" + std::to_string(i) + "]", variableText(v),
                             {{"lo is above hi: the lower bound comes first"}}, details);
    }
  }
}

// The preset's name is not recorded, but each registry parameter is written out with its value.
// The n_obj and variables entries belong to readObjectiveCount and readVariables, not to
// applyParameters.
py::dict asKeywords(const Configuration& c) {
  py::dict d;
  for (const Parameter& p : parameterRegistry()) {
    if (p.type == ParameterType::choice || p.type == ParameterType::text ||
        (p.type == ParameterType::mutation && c.mutacionesPorCromosoma)) {
      d[keyword(p).c_str()] = p.textOf(c);
      continue;
    }
    const double value = p.field.get(c);
    if (p.type == ParameterType::integer) {
      // The field's getter yields a double; the cast makes Python see 5 and not 5.0, which
      // readInteger would refuse if the dict were fed back.
      d[keyword(p).c_str()] = static_cast<int>(value);
    } else {
      d[keyword(p).c_str()] = value;
    }
  }
  d[kSameVariables] = c.iguales == 1;
  d["n_obj"] = c.nObj;
  py::list variables;
  for (const Variable& v : c.variables) {
    // Typed variables are rebuilt as the package's own classes, looked up at call time because the
    // package sits on top of this extension. A plain triple would lose the kind.
    if (v.kind == VariableKind::integer) {
      variables.append(py::module_::import("microag").attr("Integer")(
          static_cast<long long>(v.linf), static_cast<long long>(v.lsup)));
    } else if (v.kind == VariableKind::choice) {
      // Non-empty labels mark a choice among strings; otherwise the numeric values are the choice.
      variables.append(py::module_::import("microag").attr("Choice")(
          v.labels.empty() ? py::cast(v.values) : py::cast(v.labels)));
    } else {
      variables.append(py::make_tuple(v.linf, v.lsup, v.precision));
    }
  }
  d["variables"] = variables;
  return d;
}

}  // namespace microag::python
