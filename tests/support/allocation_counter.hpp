// Replaces the global operators new and delete with versions that count the
// allocations and releases made while counting is on, so that a test can
// prove a path allocates nothing, or releases all it allocates. It defines
// the replacements: include it in exactly one source of a test program.
#pragma once

#include <cstdlib>
#include <new>

namespace allocationCounter {

inline bool counting = false;
inline long allocations = 0;
inline long frees = 0;

inline void* allocate(std::size_t size) {
  if (counting) {
    ++allocations;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

inline void release(void* p) {
  if (counting && p != nullptr) {
    ++frees;
  }
  std::free(p);
}

}  // namespace allocationCounter

// The heap allocations made while the function runs.
template <typename Function>
long countAllocations(Function&& function) {
  allocationCounter::allocations = 0;
  allocationCounter::counting = true;
  function();
  allocationCounter::counting = false;
  return allocationCounter::allocations;
}

// The heap allocations made while the function runs, less its releases: 0
// when it releases everything it allocates. The function must not throw.
template <typename Function>
long unfreedAllocations(Function&& function) {
  allocationCounter::allocations = 0;
  allocationCounter::frees = 0;
  allocationCounter::counting = true;
  function();
  allocationCounter::counting = false;
  return allocationCounter::allocations - allocationCounter::frees;
}

void* operator new(std::size_t size) {
  return allocationCounter::allocate(size);
}
void* operator new[](std::size_t size) {
  return allocationCounter::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocationCounter::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* p) noexcept {
  allocationCounter::release(p);
}
void operator delete[](void* p) noexcept {
  allocationCounter::release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  allocationCounter::release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  allocationCounter::release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  allocationCounter::release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  allocationCounter::release(p);
}
