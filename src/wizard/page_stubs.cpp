// Stand-ins for the page procedures until the pages are written: each only
// follows the page protocol with its page's button mask.
#include "wizard/page_framework.h"

namespace {

// WM_INITDIALOG: InitPage with mask, TRUE; everything else DialogDefaultProc.
INT_PTR StandInPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam, uint32_t mask) {
  // Returning TRUE here leaves the default keyboard focus to the dialog manager.
  if (message == WM_INITDIALOG) {
    InitPage(page, mask);
    return TRUE;
  }
  // Every other message, button commands included, is left to DialogDefaultProc.
  return DialogDefaultProc(page, message, wParam, lParam);
}

// Shared by the information, directory and ready pages; the other pages pass narrower masks.
constexpr uint32_t BackNextCancel = ButtonBack | ButtonNext | ButtonCancel;

}  // namespace

// The first page gets no Back button.
INT_PTR CALLBACK IntroPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(page, message, wParam, lParam, ButtonNext | ButtonCancel);
}

INT_PTR CALLBACK InfoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(page, message, wParam, lParam, BackNextCancel);
}

INT_PTR CALLBACK DirectoryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(page, message, wParam, lParam, BackNextCancel);
}

INT_PTR CALLBACK ReadyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(page, message, wParam, lParam, BackNextCancel);
}

INT_PTR CALLBACK ProgressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // The progress page offers neither Back nor Next, only Cancel.
  return StandInPage(page, message, wParam, lParam, ButtonCancel);
}

INT_PTR CALLBACK FinishPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(page, message, wParam, lParam, ButtonNext | CancelWithoutQuestion);
}

// The closing page carries Cancel with the CancelWithoutQuestion flag and no Next.
INT_PTR CALLBACK ClosingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(page, message, wParam, lParam, ButtonCancel | CancelWithoutQuestion);
}
