#pragma once
// One node of an element tree. All element state is guarded by the engine mutex, so an apply
// worker may read an edit's text while the UI thread paints or types into it.
#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventPoint.h"
#include "core/Lock.h"
#include "vane/Vane.h"

namespace zel::vane {

enum class Kind { Container, Label, Edit, Password, Button, CheckBox, ComboBox, Image, List, Row, ListBox };
enum class Align { Left, Center, Right };

// Class names ("edit", "rich_list_combox", ...) and page file element names ("password", "row").
bool KindFromClassName(std::wstring_view name, Kind* kind);
std::wstring_view ClassNameOf(Kind kind);
std::wstring_view DefaultRole(Kind kind);
bool IsTabControl(Kind kind);  // edit, password, check box, combo box, list box

class Element;

// What paints a tree: a window host, or a drop-down window for its content. Called with the
// engine mutex held, from any thread for OwnerInvalidate, from the element's caller otherwise.
class ElementOwner {
 public:
  virtual void OwnerInvalidate() = 0;
  virtual void OwnerStyleChanged(Element& element, DWORD before, DWORD after) = 0;
  virtual void OwnerTreeChanged() = 0;
  virtual HWND OwnerWindow() = 0;
  virtual HRESULT OwnerOpenDropDown(Element& combo) = 0;
  virtual HRESULT OwnerCloseDropDown() = 0;  // S_FALSE when none was open

 protected:
  ~ElementOwner() = default;
};

class DropWindow;

// Position given in a page file, relative to the parent; `*` sizes reach the parent's edge.
struct Layout {
  bool fixed = false;  // placed by SetRect: stays where it was put
  bool fill = false;  // no position: covers the parent (or the window)
  LONG x = 0, y = 0, w = 0, h = 0;
  bool wStar = false, hStar = false;
};

// How deep an element tree may nest (a root alone is 1): room for a window page, a role page
// built under it (each at most kMaxXmlDepth deep) and elements added by AppendChild.
constexpr int kMaxTreeDepth = 256;

class Element final : public IVaneElement,
                      public IConnectionPointContainer,
                      public IVaneComboBox,
                      public IVaneListBox {
 public:
  static ComPtr<Element> Create(Kind kind, std::wstring className);

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // IDispatch: elements are senders only.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, wchar_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  // IVaneElement
  HRESULT GetId(WORD* id) override;
  HRESULT GetClassName(std::wstring* name) override;
  HRESULT FindChild(WORD id, BOOL allDescendants, IVaneElement** child) override;
  HRESULT ModifyStyle(DWORD add, DWORD remove) override;
  HRESULT GetStyle(DWORD* style) override;
  HRESULT SetText(const wchar_t* text) override;
  HRESULT GetText(std::wstring* text) override;
  HRESULT SetChecked(short state) override;
  HRESULT GetChecked(short* state) override;
  HRESULT GetRect(RECT* rect) override;
  HRESULT SetRect(const RECT& rect) override;
  HRESULT SetTabOrder(int order) override;
  HRESULT GetTabOrder(int* order) override;
  HRESULT Refresh() override;
  HRESULT SetOption(int option, int value) override;
  HRESULT AppendChild(IVaneElement* child) override;
  HRESULT RemoveChild(IVaneElement* child) override;
  HRESULT GetParent(IVaneElement** parent) override;
  HRESULT GetChildCount(int* count) override;
  HRESULT GetChild(int index, IVaneElement** child) override;
  HRESULT SetVisualState(int state) override;
  HRESULT CloseDropDown() override;
  // IConnectionPointContainer
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  // IVaneComboBox
  HRESULT GetDropWindow(HWND* window) override;
  HRESULT OpenDropDown() override;
  HRESULT IsDropDownOpen(BOOL* open) override;
  // IVaneListBox (ListBox.cpp)
  HRESULT SetRows(std::vector<std::wstring> rows, int selected) override;
  HRESULT GetRowCount(int* count) override;
  HRESULT GetRow(int index, std::wstring* text) override;
  HRESULT GetSelection(int* index) override;
  HRESULT SetSelection(int index) override;
  HRESULT GetTopRow(int* index) override;

  // --- For the engine; callers hold the engine mutex ---
  static Element* FromInterface(IVaneElement* element);  // null for a foreign object
  Kind GetKind() const { return kind_; }
  WORD Id() const { return id_; }
  void SetIdInternal(WORD id) { id_ = id; }
  const std::wstring& Text() const { return text_; }
  DWORD Style() const { return style_; }
  bool Checked() const { return checked_; }
  const RECT& Rect() const { return rect_; }
  int TabOrder() const { return tabOrder_; }
  bool HasOption(int option) const { return options_.count(option) != 0 && options_.at(option) != 0; }
  bool Shown() const { return (style_ & VANE_STYLE_VISIBLE) != 0; }
  bool Enabled() const { return (style_ & VANE_STYLE_DISABLED) == 0; }
  // Shown, and so are all its ancestors up to its root.
  bool ShownInTree() const;
  bool EnabledInTree() const;
  Element* Parent() const { return parent_; }
  Element* Root();
  const std::vector<ComPtr<Element>>& Children() const { return children_; }
  ElementOwner* Owner();  // of the tree this element is in
  void SetOwner(ElementOwner* owner) { owner_ = owner; }
  ElementOwner* OwnerOfRoot() const { return owner_; }

  // Page file settings.
  Layout layout;
  std::wstring skin;          // colour role instead of the kind's
  std::wstring imageFile;     // image: resolved file
  wchar_t accessKey = 0;      // button: upper-case letter or digit
  Align align = Align::Left;
  bool frame = false;
  std::size_t maxLength = 1024;
  // Edit state (UI thread): cursor and first shown character, in characters.
  std::size_t caret = 0;
  std::size_t scroll = 0;
  int visualState = 0;

  // Sets the rectangle without forgetting the layout (page building, window resize).
  void PlaceInternal(const RECT& rect) { rect_ = rect; }
  void SetTextInternal(std::wstring text);
  void SetStyleInternal(DWORD style) { style_ = style; }
  void SetCheckedInternal(bool checked) { checked_ = checked; }
  void SetTabOrderInternal(int order) { tabOrder_ = order; }
  void AppendInternal(ComPtr<Element> child);
  void DetachFromParent();
  // Whether `child`'s tree fits below this element without the whole tree nesting deeper than
  // kMaxTreeDepth levels, the bound that keeps painting, lookup, focus and release off the end
  // of the stack.
  bool FitsBelow(const Element& child) const;

  // List box state (engine mutex): its rows, the selected row (-1 none) and the first shown.
  std::vector<std::wstring> rows;
  int selected = -1;
  int topRow = 0;
  // The rows a list box shows at once, from its rectangle (at least 1).
  int VisibleRows() const;
  // Selects `index` (clamped) and scrolls it into view; false when nothing changed.
  bool SelectInternal(int index);
  // Moves the first shown row by `step`, within the rows.
  bool ScrollInternal(int step);

  // The drop-down of a combo box.
  HWND dropHwnd = nullptr;
  DropWindow* dropObject = nullptr;  // not owned; cleared by the drop window

  EventPoint& Events() { return events_; }

 private:
  Element(Kind kind, std::wstring className);
  ~Element();
  void Invalidate();

  std::atomic<ULONG> refs_{1};
  const Kind kind_;
  const std::wstring className_;
  WORD id_ = 0;
  std::wstring text_;
  DWORD style_ = VANE_STYLE_VISIBLE;
  bool checked_ = false;
  RECT rect_{};
  int tabOrder_ = 0;
  std::map<int, int> options_;
  Element* parent_ = nullptr;
  std::vector<ComPtr<Element>> children_;
  ElementOwner* owner_ = nullptr;
  EventPoint events_;
};

// The tree below `root` (itself included), depth first in document order.
template <class F>
void ForEachElement(Element& root, F&& f) {
  f(root);
  for (const ComPtr<Element>& c : root.Children()) ForEachElement(*c, f);
}

}  // namespace zel::vane
