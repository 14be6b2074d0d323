// The outside program's process: a socket pair is its standard input and
// output (a write to a program that has gone then fails with EPIPE instead of
// raising SIGPIPE), and poll() interleaves writing the batch with reading the
// answers, so that neither side waits on a full buffer.
//
// The program runs in a process group of its own, which ends with it: the
// group is killed before its leader is reaped (so that its number cannot
// have been reused), whether the program exited by itself or not, and the
// groups running are listed where a signal handler can kill them.
#include <microag/engine/command_evaluator.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/result_lines.hpp"

namespace microag {

namespace {

using Clock = std::chrono::steady_clock;

// The process groups of the programs running, each in a slot of its own (0:
// a free one), read by killRunning without a lock.
constexpr std::size_t kMostPrograms = 256;
std::atomic<pid_t> runningGroups[kMostPrograms];
static_assert(std::atomic<pid_t>::is_always_lock_free, "killRunning reads them in a handler");

// How long a wait for answers goes before it looks whether the program is
// still running.
constexpr int kLookMilliseconds = 50;

// Lists the group in a free slot; kMostPrograms when none is free.
std::size_t listGroup(pid_t group) {
  for (std::size_t i = 0; i < kMostPrograms; ++i) {
    pid_t free = 0;
    if (runningGroups[i].compare_exchange_strong(free, group)) {
      return i;
    }
  }
  return kMostPrograms;
}

// How a program ended.
struct Exit {
  bool success;     // exit status 0
  std::string how;  // "exit status 3", "signal 9"
};

// The program ended, or was late, before it answered point `answered` (from
// 0) of the part of a batch it was given.
class ProgramLost : public EvaluationError {
 public:
  ProgramLost(const std::string& message, std::size_t point)
      : EvaluationError(message), answered(point) {}
  std::size_t answered;
};

std::string secondsText(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}

}  // namespace

struct CommandEvaluator::Process {
  pid_t pid = -1;
  int fd = -1;
  std::size_t slot = kMostPrograms;  // its group's in runningGroups
  std::string pending;               // what was read past the last whole line
  std::string out;                   // the batch's lines, kept for their capacity
  std::vector<double> x;
  ResultLine answer;

  explicit Process(const std::string& command) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      throw EvaluationError("evaluator '" + command + "': cannot start: " + std::strerror(errno));
    }
    // Every signal held back from the fork until the group is listed: a
    // handler that ends the process then finds it.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      dup2(pair[1], STDIN_FILENO);
      dup2(pair[1], STDOUT_FILENO);
      signal(SIGPIPE, SIG_DFL);
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const int error = errno;
    if (pid > 0) {
      setpgid(pid, pid);  // as the child does, so that the group exists from here on
      slot = listGroup(pid);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(pair[1]);
    fd = pair[0];
    if (pid < 0) {
      close(fd);
      throw EvaluationError("evaluator '" + command + "': cannot start: " + std::strerror(error));
    }
    if (slot == kMostPrograms) {
      end();
      close(fd);
      throw EvaluationError("evaluator '" + command + "': cannot start: " +
                            std::to_string(kMostPrograms) + " evaluator programs run already");
    }
  }

  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  ~Process() {
    close(fd);
    end();
  }

  // Kills the program's group, whether its leader has exited or not (what it
  // left running in the background ends with it), then reaps the leader.
  void end() {
    if (pid <= 0) {
      return;
    }
    kill(-pid, SIGKILL);
    if (slot < kMostPrograms) {
      runningGroups[slot].store(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
  }

  // Waits until `until` for the program to exit, leaving it to end() to reap
  // (its group's number stays its own until then): how it ended, or nothing
  // while it runs.
  std::optional<Exit> waitExit(Clock::time_point until) const {
    auto pause = std::chrono::microseconds(50);
    for (;;) {
      siginfo_t info{};
      const int done = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
      if (done == 0 && info.si_pid == pid) {
        const bool exited = info.si_code == CLD_EXITED;
        return Exit{exited && info.si_status == 0,
                    (exited ? "exit status " : "signal ") + std::to_string(info.si_status)};
      }
      if (done < 0 && errno != EINTR) {
        return Exit{false,
                    "an end that cannot be known (" + std::string(std::strerror(errno)) + ")"};
      }
      const Clock::time_point now = Clock::now();
      if (now >= until) {
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, until - now));
      pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
  }
};

CommandEvaluator::CommandEvaluator(std::string command, Start start, double timeoutSeconds)
    : command_(std::move(command)), start_(start), timeout_(timeoutSeconds) {}

CommandEvaluator::~CommandEvaluator() {
  if (kept_) {
    shutdown(kept_->fd, SHUT_WR);
    kept_->waitExit(Clock::now() + std::chrono::seconds(2));
  }
}

void CommandEvaluator::killRunning() noexcept {
  for (std::atomic<pid_t>& group : runningGroups) {
    const pid_t g = group.load();
    if (g > 0) {
      ::kill(-g, SIGKILL);
    }
  }
}

void CommandEvaluator::evaluate(MicroAG& engine, const std::vector<Individuo*>& batch) {
  std::vector<PointFailure> failed;
  std::vector<Individuo*> rest;
  for (std::size_t from = 0; from < batch.size();) {
    const std::size_t partFailures = failed.size();
    const std::size_t offset = from;
    try {
      evaluatePart(engine, from == 0 ? batch : rest, failed);
      from = batch.size();
    } catch (const ProgramLost& lost) {
      if (engine.onFailure == OnFailure::stop) {
        throw;
      }
      failed.push_back({lost.answered, lost.what()});
      from += lost.answered + 1;
      rest.assign(batch.begin() + static_cast<std::ptrdiff_t>(from), batch.end());
    }
    for (std::size_t k = partFailures; k < failed.size(); ++k) {
      failed[k].point += offset;
    }
  }
  if (!failed.empty()) {
    throw FailedPoints(std::move(failed));
  }
}

void CommandEvaluator::evaluatePart(MicroAG& engine, const std::vector<Individuo*>& batch,
                                    std::vector<PointFailure>& failed) {
  if (batch.empty()) {
    return;
  }
  const std::string who = "evaluator '" + command_ + "'";
  const bool limited = timeout_ > 0.0;
  // From the start of a batch's program, or of a kept one's batch.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(limited ? timeout_ : 0.0));
  std::unique_ptr<Process> once;
  if (start_ == Start::perBatch) {
    once = std::make_unique<Process>(command_);
  } else if (!kept_) {
    kept_ = std::make_unique<Process>(command_);
  }
  Process& p = start_ == Start::perBatch ? *once : *kept_;
  // A failure leaves a kept program in an unknown state: it is ended, and the
  // next batch starts it anew.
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
  const std::size_t longest = kMostResultLineBytes;
  std::size_t written = 0;
  bool closed = false;
  std::size_t answered = 0;
  bool ended = false;
  ResultLine& answer = p.answer;
  std::string& in = p.pending;
  const auto tooLong = [&] {
    return EvaluationError(who + ": " +
                           (answered < batch.size()
                                ? "the answer to point " + std::to_string(answered + 1) +
                                      " of a batch of " + std::to_string(batch.size())
                                : std::string("a line after the batch's answers")) +
                           ": a line longer than " + std::to_string(longest) +
                           " bytes, more than a point's results need");
  };
  // The whole lines read: each answers the next point, and past the batch's
  // points only blank lines and comments may come.
  const auto takeLines = [&] {
    std::size_t start = 0;
    for (std::size_t eol = in.find('\n'); eol != std::string::npos; eol = in.find('\n', start)) {
      const std::string_view line(in.data() + start, eol - start);
      start = eol + 1;
      if (line.size() > longest) {
        throw tooLong();
      }
      if (isSkippedLine(line)) {
        continue;
      }
      if (answered == batch.size()) {
        throw EvaluationError(who + ": answered more lines than the batch's points");
      }
      const std::string error = readResultLine(line, engine.nObj, answer, constraints_);
      if (!error.empty()) {
        throw EvaluationError(who + ": the answer to point " + std::to_string(answered + 1) +
                              " of a batch of " + std::to_string(batch.size()) + ": " + error);
      }
      if (answer.failed) {
        const std::string reason =
            answer.reason.empty() ? "the evaluator answered fail" : answer.reason;
        if (engine.onFailure == OnFailure::stop) {
          throw EvaluationError(who + ": point " + std::to_string(answered + 1) +
                                " of a batch of " + std::to_string(batch.size()) +
                                " failed: " + reason);
        }
        failed.push_back({answered++, reason});
        continue;
      }
      Individuo& ind = *batch[answered++];
      std::copy(answer.objectives.begin(), answer.objectives.end(), ind.objetivos);
      ind.violacion = answer.measure;
    }
    in.erase(0, start);
    if (in.size() > longest) {
      throw tooLong();
    }
  };
  char buffer[65536];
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
      const std::optional<Exit> exit = p.waitExit(Clock::now() + std::chrono::milliseconds(500));
      throw ProgramLost(who + " ended after " + std::to_string(answered) + " of the " +
                            std::to_string(batch.size()) + " points of a batch" +
                            (exit ? " (" + exit->how + ")" : ""),
                        answered);
    }
    // A look at the program's end every so often: a program gone before it
    // answered, whose output a process of its group holds open, sends no end.
    pollfd watch{p.fd, static_cast<short>(POLLIN | (written < out.size() ? POLLOUT : 0)), 0};
    int wait = kLookMilliseconds;
    if (limited) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        throw ProgramLost(who + " did not answer the " + std::to_string(batch.size()) +
                              " points of a batch within " + secondsText(timeout_) + " seconds (" +
                              std::to_string(answered) + " answered)",
                          answered);
      }
      wait = static_cast<int>(std::min<long long>(left, wait));
    }
    const int ready = poll(&watch, 1, wait);
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw EvaluationError(who + ": " + std::strerror(errno));
    }
    if (ready == 0) {
      ended = p.waitExit(Clock::now()).has_value();
      continue;
    }
    // Writable: sent above.
    const bool readable = (watch.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    if (readable) {
      const ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
          continue;
        }
        ended = true;
      } else {
        in.append(buffer, static_cast<std::size_t>(n));
      }
      takeLines();
    }
  }
  if (start_ == Start::perBatch) {
    // Its exit, within the deadline: until then, only blank lines and
    // comments may come. What its group left running is not waited for,
    // even when it holds the output open: end() kills it.
    bool atEnd = ended;
    auto pause = std::chrono::microseconds(50);
    for (;;) {
      const std::optional<Exit> exit = p.waitExit(Clock::now());
      if (exit) {
        // What it wrote before it exited, and no more than a socket holds.
        for (std::size_t taken = 0; !atEnd && taken < (std::size_t{1} << 20);) {
          const ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (n > 0) {
            in.append(buffer, static_cast<std::size_t>(n));
            taken += static_cast<std::size_t>(n);
            takeLines();
          } else if (n == 0 || errno != EINTR) {
            atEnd = true;
          }
        }
        if (!isSkippedLine(in)) {
          throw EvaluationError(who + ": answered more lines than the batch's points");
        }
        in.clear();
        if (!exit->success) {
          throw EvaluationError(who + " answered the batch but ended with " + exit->how);
        }
        break;
      }
      Clock::time_point until = Clock::now() + pause;
      pause = std::min(pause * 2, std::chrono::microseconds(5000));
      if (limited) {
        if (Clock::now() >= deadline) {
          throw EvaluationError(who + " answered the " + std::to_string(batch.size()) +
                                " points of a batch but did not exit within " +
                                secondsText(timeout_) + " seconds of its start");
        }
        until = std::min(until, deadline);
      }
      if (atEnd) {
        std::this_thread::sleep_until(until);
        continue;
      }
      pollfd watch{p.fd, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::max<Clock::duration>(until - Clock::now(), Clock::duration::zero()));
      const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                          static_cast<long>(left.count() % 1000000000)};
      if (ppoll(&watch, 1, &wait, nullptr) > 0) {
        const ssize_t n = read(p.fd, buffer, sizeof buffer);
        if (n > 0) {
          in.append(buffer, static_cast<std::size_t>(n));
          takeLines();
          pause = std::chrono::microseconds(50);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          atEnd = true;
        }
      }
    }
  }
  forget.done = true;
}

}  // namespace microag
