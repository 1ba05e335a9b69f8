#pragma once
// The values the management server page shares with its two dialogs: the advanced settings
// dialog hands over the report addresses and says that something changed, the certificate dialog
// hands over the chosen certificate and key files and whether both exist. The dialogs set them on
// the UI thread; the page's steps copy them when Apply starts the worker (pages/ApplySteps.h).
#include <string>

#include "pages/SharedValue.h"

namespace zel::control {

// The report server address and the report database address ("IP:Port"); the page sets both
// from the store when it is made, the advanced settings dialog on Save.
inline SharedValue<std::wstring> reportServerAddress{L"127.0.0.1"};
inline SharedValue<std::wstring> reportDatabaseAddress{L"127.0.0.1:5370"};
// 1 once the advanced settings dialog saved a value that differs from the stored one; an apply
// that gets past its change test puts it back to 0.
inline SharedValue<int> advancedChanged{0};
// 1 while the files chosen in the certificate dialog are to be copied by every apply.
inline SharedValue<int> certificateReplaced{0};
inline SharedValue<std::wstring> newCertificateFile{L""};
inline SharedValue<std::wstring> newKeyFile{L""};

// Puts every value back to its initial one (tests).
inline void ResetSharedForTests() {
  reportServerAddress.Reset();
  reportDatabaseAddress.Reset();
  advancedChanged.Reset();
  certificateReplaced.Reset();
  newCertificateFile.Reset();
  newKeyFile.Reset();
}

}  // namespace zel::control
