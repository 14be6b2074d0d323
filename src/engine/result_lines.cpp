/*
 * Turns points into lines of text and lines of results back into numbers. Writing is one pass over
 * the values. Reading first tests for the word "fail", then splits the line at blanks, converts
 * each word and lets the count of values decide what they mean. The reader does not skip blank or
 * comment lines itself, so isSkippedLine has to be asked first. No state is kept between calls.
 */
#include "engine/result_lines.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <microag/engine/function_problem.hpp>

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The word as a number, as strtod reads it, when the whole word is one.
bool readNumber(std::string_view word, double& value) {
  // strtod needs the word to end: a copy, on the stack unless it is long.
  char shortCopy[64];
  std::string longCopy;
  const char* text = shortCopy;
  // Strictly less leaves room for the terminator: 63 characters fit on the stack, 64 go to the
  // string.
  if (word.size() < sizeof shortCopy) {
    std::memcpy(shortCopy, word.data(), word.size());
    shortCopy[word.size()] = '\0';
  } else {
    longCopy.assign(word);
    text = longCopy.c_str();
  }
  char* end = nullptr;
  value = std::strtod(text, &end);
  // The first test refuses a word with no number in it, the second one with a tail, such as
  // "1.5x".
  return end != text && end == text + word.size();
}

}  // namespace

namespace microag {

void appendPointLine(std::string& text, const double* x, int n) {
  // The longest shortest form of a double has 24 characters, as in -2.2250738585072014e-308.
  char digits[32];
  for (int i = 0; i < n; ++i) {
    if (i > 0) {
      text += ' ';
    }
    // std::to_chars' shortest form: exact, and an order of magnitude faster
    // than printf's 17 digits, which a run of a cheap simulator would feel.
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, x[i]);
    text.append(digits, end.ptr);
  }
  text += '\n';
}

bool isSkippedLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) {
    ++i;
  }
  return i == line.size() || line[i] == '#';
}

std::string readResultLine(std::string_view line, int nObj, ResultLine& read, int nConstraints) {
  std::vector<double>& values = read.objectives;
  values.clear();
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) {
    ++i;
  }
  constexpr std::string_view kFail = "fail";
  // The word must end after "fail": "failed" is read as a number instead, and refused.
  read.failed = line.substr(i, kFail.size()) == kFail &&
                (i + kFail.size() == line.size() || isBlank(line[i + kFail.size()]));
  if (read.failed) {
    std::size_t from = i + kFail.size();
    std::size_t to = line.size();
    while (from < to && isBlank(line[from])) {
      ++from;
    }
    while (to > from && isBlank(line[to - 1])) {
      --to;
    }
    read.reason.assign(line.substr(from, to - from));
    read.measure = 0;
    read.measured = false;
    return "";
  }
  for (;;) {
    while (i < line.size() && isBlank(line[i])) {
      ++i;
    }
    if (i == line.size()) {
      break;
    }
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) {
      ++i;
    }
    const std::string_view word = line.substr(start, i - start);
    double v = 0.0;
    if (!readNumber(word, v)) {
      // A refused line leaves `read` partly filled, so its fields count only after an empty
      // return.
      return "'" + std::string(word) + "' is not a number";
    }
    values.push_back(v);
  }
  const auto n = static_cast<std::size_t>(nObj);
  if (nConstraints >= 0) {
    const std::size_t k = static_cast<std::size_t>(nConstraints);
    if (values.size() != n + k) {
      return std::to_string(values.size()) + " values; a point is answered with " +
             std::to_string(nObj) + " objectives and then " + std::to_string(nConstraints) +
             " constraint values g (each satisfied when at most 0)";
    }
    double violation = 0.0;
    for (std::size_t j = n; j < n + k; ++j) {
      const double g = values[j];
      // A NaN fails both comparisons and is passed on; std::max(0.0, g) would turn it into 0, a
      // satisfied constraint. Values -1, 0.5 and 2 add up to 2.5.
      violation += g > 0.0 ? g : (g <= 0.0 ? 0.0 : std::numeric_limits<double>::quiet_NaN());
    }
    values.resize(n);
    read.measure = violationMeasure(violation);
    read.measured = true;
    return "";
  }
  if (values.size() != n && values.size() != n + 1) {
    return std::to_string(values.size()) + " values; a point is answered with " +
           std::to_string(nObj) + " objectives and, optionally, its constraint measure";
  }
  read.measure = 0;
  // With nObj 2, "1 2 3" gives objectives 1 and 2 and measure 3.
  read.measured = values.size() > n;
  if (read.measured) {
    const double m = values.back();
    values.pop_back();
    // Written as a negated range so that NaN is refused too; the upper bound keeps the cast to int
    // defined. 3e0 passes, 2.5 does not.
    if (!(m >= 0.0 && m <= 2147483647.0) || m != std::floor(m)) {
      return "the constraint measure must be a whole number, 0 or more";
    }
    read.measure = static_cast<int>(m);
  }
  return "";
}

}  // namespace microag
