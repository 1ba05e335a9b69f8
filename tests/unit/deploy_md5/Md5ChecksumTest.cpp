/*
 * Tests the MD5 digest class and the file-digest helper. It checks known answers for fixed inputs,
 * equal results for any split of the input across Update calls, and that Final starts a new
 * message. It also checks that file digests agree with the system md5sum tool. Digests are
 * compared as 32 upper-case hex characters, so md5sum's lower-case output is upper-cased first.
 * Failure cases expect false and an emptied output string.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <string>

#include "deploy/Md5Checksum.h"
#include "platform/Strings.h"

namespace {

// Hashes all the string's bytes in one Update call and returns Final's hex text.
std::wstring Digest(const std::string& text) {
  CMD5Checksum md5;
  md5.Update(reinterpret_cast<const BYTE*>(text.data()), text.size());
  return md5.Final();
}

// Converts from UTF-8, then upper-cases each wide character.
std::wstring Upper(std::string text) {
  std::wstring wide = zel::Utf8ToWide(text);
  for (auto& c : wide) c = static_cast<wchar_t>(std::towupper(c));
  return wide;
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zel-md5-XXXXXX";
    // mkdtemp rewrites the X's in place, so pattern then holds the created path; on failure path_
    // stays empty.
    path_ = ::mkdtemp(pattern) ? pattern : "";
  }
  // The single quotes keep the path as one shell word for rm.
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string File(const std::string& name, const std::string& content) const {
    const std::string path = path_ + "/" + name;
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// md5sum's answer, upper-cased like ours.
std::wstring Md5Sum(const std::string& path) {
  std::string out;
  if (FILE* pipe = ::popen(("md5sum '" + path + "'").c_str(), "r")) {
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  // md5sum prints the hex digest, a blank, then the name, and only the part before the first blank
  // is kept. If popen fails, out is empty and the result is empty.
  return Upper(out.substr(0, out.find(' ')));
}

}  // namespace

TEST(Md5, Rfc1321TestSuite) {
  struct Case { std::string input; const wchar_t* digest; };
  const Case cases[] = {
      {"", L"D41D8CD98F00B204E9800998ECF8427E"},
      {"a", L"0CC175B9C0F1B6A831C399E269772661"},
      {"abc", L"900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", L"F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", L"C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       L"D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       L"57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Digest(c.input), c.digest) << c.input;
}

TEST(Md5, PiecesGiveTheSameDigestAsTheWhole) {
  std::string text;
  // 200 bytes stepping by 7, which spans more than three 64-byte blocks.
  for (int i = 0; i < 200; ++i) text += static_cast<char>(i * 7 + 3);
  const std::wstring whole = Digest(text);
  // Every cut from 0 to the full length, including an empty first or second piece, must give the
  // whole-message digest.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    CMD5Checksum md5;
    md5.Update(reinterpret_cast<const BYTE*>(text.data()), cut);
    md5.Update(reinterpret_cast<const BYTE*>(text.data()) + cut, text.size() - cut);
    ASSERT_EQ(md5.Final(), whole) << cut;
  }
}

TEST(Md5, FinalStartsANewMessage) {
  CMD5Checksum md5;
  const BYTE junk[] = {1, 2, 3};
  md5.Update(junk, sizeof junk);
  md5.Final();
  md5.Update(reinterpret_cast<const BYTE*>("abc"), 3);
  // The junk hashed before the first Final has no effect on the second digest.
  EXPECT_EQ(md5.Final(), L"900150983CD24FB0D6963F7D28E17F72");
}

TEST(Md5, FileDigestMatchesMd5sum) {
  TempDir dir;
  std::string content;
  // Crosses the read chunks and the 64-byte blocks at odd places.
  for (size_t i = 0; i < 3 * 65536 + 17; ++i) content += static_cast<char>((i * 131 + i / 977) & 0xff);
  // A 196625-byte file, an empty file, and a file whose name has non-ASCII characters and a blank.
  const std::string files[] = {dir.File("big.bin", content), dir.File("empty", ""),
                               dir.File("密钥 key.pem", "-----BEGIN KEY-----\n")};
  for (const auto& path : files) {
    // Seeded with text so that a call which left it untouched would fail the comparison.
    std::wstring md5 = L"stale";
    ASSERT_TRUE(ComputeFileMd5(zel::Utf8ToWide(path), md5)) << path;
    EXPECT_EQ(md5, Md5Sum(path)) << path;
    EXPECT_EQ(md5.size(), 32u);
  }
}

TEST(Md5, FileFailuresLeaveTheDigestEmpty) {
  TempDir dir;
  // A missing file, a directory and an empty path must all fail.
  const std::string paths[] = {dir.Path() + "/missing", dir.Path(), ""};
  for (const auto& path : paths) {
    std::wstring md5 = L"stale";
    EXPECT_FALSE(ComputeFileMd5(zel::Utf8ToWide(path), md5)) << path;
    EXPECT_TRUE(md5.empty()) << path;
  }
  if (::geteuid() != 0) {  // root reads anything
    const std::string locked = dir.File("locked", "secret");
    ::chmod(locked.c_str(), 0);
    std::wstring md5 = L"stale";
    EXPECT_FALSE(ComputeFileMd5(zel::Utf8ToWide(locked), md5));
    EXPECT_TRUE(md5.empty());
  }
}
