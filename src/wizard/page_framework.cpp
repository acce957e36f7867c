#include "wizard/page_framework.h"

#include <cstddef>

#include "base/memory.h"
#include "base/page_state.h"
#include "base/window_handles.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "package/setup_messages.h"
#include "package/string_groups.h"
#include "wizard/bounded_text.h"
#include "wizard/dialog_look.h"

uint32_t ButtonMask;
HWND PageDialog;

namespace {

constexpr std::size_t CaptionBlockSize = 1024;

// The frame's control of a button kind; 0 for any other kind.
int ButtonOfKind(uint32_t kind) {
  switch (kind) {
    case ButtonBack:
      return FrameBackButton;
    case ButtonNext:
      return FrameNextButton;
    case ButtonCancel:
      return FrameCancelButton;
    default:
      return 0;
  }
}


// Moves the page to the top-left corner of the frame's page area.
void PlacePage(HWND page) {
  RECT area = {};
  if (!GetWindowRect(GetDlgItem(FrameDialog, FramePageArea), &area)) return;
  POINT corner = {area.left, area.top};
  /* result not looked at */ ScreenToClient(FrameDialog, &corner);
  /* result not looked at */ SetWindowPos(page, nullptr, corner.x, corner.y, 0, 0,
                                          SWP_NOSIZE | SWP_NOZORDER);
}

// The main window shows the setup title; with a page title, the frame shows
// it (full-screen mode) or the main window adds it (windowed mode). The
// main window's caption is set once per page, so that nobody watching it
// sees the setup title alone in between.
void SetPageCaptions(const char* title) {
  const char* setupTitle = GetGroupString(MessageGroup, MessageSetupTitle);
  char* caption = nullptr;
  if (*title == '\0' || (SetupFlags & SetupFullScreen) || !AllocZeroed(CaptionBlockSize, caption)) {
    /* result not looked at */ SetWindowTextA(MainWindow, setupTitle);
    if (*title != '\0' && (SetupFlags & SetupFullScreen))
      /* result not looked at */ SetWindowTextA(FrameDialog, title);
    return;
  }
  AppendBoundedText(caption, CaptionBlockSize, setupTitle);
  AppendBoundedText(caption, CaptionBlockSize, " - ");
  AppendBoundedText(caption, CaptionBlockSize, title);
  /* result not looked at */ SetWindowTextA(MainWindow, caption);
  FreeAndClear(caption);
}

}  // namespace

void InitPage(HWND page, uint32_t mask) {
  PageDialog = page;
  ApplyDialogFont(page);
  PlacePage(page);
  SetPageCaptions(GetGroupString(CurrentPage, 0));
  for (int i = 1; i <= 4; ++i) {
    HWND control = GetDlgItem(page, PageFirstText - 1 + i);
    if (control != nullptr)
      /* result not looked at */ SetWindowTextA(control, GetGroupString(CurrentPage, i));
  }
  SetButtonCaption(ButtonBack, 0);
  SetButtonCaption(ButtonNext, 1);
  SetButtonCaption(ButtonCancel, 2);
  if (SingleStartPage() >= 0) mask |= CancelWithoutQuestion;
  EnablePageButtons(mask);
}

void EnablePageButtons(uint32_t mask) {
  ButtonMask = mask;
  static const uint32_t kinds[] = {ButtonBack, ButtonNext, ButtonCancel};
  for (uint32_t kind : kinds)
    /* result not looked at */ EnableWindow(GetDlgItem(FrameDialog, ButtonOfKind(kind)),
                                            (mask & kind) != 0);
}

void SetButtonCaption(uint32_t kind, int index) {
  int button = ButtonOfKind(kind);
  if (button == 0) return;
  /* result not looked at */ SetDlgItemTextA(FrameDialog, button,
                                             GetGroupString(ButtonCaptionGroup, index));
}

void JumpToPage(int page) {
  CurrentPage = page - 1;
  EndPageWithButton(ButtonNext);
}

void EndPageWithButton(uint32_t kind) {
  switch (kind) {
    case ButtonBack:
      PageResult = PageBack;
      break;
    case ButtonNext:
      PageResult = PageNext;
      break;
    case ButtonCancel:
      PageResult = PageCancel;
      break;
    default:
      break;
  }
}

INT_PTR MarkCommandHandled(HWND page) {
  /* result not looked at */ SetWindowLongPtrA(page, DWLP_MSGRESULT, 1);
  return TRUE;
}

INT_PTR DialogDefaultProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      /* result not looked at */ SetBkColor(reinterpret_cast<HDC>(wParam),
                                            GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(DialogBrush);
    default:
      return 0;
  }
}
