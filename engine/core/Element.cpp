/*
 * Implements the element node: COM reference counting and interface lookup, the IVaneElement
 * property accessors, tree editing with cycle and depth checks, and the combo box drop-down hooks.
 * Public methods take the engine lock before touching element state, then report changes to the
 * ElementOwner found at the tree's root: Invalidate asks for a repaint, and OwnerStyleChanged and
 * OwnerTreeChanged follow style and structure edits. Each parent holds its children by ComPtr in
 * children_, while parent_ is a raw back pointer that the parent's destructor clears. A combo box
 * reaches its drop-down through dropHwnd and dropObject, and failed calls record their message
 * through Fail.
 */
#include "core/Element.h"

#include <algorithm>

#include "core/DropWindow.h"
#include "core/Errors.h"

namespace zel::vane {
namespace {

// Answers only for objects of this engine: QueryInterface with it hands out the Element itself.
constexpr IID kElementImplIid = {0x5D0C54F1, 0x7E0A, 0x4C43, {0x9B, 0x54, 0x1E, 0x27, 0x0F, 0x6B, 0x11, 0x02}};

}  // namespace

ComPtr<Element> Element::Create(Kind kind, std::wstring className) {
  ComPtr<Element> element;
  // Attach adopts the count of 1 from the refs_ initializer without adding another, so the
  // returned ComPtr holds the only reference.
  element.Attach(new Element(kind, std::move(className)));  // reference-counted: Release deletes
  return element;
}

Element::Element(Kind kind, std::wstring className)
    : kind_(kind), className_(std::move(className)), events_(static_cast<IVaneElement&>(*this)) {
  // Buttons centre their text; every other kind keeps Align::Left from the member initializer.
  if (kind == Kind::Button) align = Align::Center;
}

Element::~Element() {
  // Clear takes its own lock and lets the sinks go after it; it runs before this destructor takes
  // the lock.
  events_.Clear();
  EngineLock lock = LockEngine();
  // Children can outlive this element through other references; clearing parent_ keeps Root, Owner
  // and DetachFromParent from following a pointer to a deleted parent.
  for (const ComPtr<Element>& c : children_) c->parent_ = nullptr;
  // Lets the drop window drop its raw pointer to this combo box.
  if (dropObject != nullptr) dropObject->ComboGone();
  if (dropHwnd != nullptr) DestroyDropHwnd(dropHwnd);
}

Element* Element::FromInterface(IVaneElement* element) {
  if (element == nullptr) return nullptr;
  void* self = nullptr;
  // Only this class answers kElementImplIid, so any other implementation of IVaneElement fails
  // here and the result is null.
  if (FAILED(element->QueryInterface(kElementImplIid, &self)) || self == nullptr) return nullptr;
  auto* result = static_cast<Element*>(self);
  // Undoes the AddRef from QueryInterface; the returned pointer is borrowed and lives only as long
  // as the caller's reference to `element`.
  result->Release();  // the caller holds its own reference to `element`
  return result;
}

HRESULT Element::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The private IID hands out the raw Element pointer for FromInterface. The combo box and list
  // box interfaces are offered only when the kind matches, so asking an edit for IVaneComboBox
  // gives E_NOINTERFACE.
  if (iid == kElementImplIid) {
    *object = this;
  } else if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IVaneElement) {
    *object = static_cast<IVaneElement*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(this);
  } else if (iid == IID_IVaneComboBox && kind_ == Kind::ComboBox) {
    *object = static_cast<IVaneComboBox*>(this);
  } else if (iid == IID_IVaneListBox && kind_ == Kind::ListBox) {
    *object = static_cast<IVaneListBox*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // Every successful lookup adds one reference, the private IID included.
  AddRef();
  return S_OK;
}

ULONG Element::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG Element::Release() {
  // acq_rel makes writes made by other threads before their Release visible to the thread that
  // deletes.
  const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;  // reference-counted object: its last reference ends it
  return left;
}

HRESULT Element::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT Element::GetId(WORD* id) {
  if (id == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *id = id_;
  return S_OK;
}

// className_ is const after construction, so this reads it without the lock.
HRESULT Element::GetClassName(std::wstring* name) {
  if (name == nullptr) return E_POINTER;
  *name = className_;
  return S_OK;
}

namespace {

// Checks each child before its subtree, so the first match in document order wins; with deep false
// only direct children are searched.
Element* FindIn(Element& parent, WORD id, bool deep) {
  for (const ComPtr<Element>& c : parent.Children()) {
    if (c->Id() == id) return c.Get();
    if (deep)
      if (Element* found = FindIn(*c, id, true)) return found;
  }
  return nullptr;
}

}  // namespace

HRESULT Element::FindChild(WORD id, BOOL allDescendants, IVaneElement** child) {
  if (child == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  Element* found = FindIn(*this, id, allDescendants != FALSE);
  *child = found;
  // No match gives S_FALSE with *child null; a match is AddRef'd for the caller.
  if (found == nullptr) return S_FALSE;
  found->AddRef();
  return S_OK;
}

HRESULT Element::ModifyStyle(DWORD add, DWORD remove) {
  EngineLock lock = LockEngine();
  const DWORD before = style_;
  // remove is cleared before add is set, so a bit in both ends up set; for example style 0110,
  // remove 0010, add 1000 gives 1100.
  style_ = (style_ & ~remove) | add;
  // The owner hears nothing when the bits did not change.
  if (style_ == before) return S_OK;
  if (ElementOwner* owner = Owner()) owner->OwnerStyleChanged(*this, before, style_);
  return S_OK;
}

HRESULT Element::GetStyle(DWORD* style) {
  if (style == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *style = style_;
  return S_OK;
}

void Element::SetTextInternal(std::wstring text) {
  text_ = std::move(text);
  // Shorter text pulls caret back to the end and scroll never passes caret, so both stay valid;
  // for example 3 characters with caret 10 and scroll 5 give caret 3 and scroll 3.
  caret = std::min(caret, text_.size());
  scroll = std::min(scroll, caret);
}

HRESULT Element::SetText(const wchar_t* text) {
  EngineLock lock = LockEngine();
  SetTextInternal(text == nullptr ? std::wstring() : std::wstring(text));
  // For an image the text is also the image file.
  if (kind_ == Kind::Image) imageFile = text_;
  // Edits and passwords put the caret after the last character.
  if (kind_ == Kind::Edit || kind_ == Kind::Password) caret = text_.size();
  Invalidate();
  return S_OK;
}

HRESULT Element::GetText(std::wstring* text) {
  if (text == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *text = text_;
  return S_OK;
}

HRESULT Element::SetChecked(short state) {
  EngineLock lock = LockEngine();
  // Any nonzero state counts as checked; GetChecked reports only 1 or 0.
  checked_ = state != 0;
  Invalidate();
  return S_OK;
}

HRESULT Element::GetChecked(short* state) {
  if (state == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *state = checked_ ? 1 : 0;
  return S_OK;
}

HRESULT Element::GetRect(RECT* rect) {
  if (rect == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *rect = rect_;
  return S_OK;
}

HRESULT Element::SetRect(const RECT& rect) {
  // A zero width or height passes; only inverted edges are rejected, before the lock is taken.
  if (rect.right < rect.left || rect.bottom < rect.top)
    return Fail(E_INVALIDARG, L"SetRect: the rectangle has a negative width or height");
  EngineLock lock = LockEngine();
  rect_ = rect;
  // Drops the page file layout and marks the element fixed; PlaceInternal is the setter that keeps
  // the layout.
  layout = Layout{};
  layout.fixed = true;
  Invalidate();
  return S_OK;
}

HRESULT Element::SetTabOrder(int order) {
  if (order < 0) return Fail(E_INVALIDARG, L"SetTabOrder: the order must not be negative");
  EngineLock lock = LockEngine();
  tabOrder_ = order;
  return S_OK;
}

HRESULT Element::GetTabOrder(int* order) {
  if (order == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *order = tabOrder_;
  return S_OK;
}

HRESULT Element::Refresh() {
  EngineLock lock = LockEngine();
  Invalidate();
  return S_OK;
}

HRESULT Element::SetOption(int option, int value) {
  EngineLock lock = LockEngine();
  // A value of 0 is stored too, and HasOption treats it the same as an absent option.
  options_[option] = value;
  Invalidate();
  return S_OK;
}

void Element::AppendInternal(ComPtr<Element> child) {
  // Detaching first means a child taken from another parent is never listed twice; a child already
  // under this element moves to the end.
  child->DetachFromParent();
  child->parent_ = this;
  children_.push_back(std::move(child));
}

namespace {

// Levels of the tree below `e`, itself included; recursion bounded by kMaxTreeDepth.
int Height(const Element& e) {
  // A leaf has height 1, and an element whose only child is a leaf has height 2.
  int below = 0;
  for (const ComPtr<Element>& c : e.Children()) below = std::max(below, Height(*c));
  return below + 1;
}

}  // namespace

bool Element::FitsBelow(const Element& child) const {
  int depth = 0;
  // Counts this element and its ancestors, a root alone being 1; at depth 3 with a child of height
  // 2 the total is 5, which fits while it stays at most kMaxTreeDepth.
  for (const Element* a = this; a != nullptr; a = a->parent_) ++depth;
  return depth + Height(child) <= kMaxTreeDepth;
}

void Element::DetachFromParent() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  for (auto it = siblings.begin(); it != siblings.end(); ++it) {
    if (it->Get() != this) continue;
    // Holds a reference so the erase cannot delete this element while the function still runs.
    ComPtr<Element> keep = *it;  // the erase must not end this element
    siblings.erase(it);
    parent_ = nullptr;
    return;
  }
  // parent_ is cleared even when the parent does not list this element.
  parent_ = nullptr;
}

HRESULT Element::AppendChild(IVaneElement* child) {
  // Null for a null or foreign child; this is checked before the lock is taken.
  Element* c = FromInterface(child);
  if (c == nullptr) return Fail(E_INVALIDARG, L"AppendChild: not an element of this engine");
  EngineLock lock = LockEngine();
  // Walks from this element to the root; finding c there means c is this element or an ancestor,
  // and appending it would make a cycle.
  for (Element* a = this; a != nullptr; a = a->parent_)
    if (a == c) return Fail(E_INVALIDARG, L"AppendChild: an element cannot become its own descendant");
  if (!FitsBelow(*c))
    return Fail(E_INVALIDARG, L"AppendChild: the tree would nest more than " + std::to_wstring(kMaxTreeDepth) + L" levels deep");
  // Read before the move so the tree c leaves can be told; it is skipped when it is the same
  // owner, which is told once below.
  ElementOwner* before = c->Owner();
  // The ComPtr made from the raw pointer adds the reference the new parent keeps.
  AppendInternal(ComPtr<Element>(c));
  if (before != nullptr && before != Owner()) before->OwnerTreeChanged();
  if (ElementOwner* owner = Owner()) owner->OwnerTreeChanged();
  return S_OK;
}

HRESULT Element::RemoveChild(IVaneElement* child) {
  Element* c = FromInterface(child);
  EngineLock lock = LockEngine();
  if (c == nullptr || c->parent_ != this) return Fail(E_INVALIDARG, L"RemoveChild: not a child of this element");
  // Keeps c alive through the detach and the owner notification, even after the parent's reference
  // is gone.
  ComPtr<Element> keep(c);
  c->DetachFromParent();
  // Only this tree's owner is told; the removed child is now a root of its own.
  if (ElementOwner* owner = Owner()) owner->OwnerTreeChanged();
  return S_OK;
}

HRESULT Element::GetParent(IVaneElement** parent) {
  if (parent == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *parent = parent_;
  // A root gives S_FALSE with *parent null.
  if (parent_ == nullptr) return S_FALSE;
  parent_->AddRef();
  return S_OK;
}

HRESULT Element::GetChildCount(int* count) {
  if (count == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *count = static_cast<int>(children_.size());
  return S_OK;
}

HRESULT Element::GetChild(int index, IVaneElement** child) {
  if (child == nullptr) return E_POINTER;
  *child = nullptr;
  EngineLock lock = LockEngine();
  if (index < 0 || static_cast<std::size_t>(index) >= children_.size())
    return Fail(E_INVALIDARG, L"GetChild: no child at index " + std::to_wstring(index));
  *child = children_[static_cast<std::size_t>(index)].Get();
  (*child)->AddRef();
  return S_OK;
}

HRESULT Element::SetVisualState(int state) {
  EngineLock lock = LockEngine();
  visualState = state;
  // Setting visual state 0 on a combo box also closes its drop-down.
  if (state == 0 && kind_ == Kind::ComboBox && dropObject != nullptr) dropObject->Close();
  Invalidate();
  return S_OK;
}

HRESULT Element::CloseDropDown() {
  EngineLock lock = LockEngine();
  // A combo box closes its own drop-down; any other element asks its owner, so an element inside
  // drop-down content closes that drop-down.
  if (kind_ == Kind::ComboBox) return dropObject != nullptr ? dropObject->Close() : S_FALSE;
  ElementOwner* owner = Owner();
  return owner != nullptr ? owner->OwnerCloseDropDown() : S_FALSE;
}

HRESULT Element::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  if (iid != DIID_Ivane_events) return CONNECT_E_NOCONNECTION;
  *point = &events_;
  events_.AddRef();
  return S_OK;
}

HRESULT Element::GetDropWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = nullptr;
  EngineLock lock = LockEngine();
  if (kind_ != Kind::ComboBox) return Fail(E_NOINTERFACE, L"GetDropWindow: not a combo box");
  // The drop-down window is made on the first call and made again if it was destroyed; later calls
  // reuse it.
  if (dropHwnd == nullptr || !::IsWindow(dropHwnd)) {
    ElementOwner* owner = Owner();
    // The owner's window becomes the parent of the drop-down window.
    HWND parent = owner != nullptr ? owner->OwnerWindow() : nullptr;
    if (parent == nullptr) return Fail(E_FAIL, L"GetDropWindow: the combo box is not in a hosted page");
    dropHwnd = CreateDropHwnd(parent);
    if (dropHwnd == nullptr) return Fail(E_FAIL, L"GetDropWindow: the drop-down window cannot be created");
    RegisterDropHwnd(dropHwnd, this);
  }
  *window = dropHwnd;
  return S_OK;
}

HRESULT Element::OpenDropDown() {
  EngineLock lock = LockEngine();
  ElementOwner* owner = Owner();
  if (owner == nullptr) return Fail(E_FAIL, L"OpenDropDown: the combo box is not in a hosted page");
  // The owner decides how to open; a DropWindow owner answers E_NOTIMPL, so a combo box inside
  // drop-down content cannot open one.
  return owner->OwnerOpenDropDown(*this);
}

HRESULT Element::IsDropDownOpen(BOOL* open) {
  if (open == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *open = dropObject != nullptr && dropObject->IsOpen() ? TRUE : FALSE;
  return S_OK;
}

bool Element::ShownInTree() const {
  for (const Element* e = this; e != nullptr; e = e->parent_)
    if (!e->Shown()) return false;
  return true;
}

bool Element::EnabledInTree() const {
  for (const Element* e = this; e != nullptr; e = e->parent_)
    if (!e->Enabled()) return false;
  return true;
}

Element* Element::Root() {
  Element* e = this;
  while (e->parent_ != nullptr) e = e->parent_;
  return e;
}

// Only the root's owner_ counts; owner_ set on a nested element is never read here.
ElementOwner* Element::Owner() { return Root()->owner_; }

void Element::Invalidate() {
  // A tree with no owner, such as a detached subtree, repaints nothing.
  if (ElementOwner* owner = Owner()) owner->OwnerInvalidate();
}

}  // namespace zel::vane
