#pragma once
// The inputs of a page or dialog, each with the store keys its text comes from. A page lists its
// fields in keyboard order: that list is the one source of the keyboard order (page files carry
// no `tab=` for them), of filling the controls from the store, and of reading the entries back
// for an apply.
//
//   constexpr zel::PageField kFields[] = {
//       Endpoint(1401, keys::kWebIp, L"127.0.0.1", keys::kWebPort, L"8080"),
//       Endpoint(1402, keys::kUpIp, L"127.0.0.1", keys::kUpPort, L"3952").ShownEmptyWithoutHost(),
//       Value(1403, keys::kListenPort, L"3950"),
//       CheckBox(1404, keys::kTimeLimit, L"0"),
//       List(1405, keys::kBegin, L"0", &HoursOfDay).ComparedWithDefault(L"2"),
//       Number(1408, keys::kSpeed, L"2048"),
//   };
//
// Where a control is filled one way and compared another, the field says both: the shown shape
// fills the control, the compared shape is the stored text an apply compares the entry with.
#include <span>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zel {

enum class FieldKind {
  kEdit,      // an edit; its trimmed text is the entry
  kNumber,    // an edit whose entry counts as its leading decimal digits ("100abc" is 100)
  kCheckBox,  // a check box: entry "1" or "0"; stored as an integer, any nonzero value is checked
  kList,      // a rich combo box (ui/ComboBoxVane.h) of fixed items; the text it shows is the entry
};

// The items of a list field, asked once when the page is filled.
using ListItems = std::vector<std::wstring> (*)();

// How a stored value becomes a text.
struct StoredShape {
  const wchar_t* defaultText = L"";
  bool hostWithoutSemicolons = false;  // the host loses trailing ";"
  bool emptyWithoutHost = false;       // an endpoint whose host is empty is shown as ""
};

struct PageField {
  WORD controlId = 0;
  FieldKind kind = FieldKind::kEdit;
  const wchar_t* key = nullptr;  // the value's (or the host's) key; null: not kept in the store
  const wchar_t* portKey = nullptr;  // an endpoint's port key
  const wchar_t* portDefault = L"";
  StoredShape shown;     // fills the control
  StoredShape compared;  // what an apply compares the entry with
  ListItems items = nullptr;     // kList
  bool selectFirstItem = false;  // kList: starts on its first item instead of the stored text
  bool storedItemOrFirst = false;  // kList: the stored text only when it is one of the items
  bool storedAsNumber = false;   // kList: the stored text is read as an integer key

  // The compared text uses another default than the shown one.
  constexpr PageField ComparedWithDefault(const wchar_t* text) const {
    PageField f = *this;
    f.compared.defaultText = text;
    return f;
  }
  // The shown host loses trailing ";", the compared one keeps them.
  constexpr PageField SemicolonsDroppedOnlyWhenShown() const {
    PageField f = *this;
    f.shown.hostWithoutSemicolons = true;
    f.compared.hostWithoutSemicolons = false;
    return f;
  }
  // An endpoint whose stored host is empty is shown empty (and compared as ":" + port).
  constexpr PageField ShownEmptyWithoutHost() const {
    PageField f = *this;
    f.shown.emptyWithoutHost = true;
    return f;
  }
  // The stored value (a host kept alone, a list's address) loses trailing ";" when shown and
  // when compared.
  constexpr PageField SemicolonsDropped() const {
    PageField f = *this;
    f.shown.hostWithoutSemicolons = f.compared.hostWithoutSemicolons = true;
    return f;
  }
  // A list of numbers kept as an integer key: shown and compared as "%d" of the stored value, so
  // "05" shows as the item "5" and a text without digits as "0" (as the suite reads the key).
  constexpr PageField StoredAsNumber() const {
    PageField f = *this;
    f.storedAsNumber = true;
    return f;
  }
  // A list that starts on its first item, whatever is stored.
  constexpr PageField FirstItemSelected() const {
    PageField f = *this;
    f.selectFirstItem = true;
    return f;
  }
  // A list that starts on the stored text when it is one of its items, else on its first item
  // (a stored choice that is no longer offered is not shown as if it were). Without any item
  // the stored text stays shown, so an apply keeps it rather than storing nothing.
  constexpr PageField StoredItemOrFirst() const {
    PageField f = *this;
    f.storedItemOrFirst = true;
    return f;
  }
};

// A field kept under one key.
constexpr PageField Value(WORD id, const wchar_t* key, const wchar_t* defaultText) {
  PageField f{id, FieldKind::kEdit, key};
  f.shown.defaultText = f.compared.defaultText = defaultText;
  return f;
}
// A field shown as host ":" port; `trimSemicolons` drops trailing ";" from the stored host.
constexpr PageField Endpoint(WORD id, const wchar_t* hostKey, const wchar_t* hostDefault, const wchar_t* portKey,
                             const wchar_t* portDefault, bool trimSemicolons = false) {
  PageField f = Value(id, hostKey, hostDefault);
  f.portKey = portKey;
  f.portDefault = portDefault;
  f.shown.hostWithoutSemicolons = f.compared.hostWithoutSemicolons = trimSemicolons;
  return f;
}
// An edit holding a number kept as an integer key: shown as "%d", compared as integers.
constexpr PageField Number(WORD id, const wchar_t* key, const wchar_t* defaultText) {
  PageField f = Value(id, key, defaultText);
  f.kind = FieldKind::kNumber;
  return f;
}
// A check box kept as an integer key.
constexpr PageField CheckBox(WORD id, const wchar_t* key, const wchar_t* defaultText) {
  PageField f = Value(id, key, defaultText);
  f.kind = FieldKind::kCheckBox;
  return f;
}
// A rich combo box offering `items`, showing the stored text (or the first item).
constexpr PageField List(WORD id, const wchar_t* key, const wchar_t* defaultText, ListItems items) {
  PageField f = Value(id, key, defaultText);
  f.kind = FieldKind::kList;
  f.items = items;
  return f;
}
// An edit that the store does not fill (a password, say).
constexpr PageField Unstored(WORD id) { return {id, FieldKind::kEdit}; }

// The field's stored text in the shape that fills the control (values trimmed).
std::wstring ShownFieldText(const PageField& field);
// The field's stored text in the shape an apply compares the entry with.
std::wstring StoredFieldText(const PageField& field);
// The text a list field starts on: the stored text, or the first item as the field asks.
std::wstring InitialListText(const PageField& field, const std::vector<std::wstring>& items,
                             const std::wstring& stored);
// Whether an entry differs from a stored text of the field: without regard to case; as numbers
// for a number field; as checked or not for a check box.
bool FieldChanged(const PageField& field, const std::wstring& entry, const std::wstring& stored);

// Items for list fields: the hours "0" to "23"; this machine's IPv4 addresses (adapter order,
// "0.0.0.0" left out; none when they cannot be read).
std::vector<std::wstring> HoursOfDay();
std::vector<std::wstring> LocalAddresses();

using PageFields = std::span<const PageField>;

}  // namespace zel
