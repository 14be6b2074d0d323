// Choosing members of result files for a decision (microag-assess --choose):
// each file read with its members, each choice of
// <microag/indicators/choice.hpp> made over its feasible members, and the
// chosen members written out or drawn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "assess/plot.hpp"
#include "assess/result_files.hpp"

namespace microag {

struct ChoiceRequest {
  std::vector<std::string> choices;  // as parseChoice reads them, in the order given
  std::string range;  // "l1,...:h1,..." (parseNormalisation), or empty: each front's own
};

struct ChosenMembers {
  std::string choice;               // its text
  std::vector<std::size_t> chosen;  // indices in the file's front, best first
};

struct FileChoices {
  ReadFront file;  // read with its members
  std::vector<ChosenMembers> choices;
};

// Reads the files and makes the choices in each. Throws std::runtime_error
// naming the file, or the choice or the range and what is wrong with it.
std::vector<FileChoices> chooseInFiles(const std::vector<std::string>& files,
                                       const ChoiceRequest& request);

// The chosen members as text: per file and choice, each member's place in
// the file counted from 1 (the CSV's data row, the JSON's member, the text's
// line of values), its objectives, and where the file has them its
// variables by name and its constraint measure; numbers in the shortest
// form that reads back to the same double, so the same file gives the same
// text on every machine.
std::string choiceText(const std::vector<FileChoices>& files);

// Draws every file's members with the chosen ones marked: in 2 objectives
// the members as grey points and each choice's members as a marker of its
// own colour; in 3 or more, parallel coordinates of the normalised
// objectives, the members in grey and the chosen ones as coloured lines.
// Throws std::runtime_error as plotStudy.
void plotChoices(const std::vector<FileChoices>& files, const Picture& d);

}  // namespace microag
