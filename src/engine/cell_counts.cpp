// The per-cell counts: a dense list of the cells with a count other than 0, a
// hash table from cell number to entry, and the most crowded entry. A change
// of a count costs a probe of the table; a query costs nothing unless the
// most crowded cell lost a member since the last one, and then a scan of the
// occupied cells, as many as the archive's members at most.
#include <microag/engine/cell_counts.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace microag {

CuentasPorCelda::CuentasPorCelda(int capacidad)
    : bitsTabla_(1), mascara_(1), mejorCelda_(-1), mejorCuenta_(0), mejorConocida_(true) {
  const std::size_t entradas = capacidad > 1 ? static_cast<std::size_t>(capacidad) : 1;
  while ((std::size_t{1} << bitsTabla_) < 2 * entradas) {
    ++bitsTabla_;
  }
  mascara_ = (std::size_t{1} << bitsTabla_) - 1;
  tabla_.assign(mascara_ + 1, kVacia);
  celdas_.reserve(entradas);
  cuentas_.reserve(entradas);
}

void CuentasPorCelda::vacia() {
  std::fill(tabla_.begin(), tabla_.end(), kVacia);
  celdas_.clear();
  cuentas_.clear();
  mejorCelda_ = -1;
  mejorConocida_ = true;
}

long long CuentasPorCelda::masPoblada(long long nLocalidades) const {
  if (!mejorConocida_) {
    // Two plain passes, the largest count and then the lowest cell with it,
    // which the compiler turns into vector instructions.
    const std::size_t n = celdas_.size();
    mejorCelda_ = -1;
    if (n > 0) {
      int mayor = cuentas_[0];
      for (std::size_t k = 1; k < n; ++k) {
        mayor = std::max(mayor, cuentas_[k]);
      }
      long long menor = std::numeric_limits<long long>::max();
      for (std::size_t k = 0; k < n; ++k) {
        menor = cuentas_[k] == mayor ? std::min(menor, celdas_[k]) : menor;
      }
      mejorCelda_ = menor;
      mejorCuenta_ = mayor;
    }
    mejorConocida_ = true;
  }
  if (mejorCelda_ != -1 && mejorCuenta_ > 0) {
    return mejorCelda_;
  }
  // No count above 0: the lowest cell whose count is 0, found within the
  // first guardadas() + 1 cells.
  for (long long celda = 0; celda < nLocalidades; ++celda) {
    if (entrada(celda) == -1) {
      return celda;
    }
  }
  // Every cell's count is below 0.
  return mejorCelda_;
}

int CuentasPorCelda::cuenta(long long celda) const {
  const int k = entrada(celda);
  return k == -1 ? 0 : cuentas_[static_cast<std::size_t>(k)];
}

void CuentasPorCelda::cambia(long long celda, int valor, bool suma) {
  const std::size_t r = busca(celda);
  const int k = tabla_[r].entrada;
  const int anterior = k == -1 ? 0 : cuentas_[static_cast<std::size_t>(k)];
  const int nueva = suma ? anterior + valor : valor;
  if (nueva == anterior) {
    return;
  }
  anota(celda, anterior, nueva);
  if (k == -1) {
    agrega(r, celda, nueva);
  } else if (nueva == 0) {
    quita(r);
  } else {
    cuentas_[static_cast<std::size_t>(k)] = nueva;
  }
}

void CuentasPorCelda::anota(long long celda, int anterior, int nueva) {
  if (!mejorConocida_) {
    return;
  }
  if (mejorCelda_ != -1 && celda == mejorCelda_) {
    // It stays the most crowded unless it lost members.
    if (nueva > anterior) {
      mejorCuenta_ = nueva;
    } else {
      mejorConocida_ = false;
    }
  } else if (nueva != 0 && (mejorCelda_ == -1 || nueva > mejorCuenta_ ||
                            (nueva == mejorCuenta_ && celda < mejorCelda_))) {
    mejorCelda_ = celda;
    mejorCuenta_ = nueva;
  }
}

std::size_t CuentasPorCelda::ranura(long long celda) const {
  // Fibonacci hashing: the top bits of the product spread neighbouring cells.
  const std::uint64_t mezcla = static_cast<std::uint64_t>(celda) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(mezcla >> (64 - bitsTabla_));
}

std::size_t CuentasPorCelda::busca(long long celda) const {
  std::size_t r = ranura(celda);
  while (tabla_[r].entrada != -1 && tabla_[r].celda != celda) {
    r = siguiente(r);
  }
  return r;
}

void CuentasPorCelda::agrega(std::size_t r, long long celda, int cuenta) {
  if (2 * (celdas_.size() + 1) > tabla_.size()) {
    creceTabla();
    r = busca(celda);
  }
  const int k = guardadas();
  celdas_.push_back(celda);
  cuentas_.push_back(cuenta);
  tabla_[r] = {celda, k};
}

void CuentasPorCelda::quita(std::size_t r) {
  const int k = tabla_[r].entrada;
  const auto entradaK = static_cast<std::size_t>(k);
  quitaDeTabla(r);
  // The last entry of the list takes number k.
  const std::size_t ultima = celdas_.size() - 1;
  if (entradaK != ultima) {
    celdas_[entradaK] = celdas_[ultima];
    cuentas_[entradaK] = cuentas_[ultima];
    tabla_[busca(celdas_[entradaK])].entrada = k;
  }
  celdas_.pop_back();
  cuentas_.pop_back();
}

void CuentasPorCelda::quitaDeTabla(std::size_t r) {
  // Backward-shift deletion: each later entry of the probe run moves into the
  // gap unless its own slot lies cyclically between the gap and it.
  std::size_t hueco = r;
  for (std::size_t s = siguiente(r); tabla_[s].entrada != -1; s = siguiente(s)) {
    const std::size_t casa = ranura(tabla_[s].celda);
    const bool entre = hueco <= s ? hueco < casa && casa <= s : hueco < casa || casa <= s;
    if (!entre) {
      tabla_[hueco] = tabla_[s];
      hueco = s;
    }
  }
  tabla_[hueco] = kVacia;
}

void CuentasPorCelda::creceTabla() {
  ++bitsTabla_;
  mascara_ = (std::size_t{1} << bitsTabla_) - 1;
  tabla_.assign(mascara_ + 1, kVacia);
  for (int k = 0; k < guardadas(); ++k) {
    const long long celda = celdas_[static_cast<std::size_t>(k)];
    tabla_[busca(celda)] = {celda, k};
  }
}

}  // namespace microag
