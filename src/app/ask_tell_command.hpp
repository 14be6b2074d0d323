// microag ask STATE and microag tell STATE FILE: a run driven from outside,
// as Optuna's command line drives a study, for evaluations that a scheduler or
// a laboratory makes. STATE is a checkpoint of the run (--resume reads it too)
// waiting for a batch; ask prints the batch's points, headed by the line
// "# microag batch N", and tell reads their results, headed by the same line,
// and moves the run on to the next batch (docs/evaluators.md).
#pragma once

namespace microag {

// Whether the command line is one of ask or tell.
bool isAskOrTell(int argc, const char* const* argv);

// Runs microag ask or microag tell; returns the exit status: 0, 2 for what the
// user gave (a message on standard error), 1 for a failure of the machine.
int askOrTell(int argc, const char* const* argv);

}  // namespace microag
