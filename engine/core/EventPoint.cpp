/*
 * Holds an element's event sinks as IDispatch pointers keyed by cookie and calls them for message
 * and value events. Advise, Unadvise and Clear change the list under the engine lock. Raising an
 * event copies the list under the lock, and the copy is invoked without taking the lock here, so a
 * sink may advise or unadvise during a call. The first nonzero integer a sink returns becomes the
 * event's result.
 */
#include "core/EventPoint.h"

#include "core/Lock.h"

namespace zel::vane {

HRESULT EventPoint::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT EventPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = DIID_Ivane_events;
  return S_OK;
}

HRESULT EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_INVALIDARG;
  ComPtr<IDispatch> dispatch;
  // Prefers the events dispinterface and falls back to plain IDispatch; a sink with neither is
  // refused.
  if (FAILED(sink->QueryInterface(DIID_Ivane_events, dispatch.PutVoid())) || !dispatch) {
    if (FAILED(sink->QueryInterface(IID_IDispatch, dispatch.PutVoid())) || !dispatch)
      return CONNECT_E_CANNOTCONNECT;
  }
  EngineLock lock = LockEngine();
  *cookie = nextCookie_++;
  sinks_.emplace_back(*cookie, std::move(dispatch));
  return S_OK;
}

HRESULT EventPoint::Unadvise(DWORD cookie) {
  // Declared outside the locked scope so the sink's Release runs after the mutex is let go.
  ComPtr<IDispatch> released;  // let go after the mutex
  {
    EngineLock lock = LockEngine();
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first != cookie) continue;
      released = std::move(it->second);
      sinks_.erase(it);
      return S_OK;
    }
  }
  return CONNECT_E_NOCONNECTION;
}

std::vector<ComPtr<IDispatch>> EventPoint::Sinks() {
  EngineLock lock = LockEngine();
  std::vector<ComPtr<IDispatch>> result;
  result.reserve(sinks_.size());
  for (const auto& [cookie, sink] : sinks_) result.push_back(sink);
  return result;
}

void EventPoint::Clear() {
  std::vector<std::pair<DWORD, ComPtr<IDispatch>>> released;
  {
    EngineLock lock = LockEngine();
    // Empties sinks_ under the lock; the old sinks are released when `released` ends, after the
    // lock.
    released.swap(sinks_);
  }
}

namespace {

VARIANT Uint(UINT value) {
  VARIANT v;
  v.vt = VT_UI4;
  v.uintVal = value;
  return v;
}

UINT InvokeAll(EventPoint& point, DISPID member, VARIANT* args, UINT count) {
  // Stays 0 until a sink returns a nonzero integer; sinks returning 0, 5 and 7 give 5.
  UINT first = 0;
  for (const ComPtr<IDispatch>& sink : point.Sinks()) {
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = count;
    VARIANT result;
    const HRESULT hr = sink->Invoke(member, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    if (SUCCEEDED(hr) && first == 0 && (result.vt == VT_UI4 || result.vt == VT_UINT || result.vt == VT_I4 ||
                                        result.vt == VT_INT))
      first = result.uintVal;
  }
  return first;
}

}  // namespace

UINT RaiseMessageEvent(IVaneElement* sender, EventPoint& point, UINT message, UINT wParam, UINT lParam) {
  // Reverse order: the sender is rgvarg[0].
  VARIANT args[4];
  args[0].vt = VT_DISPATCH;
  args[0].pdispVal = sender;
  args[1] = Uint(lParam);
  args[2] = Uint(wParam);
  args[3] = Uint(message);
  // The sink sees the arguments in the order message, wParam, lParam, sender.
  return InvokeAll(point, VANE_DISPID_MESSAGE, args, 4);
}

UINT RaiseValueEvent(IVaneElement* sender, EventPoint& point, UINT value, UINT index) {
  VARIANT args[3];
  args[0].vt = VT_DISPATCH;
  args[0].pdispVal = sender;
  args[1] = Uint(index);
  // The sink sees value, index, sender.
  args[2] = Uint(value);
  return InvokeAll(point, VANE_DISPID_VALUE, args, 3);
}

}  // namespace zel::vane
