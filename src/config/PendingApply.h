#pragma once
// The marker of an unfinished apply: a file beside configure.DATA (its name with ".pending"
// appended) that says the store was written but the suite may not have taken the settings (a
// tool failed, or the wizard was closed or killed while one ran). While it exists every page's
// change test counts it as a change, so that an apply with the same entries runs again in full
// instead of being answered "nothing changed". The store's own format never carries it.
//
// The apply worker writes it before its first store write and removes it once an apply has
// succeeded and its role was recorded. Any thread.
#include <string>

namespace zel {

// ConfigFilePath() with ".pending" appended.
std::wstring PendingApplyMarkerPath();

// Writes the marker (atomically: a crash leaves it whole or missing); false when it cannot be
// written, in which case the store must not be written either.
bool MarkApplyPending();
// Whether the marker exists.
bool ApplyPending();
// Removes the marker; true when none is left.
bool ClearApplyPending();

}  // namespace zel
