// The options of a resumed run (--resume FILE): the checkpoint is read and
// checked whole before anything is printed or created, the configuration
// document of its run (runDocument) gives every option the command
// line leaves out, and the options given must be the run's own.
#pragma once

#include <string>

#include "app/given_options.hpp"
#include "app/options.hpp"

namespace microag {

// Reads the checkpoint, checks that it can be trusted, and reads its run's
// options, for each one not given. Throws InvalidOption
// "--resume <ruta>: <reason>" (unreadable, not a checkpoint, truncated,
// corrupted, of another version).
ReadCheckpoint readCheckpoint(const std::string& path, GivenOptions& given);

// Refuses options that make a run other than the checkpoint's: throws
// InvalidOption naming the checkpoint, the first setting that differs, its
// value in the run saved and the option that changes it.
void requireTheCheckpointsRun(const Options& o, ReadCheckpoint& checkpoint,
                              const GivenOptions& given);

}  // namespace microag
