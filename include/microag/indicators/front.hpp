// A set of points in objective space (every objective minimised), the unit on
// which every quality indicator works, and the few operations on it that the
// indicators and the reference fronts share.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace microag {

class Frente {
 public:
  // An empty front of points with nObj objectives.
  explicit Frente(std::size_t nObj = 0) : nObj_(nObj) {}
  // The points' values one point after another. Throws std::invalid_argument
  // when nObj is 0 and there are values, or their count is not a multiple of
  // nObj.
  Frente(std::size_t nObj, std::vector<double> valores);
  // A front written as a list of points, all of one size. Throws
  // std::invalid_argument when the sizes differ.
  Frente(std::initializer_list<std::initializer_list<double>> puntos);

  std::size_t nObj() const { return nObj_; }
  std::size_t tam() const { return nObj_ == 0 ? 0 : valores_.size() / nObj_; }
  bool vacio() const { return valores_.empty(); }
  // The nObj objective values of point i.
  const double* operator[](std::size_t i) const { return valores_.data() + i * nObj_; }
  const std::vector<double>& valores() const { return valores_; }

  // Appends a point of nObj values.
  void agrega(const double* punto);
  // Appends a point; throws std::invalid_argument when its size is not nObj.
  void agrega(const std::vector<double>& punto);

 private:
  std::size_t nObj_;
  std::vector<double> valores_;
};

// Whether some objective of the point is not a number. Such a point cannot be
// compared with any other, and every indicator leaves it out.
bool tieneNaN(const double* punto, std::size_t nObj);
// Whether every objective of the point is finite.
bool esFinito(const double* punto, std::size_t nObj);
// Whether a is no worse than b in every objective and better in at least one.
bool domina(const double* a, const double* b, std::size_t nObj);

// The points of the front that no other point dominates, in their order;
// points with a NaN objective are left out, and of equal points only the
// first is kept.
Frente noDominados(const Frente& frente);

}  // namespace microag
