// The page framework under Wine: a main window of the real class, the frame
// and the pages made from the default dialog templates (built into this
// test as resources and laid out as a TemplateBlock), and the page loop
// driven by messages posted from inside the running pages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/path_buffers.h"
#include "base/page_state.h"
#include "base/window_handles.h"
#include "install/finish_installation.h"
#include "package/dialog_templates.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "default_templates.h"
#include "support/import_patch.h"
#include "support/message_box_answerer.h"
#include "wizard/dialog_look.h"
#include "wizard/main_window.h"
#include "wizard/page_framework.h"
#include "wizard/program_state.h"

namespace {
using testsupport::MessageBoxAnswerer;

constexpr char MainClass[] = "QuenlatClass";
constexpr UINT NextStep = WM_APP + 1;

// A StringGroup block: u16 count, then the strings with terminators.
std::vector<uint8_t> GroupBlock(const std::vector<std::string>& strings) {
  std::vector<uint8_t> block = {uint8_t(strings.size()), uint8_t(strings.size() >> 8)};
  for (const std::string& s : strings) block.insert(block.end(), s.c_str(), s.c_str() + s.size() + 1);
  return block;
}

std::string Text(HWND window) {
  char text[1100] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK NoteDialogBox(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window)) *reinterpret_cast<bool*>(found) = true;
  return TRUE;
}

// True while a top-level dialog box (a message box) of this thread exists.
bool MessageBoxOpen() {
  bool open = false;
  EnumThreadWindows(GetCurrentThreadId(), NoteDialogBox, reinterpret_cast<LPARAM>(&open));
  return open;
}

// One thing a scripted page does: at WM_INITDIALOG (after InitPage), or from
// its message loop, one step after the other.
struct Step {
  bool atInit;
  std::function<void()> act;
};
using PageScript = std::vector<Step>;

Step Post(int id, int code = BN_CLICKED) {
  return {false, [id, code] {
            PostMessageA(FrameDialog, WM_COMMAND, MAKEWPARAM(id, code),
                         reinterpret_cast<LPARAM>(GetDlgItem(FrameDialog, id)));
          }};
}
Step Click(int id) {
  return {false, [id] { PostMessageA(GetDlgItem(FrameDialog, id), BM_CLICK, 0, 0); }};
}
Step Result(int32_t value) { return {false, [value] { PageResult = value; }}; }
Step SysCommand(WPARAM command) {
  return {false, [command] { PostMessageA(FrameDialog, WM_SYSCOMMAND, command, 0); }};
}
Step Do(std::function<void()> act) { return {false, std::move(act)}; }
Step JumpAtInit(int page) { return {true, [page] { JumpToPage(page); }}; }

// What one page run saw.
struct PageRun {
  int page;
  uint32_t mask;       // ButtonMask after InitPage
  int stepsDone = 0;   // loop steps that ran
  bool claim = false;  // the page claims every forwarded command
};

std::vector<PageScript> Script;
std::vector<PageRun> Runs;
DLGPROC ProgramPages[PageCount];  // the program's page table, put back after each test

// The pages under the scripts only follow the page protocol, with each
// page's button mask: what the framework does must not depend on what the
// pages do.
const uint32_t StandInMasks[PageCount] = {0x6, 0x7, 0x7, 0x7, 0x4, 0x102, 0x104};
INT_PTR StandInPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    InitPage(page, StandInMasks[CurrentPage]);
    return TRUE;
  }
  return DialogDefaultProc(page, message, wParam, lParam);
}

PageRun* RunOf(HWND page) {
  LONG_PTR index = GetWindowLongPtrA(page, DWLP_USER);
  return index > 0 && std::size_t(index) <= Runs.size() ? &Runs[std::size_t(index) - 1] : nullptr;
}

void RunNextStep(HWND page) {
  PageRun* run = RunOf(page);
  if (run == nullptr) return;
  // A step waits until the message box that an earlier step opened is gone.
  if (MessageBoxOpen()) {
    PostMessageA(page, NextStep, 0, 0);
    return;
  }
  const PageScript& script = Script[std::size_t(&*run - &Runs[0])];
  std::size_t loopSteps = 0;
  for (const Step& step : script) {
    if (step.atInit) continue;
    if (int(loopSteps++) == run->stepsDone) {
      ++run->stepsDone;
      step.act();
      PostMessageA(page, NextStep, 0, 0);
      return;
    }
  }
}

// Every page of the table: a stand-in does the page's part
// (InitPage with its mask), the script the user's.
INT_PTR CALLBACK ScriptedPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const int number = CurrentPage;
    INT_PTR result = StandInPage(page, message, wParam, lParam);
    Runs.push_back({number, ButtonMask});
    SetWindowLongPtrA(page, DWLP_USER, LONG_PTR(Runs.size()));
    if (Runs.size() > Script.size()) {
      ADD_FAILURE() << "page " << number << " ran past the script";
      JumpToPage(PageCount);  // ends the loop
      return result;
    }
    for (const Step& step : Script[Runs.size() - 1])
      if (step.atInit) step.act();
    PostMessageA(page, NextStep, 0, 0);
    return result;
  }
  if (message == NextStep) {
    RunNextStep(page);
    return TRUE;
  }
  PageRun* run = RunOf(page);
  if (message == WM_COMMAND && run != nullptr && run->claim) return MarkCommandHandled(page);
  return StandInPage(page, message, wParam, lParam);
}

std::vector<int> VisitedPages() {
  std::vector<int> pages;
  for (const PageRun& run : Runs) pages.push_back(run.page);
  return pages;
}

// Three non-null records that a confirmed cancel clears.
const FileRecord* const SomeRecord = reinterpret_cast<const FileRecord*>(&Runs);

class PageFramework : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA main = {};
    main.lpfnWndProc = MainWndProc;
    main.hInstance = GetModuleHandleA(nullptr);
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    main.lpszClassName = MainClass;
    ASSERT_NE(0, RegisterClassA(&main));
    CreateDialogBrush();
    for (int i = 0; i < PageCount; ++i) ProgramPages[i] = PageProcs[i];
  }

  void SetUp() override {
    ProgramInstance = GetModuleHandleA(nullptr);
    templates_ = testsupport::TemplateBlockOf(testsupport::DefaultTemplateNames());
    DialogTemplates = templates_.data();
    DialogTemplatesSize = uint32_t(templates_.size());
    for (int g = 0; g < StringGroupCount; ++g) {
      std::vector<std::string> strings;
      if (g == 6) {
        strings = {"Quenlat Test", "", "", "", "", "", "", "", "", "", "", "", "", "",
                   "Cancel the setup?", "Setup was cancelled."};
      } else if (g == 7) {
        strings = {"< Back", "Next >", "Cancel", "Finish"};
      } else {
        strings = {"Title " + std::to_string(g)};
        for (int i = 1; i <= 4; ++i) strings.push_back(std::to_string(g) + "." + std::to_string(i));
      }
      groups_[g] = GroupBlock(strings);
      StringGroups[g] = groups_[g].data();
      StringGroupSizes[g] = uint32_t(groups_[g].size());
    }
    SetupFlags = 0;
    SetupStartPage = StartPageWholeWizard;
    ScreenCenterX = GetSystemMetrics(SM_CXSCREEN) / 2;
    ScreenCenterY = GetSystemMetrics(SM_CYSCREEN) / 2;
    ScreenSaverRecord = RunAfterRecord = DocumentRecord = SomeRecord;
    Script.clear();
    Runs.clear();
    for (int i = 0; i < PageCount; ++i) PageProcs[i] = ScriptedPage;
  }

  void TearDown() override {
    if (FrameDialog != nullptr) DestroyWindow(FrameDialog);
    if (MainWindow != nullptr) DestroyWindow(MainWindow);
    FreeDialogTemplate(frameCopy_);
    frameCopy_ = nullptr;
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (message.message != WM_QUIT) DispatchMessageA(&message);
    }
    for (int i = 0; i < PageCount; ++i) PageProcs[i] = ProgramPages[i];
    for (int g = 0; g < StringGroupCount; ++g) StringGroups[g] = nullptr;
    DialogTemplates = nullptr;
    DialogTemplatesSize = 0;
    SetupStartPage = StartPageWholeWizard;
    SetupFlags = 0;
    EXPECT_EQ(nullptr, FrameDialog);
  }

  // The main window (a pop-up of width x height at the screen's origin) and
  // the frame of template 0 in it, as the entry point makes them.
  void CreateWindows(int width = 800, int height = 600, int frameTemplate = TemplateFrameWindowed) {
    MainWindow = CreateWindowExA(0, MainClass, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                 width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, MainWindow);
    frameCopy_ = CopyDialogTemplate(frameTemplate);
    ASSERT_NE(nullptr, frameCopy_);
    FrameDialog = CreateDialogIndirectParamA(ProgramInstance, static_cast<LPCDLGTEMPLATEA>(frameCopy_),
                                             MainWindow, FrameDialogProc, 0);
    ASSERT_NE(nullptr, FrameDialog);
  }

  // The frame's top-left corner in the main window's client coordinates.
  static POINT FrameCorner() {
    RECT rect;
    GetWindowRect(FrameDialog, &rect);
    POINT corner = {rect.left, rect.top};
    ScreenToClient(MainWindow, &corner);
    return corner;
  }

  std::vector<uint8_t> templates_;
  std::vector<uint8_t> groups_[StringGroupCount];
  void* frameCopy_ = nullptr;
};

// The page loop's table, case by case: the pages run, in order, by the
// results that the script makes them store.
struct LoopCase {
  const char* name;
  uint16_t startPage;
  std::vector<PageScript> script;
  std::vector<int> visited;
  int32_t finalPage;  // CurrentPage after the loop
};

TEST_F(PageFramework, PageLoopFollowsTheResults) {
  const LoopCase cases[] = {
      {"ordinary run: Next, the engine's jump to 5, Finish, close",
       StartPageWholeWizard,
       {{Post(1)}, {Click(1)}, {Post(1)}, {Post(1)}, {Do([] { FinishJumpToPage(5); })},
        {Post(2)}, {Post(1)}},
       {0, 1, 2, 3, 4, 5, 6}, -1},
      {"Back, and Back on page 0 runs page 0 again",
       StartPageWholeWizard,
       {{Post(1)}, {Post(1)}, {Post(1007)}, {Post(1007)}, {Post(1007)}, {Result(PageCancel)},
        {Result(PageCancel)}},
       {0, 1, 2, 1, 0, 0, 6}, -1},
      {"a result of 1005 runs the same page again",
       StartPageWholeWizard,
       {{Post(1)}, {Post(1)}, {Result(1005)}, {Result(PageCancel)}, {Result(1005)},
        {Result(PageNext)}},
       {0, 1, 2, 2, 6, 6}, -1},
      {"Back on the closing page leads to page 5",
       StartPageWholeWizard,
       {{Result(PageCancel)}, {Post(1007)}, {Post(2)}, {Result(PageNext)}},
       {0, 6, 5, 6}, -1},
      {"a jump during WM_INITDIALOG: no message of that page is processed",
       StartPageWholeWizard,
       {{JumpAtInit(5), Result(1005)}, {Post(1)}, {Post(2)}},
       {0, 5, 6}, -1},
      {"a jump to page 0 from the directory page",
       StartPageWholeWizard,
       {{Post(1)}, {Post(1)}, {Do([] { JumpToPage(0); })}, {Result(PageCancel)},
        {Result(PageCancel)}},
       {0, 1, 2, 0, 6}, -1},
      {"the quit message cancels the page",
       StartPageWholeWizard,
       {{Post(1)}, {Do([] { PostQuitMessage(0); })}, {Result(PageCancel)}},
       {0, 1, 6}, -1},
      {"start page 4: only that page, whatever its result",
       4, {{Result(PageNext)}}, {4}, 4},
      {"start page 6 with a result of 1005: one page all the same",
       6, {{Result(1005)}}, {6}, 6},
      {"start page 7 is past the table: the whole wizard",
       7, {{Result(PageCancel)}, {Result(PageNext)}}, {0, 6}, -1},
      {"start page 0x1234 is past the table: the whole wizard",
       0x1234, {{Result(PageNext)}, {Result(PageCancel)}, {Result(PageNext)}}, {0, 1, 6}, -1},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    CreateWindows();
    if (HasFatalFailure()) return;
    SetupStartPage = c.startPage;
    Script = c.script;
    MessageBoxAnswerer answerer;
    RunPageLoop();
    EXPECT_EQ(c.visited, VisitedPages());
    EXPECT_EQ(c.finalPage, CurrentPage);
    // A start page past the table is the whole wizard for every reader.
    EXPECT_EQ(c.startPage < PageCount ? c.startPage : StartPageWholeWizard, SetupStartPage);
    EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
    if (std::string(c.name).find("during WM_INITDIALOG") != std::string::npos) {
      EXPECT_EQ(0, Runs[0].stepsDone);
    }
    TearDown();
  }
}

TEST_F(PageFramework, PagesGiveTheirMasksAndAStartPageAddsBit8) {
  CreateWindows();
  Script = {{Post(1)}, {Post(1)}, {Post(1)}, {Post(1)}, {Do([] { JumpToPage(5); })}, {Post(1)},
            {Post(2)}};
  RunPageLoop();
  ASSERT_EQ(7u, Runs.size());
  const uint32_t masks[PageCount] = {6, 7, 7, 7, 4, 0x102, 0x104};
  for (int i = 0; i < PageCount; ++i) EXPECT_EQ(masks[i], Runs[std::size_t(i)].mask) << "page " << i;

  TearDown();
  SetUp();
  CreateWindows();
  SetupStartPage = 2;
  Script = {{Result(PageNext)}};
  RunPageLoop();
  ASSERT_EQ(1u, Runs.size());
  EXPECT_EQ(0x107u, Runs[0].mask);
}

TEST_F(PageFramework, CancelAskedAndAnsweredNoChangesNothing) {
  CreateWindows();
  // The page goes on after No; the second step runs after the box is gone.
  Script = {{Post(1)}, {Post(1)}, {Post(2), Post(1)}, {Result(PageCancel)}, {Result(PageNext)}};
  MessageBoxAnswerer answerer;
  answerer.Answer(IDNO);
  RunPageLoop();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 6}), VisitedPages());
  ASSERT_EQ(1u, answerer.Seen().size()) << testsupport::Describe(answerer.Seen());
  const auto& box = answerer.Seen()[0];
  EXPECT_EQ("Cancel the setup?", box.text);
  EXPECT_EQ("Quenlat Test", box.caption);
  EXPECT_EQ((std::vector<int>{IDYES, IDNO}), box.buttons);
  EXPECT_EQ(unsigned(MB_ICONQUESTION), box.icon);
  EXPECT_EQ(SomeRecord, ScreenSaverRecord);
  EXPECT_EQ(SomeRecord, RunAfterRecord);
  EXPECT_EQ(SomeRecord, DocumentRecord);
}

TEST_F(PageFramework, CancelAnsweredYesNotifiesAndClearsTheRecords) {
  CreateWindows();
  // Only the id counts: a notification code in the high word changes nothing.
  Script = {{Post(1)}, {Post(1)}, {Post(2, 0x1234)}, {Result(PageNext)}};
  MessageBoxAnswerer answerer;
  answerer.Answer(IDYES).Answer(IDOK);
  RunPageLoop();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 6}), VisitedPages());
  ASSERT_EQ(2u, answerer.Seen().size()) << testsupport::Describe(answerer.Seen());
  EXPECT_EQ("Setup was cancelled.", answerer.Seen()[1].text);
  EXPECT_EQ(unsigned(MB_ICONINFORMATION), answerer.Seen()[1].icon);
  for (const auto& box : answerer.Seen()) EXPECT_EQ(GetAncestor(FrameDialog, GA_ROOT), GetAncestor(box.owner, GA_ROOT));
  EXPECT_EQ(nullptr, ScreenSaverRecord);
  EXPECT_EQ(nullptr, RunAfterRecord);
  EXPECT_EQ(nullptr, DocumentRecord);
}

TEST_F(PageFramework, CancelOnAStartPageEndsAtOnceWithoutQuestion) {
  CreateWindows();
  SetupStartPage = 4;
  Script = {{Post(2)}};
  MessageBoxAnswerer answerer;
  RunPageLoop();
  EXPECT_EQ((std::vector<int>{4}), VisitedPages());
  EXPECT_EQ(0x104u, Runs[0].mask);
  EXPECT_EQ(PageCancel, PageResult);
  EXPECT_EQ(4, CurrentPage);
  EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
  EXPECT_EQ(SomeRecord, ScreenSaverRecord);
  EXPECT_EQ(SomeRecord, RunAfterRecord);
  EXPECT_EQ(SomeRecord, DocumentRecord);
}

TEST_F(PageFramework, CloseCommandCancelsWithoutQuestionAndKeepsTheRecords) {
  CreateWindows(800, 600, TemplateFrameFullScreen);
  Script = {{Post(1)}, {Post(1)}, {SysCommand(SC_CLOSE)}, {Result(PageNext)}};
  MessageBoxAnswerer answerer;
  RunPageLoop();
  // The closing page runs: the system's handling of the close command (a
  // WM_CLOSE to the frame, which would post a Cancel command) does not end it
  // before it is shown.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 6}), VisitedPages());
  ASSERT_EQ(4u, Runs.size());
  EXPECT_EQ(1, Runs[3].stepsDone);
  EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
  EXPECT_EQ(SomeRecord, ScreenSaverRecord);
  EXPECT_EQ(SomeRecord, RunAfterRecord);
  EXPECT_EQ(SomeRecord, DocumentRecord);
}

TEST_F(PageFramework, ClosingTheMainWindowFromOutsideEndsTheLoop) {
  CreateWindows();
  Script = {{Post(1)}, {Post(1)}, {Do([] { PostMessageA(MainWindow, WM_CLOSE, 0, 0); })}};
  RunPageLoop();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), VisitedPages());
  EXPECT_EQ(-1, CurrentPage);
  EXPECT_EQ(nullptr, MainWindow);
  EXPECT_EQ(nullptr, FrameDialog);
}

TEST_F(PageFramework, ClaimedCommandsStayWithThePage) {
  CreateWindows();
  Script = {{Do([] { Runs.back().claim = true; }), Post(1), Post(2), Post(1007),
             Do([] {
               EXPECT_EQ(PageRunning, PageResult);
               Runs.back().claim = false;
             }),
             Post(1)},
            {Result(PageCancel)},
            {Result(PageCancel)}};
  MessageBoxAnswerer answerer;
  RunPageLoop();
  EXPECT_EQ((std::vector<int>{0, 1, 6}), VisitedPages());
  EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
}

TEST_F(PageFramework, RunPageWithoutTemplateOrFrame) {
  CreateWindows();
  EXPECT_EQ(PageNext, RunPage(9, ScriptedPage, 0));  // past the offset table
  DestroyWindow(FrameDialog);
  EXPECT_EQ(nullptr, FrameDialog);
  EXPECT_EQ(PageCancel, RunPage(TemplateWelcomePage, ScriptedPage, 0));
  EXPECT_TRUE(Runs.empty());
}

// A template that is truly absent (its entry points past the block) is
// passed over as after Next. A damaged one (its item count runs past the
// working copy) is one that Windows cannot create: its page ends with
// PageCancel and the wizard goes on at the closing page, or ends when that
// page is the closing page. The welcome and the ready page share template
// 5: with it damaged, neither the directory page nor the ready page is
// reached, so no installation starts without the user's confirmation.
TEST_F(PageFramework, AnAbsentTemplateIsPassedOverAndADamagedOneCancelsItsPage) {
  struct TemplateCase {
    const char* what;
    int number;
    bool damaged;
    std::vector<PageScript> script;
    std::vector<int> visited;
  } cases[] = {
      {"the directory page's template absent", TemplateDirectoryPage, false,
       {{Post(1)}, {Post(1)}, {Result(PageCancel)}, {Result(PageNext)}}, {0, 1, 3, 6}},
      {"the directory page's template damaged", TemplateDirectoryPage, true,
       {{Post(1)}, {Post(1)}, {Result(PageNext)}}, {0, 1, 6}},
      {"template 5 of the welcome and ready pages damaged", TemplateWelcomePage, true,
       {{Result(PageNext)}}, {6}},
      {"the closing page's template damaged", TemplateClosingPage, true,
       {{Post(1)}, {Result(PageCancel)}}, {0, 1}},
  };
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.damaged) {
      testsupport::DamageItemCount(templates_, c.number);
    } else {
      const uint32_t end = uint32_t(templates_.size());
      std::memcpy(&templates_[std::size_t(c.number) * 4], &end, 4);
    }
    CreateWindows();
    if (HasFatalFailure()) return;
    EXPECT_EQ(c.damaged ? PageCancel : PageNext, RunPage(c.number, ScriptedPage, 0));
    EXPECT_TRUE(Runs.empty());
    Script = c.script;
    MessageBoxAnswerer answerer;
    RunPageLoop();
    EXPECT_EQ(c.visited, VisitedPages());
    EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
    TearDown();
  }
}

// A page template whose last item has an odd creation-data size: Wine
// would create it, the walk refuses it, so the page ends with PageCancel.
TEST_F(PageFramework, APageTemplateWithOddCreationDataCancelsItsPage) {
  testsupport::GiveOddCreationData(templates_, TemplateDirectoryPage);
  CreateWindows();
  if (HasFatalFailure()) return;
  EXPECT_EQ(PageCancel, RunPage(TemplateDirectoryPage, ScriptedPage, 0));
  EXPECT_TRUE(Runs.empty());
}

// A template that is there but cannot be copied for lack of memory is a
// page that cannot be created, not one to pass over: with the ready page's
// template the installation would otherwise start unconfirmed.
HGLOBAL WINAPI FailingGlobalAlloc(UINT, SIZE_T) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

TEST_F(PageFramework, ATemplateThatCannotBeCopiedCancelsItsPage) {
  CreateWindows();
  if (HasFatalFailure()) return;
  testsupport::ScopedImportPatch patch("kernel32.dll", "GlobalAlloc",
                                       reinterpret_cast<void*>(&FailingGlobalAlloc));
  ASSERT_TRUE(patch.Active());
  EXPECT_EQ(PageCancel, RunPage(TemplateWelcomePage, ScriptedPage, 0));
  EXPECT_EQ(PageNext, RunPage(9, ScriptedPage, 0));  // past the offset table
  EXPECT_TRUE(Runs.empty());
}

TEST_F(PageFramework, InitPagePlacesThePageAndSetsTexts) {
  CreateWindows();
  groups_[1] = GroupBlock({""});  // page 1: no title, no texts
  StringGroups[1] = groups_[1].data();
  StringGroupSizes[1] = uint32_t(groups_[1].size());
  std::vector<std::string> captions;
  auto inspect = [&captions] {
    captions.push_back(Text(MainWindow));
    RECT area, page;
    GetWindowRect(GetDlgItem(FrameDialog, FramePageArea), &area);
    GetWindowRect(PageDialog, &page);
    EXPECT_EQ(area.left, page.left);
    EXPECT_EQ(area.top, page.top);
    for (int i = 1; i <= 4; ++i) {
      std::string want = CurrentPage == 1 ? "" : std::to_string(CurrentPage) + "." + std::to_string(i);
      EXPECT_EQ(want, Text(GetDlgItem(PageDialog, 999 + i))) << "page " << CurrentPage;
    }
    EXPECT_EQ("< Back", Text(GetDlgItem(FrameDialog, 1007)));
    EXPECT_EQ("Next >", Text(GetDlgItem(FrameDialog, 1)));
    EXPECT_EQ("Cancel", Text(GetDlgItem(FrameDialog, 2)));
  };
  Script = {{Do(inspect), Post(1)}, {Do(inspect), Result(PageCancel)}, {Result(PageNext)}};
  RunPageLoop();
  EXPECT_EQ((std::vector<int>{0, 1, 6}), VisitedPages());
  EXPECT_EQ((std::vector<std::string>{"Quenlat Test - Title 0", "Quenlat Test"}), captions);
}

TEST_F(PageFramework, FullScreenTitlesGoToTheFrame) {
  SetupFlags = SetupFullScreen;
  CreateWindows(800, 600, TemplateFrameFullScreen);
  SetWindowTextA(FrameDialog, "before");
  groups_[1] = GroupBlock({""});
  StringGroups[1] = groups_[1].data();
  StringGroupSizes[1] = uint32_t(groups_[1].size());
  std::vector<std::string> seen;
  auto inspect = [&seen] { seen.push_back(Text(MainWindow) + "|" + Text(FrameDialog)); };
  Script = {{Do(inspect), Post(1)}, {Do(inspect), Result(PageCancel)}, {Result(PageNext)}};
  RunPageLoop();
  EXPECT_EQ((std::vector<std::string>{"Quenlat Test|Title 0", "Quenlat Test|Title 0"}), seen);
}

TEST_F(PageFramework, LongWindowedCaptionIsCut) {
  CreateWindows();
  groups_[6] = GroupBlock({std::string(1500, 'S')});
  StringGroups[6] = groups_[6].data();
  StringGroupSizes[6] = uint32_t(groups_[6].size());
  std::string caption;
  Script = {{Do([&caption] { caption = Text(MainWindow); }), Result(PageNext)},
            {Result(PageCancel)}, {Result(PageNext)}};
  RunPageLoop();
  EXPECT_EQ(std::string(1023, 'S'), caption);
}

TEST_F(PageFramework, EnablePageButtonsFollowsTheMask) {
  CreateWindows();
  for (uint32_t mask : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 0x100u, 0x104u}) {
    EnablePageButtons(mask);
    EXPECT_EQ(mask, ButtonMask);
    EXPECT_EQ((mask & 1) != 0, IsWindowEnabled(GetDlgItem(FrameDialog, 1007)) != 0) << mask;
    EXPECT_EQ((mask & 2) != 0, IsWindowEnabled(GetDlgItem(FrameDialog, 1)) != 0) << mask;
    EXPECT_EQ((mask & 4) != 0, IsWindowEnabled(GetDlgItem(FrameDialog, 2)) != 0) << mask;
  }
}

TEST_F(PageFramework, SetButtonCaptionByKind) {
  CreateWindows();
  const struct {
    uint32_t kind;
    int button;  // 0: no button changes
  } cases[] = {{1, 1007}, {2, 1}, {4, 2}, {0, 0}, {3, 0}, {8, 0}, {0x100, 0}};
  for (const auto& c : cases) {
    for (int id : {1007, 1, 2}) SetDlgItemTextA(FrameDialog, id, "x");
    SetButtonCaption(c.kind, 3);
    for (int id : {1007, 1, 2})
      EXPECT_EQ(id == c.button ? "Finish" : "x", Text(GetDlgItem(FrameDialog, id))) << c.kind;
  }
}

TEST_F(PageFramework, EndPageWithButtonAndJump) {
  const struct {
    uint32_t kind;
    int32_t result;
  } cases[] = {{1, PageBack}, {2, PageNext}, {4, PageCancel}, {0, 77}, {3, 77}, {0x100, 77}};
  for (const auto& c : cases) {
    PageResult = 77;
    EndPageWithButton(c.kind);
    EXPECT_EQ(c.result, PageResult) << c.kind;
  }
  PageResult = PageRunning;
  JumpToPage(5);
  EXPECT_EQ(4, CurrentPage);
  EXPECT_EQ(PageNext, PageResult);
}

TEST_F(PageFramework, FrameIsCentredWithinTheMainWindow) {
  const struct {
    int centerX, centerY, width, height;
  } cases[] = {{400, 300, 800, 600}, {400, 300, 300, 200}, {700, 550, 800, 600}, {10, 10, 800, 600}};
  for (const auto& c : cases) {
    ScreenCenterX = c.centerX;
    ScreenCenterY = c.centerY;
    CreateWindows(c.width, c.height);
    RECT rect;
    GetWindowRect(FrameDialog, &rect);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    auto edge = [](int center, int size, int outer) {
      int x = center - size / 2;
      return (x < 0 || outer - size < 0) ? 0 : std::min(x, outer - size);
    };
    POINT corner = FrameCorner();
    EXPECT_EQ(edge(c.centerX, w, c.width), corner.x) << c.centerX << " " << c.width << " w " << w;
    EXPECT_EQ(edge(c.centerY, h, c.height), corner.y) << c.centerY << " " << c.height << " h " << h;
    DestroyWindow(FrameDialog);
    DestroyWindow(MainWindow);
    FreeDialogTemplate(frameCopy_);
    frameCopy_ = nullptr;
  }
}

TEST_F(PageFramework, FrameCentringHandWorked) {
  // A frame of 500 x 351 pixels whatever the template's dialog units.
  ScreenCenterX = 400;
  ScreenCenterY = 300;
  CreateWindows(800, 600);
  SetWindowPos(FrameDialog, nullptr, 0, 0, 500, 351, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageA(FrameDialog, WM_INITDIALOG, 0, 0);
  POINT corner = FrameCorner();
  EXPECT_EQ(150, corner.x);
  EXPECT_EQ(125, corner.y);
  SetWindowPos(MainWindow, nullptr, 0, 0, 400, 600, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageA(FrameDialog, WM_INITDIALOG, 0, 0);
  corner = FrameCorner();
  EXPECT_EQ(0, corner.x);
  EXPECT_EQ(125, corner.y);
}

TEST_F(PageFramework, DialogDefaultProcColours) {
  HDC dc = CreateCompatibleDC(nullptr);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF other = face ^ 0x00FFFFFF;
  const struct {
    UINT message;
    bool handled;
  } cases[] = {{WM_CTLCOLORMSGBOX, true},   {WM_CTLCOLORBTN, true},     {WM_CTLCOLORDLG, true},
               {WM_CTLCOLORSTATIC, true},   {WM_CTLCOLOREDIT, false},   {WM_CTLCOLORLISTBOX, false},
               {WM_CTLCOLORSCROLLBAR, false}, {WM_ERASEBKGND, false}};
  for (const auto& c : cases) {
    SetBkColor(dc, other);
    INT_PTR result = DialogDefaultProc(nullptr, c.message, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(c.handled ? reinterpret_cast<INT_PTR>(DialogBrush) : 0, result) << c.message;
    EXPECT_EQ(c.handled ? face : other, GetBkColor(dc)) << c.message;
  }
  DeleteDC(dc);
  // Through the real frame: the dialog manager hands the brush back.
  CreateWindows();
  HDC frameDc = GetDC(FrameDialog);
  EXPECT_EQ(reinterpret_cast<LRESULT>(DialogBrush),
            SendMessageA(FrameDialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(frameDc),
                         reinterpret_cast<LPARAM>(GetDlgItem(FrameDialog, 1006))));
  ReleaseDC(FrameDialog, frameDc);
}

}  // namespace
