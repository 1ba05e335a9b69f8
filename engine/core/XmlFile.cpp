/*
 * Loads an engine XML file into an XmlFile that keeps the path, the raw bytes and the parsed
 * document together, so any node's offset becomes "path:line: " in messages. LoadXmlFile reads the
 * bytes and hands them to ParseXmlText, which parses with pugixml, then rejects forbidden nodes
 * found by ForbiddenNode, then requires a root element. Every failure returns false with `error`
 * naming the file and, where known, the line.
 */
#include "core/XmlFile.h"

#include <algorithm>
#include "platform/AtomicFile.h"
#include "platform/Strings.h"

namespace zel::vane {

int XmlFile::LineOf(std::ptrdiff_t offset) const {
  const auto end = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size())));
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

std::wstring XmlFile::Where(const pugi::xml_node& node) const {
  return path + L":" + std::to_wstring(LineOf(node.offset_debug())) + L": ";
}

bool LoadXmlFile(const std::wstring& path, XmlFile& file, std::wstring* error) {
  std::string text;
  if (!zel::ReadWholeFile(zel::WideToUtf8(path), text)) {
    *error = path + L": cannot read the file";
    return false;
  }
  return ParseXmlText(path, std::move(text), file, error);
}

namespace {

// The first node that the engine's files must not hold: a DTD, a processing instruction, or an
// element nested deeper than kMaxXmlDepth. Walked without recursion, so that no file can
// exhaust the stack here; the readers after this walk recurse at most kMaxXmlDepth deep.
pugi::xml_node ForbiddenNode(const pugi::xml_document& doc, std::wstring* problem) {
  // The check below uses depth + 1 as the level of `node`, so the document element is level 1 and
  // an element at level 65 is rejected.
  int depth = 0;  // of `node`: the document element is 1
  pugi::xml_node node = doc.first_child();
  while (node) {
    if (node.type() == pugi::node_doctype || node.type() == pugi::node_pi) {
      *problem = node.type() == pugi::node_doctype ? L"a DTD is not allowed" : L"a processing instruction is not allowed";
      return node;
    }
    if (node.type() == pugi::node_element && depth + 1 > kMaxXmlDepth) {
      *problem = L"elements are nested more than " + std::to_wstring(kMaxXmlDepth) + L" levels deep";
      return node;
    }
    // Pre-order walk: go to the first child when there is one.
    if (pugi::xml_node child = node.first_child()) {
      node = child;
      ++depth;
      continue;
    }
    // Otherwise climb until an ancestor has a next sibling; climbing back to the document ends the
    // walk.
    while (node && !node.next_sibling()) {
      node = node.parent();
      --depth;
      if (node == doc) return {};
    }
    if (node) node = node.next_sibling();
  }
  return {};
}

}  // namespace

bool ParseXmlText(const std::wstring& path, std::string text, XmlFile& file, std::wstring* error) {
  file.path = path;
  file.text = std::move(text);
  // DTDs and processing instructions are parsed so ForbiddenNode can find and reject them;
  // comments are not requested and so never appear in the tree.
  constexpr unsigned kFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_doctype |
                              pugi::parse_pi | pugi::parse_declaration;
  const pugi::xml_parse_result result =
      file.doc.load_buffer(file.text.data(), file.text.size(), kFlags, pugi::encoding_utf8);
  // A parse error is reported at the line of the byte offset pugixml gives.
  if (!result) {
    *error = path + L":" + std::to_wstring(file.LineOf(result.offset)) + L": XML: " +
             zel::Utf8ToWide(result.description());
    return false;
  }
  std::wstring problem;
  if (pugi::xml_node bad = ForbiddenNode(file.doc, &problem)) {
    *error = file.Where(bad) + problem;
    return false;
  }
  // A document with no element at all, for instance one holding only a declaration or comments.
  if (!file.doc.document_element()) {
    *error = path + L":1: XML: no root element";
    return false;
  }
  return true;
}

// The id is added only when the node has that attribute.
std::wstring DescribeNode(const pugi::xml_node& node) {
  std::wstring text = L"<" + zel::Utf8ToWide(node.name());
  if (pugi::xml_attribute id = node.attribute("id")) text += L" id=\"" + zel::Utf8ToWide(id.value()) + L"\"";
  return text + L">";
}

}  // namespace zel::vane
