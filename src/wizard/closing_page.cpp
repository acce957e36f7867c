// The closing page (page 6): follows the finish page and every cancel on an
// earlier page. Its own hidden text 1005 gives the window caption, and its
// button 1006 opens the maker's web page. Any other command of its own
// controls or of the frame ends it with that command's id as the result, so
// Cancel ends the wizard without a question.
#include <windows.h>

#include "base/page_state.h"
#include "base/window_handles.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "wizard/open_document.h"
#include "wizard/page_framework.h"
#include "wizard/program_state.h"
#include "wizard/resources/maker_web_page.h"

namespace {

constexpr int CaptionText = 1005;    // hidden; its text becomes the caption
constexpr int WebPageButton = 1006;  // opens the maker's web page
constexpr int CaptionSize = 99;      // at most 98 characters of 1005
constexpr int WebAddressSize = 260;  // an address of up to 259 characters
constexpr char WebPageExtension[] = ".htm";

// The caption of the frame (full-screen mode) or of the main window
// becomes the text of control 1005, in place of what InitPage set.
void OnInitDialog(HWND page) {
  InitPage(page, ButtonCancel | CancelWithoutQuestion);
  if (GetDlgItem(page, CaptionText) == nullptr) return;
  char caption[CaptionSize] = "";
  /* result not looked at */ GetDlgItemTextA(page, CaptionText, caption, CaptionSize);
  HWND window = (SetupFlags & SetupFullScreen) != 0 ? FrameDialog : MainWindow;
  /* result not looked at */ SetWindowTextA(window, caption);
}

// The maker's web address is a string resource of the program; without it
// nothing is opened.
void OpenMakerWebPage() {
  char address[WebAddressSize] = "";
  if (LoadStringA(ProgramInstance, IDS_MAKER_WEB_PAGE, address, WebAddressSize) <= 0) return;
  OpenWithAssociation(address, WebPageExtension);
}

}  // namespace

INT_PTR CALLBACK ClosingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(page);
      return TRUE;  // the dialog manager places the focus
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == WebPageButton) {
        OpenMakerWebPage();
        break;  // not claimed: the page goes on
      }
      // Cancel (2) ends the wizard; any other id runs this page again.
      PageResult = id;
      return MarkCommandHandled(page);
    }
    default:
      break;
  }
  return DialogDefaultProc(page, message, wParam, lParam);
}
