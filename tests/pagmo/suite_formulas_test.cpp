// The training suite's formulas against pagmo2's own dtlz, wfg, zdt and the
// unconstrained cec2009 (UF1 to UF10), at
// random points of each problem's box for several numbers of objectives and
// variables: the variables' bounds are pagmo2's, and every objective agrees
// to a relative 1e-12. Built only where pagmo2 is installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <pagmo/problems/cec2009.hpp>
#include <pagmo/problems/dtlz.hpp>
#include <pagmo/problems/wfg.hpp>
#include <pagmo/problems/zdt.hpp>

#include <microag/problem/catalogue.hpp>
#include <microag/problem/dtlz.hpp>
#include <microag/problem/uf.hpp>
#include <microag/problem/wfg.hpp>
#include <microag/problem/zdt.hpp>

using namespace microag;

namespace {

constexpr int kPoints = 2000;

// The catalogue's variables of the problem at n are pagmo2's bounds.
void expectSameBounds(const std::string& name, int nObj, int n,
                      const std::pair<std::vector<double>, std::vector<double>>& bounds) {
  const Problem* p = findProblem(name);
  ASSERT_NE(p, nullptr) << name;
  ASSERT_NE(p->variablesOfCount, nullptr) << name;
  const std::vector<Variable> v = p->variablesOfCount(nObj, n);
  ASSERT_EQ(v.size(), bounds.first.size()) << name;
  for (std::size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(v[i].linf, bounds.first[i]) << name << ", variable " << i;
    EXPECT_EQ(v[i].lsup, bounds.second[i]) << name << ", variable " << i;
  }
}

// Random points of the box, evaluated by `ours` and by pagmo2's `theirs`.
template <class Ours, class Theirs>
void expectSameObjectives(const std::string& label, int nObj,
                          const std::pair<std::vector<double>, std::vector<double>>& bounds,
                          Ours ours, Theirs theirs, std::mt19937& random) {
  const std::size_t n = bounds.first.size();
  std::vector<double> x(n);
  std::vector<double> f(static_cast<std::size_t>(nObj));
  int worst = 0;
  for (int point = 0; point < kPoints && worst < 5; ++point) {
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = std::uniform_real_distribution<double>(bounds.first[i], bounds.second[i])(random);
    }
    // Some points on the box's faces, where the formulas' branches meet.
    if (point % 10 == 0) {
      x[static_cast<std::size_t>(point / 10) % n] =
          point % 20 == 0 ? bounds.first[0] : bounds.second[0];
    }
    ours(x.data(), f.data());
    const std::vector<double> expected = theirs(x);
    ASSERT_EQ(expected.size(), f.size()) << label;
    for (std::size_t m = 0; m < f.size(); ++m) {
      const double scale = std::max({1.0, std::fabs(expected[m]), std::fabs(f[m])});
      if (!(std::fabs(f[m] - expected[m]) <= 1e-12 * scale)) {
        ADD_FAILURE() << label << ", objective " << m + 1 << " at point " << point << ": " << f[m]
                      << ", pagmo2 " << expected[m];
        ++worst;
      }
    }
  }
}

TEST(SuiteAgainstPagmo, Zdt) {
  std::mt19937 random(20);
  for (const int id : {1, 2, 3, 4, 6}) {
    for (const int n : {2, 3, 10, 30, 100}) {
      const pagmo::zdt theirs(static_cast<unsigned>(id), static_cast<unsigned>(n));
      const std::string name = "zdt" + std::to_string(id);
      expectSameBounds(name, 2, n, theirs.get_bounds());
      expectSameObjectives(
          name + " with " + std::to_string(n) + " variables", 2, theirs.get_bounds(),
          [&](const double* x, double* f) { evaluateZdt(id, x, n, f); },
          [&](const std::vector<double>& x) { return theirs.fitness(x); }, random);
    }
  }
}

TEST(SuiteAgainstPagmo, Uf) {
  std::mt19937 random(22);
  for (int id = 1; id <= 10; ++id) {
    for (const int n : {5, 10, 30}) {
      const pagmo::cec2009 theirs(static_cast<unsigned>(id), false, static_cast<unsigned>(n));
      const std::string name = "uf" + std::to_string(id);
      const int nObj = id >= 8 ? 3 : 2;
      expectSameBounds(name, nObj, n, theirs.get_bounds());
      expectSameObjectives(
          name + " with " + std::to_string(n) + " variables", nObj, theirs.get_bounds(),
          [&](const double* x, double* f) { evaluateUf(id, x, n, f); },
          [&](const std::vector<double>& x) { return theirs.fitness(x); }, random);
    }
  }
}

TEST(SuiteAgainstPagmo, Dtlz) {
  std::mt19937 random(21);
  for (int id = 1; id <= 7; ++id) {
    for (const int nObj : {2, 3, 5, 8}) {
      // pagmo2 takes k from 2 on; the catalogue takes k = 1 too.
      for (const int k : {2, 5, 10, 20}) {
        const int n = nObj + k - 1;
        const pagmo::dtlz theirs(static_cast<unsigned>(id), static_cast<unsigned>(n),
                                 static_cast<unsigned>(nObj));
        const std::string name = "dtlz" + std::to_string(id);
        expectSameBounds(name, nObj, n, theirs.get_bounds());
        expectSameObjectives(
            name + " with " + std::to_string(nObj) + " objectives and k = " + std::to_string(k),
            nObj, theirs.get_bounds(),
            [&](const double* x, double* f) { evaluateDtlz(id, x, n, nObj, f); },
            [&](const std::vector<double>& x) { return theirs.fitness(x); }, random);
      }
    }
  }
}

// pagmo2 (2.18) reads the paper otherwise in two places, where the catalogue
// follows the paper and the toolkit's own code:
// - WFG8's bias of distance variable i depends on the variables before it as
//   they were; pagmo2 uses the ones already biased. The two agree with one
//   distance variable (l = 1), and catalogue_test checks WFG8's Pareto set.
// - r_nonsep of a group of odd size A > 1 (WFG6 and WFG9's position groups):
//   pagmo2's values leave [0, 1] and give negative objectives.
bool readsAsThePaper(int id, int positionsPerGroup, int l) {
  if (id == 8) {
    return l == 1;
  }
  return (id != 6 && id != 9) || positionsPerGroup == 1 || positionsPerGroup % 2 == 0;
}

TEST(SuiteAgainstPagmo, Wfg) {
  std::mt19937 random(22);
  for (int id = 1; id <= 9; ++id) {
    for (const int nObj : {2, 3, 4}) {
      for (const int groups : {1, 2, 3, 4}) {
        for (const int l : {1, 2, 4, 20}) {
          const int k = groups * (nObj - 1);
          if (!readsAsThePaper(id, groups, l) || ((id == 2 || id == 3) && l % 2 != 0)) {
            continue;
          }
          const int n = k + l;
          ASSERT_EQ(wfgRefusal(id, nObj, n, k), "");
          const pagmo::wfg theirs(static_cast<unsigned>(id), static_cast<unsigned>(n),
                                  static_cast<unsigned>(nObj), static_cast<unsigned>(k));
          const std::string name = "wfg" + std::to_string(id);
          expectSameBounds(name, nObj, n, theirs.get_bounds());
          expectSameObjectives(
              name + " with " + std::to_string(nObj) + " objectives, k = " + std::to_string(k) +
                  ", l = " + std::to_string(l),
              nObj, theirs.get_bounds(),
              [&](const double* x, double* f) { evaluateWfg(id, x, n, nObj, k, f); },
              [&](const std::vector<double>& x) { return theirs.fitness(x); }, random);
        }
      }
    }
  }
}

}  // namespace
