// What the benchmarks share: quiet engines of the catalogue's problems, seeded
// alike, and points of a front whose members never dominate one another.
#pragma once

#include <memory>
#include <string>

#include <microag/engine/MicroAG.hpp>

// The catalogue's problem with the built-in configuration, nObj objectives
// (for a problem that scales them) and the seed time 1, writing to
// /dev/null and printing nothing; its populations are not created yet.
std::unique_ptr<MicroAG> catalogueEngine(const std::string& problem, int nObj = 0);

// Writes into the individual's objectives a point of the positive part of the
// unit sphere, from the running state t: no such point dominates another.
void spherePoint(int nObj, double& t, Individuo& ind);
