#include "wizard/browse_dialog.h"

#include <commdlg.h>

#include <cstddef>

#include "base/memory.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "package/dialog_templates.h"
#include "package/setup_messages.h"
#include "package/string_groups.h"
#include "wizard/dialog_centering.h"
#include "wizard/dialog_look.h"
#include "wizard/page_framework.h"

char* BrowseDirectory;
uint32_t BrowseInitialized;
UINT SelChangeMessage;

namespace {

// The record as Windows 98 and NT 4.0 know it, without the later fields.
constexpr DWORD BrowseRecordSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
static_assert(BrowseRecordSize == 76, "the record without the Windows 2000 fields");

// Hook and template given in memory, nothing else: the old-style dialog
// (no OFN_EXPLORER), and the current directory follows the user's moves
// (no OFN_NOCHANGEDIR); the hook reads it from there.
constexpr DWORD BrowseFlags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE;
static_assert(BrowseFlags == 0xA0, "");

// One filter, "*.*" showing every file, and the empty string that ends the
// list (the literal's own terminator).
constexpr char BrowseFilter[] = "*.*\0*.*\0";

// The common dialog ends with success on this command (lParam 1).
constexpr WPARAM EndWithSuccess = IDABORT;

// Centres the dialog on its parent's window rectangle, or on the screen
// when it has no parent; it never starts above or left of the screen.
void CenterBrowser(HWND dialog) {
  RECT reference = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  HWND parent = GetParent(dialog);
  if (parent != nullptr) /* result not looked at */ GetWindowRect(parent, &reference);
  RECT own = {};
  /* result not looked at */ GetWindowRect(dialog, &own);
  const int x = CenteredOrigin(reference.left, reference.right - reference.left,
                               own.right - own.left);
  const int y = CenteredOrigin(reference.top, reference.bottom - reference.top,
                               own.bottom - own.top);
  /* result not looked at */ SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void OnInitDialog(HWND dialog) {
  ApplyDialogFont(dialog);
  /* result not looked at */ SetDlgItemTextA(dialog, BrowseDirectoryControl, BrowseDirectory);
  BrowseInitialized = 1;
  /* result not looked at */ SetWindowTextA(dialog, GetGroupString(MessageGroup, BrowseTitleString));
  /* result not looked at */ SetDlgItemTextA(dialog, BrowseDirectoryLabel,
                                             GetGroupString(MessageGroup, BrowseDirectoryLabelString));
  /* result not looked at */ SetDlgItemTextA(dialog, BrowseDriveLabel,
                                             GetGroupString(MessageGroup, BrowseDriveLabelString));
  /* result not looked at */ SetDlgItemTextA(dialog, IDOK,
                                             GetGroupString(ButtonCaptionGroup, BrowseOkString));
  /* result not looked at */ SetDlgItemTextA(dialog, IDCANCEL,
                                             GetGroupString(ButtonCaptionGroup, BrowseCancelString));
  CenterBrowser(dialog);
}

// The common dialog has made another directory current: show it. A path
// that does not fit the buffer (the system never makes one current) leaves
// the control as it was.
void OnSelectionChanged(HWND dialog) {
  char* name = nullptr;
  const DWORD length = GetFullPathNameA(".", PathBufferSize, BrowseDirectory, &name);
  if (length == 0 || length >= PathBufferSize) return;
  /* result not looked at */ SetDlgItemTextA(dialog, BrowseDirectoryControl, BrowseDirectory);
}

// OK takes control 101's text. An empty one is left to the common dialog,
// which handles OK by itself.
void OnOk(HWND dialog) {
  /* result not looked at */ GetDlgItemTextA(dialog, BrowseDirectoryControl, BrowseDirectory,
                                             PathBufferSize);
  if (BrowseDirectory[0] != '\0')
    /* result not looked at */ PostMessageA(dialog, WM_COMMAND, EndWithSuccess, 1);
}

}  // namespace

UINT_PTR CALLBACK BrowseHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == SelChangeMessage && SelChangeMessage != 0) {
    if (BrowseInitialized) OnSelectionChanged(dialog);
    return 0;
  }
  if (message == WM_INITDIALOG) {
    OnInitDialog(dialog);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) OnOk(dialog);
  return 0;
}

int BrowseForDirectory(HWND owner, char* directory) {
  if (SelChangeMessage == 0) SelChangeMessage = RegisterWindowMessageA("commdlg_LBSelChangedNotify");

  char* file = nullptr;
  OPENFILENAMEA* record = nullptr;
  if (!AllocZeroed(PathBufferSize, BrowseDirectory) || !AllocZeroed(PathBufferSize, file) ||
      !AllocZeroed(sizeof(OPENFILENAMEA), record)) {
    FreeAndClear(record);
    FreeAndClear(file);
    FreeAndClear(BrowseDirectory);
    return 0;
  }
  // Without its template the dialog cannot be dressed as a browser, and a
  // damaged one cannot be created: nothing is shown.
  void* browserTemplate = CopyDialogTemplate(TemplateDirectoryBrowser);
  int confirmed = 0;
  if (browserTemplate != nullptr && DialogCopyEndsInside(browserTemplate)) {
    CopyPath(BrowseDirectory, directory);
    record->lStructSize = BrowseRecordSize;
    record->hwndOwner = owner;
    // With OFN_ENABLETEMPLATEHANDLE the dialog takes the template's address
    // (LockResource of a Win32 handle is the handle itself).
    record->hInstance = static_cast<HINSTANCE>(browserTemplate);
    record->lpstrFilter = BrowseFilter;
    record->nFilterIndex = 1;
    record->lpstrFile = file;
    record->nMaxFile = PathBufferSize;
    record->lpstrInitialDir = BrowseDirectory;
    record->Flags = BrowseFlags;
    record->lpfnHook = BrowseHookProc;
    BrowseInitialized = 0;
    if (GetSaveFileNameA(record)) {
      CopyPath(directory, BrowseDirectory);
      confirmed = 1;
    }
  }
  FreeDialogTemplate(browserTemplate);
  FreeAndClear(record);
  FreeAndClear(file);
  FreeAndClear(BrowseDirectory);
  return confirmed;
}
