/*
 * Settles the reference that a study is measured against and then measures the files against it.
 * chooseReference takes a front file, a named problem or the problem the files agree on, and may
 * replace its reference point. assessStudy takes the result, computes the indicators of each
 * front, summarises them per group, and compares the groups when there are exactly two. What does
 * not fit ends in fail, so callers see std::runtime_error with the file or option named.
 */
#include "assess/assessment.hpp"

#include <stdexcept>
#include <utility>

#include <microag/indicators/reference_fronts.hpp>
#include <microag/problem/catalogue.hpp>
#include "engine/visible_text.hpp"

namespace microag {
namespace {

// Being noreturn, it lets functions such as fileReference end in a catch block that returns
// nothing.
[[noreturn]] void fail(const std::string& reason) {
  throw std::runtime_error(visibleText(reason));
}

// The number of objectives of the files that hold any point, 0 when none
// does; files that disagree are refused.
std::size_t filesObjectiveCount(const std::vector<Group>& groups) {
  // Points at the first file with points, so that a refusal can name both files. With counts 2,
  // none (an empty front) and 3, the empty one is skipped and the third is refused against the
  // first.
  const ReadFront* first = nullptr;
  for (const Group& g : groups) {
    for (const ReadFront& f : g.fronts) {
      if (f.front.isEmpty()) {
        continue;
      }
      if (first == nullptr) {
        first = &f;
      } else if (f.front.nObj() != first->front.nObj()) {
        fail(f.path + " has " + std::to_string(f.front.nObj()) + " objectives, " + first->path +
             " " + std::to_string(first->front.nObj()));
      }
    }
  }
  return first == nullptr ? 0 : first->front.nObj();
}

std::string filesProblem(const std::vector<Group>& groups) {
  std::string problem;
  for (const Group& g : groups) {
    for (const ReadFront& f : g.fronts) {
      // Each file has to name its problem, even one with an empty front: a single silent file
      // stops the search although the others agree.
      if (f.problem.empty()) {
        fail("name the problem (--problem) or a reference front (--front): " + f.path +
             " does not say which problem it holds");
      }
      if (!problem.empty() && f.problem != problem) {
        fail("the files hold different problems (" + problem + ", " + f.problem + " in " + f.path +
             "): name the reference (--problem or --front)");
      }
      problem = f.problem;
    }
  }
  return problem;
}

ChosenReference fileReference(const std::string& path) {
  ReadFront loaded = readFront(path);
  if (loaded.front.isEmpty()) {
    fail(path + ": the reference front has no points");
  }
  try {
    // The point has to be computed while loaded still holds the front, because the return below
    // moves the front out. The words "; reference point:" in the origin are the mark at which
    // chooseReference cuts, so the two must change together.
    std::vector<double> point = defaultReferencePoint(loaded.front);
    return {
        {std::move(loaded.front), std::move(point),
         "the front of " + path + "; reference point: its nadir point plus a tenth of its extent"},
        path};
  } catch (const std::invalid_argument& e) {
    fail(path + ": " + e.what());
  }
}

// A problem with a fixed number of objectives has its own; one that can
// scale it, when not told, takes the files' (or its default without any).
ChosenReference problemReferenceOf(const std::string& problem, std::size_t nObj,
                                   const std::vector<Group>& groups) {
  const Problem* p = findProblem(problem);
  // A count given in the request is kept. Otherwise a scalable problem takes 3 from files of 3
  // objectives, and when all fronts are empty the count stays 0 and the catalogue's own number is
  // used below.
  if (nObj == 0 && p != nullptr && p->scalableObjectives) {
    nObj = filesObjectiveCount(groups);
  }
  if (nObj == 0 && p != nullptr) {
    nObj = static_cast<std::size_t>(p->nObj);
  }
  // std::invalid_argument is not a std::runtime_error, so without this conversion it would slip
  // past the handler in assessCommand.
  try {
    return {problemReference(problem, nObj), problem};
  } catch (const std::invalid_argument& e) {
    fail(e.what());
  }
}

}  // namespace

ChosenReference chooseReference(const ReferenceRequest& requested,
                                const std::vector<Group>& groups) {
  if (!requested.problem.empty() && !requested.frontFile.empty()) {
    fail("give either a problem (--problem) or a reference front (--front), not both");
  }
  // filesProblem runs only when neither option is given, so files that name no problem, or
  // different ones, are accepted once the reference is explicit.
  ChosenReference chosen =
      !requested.frontFile.empty()
          ? fileReference(requested.frontFile)
          : problemReferenceOf(requested.problem.empty() ? filesProblem(groups) : requested.problem,
                               requested.nObj, groups);
  if (!requested.point.empty()) {
    if (requested.point.size() != chosen.reference.front.nObj()) {
      fail("the reference point has " + std::to_string(requested.point.size()) +
           " values, the reference front " + std::to_string(chosen.reference.front.nObj()) +
           " objectives");
    }
    chosen.reference.point = requested.point;
    // Keeps the text before the mark: "the front of a.csv; reference point: its nadir..." becomes
    // "the front of a.csv; reference point: given". If the mark is absent, find gives npos and the
    // whole origin is kept.
    const std::size_t end = chosen.reference.origin.find("; reference point:");
    chosen.reference.origin = chosen.reference.origin.substr(0, end) + "; reference point: given";
  }
  return chosen;
}

Assessment assessStudy(ChosenReference reference, std::vector<Group> groups, double alpha) {
  if (groups.empty()) {
    fail("an assessment takes at least one group of files");
  }
  const auto& descriptions = indicatorDescriptions();
  Assessment e{std::move(reference), {}, alpha, std::nullopt};
  // Refers to the copy inside e, since the parameter has been moved from by now.
  const Reference& r = e.reference.reference;
  for (Group& g : groups) {
    if (g.fronts.empty()) {
      fail("the group " + g.name + " has no files");
    }
    AssessedGroup evaluated{g.name, {}, {}};
    for (ReadFront& f : g.fronts) {
      // An empty front has no number of objectives to compare, so it passes and is measured like
      // the others.
      if (!f.front.isEmpty() && f.front.nObj() != r.front.nObj()) {
        fail(f.path + " has " + std::to_string(f.front.nObj()) + " objectives, the reference " +
             std::to_string(r.front.nObj()));
      }
      // Has to come before the next line, which moves the front into the result.
      const Indicators indicators = computeIndicators(f.front, r);
      evaluated.files.push_back({std::move(f), indicators});
    }
    for (std::size_t i = 0; i < kIndicatorCount; ++i) {
      std::vector<double> values;
      for (const AssessedFile& a : evaluated.files) {
        // The description holds a pointer to a member of Indicators, so the loop reads the
        // indicator that belongs to place i and the summary keeps the order of the descriptions.
        values.push_back(a.indicators.*descriptions[i].value);
      }
      evaluated.summary[i] = summarise(values);
    }
    e.groups.push_back(std::move(evaluated));
  }
  if (e.groups.size() == 2) {
    std::array<IndicatorComparison, kIndicatorCount> comparison{};
    for (std::size_t i = 0; i < kIndicatorCount; ++i) {
      std::vector<double> values[2];
      for (std::size_t g = 0; g < 2; ++g) {
        for (const AssessedFile& a : e.groups[g].files) {
          values[g].push_back(a.indicators.*descriptions[i].value);
        }
      }
      const RankTest test = rankTest(values[0], values[1]);
      // U above its mean: the first group's values tend to be the larger.
      const bool largerFirst =
          test.u > static_cast<double>(values[0].size() * values[1].size()) / 2.0;
      // With 10 runs each the mean of U is 50. For u = 80, p = 0.01 and alpha = 0.05 the first
      // group is larger, so best is 0 if higher is better and 1 if lower is. A p equal to alpha
      // gives -1.
      const int best =
          test.p >= alpha ? -1 : (largerFirst == descriptions[i].higherIsBetter ? 0 : 1);
      comparison[i] = {test, best, varghaDelaneyA12(values[0], values[1])};
    }
    e.comparison = comparison;
  }
  return e;
}

}  // namespace microag
