#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "unit/platform_profile/ProfileTestFiles.h"

namespace {

using zel::test::Exists;
using zel::test::ReadBytes;
using zel::test::RunInChild;
using zel::test::TempDir;
using zel::test::WriteBytes;

const std::string kBefore = "[CONFIGURE]\r\nservertype=1\r\n" + std::string(4000, ';') + "\r\n";

bool WriteKey(const std::string& path) {
  return WritePrivateProfileStringW(L"CONFIGURE", L"servertype", L"2", zel::Utf8ToWide(path).c_str()) != FALSE;
}

std::size_t EntriesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(ProfileFailure, ADirectoryWhereTheFileShouldBe) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  EXPECT_FALSE(WriteKey(path));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ProfileFailure, AReadOnlyFile) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  WriteBytes(path, kBefore);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(WriteKey(path));
  EXPECT_EQ(ReadBytes(path), kBefore);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ProfileFailure, AMissingDirectory) {
  TempDir dir;
  EXPECT_FALSE(WriteKey(dir.File("no/such/configure.DATA")));
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

// A directory the writer may not change; root may change any, so the write runs in a child that
// gives up root first.
TEST(ProfileFailure, AReadOnlyDirectory) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  WriteBytes(path, kBefore);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  const int result = RunInChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    return WriteKey(path) ? 1 : 0;
  });
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), kBefore);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A full disk, as the writer sees it: writes beyond a size limit fail.
TEST(ProfileFailure, AFullDisk) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  WriteBytes(path, kBefore);
  const int result = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    return WriteKey(path) ? 1 : 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), kBefore);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ProfileFailure, ALockThatIsNeverReleased) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  WriteBytes(path, kBefore);
  const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  const auto edit = [](std::string& bytes, bool) {
    bytes = "changed";
    return zel::EditOutcome::kWrite;
  };
  EXPECT_FALSE(zel::EditFileAtomically(path, edit, std::chrono::milliseconds(100)));
  EXPECT_EQ(ReadBytes(path), kBefore);
  ::close(holder);
  EXPECT_TRUE(zel::EditFileAtomically(path, edit, std::chrono::milliseconds(100)));
  EXPECT_EQ(ReadBytes(path), "changed");
}

TEST(ProfileFailure, ARefusedEditCreatesNothing) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  EXPECT_FALSE(zel::EditFileAtomically(path, [](std::string&, bool) { return zel::EditOutcome::kRefuse; }));
  EXPECT_TRUE(zel::EditFileAtomically(path, [](std::string&, bool) { return zel::EditOutcome::kUnchanged; }));
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(EntriesIn(dir.Path()), 0u);
}

}  // namespace
