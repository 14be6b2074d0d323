// The output file of microag: written only once the run has its result, whole;
// "-" is standard output; a FIFO gets the result at once; a closed pipe on
// standard output never keeps either program from completing its file.
#include "app/output_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(OutputFile, AnExistingFileKeepsItsContentUntilTheResultReplacesIt) {
  TemporaryDirectory dir;
  const std::string path = dir.file("out.txt");
  std::ofstream(path) << "kept\n";
  {
    ResultFile salida;
    salida.prepare(path);
    EXPECT_EQ(readFile(path), "kept\n");
    // A run that fails now leaves the file as it was.
  }
  EXPECT_EQ(readFile(path), "kept\n");
  ResultFile salida;
  salida.prepare(path);
  salida.write("new\n");
  EXPECT_EQ(readFile(path), "new\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(OutputFile, AFifoGetsTheWholeResultOnceItIsReady) {
  TemporaryDirectory dir;
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ResultFile salida;
  salida.prepare(fifo);  // opens nothing: no reader is needed yet
  std::string loaded;
  std::thread reader([&] { loaded = readFile(fifo); });
  salida.write("1 2 \n3 4 \n");
  reader.join();
  EXPECT_EQ(loaded, "1 2 \n3 4 \n");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(OutputFile, WhatCannotBeWrittenIsReportedByPrepare) {
  TemporaryDirectory dir;
  std::filesystem::create_directory(dir.file("carpeta"));
  for (const auto& [name, reason] :
       {std::pair<std::string, std::string>{"missing/out.txt", "No such file or directory"},
        {"carpeta", "Is a directory"}}) {
    ResultFile salida;
    try {
      salida.prepare(dir.file(name));
      ADD_FAILURE() << name << " accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()),
                "cannot open output file '" + dir.file(name) + "': " + reason);
    }
  }
}

const std::vector<std::string> kRun = {"--problem", "zdt1", "--seed",   "5",
                                       "--cycles",  "50",   "--format", "csv"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "-" puts the result alone on standard output and the report lines on
// standard error; a symbolic link is followed.
TEST(OutputFile, DashIsStandardOutputAndALinkLeadsToItsFile) {
  TemporaryDirectory dir;
  const ProcessResult file = runProgram(MICROAG_PROGRAM, joined(kRun, {"a.csv"}), dir.path());
  ASSERT_EQ(file.state, 0) << file.errors;
  const ProcessResult script = runProgram(MICROAG_PROGRAM, joined(kRun, {"-"}), dir.path());
  ASSERT_EQ(script.state, 0) << script.errors;
  EXPECT_EQ(script.salida, readFile(dir.file("a.csv")));
  EXPECT_EQ(lines(script.errors).front(), "seed 5");
  EXPECT_EQ(lines(script.errors).back(), lines(file.salida).back());
  EXPECT_FALSE(std::filesystem::exists(dir.file("-")));

  std::filesystem::create_symlink("real.csv", dir.file("enlace.csv"));
  const ProcessResult link = runProgram(MICROAG_PROGRAM, joined(kRun, {"enlace.csv"}), dir.path());
  ASSERT_EQ(link.state, 0) << link.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("enlace.csv")));
  EXPECT_EQ(readFile(dir.file("real.csv")), readFile(dir.file("a.csv")));
}

// truss2 seeds from the clock: fixed, its two runs are the same.
std::vector<std::string> fixedSecond() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" FIXED_TIME_LIBRARY, "MICROAG_FIXED_TIME=1",
          // The sanitizer build's runtime refuses to run after a preloaded library.
          "ASAN_OPTIONS=" + (asan != nullptr ? std::string(asan) + ":" : "") +
              "verify_asan_link_order=0"};
}

TEST(OutputFile, AClosedPipeOnStandardOutputLeavesTheResultFileComplete) {
  TemporaryDirectory dir;
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } testCases[] = {
      {MICROAG_PROGRAM, kRun},
      {TRUSS2_PROGRAM, {}},
  };
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.program);
    Startup startup;
    startup.directory = dir.path();
    startup.environment = fixedSecond();
    const ProcessResult normal =
        RunningProcess(testCase.program, joined(testCase.arguments, {"normal.txt"}), startup)
            .wait();
    ASSERT_EQ(normal.state, 0) << normal.errors;
    startup.outputToClosedPipe = true;
    const ProcessResult closed =
        RunningProcess(testCase.program, joined(testCase.arguments, {"cerrado.txt"}), startup)
            .wait();
    EXPECT_EQ(closed.state, 1);
    EXPECT_TRUE(contains(closed.errors, "cannot write standard output: Broken pipe"))
        << closed.errors;
    EXPECT_FALSE(readFile(dir.file("normal.txt")).empty());
    EXPECT_EQ(readFile(dir.file("cerrado.txt")), readFile(dir.file("normal.txt")));
  }
}

}  // namespace
