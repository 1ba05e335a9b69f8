// The kinds of elements: class names, colour roles, which take the keyboard focus.
#include "core/Element.h"

namespace zel::vane {
namespace {

struct KindName {
  std::wstring_view name;
  Kind kind;
};
// Several names map to one kind (container and page, list and rich_list_combox, row and
// static_9_reslut_gray); ClassNameOf returns the name listed first for each kind.
constexpr KindName kKindNames[] = {
    {L"container", Kind::Container}, {L"page", Kind::Container},   {L"label", Kind::Label},
    {L"edit", Kind::Edit},           {L"password", Kind::Password}, {L"button", Kind::Button},
    {L"checkbox", Kind::CheckBox},   {L"combobox", Kind::ComboBox}, {L"image", Kind::Image},
    {L"rich_list_combox", Kind::List}, {L"list", Kind::List},      {L"static_9_reslut_gray", Kind::Row},
    {L"row", Kind::Row},             {L"listbox", Kind::ListBox},
};

}  // namespace

std::recursive_mutex& EngineMutex() {
  // Made on first use, with thread-safe initialization; recursive, so a thread already holding it
  // can lock it again.
  static std::recursive_mutex mutex;
  return mutex;
}

bool KindFromClassName(std::wstring_view name, Kind* kind) {
  // Linear search for an exact, case-sensitive match; on failure *kind is left as it was.
  for (const KindName& k : kKindNames)
    if (k.name == name) {
      *kind = k.kind;
      return true;
    }
  return false;
}

std::wstring_view ClassNameOf(Kind kind) {
  switch (kind) {
    case Kind::Container: return L"container";
    case Kind::Label: return L"label";
    case Kind::Edit: return L"edit";
    case Kind::Password: return L"password";
    case Kind::Button: return L"button";
    case Kind::CheckBox: return L"checkbox";
    case Kind::ComboBox: return L"combobox";
    case Kind::Image: return L"image";
    case Kind::List: return L"rich_list_combox";
    case Kind::Row: return L"static_9_reslut_gray";
    case Kind::ListBox: return L"listbox";
  }
  // Only reached for a value outside the enumeration.
  return L"container";
}

std::wstring_view DefaultRole(Kind kind) {
  switch (kind) {
    case Kind::Container: return L"frame";
    case Kind::Label: return L"label";
    case Kind::Edit:
    case Kind::Password: return L"edit";
    case Kind::Button: return L"button";
    case Kind::CheckBox: return L"check";
    case Kind::ComboBox: return L"combo";
    case Kind::Image: return L"image";
    case Kind::List:
    case Kind::Row:
    // These three kinds share the list colour role.
    case Kind::ListBox: return L"list";
  }
  return L"label";
}

bool IsTabControl(Kind kind) {
  // Buttons, labels, images, containers, lists and rows are left out.
  return kind == Kind::Edit || kind == Kind::Password || kind == Kind::CheckBox || kind == Kind::ComboBox ||
         kind == Kind::ListBox;
}

}  // namespace zel::vane
