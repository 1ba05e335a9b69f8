/*
 * Decides which controls can take the keyboard focus and the order Tab walks through them.
 * CanFocus checks the kind and whether the element is shown and enabled through the whole tree.
 * FocusOrder collects edits, check boxes and combo boxes apart from buttons, sorts each group and
 * puts the buttons last. FirstControl and NextControl rebuild that order from the live tree on
 * each call.
 */
#include "core/Focus.h"

#include <algorithm>

namespace zel::vane {

bool CanFocus(const Element& element) {
  const Kind kind = element.GetKind();
  if (!IsTabControl(kind) && kind != Kind::Button) return false;
  return element.ShownInTree() && element.EnabledInTree();
}

namespace {

// Pre-order walk. Children are checked only by their own flags, because reaching them means every
// ancestor up to the root already passed.
void Collect(Element& e, std::vector<Element*>& controls, std::vector<Element*>& buttons) {
  if (!e.Shown() || !e.Enabled()) return;  // its whole subtree is out
  if (IsTabControl(e.GetKind())) controls.push_back(&e);
  else if (e.GetKind() == Kind::Button) buttons.push_back(&e);
  for (const ComPtr<Element>& c : e.Children()) Collect(*c, controls, buttons);
}

bool Within(const Element* e, const Element* ancestor) {
  for (; e != nullptr; e = e->Parent())
    if (e == ancestor) return true;
  return false;
}

}  // namespace

std::vector<Element*> FocusOrder(Element& root) {
  std::vector<Element*> controls;
  std::vector<Element*> buttons;
  if (!root.ShownInTree() || !root.EnabledInTree()) return {};
  Collect(root, controls, buttons);
  std::stable_sort(controls.begin(), controls.end(), [](const Element* a, const Element* b) {
    // A tab order of 0 means unnumbered and sorts after every numbered control. stable_sort keeps
    // document order among equals, so tabs 3,0,1 give 1,3,0.
    const int x = a->TabOrder() == 0 ? 1 << 30 : a->TabOrder();
    const int y = b->TabOrder() == 0 ? 1 << 30 : b->TabOrder();
    return x < y;
  });
  std::stable_sort(buttons.begin(), buttons.end(), [](const Element* a, const Element* b) {
    const RECT ra = VaneUnitsToCells(a->Rect());
    const RECT rb = VaneUnitsToCells(b->Rect());
    return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
  });
  controls.insert(controls.end(), buttons.begin(), buttons.end());
  return controls;
}

Element* FirstControl(Element& root, const Element* within) {
  for (Element* e : FocusOrder(root))
    if (within == nullptr || Within(e, within)) return e;
  return nullptr;
}

Element* NextControl(Element& root, const Element* current, int step) {
  const std::vector<Element*> order = FocusOrder(root);
  if (order.empty()) return nullptr;
  const auto it = std::find(order.begin(), order.end(), current);
  const auto n = static_cast<long>(order.size());
  if (it == order.end()) return step >= 0 ? order.front() : order.back();
  // step % n lies in (-n, n), so adding n keeps the sum non-negative. With n=4 at index 0 and step
  // -1: (0-1+4)%4 = 3, the last control.
  const long at = ((it - order.begin()) + step % n + n) % n;
  return order[static_cast<std::size_t>(at)];
}

}  // namespace zel::vane
