// Times two commands as whole processes, in alternation (A B A B ...), so that
// a busy machine slows both alike, and prints the median of the ratios of
// their wall-clock times with both medians and the largest resident set of
// each. Their output goes to /dev/null.
//
//   paired_timing ROUNDS -- COMMAND_A ... -- COMMAND_B ...
//
// prints: ratio_A/B  median_A_s  median_B_s  max_rss_A_kB  max_rss_B_kB
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "median.hpp"

namespace {

struct Measurement {
  double seconds;
  long maxRssKb;
};

Measurement execute(const std::vector<char*>& order) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(order[0], order.data());
    _exit(127);
  }
  int state = 0;
  rusage use{};
  wait4(child, &state, 0, &use);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(state) || WEXITSTATUS(state) != 0) {
    std::fprintf(stderr, "paired_timing: %s failed\n", order[0]);
    std::exit(1);
  }
  return {std::chrono::duration<double>(end - start).count(), use.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> orders[2];
  int current = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0 && current < 1) {
      ++current;
    } else if (current >= 0) {
      orders[current].push_back(argv[i]);
    }
  }
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
  if (rounds < 1 || orders[0].empty() || orders[1].empty()) {
    std::fprintf(stderr, "usage: %s ROUNDS -- COMMAND_A ... -- COMMAND_B ...\n", argv[0]);
    return 2;
  }
  orders[0].push_back(nullptr);
  orders[1].push_back(nullptr);
  std::vector<double> reasons;
  std::vector<double> times[2];
  long maxRss[2] = {0, 0};
  for (int r = 0; r < rounds; ++r) {
    Measurement m[2];
    for (int k = 0; k < 2; ++k) {
      m[k] = execute(orders[k]);
      times[k].push_back(m[k].seconds);
      maxRss[k] = std::max(maxRss[k], m[k].maxRssKb);
    }
    reasons.push_back(m[0].seconds / m[1].seconds);
  }
  std::printf("%.4f %.5f %.5f %ld %ld\n", median(reasons), median(times[0]), median(times[1]),
              maxRss[0], maxRss[1]);
  return 0;
}
