#pragma once
// One clickable row of a drop-down list: an engine element of class "static_9_reslut_gray"
// whose completed clicks it reports, with its text, to a callback.
#include <string>

#include "ui/Adviser.h"
#include "ui/VaneEventSink.h"

class IListItemCallback {
 public:
  // A row was clicked; `text` is the row's text.
  virtual void OnListItemClicked(const std::wstring& text) = 0;

 protected:
  ~IListItemCallback() = default;
};

class CRichListItem : public zel::VaneEventSink {
 public:
  CRichListItem() = default;
  ~CRichListItem() override;

  // Makes the row's element through `root` and listens to it; false when either fails.
  bool Create(IVaneRoot* root);

  IVaneElement* Element() const { return m_element.Get(); }
  const std::wstring& Text() const { return m_text; }
  void SetText(const std::wstring& text);
  // Not owned; null stops the reports.
  void SetCallback(IListItemCallback* callback) { m_callback = callback; }
  // Stops listening to the element (the connection is withdrawn, the callback forgotten) while
  // the row itself stays, for an event that is still being delivered to it.
  void Disconnect();

  // Reports a completed click (VANE_VALUE_CLICKED) on the row's own element.
  UINT OnVaneValue(UINT value, UINT index, IDispatch* sender) override;

 private:
  std::wstring m_text;
  IListItemCallback* m_callback = nullptr;
  zel::ComPtr<IVaneElement> m_element;
  CAtlAdviser m_connections;
};
