#pragma once
// Page files: parsing and checking (docs/PAGE_FORMAT.md), and building element trees.
#include <memory>
#include <string>
#include <vector>

#include "core/Element.h"

namespace zel::vane {

struct NodeDesc {
  Kind kind = Kind::Container;
  std::wstring className;
  WORD id = 0;
  Layout layout;
  std::wstring text;
  bool visible = true;
  bool disabled = false;
  bool checked = false;
  int tab = 0;
  wchar_t accessKey = 0;
  Align align = Align::Left;
  bool frame = false;
  std::wstring imageFile;
  std::size_t maxLength = 1024;
  std::wstring skin;
  std::vector<NodeDesc> children;
};

struct PageDesc {
  std::wstring path;
  NodeDesc root;
};

// False with "file:line: problem" in `error`.
bool ParsePageFile(const std::wstring& path, PageDesc& page, std::wstring* error);
bool ParsePageText(const std::wstring& path, std::string text, PageDesc& page, std::wstring* error);

// A new tree for the page; rectangles are set by LayoutTree.
ComPtr<Element> BuildElements(const NodeDesc& desc);
// Places `element` and its descendants from their layouts inside `parentRect` (units).
void LayoutTree(Element& element, const RECT& parentRect);

// Page files read once by a registered page loader, by path.
void RememberPage(std::shared_ptr<const PageDesc> page);
// The remembered page, else the file parsed now. Null with `error` set when it is broken.
std::shared_ptr<const PageDesc> PageFor(const std::wstring& path, std::wstring* error);

}  // namespace zel::vane
