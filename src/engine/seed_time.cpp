// The settable time source from which engines seed their generators.
#include <microag/engine/seed_time.hpp>

#include <cstdlib>

namespace microag {

namespace {

bool fixedTimeSet = false;
std::time_t fixedTime = 0;

}  // namespace

void setSeedTime(std::time_t t) {
  fixedTimeSet = true;
  fixedTime = t;
}

void useRealTime() {
  fixedTimeSet = false;
}

std::time_t readSeedTime() {
  return fixedTimeSet ? fixedTime : std::time(nullptr);
}

float generatorSeed(std::time_t t) {
  std::srand(static_cast<unsigned>(t));
  return static_cast<float>(static_cast<double>(std::rand()) / 2147483647.0);
}

}  // namespace microag
