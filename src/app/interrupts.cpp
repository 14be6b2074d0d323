#include "app/interrupts.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace microag {

namespace {

volatile std::sig_atomic_t primera = 0;
// The processes that signals are passed on to; changed only while the
// signals are held back, so the handler never sees it change.
std::vector<pid_t> relevados;

sigset_t senalesAtendidas() {
  sigset_t senales;
  sigemptyset(&senales);
  sigaddset(&senales, SIGINT);
  sigaddset(&senales, SIGTERM);
  sigaddset(&senales, kSenalDeRelevo);
  return senales;
}

extern "C" void alRecibir(int senal) {
  const int error = errno;
  for (const pid_t proceso : relevados) {
    ::kill(proceso, kSenalDeRelevo);
  }
  if (primera == 0) {
    primera = senal;
    errno = error;
    return;
  }
  // The second: the default action, taken as soon as this handler returns.
  struct sigaction accion {};
  accion.sa_handler = SIG_DFL;
  sigemptyset(&accion.sa_mask);
  ::sigaction(senal, &accion, nullptr);
  ::raise(senal);
  errno = error;
}

void atiende(int senal) {
  struct sigaction accion {};
  accion.sa_handler = alRecibir;
  // One handler at a time; an interrupted system call is restarted.
  accion.sa_mask = senalesAtendidas();
  accion.sa_flags = SA_RESTART;
  ::sigaction(senal, &accion, nullptr);
}

void ignora(int senal) {
  struct sigaction accion {};
  accion.sa_handler = SIG_IGN;
  sigemptyset(&accion.sa_mask);
  ::sigaction(senal, &accion, nullptr);
}

void dejaPasar() {
  const sigset_t senales = senalesAtendidas();
  ::sigprocmask(SIG_UNBLOCK, &senales, nullptr);
}

}  // namespace

void atiendeInterrupciones() {
  struct sigaction actual {};
  ::sigaction(SIGINT, nullptr, &actual);
  if (actual.sa_handler != SIG_IGN) {
    atiende(SIGINT);
  }
  atiende(SIGTERM);
  dejaPasar();
}

void atiendeRelevos() {
  ignora(SIGINT);
  ignora(SIGTERM);
  relevados.clear();
  primera = 0;
  atiende(kSenalDeRelevo);
  dejaPasar();
}

int interrupcion() {
  return primera;
}

void pasaInterrupcionesA(pid_t proceso) {
  relevados.push_back(proceso);
}

void dejaDePasarA(pid_t proceso) {
  relevados.erase(std::remove(relevados.begin(), relevados.end(), proceso), relevados.end());
}

SenalesRetenidas::SenalesRetenidas() {
  const sigset_t senales = senalesAtendidas();
  ::sigprocmask(SIG_BLOCK, &senales, &anteriores_);
}

SenalesRetenidas::~SenalesRetenidas() {
  ::sigprocmask(SIG_SETMASK, &anteriores_, nullptr);
}

}  // namespace microag
