// The driver's reading of the screen and elements, and its input.
#include "platform/window/WinWindows.h"
#include "testing/VaneDriver.h"

namespace zel::vanetest {

void VaneDriver::Pump() { PumpMessages(); }

// Pumps first so the dump includes everything still queued.
std::wstring VaneDriver::Screen() {
  Pump();
  return display_->Dump();
}

std::wstring VaneDriver::ScreenRow(int y) {
  Pump();
  return display_->Screen().RowText(y);
}

ComPtr<IVaneWindowHost> VaneDriver::ActiveHost() {
  ComPtr<IVaneWindowHost> host;
  // Any result other than S_OK, S_FALSE included, counts as no host, and Reset drops whatever the
  // call may have stored.
  if (root_->FindWindowHost(GetActiveWindow(), host.Put()) != S_OK) host.Reset();
  return host;
}

// Searches the page of the active window: the page root matches its own id unless that id is 0,
// and otherwise FindChild is asked with TRUE; any miss gives an empty pointer.
ComPtr<IVaneElement> VaneDriver::Find(WORD id) {
  ComPtr<IVaneElement> found;
  ComPtr<IVaneWindowHost> host = ActiveHost();
  ComPtr<IVaneElement> page;
  if (!host || FAILED(host->GetRoot(page.Put()))) return found;
  WORD rootId = 0;
  page->GetId(&rootId);
  if (rootId == id && id != 0) return page;
  if (page->FindChild(id, TRUE, found.Put()) != S_OK) found.Reset();
  return found;
}

std::wstring VaneDriver::Text(WORD id) {
  std::wstring text;
  // Text, Style and Checked return empty, 0 and 0 when no element has the id.
  if (ComPtr<IVaneElement> e = Find(id)) e->GetText(&text);
  return text;
}

DWORD VaneDriver::Style(WORD id) {
  DWORD style = 0;
  if (ComPtr<IVaneElement> e = Find(id)) e->GetStyle(&style);
  return style;
}

short VaneDriver::Checked(WORD id) {
  short state = 0;
  if (ComPtr<IVaneElement> e = Find(id)) e->GetChecked(&state);
  return state;
}

WORD VaneDriver::FocusedId() {
  WORD id = 0;
  ComPtr<IVaneWindowHost> host = ActiveHost();
  ComPtr<IVaneElement> focus;
  // Stays 0 when there is no active host or the host reports no focus.
  if (host && host->GetFocus(focus.Put()) == S_OK) focus->GetId(&id);
  return id;
}

POINT VaneDriver::Caret() {
  Pump();
  const CaretState caret = display_->Caret();
  return caret.visible ? caret.pos : POINT{-1, -1};
}

void VaneDriver::Key(UINT virtualKey, UINT modifiers) {
  display_->InjectKey(virtualKey, modifiers);
  Pump();
}

void VaneDriver::Type(std::wstring_view text) {
  display_->InjectText(text);
  Pump();
}

RECT VaneDriver::ScreenCells(WORD id) {
  RECT cells{};
  ComPtr<IVaneElement> e = Find(id);
  ComPtr<IVaneWindowHost> host = ActiveHost();
  HWND window = nullptr;
  if (!e || !host || FAILED(host->GetHostWindow(&window))) return cells;
  RECT units{};
  e->GetRect(&units);
  // The element's rectangle comes in engine units and is turned into cells relative to the
  // window's client area; adding the client origin gives screen cells, e.g. a left cell of 2 in a
  // window whose client origin is x 10 becomes 12.
  cells = VaneUnitsToCells(units);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return RECT{cells.left + origin.x, cells.top + origin.y, cells.right + origin.x, cells.bottom + origin.y};
}

bool VaneDriver::Click(WORD id) {
  const RECT cells = ScreenCells(id);
  // A missing element gives the zero RECT, and an empty one has right equal to left; both end here
  // without a click.
  if (cells.right <= cells.left) return false;
  // Inside the brackets of an edit, on the mark of a check box.
  const int x = cells.right - cells.left > 2 ? cells.left + 1 : cells.left;
  ClickCell(x, cells.top);
  return true;
}

void VaneDriver::ClickCell(int x, int y) {
  display_->Click(x, y);
  Pump();
}

void VaneDriver::Wheel(int x, int y, int notches) {
  display_->Wheel(x, y, notches);
  Pump();
}

bool VaneDriver::BoxOpen() {
  HWND active = GetActiveWindow();
  wchar_t name[64] = {};
  // Reads at most 64 characters of the class name and compares it with "VaneMessageBox".
  return active != nullptr && GetClassNameW(active, name, 64) > 0 && std::wstring_view(name) == L"VaneMessageBox";
}

// Empty when no box is active; otherwise the text of element 101 in the box's page.
std::wstring VaneDriver::BoxText() { return BoxOpen() ? Text(101) : std::wstring(); }

// Only queues the callback and arms the timer, then returns at once; the callback runs when some
// message loop on this thread dispatches the posted message, so a modal box's own loop can run it.
void VaneDriver::WhileModal(std::function<void()> inside, unsigned timeoutMs) {
  inside_ = std::move(inside);
  timedOut_ = false;
  // WM_APP + 0x31 and timer id 1 equal kRunInside and kWatchdog, which HelperProc checks.
  PostMessageW(helper_, WM_APP + 0x31, 0, 0);
  // Setting the timer again with id 1 replaces any earlier watchdog on the helper.
  SetTimer(helper_, 1, timeoutMs, nullptr);
}

}  // namespace zel::vanetest
