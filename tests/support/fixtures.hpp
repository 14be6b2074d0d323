// Helpers that several tests share.
#pragma once

#include <string>
#include <vector>

// A fresh empty directory under the system's temporary directory, removed
// with its contents when the object goes.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }
  // The path of a file of that name inside the directory.
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file of that name and content inside the directory; its path.
  std::string write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// The whole content of a file ("" when it cannot be read).
std::string readFile(const std::string& path);

// The lines of a text, without their line feeds.
std::vector<std::string> lines(const std::string& text);
