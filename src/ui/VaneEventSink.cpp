/*
 * Unpacks the engine's IDispatch event calls into typed virtual handlers. Invoke picks the event
 * by dispid and checks the argument count and types. It then hands the integers and the sending
 * element to OnVaneEvent or OnVaneValue, and their answer goes back as an unsigned VARIANT. The
 * base handlers answer 0, so a subclass overrides only the events it wants.
 */
#include "ui/VaneEventSink.h"

namespace zel {
namespace {

// Arguments come in reverse order: the first one is the last in the array.
const VARIANT& Argument(const DISPPARAMS& params, UINT position) { return params.rgvarg[params.cArgs - 1 - position]; }

// Accepts any of the four 32-bit integer types and reads the same bits, so a negative VT_I4 comes
// out as a large unsigned value.
bool ReadUint(const VARIANT& value, UINT* out) {
  switch (value.vt) {
    case VT_UI4:
    case VT_I4:
    case VT_UINT:
    case VT_INT:
      *out = value.uintVal;
      return true;
    default:
      return false;
  }
}

bool ReadDispatch(const VARIANT& value, IDispatch** out) {
  if (value.vt == VT_DISPATCH) {
    *out = value.pdispVal;
    return true;
  }
  // An empty sender is allowed and reads as null, so handlers must accept a null sender.
  if (value.vt == VT_EMPTY) {
    *out = nullptr;
    return true;
  }
  return false;
}

// Reads `count` integers and then the sender; the position of a bad argument otherwise.
HRESULT ReadArguments(const DISPPARAMS* params, UINT count, UINT* values, IDispatch** sender, UINT* argumentError) {
  // The sender is always the last argument, hence count + 1: a message event needs exactly 4
  // arguments and a value event 3.
  if (params == nullptr || params->cArgs != count + 1 || params->rgvarg == nullptr) return DISP_E_BADPARAMCOUNT;
  for (UINT i = 0; i < count; ++i) {
    if (!ReadUint(Argument(*params, i), &values[i])) {
      // argumentError is an index into the reversed rgvarg. For a message event (4 arguments) the
      // first integer is index 3 and the third is index 1; the sender, being last, is index 0.
      if (argumentError != nullptr) *argumentError = params->cArgs - 1 - i;
      return DISP_E_TYPEMISMATCH;
    }
  }
  if (!ReadDispatch(Argument(*params, count), sender)) {
    if (argumentError != nullptr) *argumentError = 0;
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

}  // namespace

HRESULT VaneEventSink::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // All three interfaces get the same IDispatch pointer, and no AddRef is made, which matches
  // AddRef doing nothing here.
  if (iid == DIID_Ivane_events || iid == IID_IDispatch || iid == IID_IUnknown) {
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Without type information or names, callers can reach the sink only by dispid.
HRESULT VaneEventSink::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT VaneEventSink::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT VaneEventSink::GetIDsOfNames(REFIID, wchar_t**, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT VaneEventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                              UINT* argumentError) {
  UINT values[3] = {};
  IDispatch* sender = nullptr;
  UINT answer = 0;
  // Any dispid other than these two is refused before the arguments are looked at.
  if (member == VANE_DISPID_MESSAGE) {
    const HRESULT hr = ReadArguments(params, 3, values, &sender, argumentError);
    if (FAILED(hr)) return hr;
    answer = OnVaneEvent(values[0], values[1], values[2], sender);
  } else if (member == VANE_DISPID_VALUE) {
    const HRESULT hr = ReadArguments(params, 2, values, &sender, argumentError);
    if (FAILED(hr)) return hr;
    answer = OnVaneValue(values[0], values[1], sender);
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  if (result != nullptr) {
    *result = VARIANT{};
    result->vt = VT_UI4;
    result->ulVal = answer;
  }
  return S_OK;
}

UINT VaneEventSink::OnVaneEvent(UINT, UINT, UINT, IDispatch*) { return 0; }
UINT VaneEventSink::OnVaneValue(UINT, UINT, IDispatch*) { return 0; }

bool IsSameElement(IDispatch* sender, IVaneElement* element) {
  // Compares pointers without QueryInterface, so it matches only when the sender is the very
  // pointer that static_cast gives for element; two nulls never match.
  return sender != nullptr && element != nullptr && sender == static_cast<IDispatch*>(element);
}

}  // namespace zel
