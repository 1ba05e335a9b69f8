#pragma once
// Functions shared between the files of the window layer (internal).
#include <memory>
#include <vector>

#include "platform/window/ThreadQueue.h"
#include "platform/window/WinWindows.h"

namespace zel::win {

// Messaging
void SetRetrievedInputState(const MSG& msg);

// Input: turns waiting raw input whose target belongs to this thread into messages in `queue`.
void RouteRawInput(ThreadQueue& queue);

// Painting
bool NextPaintMessage(const RetrievalFilter& filter, MSG* out);
// On the display thread: composes and presents when something changed.
void PresentIfDirty();
bool IsDisplayThread();
std::vector<int> DisplayDescriptors();
void DisplayDescriptorReady(int fd);
void ForgetCaretOf(HWND hwnd);

// Activation: the window (being hidden, minimised, disabled or destroyed) gives up activation
// and focus, which go to its owner or the topmost other window that can take them.
void GiveUpActivation(HWND hwnd);
void DropFocusWithin(HWND hwnd);
void BringToTopLocked(HWND hwnd);  // Tree mutex held

// Remote windows: top-level windows are findable from other processes by class name.
void PublishTopLevelClass(const std::wstring& className);
void WithdrawTopLevelClass(const std::wstring& className);

}  // namespace zel::win

namespace zel::win {
class Tree;
HWND HitTestLocked(Tree& t, POINT p);  // deepest visible window under a screen cell
}  // namespace zel::win

namespace zel::win {
HWND FindLocalWindow(const wchar_t* className, const wchar_t* title);
}  // namespace zel::win
