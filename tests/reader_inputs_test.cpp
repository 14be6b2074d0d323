// What the readers make of hostile or unusual input, on the built programs:
// the files microag writes for its default problem read back (truss2's
// reversed bounds included); numbers beyond a double, directories, devices
// that never end, files that fail to read and checkpoints forged with a
// correct checksum are each refused with one line and status 2, and the
// output file is never created.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <microag/encoding/report_stream.hpp>
#include <microag/engine/seed_time.hpp>
#include "app/options.hpp"
#include "app/result_formats.hpp"
#include "engine/checkpoint.hpp"
#include "support/checkpoint_after_cycle.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

using namespace microag;

namespace {

using Arguments = std::vector<std::string>;

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The checkpoint with `bytes` written over its payload at `offset` and the
// checksum made to match: a forgery that only the payload's checks can tell.
std::string forged(const std::string& checkpoint, std::size_t offset, const std::string& bytes) {
  std::string payload = checkpoint.substr(kCheckpointPayloadOffset);
  payload.replace(offset, bytes.size(), bytes);
  return sealCheckpoint(payload);
}

// Where the subtractive generator's 55 values start in a checkpoint's
// payload: after the last entry of the configuration, "variable N" and its
// text.
std::size_t generatorOffset(const std::string& checkpoint) {
  const std::string payload = checkpoint.substr(kCheckpointPayloadOffset);
  std::size_t at = payload.rfind("variable ") + std::strlen("variable ");
  while (payload[at] >= '0' && payload[at] <= '9') {
    ++at;
  }
  std::uint64_t length = 0;
  for (int b = 7; b >= 0; --b) {
    length = length << 8 | static_cast<unsigned char>(payload[at + static_cast<std::size_t>(b)]);
  }
  return at + 8 + length;
}

std::string asBytes(double value) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(&bytes[0], &value, sizeof value);
  return bytes;
}

struct Case {
  const char* what;
  const char* program;
  Arguments arguments;
  int status;
  const char* message;  // a part of standard error; "" when it says nothing
};

TEST(ReaderInputs, EachEndsInItsStatusWithAClearMessage) {
  TemporaryDirectory dir;
  // Runs of the built-in configuration, whose checkpoints end their
  // configuration with the variables.
  const Arguments truss2 = {"--preset", "classic", "--seed", "3", "--cycles", "40", "--quiet"};
  saveAfterCycle(truss2, 17, dir.file("truss2.ckpt"));
  const Arguments zdt1 = {"--preset", "classic",  "--problem", "zdt1",   "--seed",
                          "5",        "--cycles", "30",        "--quiet"};
  saveAfterCycle(zdt1, 12, dir.file("zdt1.ckpt"));
  const ProcessResult result = runProgram(
      MICROAG_PROGRAM, {"--seed", "3", "--cycles", "5", "--format", "json", "--quiet", "r.json"},
      dir.path());
  ASSERT_EQ(result.state, 0) << result.errors;
  const ProcessResult front =
      runProgram(MICROAG_PROGRAM,
                 {"--problem", "zdt1", "--cycles", "5", "--format", "json", "z.json"}, dir.path());
  ASSERT_EQ(front.state, 0) << front.errors;

  const std::string zdt1State = readFile(dir.file("zdt1.ckpt"));
  const std::size_t generator = generatorOffset(zdt1State);
  writeFile(dir.file("long-list.ckpt"), forged(zdt1State, 1, std::string(8, '\xff')));
  writeFile(dir.file("generator.ckpt"), forged(zdt1State, generator, asBytes(2.0)));
  writeFile(dir.file("generator-nan.ckpt"),
            forged(zdt1State, generator + 8 * 20, std::string(8, '\xff')));
  writeFile(dir.file("cycles.json"), R"({"configuration": {"cycles": 1e400}})");
  writeFile(dir.file("crossover.json"), R"({"configuration": {"crossover": -1e400}})");
  writeFile(dir.file("digits.json"),
            R"({"configuration": {"cycles": )" + std::string(10000, '7') + "}}");
  writeFile(dir.file("deep.json"), std::string(100000, '['));
  writeFile(dir.file("reversed.json"), R"({"problem": "zdt1", "configuration": {"variables":
      [{"low": 1, "high": 0, "precision": 2}, {"low": 0, "high": 1, "precision": 2}]}})");
  writeFile(dir.file("huge-front.json"), R"({"members": [{"objectives": [1e400, 0]}]})");

  const Case cases[] = {
      // The default problem's own variables read back from the files written.
      {"a default run interrupted, resumed",
       MICROAG_PROGRAM,
       {"--resume", "truss2.ckpt", "o.txt"},
       0,
       ""},
      {"a default run's JSON result as --config",
       MICROAG_PROGRAM,
       {"--config", "r.json", "--quiet", "o.txt"},
       0,
       ""},
      {"reversed bounds a user writes",
       MICROAG_PROGRAM,
       {"--variable", "0.05:0.15:2", "--variable", "0.05:0.15:2", "--variable", "0.05:0.15:2",
        "--variable", "1.05:1.015:2", "o.txt"},
       2,
       "--variable 1.05:1.015:2: the bounds are reversed"},
      {"reversed bounds in a file",
       MICROAG_PROGRAM,
       {"--config", "reversed.json", "o.txt"},
       2,
       "the bounds are reversed"},
      // Numbers that no double holds.
      {"cycles 1e400",
       MICROAG_PROGRAM,
       {"--config", "cycles.json", "o.txt"},
       2,
       "cycles.json: not valid JSON: number overflow"},
      {"crossover -1e400",
       MICROAG_PROGRAM,
       {"--config", "crossover.json", "o.txt"},
       2,
       "number overflow"},
      {"a number of 10,000 digits",
       MICROAG_PROGRAM,
       {"--config", "digits.json", "o.txt"},
       2,
       "number overflow"},
      {"nesting without end",
       MICROAG_PROGRAM,
       {"--config", "deep.json", "o.txt"},
       2,
       "deep.json: nested deeper than"},
      {"an objective of 1e400",
       MICROAG_ASSESS_PROGRAM,
       {"huge-front.json", "--problem", "zdt1"},
       2,
       "huge-front.json: not valid JSON"},
      // What cannot be read as a file.
      {"--config of a directory",
       MICROAG_PROGRAM,
       {"--config", "/", "o.txt"},
       2,
       "--config /: cannot be read: Is a directory"},
      {"--resume of a directory",
       MICROAG_PROGRAM,
       {"--resume", "/", "o.txt"},
       2,
       "--resume /: cannot be read: Is a directory"},
      {"--config whose reading fails",
       MICROAG_PROGRAM,
       {"--config", "/proc/self/mem", "o.txt"},
       2,
       "--config /proc/self/mem: cannot be read: "},
      {"a front whose reading fails",
       MICROAG_ASSESS_PROGRAM,
       {"z.json", "--front", "/proc/self/mem"},
       2,
       "/proc/self/mem: cannot be read"},
      // Devices that never end: refused at their first bytes.
      {"--resume /dev/zero",
       MICROAG_PROGRAM,
       {"--resume", "/dev/zero", "o.txt"},
       2,
       "--resume /dev/zero: not a microag checkpoint"},
      {"--config /dev/zero",
       MICROAG_PROGRAM,
       {"--config", "/dev/zero", "o.txt"},
       2,
       "--config /dev/zero: cannot be read: holds a NUL byte"},
      {"--front /dev/zero",
       MICROAG_ASSESS_PROGRAM,
       {"z.json", "--front", "/dev/zero"},
       2,
       "/dev/zero: cannot be read: holds a NUL byte"},
      {"a result file /dev/zero",
       MICROAG_ASSESS_PROGRAM,
       {"/dev/zero", "--problem", "zdt1"},
       2,
       "/dev/zero: cannot be read: holds a NUL byte"},
      // Forged payloads whose checksum matches.
      {"a list longer than the payload",
       MICROAG_PROGRAM,
       {"--resume", "long-list.ckpt", "o.txt"},
       2,
       "--resume long-list.ckpt: corrupted: a list of"},
      {"a generator value above 1",
       MICROAG_PROGRAM,
       {"--resume", "generator.ckpt", "o.txt"},
       2,
       "the state does not fit its own configuration"},
      {"a generator value NaN",
       MICROAG_PROGRAM,
       {"--resume", "generator-nan.ckpt", "o.txt"},
       2,
       "the state does not fit its own configuration"},
      // A preset that the run saved does not have.
      {"--preset study resuming a classic run",
       MICROAG_PROGRAM,
       {"--preset", "study", "--resume", "truss2.ckpt", "o.txt"},
       2,
       "the run saved has preset \"classic\", not \"study\" as --preset gives: a resumed run "
       "keeps the options it was started with"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.file("o.txt"));
    const ProcessResult r = runProgram(c.program, c.arguments, dir.path());
    EXPECT_EQ(r.state, c.status) << r.errors;
    if (c.status != 0) {
      EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
      EXPECT_EQ(lines(r.errors).size(), 1u) << r.errors;
      EXPECT_FALSE(std::filesystem::exists(dir.file("o.txt")));
    }
  }
  // The resumed run ends as the run made without a stop.
  ASSERT_EQ(
      runProgram(MICROAG_PROGRAM, {"--resume", "truss2.ckpt", "resumed.txt"}, dir.path()).state, 0);
  ASSERT_EQ(
      runProgram(MICROAG_PROGRAM,
                 {"--preset", "classic", "--seed", "3", "--cycles", "40", "whole.txt"}, dir.path())
          .state,
      0);
  EXPECT_EQ(readFile(dir.file("resumed.txt")), readFile(dir.file("whole.txt")));
}

}  // namespace
