#include <microag/encoding/Representacion.hpp>

#include <cmath>
#include <cstdint>
#include <iostream>

#include <microag/encoding/report_stream.hpp>
#include <microag/random/random.hpp>

namespace {

// One step of the Gray-to-binary conversion: a Gray digit 1 complements the
// running binary digit, any other digit keeps it. Written as arithmetic so
// that no branch depends on the digit, which is as good as random.
int siguienteBinario(int anterior, int gray) {
  const int complemento = anterior == 1 ? 0 : 1;
  const int cambia = gray == 1 ? 1 : 0;
  return anterior + cambia * (complemento - anterior);
}

// Sum of the digits from inicio on, digit j weighted by base^j, accumulated
// from j = 0 upward in the type Suma; with base 2 the digits are converted
// from Gray code on the fly.
template <typename Suma>
Suma sumaPonderada(const int* cromosoma, int inicio, int digitos, int base, int& binario) {
  Suma suma = 0;
  Suma peso = 1;
  for (int i = inicio; i < inicio + digitos; ++i) {
    int digito = cromosoma[i];
    if (base == 2) {
      binario = i == 0 ? cromosoma[0] : siguienteBinario(binario, cromosoma[i]);
      digito = binario;
    }
    suma += digito * peso;
    peso *= base;
  }
  return suma;
}

// Whether every binary digit of a base-2 variable starting at inicio is 0 or
// 1, as it is when the chromosome's digits are: the running digit before the
// variable is (or, for the first variable, the chromosome's first digit is).
bool binarioSimple(const int* cromosoma, int inicio, int binario) {
  const int primero = inicio == 0 ? cromosoma[0] : binario;
  return primero == 0 || primero == 1;
}

// sumaPonderada for base 2 when binarioSimple holds: the Gray step is then an
// exclusive or, and the weighted sum a word of bits.
std::uint64_t sumaBinaria(const int* cromosoma, int inicio, int digitos, int& binario) {
  if (digitos <= 0) {
    return 0;
  }
  int b = inicio == 0 ? 0 : binario;
  std::uint64_t suma = 0;
  for (int j = 0; j < digitos; ++j) {
    b ^= cromosoma[inicio + j] == 1 ? 1 : 0;
    suma |= static_cast<std::uint64_t>(b) << j;
  }
  binario = b;
  return suma;
}

}  // namespace

Representacion::Representacion(int base_, int ngenes_, const double* L, const double* U,
                               const int* P, int iguales)
    : ngenes(0),
      precision(new int[ngenes_]),
      nBits(0),
      bitsVar(new int[ngenes_]),
      lsup(new double[ngenes_]),
      linf(new double[ngenes_]),
      base(base_) {
  std::ostream& informe = microag::destinoInforme();
  informe << "b " << base_ << " ngenes " << ngenes_ << " iguales " << iguales << std::endl;
  for (int i = 0; i < ngenes_; ++i) {
    const int s = iguales == 1 ? 0 : i;
    precision[i] = P[s];
    informe << L[s] << " " << U[s] << " " << P[s] << std::endl;
    bitsVar[i] = cuentaDigitos(L[s], U[s], P[s], base_);
    informe << bitsVar[i] << " " << i << " " << s << std::endl;
    nBits += bitsVar[i];
    linf[i] = L[s];
    lsup[i] = U[s];
    informe << "linf " << linf[i] << " lsup " << lsup[i] << std::endl;
  }
  // The summary block reads entries 4, 3, 0, 1 and 2 of the caller's arrays;
  // an entry beyond the number of variables is not read and prints nothing.
  const auto legible = [ngenes_](int entrada) { return entrada < ngenes_; };
  if (legible(4)) {
    informe << U[4] - L[4] << std::endl;
    informe << std::pow(10.0, P[4]) << std::endl;
  }
  informe << std::log(static_cast<double>(base_));
  if (legible(4)) {
    informe << cuentaDigitos(L[4], U[4], P[4], base_);
  }
  informe << std::endl;
  for (const int entrada : {3, 0, 1, 2}) {
    if (legible(entrada)) {
      informe << cuentaDigitos(L[entrada], U[entrada], P[entrada], base_) << std::endl;
    }
  }
  ngenes = ngenes_;
  escalas.reserve(static_cast<std::size_t>(ngenes));
  for (int i = 0; i < ngenes; ++i) {
    escalas.push_back(calculaEscala(base, bitsVar[i]));
  }
  informe << nBits << "bits\n";
}

Representacion::~Representacion() {
  delete[] precision;
  delete[] bitsVar;
  delete[] linf;
  delete[] lsup;
}

int Representacion::cuentaDigitos(double L, double U, int P, int base_) {
  const double pasos = std::pow(10.0, static_cast<double>(P)) * (U - L) * 1.000001;
  if (!(pasos > 1.0)) {
    return 0;
  }
  const double digitos = std::ceil(std::log(pasos) / std::log(static_cast<double>(base_)));
  // A finite range over a base of at least 2 needs at most about 1024 digits;
  // an infinite one is reported as needing more than an int holds.
  return digitos < 2147483647.0 ? static_cast<int>(digitos) : 2147483647;
}

void Representacion::copia(int* destino, const int* origen, int cuantos) const {
  for (int i = 0; i < cuantos; ++i) {
    destino[i] = origen[i];
  }
}

void Representacion::copia(double* destino, const double* origen, int cuantos) const {
  for (int i = 0; i < cuantos; ++i) {
    destino[i] = origen[i];
  }
}

int* Representacion::gray_A_binario(const int* gray) const {
  int* binario = new int[nBits];
  if (nBits > 0) {
    binario[0] = gray[0];
  }
  for (int i = 1; i < nBits; ++i) {
    binario[i] = siguienteBinario(binario[i - 1], gray[i]);
  }
  return binario;
}

int Representacion::inicioVariable(int v) const {
  int inicio = 0;
  for (int k = 0; k < v; ++k) {
    inicio += bitsVar[k];
  }
  return inicio;
}

Representacion::Escala Representacion::calculaEscala(int base_, int digitos) {
  Escala e{base_, digitos, 0.0, base_ >= 2};
  e.divisor = std::pow(static_cast<double>(base_), static_cast<double>(digitos)) - 1;
  // Below 2^53 every weight, product and partial sum of the digit sum is an
  // integer that a double holds exactly, so an integer sum is the same value.
  constexpr std::uint64_t limite = std::uint64_t{1} << 53;
  std::uint64_t potencia = 1;
  for (int j = 0; j < digitos && e.sumaEntera; ++j) {
    e.sumaEntera = potencia <= limite / static_cast<std::uint64_t>(base_);
    potencia *= static_cast<std::uint64_t>(base_);
  }
  return e;
}

Representacion::Escala Representacion::escalaDe(int v) const {
  if (v < static_cast<int>(escalas.size())) {
    const Escala& e = escalas[static_cast<std::size_t>(v)];
    if (e.base == base && e.digitos == bitsVar[v]) {
      return e;
    }
  }
  return calculaEscala(base, bitsVar[v]);
}

double Representacion::valorVariable(const int* cromosoma, int inicio, int v, int& binario) const {
  const Escala e = escalaDe(v);
  double suma = 0.0;
  if (!e.sumaEntera) {
    suma = sumaPonderada<double>(cromosoma, inicio, e.digitos, base, binario);
  } else if (base == 2 && binarioSimple(cromosoma, inicio, binario)) {
    suma = static_cast<double>(sumaBinaria(cromosoma, inicio, e.digitos, binario));
  } else {
    suma = static_cast<double>(
        sumaPonderada<std::uint64_t>(cromosoma, inicio, e.digitos, base, binario));
  }
  return linf[v] + ((lsup[v] - linf[v]) * suma) / e.divisor;
}

double Representacion::decodifica(int v, const int* cromosoma) const {
  if (modoGray == microag::ModoGray::porVariable && base == 2) {
    return microag::decodificaGrayPorVariable(*this, v, cromosoma);
  }
  const int inicio = inicioVariable(v);
  // The Gray step runs on the fly: a binary digit is the parity of every Gray
  // digit up to its position, so the digits ahead of the variable count too.
  int binario = 0;
  if (base == 2) {
    for (int i = 0; i < inicio; ++i) {
      binario = i == 0 ? cromosoma[0] : siguienteBinario(binario, cromosoma[i]);
    }
  }
  return valorVariable(cromosoma, inicio, v, binario);
}

void Representacion::decodificaTodas(const int* cromosoma, double* valores) const {
  if (modoGray == microag::ModoGray::porVariable && base == 2) {
    microag::decodificaTodasGrayPorVariable(*this, cromosoma, valores);
    return;
  }
  int inicio = 0;
  int binario = 0;
  for (int v = 0; v < ngenes; ++v) {
    valores[v] = valorVariable(cromosoma, inicio, v, binario);
    inicio += bitsVar[v];
  }
}

void Representacion::imprime(const double* valores, int cuantos) const {
  for (int i = 0; i < cuantos; ++i) {
    std::cout << valores[i] << " ";
  }
}

void Representacion::imprime(const int* valores, int cuantos) const {
  for (int i = 0; i < cuantos; ++i) {
    std::cout << valores[i] << " ";
  }
}

int* Representacion::genera() const {
  int* cromosoma = new int[nBits];
  for (int i = 0; i < nBits; ++i) {
    cromosoma[i] = rnd(0, base - 1);
  }
  return cromosoma;
}

int* Representacion::inicializa() const {
  int* cromosoma = new int[nBits];
  for (int i = 0; i < nBits; ++i) {
    cromosoma[i] = 0;
  }
  return cromosoma;
}

void Representacion::cruza(int* a, int* b, int corte1, int corte2) const {
  const int desde = corte1 > 0 ? corte1 : 0;
  const int hasta = corte2 < nBits - 1 ? corte2 : nBits - 1;
  for (int i = desde; i <= hasta; ++i) {
    const int guardado = a[i];
    a[i] = b[i];
    b[i] = guardado;
  }
}

int Representacion::muta(int* cromosoma, float p) const {
  // One trial flip(p) per gene; the trials up to the next success run in one
  // call, and the new digit is drawn right after the trial that chose it.
  const microag::UmbralDeFlip umbral(p);
  int cambiados = 0;
  for (int i = microag::ensayosFallidos(umbral, nBits); i < nBits;
       i += 1 + microag::ensayosFallidos(umbral, nBits - i - 1)) {
    ++cambiados;
    int digito = rnd(0, base - 1);
    while (digito == cromosoma[i]) {
      digito = rnd(0, base - 1);
    }
    cromosoma[i] = digito;
  }
  return cambiados;
}
