// Element trees from checked page descriptions, their placement, and the pages loaders read.
#include <algorithm>
#include <map>
#include <mutex>

#include "core/PageFile.h"

namespace zel::vane {
namespace {

// The page cache has its own mutex, apart from the engine mutex.
std::mutex g_pagesMutex;
std::map<std::wstring, std::shared_ptr<const PageDesc>> g_pages;

// The caption of a button with an access key shows the key: "下一步(N)".
std::wstring ButtonCaption(const NodeDesc& desc) {
  if (desc.accessKey == 0) return desc.text;
  // The mark is compared against an upper-cased copy of the caption, so "Next(n)" is kept as is
  // while "Next" becomes "Next(N)".
  const std::wstring mark = std::wstring(L"(") + desc.accessKey + L")";
  std::wstring upper = desc.text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - 32 : c; });
  return upper.find(mark) == std::wstring::npos ? desc.text + mark : desc.text;
}

}  // namespace

// Builds the tree recursively. Edits start with the caret after their text.
ComPtr<Element> BuildElements(const NodeDesc& desc) {
  ComPtr<Element> e = Element::Create(desc.kind, desc.className);
  e->SetIdInternal(desc.id);
  e->layout = desc.layout;
  e->SetTextInternal(desc.kind == Kind::Button ? ButtonCaption(desc) : desc.text);
  if (desc.kind == Kind::Edit || desc.kind == Kind::Password) e->caret = e->Text().size();
  DWORD style = 0;
  if (desc.visible) style |= VANE_STYLE_VISIBLE;
  if (desc.disabled) style |= VANE_STYLE_DISABLED;
  e->SetStyleInternal(style);
  e->SetCheckedInternal(desc.checked);
  e->SetTabOrderInternal(desc.tab);
  e->accessKey = desc.accessKey;
  e->align = desc.align;
  e->frame = desc.frame;
  e->imageFile = desc.imageFile;
  e->maxLength = desc.maxLength;
  e->skin = desc.skin;
  for (const NodeDesc& c : desc.children) e->AppendInternal(BuildElements(c));
  return e;
}

void LayoutTree(Element& element, const RECT& parentRect) {
  const Layout& l = element.layout;
  // Fixed elements keep the rectangle they have, though their children are still placed inside it.
  if (!l.fixed) {
    RECT r = parentRect;
    if (!l.fill) {
      r.left = parentRect.left + l.x;
      r.top = parentRect.top + l.y;
      // `*` stretches to the parent's right or bottom edge, but never to a negative size. With a
      // parent spanning 0..800 and x 10, the element spans 10..800.
      r.right = l.wStar ? std::max(r.left, parentRect.right) : r.left + l.w;
      r.bottom = l.hStar ? std::max(r.top, parentRect.bottom) : r.top + l.h;
    }
    element.PlaceInternal(r);
  }
  for (const ComPtr<Element>& c : element.Children()) LayoutTree(*c, element.Rect());
}

void RememberPage(std::shared_ptr<const PageDesc> page) {
  std::lock_guard lock(g_pagesMutex);
  g_pages[page->path] = std::move(page);
}

// The mutex is released before parsing. A page parsed here is returned without being remembered.
std::shared_ptr<const PageDesc> PageFor(const std::wstring& path, std::wstring* error) {
  {
    std::lock_guard lock(g_pagesMutex);
    if (auto it = g_pages.find(path); it != g_pages.end()) return it->second;
  }
  auto page = std::make_shared<PageDesc>();
  if (!ParsePageFile(path, *page, error)) return nullptr;
  return page;
}

}  // namespace zel::vane
