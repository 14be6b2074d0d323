/*
 * Turns groups of assessed runs into per-indicator comparison tables. assessStudy splits the files
 * by problem when the request names neither a problem nor a front, assesses each part against its
 * own reference, and passes the results to tabulateStudy. That builds one problemTable per
 * indicator and problem, and runs Friedman's test over the medians. Groups are identified by index
 * throughout, so each step keeps their number and order.
 */
#include "assess/comparison.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace microag {
namespace {

[[noreturn]] void fail(const std::string& reason) {
  throw std::runtime_error(reason);
}

std::vector<double> valuesOf(const AssessedGroup& g, std::size_t indicator) {
  std::vector<double> values;
  for (const AssessedFile& a : g.files) {
    // The description holds a pointer to member, so the index selects which field of indicators is
    // read.
    values.push_back(a.indicators.*indicatorDescriptions()[indicator].value);
  }
  return values;
}

// The median, turned so that smaller is better.
double lossOf(const AssessedGroup& g, std::size_t indicator) {
  const double median = g.summary[indicator].median;
  // With higherIsBetter, medians 0.8 and 0.6 become -0.8 and -0.6, so the smaller still wins.
  return indicatorDescriptions()[indicator].higherIsBetter ? -median : median;
}

ProblemTable problemTable(const Assessment& e, std::size_t indicator, double alpha) {
  const std::size_t k = e.groups.size();
  ProblemTable t;
  std::vector<std::vector<double>> values;
  for (const AssessedGroup& g : e.groups) {
    values.push_back(valuesOf(g, indicator));
  }
  // Needs at least one group.
  double bestLoss = lossOf(e.groups[0], indicator);
  for (std::size_t g = 1; g < k; ++g) {
    bestLoss = std::min(bestLoss, lossOf(e.groups[g], indicator));
  }
  for (std::size_t g = 0; g < k; ++g) {
    // Exact equality is enough, since bestLoss is one of these same values. Losses 0.2, 0.1, 0.1
    // give best = {1, 2}.
    if (lossOf(e.groups[g], indicator) == bestLoss) {
      t.best.push_back(g);
    }
  }
  // Filled before the early return, so that even a lone group has its entry.
  t.worse.assign(k, false);
  if (k < 2) {
    return t;
  }
  t.kruskalWallis = kruskalWallisTest(values);
  std::vector<double> raw;
  for (std::size_t a = 0; a < k; ++a) {
    for (std::size_t b = a + 1; b < k; ++b) {
      const RankTest test = rankTest(values[a], values[b]);
      raw.push_back(test.p);
      // The raw p stands in for holmP until every pair is known, as Holm's correction needs them
      // all. raw and pairs grow together, so index i means the same pair in both.
      t.pairs.push_back({a, b, test, test.p, varghaDelaneyA12(values[a], values[b]), -1});
    }
  }
  const std::vector<double> holm = holmCorrection(raw);
  const bool largerIsBetter = indicatorDescriptions()[indicator].higherIsBetter;
  for (std::size_t i = 0; i < t.pairs.size(); ++i) {
    PairComparison& p = t.pairs[i];
    p.holmP = holm[i];
    // U above its mean: the first group's values tend to be the larger.
    const bool firstLarger =
        p.test.u > static_cast<double>(values[p.first].size() * values[p.second].size()) / 2.0;
    if (p.holmP < alpha) {
      // With sizes 5 and 6 the mean of U is 15. A U of 20 makes the first group's values the
      // larger, so it is the better one only if higherIsBetter; otherwise the second is.
      p.better = static_cast<int>(firstLarger == largerIsBetter ? p.first : p.second);
      // Among tied best groups only the first serves as the yardstick; pairs without it leave
      // worse untouched.
      const std::size_t best = t.best.front();
      if (p.first == best || p.second == best) {
        const std::size_t other = p.first == best ? p.second : p.first;
        t.worse[other] = static_cast<std::size_t>(p.better) == best;
      }
    }
  }
  return t;
}

}  // namespace

std::vector<std::string> problemsOfTheFiles(const std::vector<Group>& groups) {
  std::vector<std::string> problems;
  for (const Group& g : groups) {
    for (const ReadFront& f : g.fronts) {
      if (f.problem.empty()) {
        fail("name the problem (--problem) or a reference front (--front): " + f.path +
             " does not say which problem it holds");
      }
      if (std::find(problems.begin(), problems.end(), f.problem) == problems.end()) {
        problems.push_back(f.problem);
      }
    }
  }
  return problems;
}

std::vector<Group> filesOfProblem(const std::vector<Group>& groups, const std::string& problem) {
  std::vector<Group> chosen;
  for (const Group& g : groups) {
    Group part{g.name, {}};
    for (const ReadFront& f : g.fronts) {
      if (f.problem == problem) {
        part.fronts.push_back(f);
      }
    }
    // A group that had no files to begin with passes through empty, which keeps the group indices
    // aligned across problems.
    if (part.fronts.empty() && !g.fronts.empty()) {
      fail("the group " + g.name + " has no runs of " + problem +
           ": a comparison over problems needs every group's runs of every problem");
    }
    chosen.push_back(std::move(part));
  }
  return chosen;
}

Study assessStudy(const ReferenceRequest& request, std::vector<Group> groups, double alpha) {
  // Taken now, because groups may be moved from below.
  std::vector<std::string> names;
  for (const Group& g : groups) {
    names.push_back(g.name);
  }
  std::vector<std::string> problems;
  if (request.problem.empty() && request.frontFile.empty()) {
    problems = problemsOfTheFiles(groups);
  }
  std::vector<Assessment> assessed;
  // Also the path when the request names a problem or front, as problems is then empty.
  if (problems.size() <= 1) {
    // A statement of its own, so that groups is read before the next line moves it.
    ChosenReference reference = chooseReference(request, groups);
    assessed.push_back(assessStudy(std::move(reference), std::move(groups), alpha));
  } else {
    if (!request.point.empty()) {
      fail("a reference point fits one problem, and the files hold " +
           std::to_string(problems.size()) + " (" + problems[0] + ", " + problems[1] +
           (problems.size() > 2 ? ", ..." : "") + "): name one with --problem");
    }
    for (const std::string& problem : problems) {
      std::vector<Group> part = filesOfProblem(groups, problem);
      // A copy per problem, leaving the caller's request unchanged.
      ReferenceRequest own = request;
      own.problem = problem;
      ChosenReference reference = chooseReference(own, part);
      assessed.push_back(assessStudy(std::move(reference), std::move(part), alpha));
    }
  }
  return tabulateStudy(std::move(assessed), std::move(names), alpha);
}

Study tabulateStudy(std::vector<Assessment> problems, std::vector<std::string> groupNames,
                    double alpha) {
  Study s{std::move(problems), std::move(groupNames), alpha, {}};
  for (std::size_t i = 0; i < kIndicatorCount; ++i) {
    IndicatorTable& table = s.tables[i];
    std::vector<std::vector<double>> blocks;
    // Reads s.problems, as the parameter was moved into s.
    for (const Assessment& e : s.problems) {
      table.problems.push_back(problemTable(e, i, alpha));
      std::vector<double> block;
      for (const AssessedGroup& g : e.groups) {
        block.push_back(lossOf(g, i));
      }
      blocks.push_back(std::move(block));
    }
    // Otherwise friedman stays empty.
    if (s.problems.size() >= 2 && s.groupNames.size() >= 2) {
      table.friedman = friedmanTest(blocks);
    }
  }
  return s;
}

}  // namespace microag
