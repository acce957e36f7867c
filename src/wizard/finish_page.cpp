// The finish page (page 5): the outcome of the installation. After a
// failure its main text shows the error in place of the other texts; after
// success it offers, as the setup data decides, a button that opens the
// installed document, a check box that decides whether the installed
// program is started after the wizard, and, when a file waits to be
// replaced at the next start, a notice and the Back button as a restart
// button.
#include "wizard/finish_page.h"

#include <windows.h>

#include <cstddef>

#include "base/install_state.h"
#include "base/memory.h"
#include "base/page_state.h"
#include "base/window_handles.h"
#include "package/file_list.h"
#include "package/setup_data.h"
#include "package/setup_messages.h"
#include "package/string_groups.h"
#include "package/text_format.h"
#include "wizard/open_document.h"
#include "wizard/page_framework.h"
#include "wizard/restart_windows.h"

NonZeroStart<int32_t, 1> RunProgramChecked;  // 1

namespace {

constexpr int FinishGroup = 5;

// Strings of group 5 (1 to 4 go into controls 1000 to 1003 by InitPage).
enum FinishString : int {
  SecondTextString = 2,
  ThirdTextString = 3,
  ErrorFormatString = 4,  // "%s" takes the error's message
  DocumentCaptionString = 5,
  RunProgramCaptionString = 6,
  RestartNoticeString = 7,
};

constexpr int RestartButtonCaption = 6;  // (7,6): Back while a restart is offered

// The page's texts.
constexpr int MainText = PageFirstText;
constexpr int SecondText = PageFirstText + 1;
constexpr int ThirdText = PageFirstText + 2;
constexpr int FourthText = PageFirstText + 3;

// The error text is built in two halves of one block: the message, then
// the finished text.
constexpr std::size_t ErrorHalfSize = SetupMessageBufferSize;

bool IsEmpty(const char* text) { return *text == '\0'; }

const char* FinishPageString(int index) { return GetGroupString(FinishGroup, index); }

// A control that the template lacks is skipped.
void SetControlText(HWND page, int id, const char* text) {
  HWND control = GetDlgItem(page, id);
  if (control != nullptr) /* result not looked at */ SetWindowTextA(control, text);
}

void ShowControl(HWND page, int id, int command) {
  HWND control = GetDlgItem(page, id);
  if (control != nullptr) /* result not looked at */ ShowWindow(control, command);
}

// Whether a file of the list was left in place instead of being replaced.
bool FindNotReplacedFile() {
  const FileRecord* record = FirstFileRecord;
  for (uint32_t i = 0; i < FileCount; ++i, record = NextFileRecord(record))
    if (record->status == FileStatusNotReplaced) return true;
  return false;
}

// The page's control of the id, with its screen rectangle; null when the
// template lacks it.
HWND ControlAndRect(HWND page, int id, RECT* rect) {
  HWND control = GetDlgItem(page, id);
  return control != nullptr && GetWindowRect(control, rect) ? control : nullptr;
}

// Control 1000 keeps its place and width and reaches down to the bottom
// edge of control 1002.
void GrowMainTextOverOthers(HWND page) {
  RECT mainRect, thirdRect;
  HWND main = ControlAndRect(page, MainText, &mainRect);
  if (main == nullptr || ControlAndRect(page, ThirdText, &thirdRect) == nullptr) return;
  /* result not looked at */ SetWindowPos(main, nullptr, 0, 0, mainRect.right - mainRect.left,
                                          thirdRect.bottom - mainRect.top,
                                          SWP_NOMOVE | SWP_NOZORDER);
}

// The main text becomes the error: the cancel notice itself, or the error
// format filled with the error's message. Without memory for it the main
// text stays.
void ShowErrorText(HWND page) {
  char* block = nullptr;
  if (!AllocZeroed(2 * ErrorHalfSize, block)) return;
  if (SetupErrorCode == ErrorCancelled) {
    SetControlText(page, MainText, GetGroupString(MessageGroup, ErrorCancelled));
  } else {
    char* message = block;
    char* text = block + ErrorHalfSize;
    FormatSetupMessage(message, SetupErrorCode);
    FillTextDirective(text, ErrorHalfSize, FinishPageString(ErrorFormatString), 's', message);
    SetControlText(page, MainText, text);
  }
  FreeAndClear(block);
}

// After an error nothing is opened, started or installed as screen saver.
void ShowError(HWND page) {
  GrowMainTextOverOthers(page);
  ShowControl(page, SecondText, SW_HIDE);
  ShowControl(page, ThirdText, SW_HIDE);
  ShowErrorText(page);
  DocumentRecord = nullptr;
  RunAfterRecord = nullptr;
  ScreenSaverRecord = nullptr;
}

// Moves the run-program box up to the document button's top edge; its left
// edge and size stay.
void MoveBoxToButton(HWND page) {
  RECT boxRect, buttonRect;
  HWND box = ControlAndRect(page, FinishRunProgramBox, &boxRect);
  if (box == nullptr || ControlAndRect(page, FinishDocumentButton, &buttonRect) == nullptr) return;
  POINT corner = {boxRect.left, buttonRect.top};
  /* result not looked at */ ScreenToClient(page, &corner);
  /* result not looked at */ SetWindowPos(box, nullptr, corner.x, corner.y, 0, 0,
                                          SWP_NOSIZE | SWP_NOZORDER);
}

// The text that shows the restart notice: the first place that the box and
// the button leave free.
int RestartNoticeControl(bool boxShown, bool boxMovedUp, bool documentButton,
                         bool secondTextEmpty, bool thirdTextEmpty) {
  if (boxShown) return boxMovedUp ? ThirdText : FourthText;
  if (!documentButton && secondTextEmpty) return SecondText;
  return thirdTextEmpty ? ThirdText : FourthText;
}

void ShowSuccess(HWND page) {
  // With a start page set, the button and the box are offered whenever
  // their captions are not empty, although no record is set.
  const bool singlePage = SingleStartPage() >= 0;
  const bool secondTextEmpty = IsEmpty(FinishPageString(SecondTextString));

  bool documentButton = false;
  if (DocumentRecord != nullptr || singlePage) {
    const char* caption = FinishPageString(DocumentCaptionString);
    if (!IsEmpty(caption)) {
      SetControlText(page, FinishDocumentButton, caption);
      ShowControl(page, FinishDocumentButton, SW_SHOWNORMAL);
      documentButton = true;
    } else {
      OpenInstalledDocument();
    }
  }

  bool boxShown = false;
  bool boxMovedUp = false;
  const char* boxCaption = FinishPageString(RunProgramCaptionString);
  if ((RunAfterRecord != nullptr || singlePage) && !IsEmpty(boxCaption)) {
    SetControlText(page, FinishRunProgramBox, boxCaption);
    ShowControl(page, FinishRunProgramBox, SW_SHOWNORMAL);
    boxShown = true;
    if (!documentButton && secondTextEmpty) {
      MoveBoxToButton(page);
      SetControlText(page, SecondText, FinishPageString(ThirdTextString));
      SetControlText(page, ThirdText, EmptyString);
      boxMovedUp = true;
    }
  }

  if (RebootNeeded) {
    const bool thirdTextEmpty = IsEmpty(FinishPageString(ThirdTextString));
    SetControlText(page,
                   RestartNoticeControl(boxShown, boxMovedUp, documentButton, secondTextEmpty,
                                        thirdTextEmpty),
                   FinishPageString(RestartNoticeString));
  }
}

void OnInitDialog(HWND page) {
  if (SetupErrorCode != ErrorNone) RebootNeeded = 0;
  // Back serves as the restart button, and only while a restart is offered.
  uint32_t mask = ButtonNext | CancelWithoutQuestion;
  if (RebootNeeded) mask |= ButtonBack;
  InitPage(page, mask);
  SetControlText(page, FourthText, EmptyString);
  if (RebootNeeded) SetButtonCaption(ButtonBack, RestartButtonCaption);
  ShowControl(page, FinishDocumentButton, SW_HIDE);
  /* result not looked at */ CheckDlgButton(page, FinishRunProgramBox,
                                            RunProgramChecked != 0 ? BST_CHECKED : BST_UNCHECKED);
  ShowControl(page, FinishRunProgramBox, SW_HIDE);
  if (SetupErrorCode == ErrorNone && FindNotReplacedFile()) SetupErrorCode = ErrorNotReplaced;
  if (SetupErrorCode != ErrorNone)
    ShowError(page);
  else
    ShowSuccess(page);
  /* result not looked at */ SetFocus(GetDlgItem(FrameDialog, FrameNextButton));
}

// Commands of the frame's buttons and of the page's own controls; false for
// those the page leaves to the frame.
bool OnCommand(HWND page, int id) {
  switch (id) {
    case FrameNextButton:
    case FrameCancelButton:
      // Finish: on to the closing page (or the end, with a start page set).
      PageResult = PageCancel;
      return true;
    case FrameBackButton:
      // Back is the restart button here; it never leads back to the
      // progress page.
      if (RebootNeeded) RestartWindows();
      return true;
    case FinishDocumentButton:
      OpenInstalledDocument();
      return true;
    case FinishRunProgramBox:
      RunProgramChecked = IsDlgButtonChecked(page, FinishRunProgramBox) == BST_CHECKED ? 1 : 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CALLBACK FinishPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog(page);
    return FALSE;  // the focus is on the frame's Next button already
  }
  if (message == WM_COMMAND && OnCommand(page, LOWORD(wParam))) return MarkCommandHandled(page);
  return DialogDefaultProc(page, message, wParam, lParam);
}
