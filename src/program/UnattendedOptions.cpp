/*
 * Turns the unattended command line into UnattendedOptions in one left-to-right pass.
 * ParseUnattendedOptions resets the options and hands each argument to ParseOne, which may consume
 * the following argument as a value through TakeValue. It then demands both a role and a mode.
 * Mode options go through SetMode, so repeating one mode passes but two different ones fail. Role
 * values and short names share kRoleNames, indexed by role minus one, which RoleShortName and
 * RoleFromArgument both read.
 */
#include "program/UnattendedOptions.h"

#include <array>

namespace zel {
namespace {

// Index i holds role i+1, so the order must match the numeric role values that both lookups below
// depend on.
constexpr std::array<const char*, 6> kRoleNames = {"management", "application", "upgrade",
                                                   "logcache",   "report",      "loganalysis"};

struct ModeOption {
  const char* option;
  UnattendedMode mode;
};
constexpr ModeOption kModes[] = {{"--fields", UnattendedMode::kFields},
                                 {"--check", UnattendedMode::kCheck},
                                 {"--preview", UnattendedMode::kPreview},
                                 {"--apply", UnattendedMode::kApply}};

// For example, --check --check passes, while --check --apply fails on the second option.
bool SetMode(UnattendedOptions& options, UnattendedMode mode, std::string& error) {
  if (options.mode != UnattendedMode::kNone && options.mode != mode) {
    error = "give one mode of --fields, --check, --preview, --apply";
    return false;
  }
  options.mode = mode;
  return true;
}

// The value of an option that takes one: the next argument.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string& value, std::string& error) {
  // Checked before reading args[i + 1], so a trailing --role with nothing after it fails instead
  // of reading past the end.
  if (i + 1 >= args.size()) {
    error = args[i] + " needs a value";
    return false;
  }
  // Advances the caller's index, so the loop in ParseUnattendedOptions skips the consumed value.
  value = args[++i];
  return true;
}

bool ParseOne(const std::vector<std::string>& args, std::size_t& i, UnattendedOptions& options, std::string& error) {
  const std::string& arg = args[i];
  for (const ModeOption& m : kModes) {
    if (arg == m.option) return SetMode(options, m.mode, error);
  }
  std::string value;
  if (arg == "--json") {
    options.json = true;
  } else if (arg == "--role") {
    if (!TakeValue(args, i, value, error)) return false;
    options.role = RoleFromArgument(value);
    if (options.role == 0) {
      // At most 40 characters of the given value are echoed in the message.
      error = "unknown role \"" + value.substr(0, 40) +
              "\": give 1-6 or management, application, upgrade, logcache, report, loganalysis";
      return false;
    }
  } else if (arg == "--answers") {
    if (!TakeValue(args, i, options.answersFile, error)) return false;
    if (options.answersFile.empty()) {
      error = "--answers needs a file";
      return false;
    }
  } else if (arg == "--set") {
    if (!TakeValue(args, i, value, error)) return false;
    Answer answer;
    if (!ParseAnswer(value, answer, error)) {
      error = "--set: " + error;
      return false;
    }
    answer.origin = "--set";
    options.sets.push_back(std::move(answer));
  } else {
    error = "unknown option \"" + arg.substr(0, 40) + "\"";
    return false;
  }
  return true;
}

}  // namespace

bool WantsUnattended(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // A single argument starting with "--" is enough, even an unknown one, which
    // ParseUnattendedOptions then rejects with status and message.
    if (arg.starts_with("--")) return true;
  }
  return false;
}

bool ParseUnattendedOptions(const std::vector<std::string>& args, UnattendedOptions& options, std::string& error) {
  // Starts from defaults, so nothing from an earlier call carries into this parse.
  options = {};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!ParseOne(args, i, options, error)) return false;
  }
  if (options.role == 0) {
    error = "--role ROLE is missing";
    return false;
  }
  if (options.mode == UnattendedMode::kNone) {
    error = "a mode is missing: give --fields, --check, --preview or --apply";
    return false;
  }
  return true;
}

const char* RoleShortName(int role) {
  return role >= 1 && role <= 6 ? kRoleNames[static_cast<std::size_t>(role - 1)] : "";
}

int RoleFromArgument(const std::string& text) {
  // "3" gives 3, while "0", "7" or "12" fall through to the name lookup and, matching no name,
  // give 0.
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '6') return text[0] - '0';
  for (std::size_t i = 0; i < kRoleNames.size(); ++i) {
    if (text == kRoleNames[i]) return static_cast<int>(i) + 1;
  }
  return 0;
}

const char* ModeName(UnattendedMode mode) {
  switch (mode) {
    case UnattendedMode::kFields: return "fields";
    case UnattendedMode::kCheck: return "check";
    case UnattendedMode::kPreview: return "preview";
    case UnattendedMode::kApply: return "apply";
    case UnattendedMode::kNone: break;
  }
  return "";
}

}  // namespace zel
