/*
 * Starts a program with fork and execve and collects its exit state and output. The constructor
 * prepares the arguments and environment in the parent, and prepareAndRun sets up streams,
 * directory and signals in the child. Output goes to files in a temporary directory, which wait
 * reads once the child has ended. child_ is positive only while a child remains to be reaped.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "support/fixtures.hpp"

extern char** environ;

namespace {

// The variable's name in a "NAME=value" entry.
std::string nameOf(const std::string& input) {
  // "A=b=c" gives "A"; an entry without "=" gives the whole entry, as find returns npos.
  return input.substr(0, input.find('='));
}

// This process's environment with the given entries added or replacing the
// variables of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& inputs) {
  std::vector<std::string> result;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string current = *variable;
    const bool replaced = std::any_of(inputs.begin(), inputs.end(), [&](const std::string& e) {
      // Whole names are compared, so an entry for PATH leaves a variable such as PATHS alone.
      return nameOf(e) == nameOf(current);
    });
    if (!replaced) {
      result.push_back(current);
    }
  }
  result.insert(result.end(), inputs.begin(), inputs.end());
  return result;
}

// The null-terminated vector of pointers into the strings that execve expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  // The pointers are valid only while the strings live and stay unchanged.
  std::vector<char*> result;
  for (std::string& quoted : strings) {
    result.push_back(quoted.data());
  }
  result.push_back(nullptr);
  return result;
}

// In the child, before the program: only calls that are safe after a fork.
[[noreturn]] void prepareAndRun(const char* program, char* const* argv, char* const* envp,
                                const Startup& startup, const char* salida, const char* errors,
                                int closedPipe) {
  const int input = ::open("/dev/null", O_RDONLY);
  // With a closed pipe no capture file is created, and wait then reports an empty standard output.
  const int out = closedPipe >= 0 ? closedPipe : ::open(salida, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errors, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (input < 0 || out < 0 || err < 0 || ::dup2(input, 0) < 0 || ::dup2(out, 1) < 0 ||
      ::dup2(err, 2) < 0) {
    ::_exit(127);
  }
  // execve comes after the change of directory, so a relative program path is resolved in the new
  // directory.
  if (!startup.directory.empty() && ::chdir(startup.directory.c_str()) != 0) {
    ::_exit(127);
  }
  sigset_t signals;
  sigemptyset(&signals);
  for (const int s : {SIGINT, SIGTERM}) {
    ::signal(s, SIG_DFL);
  }
  // The pending signals are blocked before they are raised. Raised unblocked, with the default
  // action, they would end the child before execve; blocked, they stay pending, and both the mask
  // and the pending set pass through execve.
  for (const int s : startup.pendingSignals) {
    sigaddset(&signals, s);
  }
  ::sigprocmask(SIG_SETMASK, &signals, nullptr);
  for (const int s : startup.pendingSignals) {
    ::raise(s);
  }
  ::execve(program, argv, envp);
  ::_exit(127);
}

}  // namespace

// directory stays first: the two paths are initialized from it.
struct RunningProcess::Captures {
  TemporaryDirectory directory;
  std::string salida = directory.file("stdout");
  std::string errors = directory.file("stderr");
};

RunningProcess::RunningProcess(const std::string& program,
                               const std::vector<std::string>& arguments, const Startup& startup)
    : captures_(std::make_unique<Captures>()) {
  // Whatever allocates memory is done before the fork, since the child may not allocate between
  // fork and execve.
  std::vector<std::string> copies;
  copies.push_back(program);
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv = pointers(copies);
  std::vector<std::string> variables = environmentWith(startup.environment);
  std::vector<char*> envp = pointers(variables);
  int pipeEnds[2] = {-1, -1};
  if (startup.outputToClosedPipe) {
    if (::pipe(pipeEnds) != 0) {
      throw std::runtime_error("pipe");
    }
    ::close(pipeEnds[0]);
  }
  child_ = ::fork();
  if (child_ == 0) {
    prepareAndRun(program.c_str(), argv.data(), envp.data(), startup, captures_->salida.c_str(),
                  captures_->errors.c_str(), pipeEnds[1]);
  }
  // The parent's copy of the write end is closed before the failure check, so that it is also
  // closed when fork fails.
  if (pipeEnds[1] >= 0) {
    ::close(pipeEnds[1]);
  }
  if (child_ < 0) {
    throw std::runtime_error("cannot start " + program);
  }
}

RunningProcess::~RunningProcess() {
  // After wait, child_ is -1, and kill with -1 would signal every process this user may signal.
  // The waitpid keeps the killed child from staying a zombie.
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
}

// To be called before wait, while child_ still names the child.
void RunningProcess::send(int signalNumber) const {
  ::kill(child_, signalNumber);
}

ProcessResult RunningProcess::wait() {
  int state = 0;
  ::waitpid(child_, &state, 0);
  child_ = -1;
  ProcessResult result;
  // An exit with status 1 gives 1, and an end by SIGTERM (15) gives 143. 127 can also mean that
  // the child could not be set up or the program not started.
  result.state = WIFEXITED(state) ? WEXITSTATUS(state) : 128 + WTERMSIG(state);
  result.salida = readFile(captures_->salida);
  result.errors = readFile(captures_->errors);
  return result;
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory,
                         const std::vector<std::string>& environment) {
  Startup startup;
  startup.directory = directory;
  startup.environment = environment;
  return RunningProcess(program, arguments, startup).wait();
}
