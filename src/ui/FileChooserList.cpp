/*
 * Builds the chooser's listing of one directory from ListDirectory. The listing starts with a ".."
 * row unless the directory is "/", followed by all subdirectories and then the files that pass
 * MatchesFilter, each group sorted by ChooserNameLess. Rows and IndexOf turn that listing into
 * list-box texts and find the row to select.
 */
#include "ui/FileChooserList.h"

#include <algorithm>
#include <cwctype>

#include "platform/window/CommonDialog.h"

namespace zel {

bool ChooserNameLess(const std::wstring& a, const std::wstring& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wint_t x = std::towlower(static_cast<wint_t>(a[i]));
    const wint_t y = std::towlower(static_cast<wint_t>(b[i]));
    if (x != y) return x < y;
  }
  // The names are equal, ignoring case, up to the shorter length: the shorter name comes first,
  // and otherwise the exact comparison decides, so "A" sorts before "a" and "ab" after both.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::vector<std::wstring> ChooserListing::Rows() const {
  std::vector<std::wstring> rows;
  rows.reserve(entries.size());
  for (const ChooserEntry& e : entries) rows.push_back(e.directory && e.name != L".." ? e.name + L"/" : e.name);
  return rows;
}

int ChooserListing::IndexOf(const std::wstring& name) const {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return static_cast<int>(i);
  return -1;
}

ChooserListing ListForChooser(const std::wstring& directory, const std::wstring& patterns) {
  ChooserListing listing;
  listing.directory = directory;
  // Added before the read, so an unreadable directory still offers a way up.
  if (directory != L"/") listing.entries.push_back({L"..", true, true});
  DirectoryListing read = ListDirectory(directory);
  if (!read.readable) {
    listing.readable = false;
    listing.problem = read.errorText;
    return listing;
  }
  std::vector<ChooserEntry> dirs;
  std::vector<ChooserEntry> files;
  for (DirectoryEntry& e : read.entries) {
    // Directories are kept whatever the filter says; only files are matched against the patterns.
    if (e.directory) dirs.push_back({std::move(e.name), true, e.exactName});
    else if (MatchesFilter(e.name, patterns)) files.push_back({std::move(e.name), false, e.exactName});
  }
  auto byName = [](const ChooserEntry& a, const ChooserEntry& b) { return ChooserNameLess(a.name, b.name); };
  std::sort(dirs.begin(), dirs.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  listing.entries.reserve(listing.entries.size() + dirs.size() + files.size());
  for (ChooserEntry& e : dirs) listing.entries.push_back(std::move(e));
  for (ChooserEntry& e : files) listing.entries.push_back(std::move(e));
  return listing;
}

}  // namespace zel
