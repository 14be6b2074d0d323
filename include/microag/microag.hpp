// microag in one header: what a C++ program needs to optimise its own model.
//
//   microag::Configuration c = microag::configuration({{-10.0, 10.0, 4}}, 2);
//   microag::Result r = microag::minimize(c, objectives, {/*seed*/ 1, /*evaluations*/ 10000});
//   double hv = microag::hypervolume(r.front(), {4.0, 4.0});
//
// - A problem from functions: minimize(c, objectives[, settings, measure]),
//   or minimize(c, objectives, g, K[, settings]) with K real constraints
//   g_k(x) <= 0; variables real, whole (integerVariable) or a choice
//   (choiceVariable, labelVariable); or a
//   class derived from the engine (MicroAG, overriding evalua and, when
//   constrained, restricciones): minimize<P>(c).
// - A configuration: configuration(variables, objectives, preset), the
//   recommended setting unless another preset is named; the engine's fields
//   can then be set one by one (Configuration).
// - A run: its seed (the same seed gives the same archive, bit for bit) and
//   its budget in evaluations (RunSettings).
// - The results: each archive member's variables, objectives and constraint
//   measure (Result), and its front for the quality indicators.
// Link the target microag::microag.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>
#include <microag/engine/diagnostic_stop.hpp>
#include <microag/engine/function_problem.hpp>
#include <microag/engine/study_preset.hpp>
#include <microag/indicators/front.hpp>
#include <microag/indicators/hypervolume.hpp>
#include <microag/indicators/indicators.hpp>

namespace microag {

// The preset of the recommended setting for real problems.
inline constexpr const char* kRecommendedPreset = "study";

// The configuration of a problem of these variables and objectives: the
// engine's built-in parameters with the named preset applied over them (an
// empty name applies none, leaving the engine's own algorithm). Throws
// std::invalid_argument for an unknown preset.
Configuration configuration(std::vector<Variable> variables, int objectives,
                            const std::string& preset = kRecommendedPreset);

// How a run is made.
struct RunSettings {
  std::uint32_t seed = 1;          // the same seed gives the same archive
  std::int64_t evaluations = 0;    // the budget; 0 keeps the configuration's cycles
  std::ostream* report = nullptr;  // the engine's summary and run lines; null: none
};

// The final archive, one entry per member in archive order.
struct Result {
  std::vector<std::vector<double>> x;  // the decoded variables
  std::vector<std::vector<double>> f;  // the objectives, all minimised
  std::vector<int> cv;                 // the constraint measure: 0 is feasible
  std::int64_t evaluations = 0;        // the evaluations the run made

  // The members' objectives as the quality indicators take them.
  Front front() const;
};

// The run of an engine built by `build`, given the configuration that
// `settings` adjusts (its budget); what the two minimize functions share.
Result runEngine(const Configuration& c, const RunSettings& settings,
                 const std::function<std::unique_ptr<MicroAG>(const Configuration&)>& build);

// Minimises the objectives (and the constraint measure, when given) of the
// configuration's decoded variables. Throws InvalidConfiguration for a
// configuration the engine cannot run, DiagnosticStop for an archive whose
// grid went wrong.
inline Result minimize(const Configuration& c, FunctionProblem::Objectives objectives,
                       const RunSettings& settings = {},
                       FunctionProblem::Constraints constraint = nullptr) {
  return runEngine(c, settings, [&](const Configuration& adjusted) {
    return std::unique_ptr<MicroAG>(
        std::make_unique<FunctionProblem>(adjusted, objectives, constraint));
  });
}

// The same with real-valued constraints: `constraints` writes the
// nConstraints values g_k(x) of the decoded variables, each satisfied when
// at most 0; a member's measure (Result::cv) is violationMeasure of the sum
// of max(0, g_k), 0 when it satisfies them all.
inline Result minimize(const Configuration& c, FunctionProblem::Objectives objectives,
                       FunctionProblem::RealConstraints constraints, int nConstraints,
                       const RunSettings& settings = {}) {
  return runEngine(c, settings, [&](const Configuration& adjusted) {
    return std::unique_ptr<MicroAG>(
        std::make_unique<FunctionProblem>(adjusted, objectives, constraints, nConstraints));
  });
}

// The same for a class P derived from MicroAG whose constructor takes the
// engine's 18 parameters (`using MicroAG::MicroAG;` gives it).
template <class P>
Result minimize(const Configuration& c, const RunSettings& settings = {}) {
  return runEngine(c, settings, [](const Configuration& adjusted) {
    return std::unique_ptr<MicroAG>(buildProblem<P>(adjusted, nullptr));
  });
}

}  // namespace microag
