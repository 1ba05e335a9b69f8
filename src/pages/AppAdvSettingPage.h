#pragma once
// The application server's advanced settings: whether it reports to a report server of the
// administrator's choosing, and that server's address. A modeless dialog, one per process, opened
// by the application page's advanced button:
//
//   zel::SingleInstance<CAppAdvSettingPage>().ShowModeless(zel::MainWindowHandle());
//
// Opening it reads the store afresh and resets the shared report server address to the stored
// one (pages/AppPageShared.h). Save writes the choice to the store at once; the address and the
// changed flag wait for the page's next apply. When the store refuses the write, the dialog says
// so and stays open, and neither shared value changes. Everything runs on the UI thread.
#include <string>

#include "pages/PageDialog.h"

class CAppAdvSettingPage final : public zel::CPageDialog {
 public:
  static constexpr WORD kRoot = 1220;
  static constexpr WORD kAllowed = 1222;       // check box: report to the chosen server
  static constexpr WORD kAddress = 1223;       // edit: that server's IP address
  static constexpr WORD kSave = 1224;          // button
  static constexpr WORD kProblem = 1225;       // label: why the save did not happen

  void OnSave();

 protected:
  std::wstring PageFile() const override;
  zel::PageDeclaration Declaration() override;
  void OnBound() override;
};
