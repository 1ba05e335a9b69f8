/*
 * Checks GetPrivateProfileStringW and GetPrivateProfileIntW against expected results for many file
 * contents. Each case writes its bytes to a fresh TempDir, or writes no file at all, then calls
 * the reader with the wide path. It compares both the returned count and the buffer. The cases
 * cover name matching, quotes, truncation, name lists, integer parsing, UTF-16 decoding, arbitrary
 * bytes and paths that are not readable files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Profile.h"
#include "unit/platform_profile/ProfileTestFiles.h"

namespace {

using zel::test::TempDir;
using zel::test::WriteBytes;

// As a case's content, this makes the loop skip WriteBytes, so the path does not exist when the
// reader runs.
constexpr const char* kMissing = nullptr;  // no file at all

// size is the buffer length in wchar_t passed to the reader. expectedReturn is the count of
// characters copied, not counting the terminating NUL.
struct ReadCase {
  const char* content;  // file bytes, or kMissing
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* def;
  DWORD size;
  const wchar_t* expected;
  DWORD expectedReturn;
};

TEST(ProfileRead, NamedKeysFollowTheSystemRules) {
  const std::string basic = "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\nname4=a\r\n[section2]\r\n";
  // Traced examples: with size 4, "val1" becomes "val" and the call returns 3, because one slot is
  // kept for the NUL, while size 5 fits "val1" whole. A default of "default  " loses its trailing
  // blanks and returns 7, and a key with no "=" (name3) reads as absent.
  const ReadCase cases[] = {
      {kMissing, L"section1", L"name1", L"default", 260, L"default", 7},
      {kMissing, L"section1", L"name1", nullptr, 260, L"", 0},
      {basic.c_str(), L"section1", L"name1", L"default", 260, L"val1", 4},
      {basic.c_str(), L"SECTION1", L"NaMe1", L"default", 260, L"val1", 4},
      {basic.c_str(), L"  section1 ", L" name1  ", L"default", 260, L"val1", 4},
      {basic.c_str(), L"section1", L"name2", L"default", 260, L"val2", 4},
      {basic.c_str(), L"section1", L"name3", L"default", 260, L"default", 7},
      {basic.c_str(), L"section1", L"notakey", L"default  ", 260, L"default", 7},
      {basic.c_str(), L"section1", L"notakey", L"one two", 260, L"one two", 7},
      {basic.c_str(), L"notasection", L"name1", L"default", 260, L"default", 7},
      {basic.c_str(), L"section2", L"name1", L"", 260, L"", 0},
      {basic.c_str(), L"section1", L"name1", L"default", 4, L"val", 3},
      {basic.c_str(), L"section1", L"name1", L"default", 5, L"val1", 4},
      {basic.c_str(), L"section1", L"name4", L"default", 1, L"", 0},
      {basic.c_str(), L"section1", L"", L"default", 260, L"default", 7},
      // Carriage returns alone and line feeds alone end lines too.
      {"[s]\rk=cr\r", L"s", L"k", L"", 260, L"cr", 2},
      {"[s]\nk=lf", L"s", L"k", L"", 260, L"lf", 2},
      {"\xEF\xBB\xBF[s]\nk=bom\n", L"s", L"k", L"", 260, L"bom", 3},
      // Spaces around names and blanks around values go; blanks inside stay.
      {"[ s ]\n  k  = \t a b \t\n", L"s", L"k", L"", 260, L"a b", 3},
      // The first of two equal keys counts.
      {"[s]\nk=first\nK=second\n", L"s", L"k", L"", 260, L"first", 5},
      {"[s]\nk=first\n[S]\nk=later\n", L"s", L"k", L"", 260, L"first", 5},
      // Quotes: only a matching pair around the whole value goes.
      {"[s]\nk='single'\n", L"s", L"k", L"", 260, L"single", 6},
      {"[s]\nk=\"open\n", L"s", L"k", L"", 260, L"\"open", 5},
      {"[s]\nk=\"mixed'\n", L"s", L"k", L"", 260, L"\"mixed'", 7},
      {"[s]\nk=\"\n", L"s", L"k", L"", 260, L"\"", 1},
      {"[s]\nk=\"\"\n", L"s", L"k", L"x", 260, L"", 0},
      {"[s]\nk = \" padded \" \n", L"s", L"k", L"", 260, L" padded ", 8},
      // Split at the first "="; ";" inside a value is part of it; a ";" line is a comment.
      {"[s]\nk=a=b;;\n", L"s", L"k", L"", 260, L"a=b;;", 5},
      {"[s]\n;k=commented\n", L"s", L"k", L"d", 260, L"d", 1},
      {"[s]\n;k=commented\nk=live\n", L"s", L"k", L"d", 260, L"live", 4},
      // Lines before the first header belong to no section; "[]" is the empty-named one.
      {"k=none\n[]\nk=empty\n", L"", L"k", L"", 260, L"empty", 5},
      {"k=none\n[s]\n", L"s", L"k", L"d", 260, L"d", 1},
      // Non-ASCII names and values, and case folding beyond ASCII.
      {"[配置]\nÄrger=wert\nk=中文值\n", L"配置", L"äRGER", L"", 260, L"wert", 4},
      {"[配置]\nÄrger=wert\nk=中文值\n", L"配置", L"k", L"", 260, L"中文值", 3},
  };
  // Each case gets its own directory, so no file written by one case is seen by the next.
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("t.ini");
    if (c.content) WriteBytes(path, c.content);
    // The buffer is prefilled with '#' so any slot the call did not write shows up as '#' rather
    // than stack leftovers.
    wchar_t out[300];
    std::fill(std::begin(out), std::end(out), L'#');
    const DWORD n = GetPrivateProfileStringW(c.section, c.key, c.def, out, c.size,
                                             zel::Utf8ToWide(path).c_str());
    // This label identifies the failing case in the messages, with "(missing)" standing in for no
    // file.
    const std::string where = std::string(c.content ? c.content : "(missing)") + " / " +
                              zel::WideToUtf8(c.section) + " / " + zel::WideToUtf8(c.key);
    EXPECT_EQ(n, c.expectedReturn) << where;
    EXPECT_EQ(std::wstring(out), c.expected) << where;
  }
}

// A 300-character value read into a 0x103 (259) slot buffer gives 258 characters plus the NUL, so
// the return value is size - 1.
TEST(ProfileRead, LongValuesAreCutToTheBuffer) {
  TempDir dir;
  const std::wstring value(300, L'v');
  WriteBytes(dir.File("t.ini"), "[CONFIGURE]\r\nk=" + std::string(300, 'v') + "\r\n");
  wchar_t out[0x103];
  EXPECT_EQ(GetPrivateProfileStringW(L"CONFIGURE", L"k", L"", out, 0x103, dir.WideFile("t.ini").c_str()), 258u);
  EXPECT_EQ(std::wstring(out), value.substr(0, 258));
}

// With size 0, out keeps "xyz", and a null buffer with a nonzero size still returns 0.
TEST(ProfileRead, ZeroSizeOrNoBufferTouchesNothing) {
  TempDir dir;
  WriteBytes(dir.File("t.ini"), "[s]\nk=v\n");
  wchar_t out[4] = {L'x', L'y', L'z', 0};
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", out, 0, dir.WideFile("t.ini").c_str()), 0u);
  EXPECT_EQ(std::wstring(out), L"xyz");
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", nullptr, 10, dir.WideFile("t.ini").c_str()), 0u);
}

// This splits a NUL-separated name list of `length` characters, not counting the final NUL. Each
// step moves past one name and its NUL. For example, "a\0bc\0" with length 5 yields "a" at 0, "bc"
// at 2, and stops at 5.
std::vector<std::wstring> SplitList(const wchar_t* buffer, DWORD length) {
  std::vector<std::wstring> names;
  for (DWORD i = 0; i < length;) {
    names.emplace_back(buffer + i);
    i += static_cast<DWORD>(names.back().size()) + 1;
  }
  return names;
}

TEST(ProfileRead, NullSectionOrKeyListsNames) {
  TempDir dir;
  WriteBytes(dir.File("t.ini"),
             "[section1]\r\nname1=val1\r\nname2=\r\nname3\r\nNAME1=dup\r\n[ section2 ]\r\n[SECTION1]\r\nname4=x\r\n");
  const std::wstring file = dir.WideFile("t.ini");
  wchar_t out[100];
  // With a null section, the call lists section names and ignores the key and default. Here "[
  // section2 ]" is trimmed, and "[SECTION1]" is not listed again because names are compared
  // without case.
  DWORD n = GetPrivateProfileStringW(nullptr, L"ignored", L"d", out, 100, file.c_str());
  EXPECT_EQ(SplitList(out, n), (std::vector<std::wstring>{L"section1", L"section2"}));
  // The list ends with a second NUL right after the returned count.
  EXPECT_EQ(out[n], L'\0');
  // The key list leaves out name3, which has no "=", and NAME1, which repeats name1 without regard
  // to case.
  n = GetPrivateProfileStringW(L"Section1", nullptr, L"d", out, 100, file.c_str());
  // Keys of the first section of the name only.
  EXPECT_EQ(SplitList(out, n), (std::vector<std::wstring>{L"name1", L"name2"}));
  // Cut to fit: the return value is size - 2 and the list still ends in two NULs.
  n = GetPrivateProfileStringW(L"section1", nullptr, L"d", out, 10, file.c_str());
  // With size 10 the list is cut to "name1\0na\0\0", which is 8 characters before the final NUL
  // and equals size - 2.
  EXPECT_EQ(n, 8u);
  EXPECT_EQ(std::wstring(out, 10), std::wstring(L"name1\0na\0\0", 10));
  // A missing file with a null section gives an empty list: 0 and a leading NUL.
  n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, out, 100, dir.WideFile("missing").c_str());
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(out[0], L'\0');
}

// The value nullptr means the key is absent, so only an absent, blank or "" value yields def,
// while "abc" yields 0. The result is a UINT that wraps modulo 2^32, so -1 is 4294967295 and
// 4294967297 is 1. Parsing stops at the first character that does not fit, so "42A…" gives 42. A
// lowercase "0x", "0o" or "0b" prefix picks base 16, 8 or 2, but "0X1A" stops at the X and gives
// 0.
TEST(ProfileRead, IntegersParseAsTheSystemDoes) {
  struct Case { const char* value; int def; UINT expected; };
  const Case cases[] = {
      {nullptr, -1, 4294967295u}, {nullptr, 7, 7}, {"", 7, 7}, {"   ", 7, 7}, {"\"\"", 7, 7},
      {"-1", 1, 4294967295u}, {"1", -1, 1}, {"+1", -1, 1}, {"  42  ", 0, 42}, {"\"17\"", 0, 17},
      {"4294967296", -1, 0}, {"4294967297", 1, 1}, {"-4294967297", 1, 4294967295u},
      {"42A94967297", -1, 42}, {"B4294967297", -1, 0}, {"abc", 5, 0}, {"-", 5, 0},
      {"007", 0, 7}, {"0x1A", 0, 26}, {"0x", 9, 0}, {"0o17", 0, 15}, {"0b101", 0, 5}, {"-0x10", 0, 4294967280u},
      {"0X1A", 0, 0}, {"12abc", 0, 12}, {"1 2", 0, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteBytes(dir.File("t.ini"), c.value ? std::string("[s]\nk=") + c.value + "\n" : "[s]\n");
    EXPECT_EQ(GetPrivateProfileIntW(L"s", L"k", c.def, dir.WideFile("t.ini").c_str()), c.expected)
        << (c.value ? c.value : "(missing)");
  }
}

// The text is encoded by hand: after the FF FE or FE FF mark, each UTF-16 unit is split into low
// and high bytes, ordered by endianness. In both orders the value reads as the 5 characters "中文
// ok".
TEST(ProfileRead, Utf16FilesAreDecoded) {
  const std::u16string text = u"[s]\r\nk=中文 ok\r\n";
  for (const bool bigEndian : {false, true}) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
      const char lo = static_cast<char>(unit & 0xFF);
      const char hi = static_cast<char>(unit >> 8);
      bytes += bigEndian ? hi : lo;
      bytes += bigEndian ? lo : hi;
    }
    TempDir dir;
    WriteBytes(dir.File("t.ini"), bytes);
    wchar_t out[50];
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"", out, 50, dir.WideFile("t.ini").c_str()), 5u);
    EXPECT_EQ(std::wstring(out), L"中文 ok");
  }
}

// A fixed seed gives the same 100 KiB of pseudo-random bytes on every run. For every input, the
// string read must fit in 258 characters and end in a NUL. The integer and list calls only have to
// return.
TEST(ProfileRead, AnyContentReadsWithoutHarm) {
  std::string binary;
  unsigned seed = 12345;
  for (int i = 0; i < 100 * 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    binary += static_cast<char>(seed >> 16);
  }
  const std::string inputs[] = {
      "", std::string(1, '\0'), "\xFF\xFE", "\xFF\xFE[", "\xEF\xBB", "[", "]", "=", "[=]\n=\n",
      std::string("[s]\0k=v\n", 8), std::string("[s]\nk=v\0w\n", 10), "[s]\nk=\x01\x02\x7f\n",
      "[s]\nk=\xC3\x28\xED\xA0\x80\xF4\x90\x80\x80\n", binary, std::string(100 * 1024, '['),
      std::string(100 * 1024, '\n'), "[s]\nk=" + std::string(100 * 1024, 'x') + "\n",
  };
  for (const auto& input : inputs) {
    TempDir dir;
    WriteBytes(dir.File("t.ini"), input);
    wchar_t out[0x103];
    const DWORD n = GetPrivateProfileStringW(L"s", L"k", L"d", out, 0x103, dir.WideFile("t.ini").c_str());
    EXPECT_LE(n, 258u);
    EXPECT_EQ(out[n], L'\0');
    (void)GetPrivateProfileIntW(L"s", L"k", 0, dir.WideFile("t.ini").c_str());
    (void)GetPrivateProfileStringW(nullptr, nullptr, nullptr, out, 0x103, dir.WideFile("t.ini").c_str());
  }
}

// A directory path, a null name and an empty name all read as a missing file. So "d" comes back
// with count 1, and the integer read returns its default of 3.
TEST(ProfileRead, ADirectoryOrNoFileNameReadsAsMissing) {
  TempDir dir;
  wchar_t out[20];
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", out, 20, zel::Utf8ToWide(dir.Path()).c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", out, 20, nullptr), 1u);
  EXPECT_EQ(GetPrivateProfileStringW(L"s", L"k", L"d", out, 20, L""), 1u);
  EXPECT_EQ(GetPrivateProfileIntW(L"s", L"k", 3, zel::Utf8ToWide(dir.Path()).c_str()), 3u);
}

}  // namespace
