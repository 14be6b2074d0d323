/*
 * Rewrites two kinds of refusal into an InvalidOption that speaks of options and of the text the
 * user gave. translateRefusal takes the engine's: it finds the option behind the engine's
 * parameter, picks the text to quote and adds what is accepted. translateReadError takes CLI11's
 * and tries the specific causes before the general one, asking valueThatIsAnOption first. Both
 * return the refusal and leave the throwing to the caller.
 */
#include "app/option_refusals.hpp"

#include <algorithm>

#include "app/option_table.hpp"
#include "engine/parameter_names.hpp"

namespace microag {

namespace {

// The option behind a refused variation that no row sets directly, or "".
std::string variationOption(const std::string& parameter) {
  return parameter == "mutacionesPorCromosoma" ? kMutation : "";
}

// The option of an engine parameter set directly, or "".
std::string optionOfEngineParameter(const std::string& parameter) {
  // Rows with no engine parameter behind them hold a null pointer, which must be tested before the
  // name is read.
  for (const OptionRow& row : optionTable()) {
    if (row.parameter != nullptr && parameter == row.parameter->name) {
      return row.option;
    }
  }
  return "";
}

// The option that sets an engine parameter, or "" for none: the engine
// options, the variations, the number of objectives, and the variables for
// every refusal of them.
std::string optionOfParameter(const InvalidConfiguration& refusal) {
  // The table is asked first, so a parameter with a row of its own is named by that row; the fixed
  // names below serve only those without one.
  const std::string& parameter = refusal.parameter();
  if (const std::string option = optionOfEngineParameter(parameter); !option.empty()) {
    return option;
  }
  if (const std::string option = variationOption(parameter); !option.empty()) {
    return option;
  }
  if (parameter == "nObj") {
    return kObjectives;
  }
  // variableIndex() is tested for presence, not value, so a refusal of the first variable, index
  // 0, counts too.
  if (parameter == "ngenes" || parameter == "nBits" || refusal.variableIndex()) {
    return kVariable;
  }
  return "";
}

// What a variable that gets no digit must satisfy, in the terms of LO:HI:PREC.
std::string acceptedOfVariable(VariableFault fault) {
  switch (fault) {
    case VariableFault::reversedBounds:
      return "the bounds are reversed: LO must be below HI";
    case VariableFault::equalBounds:
      return "the bounds are equal: HI must be above LO";
    case VariableFault::tooNarrow:
      break;
  }
  // Reached by tooNarrow: by this rule 0:0.001:2 is refused, since 0.001 is below 0.01, while
  // 0:0.001:3 just passes.
  return "must give at least one digit: HI - LO must be at least 10^-PREC";
}

}  // namespace

InvalidOption translateRefusal(const InvalidConfiguration& refusal, const GivenOptions& given) {
  const auto optionName = [](const std::string& parameter) {
    const std::string option = optionOfEngineParameter(parameter);
    if (!option.empty()) {
      return option;
    }
    return parameter == "nObj" ? std::string(kObjectives) : parameter;
  };
  const std::string accepted = refusal.variableFault()
                                   ? acceptedOfVariable(*refusal.variableFault())
                                   : refusal.accepted(optionName);
  std::string option = optionOfParameter(refusal);
  // The grid grows with the objectives too: with the default divisions, the
  // number of objectives asked for is what makes it too large.
  if (refusal.parameter() == "nDivisiones" && !given.given("--divisions") &&
      given.given(kObjectives)) {
    option = kObjectives;
  }

  std::string value = refusal.value();
  const std::optional<int> variable = refusal.variableIndex();
  const std::vector<std::string>* variableTexts =
      given.given(kVariable) ? &given.at(kVariable).texts : nullptr;
  // The text as given comes first; an empty one falls through to the gene count, then to the text
  // of the single variable refused, and failing those the engine's own value stays.
  if (given.given(option) && !given.text(option).empty()) {
    value = given.text(option);
  } else if (refusal.parameter() == "nBits") {
    value = "(a chromosome of " + value + " genes)";
  } else if (variable && variableTexts != nullptr &&
             static_cast<std::size_t>(*variable) < variableTexts->size()) {
    value = (*variableTexts)[static_cast<std::size_t>(*variable)];
  }
  if (option.empty()) {
    option = refusal.parameter();
  }
  return InvalidOption(given.name(option) + " " + value + ": " + accepted);
}

std::optional<InvalidOption> valueThatIsAnOption(const CLI::App& app, const std::string& help) {
  for (const CLI::Option* option : app.get_options()) {
    if (!option->nonpositional()) {
      continue;
    }
    for (const std::string& value : option->results()) {
      // The length test lets a bare -- pass, and asking for two dashes lets a negative number such
      // as -5 pass as a value.
      if (value.size() > 2 && value.rfind("--", 0) == 0) {
        return InvalidOption(option->get_name() + ": the value is missing (" + value +
                             " is an option)" + help);
      }
    }
  }
  return std::nullopt;
}

InvalidOption translateReadError(const CLI::App& app, const CLI::ParseError& error,
                                 const std::vector<std::string>& arguments) {
  const std::string help = "; run '" + app.get_name() + " --help' for the options";
  // Asked before the error itself is looked at, because a swallowed option name shifts what
  // follows: in "--variable --cycles 5 out", 5 becomes OUTPUT_FILE and CLI11's complaint is about
  // out.
  if (const std::optional<InvalidOption> missingOne = valueThatIsAnOption(app, help)) {
    return *missingOne;
  }
  const std::string message = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    // A switch given a value: CLI11 says "<name> was given a disallowed flag
    // override".
    if (message.find("flag override") != std::string::npos) {
      // The name comes without dashes and ends at the first space. For silent, given as
      // --silent=1, the search below finds that argument and the message quotes it; without a
      // match the bare option is quoted.
      const std::string option = "--" + message.substr(0, message.find(' '));
      const auto givenArg = std::find_if(arguments.begin(), arguments.end(), [&](const auto& a) {
        return a.rfind(option + "=", 0) == 0;
      });
      return InvalidOption((givenArg != arguments.end() ? *givenArg : option) + ": " + option +
                           " is a switch and takes no value");
    }
    // CLI11 names the option first: "<option>: 1 required N missing".
    return InvalidOption(message.substr(0, message.find(':')) + ": the value is missing" + help);
  }
  std::vector<std::string> leftover = app.remaining();
  const auto separator = std::find(leftover.begin(), leftover.end(), "--");
  const bool afterSeparator = separator != leftover.end();
  // The separator itself comes back among the leftovers. It is removed so that front() is a real
  // argument, and what is left is then not judged an option by its dash.
  if (afterSeparator) {
    leftover.erase(separator);
  }
  if (!leftover.empty() && !afterSeparator && leftover.front().rfind('-', 0) == 0) {
    const std::string option = leftover.front().substr(0, leftover.front().find('='));
    // An argument of dashes alone has no such position; the minimum then gives the length, and
    // substr an empty word instead of an exception. For --seed=5 the option is --seed and the word
    // is seed.
    const std::size_t word = std::min(option.find_first_not_of('-'), option.size());
    if (const RetiredOption* r = findRetired(option.substr(word), "")) {
      return InvalidOption(option + ": " + retiredReason(*r));
    }
    const std::string near = nearestOptions(option);
    return InvalidOption(leftover.front() + ": unknown option" +
                         (near.empty() ? "" : " (did you mean " + near + "?)") + help);
  }
  if (!leftover.empty() && afterSeparator) {
    return InvalidOption(leftover.front() +
                         ": unexpected argument; after --, every argument is "
                         "taken as OUTPUT_FILE, and " +
                         app.get_option("OUTPUT_FILE")->results().front() + " already was");
  }
  if (!leftover.empty()) {
    return InvalidOption(leftover.front() + ": unexpected argument; OUTPUT_FILE is the only one");
  }
  return InvalidOption(message + help);
}

}  // namespace microag
