#include "app/run_checkpoints.hpp"

#include <stdexcept>
#include <utility>

#include "app/interrupts.hpp"
#include "engine/checkpoint.hpp"
#include "engine/file_replacement.hpp"

namespace microag {

Checkpoints::Checkpoints(std::string ruta, std::string identidad, std::optional<int> ciclosEntre)
    : ruta_(std::move(ruta)),
      identidad_(std::move(identidad)),
      ciclosEntre_(ciclosEntre),
      ultimo_(Reloj::now()) {}

void Checkpoints::prepara() const {
  if (!pedidos()) {
    return;
  }
  const SenalesRetenidas retenidas;  // the probe's temporary file is never left behind
  const std::string motivo = motivoParaNoReemplazar(ruta_);
  if (!motivo.empty()) {
    throw std::runtime_error("cannot write checkpoint '" + ruta_ + "': " + motivo);
  }
}

std::optional<std::string> Checkpoints::trasCiclo(const MicroAG& motor, long completos) {
  if (!pedidos()) {
    return std::nullopt;
  }
  const bool debido = ciclosEntre_ ? completos % *ciclosEntre_ == 0
                                   : Reloj::now() - ultimo_ >= kIntervaloDeCheckpoints;
  if (!debido) {
    return std::nullopt;
  }
  try {
    guarda(motor);
  } catch (const std::runtime_error& error) {
    if (!fallo_) {
      fallo_ = true;
      return std::string(error.what()) + "; the run goes on and tries again at the next checkpoint";
    }
  }
  return std::nullopt;
}

void Checkpoints::alFinal(const MicroAG& motor) {
  if (pedidos() && cicloGuardado_ != motor.ciclosCorridos) {
    guarda(motor);
  }
}

void Checkpoints::guarda(const MicroAG& motor) {
  ultimo_ = Reloj::now();
  const SenalesRetenidas retenidas;
  guardaEstadoEnArchivo(motor, identidad_, ruta_);
  cicloGuardado_ = motor.ciclosCorridos;
}

}  // namespace microag
