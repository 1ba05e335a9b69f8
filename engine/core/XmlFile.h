#pragma once
// Reading an XML file of the engine (page, theme) with errors that name the file and the line.
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace zel::vane {

// How deep elements of a page or theme file may nest (the root element is level 1). Far more
// than an 80 x 24 screen can show; it bounds every recursive walk over what is read.
constexpr int kMaxXmlDepth = 64;

struct XmlFile {
  std::wstring path;
  std::string text;  // the file's bytes, kept so that offsets turn into lines
  pugi::xml_document doc;

  int LineOf(std::ptrdiff_t offset) const;
  // "path:line: " for a node of the document.
  std::wstring Where(const pugi::xml_node& node) const;
};

// Reads and parses `path`. False with `error` set to "path: cannot read the file" or
// "path:line: XML: problem"; comments are allowed, a DTD or processing instruction is not, nor
// elements nested deeper than kMaxXmlDepth ("path:line: elements are nested more than 64 levels deep").
bool LoadXmlFile(const std::wstring& path, XmlFile& file, std::wstring* error);
// The same for a text in memory (`path` only names it in messages).
bool ParseXmlText(const std::wstring& path, std::string text, XmlFile& file, std::wstring* error);

// "<name>" or "<name id="7">" for messages.
std::wstring DescribeNode(const pugi::xml_node& node);

}  // namespace zel::vane
