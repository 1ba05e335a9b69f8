// Hand-edited files: how names, headers and repeated sections read and where a write then goes.
// The suite's other readers of configure.DATA follow the system's rules, so this store must too.
#include <gtest/gtest.h>

#include <string>

#include "platform/Profile.h"
#include "unit/platform_profile/ProfileTestFiles.h"

namespace {

using zel::test::ReadBytes;
using zel::test::TempDir;
using zel::test::WriteBytes;

struct DamagedCase {
  const char* before;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* read;  // nullptr: the default
  const char* after;    // the file after writing "new" to the same section and key
};

TEST(ProfileDamagedFile, NamesHeadersAndRepeatedSectionsFollowTheSystemRules) {
  const DamagedCase cases[] = {
      // Names lose spaces only: a tab or vertical tab belongs to the name.
      {"[s]\n\tk=1\n", L"s", L"k", nullptr, "[s]\n\tk=1\nk=new\n"},
      {"[s]\n\tk=1\n", L"s", L"\tk", L"1", "[s]\n\tk=new\n"},
      {"[s]\nk\t=1\n", L"s", L"k", nullptr, "[s]\nk\t=1\nk=new\n"},
      {"[s]\nk\v=1\n", L"s", L"k\v", L"1", "[s]\nk\v=new\n"},
      {"[s]\n  k  =1\n", L"s", L" k ", L"1", "[s]\n  k  =new\n"},
      {"[\ts]\nk=1\n", L"s", L"k", nullptr, "[\ts]\nk=1\n[s]\nk=new\n"},
      {"[\ts]\nk=1\n", L"\ts", L"k", L"1", "[\ts]\nk=new\n"},
      {"[ s\v]\nk=1\n", L"s\v", L"k", L"1", "[ s\v]\nk=new\n"},
      // A header's name ends at its first "]"; what follows it on the line is ignored.
      {"[a]b]\nk=1\n", L"a", L"k", L"1", "[a]b]\nk=new\n"},
      {"[a]b]\nk=1\n", L"a]b", L"k", nullptr, nullptr},
      {"[s] ; note\nk=1\n", L"s", L"k", L"1", "[s] ; note\nk=new\n"},
      // A header without "]" still opens the section named by what follows "[".
      {"[s]\n[broken\nk=1\n", L"s", L"k", nullptr, "[s]\nk=new\n[broken\nk=1\n"},
      {"[s]\n[broken\nk=1\n", L"broken", L"k", L"1", "[s]\n[broken\nk=new\n"},
      {"[ broken \nk=1\n", L"BROKEN", L"k", L"1", "[ broken \nk=new\n"},
      {"[\nk=1\n", L"", L"k", L"1", "[\nk=new\n"},
      // A section that appears twice: reads and writes use the first one.
      {"[s]\nx=1\n[t]\nk=t\n[S]\nk=later\n", L"s", L"k", nullptr,
       "[s]\nx=1\nk=new\n[t]\nk=t\n[S]\nk=later\n"},
      {"[s]\nk=first\n[S]\nk=later\n", L"S", L"K", L"first", "[s]\nk=new\n[S]\nk=later\n"},
      // Values keep their rules: surrounding blanks and a matching pair of quotes go.
      {"[s]\nk=\t\"q\" \n", L"s", L"k", L"q", "[s]\nk=\tnew\n"},
      {"[s]\n\tk\t=\t1\t\n", L"s", L"\tk\t", L"1", "[s]\n\tk\t=\tnew\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("t.ini");
    const std::wstring file = zel::Utf8ToWide(path);
    WriteBytes(path, c.before);
    const std::string where = std::string(c.before) + " / " + zel::WideToUtf8(c.section) + " / " +
                              zel::WideToUtf8(c.key);
    wchar_t out[64];
    GetPrivateProfileStringW(c.section, c.key, L"<default>", out, 64, file.c_str());
    EXPECT_EQ(std::wstring(out), c.read ? c.read : L"<default>") << where;

    const bool written = WritePrivateProfileStringW(c.section, c.key, L"new", file.c_str()) != FALSE;
    EXPECT_EQ(written, c.after != nullptr) << where;
    EXPECT_EQ(ReadBytes(path), c.after ? c.after : c.before) << where;
    if (!written) continue;
    GetPrivateProfileStringW(c.section, c.key, L"<default>", out, 64, file.c_str());
    EXPECT_EQ(std::wstring(out), L"new") << where;
  }
}

TEST(ProfileDamagedFile, DeletesAndListsUseTheFirstSectionOfAName) {
  TempDir dir;
  const std::string path = dir.File("t.ini");
  const std::wstring file = zel::Utf8ToWide(path);
  WriteBytes(path, "[s]\na=1\nk=1\n[t]\n[S]\nk=2\nb=2\n");
  wchar_t out[64];
  const DWORD n = GetPrivateProfileStringW(L"s", nullptr, L"", out, 64, file.c_str());
  EXPECT_EQ(std::wstring(out, n), std::wstring(L"a\0k\0", 4));
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", nullptr, file.c_str()));
  EXPECT_EQ(ReadBytes(path), "[s]\na=1\n[t]\n[S]\nk=2\nb=2\n");
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"b", nullptr, file.c_str()));  // not in the first
  EXPECT_EQ(ReadBytes(path), "[s]\na=1\n[t]\n[S]\nk=2\nb=2\n");
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(ReadBytes(path), "[t]\n[S]\nk=2\nb=2\n");
}

}  // namespace
