/*
 * Picks members of a front by a rule written as text, such as a knee, a trade-off, weights or
 * bounds. parseChoice turns the text into a Choice, and choose applies that to a front and returns
 * indices into it, best first. Scores mostly work on objectives rescaled by a Normalisation,
 * either parsed from text or taken from the front itself, and smaller objective values count as
 * better. A point with a NaN objective becomes an empty entry, gets a NaN score and is dropped by
 * ranked, so positions match the front's own throughout. Nothing is kept between calls.
 */
#include <microag/indicators/choice.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/text_parts.hpp"

namespace microag {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Being noreturn, it lets objectiveIndex and bound end in a catch block that returns no value.
[[noreturn]] void refuse(const std::string& text, const std::string& why) {
  throw std::invalid_argument("'" + text + "': " + why);
}

// Reads one number that must fill the whole trimmed text: for "1.5x" strtod stops at the x, so end
// falls short and the text is refused. The isfinite test is needed because strtod also accepts
// "inf" and "nan", and gives infinity for "1e999". The argument whole is the complete text the
// user wrote, quoted in the message so that the faulty part is seen in its place.
double number(const std::string& text, const std::string& whole) {
  const std::string t = trimmed(text);
  char* end = nullptr;
  const double value = t.empty() ? 0.0 : std::strtod(t.c_str(), &end);
  if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(value)) {
    refuse(whole, "'" + t + "' is not a finite number");
  }
  return value;
}

// Requires exactly nObj values, so value k of the result belongs to objective k.
std::vector<double> numbers(const std::string& text, std::size_t nObj, const std::string& whole,
                            const char* what) {
  std::vector<double> values;
  for (const std::string& part : trimmedParts(text, ',')) {
    values.push_back(number(part, whole));
  }
  if (values.size() != nObj) {
    refuse(whole, std::string(what) + " needs " + std::to_string(nObj) + " values, one per " +
                      "objective; it has " + std::to_string(values.size()));
  }
  return values;
}

// "fK" as an objective's index from 0.
std::size_t objectiveIndex(const std::string& text, std::size_t nObj, const std::string& whole) {
  try {
    return parseObjective(trimmed(text), nObj);
  } catch (const std::invalid_argument& e) {
    refuse(whole, e.what());
  }
}

// Rethrows parseBound's message with the complete choice in front, as objectiveIndex does for
// parseObjective.
ObjectiveBound bound(const std::string& text, std::size_t nObj, const std::string& whole) {
  try {
    return parseBound(text, nObj);
  } catch (const std::invalid_argument& e) {
    refuse(whole, e.what());
  }
}

// Rules out NaN alone; a point with an infinite objective passes.
bool finitePoint(const double* p, std::size_t nObj) {
  return !hasNaN(p, nObj);
}

// The front's points normalised, NaN points marked by an empty entry.
std::vector<std::vector<double>> normalised(const Front& front, const Normalisation& n) {
  const std::size_t m = front.nObj();
  if (n.low.size() != m || n.high.size() != m) {
    throw std::invalid_argument("the normalisation has " + std::to_string(n.low.size()) + " and " +
                                std::to_string(n.high.size()) + " values where the front has " +
                                std::to_string(m) + " objectives");
  }
  // Sized to the whole front, so a skipped point leaves an empty entry instead of shifting the
  // indices of those after it.
  std::vector<std::vector<double>> points(front.size());
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!finitePoint(front[i], m)) {
      continue;
    }
    points[i].resize(m);
    for (std::size_t k = 0; k < m; ++k) {
      const double range = n.high[k] - n.low[k];
      // With bounds 2 and 4, a value of 3 becomes 0.5. Nothing is clipped, so a point outside the
      // given bounds falls below 0 or above 1. An objective in which all points are equal has
      // range 0 and is divided by 1, which makes it 0 for all of them.
      points[i][k] = (front[i][k] - n.low[k]) / (range > 0.0 ? range : 1.0);
    }
  }
  return points;
}

// The indices of the points with a value, ordered by `better` (a strict
// order on the values), ties by index.
template <class Better>
std::vector<std::size_t> ranked(const std::vector<std::vector<double>>& points,
                                const std::vector<double>& values, Better better) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // NaN values must stay out of the sort: they compare false with everything, which would break
    // the strict order that stable_sort relies on.
    if (!points[i].empty() && !std::isnan(values[i])) {
      order.push_back(i);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return better(values[a], values[b]); });
  return order;
}

// Solves a x = b for a square matrix by Gaussian elimination with partial
// pivoting; false when it is singular.
bool solve(std::vector<std::vector<double>> a, std::vector<double> b, std::vector<double>& x) {
  // The matrix and right-hand side are taken by value because elimination overwrites them. x is
  // written only on success.
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
        pivot = r;
      }
    }
    // The largest pivot left in the column is practically 0, so the rows are dependent. The
    // threshold is absolute, which suits the normalised coordinates that kneeDistances passes in.
    if (std::fabs(a[pivot][c]) < 1e-12) {
      return false;
    }
    std::swap(a[c], a[pivot]);
    std::swap(b[c], b[pivot]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double factor = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) {
        a[r][k] -= factor * a[c][k];
      }
      b[r] -= factor * b[c];
    }
  }
  x.assign(n, 0.0);
  // Back substitution from the last row up; the test comes before the decrement, so the unsigned
  // index stops after 0 without wrapping into the loop.
  for (std::size_t c = n; c-- > 0;) {
    double sum = b[c];
    for (std::size_t k = c + 1; k < n; ++k) {
      sum -= a[c][k] * x[k];
    }
    x[c] = sum / a[c][c];
  }
  return true;
}

}  // namespace

// The least and greatest value of each objective over the points without NaN. The infinite
// starting values would survive if there were no such point, hence the exception, which an empty
// front also raises.
Normalisation frontNormalisation(const Front& front) {
  const std::size_t m = front.nObj();
  Normalisation n{std::vector<double>(m, kInfinity), std::vector<double>(m, -kInfinity)};
  bool any = false;
  for (std::size_t i = 0; i < front.size(); ++i) {
    if (!finitePoint(front[i], m)) {
      continue;
    }
    any = true;
    for (std::size_t k = 0; k < m; ++k) {
      n.low[k] = std::min(n.low[k], front[i][k]);
      n.high[k] = std::max(n.high[k], front[i][k]);
    }
  }
  if (!any) {
    throw std::invalid_argument("the front has no point to choose from");
  }
  return n;
}

// Recognises the named forms by what precedes the colon; without a colon, head is the whole text.
// Whatever matches none of them, "knee:3" included, is read as a comma-separated list of bounds,
// optionally led by "min fJ".
Choice parseChoice(const std::string& text, std::size_t nObj) {
  const std::string t = trimmed(text);
  Choice c;
  const std::size_t colon = t.find(':');
  const std::string head = t.substr(0, colon);
  const std::string rest = colon == std::string::npos ? "" : t.substr(colon + 1);
  if (head == "knee" && colon == std::string::npos) {
    c.kind = Choice::Kind::knee;
  } else if (head == "tradeoff") {
    c.kind = Choice::Kind::tradeoff;
    if (colon != std::string::npos) {
      const double k = number(rest, t);
      // Refuses fractions such as 2.5, and caps the value so that the cast to an unsigned count
      // stays in range.
      if (k < 1 || k != std::floor(k) || k > 1e9) {
        refuse(t, "the number of members must be a whole number from 1");
      }
      c.count = static_cast<std::size_t>(k);
    }
  } else if (head == "asf" && colon != std::string::npos) {
    c.kind = Choice::Kind::compromise;
    // The part after '@' is optional. Without it the reference stays empty, which choose takes as
    // the normalisation's lower bounds.
    const std::size_t at = rest.find('@');
    c.weights = numbers(rest.substr(0, at), nObj, t, "the weights");
    if (at != std::string::npos) {
      c.reference = numbers(rest.substr(at + 1), nObj, t, "the reference point");
    }
    for (const double w : c.weights) {
      // A weight of 0 would put a constant 0 into the maximum that choose takes, hiding any
      // differences below it.
      if (!(w > 0.0)) {
        refuse(t, "every weight of asf must be above 0");
      }
    }
  } else if (head == "pseudo" && colon != std::string::npos) {
    c.kind = Choice::Kind::pseudoWeight;
    c.weights = numbers(rest, nObj, t, "the pseudo-weights");
    double sum = 0.0;
    for (const double w : c.weights) {
      if (w < 0.0) {
        refuse(t, "pseudo-weights must be 0 or more");
      }
      sum += w;
    }
    if (!(sum > 0.0)) {
      refuse(t, "the pseudo-weights must not all be 0");
    }
    // Scaled to sum to 1 so that they compare directly with the vectors of pseudoWeights:
    // "pseudo:1,3" becomes 0.25 and 0.75. The sum was checked above, so this never divides by 0.
    for (double& w : c.weights) {
      w /= sum;
    }
  } else {
    std::vector<std::string> parts = trimmedParts(t, ',');
    if (parts.size() == 1 && parts[0].empty()) {
      refuse(t, "an empty choice: give knee, tradeoff, asf:..., pseudo:..., min fJ or bounds");
    }
    c.kind = Choice::Kind::withinBounds;
    std::size_t first = 0;
    // A first part that starts with "min" and has no comparison sign names the objective to
    // minimise: "min f2" gives index 1. The parts after it, if any, are bounds that limit the
    // candidates.
    if (parts[0].rfind("min", 0) == 0 && parts[0].find_first_of("<>") == std::string::npos) {
      c.kind = Choice::Kind::bestBounded;
      c.objective = objectiveIndex(parts[0].substr(3), nObj, t);
      first = 1;
    }
    for (std::size_t i = first; i < parts.size(); ++i) {
      c.bounds.push_back(bound(parts[i], nObj, t));
    }
    if (c.kind == Choice::Kind::withinBounds && c.bounds.empty()) {
      refuse(t, "no bound given");
    }
  }
  return c;
}

Normalisation parseNormalisation(const std::string& text, std::size_t nObj) {
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    refuse(text, "write the lower bounds, ':' and the upper bounds, such as 0,0:1,1");
  }
  Normalisation n{numbers(text.substr(0, colon), nObj, text, "the lower bounds"),
                  numbers(text.substr(colon + 1), nObj, text, "the upper bounds")};
  // Strictly below, so that every range is positive. Only bounds taken from a front can coincide,
  // and normalised handles that case.
  for (std::size_t k = 0; k < nObj; ++k) {
    if (!(n.low[k] < n.high[k])) {
      refuse(text, "the lower bound of f" + std::to_string(k + 1) + " is not below its upper one");
    }
  }
  return n;
}

// The signed distance of each member from the plane through the extremes, positive on the side of
// the ideal point, so the knee is the greatest. With extremes (0,1) and (1,0) the normal is (1,1),
// and the point (0.2,0.3) lies (1 - 0.5) / 1.414 = 0.354 in front of the plane. Members with NaN
// keep a NaN distance.
std::vector<double> kneeDistances(const Front& front, const Normalisation& normalisation) {
  const std::size_t m = front.nObj();
  const std::vector<std::vector<double>> p = normalised(front, normalisation);
  std::vector<double> distances(front.size(), std::numeric_limits<double>::quiet_NaN());
  // The extremes: the member least in each objective, ties to the least sum.
  std::vector<std::vector<double>> extremes;
  for (std::size_t k = 0; k < m; ++k) {
    // The value p.size() stands for "none found yet"; if it is still there after the scan, no
    // point is usable and all distances stay NaN.
    std::size_t best = p.size();
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i].empty()) {
        continue;
      }
      if (best == p.size() || p[i][k] < p[best][k] ||
          (p[i][k] == p[best][k] && std::accumulate(p[i].begin(), p[i].end(), 0.0) <
                                        std::accumulate(p[best].begin(), p[best].end(), 0.0))) {
        best = i;
      }
    }
    if (best == p.size()) {
      return distances;
    }
    extremes.push_back(p[best]);
  }
  // The plane n . x = 1 through them; where they do not span one, or it does
  // not face the ideal point, the plane whose coordinates sum to 1.
  std::vector<double> normal;
  if (!solve(extremes, std::vector<double>(m, 1.0), normal) ||
      std::any_of(normal.begin(), normal.end(), [](double v) { return !(v > 0.0); })) {
    // A front of one member ends here when normalised by itself: its extremes are all the origin,
    // the system is singular, and with 2 objectives the distance is 1 / 1.414 = 0.707.
    normal.assign(m, 1.0);
  }
  double length = 0.0;
  for (const double v : normal) {
    length += v * v;
  }
  length = std::sqrt(length);
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].empty()) {
      continue;
    }
    double dot = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      dot += normal[k] * p[i][k];
    }
    distances[i] = (1.0 - dot) / length;
  }
  return distances;
}

// For each member, the least loss per unit of gain over moves to another member; a high value
// means that every move which improves something costs a lot. From (0.2,0.3), moving to (0,1)
// loses 0.7 to gain 0.2, ratio 3.5, and moving to (1,0) loses 0.8 to gain 0.3, ratio 2.67, so the
// result is 2.67.
std::vector<double> tradeoffs(const Front& front, const Normalisation& normalisation) {
  const std::size_t m = front.nObj();
  const std::vector<std::vector<double>> p = normalised(front, normalisation);
  std::vector<double> result(front.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].empty()) {
      continue;
    }
    double least = kInfinity;
    for (std::size_t j = 0; j < p.size(); ++j) {
      if (j == i || p[j].empty()) {
        continue;
      }
      double loss = 0.0;
      double gain = 0.0;
      for (std::size_t k = 0; k < m; ++k) {
        const double d = p[j][k] - p[i][k];
        (d > 0.0 ? loss : gain) += std::fabs(d);
      }
      // A member equal to this one, or nowhere better, offers no gain and would mean dividing by
      // 0. If no other member offers one, the result stays infinite and ranks first.
      if (gain > 0.0) {
        least = std::min(least, loss / gain);
      }
    }
    result[i] = least;
  }
  return result;
}

// Each objective's share of a member's closeness to the lower bounds: (0.2,0.6) leaves 0.8 and
// 0.4, which become 0.667 and 0.333. With bounds that do not enclose the front, a share can be
// negative.
std::vector<std::vector<double>> pseudoWeights(const Front& front,
                                               const Normalisation& normalisation) {
  const std::vector<std::vector<double>> p = normalised(front, normalisation);
  std::vector<std::vector<double>> weights(front.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i].empty()) {
      continue;
    }
    std::vector<double> w(p[i].size());
    double sum = 0.0;
    for (std::size_t k = 0; k < w.size(); ++k) {
      w[k] = 1.0 - p[i][k];
      sum += w[k];
    }
    for (double& v : w) {
      // At the upper bound in every objective the sum is 0, and the weights are made equal.
      v = sum != 0.0 ? v / sum : 1.0 / static_cast<double>(w.size());
    }
    weights[i] = w;
  }
  return weights;
}

// The trade-off rule returns up to choice.count indices, the bounds rule all that satisfy it, and
// the others at most one. The result is empty when no member qualifies.
std::vector<std::size_t> choose(const Front& front, const Choice& choice,
                                const Normalisation& normalisation) {
  const std::size_t m = front.nObj();
  const auto sized = [&](const std::vector<double>& v, const char* what) {
    if (!v.empty() && v.size() != m) {
      throw std::invalid_argument(std::string(what) + " has " + std::to_string(v.size()) +
                                  " values where the front has " + std::to_string(m) +
                                  " objectives");
    }
  };
  sized(choice.weights, "the choice's weights");
  sized(choice.reference, "the choice's reference point");
  for (const ObjectiveBound& b : choice.bounds) {
    if (b.objective >= m) {
      throw std::invalid_argument("a bound names f" + std::to_string(b.objective + 1) +
                                  " of a front of " + std::to_string(m) + " objectives");
    }
  }
  const std::vector<std::vector<double>> p = normalised(front, normalisation);
  // A member left at NaN by the cases below is not a candidate, since ranked skips it.
  std::vector<double> score(front.size(), std::numeric_limits<double>::quiet_NaN());
  const auto less = [](double a, double b) { return a < b; };
  const auto greater = [](double a, double b) { return a > b; };
  switch (choice.kind) {
    case Choice::Kind::knee: {
      std::vector<std::size_t> order = ranked(p, kneeDistances(front, normalisation), greater);
      // The min keeps an empty order empty; a plain resize to 1 would invent index 0.
      order.resize(std::min<std::size_t>(order.size(), 1));
      return order;
    }
    case Choice::Kind::tradeoff: {
      std::vector<std::size_t> order = ranked(p, tradeoffs(front, normalisation), greater);
      order.resize(std::min(order.size(), choice.count));
      return order;
    }
    case Choice::Kind::compromise:
      for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i].empty()) {
          continue;
        }
        // Starts at minus infinity, not 0, because the terms are negative where a point is better
        // than the reference. The lowest maximum wins: with weights 1,2 and no reference,
        // (0.2,0.3) scores 0.6 and loses to (0.5,0.1) with 0.5.
        double worst = -kInfinity;
        for (std::size_t k = 0; k < m; ++k) {
          const double range = normalisation.high[k] - normalisation.low[k];
          // The reference is written in the objectives' own units, so it goes through the same
          // scaling as the points, including the fallback for a range of 0.
          const double z = choice.reference.empty() ? 0.0
                                                    : (choice.reference[k] - normalisation.low[k]) /
                                                          (range > 0.0 ? range : 1.0);
          worst = std::max(worst, choice.weights[k] * (p[i][k] - z));
        }
        score[i] = worst;
      }
      break;
    case Choice::Kind::pseudoWeight: {
      const std::vector<std::vector<double>> w = pseudoWeights(front, normalisation);
      for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i].empty()) {
          continue;
        }
        // The squared distance is enough, as taking the root would not change the order.
        double d = 0.0;
        for (std::size_t k = 0; k < m; ++k) {
          d += (w[i][k] - choice.weights[k]) * (w[i][k] - choice.weights[k]);
        }
        score[i] = d;
      }
      break;
    }
    case Choice::Kind::bestBounded:
    case Choice::Kind::withinBounds:
      for (std::size_t i = 0; i < p.size(); ++i) {
        // Bounds are tested on the raw objective values, not the normalised ones. With no bounds
        // the test holds for every member, so "min f2" alone searches all points without NaN.
        if (p[i].empty() ||
            !std::all_of(choice.bounds.begin(), choice.bounds.end(),
                         [&](const ObjectiveBound& b) { return b.holds(front[i]); })) {
          continue;
        }
        // Under plain bounds all scores are equal, so ranked leaves the members in index order.
        score[i] = choice.kind == Choice::Kind::bestBounded ? front[i][choice.objective] : 0.0;
      }
      if (choice.kind == Choice::Kind::withinBounds) {
        return ranked(p, score, less);
      }
      break;
  }
  std::vector<std::size_t> order = ranked(p, score, less);
  order.resize(std::min<std::size_t>(order.size(), 1));
  return order;
}

// Normalises by the front's own extent, and so throws on a front without a usable point, where the
// overload above returns an empty list for an empty front whose objective count fits.
std::vector<std::size_t> choose(const Front& front, const Choice& choice) {
  return choose(front, choice, frontNormalisation(front));
}

}  // namespace microag
