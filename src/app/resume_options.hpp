// The options of a resumed run (--resume FILE): the checkpoint is read and
// checked whole before anything is printed or created, the configuration
// document of its run (documentoDeCorrida) gives every option the command
// line leaves out, and the options given must be the run's own.
#pragma once

#include <string>

#include "app/option_texts.hpp"
#include "app/options.hpp"

namespace microag {

// Reads the checkpoint, checks that it can be trusted, and reads its run's
// options into the texts, for each one not given. Throws OpcionInvalida
// "--resume <ruta>: <reason>" (unreadable, not a checkpoint, truncated,
// corrupted, of another version).
CheckpointLeido leeCheckpoint(const std::string& ruta, Textos& textos);

// Refuses options that make a run other than the checkpoint's: throws
// OpcionInvalida naming the checkpoint, the first setting that differs, its
// value in the run saved and the option that changes it.
void exigeLaCorridaDelCheckpoint(const Opciones& o, const CheckpointLeido& checkpoint,
                                 const Textos& textos);

}  // namespace microag
