// Replaces the global operators new and delete with versions that count the
// allocations and releases made while counting is on, so that a test can
// prove a path allocates nothing, or releases all it allocates. It defines
// the replacements: include it in exactly one source of a test program.
#pragma once

#include <cstdlib>
#include <new>

namespace contadorAsignaciones {

inline bool contando = false;
inline long asignaciones = 0;
inline long liberaciones = 0;

inline void* asigna(std::size_t tamano) {
  if (contando) {
    ++asignaciones;
  }
  void* p = std::malloc(tamano == 0 ? 1 : tamano);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

inline void libera(void* p) {
  if (contando && p != nullptr) {
    ++liberaciones;
  }
  std::free(p);
}

}  // namespace contadorAsignaciones

// The heap allocations made while the function runs.
template <typename Funcion>
long cuentaAsignaciones(Funcion&& funcion) {
  contadorAsignaciones::asignaciones = 0;
  contadorAsignaciones::contando = true;
  funcion();
  contadorAsignaciones::contando = false;
  return contadorAsignaciones::asignaciones;
}

// The heap allocations made while the function runs, less its releases: 0
// when it releases everything it allocates. The function must not throw.
template <typename Funcion>
long asignacionesSinLiberar(Funcion&& funcion) {
  contadorAsignaciones::asignaciones = 0;
  contadorAsignaciones::liberaciones = 0;
  contadorAsignaciones::contando = true;
  funcion();
  contadorAsignaciones::contando = false;
  return contadorAsignaciones::asignaciones - contadorAsignaciones::liberaciones;
}

void* operator new(std::size_t tamano) {
  return contadorAsignaciones::asigna(tamano);
}
void* operator new[](std::size_t tamano) {
  return contadorAsignaciones::asigna(tamano);
}
void* operator new(std::size_t tamano, const std::nothrow_t&) noexcept {
  try {
    return contadorAsignaciones::asigna(tamano);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t tamano, const std::nothrow_t& nothrow) noexcept {
  return operator new(tamano, nothrow);
}
void operator delete(void* p) noexcept {
  contadorAsignaciones::libera(p);
}
void operator delete[](void* p) noexcept {
  contadorAsignaciones::libera(p);
}
void operator delete(void* p, std::size_t) noexcept {
  contadorAsignaciones::libera(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  contadorAsignaciones::libera(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  contadorAsignaciones::libera(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  contadorAsignaciones::libera(p);
}
