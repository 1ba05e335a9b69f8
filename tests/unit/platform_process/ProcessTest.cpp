/*
 * Runs real child processes through RunCommandLine and checks its contract. The exit code comes
 * back as is, and -1 means nothing could be started. Death by a signal reads as 128 plus its
 * number. The child's standard streams are the null device, no other descriptor is inherited, and
 * a quoted program path and its arguments arrive intact. Shell builds /bin/sh -c lines with
 * QuoteArgument, and TempDir gives a test its own directory, removed on destruction.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Process.h"
#include "platform/Strings.h"

namespace {

// "/bin/sh -c script args...", quoted as a caller would quote it.
std::wstring Shell(const std::wstring& script, const std::vector<std::wstring>& args = {}) {
  // The extra "sh" becomes $0 of the script, so the first caller argument lands in $1.
  std::wstring line = L"/bin/sh -c " + zel::QuoteArgument(script) + L" sh";
  for (const std::wstring& arg : args) line += L" " + zel::QuoteArgument(arg);
  return line;
}

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zel-process-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; if it fails the path stays empty.
    path_ = ::mkdtemp(pattern) ? pattern : "";
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

TEST(RunCommandLine, ReturnsTheExitCode) {
  for (const int code : {0, 1, 3, 111, 233, 255}) {
    EXPECT_EQ(zel::RunCommandLine(Shell(L"exit " + std::to_wstring(code))), code);
  }
}

TEST(RunCommandLine, MinusOneWhenNothingCanBeStarted) {
  TempDir dir;
  const std::string plain = dir.Path() + "/not-executable";
  std::ofstream(plain) << "#!/bin/sh\nexit 0\n";
  ::chmod(plain.c_str(), 0644);
  // Blank lines, an empty program name, missing programs, a directory and a file without execute
  // permission must all fail to start rather than yield an exit code.
  const std::wstring lines[] = {
      L"", L"   ", L"\"\" x", L"/no/such/program", L"no-such-program-in-path-zel",
      zel::Utf8ToWide(dir.Path()), zel::Utf8ToWide(plain),
  };
  for (const auto& line : lines) EXPECT_EQ(zel::RunCommandLine(line), -1) << zel::WideToUtf8(line);
}

TEST(RunCommandLine, AChildEndedBySignalIsAFailure) {
  // kill -KILL $$ ends the shell itself, so the expected result is 128 + 9 = 137.
  EXPECT_EQ(zel::RunCommandLine(Shell(L"kill -KILL $$")), 128 + 9);
  EXPECT_EQ(zel::RunCommandLine(Shell(L"kill -TERM $$")), 128 + 15);
}

TEST(RunCommandLine, StandardStreamsAreTheNullDevice) {
  for (const wchar_t* fd : {L"0", L"1", L"2"}) {
    // The descriptor number arrives as $1, and the test command exits 0 only if it links to
    // /dev/null.
    EXPECT_EQ(zel::RunCommandLine(Shell(L"[ \"$(readlink /proc/$$/fd/$1)\" = /dev/null ]", {fd})), 0) << fd;
  }
  // A tool that reads its input sees its end at once instead of waiting.
  EXPECT_EQ(zel::RunCommandLine(Shell(L"if read line; then exit 1; fi; exit 0")), 0);
}

TEST(RunCommandLine, NoDescriptorIsInherited) {
  const int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(leaked, 3);
  // A second copy at 200 checks descriptors well above the low numbers too.
  const int high = ::dup2(leaked, 200);
  ASSERT_EQ(high, 200);
  const std::wstring probe = L"[ -e /proc/$$/fd/$1 ]";
  EXPECT_EQ(zel::RunCommandLine(Shell(probe, {L"2"})), 0);  // the probe does see open descriptors
  EXPECT_NE(zel::RunCommandLine(Shell(probe, {std::to_wstring(leaked)})), 0);
  EXPECT_NE(zel::RunCommandLine(Shell(probe, {L"200"})), 0);
  ::close(high);
  ::close(leaked);
}

TEST(RunCommandLine, ProgramPathWithBlanksAndArgumentsArriveIntact) {
  TempDir dir;
  const std::string folder = dir.Path() + "/dir with blanks";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string tool = folder + "/tool 服务.sh";
  // The script exits 7 only with exactly three arguments whose blank, quote and trailing backslash
  // all survived; anything else gives 1.
  std::ofstream(tool) << "#!/bin/sh\n[ \"$#\" = 3 ] && [ \"$1\" = 'a b' ] && [ \"$2\" = 'c\"d' ] && "
                         "[ \"$3\" = '配置\\' ] && exit 7\nexit 1\n";
  ASSERT_EQ(::chmod(tool.c_str(), 0755), 0);
  const std::wstring line = L"\"" + zel::Utf8ToWide(tool) + L"\" " + zel::QuoteArgument(L"a b") + L" " +
                            zel::QuoteArgument(L"c\"d") + L" " + zel::QuoteArgument(L"配置\\");
  EXPECT_EQ(zel::RunCommandLine(line), 7);
}

TEST(RunCommandLine, BareNamesAreLookedUpInPath) {
  // sh is found through PATH, and the quoted "exit 5" reaches it as one argument.
  EXPECT_EQ(zel::RunCommandLine(L"sh -c \"exit 5\""), 5);
}
