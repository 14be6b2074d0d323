// The adaptive grid's count of archive members per cell, kept only for the
// cells whose count is not 0: its memory grows with the archive, not with the
// number of cells, which reaches 25^10 with 10 objectives. The most crowded
// cell is kept as counts change; only when it loses a member are the occupied
// cells (never all cells) scanned for the next.
#pragma once

#include <cstddef>
#include <vector>

namespace microag {

class CuentasPorCelda {
 public:
  // A cell's count as an lvalue: reads, assignments, ++ and --.
  class Referencia {
   public:
    Referencia(CuentasPorCelda& cuentas, long long celda) : cuentas_(cuentas), celda_(celda) {}
    Referencia(const Referencia&) = default;
    operator int() const { return cuentas_.cuenta(celda_); }
    Referencia& operator=(int cuenta) {
      cuentas_.cambia(celda_, cuenta, false);
      return *this;
    }
    Referencia& operator=(const Referencia& otra) { return *this = static_cast<int>(otra); }
    Referencia& operator++() {
      cuentas_.cambia(celda_, 1, true);
      return *this;
    }
    Referencia& operator--() {
      cuentas_.cambia(celda_, -1, true);
      return *this;
    }

   private:
    CuentasPorCelda& cuentas_;
    long long celda_;
  };

  // Room for `capacidad` cells with a count other than 0 before the first
  // allocation: the archive's capacity, since the counts of a consistent grid
  // are the members of the cells.
  explicit CuentasPorCelda(int capacidad);

  int operator[](long long celda) const { return cuenta(celda); }
  Referencia operator[](long long celda) { return Referencia(*this, celda); }

  // Every count becomes 0, in time proportional to the capacity.
  void vacia();
  // The cell with the largest count, the lowest-numbered on ties, among cells
  // 0 to nLocalidades - 1 (whose counts are 0 unless set; no other cell may
  // have a count): the answer of a scan of every cell. -1 when nLocalidades
  // is 0.
  long long masPoblada(long long nLocalidades) const;

  // The cells whose count is not 0, as entries 0 to guardadas() - 1 in an
  // order of their own that any change of a count may alter.
  int guardadas() const { return static_cast<int>(celdas_.size()); }
  long long celdaGuardada(int k) const { return celdas_[static_cast<std::size_t>(k)]; }
  int cuentaGuardada(int k) const { return cuentas_[static_cast<std::size_t>(k)]; }
  // The entry of a cell, or -1 when its count is 0.
  int entrada(long long celda) const { return tabla_[busca(celda)].entrada; }

 private:
  int cuenta(long long celda) const;
  // Sets the cell's count to `valor`, or adds `valor` to it.
  void cambia(long long celda, int valor, bool suma);

  // The hash table: open addressing with linear probing, at most half full.
  // A slot holds its cell too, so that a probe reads one place.
  struct Ranura {
    long long celda;
    int entrada;  // -1 for an empty slot
  };
  static constexpr Ranura kVacia = {0, -1};
  std::size_t ranura(long long celda) const;
  std::size_t siguiente(std::size_t r) const { return (r + 1) & mascara_; }
  // The slot that holds the cell's entry, or the empty slot where it goes.
  std::size_t busca(long long celda) const;
  void agrega(std::size_t r, long long celda, int cuenta);
  void quita(std::size_t r);
  void quitaDeTabla(std::size_t r);
  void creceTabla();

  // Keeps the most crowded entry known across a change of a cell's count.
  void anota(long long celda, int anterior, int nueva);

  std::vector<long long> celdas_;  // cell of entry k
  std::vector<int> cuentas_;       // count of entry k, never 0
  std::vector<Ranura> tabla_;      // power-of-two size
  int bitsTabla_;                  // log2 of the table's size
  std::size_t mascara_;            // the table's size - 1
  // The entry with the largest count, the lowest cell on ties (cell -1 when
  // there is none), while mejorConocida_: a cache that a query refreshes.
  mutable long long mejorCelda_;
  mutable int mejorCuenta_;
  mutable bool mejorConocida_;
};

}  // namespace microag
