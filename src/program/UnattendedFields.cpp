/*
 * Names the entries of a page or dialog binding and types answers into them. NameFields pairs each
 * field with the control at the same index, gives it a name, marks password controls secret and
 * takes each entry's longest length from the page file or a default. PutAnswers names the fields,
 * keeps the last answer per name, reads secrets from standard input or a file, checks every value,
 * copies the first password into unanswered password fields, then sets the entries and runs the
 * binding's rules. ShownEntry reads an entry back in the form an answer takes.
 */
#include "program/UnattendedFields.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include <pugixml.hpp>

#include "platform/AtomicFile.h"
#include "platform/FileOps.h"
#include "platform/Strings.h"

namespace zel {
namespace {

bool IsPasswordControl(IVaneElement* control) {
  std::wstring kind;
  return control != nullptr && SUCCEEDED(control->GetClassName(&kind)) && kind == L"password";
}

// The order is explicit name, password, control id, key with port key, key. `passwords` runs
// across one NameFields call: unnamed secrets become "password", "password2", "password3".
std::wstring NameOf(const PageField& field, bool secret, int& passwords) {
  if (field.name != nullptr) return field.name;
  if (secret) return ++passwords == 1 ? L"password" : L"password" + std::to_wstring(passwords);
  if (field.key == nullptr) return L"control" + std::to_wstring(field.controlId);
  if (field.portKey != nullptr) return std::wstring(field.key) + L":" + field.portKey;
  return field.key;
}

// The length bound for a control the page file gives no maxlength.
constexpr std::size_t kEngineMaxLength = 1024;

// The `maxlength` of each control in a page file, by id; empty when the file cannot be read.
std::map<WORD, std::size_t> MaxLengths(const std::wstring& pageFile) {
  std::map<WORD, std::size_t> lengths;
  std::string bytes;
  pugi::xml_document document;
  if (pageFile.empty() || !ReadWholeFile(WideToUtf8(pageFile), bytes) ||
      !document.load_buffer(bytes.data(), bytes.size())) {
    return lengths;
  }
  // Only elements carrying both attributes; an id of 0 or above 0xFFFF, or a zero length, is
  // passed over, and a later element with the same id wins.
  for (const pugi::xpath_node& node : document.select_nodes("//*[@id and @maxlength]")) {
    const unsigned id = node.node().attribute("id").as_uint();
    const unsigned length = node.node().attribute("maxlength").as_uint();
    if (id > 0 && id <= 0xFFFF && length > 0) lengths[static_cast<WORD>(id)] = length;
  }
  return lengths;
}

// One line of standard input, without its end; false at end of input before any character.
// A line longer than any value can be is cut there (the length check refuses it afterwards).
bool ReadStandardInputLine(std::string& line) {
  constexpr std::size_t kMaxLine = 1u << 20;
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::getchar()) != EOF) {
    any = true;
    if (c == '\n') break;
    // Characters past the limit are dropped but still read, so the next call starts on the next
    // line.
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
  // A lone newline is a line, empty.
  return any;
}

// "pw\r\nrest" gives "pw": text before the first newline, without a trailing carriage return.
std::string FirstLine(std::string text) {
  const std::size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// The secret a "-" or "@FILE" answer stands for.
bool ReadSecret(const Answer& answer, std::wstring& secret, std::string& error) {
  const std::string name = WideToUtf8(answer.name);
  std::string bytes;
  // Each "-" answer takes the next line; PutAnswers asks in name order, so the lines must come in
  // that order.
  if (answer.value == L"-") {
    if (!ReadStandardInputLine(bytes)) {
      error = name + ": no line on standard input";
      return false;
    }
    bytes = FirstLine(bytes);
  } else if (answer.value.starts_with(L"@") && answer.value.size() > 1) {
    const std::wstring path = answer.value.substr(1);
    unsigned permissions = 0;
    if (IsDirectory(path) || !GetFilePermissions(path, permissions) || !ReadWholeFile(WideToUtf8(path), bytes)) {
      error = name + ": the file " + WideToUtf8(path) + " cannot be read";
      return false;
    }
    // Refused when group or others may read: mode 640 fails (040 is set), mode 600 passes.
    if ((permissions & 044) != 0) {
      error = name + ": the file " + WideToUtf8(path) + " is readable by group or others (chmod 600 it)";
      return false;
    }
    bytes = FirstLine(bytes);
  } else if (answer.origin == "--set") {
    error = name + " is a password: give " + name + "=- (standard input) or " + name +
            "=@FILE, never the password itself on the command line";
    return false;
  } else {
    secret = answer.value;
    return true;
  }
  if (!IsUtf8(bytes) || bytes.find('\0') != std::string::npos) {
    error = name + ": the password is not UTF-8 text";
    return false;
  }
  secret = Utf8ToWide(bytes);
  if (secret.size() > kLongestAnswer) {
    error = name + ": the password is longer than " + std::to_string(kLongestAnswer) + " characters";
    return false;
  }
  return true;
}

// The length is counted in wide characters against the entry's maxLength; a list value must equal
// one of its items exactly, and the error quotes at most 60 bytes of it.
bool CheckValue(const NamedField& field, const std::wstring& value, std::string& error) {
  const std::string name = WideToUtf8(field.name);
  if (field.control == nullptr) {
    error = name + ": the page has no such control";
    return false;
  }
  if (value.size() > field.maxLength) {
    error = name + ": longer than the " + std::to_string(field.maxLength) + " characters its entry takes";
    return false;
  }
  if (field.field->kind == FieldKind::kCheckBox && value != L"0" && value != L"1") {
    error = name + " is a check box: give 0 or 1";
    return false;
  }
  if (field.field->kind == FieldKind::kList && field.field->items != nullptr) {
    const std::vector<std::wstring> items = field.field->items();
    if (std::find(items.begin(), items.end(), value) == items.end()) {
      error = name + ": \"" + WideToUtf8(value).substr(0, 60) + "\" is not one of its choices";
      return false;
    }
  }
  return true;
}

}  // namespace

// Fields and controls are paired by position; a field with no control gets a null one, which
// CheckValue refuses. Each NamedField points into binding.Fields(), so the binding must outlive
// the result.
std::vector<NamedField> NameFields(PageBinding& binding, const std::wstring& pageFile) {
  const std::map<WORD, std::size_t> lengths = MaxLengths(pageFile);
  const std::vector<PageField>& fields = binding.Fields();
  const auto& controls = binding.Controls();
  std::vector<NamedField> named;
  int passwords = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    IVaneElement* control = i < controls.size() ? controls[i].Get() : nullptr;
    const bool secret = IsPasswordControl(control);
    const auto length = lengths.find(fields[i].controlId);
    named.push_back({NameOf(fields[i], secret, passwords), &fields[i], control, secret,
                     length != lengths.end() ? length->second : kEngineMaxLength});
  }
  return named;
}

// A check box reads as "1" or "0", the same two values CheckValue accepts, so a listed entry can
// be answered back as it is.
std::wstring ShownEntry(const NamedField& field) {
  if (field.control == nullptr) return {};
  if (field.field->kind == FieldKind::kCheckBox) {
    short checked = 0;
    field.control->GetChecked(&checked);
    return checked != 0 ? L"1" : L"0";
  }
  std::wstring text;
  field.control->GetText(&text);
  return text;
}

bool PutAnswers(PageBinding& binding, const std::vector<Answer>& answers, std::string& error,
                const std::wstring& pageFile) {
  const std::vector<NamedField> fields = NameFields(binding, pageFile);
  std::map<std::wstring, const Answer*> last;
  // A later answer for the same name replaces an earlier one; the map is then walked in name
  // order, not in answer order.
  for (const Answer& answer : answers) last[answer.name] = &answer;
  std::vector<std::pair<const NamedField*, std::wstring>> values;
  std::optional<std::wstring> password;
  for (const auto& [name, answer] : last) {
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const NamedField& f) { return f.name == name; });
    if (field == fields.end()) {
      std::string known;
      for (const NamedField& f : fields) known += (known.empty() ? "" : ", ") + WideToUtf8(f.name);
      error = answer->origin + ": the page has no field " + WideToUtf8(name) + " (its fields: " + known + ")";
      return false;
    }
    std::wstring value = answer->value;
    if (field->secret && !ReadSecret(*answer, value, error)) return false;
    if (!CheckValue(*field, value, error)) return false;
    // The first secret in name order becomes the text for the password fields left unanswered.
    if (field->secret && !password) password = value;
    values.emplace_back(&*field, std::move(value));
  }
  // The confirmation typed twice by hand is the same text here.
  for (const NamedField& field : fields) {
    // When answers give only "password", an unanswered secret field "password2" gets the same
    // text; a field with its own answer keeps it.
    if (field.secret && password && field.name != L"password" && !last.contains(field.name)) {
      values.emplace_back(&field, *password);
    }
  }
  for (const auto& [field, value] : values) {
    if (field->field->kind == FieldKind::kCheckBox) {
      field->control->SetChecked(value == L"1" ? 1 : 0);
    } else {
      binding.SetText(field->field->controlId, value);
    }
  }
  // Runs once, after every entry is set, so the rules see the whole set of answers.
  binding.ApplyRules();
  return true;
}

}  // namespace zel
