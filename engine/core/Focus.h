#pragma once
// Which controls take the keyboard focus, and in which order.
#include <vector>

#include "core/Element.h"

namespace zel::vane {

// A control that can have the focus now: an edit, check box, combo box or button that is
// shown and enabled, with all its ancestors.
bool CanFocus(const Element& element);

// The focusable controls below `root`: edits, check boxes and combo boxes by tab order (the
// numbered ones first, then the others in document order), then buttons by their place on the
// screen (top to bottom, left to right).
std::vector<Element*> FocusOrder(Element& root);

// The first control of FocusOrder(root) that lies within `within` (any, when null); null when
// there is none.
Element* FirstControl(Element& root, const Element* within = nullptr);

// The control `step` places after (or, negative, before) `current` in the order, wrapping
// around; the first (or last) control when `current` is not in the order.
Element* NextControl(Element& root, const Element* current, int step);

}  // namespace zel::vane
