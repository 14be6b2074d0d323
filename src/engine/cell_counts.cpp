// The per-cell counts: a dense list of the cells with a count other than 0,
// a hash table from cell number to entry, and a binary heap of the entries
// ordered by count (larger first), then by cell number (lower first), whose
// top is the most crowded cell. A change of a count costs a probe of the
// table and a walk of the heap, O(log of the occupied cells).
#include "engine/cell_counts.hpp"

#include <algorithm>
#include <cstdint>

namespace microag {

CuentasPorCelda::CuentasPorCelda(int capacidad) : bitsTabla_(1) {
  const std::size_t entradas = capacidad > 1 ? static_cast<std::size_t>(capacidad) : 1;
  while ((std::size_t{1} << bitsTabla_) < 2 * entradas) {
    ++bitsTabla_;
  }
  tabla_.assign(std::size_t{1} << bitsTabla_, -1);
  celdas_.reserve(entradas);
  cuentas_.reserve(entradas);
  enMonton_.reserve(entradas);
  monton_.reserve(entradas);
}

void CuentasPorCelda::vacia() {
  std::fill(tabla_.begin(), tabla_.end(), -1);
  celdas_.clear();
  cuentas_.clear();
  enMonton_.clear();
  monton_.clear();
}

long long CuentasPorCelda::masPoblada(long long nLocalidades) const {
  if (!monton_.empty() && cuentas_[static_cast<std::size_t>(monton_[0])] > 0) {
    return celdas_[static_cast<std::size_t>(monton_[0])];
  }
  // No count above 0: the lowest cell whose count is 0, found within the
  // first guardadas() + 1 cells.
  for (long long celda = 0; celda < nLocalidades; ++celda) {
    if (entrada(celda) == -1) {
      return celda;
    }
  }
  // Every cell's count is below 0.
  return monton_.empty() ? -1 : celdas_[static_cast<std::size_t>(monton_[0])];
}

int CuentasPorCelda::entrada(long long celda) const {
  for (std::size_t r = ranura(celda); tabla_[r] != -1; r = siguiente(r)) {
    if (celdas_[static_cast<std::size_t>(tabla_[r])] == celda) {
      return tabla_[r];
    }
  }
  return -1;
}

int CuentasPorCelda::cuenta(long long celda) const {
  const int k = entrada(celda);
  return k == -1 ? 0 : cuentas_[static_cast<std::size_t>(k)];
}

void CuentasPorCelda::fija(long long celda, int cuenta) {
  const int k = entrada(celda);
  if (k == -1) {
    if (cuenta != 0) {
      agrega(celda, cuenta);
    }
    return;
  }
  if (cuenta == 0) {
    quita(k);
    return;
  }
  const auto entradaK = static_cast<std::size_t>(k);
  const int anterior = cuentas_[entradaK];
  cuentas_[entradaK] = cuenta;
  if (cuenta > anterior) {
    sube(enMonton_[entradaK]);
  } else {
    baja(enMonton_[entradaK]);
  }
}

std::size_t CuentasPorCelda::ranura(long long celda) const {
  // Fibonacci hashing: the top bits of the product spread neighbouring cells.
  const std::uint64_t mezcla = static_cast<std::uint64_t>(celda) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(mezcla >> (64 - bitsTabla_));
}

void CuentasPorCelda::agrega(long long celda, int cuenta) {
  if (2 * (celdas_.size() + 1) > tabla_.size()) {
    creceTabla();
  }
  const int k = guardadas();
  celdas_.push_back(celda);
  cuentas_.push_back(cuenta);
  std::size_t r = ranura(celda);
  while (tabla_[r] != -1) {
    r = siguiente(r);
  }
  tabla_[r] = k;
  enMonton_.push_back(monton_.size());
  monton_.push_back(k);
  sube(monton_.size() - 1);
}

void CuentasPorCelda::quita(int k) {
  const auto entradaK = static_cast<std::size_t>(k);
  std::size_t r = ranura(celdas_[entradaK]);
  while (tabla_[r] != k) {
    r = siguiente(r);
  }
  quitaDeTabla(r);

  // The heap's last entry fills k's place in the heap.
  const std::size_t posicion = enMonton_[entradaK];
  const int ultimaDelMonton = monton_.back();
  monton_.pop_back();
  if (posicion < monton_.size()) {
    coloca(posicion, ultimaDelMonton);
    sube(posicion);
    baja(enMonton_[static_cast<std::size_t>(ultimaDelMonton)]);
  }

  // The last entry of the list takes number k.
  const std::size_t ultima = celdas_.size() - 1;
  if (entradaK != ultima) {
    celdas_[entradaK] = celdas_[ultima];
    cuentas_[entradaK] = cuentas_[ultima];
    coloca(enMonton_[ultima], k);
    std::size_t s = ranura(celdas_[entradaK]);
    while (tabla_[s] != static_cast<int>(ultima)) {
      s = siguiente(s);
    }
    tabla_[s] = k;
  }
  celdas_.pop_back();
  cuentas_.pop_back();
  enMonton_.pop_back();
}

void CuentasPorCelda::quitaDeTabla(std::size_t r) {
  // Backward-shift deletion: each later entry of the probe run moves into the
  // gap unless its own slot lies cyclically between the gap and it.
  std::size_t hueco = r;
  for (std::size_t s = siguiente(r); tabla_[s] != -1; s = siguiente(s)) {
    const std::size_t casa = ranura(celdas_[static_cast<std::size_t>(tabla_[s])]);
    const bool entre = hueco <= s ? hueco < casa && casa <= s : hueco < casa || casa <= s;
    if (!entre) {
      tabla_[hueco] = tabla_[s];
      hueco = s;
    }
  }
  tabla_[hueco] = -1;
}

void CuentasPorCelda::creceTabla() {
  ++bitsTabla_;
  tabla_.assign(std::size_t{1} << bitsTabla_, -1);
  for (int k = 0; k < guardadas(); ++k) {
    std::size_t r = ranura(celdas_[static_cast<std::size_t>(k)]);
    while (tabla_[r] != -1) {
      r = siguiente(r);
    }
    tabla_[r] = k;
  }
}

bool CuentasPorCelda::precede(int a, int b) const {
  const auto ea = static_cast<std::size_t>(a);
  const auto eb = static_cast<std::size_t>(b);
  return cuentas_[ea] > cuentas_[eb] || (cuentas_[ea] == cuentas_[eb] && celdas_[ea] < celdas_[eb]);
}

void CuentasPorCelda::sube(std::size_t posicion) {
  while (posicion > 0) {
    const std::size_t padre = (posicion - 1) / 2;
    const int k = monton_[posicion];
    if (!precede(k, monton_[padre])) {
      return;
    }
    coloca(posicion, monton_[padre]);
    coloca(padre, k);
    posicion = padre;
  }
}

void CuentasPorCelda::baja(std::size_t posicion) {
  for (;;) {
    std::size_t hijo = 2 * posicion + 1;
    if (hijo >= monton_.size()) {
      return;
    }
    if (hijo + 1 < monton_.size() && precede(monton_[hijo + 1], monton_[hijo])) {
      ++hijo;
    }
    const int k = monton_[posicion];
    if (!precede(monton_[hijo], k)) {
      return;
    }
    coloca(posicion, monton_[hijo]);
    coloca(hijo, k);
    posicion = hijo;
  }
}

void CuentasPorCelda::coloca(std::size_t posicion, int k) {
  monton_[posicion] = k;
  enMonton_[static_cast<std::size_t>(k)] = posicion;
}

}  // namespace microag
