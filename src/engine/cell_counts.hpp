// The adaptive grid's count of archive members per cell, kept only for the
// cells whose count is not 0: its memory grows with the archive, not with the
// number of cells, which reaches 25^10 with 10 objectives. The most crowded
// cell is known at all times, without a scan of the cells.
#pragma once

#include <vector>

namespace microag {

class CuentasPorCelda {
 public:
  // A cell's count as an lvalue: reads, assignments, ++ and --.
  class Referencia {
   public:
    Referencia(CuentasPorCelda& cuentas, long long celda) : cuentas_(cuentas), celda_(celda) {}
    operator int() const { return cuentas_.cuenta(celda_); }
    Referencia& operator=(int cuenta) {
      cuentas_.fija(celda_, cuenta);
      return *this;
    }
    Referencia& operator=(const Referencia& otra) { return *this = static_cast<int>(otra); }
    Referencia(const Referencia&) = default;
    Referencia& operator++() { return *this = cuentas_.cuenta(celda_) + 1; }
    Referencia& operator--() { return *this = cuentas_.cuenta(celda_) - 1; }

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
  int entrada(long long celda) const;

 private:
  int cuenta(long long celda) const;
  void fija(long long celda, int cuenta);

  // The hash table: slots of entry indices (-1 for none), open addressing
  // with linear probing, at most half full.
  std::size_t ranura(long long celda) const;
  std::size_t siguiente(std::size_t r) const { return (r + 1) & (tabla_.size() - 1); }
  void agrega(long long celda, int cuenta);
  void quita(int k);
  void quitaDeTabla(std::size_t r);
  void creceTabla();

  // The heap of entries, the most crowded at the top.
  bool precede(int a, int b) const;
  void sube(std::size_t posicion);
  void baja(std::size_t posicion);
  void coloca(std::size_t posicion, int k);

  std::vector<long long> celdas_;      // cell of entry k
  std::vector<int> cuentas_;           // count of entry k, never 0
  std::vector<std::size_t> enMonton_;  // position of entry k in monton_
  std::vector<int> monton_;            // entries in heap order
  std::vector<int> tabla_;             // power-of-two size
  int bitsTabla_;                      // log2 of the table's size
};

}  // namespace microag
