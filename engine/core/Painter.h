#pragma once
// Painting an element tree into a surface of cells. Element rectangles (units) map to cells by
// VaneUnitsToCells; `origin` shifts them (the drop-down paints its content at its own corner).
#include "core/Element.h"
#include "core/Theme.h"

namespace zel::vane {

struct PaintState {
  PaintState(const Theme& t, zel::Surface& s) : theme(t), surface(s) {}
  const Theme& theme;
  zel::Surface& surface;
  const Element* focus = nullptr;
  IVaneImagePainter* images = nullptr;
  RECT clip{};     // cells of the surface that may be painted
  POINT origin{};  // cells added to every element's position
  // Where the text cursor goes (the focused edit), filled in by painting.
  bool caretVisible = false;
  POINT caret{};
};

// Paints `root` and its shown descendants; the engine mutex must be held.
void PaintTree(Element& root, PaintState& state);

// The element's cells (with the state's origin).
RECT CellRect(const Element& element, const PaintState& state);
// The style an element is painted with: its skin or kind's role, ".focus" when focused, the
// "disabled" role when it or an ancestor is disabled.
zel::CellStyle StyleFor(const Element& element, const PaintState& state, bool focused);

// Pieces shared by the controls.
void DrawFrame(const RECT& cells, const std::wstring& title, const PaintState& state, zel::CellStyle frame,
               zel::CellStyle titleStyle);
void PaintControl(Element& element, PaintState& state, const RECT& cells);

}  // namespace zel::vane
