#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "unit/platform_profile/ProfileTestFiles.h"

namespace {

using zel::test::Exists;
using zel::test::ReadBytes;
using zel::test::TempDir;
using zel::test::WriteBytes;

std::string Utf16Le(const std::u16string& text, bool bom = true) {
  std::string bytes = bom ? "\xFF\xFE" : "";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

struct WriteCase {
  std::string before;  // "" with missing = true for no file
  bool missing;
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* value;
  std::string after;   // expected bytes; "" with afterMissing for no file
  bool afterMissing;
};

TEST(ProfileWrite, ChangesOnlyTheLineItMust) {
  const std::string garbage("\x00\xFF\xFE junk \xC3\x28 \x01\r\n", 14);
  const WriteCase cases[] = {
      // A new file: UTF-8 without a mark, "\r\n", as the system writes it.
      {"", true, L"CONFIGURE", L"servertype", L"2", "[CONFIGURE]\r\nservertype=2\r\n", false},
      // Replacing keeps the key's spelling, the blanks around "=", comments, order and endings.
      {"; head\n[A]\n  Key = old  \n\n[B]\nx=1\n", false, L"a", L"KEY", L"new",
       "; head\n[A]\n  Key = new\n\n[B]\nx=1\n", false},
      {"[A]\r\nk=1\r\n[B]\r\nk=1\r\n", false, L"B", L"k", L"2", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", false},
      {"[A]\rk=1\r", false, L"A", L"k", L"", "[A]\rk=\r", false},
      // A new key goes after the section's last entry, before blank lines and comments.
      {"[A]\nk=1\n\n; about B\n[B]\n", false, L"A", L"j", L"2", "[A]\nk=1\nj=2\n\n; about B\n[B]\n", false},
      {"[A]\r\n[B]\r\n", false, L"A", L"j", L"2", "[A]\r\nj=2\r\n[B]\r\n", false},
      {"[A]\nk=1", false, L"A", L"j", L"2", "[A]\nk=1\nj=2\n", false},
      // A new section goes at the end, in the file's own line ending.
      {"[A]\nk=1\n", false, L"B", L"x", L"1", "[A]\nk=1\n[B]\nx=1\n", false},
      {"[A]\r\nk=1", false, L" B ", L" x ", L"1", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n", false},
      {"", false, L"B", L"x", L"1", "[B]\r\nx=1\r\n", false},
      // Of two equal keys, the first (the one that reads) changes.
      {"[s]\nk=1\nk=2\n", false, L"s", L"k", L"3", "[s]\nk=3\nk=2\n", false},
      {"[s]\nx=0\nk=1\n[s]\nk=2\n", false, L"s", L"k", L"3", "[s]\nx=0\nk=3\n[s]\nk=2\n", false},
      // Quoted values and values with "=" or ";" are replaced whole.
      {"[s]\nk=\"a=b;\"\n", false, L"s", L"k", L"1.2.3.4;;", "[s]\nk=1.2.3.4;;\n", false},
      // A null value deletes the key, a null key the section; nothing to delete changes nothing.
      {"[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk=3\r\n", false, L"A", L"K2", nullptr, "[A]\r\nk1=1\r\n[B]\r\nk=3\r\n", false},
      {"[A]\r\nk1=1\r\n;c\r\n\r\n[B]\r\nk=3\r\n", false, L"A", nullptr, L"x", "[B]\r\nk=3\r\n", false},
      {"[B]\r\nk=3", false, L"B", L"k", nullptr, "[B]\r\n", false},
      {"[A]\nk=1\n", false, L"A", L"zz", nullptr, "[A]\nk=1\n", false},
      {"", true, L"A", L"k", nullptr, "", true},
      {"", true, L"A", nullptr, nullptr, "", true},
      // Writing the stored value again changes nothing.
      {"[A]\nk = same\n", false, L"A", L"k", L"same", "[A]\nk = same\n", false},
      // Encodings are kept: UTF-8 with its mark, UTF-16LE with its mark.
      {"\xEF\xBB\xBF[A]\r\nk=1\r\n", false, L"A", L"k", L"值", "\xEF\xBB\xBF[A]\r\nk=\xE5\x80\xBC\r\n", false},
      {Utf16Le(u"[A]\r\nk=1\r\n"), false, L"A", L"k", L"值2", Utf16Le(u"[A]\r\nk=值2\r\n"), false},
      {Utf16Le(u"[A]\r\nk=1\r\n"), false, L"B", L"x", L"y", Utf16Le(u"[A]\r\nk=1\r\n[B]\r\nx=y\r\n"), false},
      {Utf16Le(u"[A]\nk=1\n", false), false, L"A", L"k", L"22", Utf16Le(u"[A]\nk=22\n", false), false},
      // Bytes that are not text stay exactly as they were.
      {garbage + "[A]\r\nk=\xFF\xFE\r\n" + garbage, false, L"A", L"k", L"ok",
       garbage + "[A]\r\nk=ok\r\n" + garbage, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("t.ini");
    if (!c.missing) WriteBytes(path, c.before);
    EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, zel::Utf8ToWide(path).c_str()))
        << c.before;
    EXPECT_EQ(Exists(path), !c.afterMissing) << c.before;
    if (!c.afterMissing) {
      EXPECT_EQ(ReadBytes(path), c.after) << c.before;
    }
  }
}

TEST(ProfileWrite, RefusesWhatWouldInjectOrDamageLines) {
  struct Case { const wchar_t* section; const wchar_t* key; const wchar_t* value; };
  const Case cases[] = {
      {L"s", L"k", L"1\nservertype=9"}, {L"s", L"k", L"1\r\n[other]"}, {L"s", L"k", L"1\r"},
      {L"s", L"a=b", L"1"}, {L"s", L"", L"1"}, {L"s", L"   ", L"1"}, {L"s", L"[k]", L"1"},
      {L"s", L";k", L"1"}, {L"s", L"k\n", L"1"}, {L"s\n[t", L"k", L"1"}, {L"s]\nk=9\n[s", L"k", L"1"},
      {L"a]b", L"k", L"1"}, {L"s", L"\t[k", L"1"}, {L"s", L"\t;k", L"1"}, {L"s", L"\t", L"1"},
  };
  for (const auto& c : cases) {
    for (const bool existing : {true, false}) {
      TempDir dir;
      const std::string path = dir.File("t.ini");
      const std::string before = "[s]\r\nk=0\r\n";
      if (existing) WriteBytes(path, before);
      EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, zel::Utf8ToWide(path).c_str()))
          << zel::WideToUtf8(c.key) << " = " << zel::WideToUtf8(c.value);
      EXPECT_EQ(Exists(path), existing);
      if (existing) {
        EXPECT_EQ(ReadBytes(path), before);
      }
    }
  }
}

std::wstring Read(const std::wstring& file, const std::wstring& key) {
  wchar_t out[400];
  GetPrivateProfileStringW(L"CONFIGURE", key.c_str(), L"<missing>", out, 400, file.c_str());
  return out;
}

// After a write that reports success the key reads back as written, every other key as before and
// the file keeps its encoding; a write that cannot promise that fails and leaves every byte.
TEST(ProfileWrite, AWriteKeepsTheFileReadableInItsEncoding) {
  const std::wstring loneHigh(1, static_cast<wchar_t>(0xD83D));
  std::wstring lonePair = L"a";
  lonePair += static_cast<wchar_t>(0xD83D);
  lonePair += static_cast<wchar_t>(0xDE00);
  std::wstring escapedBytes;  // two invalid bytes that together are the UTF-8 of "é"
  escapedBytes += static_cast<wchar_t>(0xDCC3);
  escapedBytes += static_cast<wchar_t>(0xDCA9);
  const std::u16string plain = u"[CONFIGURE]\r\nweb_ip=10.0.0.1\r\nweb_port=8080\r\n";
  struct Case {
    std::string before;
    std::wstring key;
    std::wstring value;
    bool written;
  };
  const std::vector<Case> cases = {
      // A UTF-16LE file without a mark stays one after a non-ASCII value, also a new key's.
      {Utf16Le(plain, false), L"web_ip", L"127.0.0.2中", true},
      {Utf16Le(plain, false), L"web_ip", L"é", true},
      {Utf16Le(plain, false), L"主机", L"服务器", true},
      {Utf16Le(u"[CONFIGURE]\r\nk=中文\r\nweb_ip=1\r\n", false), L"web_ip", L"中", true},
      // ... unless the new text would be mostly non-Latin: refused.
      {Utf16Le(plain, false), L"web_ip", std::wstring(60, L'中'), false},
      // Characters that would join into another one on the next read.
      {Utf16Le(plain), L"web_ip", lonePair, false},
      {Utf16Le(plain, false), L"web_ip", lonePair, false},
      {"[CONFIGURE]\r\nweb_ip=1\r\n", L"web_ip", escapedBytes, false},
      // UTF-8 has no lone surrogates: it would read back as U+FFFD.
      {"[CONFIGURE]\r\nweb_ip=1\r\n", L"web_ip", L"中" + loneHigh, false},
      {Utf16Le(plain), L"web_ip", std::wstring(300, L'中'), true},
      {"\xEF\xBB\xBF[CONFIGURE]\r\nweb_ip=1\r\n", L"web_ip", L"中", true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("configure.DATA");
    const std::wstring file = zel::Utf8ToWide(path);
    WriteBytes(path, c.before);
    const std::wstring others[] = {L"web_ip", L"web_port", L"k"};
    std::vector<std::wstring> before;
    for (const auto& key : others) before.push_back(Read(file, key));
    const std::string where = zel::WideToUtf8(c.key) + "=" + zel::WideToUtf8(c.value);

    const bool written = WritePrivateProfileStringW(L"CONFIGURE", c.key.c_str(), c.value.c_str(), file.c_str());
    EXPECT_EQ(written, c.written) << where;
    const std::string after = ReadBytes(path);
    if (!written) {
      EXPECT_EQ(after, c.before) << where;
      continue;
    }
    EXPECT_EQ(zel::DecodeText(after).encoding, zel::DecodeText(c.before).encoding) << where;
    EXPECT_EQ(Read(file, c.key), c.value) << where;
    for (std::size_t i = 0; i < std::size(others); ++i) {
      if (others[i] != c.key) {
        EXPECT_EQ(Read(file, others[i]), before[i]) << where;
      }
    }
    // The next write goes on in the same encoding.
    ASSERT_TRUE(WritePrivateProfileStringW(L"CONFIGURE", L"web_port", L"81", file.c_str())) << where;
    EXPECT_EQ(Read(file, L"web_port"), L"81") << where;
    EXPECT_EQ(Read(file, c.key), c.key == L"web_port" ? L"81" : c.value) << where;
  }
}

TEST(ProfileWrite, NullSectionOrFileIsNotAWrite) {
  TempDir dir;
  const std::wstring file = dir.WideFile("t.ini");
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"k", L"v", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str()));
  EXPECT_FALSE(Exists(dir.File("t.ini")));
  EXPECT_FALSE(WritePrivateProfileStringW(L"s", L"k", L"v", nullptr));
  EXPECT_FALSE(WritePrivateProfileStringW(L"s", L"k", L"v", L""));
}

TEST(ProfileWrite, WrittenValuesReadBack) {
  const wchar_t* values[] = {L"plain", L"", L"中文;;", L"a=b", L"tab\there", L"\x7f\x01", L"#x", L"[x]"};
  TempDir dir;
  const std::wstring file = dir.WideFile("t.ini");
  for (const wchar_t* value : values) {
    ASSERT_TRUE(WritePrivateProfileStringW(L"CONFIGURE", L"k", value, file.c_str()));
    wchar_t out[64];
    GetPrivateProfileStringW(L"CONFIGURE", L"k", L"default", out, 64, file.c_str());
    EXPECT_EQ(std::wstring(out), value);
  }
}

TEST(ProfileWrite, KeepsPermissionsAndSymbolicLinks) {
  TempDir dir;
  const std::string real = dir.File("real.ini");
  const std::string link = dir.File("configure.DATA");
  WriteBytes(real, "[s]\nk=1\n");
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringW(L"s", L"k", L"2", zel::Utf8ToWide(link).c_str()));
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(real), "[s]\nk=2\n");
  // Nothing else is left in the directory.
  EXPECT_FALSE(Exists(dir.File(".real.ini.tmp")));
}

TEST(ProfileWrite, AnyExistingContentSurvivesAWrite) {
  std::string binary;
  unsigned seed = 99;
  for (int i = 0; i < 100 * 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    binary += static_cast<char>(seed >> 16);
  }
  const std::string inputs[] = {binary, std::string(100 * 1024, '\n'), std::string("\0\0\0", 3),
                                "no line end", "[s]\nk=1\n\xF0\x9F\x98", "\xFF\xFE\x41"};
  for (const auto& input : inputs) {
    TempDir dir;
    const std::string path = dir.File("t.ini");
    WriteBytes(path, input);
    ASSERT_TRUE(WritePrivateProfileStringW(L"zel section", L"zel key", L"v", zel::Utf8ToWide(path).c_str()));
    wchar_t out[8];
    GetPrivateProfileStringW(L"zel section", L"zel key", L"", out, 8, zel::Utf8ToWide(path).c_str());
    EXPECT_EQ(std::wstring(out), L"v");
    ASSERT_TRUE(WritePrivateProfileStringW(L"zel section", nullptr, nullptr, zel::Utf8ToWide(path).c_str()));
    // Removing what we added gives back the original bytes, with at most one line break added.
    const std::string after = ReadBytes(path);
    EXPECT_EQ(after.substr(0, input.size()), input);
    EXPECT_LE(after.size(), input.size() + 4);
  }
}

}  // namespace
