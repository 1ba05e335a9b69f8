/*
 * Tests IsFileTrusted and OpenTrustedFile on files and directories given exact modes inside a
 * fresh directory under /tmp. The fixture creates that root in SetUp and removes it in TearDown.
 * Dir and File create entries under it and then chmod them, so the process umask never changes a
 * case. The cases cover these rules: a file fails if group or others may write it, and so does its
 * own directory even when sticky. Higher directories may be writable by others only if sticky.
 * Only regular files pass, foreign owners fail, and an opened TrustedFile keeps the checked
 * content after its name is replaced.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileTrust.h"
#include "platform/Strings.h"

namespace {

// Used as a foreign user and group for chown.
constexpr uid_t kNobody = 65534;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A private directory (0700, ours) under /tmp, whose sticky bit keeps it in place.
class FileTrust : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-trust-XXXXXX";
    // mkdtemp rewrites the X's in place with a 0700 directory, so pattern then holds the real
    // path.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  std::string Dir(const std::string& relative, mode_t mode) {
    const std::string path = root_ + "/" + relative;
    // Created 0700 first so the test can put files inside; the requested mode is applied
    // afterwards.
    EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  std::string File(const std::string& relative, mode_t mode, const std::string& content = "tool") {
    const std::string path = root_ + "/" + relative;
    // The temporary stream writes and closes at the end of this statement, before chmod runs.
    std::ofstream(path) << content;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    return path;
  }
  static bool Trusted(const std::string& path) { return zel::IsFileTrusted(zel::Utf8ToWide(path)); }

  std::string root_;
};

}  // namespace

TEST_F(FileTrust, FileModesDecide) {
  struct Case { mode_t mode; bool trusted; };
  const Case cases[] = {
      {0755, true}, {0644, true}, {0600, true}, {0444, true},
      {0775, false}, {0664, false}, {0646, false}, {0666, false},
  };
  for (const auto& c : cases) {
    // The name holds the mode in decimal; for example 0755 gives "tool-493".
    const std::string path = File("tool-" + std::to_string(c.mode), c.mode);
    EXPECT_EQ(Trusted(path), c.trusted) << std::oct << c.mode;
  }
}

TEST_F(FileTrust, DirectoryModesDecide) {
  struct Case { mode_t mode; bool trusted; };
  const Case cases[] = {
      {0755, true}, {0700, true}, {0555, true},
      {0775, false}, {0757, false}, {0777, false}, {01777, false},  // sticky is not enough here
  };
  for (const auto& c : cases) {
    // The directory stays writable until the file exists. Only then is the case mode applied,
    // since a 0555 directory would refuse the new file.
    const std::string dir = Dir("d" + std::to_string(c.mode), 0700);
    const std::string path = File("d" + std::to_string(c.mode) + "/tool", 0755);
    ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
    EXPECT_EQ(Trusted(path), c.trusted) << std::oct << c.mode;
  }
}

TEST_F(FileTrust, HigherDirectoriesMustBeStickyWhenOthersMayWrite) {
  struct Case { mode_t mode; bool trusted; };
  // Modes of the directory two levels up: 01777 passes only because of the sticky bit, while 0777
  // and 0775 fail.
  const Case cases[] = {{0755, true}, {01777, true}, {0777, false}, {0775, false}};
  for (const auto& c : cases) {
    const std::string top = "a" + std::to_string(c.mode);
    Dir(top, 0700);
    Dir(top + "/b", 0755);
    const std::string path = File(top + "/b/tool", 0755);
    ASSERT_EQ(::chmod((root_ + "/" + top).c_str(), c.mode), 0);
    EXPECT_EQ(Trusted(path), c.trusted) << std::oct << c.mode;
  }
}

TEST_F(FileTrust, OnlyRegularFilesAreTrusted) {
  const std::string good = File("good", 0755);
  const std::string link = root_ + "/link";
  ASSERT_EQ(::symlink(good.c_str(), link.c_str()), 0);
  const std::string fifo = root_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = Dir("dir", 0755);
  // A symlink to a trusted file still fails. So do paths that name a directory or add "/." after a
  // file, and missing, empty and root paths.
  const std::string paths[] = {link, fifo, dir, dir + "/", root_ + "/missing", "", good + "/.", "/"};
  for (const auto& path : paths) EXPECT_FALSE(Trusted(path)) << path;
  EXPECT_TRUE(Trusted(good));
  // A NUL inside the wide path must be rejected rather than cut short to the trusted path before
  // it.
  EXPECT_FALSE(zel::IsFileTrusted(zel::Utf8ToWide(good) + std::wstring(1, L'\0') + L"x"));
}

TEST_F(FileTrust, OwnerMustBeRootOrTheUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
  const std::string file = File("foreign", 0755);
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  EXPECT_FALSE(Trusted(file));

  const std::string dir = Dir("foreign-dir", 0755);
  const std::string inside = File("foreign-dir/tool", 0755);
  // Checked before the chown, so the later failure can only come from the directory's new owner.
  EXPECT_TRUE(Trusted(inside));
  ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
  EXPECT_FALSE(Trusted(inside));
}

TEST_F(FileTrust, TheOpenedFileIsTheCheckedOneEvenAfterTheNameChanges) {
  const std::string path = File("tool", 0755, "checked");
  std::optional<zel::TrustedFile> file = zel::OpenTrustedFile(zel::Utf8ToWide(path));
  ASSERT_TRUE(file.has_value());
  const std::string other = File("other", 0666, "swapped in");
  // rename atomically replaces the checked name with a world-writable file.
  ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);

  // FdPath reads through the descriptor opened at check time, so it still sees "checked" while the
  // name itself now fails.
  EXPECT_EQ(ReadAll(file->FdPath()), "checked");
  EXPECT_FALSE(Trusted(path));
  // The moved-to TrustedFile keeps the same open file.
  zel::TrustedFile moved = std::move(*file);
  EXPECT_EQ(ReadAll(moved.FdPath()), "checked");
}
