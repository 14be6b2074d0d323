// Files replaced whole: the new content goes to a temporary file beside the
// old one, is flushed to disk and renamed over it, so that a reader, or a
// crash, finds the old content or the new and never a part of either. A
// symbolic link is followed: the file it leads to is replaced and the link
// stays.
#pragma once

#include <string>
#include <vector>

namespace microag {

// The path that the chain of symbolic links from `path` leads to: `path`
// itself when it is not a link. The last path may name nothing yet (a
// dangling link). After 40 links the path reached is given as it is.
std::string linkTarget(const std::string& path);

// Why `path` cannot be replaced, or "" when it can: its folder takes a new
// file (one is created there and removed), and what it names, if anything,
// is a regular file that may be written. Nothing existing is changed.
std::string reasonNotToReplace(const std::string& path);

// Removes the temporary files that a replacement of `path` left behind when
// its process was killed (SIGKILL, a crash, a power cut): files beside the
// link's target named as its temporary files are ("<name>.tmp-" and six
// letters or digits), owned by this user and last
// written before this process started, so that a replacement in progress in
// another process is never touched. Returns the paths removed.
std::vector<std::string> removeStaleTemporaries(const std::string& path);

// Replaces the file by `content`. The new file keeps the permission bits of
// the one it replaces, or has mode 0664 less the umask. Returns "" once the
// content is on disk under its name; otherwise the reason, with the file as
// it was and no temporary file left behind.
std::string replaceFile(const std::string& path, const std::string& content);

}  // namespace microag
