/*
 * Each ControlEntry pairs a page file and a numeric id with the element class expected there and a
 * Lookup saying which part of the page holds it. Ids repeat across files (101 in TextView.xml and
 * both message boxes, 201 in both message boxes), so a control is named by file and id together,
 * never by id alone. The three dialog pages are matched at their root through Lookup::Root.
 * Because the table is inline constexpr, every translation unit that includes this header shares
 * one definition.
 */
#pragma once
// Every control the program looks up in the shipped page files: the file, the id, the kind of
// element the program expects there, and where the program searches for it. The program finds
// most controls among the direct children of the page root; a few it searches among all
// descendants, and the role description and role selector among the children of the role panel.
#include <span>

#include "platform/WinTypes.h"

namespace zeltest {

// A control listed as ChildOfRoot or ChildOfParent must sit exactly one level below where its
// search starts. UnderRoot accepts any depth below the root, and Root accepts only the root
// itself.
enum class Lookup {
  Root,            // the page's root element itself carries the id
  ChildOfRoot,     // a direct child of the page root
  UnderRoot,       // anywhere below the page root
  ChildOfParent,   // a direct child of the element `parent`
};

// Rows of kControls fill these fields by position. file and kind share one type, as do id and
// parent, so swapping either pair in the declaration would still compile and silently reassign
// every row.
struct ControlEntry {
  // The bare file name of a page, with no directory.
  const wchar_t* file;
  // The numeric id the program looks for; the same number can mean different controls in different
  // files.
  WORD id;
  const wchar_t* kind;  // the element's class name
  // Sets how far from the root, or from parent, the search for id may reach.
  Lookup lookup;
  // This is 0 in every row whose lookup is not ChildOfParent. The rows that use it hold 1000, the
  // role panel's id, and that panel is itself listed as a direct child of the root.
  WORD parent;          // for ChildOfParent
  // A plain-words name of the control for people reading results. Several rows share one, such as
  // the three time window labels, so it does not tell rows apart.
  const char* what;
};

// Rows are grouped by file under a comment naming the window, and within one file no id appears
// twice. The role panel row comes before the two rows whose parent it is. Most controls are direct
// children of the root. The main window's buttons, status line and key help labels are searchable
// at any depth, as are both reading-box labels, the log page's hour boxes, speed field and labels,
// and every control of the message boxes and file chooser.
inline constexpr ControlEntry kControls[] = {
    // The main window.
    {L"MainPage.xml", 1000, L"container", Lookup::ChildOfRoot, 0, "role panel"},
    {L"MainPage.xml", 1003, L"label", Lookup::ChildOfParent, 1000, "role description"},
    {L"MainPage.xml", 1004, L"combobox", Lookup::ChildOfParent, 1000, "role selector"},
    {L"MainPage.xml", 1007, L"button", Lookup::UnderRoot, 0, "Back"},
    {L"MainPage.xml", 1008, L"button", Lookup::UnderRoot, 0, "Apply"},
    {L"MainPage.xml", 1009, L"button", Lookup::UnderRoot, 0, "Next"},
    {L"MainPage.xml", 1010, L"container", Lookup::ChildOfRoot, 0, "page host"},
    {L"MainPage.xml", 1011, L"label", Lookup::UnderRoot, 0, "status line"},
    {L"MainPage.xml", 1012, L"label", Lookup::UnderRoot, 0, "key help of the role panel"},
    {L"MainPage.xml", 1013, L"label", Lookup::UnderRoot, 0, "key help of a role page"},
    // The reading box (the run log).
    {L"TextView.xml", 101, L"label", Lookup::UnderRoot, 0, "text"},
    {L"TextView.xml", 102, L"label", Lookup::UnderRoot, 0, "rows shown"},
    // Management server.
    {L"ConfigControlPage_tools.xml", 2101, L"edit", Lookup::ChildOfRoot, 0, "HTTPS port"},
    {L"ConfigControlPage_tools.xml", 1101, L"edit", Lookup::ChildOfRoot, 0, "management port"},
    {L"ConfigControlPage_tools.xml", 1102, L"edit", Lookup::ChildOfRoot, 0, "communication port"},
    {L"ConfigControlPage_tools.xml", 1103, L"edit", Lookup::ChildOfRoot, 0, "database"},
    {L"ConfigControlPage_tools.xml", 1104, L"edit", Lookup::ChildOfRoot, 0, "cache"},
    {L"ConfigControlPage_tools.xml", 1105, L"edit", Lookup::ChildOfRoot, 0, "queue"},
    {L"ConfigControlPage_tools.xml", 1106, L"password", Lookup::ChildOfRoot, 0, "password"},
    {L"ConfigControlPage_tools.xml", 1107, L"password", Lookup::ChildOfRoot, 0, "password confirmation"},
    {L"ConfigControlPage_tools.xml", 1108, L"checkbox", Lookup::ChildOfRoot, 0, "application function"},
    {L"ConfigControlPage_tools.xml", 1109, L"button", Lookup::ChildOfRoot, 0, "advanced settings"},
    {L"ConfigControlPage_tools.xml", 2102, L"button", Lookup::ChildOfRoot, 0, "certificate replacement"},
    // Application server.
    {L"ConfigAppPage.xml", 1201, L"edit", Lookup::ChildOfRoot, 0, "management server"},
    {L"ConfigAppPage.xml", 1202, L"edit", Lookup::ChildOfRoot, 0, "communication port"},
    {L"ConfigAppPage.xml", 1203, L"edit", Lookup::ChildOfRoot, 0, "database"},
    {L"ConfigAppPage.xml", 1204, L"edit", Lookup::ChildOfRoot, 0, "cache"},
    {L"ConfigAppPage.xml", 1205, L"edit", Lookup::ChildOfRoot, 0, "queue"},
    {L"ConfigAppPage.xml", 1206, L"button", Lookup::ChildOfRoot, 0, "advanced settings"},
    {L"ConfigAppPage.xml", 1207, L"edit", Lookup::ChildOfRoot, 0, "management communication port"},
    // Upgrade server.
    {L"ConfigUpdatePage.xml", 1301, L"edit", Lookup::ChildOfRoot, 0, "management server"},
    {L"ConfigUpdatePage.xml", 1302, L"edit", Lookup::ChildOfRoot, 0, "communication port"},
    {L"ConfigUpdatePage.xml", 1303, L"edit", Lookup::ChildOfRoot, 0, "management communication port"},
    // Log cache server.
    {L"ConfigLogPage.xml", 1401, L"edit", Lookup::ChildOfRoot, 0, "management server"},
    {L"ConfigLogPage.xml", 1402, L"edit", Lookup::ChildOfRoot, 0, "upstream server"},
    {L"ConfigLogPage.xml", 1403, L"edit", Lookup::ChildOfRoot, 0, "listen port"},
    {L"ConfigLogPage.xml", 1404, L"checkbox", Lookup::ChildOfRoot, 0, "time window"},
    {L"ConfigLogPage.xml", 1405, L"combobox", Lookup::UnderRoot, 0, "begin hour"},
    {L"ConfigLogPage.xml", 1406, L"combobox", Lookup::UnderRoot, 0, "end hour"},
    {L"ConfigLogPage.xml", 1407, L"checkbox", Lookup::ChildOfRoot, 0, "speed limit"},
    {L"ConfigLogPage.xml", 1408, L"edit", Lookup::UnderRoot, 0, "speed"},
    {L"ConfigLogPage.xml", 1411, L"label", Lookup::UnderRoot, 0, "time window label"},
    {L"ConfigLogPage.xml", 1412, L"label", Lookup::UnderRoot, 0, "time window label"},
    {L"ConfigLogPage.xml", 1413, L"label", Lookup::UnderRoot, 0, "time window label"},
    {L"ConfigLogPage.xml", 1421, L"label", Lookup::UnderRoot, 0, "speed label"},
    {L"ConfigLogPage.xml", 1422, L"label", Lookup::UnderRoot, 0, "speed label"},
    // Report server.
    {L"ConfigReportPage.xml", 1501, L"edit", Lookup::ChildOfRoot, 0, "management server"},
    {L"ConfigReportPage.xml", 1502, L"edit", Lookup::ChildOfRoot, 0, "database"},
    {L"ConfigReportPage.xml", 1503, L"edit", Lookup::ChildOfRoot, 0, "cache"},
    {L"ConfigReportPage.xml", 1504, L"edit", Lookup::ChildOfRoot, 0, "queue"},
    {L"ConfigReportPage.xml", 1505, L"edit", Lookup::ChildOfRoot, 0, "report database"},
    // Log analysis server.
    {L"ConfigLogAnalyzedPage.xml", 1601, L"edit", Lookup::ChildOfRoot, 0, "management server"},
    {L"ConfigLogAnalyzedPage.xml", 1602, L"edit", Lookup::ChildOfRoot, 0, "database"},
    {L"ConfigLogAnalyzedPage.xml", 1603, L"edit", Lookup::ChildOfRoot, 0, "cache"},
    {L"ConfigLogAnalyzedPage.xml", 1605, L"combobox", Lookup::UnderRoot, 0, "local address"},
    {L"ConfigLogAnalyzedPage.xml", 1606, L"edit", Lookup::ChildOfRoot, 0, "local port"},
    // Advanced settings of the management server.
    {L"ConfigControlPage2.xml", 1110, L"container", Lookup::Root, 0, "dialog root"},
    {L"ConfigControlPage2.xml", 1111, L"edit", Lookup::ChildOfRoot, 0, "SSH user"},
    {L"ConfigControlPage2.xml", 1112, L"edit", Lookup::ChildOfRoot, 0, "data platform IP"},
    {L"ConfigControlPage2.xml", 1113, L"edit", Lookup::ChildOfRoot, 0, "data platform port"},
    {L"ConfigControlPage2.xml", 1114, L"edit", Lookup::ChildOfRoot, 0, "SSH key file"},
    {L"ConfigControlPage2.xml", 1115, L"button", Lookup::ChildOfRoot, 0, "browse for the key"},
    {L"ConfigControlPage2.xml", 1116, L"edit", Lookup::ChildOfRoot, 0, "installation identifier"},
    {L"ConfigControlPage2.xml", 1117, L"button", Lookup::ChildOfRoot, 0, "save"},
    {L"ConfigControlPage2.xml", 1118, L"edit", Lookup::ChildOfRoot, 0, "report server"},
    {L"ConfigControlPage2.xml", 1119, L"edit", Lookup::ChildOfRoot, 0, "report database"},
    {L"ConfigControlPage2.xml", 1129, L"label", Lookup::ChildOfRoot, 0, "why a save did not go through"},
    // Advanced settings of the application server.
    {L"ConfigAppPage2.xml", 1220, L"container", Lookup::Root, 0, "dialog root"},
    {L"ConfigAppPage2.xml", 1222, L"checkbox", Lookup::ChildOfRoot, 0, "report to the chosen server"},
    {L"ConfigAppPage2.xml", 1223, L"edit", Lookup::ChildOfRoot, 0, "report server"},
    {L"ConfigAppPage2.xml", 1224, L"button", Lookup::ChildOfRoot, 0, "save"},
    {L"ConfigAppPage2.xml", 1225, L"label", Lookup::UnderRoot, 0, "why the save did not happen"},
    // Certificate replacement.
    {L"ReplaceCert.xml", 1120, L"container", Lookup::Root, 0, "dialog root"},
    {L"ReplaceCert.xml", 1121, L"edit", Lookup::ChildOfRoot, 0, "certificate file"},
    {L"ReplaceCert.xml", 1122, L"button", Lookup::ChildOfRoot, 0, "browse for the certificate"},
    {L"ReplaceCert.xml", 1123, L"edit", Lookup::ChildOfRoot, 0, "key file"},
    {L"ReplaceCert.xml", 1124, L"button", Lookup::ChildOfRoot, 0, "browse for the key"},
    {L"ReplaceCert.xml", 1125, L"button", Lookup::ChildOfRoot, 0, "OK"},
    {L"ReplaceCert.xml", 1126, L"button", Lookup::ChildOfRoot, 0, "cancel"},
    // Message boxes: what the engine's message-box service fills.
    {L"DefaultMessageBox.xml", 101, L"label", Lookup::UnderRoot, 0, "message text"},
    {L"DefaultMessageBox.xml", 102, L"image", Lookup::UnderRoot, 0, "icon"},
    {L"DefaultMessageBox.xml", 201, L"button", Lookup::UnderRoot, 0, "first button"},
    {L"DefaultMessageBox.xml", 202, L"button", Lookup::UnderRoot, 0, "second button"},
    {L"DefaultMessageBox2.xml", 101, L"label", Lookup::UnderRoot, 0, "message text"},
    {L"DefaultMessageBox2.xml", 201, L"button", Lookup::UnderRoot, 0, "first button"},
    // The open-file dialog (ui/FileChooser.h).
    {L"FileChooser.xml", 301, L"label", Lookup::UnderRoot, 0, "directory shown"},
    {L"FileChooser.xml", 302, L"listbox", Lookup::UnderRoot, 0, "entries"},
    {L"FileChooser.xml", 303, L"label", Lookup::UnderRoot, 0, "status line"},
    {L"FileChooser.xml", 305, L"edit", Lookup::UnderRoot, 0, "file name"},
    {L"FileChooser.xml", 306, L"label", Lookup::UnderRoot, 0, "filter name"},
    {L"FileChooser.xml", 307, L"button", Lookup::UnderRoot, 0, "open"},
    {L"FileChooser.xml", 308, L"button", Lookup::UnderRoot, 0, "cancel"},
};

}  // namespace zeltest
