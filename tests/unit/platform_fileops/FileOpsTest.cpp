/*
 * Runs the platform file layer against real files in a per-process temporary directory: making
 * directory trees, moving with and without replacement, deleting, and FileHandle reading, writing,
 * truncating, creating with a mode and refusing directories. The fixture makes the directory in
 * SetUp and removes it whatever happened in TearDown. Its helpers turn paths into the wide strings
 * the layer takes and read or write whole files in binary mode.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/FileOps.h"
#include "platform/Strings.h"

namespace fs = std::filesystem;

namespace {

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent runs of the binary apart.
    dir_ = fs::temp_directory_path() / ("zel-fileops-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::wstring W(const fs::path& p) const { return zel::Utf8ToWide(p.string()); }
  void Write(const fs::path& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }
  std::string Read(const fs::path& p) const {
    std::ostringstream text;
    text << std::ifstream(p, std::ios::binary).rdbuf();
    return text.str();
  }
  fs::path dir_;
};

TEST_F(FileOpsTest, DirectoryTreeIsCreatedAndAFileInTheWayFailsIt) {
  // A trailing slash is accepted.
  EXPECT_TRUE(zel::CreateDirectoryTree(W(dir_ / "a" / "b" / "c") + L"/"));
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "b" / "c"));
  // A directory that already exists counts as success.
  EXPECT_TRUE(zel::CreateDirectoryTree(W(dir_ / "a")));
  Write(dir_ / "file", "x");
  // A plain file in the path makes the tree fail, as does an empty path below.
  EXPECT_FALSE(zel::CreateDirectoryTree(W(dir_ / "file" / "sub")));
  EXPECT_FALSE(zel::CreateDirectoryTree(L""));
}

TEST_F(FileOpsTest, MoveReplacesOnlyWhenAsked) {
  Write(dir_ / "from", "new");
  Write(dir_ / "to", "old");
  // Flag 0 refuses to overwrite and leaves both files as they were.
  EXPECT_FALSE(MoveFileExW(W(dir_ / "from").c_str(), W(dir_ / "to").c_str(), 0));
  EXPECT_EQ(Read(dir_ / "to"), "old");
  EXPECT_TRUE(fs::exists(dir_ / "from"));
  EXPECT_TRUE(MoveFileExW(W(dir_ / "from").c_str(), W(dir_ / "to").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Read(dir_ / "to"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "from"));
  // Moving to a name not yet taken needs no flag.
  EXPECT_TRUE(MoveFileExW(W(dir_ / "to").c_str(), W(dir_ / "moved").c_str(), 0));
  EXPECT_EQ(Read(dir_ / "moved"), "new");
}

TEST_F(FileOpsTest, DeleteRemovesFilesButNotDirectories) {
  Write(dir_ / "file", "x");
  fs::create_directories(dir_ / "sub");
  EXPECT_TRUE(DeleteFileW(W(dir_ / "file").c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "file"));
  // A second delete of the same file fails.
  EXPECT_FALSE(DeleteFileW(W(dir_ / "file").c_str()));
  EXPECT_FALSE(DeleteFileW(W(dir_ / "sub").c_str()));
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
}

TEST_F(FileOpsTest, HandleReadsWritesTruncatesAndRefusesDirectories) {
  Write(dir_ / "in", "hello world");
  zel::FileHandle in = zel::FileHandle::OpenForReading(W(dir_ / "in"));
  ASSERT_TRUE(in.IsOpen());
  std::uint64_t size = 0;
  ASSERT_TRUE(in.Size(size));
  EXPECT_EQ(size, 11u);
  char buffer[32];
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 11);
  // At end of file Read returns 0.
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 0);

  Write(dir_ / "out", "previous contents");
  zel::FileHandle out = zel::FileHandle::OpenForWriting(W(dir_ / "out"));
  ASSERT_TRUE(out.IsOpen());
  // Truncate empties "previous contents", so only "abc" remains.
  ASSERT_TRUE(out.Truncate());
  EXPECT_EQ(out.Write("abc", 3), 3);
  EXPECT_TRUE(out.Flush());
  out.Close();
  EXPECT_EQ(Read(dir_ / "out"), "abc");

  zel::FileHandle created = zel::FileHandle::OpenForWriting(W(dir_ / "new"), 0600);
  ASSERT_TRUE(created.IsOpen());
  // A new file gets exactly owner read and write from the 0600 mode.
  EXPECT_EQ(fs::status(dir_ / "new").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_FALSE(zel::FileHandle::OpenForReading(W(dir_)).IsOpen());
  EXPECT_FALSE(zel::FileHandle::OpenForReading(W(dir_ / "missing")).IsOpen());
  EXPECT_FALSE(zel::FileHandle::OpenForWriting(W(dir_)).IsOpen());
}

}  // namespace
