// The non-dominated points of the plane (both coordinates minimised) kept in
// x order, so that y falls as x grows: the "staircase" that the hypervolume's
// sweep in three objectives and the reference fronts' generator maintain.
// Adding a point and dropping the ones it dominates costs O(log n) amortised.
#pragma once

#include <iterator>
#include <map>
#include <utility>

namespace microag {

struct SinDato {};

template <class Dato = SinDato>
class Escalera {
 public:
  struct Peldano {
    double y;
    Dato dato;
  };
  using Puntos = std::map<double, Peldano>;  // keyed by x

  // Whether some point of the staircase is no worse than (x, y) in both.
  bool cubre(double x, double y) const {
    const auto siguiente = puntos_.upper_bound(x);
    return siguiente != puntos_.begin() && std::prev(siguiente)->second.y <= y;
  }

  // Adds (x, y) when no point covers it, first removing every point that it
  // covers; quitado(x, peldano) sees each removed point, in x order. Returns
  // whether the point was added.
  template <class AlQuitar>
  bool agrega(double x, double y, Dato dato, AlQuitar&& quitado) {
    if (cubre(x, y)) {
      return false;
    }
    auto it = puntos_.lower_bound(x);
    while (it != puntos_.end() && it->second.y >= y) {
      quitado(it->first, it->second);
      it = puntos_.erase(it);
    }
    puntos_.emplace_hint(it, x, Peldano{y, std::move(dato)});
    return true;
  }
  bool agrega(double x, double y, Dato dato = Dato{}) {
    return agrega(x, y, std::move(dato), [](double, const Peldano&) {});
  }

  // The point just before x (the last one with a smaller x), or nullptr.
  const typename Puntos::value_type* anterior(double x) const {
    const auto it = puntos_.lower_bound(x);
    return it == puntos_.begin() ? nullptr : &*std::prev(it);
  }
  // The point just after x (the first one with a larger x), or nullptr.
  const typename Puntos::value_type* siguiente(double x) const {
    const auto it = puntos_.upper_bound(x);
    return it == puntos_.end() ? nullptr : &*it;
  }

  const Puntos& puntos() const { return puntos_; }

 private:
  Puntos puntos_;
};

}  // namespace microag
