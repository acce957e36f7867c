// The page framework: the frame dialog, and the pages that run one after
// the other inside it, each in a modal message loop of its own until it
// stores a PageResult (base/page_state.h).
#pragma once

#include <windows.h>

#include <cstdint>

constexpr int PageCount = 7;  // pages 0 to 6; page 6 is the closing page
constexpr int ClosingPage = 6;

// ButtonMask bits; a button kind (SetButtonCaption, EndPageWithButton) is
// the button's bit.
enum ButtonBits : uint32_t {
  ButtonBack = 1 << 0,
  ButtonNext = 1 << 1,
  ButtonCancel = 1 << 2,
  CancelWithoutQuestion = 1 << 8,
};

// Control ids of the frame dialog and of the pages.
enum FrameControl : int {
  FrameNextButton = 1,     // IDOK
  FrameCancelButton = 2,   // IDCANCEL
  FramePageArea = 1006,    // pages go to its top-left corner
  FrameBackButton = 1007,
  FramePictureArea = 1011,
  FramePanel = 1012,
  PageFirstText = 1000,    // 1000 to 1003 take texts 1 to 4 of the page's group
};

constexpr int ButtonCaptionGroup = 7;  // (7,0) Back, (7,1) Next, (7,2) Cancel

extern int32_t CurrentPage;  // the page running, 0 to 6; -1 once the loop ended
extern uint32_t ButtonMask;  // ButtonBits as the running page set them
// The page initialised last; never cleared, so between pages it names a
// destroyed window (a message sent to it is not delivered).
extern HWND PageDialog;

// Template number and dialog procedure of each page.
extern const int PageTemplates[PageCount];
extern DLGPROC PageProcs[PageCount];

// The start page of the setup data when it names one of the pages, else -1
// (0xFFFF, and any value past the page table, run the whole wizard).
int SingleStartPage();

// Runs pages from the page table until the wizard ends: from the start page
// (or 0), the next page chosen by each result. With a start page only that
// page runs; a start page past the table is replaced by 0xFFFF (the whole
// wizard) in SetupStartPage. Points FinishJumpToPage at JumpToPage. The
// frame dialog exists and the main window is shown; when the frame is gone
// (its windows were closed from outside) no page is created and the loop
// ends within two pages.
void RunPageLoop();

// Creates the page from a copy of template as a child of FrameDialog with
// procedure and WM_INITDIALOG lParam value, and dispatches messages until
// PageResult is no longer PageRunning; then destroys it. Returns
// PageResult; PageNext when the setup data has no such template (no page
// created), PageCancel when the page cannot be created (a damaged template,
// no memory for its copy, no frame) and when
// WM_QUIT arrives (which is not posted again).
int32_t RunPage(int templateNumber, DLGPROC procedure, LPARAM value);

// What all pages do on WM_INITDIALOG: PageDialog := page, the dialog font,
// the page placed at the frame's control 1006, the captions of the main
// window (and of the frame in full-screen mode) from the page's title,
// texts 1 to 4 of the page's group into controls 1000 to 1003 where they
// exist, the button captions of group 7, then EnablePageButtons(mask, with
// CancelWithoutQuestion added when a start page is set).
void InitPage(HWND page, uint32_t mask);

// ButtonMask := mask; enables the frame's Back, Next and Cancel by bits 0,
// 1 and 2.
void EnablePageButtons(uint32_t mask);

// The caption of the frame's Back (kind 1), Next (2) or Cancel (4) button
// := string (7, index); any other kind does nothing.
void SetButtonCaption(uint32_t kind, int index);

// Ends the running page so that the loop continues at page:
// CurrentPage := page - 1, PageResult := PageNext.
void JumpToPage(int page);

// PageResult := PageBack (kind 1), PageNext (2) or PageCancel (4); any
// other kind leaves it unchanged.
void EndPageWithButton(uint32_t kind);

// Sets the page's dialog message result to 1 and returns TRUE: what a page
// procedure returns to claim a command that the frame forwarded.
INT_PTR MarkCommandHandled(HWND page);

// The common end of every dialog procedure of the wizard. The colour
// messages of message boxes, buttons, dialogs and static controls get the
// button-face background colour and DialogBrush; every other message
// (edit, list box and scroll bar colours included) 0, not handled.
INT_PTR DialogDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The frame dialog's procedure: centres the frame on the screen within the
// main window, paints the panel and the frame picture, forwards every
// command to the page first and otherwise acts on Next, Back and Cancel
// (asking (6,14) first unless CancelWithoutQuestion), turns the close
// command into PageCancel (while files are extracted, into the progress
// page's Cancel, with its question) and the minimise command into
// minimising the main window; on WM_DESTROY clears FrameDialog.
INT_PTR CALLBACK FrameDialogProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);

// The pages' procedures.
INT_PTR CALLBACK IntroPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InfoPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DirectoryPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ReadyPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ProgressPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FinishPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ClosingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
