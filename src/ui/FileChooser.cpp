// The chooser's state lives on the stack of ShowFileChooser; the window reaches it through its
// user data, the sink through a pointer. Both are gone before ShowFileChooser returns.
#include "ui/FileChooser.h"

#include "platform/Paths.h"
#include "platform/window/Dialog.h"
#include "platform/window/WindowImpl.h"
#include "ui/FileChooserList.h"
#include "ui/ElementLookup.h"
#include "ui/VaneEngine.h"
#include "ui/VaneEventSink.h"

namespace zel {
namespace {

// EnsureChooserClass registers this class once per process. kDefaultTitle is the caption until
// Bind sets the request's title.
constexpr wchar_t kChooserClass[] = L"ZelFileChooser";
constexpr wchar_t kDefaultTitle[] = L"打开";

// Holds the dialog's state and is also its event sink. Bind connects it to the built page and
// Start lists the first directory. Confirm and Activate either open another directory or end the
// box through Finish, which fills `result` for ShowFileChooser to copy out.
class Chooser final : public VaneEventSink {
 public:
  Chooser(const FileChooserRequest& request, HWND box) : request_(request), box_(box) {
    // A filterIndex past the end leaves patterns_ empty, so every file is listed.
    if (request.filterIndex < request.filters.size()) patterns_ = request.filters[request.filterIndex].patterns;
  }

  bool Bind(IVaneWindowHost* host, IVaneElement* root) {
    host_ = host;
    root_ = root;
    list_ = FindElement(root, chooser_ids::kList);
    edit_ = FindElement(root, chooser_ids::kFileName);
    // Only the list and the entry are required, since Open, Confirm and Start use them unchecked.
    // A missing open or cancel button just gets no connection, and a failed Advise is skipped, so
    // advised_ holds exactly what the destructor must undo.
    if (!list_ || !edit_ || FAILED(list_->QueryInterface(IID_IVaneListBox, listBox_.PutVoid()))) return false;
    for (WORD id : {chooser_ids::kList, chooser_ids::kOpen, chooser_ids::kCancel})
      if (ComPtr<IVaneElement> e = FindElement(root, id)) {
        DWORD cookie = 0;
        if (SUCCEEDED(Advise(e.Get(), this, DIID_Ivane_events, &cookie))) advised_.emplace_back(e, cookie);
      }
    // An empty request title falls back to kDefaultTitle.
    root->SetText(request_.title.empty() ? kDefaultTitle : request_.title.c_str());
    if (request_.filterIndex < request_.filters.size())
      SetText(chooser_ids::kFilter, request_.filters[request_.filterIndex].name);
    return true;
  }
  ~Chooser() override {
    // Uses the saved cookies so the elements stop calling this sink before its stack frame goes
    // away.
    for (auto& [element, cookie] : advised_) Unadvise(element.Get(), DIID_Ivane_events, cookie);
  }

  // The starting directory: the given one, else that of the starting name, else the working one.
  void Start() {
    const std::wstring cwd = CurrentDirectory();
    std::wstring dir = request_.initialDir.empty() ? std::wstring() : AbsolutePath(cwd, request_.initialDir);
    std::wstring name;
    if (!request_.initialFile.empty()) {
      // The starting name is resolved against the starting directory, or against the working one
      // when none was given. For example, an empty initialDir and an initialFile "docs" that names
      // a directory make that directory the start and leave the entry empty.
      const std::wstring file = AbsolutePath(dir.empty() ? cwd : dir, request_.initialFile);
      if (KindOfPath(file) == PathKind::Directory) {
        dir = file;
      } else {
        // A file name given with no directory lists the file's parent; the entry keeps the name
        // exactly as given.
        if (dir.empty()) dir = ParentDirectory(file);
        name = request_.initialFile;
      }
    }
    // A starting directory that does not exist, or is a file, falls back to the working directory.
    if (dir.empty() || KindOfPath(dir) != PathKind::Directory) dir = cwd;
    Open(dir, L"");
    edit_->SetText(name.c_str());
  }

  // Enter in the entry, or the open button: a typed directory is opened, a typed file chosen;
  // with nothing typed, the selected row is taken.
  void Confirm() {
    std::wstring typed;
    edit_->GetText(&typed);
    if (typed.empty()) {
      int index = -1;
      listBox_->GetSelection(&index);
      Activate(index);
      return;
    }
    // Typed text is resolved against the listed directory, not the working one.
    const std::wstring path = AbsolutePath(listing_.directory, typed);
    if (KindOfPath(path) == PathKind::Directory) {
      edit_->SetText(L"");
      Open(path, L"");
      return;
    }
    // OFN_FILEMUSTEXIST also brings the parent check below. OFN_PATHMUSTEXIST alone checks only
    // the parent, so a new name in an existing directory passes.
    const bool fileMustExist = (request_.flags & OFN_FILEMUSTEXIST) != 0;
    if (fileMustExist && KindOfPath(path) == PathKind::Missing) return Say(L"文件不存在：" + path);
    if ((fileMustExist || (request_.flags & OFN_PATHMUSTEXIST) != 0) &&
        KindOfPath(ParentDirectory(path)) != PathKind::Directory)
      return Say(L"路径不存在：" + ParentDirectory(path));
    Finish(path);
  }

  // A printable key typed while the list has the focus goes on into the entry.
  void TypeIntoEntry(wchar_t ch) {
    std::wstring text;
    edit_->GetText(&text);
    // Appended at the end of the entry's text. The focus then moves to the entry, so the following
    // keys land there.
    text += ch;
    edit_->SetText(text.c_str());
    host_->SetFocus(edit_.Get());
  }

  UINT OnVaneEvent(UINT message, UINT wParam, UINT, IDispatch*) override {
    // Only WM_COMMAND with notification code 0 is handled here; row clicks in the list arrive
    // through OnVaneValue instead.
    if (message != WM_COMMAND || HIWORD(wParam) != 0) return 0;
    if (LOWORD(wParam) == chooser_ids::kOpen) Confirm();
    if (LOWORD(wParam) == chooser_ids::kCancel) EndDialog(box_, IDCANCEL);
    return 0;
  }
  UINT OnVaneValue(UINT value, UINT index, IDispatch* sender) override {
    // A click on a row acts like Enter with an empty entry: a directory opens, a file is chosen.
    if ((value & VANE_VALUE_CLICKED) != 0 && IsSameElement(sender, list_.Get())) Activate(static_cast<int>(index));
    return 0;
  }

  // Stays unchosen unless Finish runs; ShowFileChooser copies it after the modal loop.
  FileChooserResult result;

 private:
  void Activate(int index) {
    // GetSelection may leave -1 when no row is selected; that index, or one past the listing, does
    // nothing.
    if (index < 0 || index >= static_cast<int>(listing_.entries.size())) return;
    const ChooserEntry entry = listing_.entries[static_cast<std::size_t>(index)];
    if (entry.name == L"..") {
      const std::wstring from = listing_.directory;
      // Going up selects the directory just left: from "/home/x" the parent is listed with row "x"
      // selected.
      const std::size_t slash = from.rfind(L'/');
      Open(ParentDirectory(from), from.substr(slash + 1));
      return;
    }
    // A name that was not UTF-8 on disk cannot be turned back into a path, so it is refused in the
    // status line.
    if (!entry.exactName) return Say(L"此名称不是 UTF-8 文本，无法打开：" + entry.name);
    const std::wstring path = AbsolutePath(listing_.directory, entry.name);
    if (entry.directory) Open(path, L"");
    else Finish(path);
  }

  // Lists `dir` with the row of `select` (the directory just left) selected.
  void Open(const std::wstring& dir, const std::wstring& select) {
    listing_ = ListForChooser(dir, patterns_);
    // With no select, or a name IndexOf does not find (-1), row 0 is selected.
    const int at = select.empty() ? 0 : std::max(0, listing_.IndexOf(select));
    listBox_->SetRows(listing_.Rows(), at);
    SetText(chooser_ids::kDirectory, dir);
    // A readable directory clears the status line, so an earlier message does not linger.
    Say(listing_.readable ? std::wstring() : L"无法读取此目录：" + listing_.problem);
  }

  void Finish(const std::wstring& path) {
    // Compares wide characters; a path exactly maxPathLength long is accepted.
    if (path.size() > request_.maxPathLength)
      return Say(L"路径太长：最多 " + std::to_wstring(request_.maxPathLength) + L" 个字符");
    result.chosen = true;
    result.path = path;
    EndDialog(box_, IDOK);
  }

  void Say(const std::wstring& text) { SetText(chooser_ids::kStatus, text); }
  void SetText(WORD id, const std::wstring& text) {
    // A missing label is skipped, so a page without the status, directory or filter label still
    // works.
    if (ComPtr<IVaneElement> e = FindElement(root_, id)) e->SetText(text.c_str());
  }

  // Refers to the caller's request, which ShowFileChooser keeps alive for the chooser's whole
  // life.
  const FileChooserRequest& request_;
  HWND box_;
  std::wstring patterns_;
  IVaneWindowHost* host_ = nullptr;
  IVaneElement* root_ = nullptr;
  ComPtr<IVaneElement> list_;
  ComPtr<IVaneElement> edit_;
  ComPtr<IVaneListBox> listBox_;
  ChooserListing listing_;
  std::vector<std::pair<ComPtr<IVaneElement>, DWORD>> advised_;
};

// Keys the engine leaves to the window: Enter in the entry, Esc anywhere, typing in the list.
LRESULT ChooserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // User data is null before ShowFileChooser stores the chooser and after it clears it, so those
  // messages go straight to DefWindowProcW.
  auto* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (chooser != nullptr) {
    if (message == WM_CLOSE || (message == WM_KEYDOWN && wParam == VK_ESCAPE)) {
      EndDialog(hwnd, IDCANCEL);
      return 0;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
      chooser->Confirm();
      return 0;
    }
    // Control characters below 0x20 and DEL get default handling; other characters go into the
    // entry.
    if (message == WM_CHAR && wParam >= 0x20 && wParam != 0x7F) {
      chooser->TypeIntoEntry(static_cast<wchar_t>(wParam));
      return 0;
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void EnsureChooserClass() {
  WNDCLASSEXW existing;
  // Registered once per process; later calls find the class and return.
  if (GetClassInfoExW(nullptr, kChooserClass, &existing)) return;
  WNDCLASSEXW wc;
  wc.lpszClassName = kChooserClass;
  wc.lpfnWndProc = &ChooserProc;
  RegisterClassExW(&wc);
}

HWND OwnerFor(HWND owner) {
  if (owner != nullptr && IsWindow(owner)) return owner;
  HWND active = GetActiveWindow();
  // Without a valid owner, the active window is taken only when it belongs to this thread;
  // otherwise the box has no owner.
  return active != nullptr && GetWindowThreadProcessId(active, nullptr) == GetCurrentThreadId() ? active : nullptr;
}

}  // namespace

FileChooserResult ShowFileChooser(const FileChooserRequest& request, const std::wstring& pageFile) {
  // Returned on every early exit: the window, the hosted page or the binding could not be made.
  FileChooserResult failed;
  failed.failed = true;
  EnsureChooserClass();
  HWND owner = OwnerFor(request.owner);
  HWND box = CreateWindowExW(0, kChooserClass, kDefaultTitle, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
  if (box == nullptr) return failed;
  ComPtr<IVaneWindowHost> host;
  ComPtr<IVaneElement> root;
  if (FAILED(HostPageInWindow(box, pageFile, VANE_BUILD_FIT_WINDOW | VANE_BUILD_DIALOG, &host, &root))) {
    DestroyWindow(box);
    return failed;
  }
  FileChooserResult result;
  {
    // Scoped so its destructor withdraws the event connections before host->Close below.
    Chooser chooser(request, box);
    if (!chooser.Bind(host.Get(), root.Get())) {
      host->Close();
      DestroyWindow(box);
      return failed;
    }
    // Set only after a successful Bind, so ChooserProc never reaches a chooser whose list or entry
    // is missing.
    SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&chooser));
    host->ShowPage();
    chooser.Start();
    CWindow(box).CenterWindow(owner);
    RunModalLoop(box);  // destroys the box
    if (IsWindow(box)) {
      // If the box outlived the loop, user data is cleared first so a late message cannot reach
      // the chooser about to go.
      SetWindowLongPtrW(box, GWLP_USERDATA, 0);
      DestroyWindow(box);
    }
    // Copied out before the chooser leaves scope.
    result = chooser.result;
  }
  host->Close();
  return result;
}

void RegisterFileChooser(const std::wstring& pageFile) {
  // pageFile is captured by value, so the provider keeps working after the caller's string is
  // gone.
  SetFileChooserProvider([pageFile](const FileChooserRequest& request) { return ShowFileChooser(request, pageFile); });
}

}  // namespace zel
