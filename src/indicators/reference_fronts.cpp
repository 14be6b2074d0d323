/*
 * Builds the reference front and reference point against which a problem's indicators are
 * measured. A lookup first checks the name and the number of objectives, then the problem's recipe
 * decides the source: a closed form evaluated on request, or computed values found by problem
 * name. Both end in a front, a point and a text telling where they come from.
 */
#include <microag/indicators/reference_fronts.hpp>

#include <stdexcept>
#include <string>
#include <utility>

#include <microag/problem/catalogue.hpp>
#include "engine/visible_text.hpp"
#include "indicators/computed_fronts.hpp"
#include "indicators/thinning.hpp"

namespace microag {
namespace {

constexpr const char* kDefaultPoint =
    "; reference point: the front's nadir point plus a tenth of its extent";

const Problem& problemNamed(const std::string& name, std::size_t nObj) {
  const Problem* p = findProblem(name);
  if (p == nullptr) {
    throw std::invalid_argument("unknown problem '" + visibleText(name) + "': must be one of " +
                                problemNames());
  }
  // Zero objectives are refused even for a scalable problem; a problem that is not scalable
  // accepts its own number alone.
  if (nObj == 0 || (!p->scalableObjectives && nObj != static_cast<std::size_t>(p->nObj))) {
    throw std::invalid_argument(name + " has " +
                                (p->scalableObjectives ? std::string("at least 1 objective")
                                                       : std::to_string(p->nObj) + " objectives") +
                                ", not " + std::to_string(nObj));
  }
  return *p;
}

// The point must be computed before the front is moved into the result. An objective running from
// 0 to 1 gets 1.1; one without extent gets a margin from its magnitude, or 1 at zero.
Reference withDefaultPoint(Front front, std::string origin) {
  std::vector<double> point = defaultReferencePoint(front);
  return {std::move(front), std::move(point), std::move(origin) + kDefaultPoint};
}

Reference closedFormReference(const ClosedFormFront& closed, std::size_t nObj) {
  Front front(nObj, closed.points);
  // Dominated points go first, so that none takes a place in the thinned front.
  if (closed.thin) {
    front = thinFront(nonDominated(front), kFrontPoints2);
  }
  // Filled in after thinning, so the text gives the number of points actually returned.
  std::string origin = closed.origin;
  const std::string mark = "{points}";
  const std::size_t at = origin.find(mark);
  if (at != std::string::npos) {
    origin.replace(at, mark.size(), std::to_string(front.size()));
  }
  // An empty point asks for the default one, which also adds its description to the origin.
  if (closed.referencePoint.empty()) {
    return withDefaultPoint(std::move(front), std::move(origin));
  }
  return {std::move(front), closed.referencePoint, std::move(origin)};
}

}  // namespace

Reference problemReference(const std::string& name, std::size_t nObj) {
  const ReferenceFront& recipe = problemNamed(name, nObj).referenceFront;
  if (recipe.closedForm != nullptr) {
    return closedFormReference(recipe.closedForm(static_cast<int>(nObj)), nObj);
  }
  if (recipe.sampled) {
    for (const ComputedFront& f : computedFronts()) {
      if (name == f.problem) {
        return withDefaultPoint(Front(f.nObj, std::vector<double>(f.values, f.values + f.howMany)),
                                f.origin);
      }
    }
    // A logic_error, unlike the invalid_argument for a bad request: here the catalogue and the
    // computed data disagree.
    throw std::logic_error("the catalogue's problem " + name +
                           " has no data file of its reference front: build the target "
                           "reference-fronts to compute src/indicators/fronts/" +
                           name + ".txt");
  }
  throw std::logic_error("the catalogue's problem " + name + " has no reference front");
}

}  // namespace microag
