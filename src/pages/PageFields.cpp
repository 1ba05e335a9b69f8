#include "pages/PageFields.h"

#include "config/AddressChecks.h"
#include "config/ConfigStore.h"

namespace zel {

std::wstring StoredFieldText(const PageField& field) {
  if (field.key == nullptr) return {};
  if (field.kind == FieldKind::kCheckBox) {
    return std::to_wstring(ReadConfigInt(field.key, ReadDecimal(field.defaultText)));
  }
  std::wstring text =
      field.hostWithoutSemicolons ? ReadConfigHost(field.key, field.defaultText) : ReadConfigString(field.key, field.defaultText);
  if (field.portKey != nullptr) text += L":" + ReadConfigString(field.portKey, field.portDefault);
  return text;
}

}  // namespace zel
