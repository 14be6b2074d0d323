#include <microag/encoding/report_stream.hpp>

#include <iostream>

namespace microag {

namespace {

std::ostream* destination = &std::cout;

// A stream without a buffer: every write fails silently and costs nothing.
std::ostream& nullStream() {
  static std::ostream null(nullptr);
  return null;
}

}  // namespace

std::ostream& reportDestination() {
  return destination != nullptr ? *destination : nullStream();
}

void setReportDestination(std::ostream* fresh) {
  destination = fresh;
}

bool reportOff() {
  return destination == nullptr;
}

ReportDestination::ReportDestination(std::ostream* fresh) : previous_(destination) {
  destination = fresh;
}

ReportDestination::~ReportDestination() {
  destination = previous_;
}

}  // namespace microag
