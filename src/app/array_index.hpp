// One run of an array of runs, such as a Slurm job array: the run's index
// picks its seed and its output file, so that every task of the array runs
// the same command line (`--array-index "$SLURM_ARRAY_TASK_ID"`).
#pragma once

#include <cstdint>
#include <string>

#include "app/options.hpp"

namespace microag {

// The output file of run `indice`: the index before the extension
// ("front.txt" gives "front-3.txt"; "front" gives "front-3").
std::string archivoConIndice(const std::string& archivo, std::uint32_t indice);

// Makes the run the array's run of that index (the option's text): the seed
// becomes the base seed (--seed, required) plus the index, the output file
// takes the index. Throws OpcionInvalida naming --array-index.
void aplicaIndiceDeArreglo(Opciones& o, const std::string& texto);

}  // namespace microag
