#pragma once
// Finding an element of a built page by its numeric control id. Page files never use an id
// twice (the parser refuses it), so a search among all descendants is never ambiguous. UI thread.
#include "platform/WinTypes.h"
#include "vane/Vane.h"

namespace zel {

// The element with `id` below `root` (among its direct children only when `allDescendants` is
// false); empty when there is no root or no such element.
inline ComPtr<IVaneElement> FindElement(IVaneElement* root, WORD id, bool allDescendants = true) {
  ComPtr<IVaneElement> found;
  if (root == nullptr || root->FindChild(id, allDescendants ? TRUE : FALSE, found.Put()) != S_OK) found.Reset();
  return found;
}

}  // namespace zel
