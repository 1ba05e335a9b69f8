/*
 * Looks fields up by control id with a linear search and returns a shared empty text or false for
 * an id the page lacks. Status texts go to the sink when one is set, and otherwise to the main
 * window.
 */
#include "pages/ApplyContext.h"

#include <utility>

#include "config/AddressChecks.h"
#include "deploy/DeployOperations.h"
#include "pages/PageText.h"
#include "ui/MainWindowServices.h"

namespace zel {
namespace {

// Returned by reference for unknown ids; as a static it outlives every context, so those
// references stay valid.
const std::wstring kNone;

}  // namespace

ApplyContext::ApplyContext(std::vector<PageField> fields, std::vector<std::wstring> entries, std::vector<std::wstring> stored,
                           int storedServerType, int selectedRole)
    : m_fields(std::move(fields)),
      m_entries(std::move(entries)),
      m_stored(std::move(stored)),
      m_storedServerType(storedServerType),
      m_selectedRole(selectedRole) {
  // Pads or cuts both lists to the field count, so any index IndexOf returns is valid in each; a
  // missing entry reads as empty.
  m_entries.resize(m_fields.size());
  m_stored.resize(m_fields.size());
}

int ApplyContext::IndexOf(WORD id) const {
  // With duplicate ids the first field wins.
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i].controlId == id) return static_cast<int>(i);
  }
  return -1;
}

const std::wstring& ApplyContext::Entry(WORD id) const {
  const int i = IndexOf(id);
  return i < 0 ? kNone : m_entries[static_cast<std::size_t>(i)];
}

const std::wstring& ApplyContext::Stored(WORD id) const {
  const int i = IndexOf(id);
  return i < 0 ? kNone : m_stored[static_cast<std::size_t>(i)];
}

bool ApplyContext::Changed(WORD id) const {
  const int i = IndexOf(id);
  if (i < 0) return false;
  const auto index = static_cast<std::size_t>(i);
  return FieldChanged(m_fields[index], m_entries[index], m_stored[index]);
}

// Only exactly "1" counts; any other text, empty included, reads as unchecked.
bool ApplyContext::Checked(WORD id) const { return Entry(id) == L"1"; }

int ApplyContext::Number(WORD id) const { return ReadDecimal(Entry(id)); }

bool ApplyContext::AnyFieldChanged() const {
  for (const PageField& field : m_fields) {
    // Fields without a store key never count, whatever their entries.
    if (field.key != nullptr && Changed(field.controlId)) return true;
  }
  return false;
}

void ApplyContext::Status(const wchar_t* text) const {
  if (text == nullptr) return;
  if (statusSink) {
    statusSink(text);
  } else {
    SetMainStatusText(text);
  }
}

CDeployOperations& ApplyContext::Ops() const { return CDeployOperations::Instance(); }

}  // namespace zel
