// The truss2 program: one run of the test problem with the built-in
// configuration, between two date commands. Usage: truss2 OUTPUT_FILE.
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <microag/engine/configuration.hpp>
#include <microag/problem/truss2.hpp>
#include "problem/run_frame.hpp"

namespace {

void date() {
  // Flushed first, so that the date keeps its place when standard output is a
  // file or a pipe. The command's result is not examined.
  microag::flushStandardOutput();
  const int result = std::system("date");
  static_cast<void>(result);
}

}  // namespace

int main(int argc, char** argv) {
  microag::prepareStandardOutput();
  if (argc != 2) {
    // An empty argument vector has no argv[0]; the program's own name stands in.
    std::cout << "Use: " << (argc > 0 ? argv[0] : "truss2") << " output_file\n";
    std::exit(1);
  }
  // Only --help and -h are taken for help: any other single argument is the
  // output file, as it always was.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::cout << "Use: " << argv[0] << " output_file\n"
              << "Runs the test problem truss2 with the built-in configuration and writes the\n"
              << "final archive to output_file, one member per line.\n";
    return 0;
  }
  const char* file = argv[1];
  microag::RunHooks run;
  run.before = date;
  run.after = [](MicroAG&) { date(); };
  return microag::runFrame(argv[0], run, [file]() -> std::unique_ptr<MicroAG> {
    return microag::buildProblem<truss2>(microag::builtInConfiguration(), file);
  });
}
