// Reading fronts from files: the results that microag writes (text, CSV or
// JSON) and reference fronts given as files.
//
// - text: one point per line, its objective values separated by blanks; empty
//   lines and lines starting with # are skipped.
// - CSV: a header row naming the columns, the objectives f1..fM among them,
//   and an optional column `constraint`; then one row per member.
// - JSON: an object whose array "members" holds objects with "objectives" (an
//   array of numbers, null standing for NaN) and an optional "constraint"; an
//   optional "problem" names the problem (a string, or an object with a
//   string "name").
// Numbers are read in the C locale's form, nan and inf included. A member
// whose constraint measure is not 0 violates a constraint: it is left out and
// counted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <microag/indicators/front.hpp>

namespace microag {

struct ReadFront {
  std::string path;
  Front front;                 // the objectives of the members kept
  std::size_t infeasible = 0;  // members left out for a violated constraint
  std::string problem;         // the problem the file names, or empty
  // Read with the members: each kept member's place among the file's
  // members (from 0: the text's lines of values, the CSV's rows, the JSON's
  // members, counting those left out), and its variables where the file has
  // them (CSV: the columns that are neither an objective nor `constraint`,
  // by their header's names; JSON: "variables", named x1..xN). A kept
  // member's constraint measure is 0; hasConstraint tells whether the file
  // gives one.
  std::vector<std::size_t> places;
  std::vector<std::vector<double>> variables;  // empty for the text format
  std::vector<std::string> variableNames;
  bool hasConstraint = false;
};

// Reads the file, whose format it knows by its content: JSON when its first
// character that is not blank is '{', CSV when its first line starts with
// "f1", text otherwise. Throws std::runtime_error naming the file, the line or
// member where it matters, and what is wrong.
// With withMembers, the members' places and variables too.
ReadFront readFront(const std::string& path, bool withMembers = false);

// The files an argument names: the file itself, or the files of a directory
// whose names end in .txt, .csv or .json, in natural order (front-2 before
// front-10). Throws std::runtime_error when the argument names neither a file
// nor a directory, or a directory without such files.
std::vector<std::string> resultFiles(const std::string& argument);

}  // namespace microag
