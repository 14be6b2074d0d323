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

namespace {

struct Medida {
  double segundos;
  long maxRssKb;
};

Medida ejecuta(const std::vector<char*>& orden) {
  const auto inicio = std::chrono::steady_clock::now();
  const pid_t hijo = fork();
  if (hijo == 0) {
    const int nulo = open("/dev/null", O_WRONLY);
    dup2(nulo, STDOUT_FILENO);
    dup2(nulo, STDERR_FILENO);
    execvp(orden[0], orden.data());
    _exit(127);
  }
  int estado = 0;
  rusage uso{};
  wait4(hijo, &estado, 0, &uso);
  const auto fin = std::chrono::steady_clock::now();
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
    std::fprintf(stderr, "paired_timing: %s failed\n", orden[0]);
    std::exit(1);
  }
  return {std::chrono::duration<double>(fin - inicio).count(), uso.ru_maxrss};
}

double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> ordenes[2];
  int actual = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0 && actual < 1) {
      ++actual;
    } else if (actual >= 0) {
      ordenes[actual].push_back(argv[i]);
    }
  }
  const int rondas = argc > 1 ? std::atoi(argv[1]) : 0;
  if (rondas < 1 || ordenes[0].empty() || ordenes[1].empty()) {
    std::fprintf(stderr, "usage: %s ROUNDS -- COMMAND_A ... -- COMMAND_B ...\n", argv[0]);
    return 2;
  }
  ordenes[0].push_back(nullptr);
  ordenes[1].push_back(nullptr);
  std::vector<double> razones;
  std::vector<double> tiempos[2];
  long maxRss[2] = {0, 0};
  for (int r = 0; r < rondas; ++r) {
    Medida m[2];
    for (int k = 0; k < 2; ++k) {
      m[k] = ejecuta(ordenes[k]);
      tiempos[k].push_back(m[k].segundos);
      maxRss[k] = std::max(maxRss[k], m[k].maxRssKb);
    }
    razones.push_back(m[0].segundos / m[1].segundos);
  }
  std::printf("%.4f %.5f %.5f %ld %ld\n", mediana(razones), mediana(tiempos[0]),
              mediana(tiempos[1]), maxRss[0], maxRss[1]);
  return 0;
}
