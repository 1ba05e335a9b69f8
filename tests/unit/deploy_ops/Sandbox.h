#pragma once
// An installation with the simulated suite, staged once per test binary by scripts/stage in a
// directory whose name holds a blank, and reset before each test: the wizard is posed as
// DIR/Bin/ZelServerConfig, the run log, the call log and configure.DATA start afresh (no unfinished apply's marker).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zel::test {

struct ToolCall {
  std::string tool;               // file name of the tool, e.g. "deploy.exe"
  std::vector<std::string> argv;  // its arguments, after the program name
  bool operator==(const ToolCall&) const = default;
};
void PrintTo(const ToolCall& call, std::ostream* out);

class Sandbox {
 public:
  static Sandbox& Get();  // stages on first use; the tree is removed at exit

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Bin() const { return dir_ / "Bin"; }
  std::wstring WidePath(const std::filesystem::path& path) const;

  void Reset();
  // Rules in the simulator's scenario format, ahead of the default "every tool succeeds".
  void SetScenario(const std::string& rules);
  void WriteConfig(const std::string& text);
  std::vector<ToolCall> Calls() const;
  // The message part of each run-log line, in order.
  std::vector<std::string> RunLogMessages() const;

 private:
  Sandbox();
  ~Sandbox();
  std::filesystem::path dir_;
};

// Base of the tests that run the suite's tools.
class SandboxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  Sandbox& box() { return Sandbox::Get(); }
};

}  // namespace zel::test
