#include "engine/file_replacement.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace microag {

namespace {

constexpr int kMaxLinks = 40;

// A temporary file is named as its target with this and six characters that
// mkostemp chooses: a name no user gives a file by chance, so that one left
// behind can be told apart and removed.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;

timespec currentTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

// When this process started, or near enough: when its static objects were made.
const timespec processStart = currentTime();

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::string reasonFor(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

std::string folderOf(const std::string& filePath) {
  const std::string::size_type bar = filePath.rfind('/');
  if (bar == std::string::npos) {
    return ".";
  }
  return bar == 0 ? "/" : filePath.substr(0, bar);
}

// What the path names, once its links are followed: nothing (with `exists`
// false), or a regular file that may be written, whose mode goes to `mode`.
// Otherwise the reason.
std::string existingReason(const std::string& destination, bool& exists, mode_t& mode) {
  struct stat state {};
  exists = false;
  if (::lstat(destination.c_str(), &state) != 0) {
    const int error = errno;
    return error == ENOENT ? "" : reasonFor(error);
  }
  if (S_ISLNK(state.st_mode)) {
    return reasonFor(ELOOP);
  }
  if (S_ISDIR(state.st_mode)) {
    return reasonFor(EISDIR);
  }
  if (!S_ISREG(state.st_mode)) {
    return "not a regular file";
  }
  if (::access(destination.c_str(), W_OK) != 0) {
    return reasonFor(errno);
  }
  exists = true;
  mode = state.st_mode & 07777;
  return "";
}

mode_t newMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0664 & ~mask;
}

// A new temporary file beside `destination`: its descriptor, its name in
// `temporary`; -1 with errno set when it cannot be created.
int createTemporary(const std::string& destination, std::string& temporary) {
  temporary = destination + kTemporaryMark + "XXXXXX";
  return ::mkostemp(&temporary[0], O_CLOEXEC);
}

// 0, or the errno value of the failure.
int writeAll(int descriptor, const std::string& content) {
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t written = ::write(descriptor, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return written < 0 ? errno : ENOSPC;
    }
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

// The rename is on disk once the folder is; a failure here loses nothing
// already written, so it is not reported.
void syncFolder(const std::string& folderPath) {
  const int descriptor = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    static_cast<void>(::fsync(descriptor));
    ::close(descriptor);
  }
}

}  // namespace

std::vector<std::string> removeStaleTemporaries(const std::string& filePath) {
  const std::string destination = linkTarget(filePath);
  const std::string folderPath = folderOf(destination);
  const std::string::size_type bar = destination.rfind('/');
  const std::string prefix =
      (bar == std::string::npos ? destination : destination.substr(bar + 1)) + kTemporaryMark;
  std::vector<std::string> removed;
  DIR* folder = ::opendir(folderPath.c_str());
  if (folder == nullptr) {
    return removed;
  }
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kTemporarySuffix ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      continue;
    }
    const std::string path =
        bar == std::string::npos ? name : destination.substr(0, bar + 1) + name;
    struct stat state {};
    if (::lstat(path.c_str(), &state) == 0 && S_ISREG(state.st_mode) &&
        state.st_uid == ::geteuid() && before(state.st_mtim, processStart) &&
        ::unlink(path.c_str()) == 0) {
      removed.push_back(path);
    }
  }
  ::closedir(folder);
  std::sort(removed.begin(), removed.end());
  return removed;
}

std::string linkTarget(const std::string& filePath) {
  std::string current = filePath;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat state {};
    if (::lstat(current.c_str(), &state) != 0 || !S_ISLNK(state.st_mode)) {
      return current;
    }
    std::string meta(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), &meta[0], meta.size());
    if (n <= 0) {
      return current;
    }
    meta.resize(static_cast<std::size_t>(n));
    const std::string::size_type bar = current.rfind('/');
    current =
        meta.front() == '/' || bar == std::string::npos ? meta : current.substr(0, bar + 1) + meta;
  }
  return current;
}

namespace {

// The link's final target, and a temporary file beside it open for writing
// (descriptor -1 and the reason when there is none).
struct Temporary {
  std::string destination;
  std::string filePath;
  int descriptor = -1;
  bool exists = false;  // whether the target exists, with its mode
  mode_t mode = 0;
  std::string reason;
};

Temporary openTemporary(const std::string& filePath) {
  Temporary t;
  t.destination = linkTarget(filePath);
  t.reason = existingReason(t.destination, t.exists, t.mode);
  if (t.reason.empty()) {
    t.descriptor = createTemporary(t.destination, t.filePath);
    if (t.descriptor < 0) {
      t.reason = reasonFor(errno);
    }
  }
  return t;
}

}  // namespace

std::string reasonNotToReplace(const std::string& filePath) {
  const Temporary t = openTemporary(filePath);
  if (t.descriptor >= 0) {
    ::close(t.descriptor);
    ::unlink(t.filePath.c_str());
  }
  return t.reason;
}

std::string replaceFile(const std::string& filePath, const std::string& content) {
  const Temporary t = openTemporary(filePath);
  if (t.descriptor < 0) {
    return t.reason;
  }
  int error = ::fchmod(t.descriptor, t.exists ? t.mode : newMode()) != 0 ? errno : 0;
  if (error == 0) {
    error = writeAll(t.descriptor, content);
  }
  if (error == 0 && ::fsync(t.descriptor) != 0) {
    error = errno;
  }
  if (::close(t.descriptor) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && ::rename(t.filePath.c_str(), t.destination.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(t.filePath.c_str());
    return reasonFor(error);
  }
  syncFolder(folderOf(t.destination));
  return "";
}

}  // namespace microag
