// The displacement of an archive that aims at a region of interest.
#include <algorithm>

#include <microag/engine/archive.hpp>

namespace microag {

double Aim::beyond(const Individuo& ind) const {
  return std::max(0.0, ind.objetivos[objective - 1] - atMost);
}

int Aim::inside(const Individuo* individuals, int n) const {
  int count = 0;
  for (int i = 0; i < n; ++i) {
    count += beyond(individuals[i]) == 0.0 ? 1 : 0;
  }
  return count;
}

void AimRule::displace(Archive& a, Individuo* candidate) {
  int farthest = -1;
  double most = 0.0;
  for (int i = 0; i < a.size; ++i) {
    const double d = aim_.beyond(a.members[i]);
    if (d > most) {
      most = d;
      farthest = i;
    }
  }
  const double candidateBeyond = aim_.beyond(*candidate);
  if (farthest == -1) {
    if (candidateBeyond == 0.0) {
      fallback_.displace(a, candidate);
    }
    return;
  }
  if (candidateBeyond < most) {
    a.write(farthest, *candidate);
    a.rebuildGrid();
  }
}

}  // namespace microag
