/*
 * Gives tests a directory of their own on disk and reads files back whole or as lines.
 */
#include "support/fixtures.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string TemporaryDirectory::write(const std::string& name, const std::string& content) const {
  const std::string path = file(name);
  // The unnamed stream closes at the end of this statement, so the content is written out before
  // the path is returned.
  std::ofstream(path) << content;
  return path;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "microag-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern becomes the real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // With an error code, a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream content;
  content << input.rdbuf();
  return content.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream input(text);
  // "a\n\nb\n" gives "a", "" and "b": the last line feed adds no empty line.
  for (std::string line; std::getline(input, line);) {
    result.push_back(line);
  }
  return result;
}
