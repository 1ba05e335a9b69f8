/*
 * Tests the run log through its public calls. The fixture poses the program at <tmp>/Bin/Cfg so
 * the log lands in Bin, and it resets the log state around each test so the path is formed anew.
 * The tests check that a first write replaces an old file and later writes append, and they check
 * the line format with process id, thread id and padded time. They also cover the 1023 limit on
 * characters and UTF-8 bytes, whole lines under several threads, and reading back the last lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/RunLog.h"
#include "platform/LogFile.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

namespace fs = std::filesystem;

namespace {

// A program posed in a fresh directory; its log is <dir>/Bin/ZelServerConfig.log.
class RunLogTest : public ::testing::Test {
 protected:
  // A random directory name keeps runs apart, and Bin is created so the log has a directory. The
  // reset follows the pose so the log path comes from this test's directory.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("runlog-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "Bin");
    zel::PoseAsModule(zel::Utf8ToWide((root_ / "Bin" / "Cfg").string()));
    zel::ResetRunLogForTests();
  }
  // The reset happens before the pose is dropped and the files are removed, so no later test
  // writes into this directory.
  void TearDown() override {
    zel::ResetRunLogForTests();
    zel::PoseAsModule(L"");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path LogPath() const { return root_ / "Bin" / "ZelServerConfig.log"; }
  std::string ReadLog() const {
    // Binary mode keeps the CR LF pairs exactly as written.
    std::ifstream in(LogPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path root_;
};

// Matches a whole log line: process id, thread id, time as hh:mm:ss:mmm, message, then CR LF.
// regex_match must cover the entire text, so a match also proves the text is exactly one line.
const std::regex kLine(R"(\[(\d+)\]\[(\d+)\] \d\d:\d\d:\d\d:\d\d\d - (.*)\r\n)");

}  // namespace

TEST_F(RunLogTest, FirstLineReplacesTheOldLogAndLaterLinesAppend) {
  std::ofstream(LogPath()) << "a previous run\r\nwith two lines\r\n";
  // After this first write the old two-line file is gone. The wide message, Chinese included,
  // reaches the file as UTF-8 with %s and %d filled in.
  WriteRunLog(L"call configure enable setting: cmd = %s, result = %d", L"configure.exe -s 配置", -1);
  const std::string first = ReadLog();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(first, m, kLine)) << first;
  EXPECT_EQ(m[1].str(), std::to_string(zel::CurrentProcessId()));
  EXPECT_EQ(m[2].str(), std::to_string(zel::CurrentThreadId()));
  EXPECT_EQ(m[3].str(), "call configure enable setting: cmd = configure.exe -s 配置, result = -1");

  WriteRunLog(L"second %d", 2);
  const std::string both = ReadLog();
  // The second write leaves the first line untouched and adds its own line after it.
  ASSERT_EQ(both.substr(0, first.size()), first);
  const std::string second = both.substr(first.size());
  ASSERT_TRUE(std::regex_match(second, m, kLine)) << second;
  EXPECT_EQ(m[3].str(), "second 2");
}

TEST_F(RunLogTest, UnwritableDirectoryDropsTheLineAndALaterCallRetries) {
  // Later does not exist yet, so the first write has nowhere to go and creates no directory.
  zel::PoseAsModule(zel::Utf8ToWide((root_ / "Later" / "Cfg").string()));
  WriteRunLog(L"lost");
  EXPECT_FALSE(fs::exists(root_ / "Later"));
  fs::create_directories(root_ / "Later");
  WriteRunLog(L"kept");  // the path was formed once; the directory now exists
  std::ifstream in(root_ / "Later" / "ZelServerConfig.log", std::ios::binary);
  std::string line;
  // getline stops at LF, so the CR stays in line. A first line of "kept" shows that the lost line
  // left nothing behind.
  std::getline(in, line);
  EXPECT_NE(line.find(" - kept\r"), std::string::npos) << line;
}

// The message alone exceeds the limit, so the line is cut to 1023 characters and the CR LF falls
// off; the last byte is still message text.
TEST_F(RunLogTest, ALongMessageIsCutTo1023CharactersWithoutLineBreak) {
  const std::wstring message(2000, L'x');
  WriteRunLog(L"%s", message.c_str());
  const std::string log = ReadLog();
  EXPECT_EQ(log.size(), 1023u);
  EXPECT_EQ(log.back(), 'x');
}

// 4 threads times 50 lines gives 200 lines. Each message holds 100 three-byte characters, so a
// line runs to about 300 bytes and a torn or interleaved write would fail the regex.
TEST_F(RunLogTest, LinesFromManyThreadsStayWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) WriteRunLog(L"thread %d line %d %s", t, i, std::wstring(100, L'字').c_str());
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream log(ReadLog());
  std::string line;
  int lines = 0;
  for (; std::getline(log, line); ++lines) {
    // getline drops the LF, so it is put back before matching against kLine.
    EXPECT_TRUE(std::regex_match(line + "\n", kLine)) << line;
  }
  EXPECT_EQ(lines, 200);
}

// TimeOfDay is hour, minute, second and millisecond. These fields are zero padded to 2, 2, 2 and 3
// digits, while the ids are not padded.
TEST(RunLogLine, FixedFormatWithPaddedTime) {
  struct Case { zel::TimeOfDay time; const wchar_t* message; const wchar_t* line; };
  const Case cases[] = {
      {{9, 5, 3, 7}, L"m", L"[12][34] 09:05:03:007 - m\r\n"},
      {{23, 59, 59, 999}, L"配置", L"[12][34] 23:59:59:999 - 配置\r\n"},
      {{0, 0, 0, 0}, L"", L"[12][34] 00:00:00:000 - \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::FormatRunLogLine(12, 34, c.time, c.message), c.line);
}

TEST(RunLogLine, LimitsOfCharactersAndBytes) {
  const zel::TimeOfDay t{1, 2, 3, 4};
  // Worked example: a message of 1021 - prefix characters makes 1021 characters of text plus CR
  // LF, exactly 1023. The last three characters are then a, CR, LF, and one more message character
  // leaves room only for the CR.
  const size_t prefix = zel::FormatRunLogLine(1, 2, t, L"").size() - 2;  // without CR LF
  // Exactly fitting keeps the line break; one character more loses the LF, then the CR.
  EXPECT_EQ(zel::FormatRunLogLine(1, 2, t, std::wstring(1021 - prefix, L'a')).substr(1020), L"a\r\n");
  EXPECT_EQ(zel::FormatRunLogLine(1, 2, t, std::wstring(1022 - prefix, L'a')).substr(1020), L"aa\r");
  EXPECT_EQ(zel::FormatRunLogLine(1, 2, t, std::wstring(2000, L'a')).size(), 1023u);

  struct Case { std::wstring line; size_t bytes; };
  // EncodeRunLogLine caps the UTF-8 output at 1023 bytes and cuts only between characters. 341
  // three-byte characters fill 1023 bytes exactly, and 342 are cut back to those 341.
  const Case cases[] = {
      {std::wstring(1023, L'a'), 1023},
      {std::wstring(341, L'字'), 1023},       // 3 bytes each
      {std::wstring(342, L'字'), 1023},
      {L"a" + std::wstring(400, L'字'), 1021},  // cut before the character that would need bytes 1022-1024
  };
  for (const Case& c : cases) {
    const std::string bytes = zel::EncodeRunLogLine(c.line);
    EXPECT_EQ(bytes.size(), c.bytes);
    // Decoding the bytes must give a prefix of the input, which shows no character was split.
    EXPECT_EQ(zel::Utf8ToWide(bytes), c.line.substr(0, zel::Utf8ToWide(bytes).size()));
  }
}

namespace {

TEST_F(RunLogTest, TheTailIsTheLastLinesOfTheFileInOrder) {
  // ReadRunLogTail returns at most max lines from the end, in file order, without their line
  // breaks. A file that does not exist yet gives an empty list.
  EXPECT_TRUE(zel::ReadRunLogTail(5).empty());  // no log yet
  EXPECT_EQ(zel::RunLogPath(), zel::Utf8ToWide(LogPath().string()));
  struct Case {
    std::string file;
    std::size_t max;
    std::vector<std::wstring> tail;
  };
  // Empty lines count as lines, LF alone also ends a line, and a last line without a break is
  // still returned. A max of 0 or an empty file gives nothing.
  const Case cases[] = {
      {"a\r\nb\r\nc\r\n", 2, {L"b", L"c"}},
      {"a\r\nb\r\nc\r\n", 9, {L"a", L"b", L"c"}},
      {"a\nb", 1, {L"b"}},              // a last line cut off without its break
      {"a\r\n\r\n配置\r\n", 3, {L"a", L"", L"配置"}},
      {"", 3, {}},
      {"a\r\n", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // trunc rewrites the whole file for each case.
    std::ofstream(LogPath(), std::ios::binary | std::ios::trunc) << c.file;
    EXPECT_EQ(zel::ReadRunLogTail(c.max), c.tail);
  }
}

TEST_F(RunLogTest, TheTailShowsWhatThisRunWrote) {
  WriteRunLog(L"call %s: result = %d", L"deploy", 3);
  // The line just written comes back as the single tail entry, with its break removed and the
  // message after the prefix.
  const std::vector<std::wstring> tail = zel::ReadRunLogTail(10);
  ASSERT_EQ(tail.size(), 1u);
  EXPECT_NE(tail[0].find(L" - call deploy: result = 3"), std::wstring::npos);
}

}  // namespace
