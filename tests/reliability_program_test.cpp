// Regression cases of the reliability review, run on the built programs: a
// study too large for the generators' streams, empty or unwritable
// microag-assess options, control bytes in what a message quotes,
// --array-index into a directory, a full disk or a file size limit under a
// result, a checkpoint, a report or a picture, an output of microag-assess
// that is one of its inputs, the temporary file of a killed run, and a
// result written to a FIFO that nobody reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "assess/plot.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void write(const std::string& path, const std::string& content) {
  std::ofstream(path) << content;
}

TEST(Reliability, EachReproductionEndsWithItsMessageAndStatus) {
  const struct {
    const char* what;
    std::string program;
    Arguments arguments;
    int status;
    std::string message;               // a part of standard error
    std::vector<std::string> present;  // in the directory afterwards
    std::vector<std::string> absent;
  } cases[] = {
      {"more runs than streams",
       MICROAG_PROGRAM,
       {"--quiet", "--cycles", "1", "--runs", "16777300", "--jobs", "2", "rd/"},
       2,
       "--runs 16777300: a study makes at most 1000000 runs",
       {},
       {"rd"}},
      {"the largest int of runs",
       MICROAG_PROGRAM,
       {"--cycles", "1", "--runs", "2147483647", "rd/"},
       2,
       "at most 1000000 runs",
       {},
       {"rd"}},
      {"more runs than seeds left",
       MICROAG_PROGRAM,
       {"--cycles", "1", "--seed", "4294967000", "--runs", "2000", "rd/"},
       2,
       "--runs 2000: there are only 296 seeds from 4294967000",
       {},
       {"rd"}},
      {"an array's run into a directory",
       MICROAG_PROGRAM,
       {"--quiet", "--cycles", "2", "--seed", "5", "--array-index", "1", "--checkpoint", "ck/",
        "q/"},
       0,
       "",
       {"q/run-1.txt", "ck/run-1.ckpt"},
       {"q/-1", "ck/-1"}},
      {"a result on a full disk",
       MICROAG_PROGRAM,
       {"--quiet", "--cycles", "2", "/dev/full"},
       1,
       "cannot write output file '/dev/full': No space left on device",
       {},
       {}},
      {"an empty --plot",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--plot", "", "f.csv"},
       2,
       "--plot \"\": the picture's name must end in .png or .svg",
       {},
       {}},
      {"a picture in a missing folder",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--plot", "none/p.png", "f.csv"},
       2,
       "--plot none/p.png: cannot write the picture there: No such file or directory",
       {},
       {}},
      {"an empty --reference-point",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--reference-point", "", "f.csv"},
       2,
       "--reference-point \"\": '' is not a finite number",
       {},
       {}},
      {"an empty --objectives",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "dtlz2", "--objectives", "", "f.csv"},
       2,
       "--objectives \"\": must be an integer from 1 to 1000",
       {},
       {}},
      {"an empty --report",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--report", "", "f.csv"},
       2,
       "--report \"\": must name the report's file",
       {},
       {}},
      {"an empty --front",
       MICROAG_ASSESS_PROGRAM,
       {"--front", "", "f.csv"},
       2,
       "--front \"\": must name a reference front's file",
       {},
       {}},
      {"an empty --names",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--names", "", "f.csv"},
       2,
       "--names \"\": must give 1 name",
       {},
       {}},
      {"an empty --problem",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "", "f.csv"},
       2,
       "--problem \"\": must be one of truss2,",
       {},
       {}},
      {"an empty FILE",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "f.csv", "--versus", ""},
       2,
       "--versus \"\": must name a file or a directory",
       {},
       {}},
      {"a report on a full disk",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--report", "/dev/full", "f.csv"},
       1,
       "cannot write report '/dev/full': No space left on device",
       {},
       {}},
      {"a trace on a full disk",
       MICROAG_PROGRAM,
       {"--quiet", "--problem", "zdt1", "--cycles", "2", "--trace", "/dev/full", "q/out.txt"},
       1,
       "cannot write trace file '/dev/full': No space left on device",
       {"q/out.txt"},
       {}},
      {"a picture's name with a newline",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--plot", "a\nb.png", "f.csv"},
       2,
       "--plot a\\nb.png: the picture's name holds a control character",
       {},
       {}},
      {"escape bytes in a result file",
       MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "escape.txt"},
       2,
       "escape.txt: line 2: '\\x1b[2J\\x07' is not a number",
       {},
       {}},
      {"a NUL byte and an escape in the problem a result names",
       MICROAG_ASSESS_PROGRAM,
       {"nul.json"},
       2,
       "unknown problem 'zd\\x00t1\\x1b[2J': must be one of",
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory dir;
    fs::create_directory(dir.file("q"));
    fs::create_directory(dir.file("ck"));
    write(dir.file("f.csv"), "f1,f2\n0.25,0.5\n0.5,0.25\n");
    write(dir.file("escape.txt"), "1 2\n3 \x1b[2J\x07\n");
    write(dir.file("nul.json"), R"({"problem": "zd\u0000t1\u001b[2J", "members": []})");
    const ProcessResult r = runProgram(c.program, c.arguments, dir.path());
    EXPECT_EQ(r.state, c.status) << r.errors;
    EXPECT_TRUE(has(r.errors, c.message)) << r.errors;
    EXPECT_LT(r.errors.size(), 1000u) << "one line, not a flood";
    for (const char byte : r.errors) {
      EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << r.errors;
    }
    for (const std::string& name : c.present) {
      EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    }
    for (const std::string& name : c.absent) {
      EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    }
  }
}

// A result or a checkpoint that passes a file size limit (ulimit -f, in
// blocks of 512 bytes) is reported with status 1, and the file from before
// stays as it was, with no temporary file beside it. A checkpoint is far
// larger than a result: 8 KB stop the checkpoint alone.
TEST(Reliability, AWriteBeyondTheFileSizeLimitKeepsTheOldFile) {
  const struct {
    const char* limit;
    const char* options;
    const char* failed;
  } cases[] = {
      {"1", "--format json out.json", "output file 'out.json'"},
      {"16", "--checkpoint c.ckpt out.json", "checkpoint 'c.ckpt'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failed);
    TemporaryDirectory dir;
    write(dir.file("out.json"), "old result\n");
    write(dir.file("c.ckpt"), "old checkpoint\n");
    const ProcessResult r =
        runProgram("/bin/sh",
                   {"-c",
                    std::string("ulimit -f ") + c.limit +
                        "; exec \"$0\" --problem zdt1 --quiet --cycles 500 --seed 1 " + c.options,
                    MICROAG_PROGRAM},
                   dir.path());
    EXPECT_EQ(r.state, 1) << r.errors;
    EXPECT_TRUE(has(r.errors, std::string("cannot write ") + c.failed + ": File too large"))
        << r.errors;
    EXPECT_EQ(readFile(dir.file("c.ckpt")), "old checkpoint\n");
    if (std::string(c.limit) == "1") {
      EXPECT_EQ(readFile(dir.file("out.json")), "old result\n");
    }
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) {
      ++names;
    }
    EXPECT_EQ(names, 2u) << "a temporary file was left";
  }
}

// microag-assess past a file size limit: a report that passes it is
// reported with status 1 and the report from before stays, with no temporary
// file beside it; gnuplot's data that pass it fail the picture, which is not
// drawn, and gnuplot's folder (under TMPDIR) is removed.
TEST(Reliability, AssessPastTheFileSizeLimitKeepsTheOldReport) {
  const struct {
    const char* limit;
    const char* options;
    const char* message;
  } cases[] = {
      {"1", "--report r.md", "cannot write report 'r.md': File too large"},
      {"4", "--plot p.png", "cannot write gnuplot's data into "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    if (has(c.options, "--plot") && microag::findGnuplot().empty()) {
      continue;  // the picture's case needs gnuplot
    }
    TemporaryDirectory dir;
    std::string fronts;
    for (int i = 0; i < 30; ++i) {
      const std::string name = "f" + std::to_string(i) + ".csv";
      write(dir.file(name), "f1,f2\n0.25,0." + std::to_string(50 + i) + "\n0.5,0.25\n");
      fronts += " " + name;
    }
    write(dir.file("r.md"), "old report\n");
    const ProcessResult r =
        runProgram("/bin/sh",
                   {"-c",
                    std::string("ulimit -f ") + c.limit + "; exec \"$0\" --problem zdt1 " +
                        c.options + fronts + " > /dev/null",
                    MICROAG_ASSESS_PROGRAM},
                   dir.path(), {"TMPDIR=" + dir.path()});
    EXPECT_EQ(r.state, 1) << r.errors;
    EXPECT_TRUE(has(r.errors, c.message)) << r.errors;
    EXPECT_EQ(readFile(dir.file("r.md")), "old report\n");
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) {
      ++names;
    }
    EXPECT_EQ(names, 31u) << "a temporary file or a picture in part was left";
  }
}

// An output of microag-assess (a report, a picture) that is a file it reads,
// however the path reaches it, or the file of another output, is refused
// before anything is read or written.
TEST(Reliability, AnAssessOutputThatIsAnInputIsRefused) {
  const struct {
    Arguments arguments;
    std::string message;
  } cases[] = {
      {{"--report", "f.csv", "f.csv", "g.csv"},
       "--report f.csv: is one of the files to assess; give the report a file of its own"},
      {{"--report", "./f.csv", "f.csv"}, "--report ./f.csv: is the file f.csv, one of the files"},
      {{"--report", "link.csv", "f.csv"}, "--report link.csv: is the file f.csv, one of"},
      {{"--report", "hard.csv", "f.csv"}, "--report hard.csv: is the file f.csv, one of"},
      {{"--report", "d/h.csv", "f.csv", "--versus", "d"},
       "--report d/h.csv: is one of the files to assess"},
      {{"--front", "g.csv", "--report", "g.csv", "f.csv"}, "--report g.csv: is one of the files"},
      {{"--plot", "p.png", "f.csv", "p.png"},
       "--plot p.png: is one of the files to assess; give "
       "the picture a file of its own"},
      {{"--report", "x.png", "--plot", "x.png", "f.csv"},
       "--plot x.png: is also the file of --report"},
      {{"--report", "r.md", "--report", "./r.md", "f.csv"}, "--report ./r.md: given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    TemporaryDirectory dir;
    const std::string front = "f1,f2\n0.25,0.5\n0.5,0.25\n";
    write(dir.file("f.csv"), front);
    write(dir.file("g.csv"), front);
    write(dir.file("p.png"), "0.25 0.5\n");
    fs::create_directory(dir.file("d"));
    write(dir.file("d/h.csv"), front);
    fs::create_symlink("f.csv", dir.file("link.csv"));
    fs::create_hard_link(dir.file("f.csv"), dir.file("hard.csv"));
    Arguments arguments = {"--problem", "zdt1"};
    if (c.arguments.front() == "--front") {
      arguments.clear();
    }
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProcessResult r = runProgram(MICROAG_ASSESS_PROGRAM, arguments, dir.path());
    EXPECT_EQ(r.state, 2) << r.errors;
    EXPECT_TRUE(has(r.errors, c.message)) << r.errors;
    EXPECT_EQ(r.salida, "");
    for (const char* name : {"f.csv", "g.csv", "d/h.csv"}) {
      EXPECT_EQ(readFile(dir.file(name)), front) << name;
    }
    EXPECT_FALSE(fs::exists(dir.file("r.md")));
    EXPECT_FALSE(fs::exists(dir.file("x.png")));
  }
}

// The temporary file that a SIGKILL left is removed, and named, by the next
// run that writes there (microag's checkpoint, microag-assess's report); one
// that another process is writing now is not.
TEST(Reliability, TheNextRunRemovesTheTemporaryFileOfAKilledOne) {
  const struct {
    std::string program;
    Arguments arguments;
    const char* stale;
  } cases[] = {
      {MICROAG_PROGRAM,
       {"--quiet", "--cycles", "2", "--checkpoint", "c.ckpt", "out.txt"},
       "c.ckpt.tmp-Ab12Cd"},
      {MICROAG_ASSESS_PROGRAM,
       {"--problem", "zdt1", "--report", "r.md", "f.csv"},
       "r.md.tmp-Ab12Cd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stale);
    TemporaryDirectory dir;
    write(dir.file("f.csv"), "f1,f2\n0.25,0.5\n0.5,0.25\n");
    const std::string stale = dir.file(c.stale);
    const std::string stillWritten = dir.file("out.txt.tmp-Zz99Yy");
    const std::string other = dir.file("c.ckpt.backup");
    for (const std::string& path : {stale, stillWritten, other}) {
      write(path, "x");
    }
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(stale, hourAgo);
    fs::last_write_time(other, hourAgo);
    fs::last_write_time(stillWritten, fs::file_time_type::clock::now() + std::chrono::hours(1));
    const ProcessResult r = runProgram(c.program, c.arguments, dir.path());
    EXPECT_EQ(r.state, 0) << r.errors;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(has(r.errors, std::string("removed '") + c.stale +
                                  "', a temporary file left by an earlier run"))
        << r.errors;
    EXPECT_TRUE(fs::exists(stillWritten));
    EXPECT_TRUE(fs::exists(other));
  }
}

// A result written to a FIFO that nobody reads blocks; a second signal ends
// the program at once, as at any other moment.
TEST(Reliability, ASecondSignalEndsAWriteToAFifoThatNobodyReads) {
  const struct {
    int first;
    int second;
  } cases[] = {{SIGTERM, SIGTERM}, {SIGINT, SIGINT}, {SIGTERM, SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.first)) + ", then " + strsignal(c.second));
    TemporaryDirectory dir;
    ASSERT_EQ(::mkfifo(dir.file("f").c_str(), 0600), 0);
    Startup start;
    start.directory = dir.path();
    RunningProcess run(MICROAG_PROGRAM, {"--quiet", "--cycles", "30", "f"}, start);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // now blocked in the open
    run.send(c.first);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.send(c.second);
    const ProcessResult r = run.wait();  // a hang here is the fault
    EXPECT_EQ(r.state, 128 + c.second) << r.errors;
  }
}

}  // namespace
