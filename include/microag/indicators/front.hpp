// A set of points in objective space (every objective minimised), the unit on
// which every quality indicator works, and the few operations on it that the
// indicators and the reference fronts share.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace microag {

class Front {
 public:
  // An empty front of points with nObj objectives.
  explicit Front(std::size_t nObj = 0) : nObj_(nObj) {}
  // The points' values one point after another. Throws std::invalid_argument
  // when nObj is 0 and there are values, or their count is not a multiple of
  // nObj.
  Front(std::size_t nObj, std::vector<double> values);
  // A front written as a list of points, all of one size. Throws
  // std::invalid_argument when the sizes differ.
  Front(std::initializer_list<std::initializer_list<double>> points);

  std::size_t nObj() const { return nObj_; }
  std::size_t size() const { return nObj_ == 0 ? 0 : values_.size() / nObj_; }
  bool isEmpty() const { return values_.empty(); }
  // The nObj objective values of point i.
  const double* operator[](std::size_t i) const { return values_.data() + i * nObj_; }
  const std::vector<double>& values() const { return values_; }

  // Appends a point of nObj values.
  void add(const double* point);
  // Appends a point; throws std::invalid_argument when its size is not nObj.
  void add(const std::vector<double>& point);

 private:
  std::size_t nObj_;
  std::vector<double> values_;
};

// Whether some objective of the point is not a number. Such a point cannot be
// compared with any other, and every indicator leaves it out.
bool hasNaN(const double* point, std::size_t nObj);
// Whether every objective of the point is finite.
bool isFinite(const double* point, std::size_t nObj);
// Whether a is no worse than b in every objective and better in at least one.
bool domina(const double* a, const double* b, std::size_t nObj);

// The points of the front that no other point dominates, in their order;
// points with a NaN objective are left out, and of equal points only the
// first is kept.
Front nonDominated(const Front& front);

}  // namespace microag
