/*
 * Carries out one call of a simulated suite tool. RunSuiteTool appends the call to the log, loads
 * the scenario named by SimFiles, asks Decide for an answer, sleeps any delay, and then runs a
 * network probe, writes the QR image or just returns the chosen exit code. The simulator's own
 * failures go to standard error and end in kSimErrorExit, kept apart from the codes a scenario
 * asks for.
 */
#include "sim/suite/SuiteTool.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "sim/suite/CallLog.h"
#include "sim/suite/Probe.h"
#include "sim/suite/QrCode.h"
#include "sim/suite/Scenario.h"

namespace zel::sim {
namespace {

// "/a/Bin/x" gives "/a/Bin", "/x" gives "/", and a bare name or empty path gives ".".
std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string EnvOr(const char* name, const std::string& fallback, bool& fromEnv) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset and leaves fromEnv false.
  fromEnv = value != nullptr && *value != '\0';
  return fromEnv ? value : fallback;
}

void Complain(const std::string& tool, const std::string& message) {
  std::fprintf(stderr, "%s (simulated): %s\n", tool.c_str(), message.c_str());
}

// Missing default scenario: the built-in answers. A named one must be readable.
bool LoadScenario(const SimFiles& files, std::vector<Rule>& rules, std::string& error) {
  std::ifstream in(files.scenario, std::ios::binary);
  if (!in) {
    // Only a default scenario that does not exist at all may be absent, giving no rules; one that
    // exists but cannot be opened is still an error.
    if (!files.scenarioNamed && access(files.scenario.c_str(), F_OK) != 0) return true;
    error = files.scenario + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (ParseScenario(text.str(), rules, error)) return true;
  error = files.scenario + ", " + error;
  return false;
}

// The value of --out=, which the wizard wraps in double quotes and whose blanks may have split
// it over several arguments.
std::string OutputPath(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--out=", 0) != 0) continue;
    std::string value = args[i].substr(6);
    if (value.starts_with('"')) {
      // Joins the following arguments until the value ends in a quote: --out="/tmp/my and
      // file.png" become /tmp/my file.png; the size check keeps a lone opening quote from counting
      // as the closing one.
      for (size_t k = i + 1; (value.size() < 2 || !value.ends_with('"')) && k < args.size(); ++k)
        value += ' ' + args[k];
      value.erase(0, 1);
      if (value.ends_with('"')) value.pop_back();
    }
    return value;
  }
  return {};
}

std::string UserOf(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (arg.rfind("--user=", 0) == 0) return arg.substr(7);
  // The first --user= wins; without one the URI names admin.
  return "admin";
}

int Probe(const std::string& tool, const std::vector<std::string>& args, const Answer& answer) {
  const auto service = args.empty() ? std::nullopt : ServiceOfCommand(args[0]);
  if (tool != "deploy.exe" || !service) {
    Complain(tool, "\"probe\" applies only to deploy.exe assert-* commands");
    return kSimErrorExit;
  }
  // A wrong argument count is a failed probe (exit 1), not a simulator error.
  if (args.size() != 2) {
    Complain(tool, args[0] + " needs exactly one ADDRESS argument");
    return 1;
  }
  std::string why;
  if (ProbeService(*service, args[1], answer.probeTimeout, why)) return 0;
  Complain(tool, args[0] + " " + args[1] + ": " + why);
  return 1;
}

int WriteQr(const std::string& tool, const std::vector<std::string>& args, int exitCode) {
  const std::string path = OutputPath(args);
  if (path.empty()) {
    Complain(tool, "twostepauth without --out=FILE");
    return kSimErrorExit;
  }
  std::string error;
  if (!WriteQrPng(OtpAuthUri(UserOf(args), NewOtpSecret()), path, error)) {
    Complain(tool, "cannot write the QR code image: " + error);
    return kSimErrorExit;
  }
  // The decided exit code is returned only once the image was written.
  return exitCode;
}

}  // namespace

SimFiles LocateSimFiles(const std::string& executablePath) {
  // Two levels up from the executable: /x/Bin/deploy.exe gives /x/sim, and an empty path gives
  // ./sim.
  const std::string simDir = ParentOf(ParentOf(executablePath)) + "/sim";
  SimFiles files;
  bool unused = false;
  files.scenario = EnvOr("ZEL_SIM_SCENARIO", simDir + "/scenario", files.scenarioNamed);
  files.callLog = EnvOr("ZEL_SIM_CALL_LOG", simDir + "/calls.jsonl", unused);
  return files;
}

bool IsSuiteToolName(const std::string& tool) {
  return tool == "deploy.exe" || tool == "configure.exe" || tool == "set_console_addr.exe" || tool == "yiic.php";
}

int RunSuiteTool(const std::string& tool, const std::vector<std::string>& args, const SimFiles& files) {
  std::string error;
  // Logged first, so that a slow or killed call is on record too.
  if (!AppendCallLine(files.callLog, FormatCallLine(UtcTimestamp(), tool, args, getpid()), error))
    Complain(tool, "call log not written: " + error);

  std::vector<Rule> rules;
  if (!LoadScenario(files, rules, error)) {
    Complain(tool, error);
    return kSimErrorExit;
  }
  const Answer answer = Decide(rules, tool, args);
  // The delay comes before the probe and the image, so it lengthens every kind of answer.
  if (answer.delaySeconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(answer.delaySeconds));
  if (answer.probe) return Probe(tool, args, answer);
  if (answer.writeQr) return WriteQr(tool, args, answer.exitCode);
  return answer.exitCode;
}

}  // namespace zel::sim
