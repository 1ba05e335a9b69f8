/*
 * Reads two kinds of theme files into a Theme value and keeps one process-wide Theme behind a
 * mutex. LoadThemeColors takes a <theme> root whose <color> children ReadColorNode turns into
 * CellStyles keyed by role. LoadThemeMarks takes a <ui> root whose children ReadMarkNode maps onto
 * frame style and marks. Both fill a copy and assign it to the caller's theme only after every
 * node has been read, so a failure leaves it untouched. CurrentTheme hands out a shared pointer to
 * a const Theme and SetCurrentTheme swaps that pointer, so a painter holding an earlier snapshot
 * keeps using it.
 */
#include "core/Theme.h"

#include <mutex>
#include <vector>

#include "core/XmlFile.h"
#include "platform/Strings.h"

namespace zel::vane {
namespace {

// Guards only reading and swapping g_theme; the Theme it points to is const once shared.
std::mutex g_themeMutex;
// Null until the first CurrentTheme or SetCurrentTheme; CurrentTheme fills it with the default
// whenever it finds it null.
std::shared_ptr<const Theme> g_theme;

struct NamedColor {
  const char* name;
  zel::Color color;
};
// Colour names accepted for fg and bg, matched exactly and case-sensitively before the numeric
// form is tried.
constexpr NamedColor kColors[] = {
    {"default", zel::kDefaultColor}, {"black", zel::kBlack}, {"red", zel::kRed},   {"green", zel::kGreen},
    {"yellow", zel::kYellow},        {"blue", zel::kBlue},   {"magenta", zel::kMagenta}, {"cyan", zel::kCyan},
    {"white", zel::kWhite}};

// Accepts a name from kColors or one to three decimal digits up to 255: "42" gives 4*10+2 = 42;
// "256" fails the range check, "1000" the length check, "-1" the digit check. On failure *color is
// not written.
bool ParseColor(std::string_view text, zel::Color* color) {
  for (const NamedColor& c : kColors)
    if (text == c.name) {
      *color = c.color;
      return true;
    }
  // Three digits keep `value` at most 999, far inside int, before the range check; "007" is
  // accepted as 7.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value > 255) return false;
  *color = static_cast<zel::Color>(value);
  return true;
}

// Splits at commas and trims spaces around each word, so "bold, dim" gives kAttrBold | kAttrDim.
// Empty words (",," or a trailing comma) are skipped, a repeated word changes nothing, and an
// empty text gives 0 because *attrs is cleared first.
bool ParseAttrs(std::string_view text, std::uint8_t* attrs) {
  *attrs = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view word = text.substr(0, comma);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    if (word == "bold") *attrs |= zel::kAttrBold;
    else if (word == "underline") *attrs |= zel::kAttrUnderline;
    else if (word == "reverse") *attrs |= zel::kAttrReverse;
    else if (word == "dim") *attrs |= zel::kAttrDim;
    else if (!word.empty()) return false;
    // With no comma left this word was the last and the loop ends; otherwise the scan continues
    // after the comma.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return true;
}

// Checks that `node` has only the attributes named.
bool OnlyAttributes(const XmlFile& file, const pugi::xml_node& node, std::initializer_list<std::string_view> names,
                    std::wstring* error) {
  // Each attribute of the node is compared with every allowed name; the first unknown one stops
  // the check with a "path:line: <name id=...>" message.
  for (pugi::xml_attribute a : node.attributes()) {
    bool known = false;
    for (std::string_view n : names) known = known || n == a.name();
    if (!known) {
      *error = file.Where(node) + DescribeNode(node) + L": unknown attribute \"" + zel::Utf8ToWide(a.name()) + L"\"";
      return false;
    }
  }
  return true;
}

// The role is required and non-empty; fg, bg and attrs are optional, and each one left out keeps
// the value of a fresh CellStyle, not the role's earlier style. A later <color> with the same role
// replaces the earlier one.
bool ReadColorNode(const XmlFile& file, const pugi::xml_node& node, Theme& theme, std::wstring* error) {
  if (!OnlyAttributes(file, node, {"role", "fg", "bg", "attrs"}, error)) return false;
  const std::string role = node.attribute("role").value();
  if (role.empty()) {
    *error = file.Where(node) + L"<color>: the attribute \"role\" is missing";
    return false;
  }
  zel::CellStyle style;
  // Parallel arrays, so one loop parses both colours and the message can name the attribute that
  // failed.
  const char* fields[] = {"fg", "bg"};
  zel::Color* targets[] = {&style.fg, &style.bg};
  for (int i = 0; i < 2; ++i) {
    pugi::xml_attribute a = node.attribute(fields[i]);
    if (a && !ParseColor(a.value(), targets[i])) {
      *error = file.Where(node) + L"<color role=\"" + zel::Utf8ToWide(role) + L"\">: attribute \"" +
               zel::Utf8ToWide(fields[i]) + L"\": \"" + zel::Utf8ToWide(a.value()) +
               L"\" is not a colour name or a number from 0 to 255";
      return false;
    }
  }
  // An attrs attribute that is present must parse; an absent one leaves style.attrs as a fresh
  // CellStyle has it.
  if (pugi::xml_attribute a = node.attribute("attrs"); a && !ParseAttrs(a.value(), &style.attrs)) {
    *error = file.Where(node) + L"<color role=\"" + zel::Utf8ToWide(role) + L"\">: attribute \"attrs\": \"" +
             zel::Utf8ToWide(a.value()) + L"\" is not a list of bold, underline, reverse, dim";
    return false;
  }
  theme.colors[zel::Utf8ToWide(role)] = style;
  return true;
}

bool ExpectRoot(const XmlFile& file, const char* name, std::wstring* error) {
  pugi::xml_node root = file.doc.document_element();
  if (std::string_view(root.name()) == name) return true;
  *error = file.Where(root) + L"the root element must be <" + zel::Utf8ToWide(name) + L">, not <" +
           zel::Utf8ToWide(root.name()) + L">";
  return false;
}

bool UnknownElement(const XmlFile& file, const pugi::xml_node& node, std::wstring* error) {
  *error = file.Where(node) + L"<" + zel::Utf8ToWide(node.name()) + L">: unknown element";
  return false;
}

// The fallback is used only when the attribute is absent; a present but empty attribute yields an
// empty string, so left="" clears that mark.
std::wstring Attr(const pugi::xml_node& node, const char* name, const std::wstring& fallback) {
  pugi::xml_attribute a = node.attribute(name);
  return a ? zel::Utf8ToWide(a.value()) : fallback;
}

// marksSet slots 0 to 3 are focus, check, combo and password, in the order the header lists them;
// <frames> sets no slot.
bool ReadMarkNode(const XmlFile& file, const pugi::xml_node& node, Theme& theme, std::wstring* error) {
  const std::string_view name = node.name();
  if (name == "frames") {
    if (!OnlyAttributes(file, node, {"style"}, error)) return false;
    const std::string_view style = node.attribute("style").value();
    // A missing style attribute reads as an empty value and is rejected here like any other word.
    if (style != "ascii" && style != "unicode") {
      *error = file.Where(node) + L"<frames>: attribute \"style\" must be \"unicode\" or \"ascii\"";
      return false;
    }
    theme.asciiFrames = style == "ascii";
  } else if (name == "focus") {
    if (!OnlyAttributes(file, node, {"left", "right"}, error)) return false;
    // Passing the current value as fallback keeps the default for whichever of the two attributes
    // the file leaves out.
    theme.focusLeft = Attr(node, "left", theme.focusLeft);
    theme.focusRight = Attr(node, "right", theme.focusRight);
    theme.marksSet[0] = true;
  } else if (name == "check") {
    if (!OnlyAttributes(file, node, {"on", "off"}, error)) return false;
    theme.checkOn = Attr(node, "on", theme.checkOn);
    theme.checkOff = Attr(node, "off", theme.checkOff);
    theme.marksSet[1] = true;
  } else if (name == "combo") {
    if (!OnlyAttributes(file, node, {"arrow"}, error)) return false;
    theme.comboArrow = Attr(node, "arrow", theme.comboArrow);
    theme.marksSet[2] = true;
  } else if (name == "password") {
    if (!OnlyAttributes(file, node, {"mask"}, error)) return false;
    // A missing mask falls back to "*". A mask must be one wchar_t of width 1, so a double-width
    // character or one needing two UTF-16 units is rejected.
    const std::wstring mask = Attr(node, "mask", L"*");
    if (mask.size() != 1 || zel::CharWidth(static_cast<char32_t>(mask[0])) != 1) {
      *error = file.Where(node) + L"<password>: attribute \"mask\" must be one character of width 1";
      return false;
    }
    theme.passwordMask = mask[0];
    theme.marksSet[3] = true;
  } else {
    return UnknownElement(file, node, error);
  }
  return true;
}

}  // namespace

// The map's std::less<> comparator lets this lookup take a wstring_view without building a
// wstring.
zel::CellStyle Theme::Style(std::wstring_view role) const {
  auto it = colors.find(role);
  return it == colors.end() ? zel::CellStyle{} : it->second;
}

// The values follow FrameChars' field order: horizontal, vertical, then the corners top left, top
// right, bottom left, bottom right.
FrameChars Theme::Frame() const {
  if (asciiFrames) return {U'-', U'|', U'+', U'+', U'+', U'+'};
  return {U'─', U'│', U'┌', U'┐', U'└', U'┘'};
}

// Only these roles get a style; any other role, such as "window" or "dialog", falls through Style
// to a default CellStyle.
Theme DefaultTheme() {
  Theme t;
  using zel::CellStyle;
  t.colors[L"edit"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrUnderline};
  t.colors[L"edit.focus"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrReverse};
  t.colors[L"button.focus"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrReverse | zel::kAttrBold};
  t.colors[L"check.focus"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrReverse};
  t.colors[L"combo.focus"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrReverse};
  t.colors[L"list.selected"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrReverse};
  t.colors[L"title"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrBold};
  t.colors[L"disabled"] = CellStyle{zel::kDefaultColor, zel::kDefaultColor, zel::kAttrDim};
  return t;
}

// The root must be <theme> with no attribute but name, and every element child must be <color>;
// text and other non-element nodes are skipped.
bool LoadThemeColors(const std::wstring& path, Theme& theme, std::wstring* error) {
  XmlFile file;
  if (!LoadXmlFile(path, file, error) || !ExpectRoot(file, "theme", error)) return false;
  pugi::xml_node root = file.doc.document_element();
  if (!OnlyAttributes(file, root, {"name"}, error)) return false;
  // The file gives all the colours: none is left over from a theme loaded before.
  Theme updated = theme;
  // Colours restart from the defaults while frames and marks stay as `theme` had them, so a role
  // the file leaves out gets its default style.
  updated.colors = DefaultTheme().colors;
  for (pugi::xml_node node : root.children()) {
    if (node.type() != pugi::node_element) continue;
    if (std::string_view(node.name()) != "color") return UnknownElement(file, node, error);
    if (!ReadColorNode(file, node, updated, error)) return false;
  }
  // Reached only when every <color> was read; any earlier return leaves `theme` as it was.
  theme = std::move(updated);
  return true;
}

// Attributes of the <ui> root are not checked here; each element child goes through ReadMarkNode,
// which rejects unknown names.
bool LoadThemeMarks(const std::wstring& path, Theme& theme, std::wstring* error) {
  XmlFile file;
  if (!LoadXmlFile(path, file, error) || !ExpectRoot(file, "ui", error)) return false;
  // The file gives all the frames and marks; what it leaves out is the engine's default, never
  // what a theme loaded before chose (ASCII frames would otherwise outlive their theme).
  Theme updated = DefaultTheme();
  // Colours are carried over from `theme`; everything else starts from DefaultTheme.
  updated.colors = theme.colors;
  for (pugi::xml_node node : file.doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    if (!ReadMarkNode(file, node, updated, error)) return false;
  }
  // ASCII frames bring ASCII marks, unless the file chose its own.
  if (updated.asciiFrames && !updated.marksSet[2]) updated.comboArrow = L"v";
  theme = std::move(updated);
  return true;
}

// The shared pointer is copied under the lock, so the caller keeps a consistent snapshot even if
// another thread replaces the theme right after.
std::shared_ptr<const Theme> CurrentTheme() {
  std::lock_guard lock(g_themeMutex);
  if (!g_theme) g_theme = std::make_shared<const Theme>(DefaultTheme());
  return g_theme;
}

// Passing null makes the next CurrentTheme build a fresh default theme.
void SetCurrentTheme(std::shared_ptr<const Theme> theme) {
  std::lock_guard lock(g_themeMutex);
  g_theme = std::move(theme);
}

}  // namespace zel::vane
