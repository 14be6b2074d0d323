// The outside program's process: a socket pair is its standard input and
// output (a write to a program that has gone then fails with EPIPE instead of
// raising SIGPIPE), and poll() interleaves writing the batch with reading the
// answers, so that neither side waits on a full buffer.
#include <microag/engine/command_evaluator.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "engine/result_lines.hpp"

namespace microag {

namespace {

using Clock = std::chrono::steady_clock;

std::string statusText(int status) {
  if (WIFEXITED(status)) {
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "signal " + std::to_string(WTERMSIG(status));
  }
  return "status " + std::to_string(status);
}

}  // namespace

struct CommandEvaluator::Process {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // answers read past the last batch's
  std::string out;      // the batch's lines, kept for their capacity
  std::vector<double> x;
  ResultLine answer;

  Process(const std::string& command) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      throw EvaluationError("evaluator '" + command + "': cannot start: " + std::strerror(errno));
    }
    pid = fork();
    if (pid < 0) {
      const int error = errno;
      close(pair[0]);
      close(pair[1]);
      throw EvaluationError("evaluator '" + command + "': cannot start: " + std::strerror(error));
    }
    if (pid == 0) {
      setpgid(0, 0);
      dup2(pair[1], STDIN_FILENO);
      dup2(pair[1], STDOUT_FILENO);
      signal(SIGPIPE, SIG_DFL);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pair[1]);
    fd = pair[0];
  }

  ~Process() {
    if (fd >= 0) {
      close(fd);
    }
    if (pid > 0) {
      kill(-pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
  }

  // Waits up to `grace` for the exit; its status, or -1 when it did not exit.
  int waitExit(std::chrono::milliseconds grace) {
    const Clock::time_point end = Clock::now() + grace;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        pid = -1;
        return status;
      }
      if (Clock::now() >= end) {
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

CommandEvaluator::CommandEvaluator(std::string command, Start start, double timeoutSeconds)
    : command_(std::move(command)), start_(start), timeout_(timeoutSeconds) {}

CommandEvaluator::~CommandEvaluator() {
  if (kept_ && kept_->pid > 0) {
    shutdown(kept_->fd, SHUT_WR);
    kept_->waitExit(std::chrono::seconds(2));
  }
}

void CommandEvaluator::evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) {
  if (batch.empty()) {
    return;
  }
  const std::string who = "evaluator '" + command_ + "'";
  std::unique_ptr<Process> once;
  if (start_ == Start::perBatch) {
    once = std::make_unique<Process>(command_);
  } else if (!kept_) {
    kept_ = std::make_unique<Process>(command_);
  }
  Process& p = start_ == Start::perBatch ? *once : *kept_;
  // A failure leaves a kept program in an unknown state: the next batch
  // starts it anew.
  struct Forget {
    std::unique_ptr<Process>& kept;
    bool done = false;
    ~Forget() {
      if (!done) {
        kept.reset();
      }
    }
  } forget{kept_};
  if (!p.pending.empty()) {
    throw EvaluationError(who + ": answered more lines than the batch's points");
  }

  std::string& out = p.out;
  out.clear();
  std::vector<double>& x = p.x;
  x.resize(static_cast<std::size_t>(engine.ngenes));
  for (const Individuo* ind : batch) {
    engine.problemValues(ind->cromosoma, x.data());
    appendPointLine(out, x.data(), engine.ngenes);
  }
  const bool limited = timeout_ > 0.0;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(limited ? timeout_ : 0.0));
  std::size_t written = 0;
  bool closed = false;
  std::size_t answered = 0;
  bool ended = false;
  ResultLine& answer = p.answer;
  std::string& in = p.pending;
  while (answered < batch.size()) {
    // Sent without waiting: a batch mostly fits in the socket's buffer at
    // once, and a poll first would cost a system call on every batch.
    if (written < out.size()) {
      const ssize_t n =
          send(p.fd, out.data() + written, out.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        // It no longer reads: what it answered, read to its end, tells more.
        written = out.size();
      }
    }
    if (written == out.size() && start_ == Start::perBatch && !closed) {
      shutdown(p.fd, SHUT_WR);  // the program reads the batch to its end
      closed = true;
    }
    if (ended) {
      const int status = p.waitExit(std::chrono::milliseconds(500));
      throw EvaluationError(who + " ended after " + std::to_string(answered) + " of the " +
                            std::to_string(batch.size()) + " points of a batch" +
                            (status >= 0 ? " (" + statusText(status) + ")" : ""));
    }
    // All sent and no deadline: a read waits for the answers by itself.
    bool readable = !limited && written == out.size();
    if (!readable) {
      pollfd watch{p.fd, static_cast<short>(POLLIN | (written < out.size() ? POLLOUT : 0)), 0};
      int wait = -1;
      if (limited) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
          std::ostringstream seconds;
          seconds << timeout_;
          throw EvaluationError(who + " did not answer the " + std::to_string(batch.size()) +
                                " points of a batch within " + seconds.str() + " seconds (" +
                                std::to_string(answered) + " answered)");
        }
        wait = static_cast<int>(left);
      }
      const int ready = poll(&watch, 1, wait);
      if (ready < 0) {
        if (errno == EINTR) {
          continue;
        }
        throw EvaluationError(who + ": " + std::strerror(errno));
      }
      // Nothing yet: the deadline is checked above; writable: sent above.
      readable = (watch.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    if (readable) {
      char buffer[65536];
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
          continue;
        }
        ended = true;
      } else {
        in.append(buffer, static_cast<std::size_t>(n));
      }
      std::size_t start = 0;
      for (std::size_t eol = in.find('\n'); eol != std::string::npos && answered < batch.size();
           eol = in.find('\n', start)) {
        const std::string_view line(in.data() + start, eol - start);
        start = eol + 1;
        if (isSkippedLine(line)) {
          continue;
        }
        const std::string error = readResultLine(line, engine.nObj, answer, constraints_);
        if (!error.empty()) {
          throw EvaluationError(who + ": the answer to point " + std::to_string(answered + 1) +
                                " of a batch of " + std::to_string(batch.size()) + ": " + error);
        }
        Individuo& ind = *batch[answered++];
        std::copy(answer.objectives.begin(), answer.objectives.end(), ind.objetivos);
        ind.violacion = answer.measure;
      }
      in.erase(0, start);
    }
  }
  if (start_ == Start::perBatch) {
    // The rest of its output, to its end, then its status.
    for (;;) {
      char buffer[4096];
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n > 0) {
        in.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      break;
    }
    const int status = p.waitExit(std::chrono::seconds(limited ? 5 : 3600 * 24));
    if (status != 0) {
      throw EvaluationError(who + " answered the batch but ended with " +
                            (status < 0 ? std::string("no exit") : statusText(status)));
    }
    std::istringstream rest(in);
    for (std::string more; std::getline(rest, more);) {
      if (!isSkippedLine(more)) {
        throw EvaluationError(who + ": answered more lines than the batch's points");
      }
    }
    in.clear();
  }
  forget.done = true;
}

}  // namespace microag
