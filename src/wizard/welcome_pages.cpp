// The welcome page (page 0) and the information page (page 1).
#include "wizard/welcome_pages.h"

#include "package/string_groups.h"
#include "wizard/page_framework.h"

bool InformationPageSkipped() {
  return *GetGroupString(InformationPage, 1) == '\0';
}

INT_PTR CALLBACK IntroPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitPage(page, ButtonNext | ButtonCancel);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && InformationPageSkipped()) {
        JumpToPage(DirectoryPage);
        return MarkCommandHandled(page);
      }
      break;
    default:
      break;
  }
  return DialogDefaultProc(page, message, wParam, lParam);
}

INT_PTR CALLBACK InfoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitPage(page, ButtonBack | ButtonNext | ButtonCancel);
    return TRUE;
  }
  return DialogDefaultProc(page, message, wParam, lParam);
}
