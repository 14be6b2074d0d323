// The memory a run holds, estimated from its configuration before anything is
// allocated, and the memory the machine offers: a configuration that cannot
// fit is refused at the door, naming the part that does not fit, instead of
// ending halfway in std::bad_alloc or the kernel's out-of-memory killer.
#pragma once

#include <string>
#include <vector>

namespace microag {

struct MemoryPart {
  std::string name;       // "the archive"
  std::string parameter;  // the engine's parameter that sizes it: "tamPareto"
  std::string value;      // that parameter's value, as text
  std::string count;      // what it holds: "100000000 members"
  double bytes;
};

// The parts that grow with the configuration: the micro-populations (with
// the tournament draws), the population memory and the archive (with its
// removal marks and the grid's counts, which are kept for occupied cells
// only). Each individual is counted with its two arrays and the allocator's
// overhead. The micro-populations are microPopulations pairs of tamPob.
std::vector<MemoryPart> runMemory(int tamPob, int nObj, long long nBits, int tamPareto,
                                  int tamMemoria, int microPopulations = 1);

// Bytes this process can still obtain: the memory and swap that the machine
// has available now (not its total: a run that takes nearly all of it would
// push every other process out), or less when an address-space, data or
// control-group limit says so.
double machineMemory();

// Throws InvalidConfiguration for the parameter of the largest part when the
// parts together need more than `available` bytes.
void requireMemory(const std::vector<MemoryPart>& parts, double available);

// A byte count to three significant digits: "9.6 GB", "512 kB".
std::string bytesText(double bytes);

}  // namespace microag
