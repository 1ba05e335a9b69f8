#pragma once
// The unattended mode: the role pages and their checks from the command line, for scripts and
// fleets (docs/UNATTENDED.md). It drives the same page objects as the wizard, on the headless
// display and without a terminal: the answers are put into the page's entries as if typed, and
// the page's own steps run on the calling thread (a dry run for --check and --preview). Answers
// for the page's dialogs ("advanced.ssh_user") are saved through the dialogs first
// (program/UnattendedDialogs.h).
//
// Called by main() on the main thread when the arguments ask for it (WantsUnattended). Returns
// the exit status (program/UnattendedOptions.h); every problem is said on standard error.
#include <string>
#include <vector>

int RunUnattended(const std::vector<std::string>& args);
