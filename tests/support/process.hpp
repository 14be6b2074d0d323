// Running a built program as a child process, for the tests of the programs.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

struct ProcessResult {
  int state;           // exit status, or 128 + signal number
  std::string salida;  // everything written to standard output
  std::string errors;  // everything written to standard error
};

// How the child starts, besides its arguments.
struct Startup {
  std::string directory;                 // its working directory; empty: the current one
  std::vector<std::string> environment;  // "NAME=value" entries added to this environment
  // Signals the program finds pending, held back, when it starts: those it
  // does not take in hand then end it as soon as it lets them through.
  std::vector<int> pendingSignals;
  bool outputToClosedPipe = false;  // standard output: a pipe whose read end is closed
};

// A program started as a child process, with standard input read from
// /dev/null, both output streams captured (standard output unless it goes to
// a closed pipe), SIGINT and SIGTERM in their default actions, and this
// process's environment with the entries of `environment` added or replacing the
// variables of the same name. A child still running when the object goes is
// killed.
class RunningProcess {
 public:
  RunningProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const Startup& startup = {});
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  void send(int signalNumber) const;
  // Waits for the end.
  ProcessResult wait();

 private:
  struct Captures;
  std::unique_ptr<Captures> captures_;
  pid_t child_ = -1;
};

// Runs the program with the arguments (argv[0] is the program itself) to its
// end, in the given working directory (the current one when empty).
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory = "",
                         const std::vector<std::string>& environment = {});
