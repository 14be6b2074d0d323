#include "app/interrupts.hpp"

#include <microag/engine/command_evaluator.hpp>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace microag {

namespace {

volatile std::sig_atomic_t first = 0;
// The processes that signals are passed on to; changed only while the
// signals are held back, so the handler never sees it change.
std::vector<pid_t> handedOver;

sigset_t handledSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, kHandoverSignal);
  return signals;
}

extern "C" void onSignal(int signalNumber) {
  const int error = errno;
  for (const pid_t process : handedOver) {
    ::kill(process, kHandoverSignal);
  }
  if (first == 0) {
    first = signalNumber;
    errno = error;
    return;
  }
  // The second: the default action, taken as soon as this handler returns,
  // after the outside programs, which the destructors would have ended.
  CommandEvaluator::killRunning();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
  ::raise(signalNumber);
  errno = error;
}

void handle(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  // One handler at a time; an interrupted system call is restarted.
  action.sa_mask = handledSignals();
  action.sa_flags = SA_RESTART;
  ::sigaction(signalNumber, &action, nullptr);
}

void ignore(int signalNumber) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(signalNumber, &action, nullptr);
}

void letThrough() {
  const sigset_t signals = handledSignals();
  ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace

void handleInterruptions() {
  struct sigaction current {};
  ::sigaction(SIGINT, nullptr, &current);
  if (current.sa_handler != SIG_IGN) {
    handle(SIGINT);
  }
  handle(SIGTERM);
  letThrough();
}

void handleHandovers() {
  ignore(SIGINT);
  ignore(SIGTERM);
  handedOver.clear();
  first = 0;
  handle(kHandoverSignal);
  letThrough();
}

int interruption() {
  return first;
}

void passInterruptsTo(pid_t process) {
  handedOver.push_back(process);
}

void stopPassingTo(pid_t process) {
  handedOver.erase(std::remove(handedOver.begin(), handedOver.end(), process), handedOver.end());
}

HeldSignals::HeldSignals() {
  const sigset_t signals = handledSignals();
  ::sigprocmask(SIG_BLOCK, &signals, &previous_);
}

HeldSignals::~HeldSignals() {
  ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace microag
