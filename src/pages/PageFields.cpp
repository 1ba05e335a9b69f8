/*
 * Turns a field's stored value into text in one of two shapes: the shown one for filling and the
 * compared one for change tests. It also picks a list's starting item and decides whether an entry
 * changed.
 */
#include "pages/PageFields.h"

#include "config/AddressChecks.h"
#include "config/ConfigStore.h"
#include "config/PortProbe.h"
#include "pages/PageText.h"

namespace zel {
namespace {

std::wstring StoredText(const PageField& field, const StoredShape& shape) {
  if (field.key == nullptr) return {};
  // Integer-kept fields read the key as a number: a check box holding 5 becomes "1", and a number
  // holding 42 becomes "42".
  if (field.kind == FieldKind::kCheckBox || field.kind == FieldKind::kNumber || field.storedAsNumber) {
    const int value = ReadConfigInt(field.key, ReadDecimal(shape.defaultText));
    if (field.kind == FieldKind::kCheckBox) return value != 0 ? L"1" : L"0";
    return std::to_wstring(value);
  }
  std::wstring text = shape.hostWithoutSemicolons ? ReadConfigHost(field.key, shape.defaultText)
                                                  : ReadConfigString(field.key, shape.defaultText);
  if (field.portKey == nullptr) return text;
  // Only a shape with emptyWithoutHost returns "" for an empty host; the other gives ":" plus the
  // port, e.g. ":3952".
  if (text.empty() && shape.emptyWithoutHost) return {};
  return text + L":" + ReadConfigString(field.portKey, field.portDefault);
}

}  // namespace

std::wstring ShownFieldText(const PageField& field) { return StoredText(field, field.shown); }

std::wstring StoredFieldText(const PageField& field) { return StoredText(field, field.compared); }

std::wstring InitialListText(const PageField& field, const std::vector<std::wstring>& items,
                             const std::wstring& stored) {
  if (items.empty()) return field.selectFirstItem ? std::wstring() : stored;
  if (field.selectFirstItem) return items.front();
  if (!field.storedItemOrFirst) return stored;
  for (const std::wstring& item : items) {
    // Matching ignores case but returns the item's own spelling, so stored "abc" selects item
    // "ABC".
    if (EqualsNoCase(item, stored)) return item;
  }
  return items.front();
}

bool FieldChanged(const PageField& field, const std::wstring& entry, const std::wstring& stored) {
  switch (field.kind) {
    case FieldKind::kNumber: return ReadDecimal(entry) != ReadDecimal(stored);
    // Check boxes compare checked state, so entry "1" and stored "3" count as unchanged; number
    // fields compare values, so "0100" equals "100".
    case FieldKind::kCheckBox: return (ReadDecimal(entry) != 0) != (ReadDecimal(stored) != 0);
    default: return !EqualsNoCase(entry, stored);
  }
}

std::vector<std::wstring> HoursOfDay() {
  std::vector<std::wstring> hours;
  for (int hour = 0; hour < 24; ++hour) hours.push_back(std::to_wstring(hour));
  return hours;
}

std::vector<std::wstring> LocalAddresses() { return ::GetLocalAddresses(); }

}  // namespace zel
