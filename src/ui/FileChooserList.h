#pragma once
// What the file chooser lists for one directory: ".." (except at "/"), the directories, then
// the files that pass the filter, each group sorted by name, hidden names included. Any thread.
#include <string>
#include <vector>

#include "platform/DirectoryList.h"

namespace zel {

struct ChooserEntry {
  std::wstring name;  // ".." for the way up
  bool directory = false;
  bool exactName = true;  // false: not UTF-8 on disk, so it cannot be opened by this name
};

struct ChooserListing {
  std::wstring directory;  // absolute
  bool readable = true;
  std::wstring problem;    // why the directory could not be read ("" when it could)
  std::vector<ChooserEntry> entries;
  // Row texts for the list box: directories end with "/".
  std::vector<std::wstring> Rows() const;
  // The row of `name` (a directory or file), -1 when it is not listed.
  int IndexOf(const std::wstring& name) const;
};

// Reads `directory` (absolute) and keeps the files that match `patterns` (";"-separated
// wildcards, empty: all). An unreadable directory gives just ".." and the reason.
ChooserListing ListForChooser(const std::wstring& directory, const std::wstring& patterns);

// Sorts by name without regard to case (ties by the exact name), so that "a" and "A" sit together.
bool ChooserNameLess(const std::wstring& a, const std::wstring& b);

}  // namespace zel
