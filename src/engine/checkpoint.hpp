// Saving and restoring a run between two cycles, exactly: a run restored from
// the state saved at the end of cycle k and continued (MicroAG::continueAlg)
// gives the archive, the counts and the output of the run made without a stop.
//
// The state is everything the rest of the run depends on: both generators'
// whole state (rand()'s included), every population, the memory, the archive
// with its grid, every counter and the cycle reached, with the engine's
// configuration and an identity the caller chooses (the problem's name, say).
// The format: a header line, a format version, the payload's length and an
// FNV-1a checksum of it, then the payload (cereal's portable binary archive,
// doubles bit for bit).
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

#include <microag/engine/MicroAG.hpp>

namespace microag {

// A state that cannot be restored: truncated, corrupted, of another format
// version, or saved by a run of another configuration or identity. The
// message names the reason.
class InvalidState : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a checkpoint's payload starts: after the header's line
// ("microag checkpoint\n"), cereal's byte-order mark, the format version and
// the payload's length and checksum.
inline constexpr std::size_t kCheckpointPayloadOffset = 19 + 1 + 4 + 8 + 8;
// The checkpoint file of a payload: the header, with the payload's length and
// checksum, then the payload. saveState writes it; tests and fuzz targets
// make their forgeries with it.
std::string sealCheckpoint(const std::string& payload);

// Writes the state of an engine that has run (or been restored), between two
// cycles: in cycleObserver or after Alg.
void saveState(const MicroAG& engine, const std::string& identity, std::ostream& destination);
// Brings a saved state into an engine constructed on the same configuration
// that has not run, after which continueAlg goes on from the saved cycle.
// Throws InvalidState, leaving the engine as it was, when the state cannot
// be trusted or was saved with another configuration or identity.
void restoreState(MicroAG& engine, const std::string& identity, std::istream& origin);

// The identity with which a state was saved, read without an engine (to learn
// which run to construct before restoring it). Throws InvalidState when the
// state cannot be trusted or was saved by another version of the program.
std::string savedIdentity(std::istream& origin);

// The checkpoint file's bytes with its identity replaced: for a state saved
// under an identity that names what this version no longer writes (a retired
// option at its harmless value). Throws as restoreState.
std::string replaceIdentity(const std::string& checkpoint, const std::string& identity);

// The bytes of a saved state, its header and payload, read no further than
// the length its header gives (so that a device or FIFO that never ends is
// refused as soon as its bytes cannot be a checkpoint). Throws InvalidState
// when they are not a checkpoint, are truncated or longer than the header
// says, or fail the checksum; std::runtime_error "cannot be read: <reason>"
// when the stream fails (a directory, say).
std::string readWholeCheckpoint(std::istream& origin);

// saveState into a file, replaced only once the new state is complete on
// disk (engine/file_replacement.hpp): written to a temporary file beside it,
// flushed and renamed, so that a crash while writing never leaves a torn
// file; a symbolic link is followed. Throws std::runtime_error naming the
// file and the reason.
void saveStateToFile(const MicroAG& engine, const std::string& identity, const std::string& path);
// restoreState from a file; InvalidState's message names the file.
void restoreStateFromFile(MicroAG& engine, const std::string& identity, const std::string& path);

}  // namespace microag
