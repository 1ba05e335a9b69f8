// Reading a page file into a checked description of its elements.
#include <cctype>
#include <charconv>
#include <utility>
#include <map>
#include <string_view>

#include "core/PageFile.h"
#include "core/XmlFile.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

namespace zel::vane {
namespace {

// One bit per attribute, so the set each kind accepts is a mask.
enum Attr : unsigned {
  kId = 1u << 0, kPos = 1u << 1, kCell = 1u << 2, kText = 1u << 3, kVisible = 1u << 4, kDisabled = 1u << 5,
  kSkin = 1u << 6, kTab = 1u << 7, kAccess = 1u << 8, kChecked = 1u << 9, kAlign = 1u << 10, kFrame = 1u << 11,
  kSrc = 1u << 12, kMaxLength = 1u << 13, kClass = 1u << 14,
};
// Every kind takes these, except Image, which drops text.
constexpr unsigned kCommon = kId | kPos | kCell | kText | kVisible | kDisabled | kSkin;

struct AttrName {
  const char* name;
  Attr bit;
};
constexpr AttrName kAttrNames[] = {
    {"id", kId},         {"pos", kPos},          {"cell", kCell},       {"text", kText},
    {"visible", kVisible}, {"disabled", kDisabled}, {"skin", kSkin},     {"tab", kTab},
    {"accesskey", kAccess}, {"checked", kChecked}, {"align", kAlign},    {"frame", kFrame},
    {"src", kSrc},       {"maxlength", kMaxLength}, {"class", kClass},
};

// The last return covers any Kind value the switch does not list.
unsigned AllowedFor(Kind kind) {
  switch (kind) {
    case Kind::Container: return kCommon | kFrame;
    case Kind::Label: return kCommon | kAlign;
    case Kind::Edit:
    case Kind::Password: return kCommon | kTab | kMaxLength;
    case Kind::Button: return kCommon | kAccess | kAlign;
    case Kind::CheckBox: return kCommon | kTab | kChecked;
    case Kind::ComboBox: return kCommon | kTab;
    case Kind::Image: return (kCommon & ~kText) | kSrc;
    case Kind::List:
    case Kind::Row: return kCommon;
    case Kind::ListBox: return kCommon | kTab | kFrame;
  }
  return kCommon;
}

class Parser {
 public:
  Parser(const XmlFile& file, std::wstring* error) : file_(file), error_(error) {}

  bool Node(const pugi::xml_node& node, NodeDesc& desc, bool isRoot);

 private:
  // Always returns false, so callers can write `return Error(...)`. The message is the location,
  // the node, then the problem.
  bool Error(const pugi::xml_node& node, const std::wstring& problem) {
    *error_ = file_.Where(node) + DescribeNode(node) + L": " + problem;
    return false;
  }
  bool AttrError(const pugi::xml_node& node, const pugi::xml_attribute& a, const std::wstring& expected) {
    return Error(node, L"attribute \"" + Utf8ToWide(a.name()) + L"\": \"" + Utf8ToWide(a.value()) + L"\" " + expected);
  }
  bool KindOf(const pugi::xml_node& node, NodeDesc& desc);
  bool Attributes(const pugi::xml_node& node, NodeDesc& desc);
  bool Attribute(const pugi::xml_node& node, const pugi::xml_attribute& a, Attr bit, NodeDesc& desc);
  bool Content(const pugi::xml_node& node, NodeDesc& desc);

  const XmlFile& file_;
  std::wstring* error_;
  // id -> where its first use starts in the file; turned into a line only for a message, since
  // counting lines from the top for every id made a page's parse grow with its square.
  std::map<WORD, std::ptrdiff_t> ids_;
};

// Only spaces are trimmed. from_chars must use every character and takes no '+', so "12a" and "+5"
// fail. min and max are inclusive.
bool ParseInt(std::string_view text, long min, long max, long* value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && *value >= min && *value <= max;
}

// Exact matches only: no trimming and no other case.
bool ParseBool(std::string_view text, bool* value) {
  if (text == "true" || text == "1") *value = true;
  else if (text == "false" || text == "0") *value = false;
  else return false;
  return true;
}

// "x,y,w,h" with `*` allowed for w and h; multiplied into units.
bool ParseRect(std::string_view text, LONG xUnit, LONG yUnit, Layout* layout) {
  std::string_view parts[4];
  // Exactly four parts: a comma must be found for the first three and absent for the fourth.
  // "1,2,3" fails at the third part and "1,2,3,4,5" at the fourth.
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = text.find(',');
    if ((comma == std::string_view::npos) != (i == 3)) return false;
    parts[i] = text.substr(0, comma);
    text = i == 3 ? std::string_view() : text.substr(comma + 1);
  }
  long v[4] = {};
  bool star[4] = {};
  for (int i = 0; i < 4; ++i) {
    std::string_view p = parts[i];
    while (!p.empty() && p.front() == ' ') p.remove_prefix(1);
    while (!p.empty() && p.back() == ' ') p.remove_suffix(1);
    // Only width and height may be `*`. x and y may be negative, sizes may not.
    if (i >= 2 && p == "*") {
      star[i] = true;
      continue;
    }
    if (!ParseInt(p, i < 2 ? -100000 : 0, 100000, &v[i])) return false;
  }
  // Nothing is written until all four parts are read, so a bad value leaves the layout unchanged.
  layout->fill = false;
  layout->x = static_cast<LONG>(v[0]) * xUnit;
  layout->y = static_cast<LONG>(v[1]) * yUnit;
  layout->w = static_cast<LONG>(v[2]) * xUnit;
  layout->h = static_cast<LONG>(v[3]) * yUnit;
  layout->wStar = star[2];
  layout->hStar = star[3];
  return true;
}

bool Parser::KindOf(const pugi::xml_node& node, NodeDesc& desc) {
  static constexpr std::pair<std::string_view, Kind> kElementNames[] = {
      {"page", Kind::Container}, {"container", Kind::Container}, {"label", Kind::Label},
      {"edit", Kind::Edit},      {"password", Kind::Password},   {"button", Kind::Button},
      {"checkbox", Kind::CheckBox}, {"combobox", Kind::ComboBox}, {"image", Kind::Image},
      {"list", Kind::List},      {"row", Kind::Row},             {"listbox", Kind::ListBox},
  };
  const std::string_view name = node.name();
  // A generic <element> takes its kind from the class attribute and keeps that name. Named tags
  // use the table and the kind's own class name.
  if (name == "element") {
    pugi::xml_attribute cls = node.attribute("class");
    if (!cls) return Error(node, L"the attribute \"class\" is missing");
    if (!KindFromClassName(Utf8ToWide(cls.value()), &desc.kind))
      return AttrError(node, cls, L"is not a class name of the engine");
    desc.className = Utf8ToWide(cls.value());
    return true;
  }
  for (const auto& [elementName, kind] : kElementNames) {
    if (elementName != name) continue;
    desc.kind = kind;
    desc.className = std::wstring(ClassNameOf(kind));
    return true;
  }
  return Error(node, L"unknown element");
}

bool Parser::Attribute(const pugi::xml_node& node, const pugi::xml_attribute& a, Attr bit, NodeDesc& desc) {
  const std::string_view value = a.value();
  long number = 0;
  bool flag = false;
  switch (bit) {
    case kId:
      if (!ParseInt(value, 0, 65535, &number)) return AttrError(node, a, L"is not a number from 0 to 65535");
      desc.id = static_cast<WORD>(number);
      // Id 0 is not recorded, so any number of elements may use it. Only the offset is stored; the
      // line is worked out only for the message.
      if (desc.id != 0) {
        auto [it, fresh] = ids_.emplace(desc.id, node.offset_debug());
        if (!fresh)
          return Error(node, L"the id " + std::to_wstring(desc.id) + L" is already used on line " +
                                 std::to_wstring(file_.LineOf(it->second)));
      }
      return true;
    case kPos:
    case kCell: {
      // Tested for whichever of the two comes first, so the error comes before the second is
      // parsed.
      if (node.attribute("pos") && node.attribute("cell")) return Error(node, L"\"pos\" and \"cell\" cannot both be given");
      // `cell` counts columns and rows and is scaled to units; `pos` is already in units.
      const LONG xu = bit == kCell ? kVaneUnitsPerColumn : 1;
      const LONG yu = bit == kCell ? kVaneUnitsPerRow : 1;
      if (!ParseRect(value, xu, yu, &desc.layout))
        return AttrError(node, a, L"is not \"x,y,width,height\" (whole numbers, sizes not negative or *)");
      return true;
    }
    case kText: desc.text = Utf8ToWide(value); return true;
    case kVisible:
    case kDisabled:
    case kChecked:
    case kFrame:
      if (!ParseBool(value, &flag)) return AttrError(node, a, L"is not true or false");
      (bit == kVisible ? desc.visible : bit == kDisabled ? desc.disabled : bit == kChecked ? desc.checked : desc.frame) = flag;
      return true;
    case kSkin: desc.skin = Utf8ToWide(value); return true;
    case kTab:
      if (!ParseInt(value, 0, 9999, &number)) return AttrError(node, a, L"is not a number from 0 to 9999");
      desc.tab = static_cast<int>(number);
      return true;
    case kAccess:
      // Exactly one ASCII letter or digit, stored upper-case; AccessKeyTarget folds to the same
      // case.
      if (value.size() != 1 || !std::isalnum(static_cast<unsigned char>(value[0])))
        return AttrError(node, a, L"is not one letter or digit");
      desc.accessKey = static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(value[0])));
      return true;
    case kAlign:
      if (value == "left") desc.align = Align::Left;
      else if (value == "center") desc.align = Align::Center;
      else if (value == "right") desc.align = Align::Right;
      else return AttrError(node, a, L"is not left, center or right");
      return true;
    case kSrc: {
      const std::wstring src = Utf8ToWide(value);
      if (src.empty()) return AttrError(node, a, L"is empty");
      // A path starting with '/' is kept. Any other path is taken relative to the page file's
      // directory.
      desc.imageFile = !src.empty() && src[0] == L'/' ? src : zel::PathAppend(zel::PathRemoveFileSpec(file_.path), src);
      return true;
    }
    case kMaxLength:
      if (!ParseInt(value, 1, 65535, &number)) return AttrError(node, a, L"is not a number from 1 to 65535");
      desc.maxLength = static_cast<std::size_t>(number);
      return true;
    // The class was read by KindOf; here it is only accepted.
    case kClass: return true;
  }
  return true;
}

bool Parser::Attributes(const pugi::xml_node& node, NodeDesc& desc) {
  const bool isElement = std::string_view(node.name()) == "element";
  // `class` is allowed only on the generic <element> tag.
  const unsigned allowed = AllowedFor(desc.kind) | (isElement ? kClass : 0u);
  // Buttons default to centred text before the attributes, so an explicit `align` overrides it.
  if (desc.kind == Kind::Button) desc.align = Align::Center;
  for (pugi::xml_attribute a : node.attributes()) {
    Attr bit{};
    bool known = false;
    for (const AttrName& n : kAttrNames)
      if (std::string_view(n.name) == a.name()) {
        bit = n.bit;
        known = true;
      }
    if (!known || (allowed & bit) == 0)
      return Error(node, (known ? L"this element does not take the attribute \"" : L"unknown attribute \"") +
                             Utf8ToWide(a.name()) + L"\"");
    if (!Attribute(node, a, bit, desc)) return false;
  }
  // Without a position the element fills its parent.
  if (!node.attribute("pos") && !node.attribute("cell")) desc.layout.fill = true;
  return true;
}

bool Parser::Content(const pugi::xml_node& node, NodeDesc& desc) {
  std::wstring text;
  // Text pieces are joined across child elements, so text split by a child still counts as one
  // text.
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += Utf8ToWide(child.value());
    } else if (child.type() == pugi::node_element) {
      if (desc.kind != Kind::Container && desc.kind != Kind::List)
        return Error(child, L"only page, container and list elements hold other elements");
      NodeDesc& c = desc.children.emplace_back();
      if (!Node(child, c, false)) return false;
    }
  }
  const std::size_t first = text.find_first_not_of(L" \t\r\n");
  // Content that is only whitespace is ignored for every kind.
  if (first == std::wstring::npos) return true;
  text = text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
  if (desc.kind == Kind::Image || desc.kind == Kind::Container || desc.kind == Kind::List)
    return Error(node, L"this element holds no text content (use the attribute \"text\")");
  if (node.attribute("text")) return Error(node, L"the text is given twice (attribute and content)");
  desc.text = std::move(text);
  return true;
}

bool Parser::Node(const pugi::xml_node& node, NodeDesc& desc, bool isRoot) {
  // The kind comes first, because Attributes needs it for the allowed set, and the root must be a
  // container.
  if (!KindOf(node, desc)) return false;
  if (isRoot && desc.kind != Kind::Container) return Error(node, L"the root element must be <page> or <container>");
  return Attributes(node, desc) && Content(node, desc);
}

}  // namespace

// Same as ParsePageFile except that the XML comes from `text`. The root is reset so a reused
// PageDesc keeps nothing of an earlier tree; on failure it may be partly filled.
bool ParsePageText(const std::wstring& path, std::string text, PageDesc& page, std::wstring* error) {
  XmlFile file;
  if (!ParseXmlText(path, std::move(text), file, error)) return false;
  page.path = path;
  page.root = NodeDesc{};
  return Parser(file, error).Node(file.doc.document_element(), page.root, true);
}

bool ParsePageFile(const std::wstring& path, PageDesc& page, std::wstring* error) {
  XmlFile file;
  if (!LoadXmlFile(path, file, error)) return false;
  page.path = path;
  page.root = NodeDesc{};
  return Parser(file, error).Node(file.doc.document_element(), page.root, true);
}

}  // namespace zel::vane
