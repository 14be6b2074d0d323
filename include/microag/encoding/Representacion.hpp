// Chromosome encoding: real decision variables as strings of digits in a small
// base, each variable over as many digits as its bounds and decimal precision
// require, least significant digit first. With base 2 the digits are Gray code
// over the whole chromosome, or, as an option, per variable
// (per_variable_gray.hpp). Also the gene-level operators (crossover swap and
// mutation) that the engine applies.
#pragma once

#include <cstdint>
#include <microag/encoding/per_variable_gray.hpp>
#include <microag/encoding/variable_domain.hpp>
#include <vector>

class Representacion {
 public:
  // Lays out the chromosome from the caller's arrays (copied; the caller keeps
  // its own) and prints the layout to the report stream
  // (report_stream.hpp). With iguales 1 every
  // variable takes entry 0 of the arrays.
  Representacion(int base, int ngenes, const double* linf, const double* lsup, const int* precision,
                 int iguales);
  ~Representacion();
  Representacion(const Representacion&) = delete;
  Representacion& operator=(const Representacion&) = delete;

  // Number of digits of a variable: the smallest k with base^k not below
  // 10^precision * (lsup - linf) * 1.000001. A range that yields no digit
  // (that product not above 1, or not a number) gives 0.
  static int countDigits(double linf, double lsup, int precision, int base);

  int retBits() const { return nBits; }
  void copia(int* destination, const int* origin, int howMany) const;
  void copia(double* destination, const double* origin, int howMany) const;
  // New array (owned by the caller) with the plain binary digits of a Gray
  // coded chromosome.
  int* gray_A_binario(const int* gray) const;
  // Real value of variable v of the chromosome, within its bounds. Allocates
  // nothing.
  double decodifica(int v, const int* cromosoma) const;
  // decodifica of variable v whose first digit is at start (the digit counts
  // of the variables before it added up), without the walk that finds it.
  double decodeAt(int v, int start, const int* cromosoma) const;
  // base^digits - 1 for variable v's digits (std::pow's, as the decoding
  // divides by it): the digit sum of its upper bound.
  double digitSumLimit(int v) const;
  // The values of all ngenes variables into values, in one pass over the
  // chromosome: what decodifica gives for each. Allocates nothing.
  void decodeAll(const int* cromosoma, double* values) const;
  // The values the problem sees, into values: decodeAll's, each taken in its
  // domain (variable_domain.hpp): whole numbers and choices as declared.
  void problemValues(const int* cromosoma, double* values) const;
  // The upper bounds the variations that move values (SBX, polynomial
  // mutation) read: lsup, but a choice's lower bound, which leaves it alone.
  const double* variationUpperBounds() const;
  void imprime(const double* values, int howMany) const;
  void imprime(const int* values, int howMany) const;
  // New random chromosome (owned by the caller): nBits draws.
  int* genera() const;
  // New all-zero chromosome (owned by the caller).
  int* inicializa() const;
  // Exchanges the genes of a and b from cut1 to cut2, both included.
  void cruza(int* a, int* b, int cut1, int cut2) const;
  // Mutates each gene with probability p into a different digit; returns the
  // number of genes changed: one trial flip(p) per gene.
  int muta(int* cromosoma, float p) const;

  int ngenes;      // number of decision variables
  int* precision;  // decimal digits of precision of each variable
  int nBits;       // chromosome length in digits
  int* bitsVar;    // digits of each variable
  double* lsup;    // upper bound of each variable
  double* linf;    // lower bound of each variable
  int base;        // every digit lies from 0 to base - 1
  // How base-2 digits are read (per_variable_gray.hpp); other bases are read
  // as they are in either mode.
  microag::GrayMode modoGray = microag::GrayMode::cromosoma;
  // What each variable stands for; empty when every variable is real, as the
  // engine's own configuration has it.
  std::vector<microag::VariableDomain> domains;

 private:
  // What decoding a variable derives from base and its digit count.
  struct Scale {
    int base;
    int digits;
    double divisor;   // base^digits - 1, the digit sum of the upper bound
    bool integerSum;  // base^digits is at most 2^53: the digit sum is exact in an integer
  };
  static Scale computeScale(int base, int digits);
  // Variable v's Scale: the one computed at construction while base and
  // bitsVar[v] are what it was computed from, else computed anew.
  Scale scaleOf(int v) const;
  // Position of the first digit of variable v.
  int variableStart(int v) const;
  // Variable v's value from its digits, which start at start; with base 2 the
  // digits are converted from Gray code, binary carrying the binary digit
  // before start in and the variable's last binary digit out.
  double variableValue(const int* cromosoma, int start, int v, int& binary) const;
  // decodeAll in base 2 for a chromosome whose first digit is 0 or 1, every
  // digit read once by words; false (values half written) unless the layout
  // is the constructor's with at most 53 digits a variable, and the caller
  // then decodes variable by variable.
  bool decodeAllBinary(const int* cromosoma, double* values) const;
  // Where a variable's digits lie among the gathered bits of a base-2
  // chromosome, for a variable of at most 53 digits.
  struct Field {
    unsigned byte;       // its first digit's byte, start / 8
    unsigned shift;      // start % 8
    std::uint64_t mask;  // 2^digits - 1, bitsVar[v] the digits
    // The shifts that bring the digit past the variable's last to bit 63 of
    // the word at byte, and then the variable's digits down to bit 0.
    unsigned rise;  // 63 - shift - digits
    unsigned fall;  // 63 - digits
  };
  // Whether the fields describe the chromosome as it is laid out now.
  bool fieldsHold() const;
  // decodeAll through the fields, when they hold, in either Gray mode (the
  // whole-chromosome one for a first digit of 0 or 1).
  void decodeFields(const int* cromosoma, double* values) const;
  // values[v] for v below count from each variable's digit sum sumOf(v),
  // below 2^53, scaled as the engine scales it: two at a time with SSE2.
  template <typename SumOf>
  void scaleFields(int count, double* values, SumOf sumOf) const;

  std::vector<Scale> scales;  // one per variable, computed by the constructor
  // variationUpperBounds' values while some variable is a choice.
  mutable std::vector<double> variationUpper;
  // One per variable, laid out by the constructor, and the bitsVar and nBits
  // they were laid out for; none unless base is 2, nBits at most the
  // gathered bits' limit and every variable of at most 53 digits.
  std::vector<Field> fields;
  std::vector<double> fieldDivisors;  // 2^digits - 1 of each field, as scales holds it
  std::vector<int> fieldDigits;
  int fieldBits = 0;
};
