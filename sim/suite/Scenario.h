#pragma once
// What a simulated tool answers: rules read from a small line-based scenario file.
//
//   # comment
//   TOOL-GLOB [ARGS-GLOB] => WORDS...
//
// TOOL-GLOB matches the tool's file name, ARGS-GLOB (default "*") the arguments joined by single
// blanks. WORDS: "exit N", "probe", "delay SECONDS", "timeout SECONDS" (with probe), "no-qr".
// The first matching line wins; when none matches, the built-in answer applies.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::sim {

// The suite's password script answers this when it wrote a QR code image to show.
constexpr int kQrShownExit = 111;
// Exit code of the simulator's own failures (broken scenario, unknown tool name...).
constexpr int kSimErrorExit = 125;
// Bound of a probe's connect and greeting exchange when the rule does not say.
constexpr double kDefaultProbeTimeout = 3.0;

struct Rule {
  int line = 0;
  std::string toolGlob;
  std::string argsGlob = "*";
  std::optional<int> exitCode;
  bool probe = false;
  double delaySeconds = 0;
  std::optional<double> probeTimeout;
  bool noQr = false;
};

struct Answer {
  int line = 0;  // scenario line that decided, 0 for the built-in answer
  int exitCode = 0;
  bool probe = false;
  double delaySeconds = 0;
  double probeTimeout = kDefaultProbeTimeout;
  bool writeQr = false;  // only the password script writes one
};

// Parses a whole scenario; on the first bad line returns false with "line N: reason" in error.
bool ParseScenario(std::string_view text, std::vector<Rule>& rules, std::string& error);

// Arguments joined by single blanks: what ARGS-GLOB is matched against.
std::string JoinArguments(const std::vector<std::string>& args);

// The built-in answer: the password script's "twostepauth" exits 111 with its image, the rest 0.
Answer DefaultAnswer(std::string_view tool, const std::vector<std::string>& args);

// First matching rule, or the built-in answer.
Answer Decide(const std::vector<Rule>& rules, std::string_view tool, const std::vector<std::string>& args);

}  // namespace zel::sim
