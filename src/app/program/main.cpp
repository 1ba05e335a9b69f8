// The program's entry: the command line is handed on as one text, and nothing reads it.
#include <string>

#include "app/program/WinMain.h"
#include "platform/Strings.h"
#include "platform/window/WinWindows.h"

int main(int argc, char** argv) {
  std::wstring commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += L' ';
    commandLine += zel::Utf8ToWide(argv[i]);
  }
  return wWinMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL);
}
