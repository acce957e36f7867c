// The ready page (page 3): names the installation directory and asks once
// more when the check of the directory page met read-only files.
#include <windows.h>

#include "base/memory.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "base/window_handles.h"
#include "install/space_check.h"
#include "package/setup_messages.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "package/text_format.h"
#include "wizard/page_framework.h"
#include "wizard/welcome_pages.h"

namespace {

constexpr int DirectoryText = 1001;
constexpr int DirectoryFormatString = 2;  // one "%s": the directory
constexpr int InstallCaption = 3;         // Next's caption here, of group 7
constexpr std::size_t DirectoryTextSize = 1024;

// 1001 := (3,2) with the directory, without its trailing backslash, in
// place of its "%s", cut to DirectoryTextSize bytes. Without the block
// 1001 keeps the text that InitPage gave it.
void ShowDirectory(HWND page) {
  char* text = nullptr;
  if (!AllocZeroed(DirectoryTextSize, text)) return;
  StripBackslash(InstallDir);
  FillTextDirective(text, DirectoryTextSize, GetGroupString(ReadyPage, DirectoryFormatString), 's',
                    InstallDir);
  AppendBackslash(InstallDir);
  /* result not looked at */ SetDlgItemTextA(page, DirectoryText, text);
  FreeAndClear(text);
}

}  // namespace

INT_PTR CALLBACK ReadyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, ButtonBack | ButtonNext | ButtonCancel);
      ShowDirectory(page);
      SetButtonCaption(ButtonNext, InstallCaption);
      /* previous focus not looked at */ SetFocus(GetDlgItem(FrameDialog, FrameNextButton));
      return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && ReadOnlyMet &&
          ShowSetupMessage(GetGroupString(MessageGroup, MessageReadOnlyFiles),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return MarkCommandHandled(page);
      break;
    default:
      break;
  }
  return DialogDefaultProc(page, message, wParam, lParam);
}
