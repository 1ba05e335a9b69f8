/*
 * Turns scenario text into Rules and picks the Answer for one tool call. ParseScenario walks the
 * lines, skips blanks and comments, and hands each one to ParseLine, which cuts it at the arrow
 * and passes the right side to ParseAction. Decide tries the rules in file order, matching the
 * tool name and the blank-joined arguments with fnmatch, and lays the first hit over
 * DefaultAnswer.
 */
#include "sim/suite/Scenario.h"

#include <fnmatch.h>

#include <charconv>
#include <cmath>

namespace zel::sim {
namespace {

constexpr double kMaxDelay = 86400;
constexpr double kMaxProbeTimeout = 60;

// Strips blanks, tabs and carriage returns at both ends, so CRLF files parse; an all-blank string
// gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (true) {
    pos = s.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) break;
    const auto end = s.find_first_of(" \t", pos);
    words.push_back(s.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    if (end == std::string_view::npos) break;
    pos = end;
  }
  return words;
}

// The whole text must be a finite number within 0..max inclusive: "1.5" passes, while "1.5s",
// "inf" and "-1" fail and leave out unchanged.
bool ParseSeconds(std::string_view text, double max, double& out) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  if (value < 0 || value > max) return false;
  out = value;
  return true;
}

bool ParseExitCode(std::string_view text, int& out) {
  int value = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) return false;
  out = value;
  return true;
}

// The words right of "=>"; returns an empty string on success, else the reason.
std::string ParseAction(std::string_view action, Rule& rule) {
  const auto words = Words(action);
  if (words.empty()) return "no answer after \"=>\"";
  // delaySeconds defaults to 0, so this flag is what tells a repeated "delay" apart; exit and
  // timeout use their optionals instead.
  bool sawDelay = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const auto word = words[i];
    const bool hasValue = i + 1 < words.size();
    if (word == "exit") {
      if (rule.exitCode) return "\"exit\" given twice";
      int code = 0;
      // words[++i] consumes the value, so the loop resumes after it; "exit" as the last word fails
      // through hasValue.
      if (!hasValue || !ParseExitCode(words[++i], code)) return "\"exit\" needs a number from 0 to 255";
      rule.exitCode = code;
    } else if (word == "delay") {
      double seconds = 0;
      if (sawDelay) return "\"delay\" given twice";
      if (!hasValue || !ParseSeconds(words[++i], kMaxDelay, seconds)) return "\"delay\" needs seconds from 0 to 86400";
      rule.delaySeconds = seconds;
      sawDelay = true;
    } else if (word == "timeout") {
      double seconds = 0;
      if (rule.probeTimeout) return "\"timeout\" given twice";
      if (!hasValue || !ParseSeconds(words[++i], kMaxProbeTimeout, seconds) || seconds == 0)
        return "\"timeout\" needs seconds above 0, at most 60";
      rule.probeTimeout = seconds;
    } else if (word == "probe") {
      rule.probe = true;
    } else if (word == "no-qr") {
      rule.noQr = true;
    } else {
      return "unknown word \"" + std::string(word) + "\"";
    }
  }
  // Checked after the loop, so word order is free: "timeout 5 probe" is as good as "probe timeout
  // 5".
  if (rule.probe && rule.exitCode) return "\"probe\" and \"exit\" exclude each other";
  if (rule.probeTimeout && !rule.probe) return "\"timeout\" belongs to \"probe\"";
  return {};
}

std::string ParseLine(std::string_view line, Rule& rule) {
  // The last arrow splits the line, so an arguments glob may contain "=>": in "deploy.exe a=>b =>
  // exit 1" the left side is "deploy.exe a=>b".
  const auto arrow = line.rfind("=>");
  if (arrow == std::string_view::npos) return "missing \"=>\"";
  const auto left = Trim(line.substr(0, arrow));
  if (left.empty()) return "missing tool name before \"=>\"";
  const auto split = left.find_first_of(" \t");
  rule.toolGlob = std::string(left.substr(0, split));
  if (split != std::string_view::npos) rule.argsGlob = std::string(Trim(left.substr(split)));
  return ParseAction(line.substr(arrow + 2), rule);
}

bool Matches(const std::string& glob, const std::string& text) {
  // No fnmatch flags, so "*" also matches slashes and the empty string; the default glob matches a
  // call without arguments.
  return fnmatch(glob.c_str(), text.c_str(), 0) == 0;
}

bool IsPasswordCommand(std::string_view tool, const std::vector<std::string>& args) {
  return tool == "yiic.php" && !args.empty() && args[0] == "twostepauth";
}

}  // namespace

bool ParseScenario(std::string_view text, std::vector<Rule>& rules, std::string& error) {
  std::vector<Rule> parsed;
  int number = 0;
  size_t pos = 0;
  // Using <= reads a last line that lacks a newline; text ending in a newline yields one extra
  // empty line, which is skipped.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (line.empty() || line.front() == '#') continue;
    Rule rule;
    rule.line = number;
    const auto reason = ParseLine(line, rule);
    if (!reason.empty()) {
      error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    parsed.push_back(std::move(rule));
  }
  // Rules are replaced only after every line parsed; on error the caller's vector is untouched.
  rules = std::move(parsed);
  return true;
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string joined;
  for (const auto& arg : args) {
    if (!joined.empty()) joined += ' ';
    joined += arg;
  }
  return joined;
}

Answer DefaultAnswer(std::string_view tool, const std::vector<std::string>& args) {
  Answer answer;
  if (IsPasswordCommand(tool, args)) {
    answer.exitCode = kQrShownExit;
    answer.writeQr = true;
  }
  return answer;
}

Answer Decide(const std::vector<Rule>& rules, std::string_view tool, const std::vector<std::string>& args) {
  const std::string name(tool);
  const std::string joined = JoinArguments(args);
  for (const auto& rule : rules) {
    if (!Matches(rule.toolGlob, name) || !Matches(rule.argsGlob, joined)) continue;
    // Starting from the built-in answer keeps exit 111 for twostepauth when the rule names no
    // exit, as in "yiic.php * => delay 5".
    Answer answer = DefaultAnswer(tool, args);
    answer.line = rule.line;
    answer.probe = rule.probe;
    answer.delaySeconds = rule.delaySeconds;
    if (rule.probeTimeout) answer.probeTimeout = *rule.probeTimeout;
    if (rule.exitCode) answer.exitCode = *rule.exitCode;
    // Recomputed rather than inherited: "exit 0", "probe" or "no-qr" on twostepauth suppresses the
    // image; only a final 111 writes one.
    answer.writeQr = IsPasswordCommand(tool, args) && !rule.probe && !rule.noQr && answer.exitCode == kQrShownExit;
    return answer;
  }
  return DefaultAnswer(tool, args);
}

}  // namespace zel::sim
