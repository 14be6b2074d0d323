// SIGINT and SIGTERM in the microag program. The first asks the run to stop
// after the cycle in progress, after which the program saves what it has and
// exits with 128 + the signal's number; a second ends the program at once,
// by the signal's default action, after killing the process groups of the
// outside programs running (--evaluator). Files are written with both signals held
// back (HeldSignals), so that even that end never leaves a file written
// in part, nor a temporary file.
//
// A study passes each signal it receives on to its runs as kHandoverSignal,
// and its runs ignore SIGINT and SIGTERM themselves: a signal sent to the
// whole process group (Ctrl-C at a terminal, a batch system's SIGTERM to
// every process of a job) reaches each run once, through the study.
#pragma once

#include <sys/types.h>

#include <csignal>

namespace microag {

constexpr int kHandoverSignal = SIGUSR1;

// Takes charge of SIGINT and SIGTERM, and lets them through if they came in
// blocked. SIGINT stays ignored when it was (a job that a shell started in
// the background).
void handleInterruptions();
// In a run of a study, just after the fork: SIGINT and SIGTERM ignored,
// kHandoverSignal taken as they are by handleInterruptions, none received
// yet and none passed on.
void handleHandovers();

// The first signal received; 0 while there is none.
int interruption();
// The exit status of a run stopped by the signal: 128 + its number.
constexpr int interruptionState(int signalNumber) {
  return 128 + signalNumber;
}

// Every signal received from now on is passed on to the process, until
// stopPassingTo; call both with the signals held back.
void passInterruptsTo(pid_t process);
void stopPassingTo(pid_t process);

// Holds SIGINT, SIGTERM and kHandoverSignal back for its lifetime; those that
// arrive meanwhile are taken when it ends.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace microag
