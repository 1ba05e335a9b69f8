#pragma once
// Choosing a new certificate and private key for the suite's web server: a modal dialog run on
// the management page's stack for each press of its button 2102:
//
//   CReplaceSSLCertPage dialog;
//   dialog.RunModal(GetActiveWindow());   // 1 OK, 2 cancel or closed
//
// It copies nothing: the chosen paths go to pages/ControlPageShared.h, and OK raises the
// certificate flag only when both name existing files; opening it lowers the flag, so cancel
// after an earlier OK means "no replacement". The page's apply copies the files. UI thread.
#include <string>

#include "pages/PageDialog.h"

class CReplaceSSLCertPage final : public zel::CPageDialog {
 public:
  static constexpr WORD kRoot = 1120;
  static constexpr WORD kCertificate = 1121;
  static constexpr WORD kBrowseCertificate = 1122;
  static constexpr WORD kKey = 1123;
  static constexpr WORD kBrowseKey = 1124;
  static constexpr WORD kOk = 1125;
  static constexpr WORD kCancel = 1126;

  // Event handlers (its event table), UI thread.
  void OnBrowseCertificate();
  void OnBrowseKey();
  void OnOK();
  void OnCancel();

 protected:
  std::wstring PageFile() const override;
  zel::PageDeclaration Declaration() override;
  void OnBound() override;
};
