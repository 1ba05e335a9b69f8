#pragma once
// The process: start-up, the single-instance rule, the main window and its message loop.
#include "platform/WinTypes.h"

// The start-up in order: a locale that can write Chinese, a terminal to draw on, the application
// module, the base component library and the UI engine library. Any failure ends the process
// with 0 before anything is drawn, after one line on standard error. Returns the exit code.
int wWinMain(void* instance, void* previousInstance, const wchar_t* commandLine, int showCommand);

// The application module, the base component library and the UI engine library, as wWinMain
// loads them; false after one line on standard error naming the library that failed.
bool StartProgramLibraries(void* instance);

// The single-instance lock's name: two forward slashes make it an ordinary name, so one
// instance per login session.
inline constexpr wchar_t kInstanceMutexName[] = L"Global//ZelServerConfigMutex";

// The single-instance rule, the main window and the message loop: 0 when another instance runs
// (it is brought to the front) or the main window cannot be made; 2 after WM_CLOSE; or the code
// a page asked to quit with.
int Run(const wchar_t* commandLine, int showCommand);
