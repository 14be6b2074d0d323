// A study: --runs R independent runs of one configuration, with the seeds S,
// S+1, ... (a seed whose generator stream an earlier run has is skipped, and
// said so on standard error), J at a time, each in a process of its own,
// since the generators' state is process-wide. Each run writes its own output
// file, byte for byte what a single run with its seed writes; standard output
// lists the seeds and then, in run order, each run's result; a run that fails
// is reported with its seed while the others finish. With --checkpoint, run k
// saves its own checkpoint, numbered as its output file (ck.bin gives
// ck-k.bin), which `microag --resume` continues as a single run. A signal is
// passed on to the runs (interrupts.hpp): those running stop after their
// cycle with their results saved, no other run starts, and the study exits
// with interruptionState, saying how to finish the study: with
// --resume-study, the same command makes only the runs whose output file is
// missing or marked as stopped early (stoppedRunMark), and the study's files
// end as those of the study made without a stop.
#pragma once

#include <string>

#include "app/options.hpp"

namespace microag {

// Runs the study of the options (o.runs set); returns the exit status: 0
// when every run succeeded, kOutputFailureStatus when one failed,
// kInvalidInputStatus when the seeds run out before the runs,
// interruptionState when a signal stopped it.
int runStudy(const std::string& program, const Options& o);

// The output file of run k (a study's from 1, an array's index):
// "<salida>/run-k.<extension>" when salida is a directory, otherwise salida
// with "-k" before its extension (front.csv gives front-1.csv, front gives
// front-1).
std::string runFile(const std::string& salida, bool isDirectory, const std::string& k,
                    Format format);
// The checkpoint of run k: "<ruta>/run-k.ckpt" when path is a directory,
// otherwise path numbered as numberedFile numbers it.
std::string checkpointOfRun(const std::string& path, const std::string& k);
// The trace of run k: "<ruta>/run-k.trace.csv" when path is a directory,
// otherwise path numbered as numberedFile numbers it.
std::string traceOfRun(const std::string& path, const std::string& k);
// The file beside a study's output file that says its run was stopped
// before its last cycle: "<file>.stopped". --resume-study makes the runs
// whose output file is missing or has this mark.
std::string stoppedRunMark(const std::string& file);
// Whether the path is taken as a directory: it names one, or ends in '/'.
bool namesFolder(const std::string& path);
// The file with the number before its extension: "front.csv" and "3" give
// "front-3.csv", "front" gives "front-3".
std::string numberedFile(const std::string& file, const std::string& number);

}  // namespace microag
