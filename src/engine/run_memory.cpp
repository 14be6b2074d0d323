#include "engine/run_memory.hpp"

#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include <microag/engine/MicroAG.hpp>
#include <microag/engine/configuration.hpp>

namespace microag {

namespace {

// A heap block of n bytes with glibc's chunk header and 16-byte rounding.
double block(double bytes) {
  return std::max(32.0, std::ceil((bytes + 8.0) / 16.0) * 16.0);
}

double resourceLimit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<double>::infinity();
  }
  return static_cast<double>(limit.rlim_cur);
}

// A control group's limit less what it uses ("max" or no file: none).
double freeInGroup() {
  std::ifstream limit("/sys/fs/cgroup/memory.max");
  std::ifstream used("/sys/fs/cgroup/memory.current");
  double maximum = 0.0;
  double current = 0.0;
  if (limit >> maximum && used >> current) {
    return std::max(0.0, maximum - current);
  }
  return std::numeric_limits<double>::infinity();
}

// Memory and swap that the kernel can still hand out without reclaiming
// from other processes: MemAvailable and SwapFree of /proc/meminfo.
double freeInMachine() {
  std::ifstream meminfo("/proc/meminfo");
  double free = 0.0;
  bool loaded = false;
  std::string field;
  double kilobytes = 0.0;
  std::string unit;
  while (meminfo >> field >> kilobytes >> unit) {
    if (field == "MemAvailable:" || field == "SwapFree:") {
      free += kilobytes * 1024.0;
      loaded = true;
    }
  }
  if (loaded) {
    return free;
  }
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    return (static_cast<double>(info.freeram) + static_cast<double>(info.freeswap)) * info.mem_unit;
  }
  return std::numeric_limits<double>::infinity();
}

std::string count(double howMany, const char* what) {
  std::ostringstream text;
  text << std::setprecision(15) << howMany << " " << what;
  return text.str();
}

}  // namespace

std::vector<MemoryPart> runMemory(int tamPob, int nObj, long long nBits, int tamPareto,
                                  int tamMemoria, int microPopulations) {
  const double individual = static_cast<double>(sizeof(Individuo)) +
                            block(static_cast<double>(nObj) * sizeof(double)) +
                            block(static_cast<double>(nBits) * sizeof(int));
  const double integer = sizeof(int);
  // A member's grid cell count at most: its entry (cell and count) and two
  // slots of the counts' hash table, which is at most half full.
  const double cellCount = sizeof(long long) + integer + 2 * (sizeof(long long) + integer + 4);
  // Past one micro-population, their number is what makes the part large.
  const double populations = 2.0 * tamPob * microPopulations;
  const bool lockstep = microPopulations > 1;
  return {
      {"the micro-populations", lockstep ? "microPopulations" : "tamPob",
       std::to_string(lockstep ? microPopulations : tamPob), count(populations, "individuals"),
       lockstep ? populations * individual + 4.0 * tamPob * integer
                : 2.0 * tamPob * (individual + 2 * integer)},
      {"the population memory", "tamMemoria", std::to_string(tamMemoria),
       count(tamMemoria, "individuals"), tamMemoria * individual},
      {"the archive", "tamPareto", std::to_string(tamPareto), count(tamPareto, "members"),
       tamPareto * (individual + integer + cellCount)},
  };
}

double machineMemory() {
  return std::min(
      {freeInMachine(), resourceLimit(RLIMIT_AS), resourceLimit(RLIMIT_DATA), freeInGroup()});
}

void requireMemory(const std::vector<MemoryPart>& parts, double available) {
  double total = 0.0;
  for (const MemoryPart& p : parts) {
    total += p.bytes;
  }
  if (parts.empty() || total <= available) {
    return;
  }
  const MemoryPart& greater =
      *std::max_element(parts.begin(), parts.end(),
                        [](const MemoryPart& a, const MemoryPart& b) { return a.bytes < b.bytes; });
  throw InvalidConfiguration(greater.parameter, greater.value,
                             greater.name + " of " + greater.count + " would need " +
                                 bytesText(greater.bytes) + " and the whole run " +
                                 bytesText(total) + ", more than the " + bytesText(available) +
                                 " of memory available on this machine");
}

std::string bytesText(double bytes) {
  static const char* const units[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t u = 0;
  while (bytes >= 1000.0 && u + 1 < std::size(units)) {
    bytes /= 1000.0;
    ++u;
  }
  std::ostringstream text;
  text << std::setprecision(3) << bytes << " " << units[u];
  return text.str();
}

}  // namespace microag
