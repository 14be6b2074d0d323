// SIGINT and SIGTERM in the microag program. The first asks the run to stop
// after the cycle in progress, after which the program saves what it has and
// exits with 128 + the signal's number; a second ends the program at once,
// by the signal's default action. Files are written with both signals held
// back (SenalesRetenidas), so that even that end never leaves a file written
// in part, nor a temporary file.
//
// A study passes each signal it receives on to its runs as kSenalDeRelevo,
// and its runs ignore SIGINT and SIGTERM themselves: a signal sent to the
// whole process group (Ctrl-C at a terminal, a batch system's SIGTERM to
// every process of a job) reaches each run once, through the study.
#pragma once

#include <sys/types.h>

#include <csignal>

namespace microag {

constexpr int kSenalDeRelevo = SIGUSR1;

// Takes charge of SIGINT and SIGTERM, and lets them through if they came in
// blocked. SIGINT stays ignored when it was (a job that a shell started in
// the background).
void atiendeInterrupciones();
// In a run of a study, just after the fork: SIGINT and SIGTERM ignored,
// kSenalDeRelevo taken as they are by atiendeInterrupciones, none received
// yet and none passed on.
void atiendeRelevos();

// The first signal received; 0 while there is none.
int interrupcion();
// The exit status of a run stopped by the signal: 128 + its number.
constexpr int estadoDeInterrupcion(int senal) {
  return 128 + senal;
}

// Every signal received from now on is passed on to the process, until
// dejaDePasarA; call both with the signals held back.
void pasaInterrupcionesA(pid_t proceso);
void dejaDePasarA(pid_t proceso);

// Holds SIGINT, SIGTERM and kSenalDeRelevo back for its lifetime; those that
// arrive meanwhile are taken when it ends.
class SenalesRetenidas {
 public:
  SenalesRetenidas();
  ~SenalesRetenidas();
  SenalesRetenidas(const SenalesRetenidas&) = delete;
  SenalesRetenidas& operator=(const SenalesRetenidas&) = delete;

 private:
  sigset_t anteriores_;
};

}  // namespace microag
