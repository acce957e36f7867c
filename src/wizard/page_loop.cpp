#include "base/page_state.h"
#include "base/window_handles.h"
#include "install/finish_installation.h"
#include "package/dialog_templates.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "wizard/page_framework.h"
#include "wizard/program_state.h"

int32_t CurrentPage;

const int PageTemplates[PageCount] = {
    TemplateWelcomePage,  TemplateInformationPage, TemplateDirectoryPage, TemplateWelcomePage,
    TemplateProgressPage, TemplateFinishPage,      TemplateClosingPage,
};

DLGPROC PageProcs[PageCount] = {
    IntroPageProc,    InfoPageProc,   DirectoryPageProc, ReadyPageProc,
    ProgressPageProc, FinishPageProc, ClosingPageProc,
};

namespace {

// Dispatches messages until the running page has a result; PageCancel when
// the quit message arrives.
void DispatchUntilPageEnds(HWND page) {
  MSG message;
  while (PageResult == PageRunning) {
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
      PageResult = PageCancel;
      break;
    }
    if (FrameDialog != nullptr && IsDialogMessageA(FrameDialog, &message)) continue;
    if (IsDialogMessageA(page, &message)) continue;
    /* result not looked at */ TranslateMessage(&message);
    /* result not looked at */ DispatchMessageA(&message);
  }
}

// The page that follows CurrentPage after result; -1 ends the wizard.
int32_t PageAfter(int32_t result) {
  switch (result) {
    case PageNext:
      return CurrentPage >= ClosingPage ? -1 : CurrentPage + 1;
    case PageCancel:
      return CurrentPage >= ClosingPage ? -1 : ClosingPage;
    case PageBack:
      return CurrentPage > 0 ? CurrentPage - 1 : 0;
    default:
      return CurrentPage;
  }
}

}  // namespace

int SingleStartPage() {
  return SetupStartPage < PageCount ? int(SetupStartPage) : -1;
}

int32_t RunPage(int templateNumber, DLGPROC procedure, LPARAM value) {
  PageResult = PageRunning;
  void* copy = CopyDialogTemplate(templateNumber);
  // An absent template passes the page over; one that could not be copied
  // for lack of memory is a page that cannot be created.
  if (copy == nullptr) return HasDialogTemplate(templateNumber) ? PageCancel : PageNext;
  // Without the frame (its windows were closed) a page has no parent; a
  // damaged template cannot be created.
  HWND page = FrameDialog == nullptr || !DialogCopyEndsInside(copy)
                  ? nullptr
                  : CreateDialogIndirectParamA(ProgramInstance, static_cast<LPCDLGTEMPLATEA>(copy),
                                               FrameDialog, procedure, value);
  if (page == nullptr) {
    FreeDialogTemplate(copy);
    return PageCancel;
  }
  DispatchUntilPageEnds(page);
  /* result not looked at */ DestroyWindow(page);
  FreeDialogTemplate(copy);
  return PageResult;
}

void RunPageLoop() {
  FinishJumpToPage = JumpToPage;
  const int startPage = SingleStartPage();
  // A start page past the table runs the whole wizard, for every part that
  // reads SetupStartPage.
  if (startPage < 0) SetupStartPage = StartPageWholeWizard;
  CurrentPage = startPage >= 0 ? startPage : 0;
  for (;;) {
    int32_t result = RunPage(PageTemplates[CurrentPage], PageProcs[CurrentPage], 0);
    if (startPage >= 0) return;
    CurrentPage = PageAfter(result);
    if (CurrentPage < 0 || CurrentPage >= PageCount) return;  // a jump past the table ends too
  }
}
