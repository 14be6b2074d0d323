// Saving and restoring a run between two cycles, exactly: a run restored from
// the state saved at the end of cycle k and continued (MicroAG::continuaAlg)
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
class EstadoInvalido : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the state of an engine that has run (or been restored), between two
// cycles: in observadorCiclo or after Alg.
void guardaEstado(const MicroAG& motor, const std::string& identidad, std::ostream& destino);
// Brings a saved state into an engine constructed on the same configuration
// that has not run, after which continuaAlg goes on from the saved cycle.
// Throws EstadoInvalido, leaving the engine as it was, when the state cannot
// be trusted or was saved with another configuration or identity.
void restauraEstado(MicroAG& motor, const std::string& identidad, std::istream& origen);

// The identity with which a state was saved, read without an engine (to learn
// which run to construct before restoring it). Throws EstadoInvalido when the
// state cannot be trusted or was saved by another version of the program.
std::string identidadGuardada(std::istream& origen);

// The bytes of a saved state, its header and payload, read no further than
// the length its header gives (so that a device or FIFO that never ends is
// refused as soon as its bytes cannot be a checkpoint). Throws EstadoInvalido
// when they are not a checkpoint, are truncated or longer than the header
// says, or fail the checksum; std::runtime_error "cannot be read: <reason>"
// when the stream fails (a directory, say).
std::string leeCheckpointEntero(std::istream& origen);

// guardaEstado into a file, replaced only once the new state is complete on
// disk (engine/file_replacement.hpp): written to a temporary file beside it,
// flushed and renamed, so that a crash while writing never leaves a torn
// file; a symbolic link is followed. Throws std::runtime_error naming the
// file and the reason.
void guardaEstadoEnArchivo(const MicroAG& motor, const std::string& identidad,
                           const std::string& ruta);
// restauraEstado from a file; EstadoInvalido's message names the file.
void restauraEstadoDeArchivo(MicroAG& motor, const std::string& identidad, const std::string& ruta);

}  // namespace microag
