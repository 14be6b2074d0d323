// The hypervolume of microag::indicators against pagmo2's (hv2d, hv3d or
// hvwfg, as pagmo2's compute chooses them by the number of objectives) on one
// front: N points in M objectives of one shape, reference point (1.1, ...).
// Runs of the two alternate (A B A B ...) until each side has taken about
// SECONDS in all (at least one run each); the medians are compared.
//
//   hypervolume_pagmo linear|spherical|random M N [SECONDS]
//
// prints: shape M N ratio_ours/pagmo ours_s pagmo_s relative_difference
// Shapes: linear is DTLZ1's front (the objectives sum to 1/2), spherical
// DTLZ2's (their squares sum to 1), both sampled uniformly at random; random
// is the non-dominated points of a shell of linear fronts scaled at random,
// drawn until there are N of them (in 2 objectives, a random staircase).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <pagmo/utils/hypervolume.hpp>

#include <microag/indicators/hypervolume.hpp>
#include "median.hpp"

namespace {

using Points = std::vector<std::vector<double>>;

Points linearFront(std::size_t m, std::size_t n, std::mt19937_64& rng) {
  std::exponential_distribution<double> e;
  Points points(n, std::vector<double>(m));
  for (auto& p : points) {
    double sum = 0.0;
    for (double& v : p) {
      v = e(rng);
      sum += v;
    }
    for (double& v : p) {
      v = 0.5 * v / sum;
    }
  }
  return points;
}

Points sphericalFront(std::size_t m, std::size_t n, std::mt19937_64& rng) {
  std::normal_distribution<double> normal;
  Points points(n, std::vector<double>(m));
  for (auto& p : points) {
    double norm = 0.0;
    for (double& v : p) {
      v = std::fabs(normal(rng));
      norm += v * v;
    }
    for (double& v : p) {
      v /= std::sqrt(norm);
    }
  }
  return points;
}

// Points whose sums spread over [0.5, 1] keep only their non-dominated part;
// batches are drawn until it has n points, and n of them are taken. In 2
// objectives that part stays small: there, uniform values of the first
// objective rising meet uniform values of the second falling.
Points randomNonDominated(std::size_t m, std::size_t n, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  if (m == 2) {
    std::vector<double> x(n);
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = u(rng);
      y[i] = u(rng);
    }
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end(), std::greater<>());
    Points points;
    for (std::size_t i = 0; i < n; ++i) {
      points.push_back({x[i], y[i]});
    }
    std::shuffle(points.begin(), points.end(), rng);
    return points;
  }
  microag::Front all(m);
  microag::Front kept(m);
  while (kept.size() < n) {
    for (const auto& p : linearFront(m, 4 * n, rng)) {
      std::vector<double> q = p;
      const double scale = 1.0 + u(rng);
      for (double& v : q) {
        v *= scale;
      }
      all.add(q);
    }
    kept = microag::nonDominated(all);
  }
  std::vector<std::size_t> order(kept.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::shuffle(order.begin(), order.end(), rng);
  Points points;
  for (std::size_t i = 0; i < n; ++i) {
    points.emplace_back(kept[order[i]], kept[order[i]] + m);
  }
  return points;
}

template <class F>
double timeOnce(F&& f, double& value) {
  const auto start = std::chrono::steady_clock::now();
  value = f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: %s linear|spherical|random M N [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string shape = argv[1];
  const std::size_t m = std::strtoul(argv[2], nullptr, 10);
  const std::size_t n = std::strtoul(argv[3], nullptr, 10);
  const double budget = argc == 5 ? std::strtod(argv[4], nullptr) : 2.0;
  if (m < 2 || n < 1) {
    std::fprintf(stderr, "%s: M must be at least 2 and N at least 1\n", argv[0]);
    return 2;
  }
  std::mt19937_64 rng(m * 1000003 + n);
  Points points;
  if (shape == "linear") {
    points = linearFront(m, n, rng);
  } else if (shape == "spherical") {
    points = sphericalFront(m, n, rng);
  } else if (shape == "random") {
    points = randomNonDominated(m, n, rng);
  } else {
    std::fprintf(stderr, "%s: unknown shape '%s'\n", argv[0], shape.c_str());
    return 2;
  }
  microag::Front front(m);
  for (const auto& p : points) {
    front.add(p);
  }
  const std::vector<double> r(m, 1.1);
  // pagmo2's object is built (and its points checked) outside the timing.
  const pagmo::hypervolume hv(points, false);

  std::vector<double> ours;
  std::vector<double> theirs;
  double oursTotal = 0.0;
  double theirsTotal = 0.0;
  double oursValue = 0.0;
  double theirsValue = 0.0;
  while (ours.empty() || oursTotal < budget || theirsTotal < budget) {
    ours.push_back(timeOnce([&] { return microag::hypervolume(front, r); }, oursValue));
    theirs.push_back(timeOnce([&] { return hv.compute(r); }, theirsValue));
    oursTotal += ours.back();
    theirsTotal += theirs.back();
  }
  const double a = median(ours);
  const double b = median(theirs);
  std::printf("%s %zu %zu %.3f %.6g %.6g %.2e\n", shape.c_str(), m, n, a / b, a, b,
              std::fabs(oursValue - theirsValue) / theirsValue);
  return 0;
}
