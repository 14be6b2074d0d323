// The reference front and the hypervolume's reference point of every problem
// of the catalogue (problem/catalogue.hpp).
//
// Fronts known in closed form (ZDT1-4 and 6, ZDT3's five pieces, DTLZ2's
// sphere in any number of objectives, truss2's single point) are sampled here
// (closed_form_fronts.hpp); the others (Kursawe, Binh-Korn, Osyczka-Kundu,
// Srinivas, Tanaka) were computed once by microag-generate-fronts and ship as
// data (fronts/). The reference point is the front's nadir point moved out by
// a tenth of its extent (puntoReferenciaPorDefecto), but for truss2.
#pragma once

#include <cstddef>
#include <string>

#include <microag/indicators/indicators.hpp>

namespace microag {

// The reference of the named problem for nObj objectives. Throws
// std::invalid_argument naming the problem when the catalogue has no such
// problem, or the problem cannot have nObj objectives.
Referencia referenciaDelProblema(const std::string& nombre, std::size_t nObj);

}  // namespace microag
