#include "app/option_table.hpp"

#include "engine/parameter_names.hpp"

namespace microag {

const std::vector<EngineOption>& engineOptions() {
  static const std::vector<EngineOption> options = [] {
    std::vector<EngineOption> allOnes;
    for (const EngineParameter& p : kEngineParameters) {
      allOnes.push_back(
          {std::string("--") + p.option, p.name, p.help, p.integer, p.real, p.minimum});
    }
    return allOnes;
  }();
  return options;
}

std::string keyOf(const std::string& option) {
  return option == kVariable ? "variables" : option.substr(2);
}

std::string optionOfKey(const std::string& key) {
  return key == "variables" ? kVariable : "--" + key;
}

}  // namespace microag
