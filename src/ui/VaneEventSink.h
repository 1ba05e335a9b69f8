#pragma once
// The receiving end of the engine's element events (Ivane_events), for windows, pages and
// widgets that live as long as their connections: the sink is not reference-counted (AddRef and
// Release answer 1), so its owner must withdraw every connection before it goes (CAtlAdviser
// does), and must not let it go from inside one of its own events: the engine releases the sink
// after the call returns. Dispid 1 reaches OnVaneEvent, dispid 2 OnVaneValue.
#include "vane/Vane.h"

namespace zel {

class VaneEventSink : public IDispatch {
 public:
  // Answers for Ivane_events, IDispatch and IUnknown.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID iid, wchar_t** names, UINT count, LCID locale, DISPID* ids) override;
  HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argumentError) override;

  // An element's message (a button press is WM_COMMAND with the id in the low word of wParam).
  virtual UINT OnVaneEvent(UINT message, UINT wParam, UINT lParam, IDispatch* sender);
  // A list row's value event (VANE_VALUE_CLICKED in `value` for a completed click).
  virtual UINT OnVaneValue(UINT value, UINT index, IDispatch* sender);

 protected:
  VaneEventSink() = default;
  VaneEventSink(const VaneEventSink&) = delete;
  VaneEventSink& operator=(const VaneEventSink&) = delete;
  virtual ~VaneEventSink() = default;
};

// Whether `sender` (as an event hands it over) is `element`.
bool IsSameElement(IDispatch* sender, IVaneElement* element);

}  // namespace zel
