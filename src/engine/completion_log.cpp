/*
 * Turns the order in which a run's micro-populations completed into a short text, and such a text
 * back into the order. Numbers count from 0 in the vector and from 1 in the text, so the writer
 * adds 1 and the reader takes it off. The reader accepts the heading and its count before it looks
 * at a number, and throws at the first thing that does not fit.
 */
#include "engine/completion_log.hpp"

#include <sstream>
#include <stdexcept>

namespace microag {

namespace {

constexpr char kHeading[] = "microag completion order: ";
constexpr char kUnit[] = " micro-populations";
constexpr int kPerLine = 30;

}  // namespace

std::string completionLogText(const std::vector<int>& order, int populations) {
  std::string text = kHeading + std::to_string(populations) + kUnit + "\n";
  for (std::size_t i = 0; i < order.size(); ++i) {
    text += std::to_string(order[i] + 1);
    // With 31 entries the line breaks fall after the 30th and the 31st; an empty order leaves the
    // heading alone.
    text += (i + 1) % kPerLine == 0 || i + 1 == order.size() ? "\n" : " ";
  }
  return text;
}

std::vector<int> readCompletionLog(const std::string& text, int populations) {
  std::istringstream in(text);
  std::string heading;
  std::getline(in, heading);
  const std::string start = kHeading;
  const std::string unit = kUnit;
  // The size test keeps the length passed to substr from wrapping below zero: the start's last
  // space and the unit's first could otherwise be the same character, with no count between them.
  if (heading.compare(0, start.size(), start) != 0 ||
      heading.size() <= start.size() + unit.size() ||
      heading.compare(heading.size() - unit.size(), unit.size(), unit) != 0) {
    throw std::runtime_error("not a completion log: its first line is not \"" + start + "K" + unit +
                             "\"");
  }
  const std::string count =
      heading.substr(start.size(), heading.size() - start.size() - unit.size());
  if (count != std::to_string(populations)) {
    throw std::runtime_error("recorded by a run of " + count + " micro-populations, this one has " +
                             std::to_string(populations));
  }
  std::vector<int> order;
  std::string word;
  while (in >> word) {
    std::size_t used = 0;
    long k = 0;
    try {
      k = std::stol(word, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // A failed stol leaves `used` at 0, which no word's length equals; "12x" stops at 2 of 3
    // characters. The range is tested before the cast to int.
    if (used != word.size() || k < 1 || k > populations) {
      throw std::runtime_error("completion " + std::to_string(order.size() + 1) + " is '" + word +
                               "', not a micro-population from 1 to " +
                               std::to_string(populations));
    }
    order.push_back(static_cast<int>(k - 1));
  }
  return order;
}

}  // namespace microag
