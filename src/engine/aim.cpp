// A region of interest: its text, its geometry, and the displacement of an
// archive that aims at it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include <microag/engine/archive.hpp>
#include <microag/engine/region.hpp>
#include "engine/number_text.hpp"
#include "engine/text_parts.hpp"

namespace microag {

namespace {

// Blank text is settled here, before any splitting, so parseBounds and parsePoint turn it into an
// empty vector, which Region reads as no bounds or no point.
std::vector<std::string> parts(const std::string& text) {
  if (trimmed(text).empty()) {
    return {};
  }
  return trimmedParts(text, ',');
}

// Infinities and NaN are refused even when they parse: every comparison with a NaN is false, so a
// NaN bound or coordinate would leave a region that contains nothing.
double finiteNumber(const std::string& text) {
  double value = 0.0;
  if (!parseWhole(text, value) || !std::isfinite(value)) {
    throw std::invalid_argument("'" + text + "' is not a finite number");
  }
  return value;
}

}  // namespace

// The text counts objectives from 1 and the result from 0, so "f2" gives 1. With nObj 0 the number
// of objectives is not known yet: no upper limit is checked here, and Region::fits has to do it
// later.
std::size_t parseObjective(const std::string& text, std::size_t nObj) {
  const std::string range = nObj == 0 ? "f1, f2, ..." : "f1 to f" + std::to_string(nObj);
  unsigned long k = 0;
  // The length test comes first because text[1] is read next. The sign is refused explicitly, so
  // "f+2" is no objective.
  if (text.size() < 2 || (text[0] != 'f' && text[0] != 'F') || text[1] == '+' ||
      !parseWhole(std::string_view(text).substr(1), k) || k < 1 || (nObj != 0 && k > nObj)) {
    throw std::invalid_argument("'" + text + "' is not an objective: write " + range);
  }
  return static_cast<std::size_t>(k - 1);
}

namespace {

// The two-character symbols must stay ahead of the one-character ones, since parseBound takes the
// first entry it finds in the text. With "<" first, "f2<=0.3" would be cut after "<" and leave
// "=0.3" as the number.
const struct {
  const char* symbol;
  ObjectiveBound::Relation relation;
} kRelations[] = {{"<=", ObjectiveBound::Relation::atMost},
                  {">=", ObjectiveBound::Relation::atLeast},
                  {"<", ObjectiveBound::Relation::below},
                  {">", ObjectiveBound::Relation::above}};

// The distance from z to the cone of the points that dominate p (below) or
// that p dominates (above), each difference over its scale.
double coneDistance(const std::vector<double>& p, const double* z, const double* scale,
                    bool below) {
  double sum = 0.0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const double excess = std::max(0.0, below ? z[k] - p[k] : p[k] - z[k]) / scale[k];
    sum += excess * excess;
  }
  return std::sqrt(sum);
}

}  // namespace

bool ObjectiveBound::holds(const double* point) const {
  const double v = point[objective];
  switch (relation) {
    case Relation::atMost:
      return v <= value;
    case Relation::below:
      return v < value;
    case Relation::atLeast:
      return v >= value;
    case Relation::above:
      return v > value;
  }
  return false;
}

// A strict relation measures like its non-strict twin: a value exactly on the bound of f1<2 gives
// 0 although holds is false. A distance of 0 therefore does not prove that a point is inside.
double ObjectiveBound::beyond(const double* point) const {
  const double v = point[objective];
  const bool upper = relation == Relation::atMost || relation == Relation::below;
  return std::max(0.0, upper ? v - value : value - v);
}

ObjectiveBound parseBound(const std::string& text, std::size_t nObj) {
  for (const auto& r : kRelations) {
    const std::size_t at = text.find(r.symbol);
    if (at != std::string::npos) {
      const std::size_t length = std::string(r.symbol).size();
      // For "f2<=0.3", at is 2 and length is 2, so "f2" becomes objective 1 and "0.3" the value.
      return {parseObjective(trimmed(text.substr(0, at)), nObj), r.relation,
              finiteNumber(trimmed(text.substr(at + length)))};
    }
  }
  throw std::invalid_argument("'" + trimmed(text) + "' is not a bound such as f2<=0.3");
}

std::string boundText(const ObjectiveBound& b) {
  for (const auto& r : kRelations) {
    if (r.relation == b.relation) {
      return "f" + std::to_string(b.objective + 1) + r.symbol + roundTripText(b.value);
    }
  }
  return "";
}

std::vector<ObjectiveBound> parseBounds(const std::string& text) {
  std::vector<ObjectiveBound> bounds;
  for (const std::string& part : parts(text)) {
    // The 0 leaves the objective numbers without an upper limit.
    bounds.push_back(parseBound(part, 0));
  }
  return bounds;
}

std::string boundsText(const std::vector<ObjectiveBound>& bounds) {
  std::string text;
  for (const ObjectiveBound& b : bounds) {
    text += (text.empty() ? "" : ",") + boundText(b);
  }
  return text;
}

std::vector<double> parsePoint(const std::string& text) {
  std::vector<double> point;
  for (const std::string& part : parts(text)) {
    point.push_back(finiteNumber(part));
  }
  return point;
}

std::string pointText(const std::vector<double>& point) {
  std::string text;
  for (const double v : point) {
    text += (text.empty() ? "" : ",") + roundTripText(v);
  }
  return text;
}

std::string regionText(const Region& region) {
  std::string text = boundsText(region.bounds);
  if (!region.point.empty()) {
    text += (text.empty() ? "" : " and ") + std::string("around (") + pointText(region.point) + ")";
  }
  return text;
}

// Must be true before contains or distance is called: both index the objective vector by the
// bounds' objectives and by the point's positions without checking.
bool Region::fits(std::size_t nObj) const {
  return (point.empty() || point.size() == nObj) &&
         std::all_of(bounds.begin(), bounds.end(),
                     [nObj](const ObjectiveBound& b) { return b.objective < nObj; });
}

bool Region::contains(const double* z) const {
  const bool bounded = std::all_of(bounds.begin(), bounds.end(),
                                   [z](const ObjectiveBound& b) { return b.holds(z); });
  // With no bounds all_of is true, so a region with neither bounds nor point contains every
  // vector.
  if (!bounded || point.empty()) {
    return bounded;
  }
  // Around the point (0.5, 0.5), (0.4, 0.3) and (0.6, 0.7) are inside, while (0.4, 0.6) is better
  // in one objective and worse in the other, so it is outside.
  bool dominating = true;
  bool dominated = true;
  for (std::size_t k = 0; k < point.size(); ++k) {
    dominating = dominating && z[k] <= point[k];
    dominated = dominated && z[k] >= point[k];
  }
  return dominating || dominated;
}

double Region::distance(const double* z, const double* scale) const {
  double sum = 0.0;
  for (const ObjectiveBound& b : bounds) {
    const double excess = b.beyond(z) / scale[b.objective];
    sum += excess * excess;
  }
  if (!point.empty()) {
    // Either cone satisfies contains, so the nearer one counts. With point (1, 1), z (3, 0) and
    // scales of 1, the distances are 2 and 1, and 1 is used.
    const double cone =
        std::min(coneDistance(point, z, scale, true), coneDistance(point, z, scale, false));
    sum += cone * cone;
  }
  return std::sqrt(sum);
}

int membersInside(const Region& region, const Individuo* individuals, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    count += region.contains(individuals[i].objetivos) ? 1 : 0;
  }
  return count;
}

void AimRule::displace(Archive& a, Individuo* candidate) {
  // Each objective's scale: its range over the members and the candidate
  // (1 where they all agree), so that objectives of different units weigh
  // alike. With one bound the scale changes no order.
  scale_.assign(static_cast<std::size_t>(a.nObj), 1.0);
  for (int k = 0; k < a.nObj; ++k) {
    double low = candidate->objetivos[k];
    double high = low;
    for (int i = 0; i < a.size; ++i) {
      low = std::min(low, a.members[i].objetivos[k]);
      high = std::max(high, a.members[i].objetivos[k]);
    }
    if (high > low) {
      scale_[static_cast<std::size_t>(k)] = high - low;
    }
  }
  int farthest = -1;
  // Starts below 0 so that an outside member at distance 0, exactly on a strict bound, can still
  // be chosen.
  double most = -1.0;
  for (int i = 0; i < a.size; ++i) {
    if (!region_.contains(a.members[i].objetivos)) {
      const double d = region_.distance(a.members[i].objetivos, scale_.data());
      // On a tie the member with the lowest index stays chosen.
      if (d > most) {
        most = d;
        farthest = i;
      }
    }
  }
  const bool candidateInside = region_.contains(candidate->objetivos);
  // All members are inside: an outside candidate is dropped, and an inside one competes under the
  // ordinary displacement rule.
  if (farthest == -1) {
    if (candidateInside) {
      fallback_.displace(a, candidate);
    }
    return;
  }
  // An inside candidate always replaces the farthest outside member; an outside one must be
  // strictly nearer, so a tie leaves the archive unchanged.
  if (candidateInside || region_.distance(candidate->objetivos, scale_.data()) < most) {
    a.write(farthest, *candidate);
    // write copied the candidate's loc, and the counts still include the displaced member; the
    // rebuild renews the cells and counts of the whole archive.
    a.rebuildGrid();
  }
}

}  // namespace microag
