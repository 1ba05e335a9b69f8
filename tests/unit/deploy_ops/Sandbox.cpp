/*
 * Runs the sandbox that the deploy tests use. One Sandbox, built on its first Get, stages an
 * installation with the simulated tools into a fresh temporary directory and removes that
 * directory at exit. SandboxTest::SetUp calls Reset before each test, which poses the process as
 * the wizard inside that installation and returns the logs, the scenario and configure.DATA to a
 * known state. Tests steer the simulator through SetScenario and WriteConfig. They read back
 * results through Calls, which parses the simulator's JSON-lines call log, and RunLogMessages,
 * which strips each run-log line's prefix. TearDown drops the pose again.
 */
#include "Sandbox.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "platform/CommandLine.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Strings.h"

namespace fs = std::filesystem;

namespace zel::test {
namespace {

// A file that cannot be opened inserts nothing and yields an empty string, so an absent log reads
// as having no lines.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes a code point as one, two or three UTF-8 bytes; for example 0xE9 is below 0x800 and
// becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The JSON string literal starting at `pos` (its opening quote); `pos` ends after it.
std::string ParseJsonString(const std::string& line, size_t& pos) {
  std::string out;
  // The loop ends at the first quote that is not escaped.
  for (++pos; pos < line.size() && line[pos] != '"'; ++pos) {
    if (line[pos] != '\\') {
      out += line[pos];
      continue;
    }
    const char e = line[++pos];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      // The four hex digits follow the 'u'; pos skips them here and the loop's ++pos steps past
      // the last one.
      case 'u': AppendUtf8(out, std::stoul(line.substr(pos + 1, 4), nullptr, 16)); pos += 4; break;
      default: out += e;
    }
  }
  // Steps over the closing quote so the caller sees the following comma or ']'.
  ++pos;
  return out;
}

// Finds the keys by their exact text instead of parsing full JSON. A line with no "tool" key gives
// an empty ToolCall, and a line with no argv gives a call without arguments.
ToolCall ParseCallLine(const std::string& line) {
  ToolCall call;
  size_t pos = line.find("\"tool\":");
  if (pos == std::string::npos) return call;
  // 7 is the length of "tool": and the search lands on the value's opening quote.
  pos = line.find('"', pos + 7);
  call.tool = ParseJsonString(line, pos);
  pos = line.find("\"argv\":[");
  if (pos == std::string::npos) return call;
  // 8 is the length of "argv":[ and skips it.
  pos += 8;
  // Each argument starts with a quote; the closing ']' ends the loop.
  while (pos < line.size() && line[pos] == '"') {
    call.argv.push_back(ParseJsonString(line, pos));
    if (pos < line.size() && line[pos] == ',') ++pos;
  }
  return call;
}

}  // namespace

// Shows each argument inside angle brackets, so that empty arguments and blanks within an argument
// stay visible in failure messages.
void PrintTo(const ToolCall& call, std::ostream* out) {
  *out << call.tool << " [";
  for (const auto& arg : call.argv) *out << " <" << arg << ">";
  *out << " ]";
}

// A function-local static is built on first use and destroyed at program exit, and its destructor
// removes the staged tree.
Sandbox& Sandbox::Get() {
  static Sandbox sandbox;
  return sandbox;
}

Sandbox::Sandbox() {
  // A blank in the installation path: every tool path of every test holds one.
  std::string pattern = (fs::temp_directory_path() / "zel deploy XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the created directory.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  // Each path is quoted because dir_ holds a blank.
  const std::wstring stage = L"\"/bin/bash\" " + QuoteArgument(Utf8ToWide(ZEL_SOURCE_DIR "/scripts/stage")) +
                             L" " + QuoteArgument(Utf8ToWide(dir_.string())) + L" --with-sim --build " +
                             QuoteArgument(Utf8ToWide(ZEL_BUILD_DIR));
  if (RunCommandLine(stage) != 0) throw std::runtime_error("scripts/stage failed");
  // The password script writes its image into the theme directory.
  fs::create_directories(dir_ / "Bin" / "themes" / "ZelServerConfig");
  // The simulator's overrides would send the calls elsewhere.
  unsetenv("ZEL_SIM_SCENARIO");
  unsetenv("ZEL_SIM_CALL_LOG");
}

// Errors are ignored so that teardown at exit never throws.
Sandbox::~Sandbox() {
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::wstring Sandbox::WidePath(const fs::path& path) const { return Utf8ToWide(path.string()); }

void Sandbox::Reset() {
  PoseAsModule(WidePath(Bin() / "ZelServerConfig"));
  RebuildInstallPathsForTests();
  ResetRunLogForTests();
  std::error_code ignored;
  fs::remove(Bin() / "ZelServerConfig.log", ignored);
  fs::remove(Bin() / "configure.DATA.pending", ignored);  // no unfinished apply
  // The call log is truncated, not removed; the temporary stream closes at the end of the
  // statement.
  std::ofstream(dir_ / "sim" / "calls.jsonl", std::ios::trunc);
  // An empty rule set still writes the default rules.
  SetScenario("");
  WriteConfig("[CONFIGURE]\r\nservertype=1\r\npostgres_ip=10.0.0.5\r\npostgres_port=5432\r\n");
}

// Two fixed rules are appended after the given ones. yiic.php twostepauth exits 111, which is why
// TrustTest expects 111 from SetSuperAdminPassword, and every other call exits 0.
void Sandbox::SetScenario(const std::string& rules) {
  std::ofstream(dir_ / "sim" / "scenario", std::ios::trunc)
      << rules << "\nyiic.php twostepauth * => exit 111\n* => exit 0\n";
}

// Binary mode writes the \r\n line ends exactly as given.
void Sandbox::WriteConfig(const std::string& text) {
  std::ofstream(Bin() / "configure.DATA", std::ios::trunc | std::ios::binary) << text;
}

std::vector<ToolCall> Sandbox::Calls() const {
  std::vector<ToolCall> calls;
  std::istringstream lines(ReadAll(dir_ / "sim" / "calls.jsonl"));
  // Blank lines are skipped; every other line becomes one ToolCall, in call order.
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) calls.push_back(ParseCallLine(line));
  }
  return calls;
}

// Lines end in \r\n. The text after the first " - " is kept, and a line without that separator is
// kept whole.
std::vector<std::string> Sandbox::RunLogMessages() const {
  std::vector<std::string> messages;
  const std::string log = ReadAll(Bin() / "ZelServerConfig.log");
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    const size_t dash = line.find(" - ");
    messages.push_back(dash == std::string::npos ? line : line.substr(dash + 3));
    // Skipping the two-character line end makes a trailing \r\n end the loop without adding an
    // empty message.
    start = end + 2;
  }
  return messages;
}

void SandboxTest::SetUp() { Sandbox::Get().Reset(); }

// Posing as an empty module and rebuilding leaves no sandbox paths for tests that follow.
void SandboxTest::TearDown() {
  ResetRunLogForTests();
  PoseAsModule(L"");
  RebuildInstallPathsForTests();
}

}  // namespace zel::test
