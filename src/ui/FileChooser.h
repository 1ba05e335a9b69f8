#pragma once
// The open-file dialog that GetOpenFileNameW shows: a modal box built by the UI engine from
// FileChooser.xml in the wizard's theme, with the current directory, a list box of its entries
// (docs/KEYBOARD.md has the keys), a path entry and the filter. UI thread only; the engine
// libraries must be loaded (LoadVaneLibraries).
#include <string>

#include "platform/window/CommonDialog.h"

namespace zel {

// Element ids of FileChooser.xml.
namespace chooser_ids {
constexpr WORD kDirectory = 301;  // label: the directory listed
constexpr WORD kList = 302;       // listbox
constexpr WORD kStatus = 303;     // label: why something did not work
constexpr WORD kFileName = 305;   // edit: a name or path, relative to the directory
constexpr WORD kFilter = 306;     // label: the filter's name
constexpr WORD kOpen = 307;       // button
constexpr WORD kCancel = 308;     // button
}  // namespace chooser_ids

// Shows the chooser built from `pageFile` until a file is chosen (the result holds its absolute
// path) or the box is cancelled (Esc, the cancel button, closing it). `failed` when the page
// cannot be built. A path longer than request.maxPathLength is refused in the box itself (it
// says so and stays open), so the caller's buffer never cuts it.
FileChooserResult ShowFileChooser(const FileChooserRequest& request, const std::wstring& pageFile);

// Makes ShowFileChooser with `pageFile` the process's chooser for GetOpenFileNameW.
void RegisterFileChooser(const std::wstring& pageFile);

}  // namespace zel
