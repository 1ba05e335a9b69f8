#pragma once
// The command line of the unattended mode:
//
//   ZelServerConfig --role ROLE [--set NAME=VALUE]... [--answers FILE] MODE [--json]
//   MODE: --fields | --check | --preview | --apply
//
// ROLE is a role value (1 to 6) or its short name (RoleShortName). Parsing reads no file: the
// answers file is read by the run (program/Unattended.h). Pure functions.
#include <string>
#include <vector>

#include "program/AnswersFile.h"

namespace zel {

enum class UnattendedMode { kNone, kFields, kCheck, kPreview, kApply };

struct UnattendedOptions {
  int role = 0;
  UnattendedMode mode = UnattendedMode::kNone;
  bool json = false;
  std::string answersFile;     // empty: none
  std::vector<Answer> sets;    // --set, in order
};

// Exit statuses of an unattended run.
inline constexpr int kExitApplied = 0;          // applied; --check/--preview: it would apply
inline constexpr int kExitFailed = 1;           // a check, a service test, a write or a tool failed
inline constexpr int kExitBadArguments = 2;     // nothing ran
inline constexpr int kExitBusy = 3;             // another wizard or apply is running
inline constexpr int kExitNothingChanged = 5;   // nothing to change

// Whether the arguments ask for the unattended mode (any of them starts with "--").
bool WantsUnattended(const std::vector<std::string>& args);

// False with `error` for an unknown option, a missing or repeated mode, a missing role or
// option value, or a bad --set.
bool ParseUnattendedOptions(const std::vector<std::string>& args, UnattendedOptions& options, std::string& error);

// "management", "application", "upgrade", "logcache", "report", "loganalysis"; empty outside 1-6.
const char* RoleShortName(int role);
// The role a value or short name stands for; 0 when none.
int RoleFromArgument(const std::string& text);
const char* ModeName(UnattendedMode mode);

}  // namespace zel
