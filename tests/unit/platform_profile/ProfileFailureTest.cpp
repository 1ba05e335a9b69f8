#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// A small tmpfs mounted on a fresh directory for the life of the object; unmounted (lazily, so
// that a file still open cannot keep it) and removed however the test ends.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(const std::string& options) {
    if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir_.Path().c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& Path() const { return dir_.Path(); }

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string error_;
};

// Writes to `path` until the file system has no room left.
void FillUp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, "x", 1) > 0) {
  }
  ::close(fd);
}

// A real full file system, not a size limit of the writer: every kind of write fails, the store
// keeps every byte and no temporary file is left; once space is freed, the write goes through.
TEST(ProfileFailure, AFullFileSystem) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  SmallTmpfs fs("size=64k,mode=0700");
  if (!fs.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << fs.Error();
  const std::string path = fs.File("configure.DATA");
  const std::string head = "[KEEP]\r\nx=1\r\n[CONFIGURE]\r\nservertype=1\r\nweb_ip=10.0.0.1\r\n";
  const std::string before = head + std::string(6000, ';') + "\r\n";
  WriteBytes(path, before);
  FillUp(fs.File("filler"));
  struct Write { const wchar_t* section; const wchar_t* key; const wchar_t* value; };
  const Write writes[] = {
      {L"CONFIGURE", L"web_port", L"8080"},   // a new key
      {L"CONFIGURE", L"servertype", L"3"},    // a changed value
      {L"CONFIGURE", L"web_ip", nullptr},     // a deleted key
      {L"OTHER", L"k", L"v"},                 // a new section
      {L"CONFIGURE", nullptr, nullptr},       // a deleted section
  };
  const std::wstring file = zel::Utf8ToWide(path);
  for (const auto& w : writes) {
    EXPECT_FALSE(WritePrivateProfileStringW(w.section, w.key, w.value, file.c_str()))
        << zel::WideToUtf8(w.section) << " / " << (w.key ? zel::WideToUtf8(w.key) : "(null)");
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(EntriesIn(fs.Path()), 2u);
  }
  // A store that does not exist yet is not left behind empty.
  const std::string fresh = fs.File("fresh.DATA");
  EXPECT_FALSE(WriteKey(fresh));
  EXPECT_FALSE(Exists(fresh));
  EXPECT_EQ(EntriesIn(fs.Path()), 2u);

  ASSERT_EQ(::unlink(fs.File("filler").c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"CONFIGURE", L"web_port", L"8080", file.c_str()));
  EXPECT_EQ(ReadBytes(path), head + "web_port=8080\r\n" + std::string(6000, ';') + "\r\n");
  EXPECT_EQ(EntriesIn(fs.Path()), 1u);
}

// Reads of a store that cannot be read give the defaults; the reason is there to be told.
// Root reads any file, so the read runs in a child that gives up root first.
TEST(ProfileFailure, AFileWithoutReadPermissionHasItsReasonTold) {
  TempDir dir;
  const std::string path = dir.File("configure.DATA");
  WriteBytes(path, kBefore);
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const int result = RunInChild([&] {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
    const auto problem = zel::ProfileReadProblem(zel::Utf8ToWide(path));
    wchar_t out[8];
    GetPrivateProfileStringW(L"CONFIGURE", L"servertype", L"d", out, 8, zel::Utf8ToWide(path).c_str());
    return problem == L"Permission denied" && std::wstring(out) == L"d" ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(zel::ProfileReadProblem(zel::Utf8ToWide(dir.File("missing"))), std::nullopt);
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
