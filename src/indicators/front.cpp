#include <microag/indicators/front.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace microag {

Frente::Frente(std::size_t nObj, std::vector<double> valores)
    : nObj_(nObj), valores_(std::move(valores)) {
  if (nObj_ == 0 ? !valores_.empty() : valores_.size() % nObj_ != 0) {
    throw std::invalid_argument(std::to_string(valores_.size()) +
                                " values do not make whole points of " + std::to_string(nObj_) +
                                " objectives");
  }
}

Frente::Frente(std::initializer_list<std::initializer_list<double>> puntos)
    : nObj_(puntos.size() == 0 ? 0 : puntos.begin()->size()) {
  for (const std::initializer_list<double>& p : puntos) {
    agrega(std::vector<double>(p));
  }
}

void Frente::agrega(const double* punto) {
  valores_.insert(valores_.end(), punto, punto + nObj_);
}

void Frente::agrega(const std::vector<double>& punto) {
  if (punto.size() != nObj_ || nObj_ == 0) {
    throw std::invalid_argument("a point of " + std::to_string(punto.size()) +
                                " objectives does not fit a front of " + std::to_string(nObj_));
  }
  agrega(punto.data());
}

bool tieneNaN(const double* punto, std::size_t nObj) {
  return std::any_of(punto, punto + nObj, [](double v) { return std::isnan(v); });
}

bool esFinito(const double* punto, std::size_t nObj) {
  return std::all_of(punto, punto + nObj, [](double v) { return std::isfinite(v); });
}

bool domina(const double* a, const double* b, std::size_t nObj) {
  bool mejorEnAlguno = false;
  for (std::size_t k = 0; k < nObj; ++k) {
    if (a[k] > b[k]) {
      return false;
    }
    mejorEnAlguno = mejorEnAlguno || a[k] < b[k];
  }
  return mejorEnAlguno;
}

Frente noDominados(const Frente& frente) {
  const std::size_t m = frente.nObj();
  std::vector<std::size_t> orden;
  for (std::size_t i = 0; i < frente.tam(); ++i) {
    if (!tieneNaN(frente[i], m)) {
      orden.push_back(i);
    }
  }
  // In lexicographic order a point can only be dominated by, or equal to, one
  // that comes before it.
  std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) {
    return std::lexicographical_compare(frente[a], frente[a] + m, frente[b], frente[b] + m);
  });
  std::vector<std::size_t> conservados;
  if (m == 2) {
    // With 2 objectives, exactly the points that lower the best f2 so far.
    for (const std::size_t i : orden) {
      if (conservados.empty() || frente[i][1] < frente[conservados.back()][1]) {
        conservados.push_back(i);
      }
    }
  } else if (m == 3) {
    // With 3 objectives, every point before one in lexicographic order is no
    // worse in f1: it is covered when one of them is no worse in f2 and f3.
    // `stairs` holds the best f3 for each f2 among the points kept, f3
    // falling as f2 rises, so the best f3 at or below a point's f2 is the
    // entry just at or below it.
    std::map<double, double> stairs;
    for (const std::size_t i : orden) {
      const double f2 = frente[i][1];
      const double f3 = frente[i][2];
      auto above = stairs.upper_bound(f2);
      if (above != stairs.begin() && std::prev(above)->second <= f3) {
        continue;
      }
      conservados.push_back(i);
      // The entries at or above f2 that f3 betters go; then it takes its place.
      auto first = above;
      if (first != stairs.begin() && std::prev(first)->first == f2) {
        --first;
      }
      auto last = first;
      while (last != stairs.end() && last->second >= f3) {
        ++last;
      }
      stairs.erase(first, last);
      stairs.emplace(f2, f3);
    }
  } else {
    // Comparing with the kept points is enough: whatever dominates a point is
    // itself kept or dominated by a kept one.
    for (const std::size_t i : orden) {
      const bool cubierto = std::any_of(conservados.begin(), conservados.end(), [&](std::size_t j) {
        return domina(frente[j], frente[i], m) || std::equal(frente[j], frente[j] + m, frente[i]);
      });
      if (!cubierto) {
        conservados.push_back(i);
      }
    }
  }
  std::sort(conservados.begin(), conservados.end());
  Frente resultado(m);
  for (const std::size_t i : conservados) {
    resultado.agrega(frente[i]);
  }
  return resultado;
}

}  // namespace microag
