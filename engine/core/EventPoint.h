#pragma once
// The Ivane_events connection point of an element: advised sinks by cookie, and raising the
// two events to them.
#include <utility>
#include <vector>

#include "vane/Vane.h"

namespace zel::vane {

class EventPoint final : public IConnectionPoint {
 public:
  // `owner` is the element; the point lives and counts references with it.
  explicit EventPoint(IUnknown& owner) : owner_(owner) {}
  EventPoint(const EventPoint&) = delete;
  EventPoint& operator=(const EventPoint&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return owner_.AddRef(); }
  ULONG Release() override { return owner_.Release(); }
  HRESULT GetConnectionInterface(IID* iid) override;
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT Unadvise(DWORD cookie) override;

  // The sinks now advised, in advise order (engine mutex taken inside).
  std::vector<ComPtr<IDispatch>> Sinks();
  // Drops every sink (the element is going away).
  void Clear();

 private:
  IUnknown& owner_;
  std::vector<std::pair<DWORD, ComPtr<IDispatch>>> sinks_;
  DWORD nextCookie_ = 1;
};

// Invokes dispid 1 (message, wParam, lParam, sender) on every sink of `sender`. Must be called
// without the engine mutex held. Returns the first nonzero result.
UINT RaiseMessageEvent(IVaneElement* sender, EventPoint& point, UINT message, UINT wParam, UINT lParam);
// Invokes dispid 2 (value, index, sender).
UINT RaiseValueEvent(IVaneElement* sender, EventPoint& point, UINT value, UINT index);

}  // namespace zel::vane
