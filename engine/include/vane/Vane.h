#pragma once
// The UI engine's public interface: what the program compiles against. The engine is two
// shared libraries that the program loads at run time and reaches only through the exports
// named below (resolved by name) and the interfaces they hand out:
//
//   vanes.dll              GetMainThreadClub, DllGetClassObject (root object, page loader,
//                          window host)
//   Utils/VaneUIProxy.dll  GetVaneUIProxy, GetMiniUICompatible, GetChangeSkinManager,
//                          CreateImageStaticObject
//
// Element trees come from page files (docs/PAGE_FORMAT.md). Every element is an IVaneElement;
// a window host paints a tree into a window and handles its keys and mouse (docs/KEYBOARD.md).
// Elements belong to the thread of the window that hosts them; their text, style and check
// state may also be read (and the text set) from other threads.
#include <string>
#include <vector>

#include "platform/window/WinWindows.h"
#include "platform/window/Surface.h"
#include "vane/VaneCom.h"

// --- Class ids (DllGetClassObject of vanes.dll) ----------------------------------------------
inline constexpr CLSID CLSID_VaneRoot = {
    0x58E1F4B8, 0x8BD3, 0x4AA0, {0xBE, 0x8E, 0x5E, 0x46, 0xAC, 0x01, 0xA0, 0xCE}};
inline constexpr CLSID CLSID_VanePageLoader = {
    0x27CA8633, 0x8455, 0x457E, {0x91, 0x8F, 0xEE, 0x67, 0x23, 0xBF, 0x67, 0x05}};
inline constexpr CLSID CLSID_VaneWindowHost = {
    0x36D87C72, 0xB695, 0x4A0D, {0x94, 0xA1, 0xD3, 0x3C, 0x38, 0x54, 0x75, 0xCA}};

// --- Events ----------------------------------------------------------------------------------
// The event dispinterface: sinks are IDispatch objects that answer QueryInterface for this id
// (or IID_IDispatch); advise them on an element with zel::Advise(element, sink,
// DIID_Ivane_events, &cookie).
inline constexpr IID DIID_Ivane_events = {
    0x186A8A2B, 0x8AA1, 0x4243, {0xA4, 0xEC, 0xD6, 0x08, 0x1C, 0x0B, 0xFC, 0x67}};
// dispid 1: (UINT message, UINT wParam, UINT lParam, IDispatch* sender) -> UINT. A button press
//   (click, Enter, Space, access key) and a check box toggle raise WM_COMMAND (0x0111) with the
//   element id in the low word of wParam, notification 0 in the high word, lParam 0.
// dispid 2: (UINT value, UINT index, IDispatch* sender) -> UINT. A list row raises it when it is
//   chosen (click, or Enter in the open list) with VANE_VALUE_CLICKED set in `value` and the
//   row's position in its list as `index`.
// Only input raises events: changes made by code (SetText, SetChecked, ModifyStyle, SetTabOrder,
//   SetVisualState, CloseDropDown, a combo box's text set by its owner) raise none, so an owner
//   that fills its controls runs none of its own handlers.
// Arguments arrive in reverse order in DISPPARAMS (rgvarg[0] is the sender), as VT_UI4 values
// and a VT_DISPATCH sender: the element's IVaneElement pointer (compare it as IDispatch*).
constexpr DISPID VANE_DISPID_MESSAGE = 1;
constexpr DISPID VANE_DISPID_VALUE = 2;
constexpr UINT VANE_VALUE_CLICKED = 0x8;

// --- Element style bits (IVaneElement::ModifyStyle / GetStyle) -------------------------------
constexpr DWORD VANE_STYLE_VISIBLE = 0x10000000;
constexpr DWORD VANE_STYLE_DISABLED = 0x00000400;

// --- Options (IVaneElement::SetOption) -------------------------------------------------------
// On a combo box: the box is a pick list (typing does not edit it; Enter, Space, Alt+Down or a
// click opens the drop-down).
constexpr int VANE_OPTION_PICK_LIST = 3;
// On an edit: it holds a file path; when the text is wider than the field and the edit does
// not have the focus, its end is shown (with "…" in front) instead of its beginning.
constexpr int VANE_OPTION_PATH_EDIT = 132;

// --- Units -----------------------------------------------------------------------------------
// Element rectangles are in engine units, in the client coordinates of the window that hosts
// the tree (not relative to the parent element). A character cell is 8 units wide and 25 units
// high; an edge maps to the nearest cell edge: cell = (units + half) / size, rounded down.
constexpr int kVaneUnitsPerColumn = 8;
constexpr int kVaneUnitsPerRow = 25;

inline LONG VaneUnitsToColumns(LONG units) {
  return units >= 0 ? (units + kVaneUnitsPerColumn / 2) / kVaneUnitsPerColumn
                    : -((-units + kVaneUnitsPerColumn / 2) / kVaneUnitsPerColumn);
}
inline LONG VaneUnitsToRows(LONG units) {
  return units >= 0 ? (units + kVaneUnitsPerRow / 2) / kVaneUnitsPerRow
                    : -((-units + kVaneUnitsPerRow / 2) / kVaneUnitsPerRow);
}
inline RECT VaneUnitsToCells(const RECT& units) {
  return {VaneUnitsToColumns(units.left), VaneUnitsToRows(units.top), VaneUnitsToColumns(units.right),
          VaneUnitsToRows(units.bottom)};
}
inline RECT VaneCellsToUnits(const RECT& cells) {
  return {cells.left * kVaneUnitsPerColumn, cells.top * kVaneUnitsPerRow, cells.right * kVaneUnitsPerColumn,
          cells.bottom * kVaneUnitsPerRow};
}

// --- Interface ids ---------------------------------------------------------------------------
inline constexpr IID IID_IVaneElement = {
    0x9009ABE2, 0x1798, 0x4EC1, {0xAB, 0x41, 0x07, 0x59, 0xC5, 0x8D, 0x4E, 0xA9}};
inline constexpr IID IID_IVaneComboBox = {
    0x4A35B678, 0xB018, 0x4928, {0xA0, 0xD8, 0xFE, 0xCE, 0x97, 0x40, 0x27, 0x24}};
inline constexpr IID IID_IVaneListBox = {
    0x6C2B0F3E, 0x51A4, 0x4D7B, {0x8E, 0x19, 0x3B, 0x77, 0x0A, 0xC4, 0x52, 0xE8}};
inline constexpr IID IID_IVaneDropWindow = {
    0x4FFBCE06, 0x41D8, 0x4530, {0x93, 0x40, 0x3E, 0x6A, 0x2C, 0xD1, 0xDC, 0xDB}};
inline constexpr IID IID_IVaneWindowHost = {
    0x86BA49F1, 0xDDB1, 0x4F97, {0xBA, 0x52, 0xE0, 0x15, 0x14, 0xC1, 0x8A, 0x43}};
inline constexpr IID IID_IVanePageLoader = {
    0x89227073, 0x2F6A, 0x407A, {0x8A, 0x1E, 0x5C, 0xF3, 0xD1, 0x92, 0x2F, 0xC0}};
inline constexpr IID IID_IVaneResourceManager = {
    0xDBF5F72C, 0x4BAB, 0x42FC, {0xA8, 0x95, 0xD5, 0x70, 0xA8, 0x54, 0x0D, 0xA9}};
inline constexpr IID IID_IVaneSkin = {
    0x3BDAD8B6, 0x24FF, 0x4A15, {0xA0, 0xDC, 0x6B, 0x4C, 0x1D, 0x23, 0x0A, 0x5C}};
inline constexpr IID IID_IVaneRoot = {
    0x2E566948, 0x538E, 0x4AC0, {0x84, 0xB1, 0xEF, 0x80, 0x75, 0x45, 0xCD, 0xD3}};
inline constexpr IID IID_IVaneMainThreadClub = {
    0x422482EB, 0x1F1B, 0x4F7B, {0x92, 0x00, 0x7E, 0xF3, 0xCD, 0x15, 0x5E, 0xAE}};
inline constexpr IID IID_IVaneImagePainter = {
    0xFE33DD6A, 0x179D, 0x4BF9, {0xAB, 0x41, 0x9F, 0x0C, 0x1C, 0x0A, 0x0C, 0xDE}};
inline constexpr IID IID_IVaneUIProxy = {
    0x8F79679C, 0x4661, 0x42CE, {0xBD, 0xF7, 0x74, 0x57, 0xE5, 0x9C, 0x75, 0x38}};
inline constexpr IID IID_IVaneMessageBoxService = {
    0x7205A4E4, 0xE935, 0x495C, {0xB1, 0x39, 0x35, 0x00, 0x93, 0x36, 0xEE, 0x16}};
inline constexpr IID IID_IVaneMiniUICompatible = {
    0xA21D17B3, 0x69E1, 0x4082, {0xA3, 0xFB, 0xE7, 0x88, 0x9D, 0x15, 0xAE, 0xEB}};
inline constexpr IID IID_IVaneChangeSkinManager = {
    0x1A2B3142, 0x27C7, 0x4B39, {0x8F, 0x6B, 0x75, 0xBF, 0xCC, 0x1A, 0x3C, 0x71}};

// --- Elements --------------------------------------------------------------------------------
// One node of an element tree. It answers QueryInterface for IVaneElement, IDispatch,
// IUnknown, IConnectionPointContainer (the Ivane_events point) and, for a combo box,
// IVaneComboBox. Failures leave a message for IVaneRoot::GetLastErrorText.
struct IVaneElement : IDispatch {
  virtual HRESULT GetId(WORD* id) = 0;
  // The class name it was created with ("edit", "static_9_reslut_gray", ...).
  virtual HRESULT GetClassName(std::wstring* name) = 0;
  // S_OK and the child with that id among the direct children (allDescendants FALSE) or all
  // descendants, depth first in document order; S_FALSE and null when there is none.
  virtual HRESULT FindChild(WORD id, BOOL allDescendants, IVaneElement** child) = 0;
  // VANE_STYLE_VISIBLE, VANE_STYLE_DISABLED; other bits are kept as given.
  virtual HRESULT ModifyStyle(DWORD add, DWORD remove) = 0;
  virtual HRESULT GetStyle(DWORD* style) = 0;
  // Null: empty. On an image element the text is its picture file. Any thread.
  virtual HRESULT SetText(const wchar_t* text) = 0;
  virtual HRESULT GetText(std::wstring* text) = 0;   // any thread
  // Nonzero checks; GetChecked answers 1 or 0.
  virtual HRESULT SetChecked(short state) = 0;
  virtual HRESULT GetChecked(short* state) = 0;
  // Units (see above), client coordinates of the hosting window.
  virtual HRESULT GetRect(RECT* rect) = 0;
  virtual HRESULT SetRect(const RECT& rect) = 0;
  // Keyboard order of an edit, check box or combo box: 1, 2, 3 ... first; 0 (none) after them
  // in document order.
  virtual HRESULT SetTabOrder(int order) = 0;
  virtual HRESULT GetTabOrder(int* order) = 0;
  // Repaints the window that hosts the element (at the next idle moment).
  virtual HRESULT Refresh() = 0;
  // VANE_OPTION_*; unknown options are kept and ignored.
  virtual HRESULT SetOption(int option, int value) = 0;
  // Appends (or moves) a child; it takes part in painting, focus and events from then on.
  virtual HRESULT AppendChild(IVaneElement* child) = 0;
  virtual HRESULT RemoveChild(IVaneElement* child) = 0;
  virtual HRESULT GetParent(IVaneElement** parent) = 0;  // S_FALSE and null for a root
  virtual HRESULT GetChildCount(int* count) = 0;
  virtual HRESULT GetChild(int index, IVaneElement** child) = 0;
  // 0 gives the element its normal look back (no hot or pressed mark, drop-down closed).
  virtual HRESULT SetVisualState(int state) = 0;
  // Closes the drop-down this element belongs to: the one of a combo box, or the one whose
  // content (a list, or a row of it) this element is. S_FALSE when none was open.
  virtual HRESULT CloseDropDown() = 0;
};

// A combo box element ("combobox" in page files).
struct IVaneComboBox : IUnknown {
  // Its drop-down window: a hidden child window of the hosting window, made on the first ask
  // (the combo box must be in a hosted tree). Give it content with an IVaneDropWindow.
  virtual HRESULT GetDropWindow(HWND* window) = 0;
  virtual HRESULT OpenDropDown() = 0;
  virtual HRESULT IsDropDownOpen(BOOL* open) = 0;
};

// A list box element ("listbox" in page files): a scrollable list of text rows that may hold
// many thousands of rows, painted only where they are visible (the rows are plain texts, not
// elements). It takes the keyboard focus like an edit: Up/Down, Page Up/Page Down, Home/End
// move the selection and scroll it into view; Enter chooses the selected row. A click selects
// a row and a click on the selected row chooses it; the wheel scrolls the view three rows a
// notch without moving the selection. Choosing raises dispid 2 with VANE_VALUE_CLICKED and the
// row's index. Rows are cut to the list's width by display width. UI thread only.
struct IVaneListBox : IUnknown {
  // Replaces the rows and selects `selected` (clamped; -1 for none), scrolled into view.
  virtual HRESULT SetRows(std::vector<std::wstring> rows, int selected) = 0;
  virtual HRESULT GetRowCount(int* count) = 0;
  virtual HRESULT GetRow(int index, std::wstring* text) = 0;  // E_INVALIDARG out of range
  virtual HRESULT GetSelection(int* index) = 0;  // -1: none
  virtual HRESULT SetSelection(int index) = 0;   // clamped, scrolled into view
  virtual HRESULT GetTopRow(int* index) = 0;     // the first row shown
};

// Window content of class "combox_drop_wnd" (IVaneRoot::CreateWindowObject).
struct IVaneDropWindow : IUnknown {
  // Connects the object to a combo box's drop-down window (IVaneComboBox::GetDropWindow).
  virtual HRESULT Attach(HWND window) = 0;
  // The element shown in the drop-down, usually a "rich_list_combox" list of
  // "static_9_reslut_gray" rows.
  virtual HRESULT SetContent(IVaneElement* content) = 0;
  virtual HRESULT GetContent(IVaneElement** content) = 0;
  // In units: {0, 0, width, height}, the width of the combo box and the height last moved to
  // (155 until then). Content rectangles are in these coordinates.
  virtual HRESULT GetClientRect(RECT* rect) = 0;
  // Sets the size the drop-down asks for, in units. The engine places it under the combo box
  // when it opens (above it when there is no room below) and cuts it to the screen.
  virtual HRESULT Move(const RECT& rect) = 0;
};

// --- Pages and windows -----------------------------------------------------------------------
// Parses and checks a page file; a registered loader lets hosts build it without reading the
// file again.
struct IVanePageLoader : IUnknown {
  virtual HRESULT Load(const wchar_t* pageFile) = 0;
  virtual HRESULT GetPath(std::wstring* path) = 0;
};

// Flags of IVaneWindowHost::Build.
constexpr DWORD VANE_BUILD_FIT_WINDOW = 0x1;  // size the window to the page root's rectangle
constexpr DWORD VANE_BUILD_DIALOG = 0x2;      // a box: background of the "dialog" colour role

// Paints an element tree into a window and handles its input. Class CLSID_VaneWindowHost.
struct IVaneWindowHost : IUnknown {
  // Builds the page file into `window` (a window of the calling thread): the host takes over
  // the window's painting and its keys and mouse, and passes on what it leaves (WM_CREATE,
  // WM_CLOSE, WM_COMMAND ... still reach the window's own procedure). The focus goes to the
  // first control; Close or the window's destruction ends the hosting.
  virtual HRESULT Build(HWND window, const wchar_t* pageFile, DWORD flags, IVaneElement** root) = 0;
  virtual HRESULT GetRoot(IVaneElement** root) = 0;
  // Shows the page root (style VANE_STYLE_VISIBLE) and gives the focus to its first control.
  virtual HRESULT ShowPage() = 0;
  // Leaves the window: it gets its own procedure back and the tree is no longer painted.
  virtual HRESULT Close() = 0;
  virtual HRESULT GetHostWindow(HWND* window) = 0;  // the window given to Build
  virtual HRESULT GetFocus(IVaneElement** element) = 0;  // S_FALSE and null: no focus
  virtual HRESULT SetFocus(IVaneElement* element) = 0;
};

// Draws pictures for image elements; without one, an image is a box with its file name.
struct IVaneImagePainter : IUnknown {
  // Paints the image file into the cells `cells` of `surface`; FALSE leaves the placeholder.
  virtual BOOL PaintImage(const wchar_t* imageFile, zel::Surface* surface, const RECT& cells) = 0;
};

struct IVaneResourceManager : IUnknown {
  virtual HRESULT RegisterPageLoader(IVanePageLoader* loader) = 0;
  virtual HRESULT SetImagePainter(IVaneImagePainter* painter) = 0;  // null: placeholders
};

// Loads the theme files into the process-wide theme (docs/PAGE_FORMAT.md); hosts repaint.
struct IVaneSkin : IUnknown {
  virtual HRESULT LoadThemeXml(const wchar_t* themeXml) = 0;
  virtual HRESULT LoadThemeUi(const wchar_t* themeUi) = 0;
  // Whether the loaded theme asks for ASCII frames (<frames style="ascii"/>): pictures drawn
  // for the engine follow the same choice.
  virtual HRESULT GetAsciiFrames(BOOL* ascii) = 0;
};

// The engine root, class CLSID_VaneRoot: one process-wide object behind every instance.
struct IVaneRoot : IUnknown {
  virtual HRESULT GetResourceManager(IVaneResourceManager** manager) = 0;
  virtual HRESULT CreateSkin(IVaneSkin** skin) = 0;
  // Page loaders and window hosts, as DllGetClassObject makes them.
  virtual HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object) = 0;
  // A lone element of a class the page files know ("edit", "button", ...) or of
  // "rich_list_combox" or "static_9_reslut_gray" ("listbox" answers IVaneListBox).
  virtual HRESULT CreateElement(const wchar_t* className, IVaneElement** element) = 0;
  // Window content objects: "combox_drop_wnd" (IVaneDropWindow).
  virtual HRESULT CreateWindowObject(const wchar_t* className, REFIID iid, void** object) = 0;
  // Builds a page file as the last child of `parent`; its rectangles are taken relative to the
  // parent's top left corner.
  virtual HRESULT BuildPage(const wchar_t* pageFile, IVaneElement* parent, IVaneElement** root) = 0;
  // The host painting into `window` (the window given to Build, or the host's own window).
  virtual HRESULT FindWindowHost(HWND window, IVaneWindowHost** host) = 0;
  // Why the last failed engine call on this thread failed ("MainPage.xml:12: ...").
  virtual HRESULT GetLastErrorText(std::wstring* text) = 0;
};

// --- The main-thread club --------------------------------------------------------------------
// A call bound to its object and arguments; it lives with its caller, which owns it.
struct ISimpleBindEx {
  virtual void Invoke() = 0;
  virtual void Destroy() = 0;  // never called by the club

 protected:
  ~ISimpleBindEx() = default;
};

struct IVaneMainThreadClub : IUnknown {
  // The first call, on the UI thread: that thread becomes the owner. S_FALSE when it already is.
  virtual HRESULT Initialize() = 0;
  virtual HRESULT GetOwnerThreadId(DWORD* threadId) = 0;
  // Runs call->Invoke() on the owner thread and returns after it ran: directly on the owner
  // thread, otherwise handed over (also while the owner thread is in a modal box). E_FAIL, not
  // run, when there is no owner or its message loop has ended.
  virtual HRESULT Call(ISimpleBindEx* call) = 0;
};

// --- The proxy (Utils/VaneUIProxy.dll) --------------------------------------------------------
// One button of a message box: id 0 means the entry is not given.
struct VaneMessageBoxButton {
  std::int32_t id = 0;
  wchar_t text[128] = {};
};

struct IVaneMessageBoxService : IUnknown {
  // Shows a modal box built from `layoutFile` (docs/PAGE_FORMAT.md, message boxes) and returns
  // the id of the button that closed it. `buttons` holds two entries; the given ones (id not 0)
  // are shown, at most `buttonCount`, and the focus starts on entry `defaultButton` (1-based).
  // Esc, Ctrl+Q or closing the box returns the id of the last button shown (0 without
  // buttons). -1 when the box cannot be shown (layout missing or broken, proxy not
  // initialised). With no parent, the box is owned by the calling thread's active window,
  // which stays disabled while the box is open.
  virtual int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, const wchar_t* iconFile,
                             const VaneMessageBoxButton* buttons, int buttonCount, int defaultButton,
                             int reserved1, const wchar_t* layoutFile, int reserved2) = 0;
};

struct IVaneUIProxy : IUnknown {
  // Once per process, with the engine root; S_FALSE for later calls.
  virtual HRESULT Initialize(IVaneRoot* root) = 0;
  // E_FAIL before Initialize.
  virtual HRESULT GetMessageBoxService(IVaneMessageBoxService** service) = 0;
};

struct IVaneMiniUICompatible : IUnknown {
  virtual HRESULT GetEngineVersion(DWORD* version) = 0;
};

// Switches the theme of every host at run time.
struct IVaneChangeSkinManager : IUnknown {
  virtual HRESULT ChangeSkin(const wchar_t* themeXml, const wchar_t* themeUi) = 0;
};

// --- Exports, resolved by name ----------------------------------------------------------------
// The objects the Get* exports return are process-wide; AddRef and Release do not end them.
inline constexpr char kVaneExportGetMainThreadClub[] = "GetMainThreadClub";
inline constexpr char kVaneExportDllGetClassObject[] = "DllGetClassObject";
inline constexpr char kVaneExportGetVaneUIProxy[] = "GetVaneUIProxy";
inline constexpr char kVaneExportGetMiniUICompatible[] = "GetMiniUICompatible";
inline constexpr char kVaneExportGetChangeSkinManager[] = "GetChangeSkinManager";
inline constexpr char kVaneExportCreateImageStaticObject[] = "CreateImageStaticObject";

using PFN_GetMainThreadClub = IVaneMainThreadClub* (*)();
// IClassFactory for the class ids above.
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using PFN_GetVaneUIProxy = IVaneUIProxy* (*)();
using PFN_GetMiniUICompatible = IVaneMiniUICompatible* (*)();
using PFN_GetChangeSkinManager = IVaneChangeSkinManager* (*)();  // null before Initialize
// A new "image" element (E_FAIL before the proxy is initialised).
using PFN_CreateImageStaticObject = HRESULT (*)(IVaneElement** image);
