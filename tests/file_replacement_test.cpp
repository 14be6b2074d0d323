// Files replaced whole: the content arrives under the name at once, with the
// mode of the file it replaces; a symbolic link is followed; what cannot be
// replaced is refused with its reason and left as it was, with no temporary
// file behind.
#include "engine/file_replacement.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/fixtures.hpp"

using namespace microag;

namespace {

// A set, since the order of directory iteration is unspecified. Hidden names are included, so a
// leftover temporary file would show up; subfolders are not entered.
std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& input : std::filesystem::directory_iterator(directory)) {
    names.insert(input.path().filename().string());
  }
  return names;
}

// The mask drops the file type and keeps the permission and special bits. stat follows links, so a
// link gives its target's mode.
mode_t modeOf(const std::string& path) {
  struct stat state {};
  ::stat(path.c_str(), &state);
  return state.st_mode & 07777;
}

// The mask can be read through umask only by setting it, so the second call puts the old value
// back. It belongs to the whole process.
mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(FileReplacement, ANewFileOrAReplacedOneHoldsTheWholeContentWithItsMode) {
  TemporaryDirectory dir;
  const std::string fresh = dir.file("nuevo.txt");
  // An empty string means success, both for the check and for the replacement.
  EXPECT_EQ(reasonNotToReplace(fresh), "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the check left a file";
  EXPECT_EQ(replaceFile(fresh, "uno\n"), "");
  EXPECT_EQ(readFile(fresh), "uno\n");
  // A new file gets 0664 less the umask: with 022 that is 0644.
  EXPECT_EQ(modeOf(fresh), 0664 & ~currentUmask());

  const std::string old = dir.file("viejo.txt");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // replacement. Being longer, it would leave a visible tail if it were overwritten in place
  // without truncation.
  std::ofstream(old) << "a longer content than the new one\n";
  ::chmod(old.c_str(), 0600);
  EXPECT_EQ(replaceFile(old, "dos\n"), "");
  EXPECT_EQ(readFile(old), "dos\n");
  EXPECT_EQ(modeOf(old), 0600u);
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"nuevo.txt", "viejo.txt"}));
}

TEST(FileReplacement, ALinkIsFollowedAndStays) {
  TemporaryDirectory dir;
  std::filesystem::create_directory(dir.file("datos"));
  std::ofstream(dir.file("datos/real.txt")) << "old\n";
  // A link to a link, with targets relative to their own folders.
  std::filesystem::create_symlink("real.txt", dir.file("datos/enlace.txt"));
  std::filesystem::create_symlink("datos/enlace.txt", dir.file("arriba.txt"));
  // The second link's target counts from datos, where that link lies; resolved from the upper
  // folder it would name a file that does not exist.
  EXPECT_EQ(linkTarget(dir.file("arriba.txt")), dir.file("datos/real.txt"));
  EXPECT_EQ(replaceFile(dir.file("arriba.txt"), "new\n"), "");
  EXPECT_EQ(readFile(dir.file("datos/real.txt")), "new\n");
  // is_symlink looks at the name itself without following it, so this fails if the replacement put
  // a regular file over the link.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("arriba.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("datos/enlace.txt")));

  // A dangling link gets its target.
  std::filesystem::create_symlink("datos/aun-no.txt", dir.file("colgante.txt"));
  EXPECT_EQ(replaceFile(dir.file("colgante.txt"), "made\n"), "");
  EXPECT_EQ(readFile(dir.file("datos/aun-no.txt")), "made\n");
  EXPECT_EQ(namesIn(dir.file("datos")),
            (std::set<std::string>{"real.txt", "enlace.txt", "aun-no.txt"}));
}

TEST(FileReplacement, WhatCannotBeReplacedIsRefusedAndLeftAsItWas) {
  TemporaryDirectory dir;
  std::filesystem::create_directory(dir.file("carpeta"));
  ::mkfifo(dir.file("fifo").c_str(), 0600);
  // A link to itself, which can never be resolved.
  std::filesystem::create_symlink("bucle", dir.file("bucle"));
  const struct {
    const char* name;
    const char* reason;
  } testCases[] = {
      {"no/such/folder.txt", "No such file or directory"},
      {"carpeta", "Is a directory"},
      {"fifo", "not a regular file"},
      {"bucle", "Too many levels of symbolic links"},
  };
  const std::set<std::string> before = namesIn(dir.path());
  for (const auto& testCase : testCases) {
    SCOPED_TRACE(testCase.name);
    EXPECT_EQ(reasonNotToReplace(dir.file(testCase.name)), testCase.reason);
    // The replacement must refuse for the same reason as the check.
    EXPECT_EQ(replaceFile(dir.file(testCase.name), "x"), testCase.reason);
    EXPECT_EQ(namesIn(dir.path()), before);
  }
  // The listing above does not look inside the folder, so a temporary file left there needs its
  // own check.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("carpeta")));
}

}  // namespace
