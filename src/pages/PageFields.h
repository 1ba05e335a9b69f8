#pragma once
// The inputs of a role page, each with the store keys its text comes from: a value kept under
// one key ("80"), or an endpoint kept as a host key and a port key and shown as "host:port".
// A page lists its fields in keyboard order; that list is all the page says about filling itself
// from the store and about reading the administrator's entries back.
#include <span>
#include <string>

#include "platform/WinTypes.h"

namespace zel {

enum class FieldKind {
  kEdit,      // an edit; its text is the entry
  kCheckBox,  // a check box: "1" or "0", against the integer key in decimal; no keyboard number
};

struct PageField {
  WORD controlId = 0;
  FieldKind kind = FieldKind::kEdit;
  const wchar_t* key = nullptr;  // the value's (or the host's) key; null: not kept in the store
  const wchar_t* defaultText = L"";
  const wchar_t* portKey = nullptr;  // an endpoint's port key
  const wchar_t* portDefault = L"";
  bool hostWithoutSemicolons = false;  // the stored host loses trailing ";"
};

// A field kept under one key.
constexpr PageField Value(WORD id, const wchar_t* key, const wchar_t* defaultText) {
  return {id, FieldKind::kEdit, key, defaultText};
}
// A field shown as host ":" port; `trimSemicolons` drops trailing ";" from the stored host.
constexpr PageField Endpoint(WORD id, const wchar_t* hostKey, const wchar_t* hostDefault, const wchar_t* portKey,
                             const wchar_t* portDefault, bool trimSemicolons = false) {
  return {id, FieldKind::kEdit, hostKey, hostDefault, portKey, portDefault, trimSemicolons};
}
// A check box kept as an integer key.
constexpr PageField CheckBox(WORD id, const wchar_t* key, const wchar_t* defaultText) {
  return {id, FieldKind::kCheckBox, key, defaultText};
}
// An edit that the store does not fill (a password, say).
constexpr PageField Unstored(WORD id) { return {id, FieldKind::kEdit}; }

// The field's text as the store has it now, in the shape the page shows it (values trimmed).
std::wstring StoredFieldText(const PageField& field);

using PageFields = std::span<const PageField>;

}  // namespace zel
