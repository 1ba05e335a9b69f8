// Element trees from checked page descriptions, their placement, and the pages loaders read.
#include <algorithm>
#include <map>
#include <mutex>

#include "core/PageFile.h"

namespace zel::vane {
namespace {

std::mutex g_pagesMutex;
std::map<std::wstring, std::shared_ptr<const PageSpec>> g_pages;

// The caption of a button with an access key shows the key: "下一步(N)".
std::wstring ButtonCaption(const NodeSpec& spec) {
  if (spec.accessKey == 0) return spec.text;
  const std::wstring mark = std::wstring(L"(") + spec.accessKey + L")";
  std::wstring upper = spec.text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - 32 : c; });
  return upper.find(mark) == std::wstring::npos ? spec.text + mark : spec.text;
}

}  // namespace

ComPtr<Element> BuildElements(const NodeSpec& spec) {
  ComPtr<Element> e = Element::Create(spec.kind, spec.className);
  e->SetIdInternal(spec.id);
  e->layout = spec.layout;
  e->SetTextInternal(spec.kind == Kind::Button ? ButtonCaption(spec) : spec.text);
  if (spec.kind == Kind::Edit || spec.kind == Kind::Password) e->caret = e->Text().size();
  DWORD style = 0;
  if (spec.visible) style |= VANE_STYLE_VISIBLE;
  if (spec.disabled) style |= VANE_STYLE_DISABLED;
  e->SetStyleInternal(style);
  e->SetCheckedInternal(spec.checked);
  e->SetTabOrderInternal(spec.tab);
  e->accessKey = spec.accessKey;
  e->align = spec.align;
  e->frame = spec.frame;
  e->imageFile = spec.imageFile;
  e->maxLength = spec.maxLength;
  e->skin = spec.skin;
  for (const NodeSpec& c : spec.children) e->AppendInternal(BuildElements(c));
  return e;
}

void LayoutTree(Element& element, const RECT& parentRect) {
  const Layout& l = element.layout;
  if (!l.fixed) {
    RECT r = parentRect;
    if (!l.fill) {
      r.left = parentRect.left + l.x;
      r.top = parentRect.top + l.y;
      r.right = l.wStar ? std::max(r.left, parentRect.right) : r.left + l.w;
      r.bottom = l.hStar ? std::max(r.top, parentRect.bottom) : r.top + l.h;
    }
    element.PlaceInternal(r);
  }
  for (const ComPtr<Element>& c : element.Children()) LayoutTree(*c, element.Rect());
}

void RememberPage(std::shared_ptr<const PageSpec> page) {
  std::lock_guard lock(g_pagesMutex);
  g_pages[page->path] = std::move(page);
}

std::shared_ptr<const PageSpec> PageFor(const std::wstring& path, std::wstring* error) {
  {
    std::lock_guard lock(g_pagesMutex);
    if (auto it = g_pages.find(path); it != g_pages.end()) return it->second;
  }
  auto page = std::make_shared<PageSpec>();
  if (!ParsePageFile(path, *page, error)) return nullptr;
  return page;
}

}  // namespace zel::vane
