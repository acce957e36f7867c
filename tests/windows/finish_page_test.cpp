// The finish and closing pages under Wine, in this process: a main window
// of the real class, the frame and the pages made from the default dialog
// templates (built into this test as resources), the pages' procedures
// from the page table, and the state of an installation set by hand. What
// the pages open goes to open_recorder.exe through file classes
// registered for the test. Nothing here restarts Windows: that ends every
// process of the prefix (see tests/wine/restart_setup.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/install_state.h"
#include "base/memory.h"
#include "base/page_state.h"
#include "base/path_buffers.h"
#include "base/paths.h"
#include "base/window_handles.h"
#include "default_templates.h"
#include "open_recorder.h"
#include "package/dialog_templates.h"
#include "package/file_list.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "package/setup_messages.h"
#include "setup_data_fixture.h"
#include "support/message_box_answerer.h"
#include "support/registry.h"
#include "support/scratch_dir.h"
#include "wizard/dialog_look.h"
#include "wizard/finish_page.h"
#include "wizard/main_window.h"
#include "wizard/page_framework.h"
#include "wizard/program_state.h"

namespace {

using openrecorder::OpenedWith;
using openrecorder::RegisteredClass;
using testsupport::MessageBoxAnswerer;

constexpr int FinishPage = 5;
constexpr int ClosingPageNumber = 6;
const char Extension[] = ".qltestfp";
const char FileClass[] = "QuenlatTest.FinishPage";

std::string Text(HWND window) {
  char text[2048] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Group 6: the setup title and the messages the finish page shows.
std::vector<std::string> MessageStrings() {
  std::vector<std::string> strings(32);
  strings[0] = "Quenlat Test";
  strings[15] = "Setup was cancelled (100%s sure).";
  strings[16] = "Cannot open %s.";
  strings[22] = "File %s was not replaced.";
  return strings;
}

// The finish page's group: title, texts 1 to 3, the error format, the
// button's and the box's captions, the restart notice.
struct FinishStrings {
  std::string second = "Second text";  // (5,2)
  std::string third = "Third text";    // (5,3)
  std::string errorFormat = "Error: %s";
  std::string button = "Open the document";  // (5,5)
  std::string box = "Run the program";       // (5,6)
  void Load() const {
    testsupport::LoadGroup(5, {"Finish", "Main text", second, third, errorFormat, button, box,
                               "Please restart."});
  }
};

class FinishPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA main = {};
    main.lpfnWndProc = MainWndProc;
    main.hInstance = GetModuleHandleA(nullptr);
    main.lpszClassName = "QuenlatClass";
    ASSERT_NE(0, RegisterClassA(&main));
    CreateDialogBrush();
  }

  void SetUp() override {
    ASSERT_EQ(1, AllocatePathBuffers());
    ASSERT_TRUE(recorder_.Ok());
    ProgramInstance = GetModuleHandleA(nullptr);
    UseTemplates(testsupport::DefaultTemplateNames());
    FinishStrings().Load();
    testsupport::LoadGroup(6, MessageStrings());
    testsupport::LoadGroup(7, {"< Back", "Next >", "Cancel", "Install", "OK", "Cancel", "&Restart"});
    testsupport::LoadFileList({});
    CopyPath(InstallDir, (dir_ / "inst dir").c_str());
    CreateDirectoryA(InstallDir, nullptr);
    SetupFlags = 0;
    SetupStartPage = StartPageWholeWizard;
    SetupErrorCode = ErrorNone;
    RebootNeeded = 0;
    DocumentRecord = RunAfterRecord = ScreenSaverRecord = nullptr;
    RunProgramChecked = 1;
  }

  void TearDown() override {
    ClosePage();
    if (FrameDialog != nullptr) DestroyWindow(FrameDialog);
    if (MainWindow != nullptr) DestroyWindow(MainWindow);
    FreeDialogTemplate(frameCopy_);
    frameCopy_ = nullptr;
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i)
      if (message.message != WM_QUIT) DispatchMessageA(&message);
    EXPECT_TRUE(recorder_.WaitUntilIdle());
    testsupport::FreeLoadedData();
    FreePathBuffers();
    SetupStartPage = StartPageWholeWizard;
    SetupFlags = 0;
  }

  void UseTemplates(const std::vector<int>& resources) {
    std::vector<uint8_t> block = testsupport::TemplateBlockOf(resources);
    testsupport::LoadBlock(block, DialogTemplates, DialogTemplatesSize);
  }

  // The main window and the frame, as the entry point makes them.
  void CreateWindows(int frameTemplate = TemplateFrameWindowed) {
    MainWindow = CreateWindowExA(0, "QuenlatClass", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                 0, 800, 600, nullptr, nullptr, ProgramInstance, nullptr);
    ASSERT_NE(nullptr, MainWindow);
    frameCopy_ = CopyDialogTemplate(frameTemplate);
    ASSERT_NE(nullptr, frameCopy_);
    FrameDialog = CreateDialogIndirectParamA(
        ProgramInstance, static_cast<LPCDLGTEMPLATEA>(frameCopy_), MainWindow, FrameDialogProc, 0);
    ASSERT_NE(nullptr, FrameDialog);
  }

  // Page number's page of the page table, created as RunPage creates it:
  // its initialisation has run when this returns.
  HWND ShowPage(int number) {
    ClosePage();
    CurrentPage = number;
    PageResult = PageRunning;
    pageCopy_ = CopyDialogTemplate(PageTemplates[number]);
    EXPECT_NE(nullptr, pageCopy_);
    if (pageCopy_ == nullptr) return nullptr;
    page_ = CreateDialogIndirectParamA(ProgramInstance, static_cast<LPCDLGTEMPLATEA>(pageCopy_),
                                       FrameDialog, PageProcs[number], 0);
    EXPECT_NE(nullptr, page_);
    return page_;
  }

  void ClosePage() {
    if (page_ != nullptr) DestroyWindow(page_);
    page_ = nullptr;
    FreeDialogTemplate(pageCopy_);
    pageCopy_ = nullptr;
  }

  HWND Control(int id) const { return GetDlgItem(page_, id); }
  std::string ControlText(int id) const { return Text(Control(id)); }
  bool Visible(int id) const { return IsWindowVisible(Control(id)) != 0; }
  HWND FrameButton(int id) const { return GetDlgItem(FrameDialog, id); }

  // A control's rectangle in the page's client coordinates.
  RECT ClientRect(int id) const {
    RECT rect = {};
    GetWindowRect(Control(id), &rect);
    MapWindowPoints(nullptr, page_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Where a template rectangle in dialog units lies on the page.
  RECT Units(int left, int top, int width, int height) const {
    RECT rect = {left, top, left + width, top + height};
    MapDialogRect(page_, &rect);
    return rect;
  }

  // A command of the frame as a click or a key makes it.
  void FrameCommand(int id) {
    SendMessageA(FrameDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(FrameButton(id)));
  }
  void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }

  // A record of the file list whose destination is name under InstallDir.
  const FileRecord* Record(uint8_t role, const std::string& name, uint16_t status = 0) {
    testsupport::RecordSpec spec;
    spec.finalRole = role;
    spec.status = status;
    spec.strings[0] = name;
    specs_.push_back(spec);
    testsupport::LoadFileList(specs_);
    return testsupport::FileRecordAt(uint32_t(specs_.size() - 1));
  }

  std::string NextRecord() { return dir_ / ("record " + std::to_string(++records_) + ".txt"); }

  testsupport::ScratchDir dir_;
  openrecorder::Recorder recorder_{dir_.Path()};
  std::vector<testsupport::RecordSpec> specs_;
  int records_ = 0;
  void* frameCopy_ = nullptr;
  void* pageCopy_ = nullptr;
  HWND page_ = nullptr;
};

// ----------------------------------------------------------- error path

struct ErrorCase {
  const char* what;
  int32_t code;          // SetupErrorCode when the page starts
  uint16_t fileStatus;   // of the one record of the file list
  std::string argument;  // MessageArgument
  std::string errorFormat;
  std::string expected;  // control 1000
  bool restartKept;      // the restart stays offered
};

TEST_F(FinishPages, AnErrorTakesThePlaceOfTheTexts) {
  const ErrorCase cases[] = {
      // The scan comes after the restart was settled: the files that wait
      // for it still need it, so it stays offered, though without notice.
      {"a file left in place: the status scan finds it", ErrorNone, FileStatusNotReplaced,
       "C:\\App\\shared.dll", "Error: %s", "Error: File C:\\App\\shared.dll was not replaced.",
       true},
      {"the installation stopped at a file not replaced", ErrorNotReplaced, 0,
       "C:\\App\\shared.dll", "Error: %s", "Error: File C:\\App\\shared.dll was not replaced.",
       false},
      {"cancelled at a disk prompt: the notice itself, not formatted", ErrorCancelled, 0,
       "C:\\ignored", "Error: %s", "Setup was cancelled (100%s sure).", false},
      {"a file that cannot be opened", ErrorOpenFailed, 0, "D:\\SETUP.D01", "Error: %s",
       "Error: Cannot open D:\\SETUP.D01.", false},
      {"the error format is data, not a printf format", ErrorOpenFailed, 0, "X",
       "%d%n: %s (100%%) %s", "%d%n: Cannot open X. (100%) %s", false},
      {"an error without message", 99, 0, "X", "Error: %s", "Error: ", false},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    CreateWindows();
    FinishStrings strings;
    strings.errorFormat = c.errorFormat;
    strings.Load();
    SetupErrorCode = c.code;
    CopyPath(MessageArgument, c.argument.c_str());
    Record(RoleNone, "a.dll", c.fileStatus);
    DocumentRecord = RunAfterRecord = ScreenSaverRecord = Record(RoleNone, "absent.txt");
    RebootNeeded = 1;
    ASSERT_NE(nullptr, ShowPage(FinishPage));

    EXPECT_EQ(c.expected, ControlText(1000));
    EXPECT_EQ(c.code == ErrorNone ? ErrorNotReplaced : c.code, SetupErrorCode);
    // Control 1000 reaches down over 1001 and 1002, which are hidden.
    const RECT main = ClientRect(1000), third = ClientRect(1002), units = Units(0, 0, 229, 36);
    EXPECT_EQ(units.left, main.left);
    EXPECT_EQ(units.top, main.top);
    EXPECT_EQ(units.right, main.right);
    EXPECT_EQ(third.bottom, main.bottom);
    EXPECT_FALSE(Visible(1001));
    EXPECT_FALSE(Visible(1002));
    EXPECT_FALSE(Visible(1014));
    EXPECT_FALSE(Visible(1015));
    EXPECT_EQ("", ControlText(1003));
    // Nothing is opened, started or installed.
    EXPECT_EQ(c.restartKept ? 1 : 0, RebootNeeded);
    EXPECT_EQ(c.restartKept, IsWindowEnabled(FrameButton(1007)) != 0);
    EXPECT_EQ(c.restartKept ? "&Restart" : "< Back", Text(FrameButton(1007)));
    EXPECT_TRUE(IsWindowEnabled(FrameButton(1)));
    EXPECT_EQ(nullptr, DocumentRecord);
    EXPECT_EQ(nullptr, RunAfterRecord);
    EXPECT_EQ(nullptr, ScreenSaverRecord);
    EXPECT_EQ(FrameButton(1), GetFocus());
  }
}

TEST_F(FinishPages, LongErrorTextsAreCut) {
  CreateWindows();
  std::vector<std::string> messages = MessageStrings();
  messages[16] = std::string(1500, 'm') + " %s";
  testsupport::LoadGroup(6, messages);
  SetupErrorCode = ErrorOpenFailed;
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  EXPECT_EQ("Error: " + std::string(1016, 'm'), ControlText(1000));
}

TEST_F(FinishPages, WithoutMemoryForTheErrorTheMainTextStays) {
  // Full-screen mode: InitPage takes no memory for a caption, so the error
  // text's block is the page's first allocation.
  SetupFlags = SetupFullScreen;
  CreateWindows(TemplateFrameFullScreen);
  SetupErrorCode = ErrorOpenFailed;
  RunAfterRecord = Record(RoleRunProgram, "run.exe");
  FailNthAllocation(1);
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  FailNthAllocation(0);
  EXPECT_EQ("Main text", ControlText(1000));
  EXPECT_FALSE(Visible(1001));
  EXPECT_EQ(nullptr, RunAfterRecord);
}

// ---------------------------------------------------------- success path

struct SuccessCase {
  const char* what;
  bool document, runAfter;  // records set
  uint16_t startPage;
  FinishStrings strings;
  bool reboot;
  bool buttonShown, boxShown, boxMovedUp;
  std::string text1001, text1002, text1003;
};

FinishStrings With(const char* second, const char* third, const char* button, const char* box) {
  FinishStrings strings;
  strings.second = second;
  strings.third = third;
  strings.button = button;
  strings.box = box;
  return strings;
}

TEST_F(FinishPages, ButtonBoxAndRestartNoticeFindTheirPlaces) {
  const uint16_t Whole = StartPageWholeWizard;
  const SuccessCase cases[] = {
      {"button and box, no restart", true, true, Whole, FinishStrings(), false,
       true, true, false, "Second text", "Third text", ""},
      {"button and box: the notice goes last", true, true, Whole, FinishStrings(), true,
       true, true, false, "Second text", "Third text", "Please restart."},
      {"no button, (5,2) empty: the box moves up, (5,3) into 1001", false, true, Whole,
       With("", "Third text", "Open", "Run"), true,
       false, true, true, "Third text", "Please restart.", ""},
      {"no button, (5,2) not empty: the box stays", false, true, Whole,
       With("Second text", "Third text", "Open", "Run"), true,
       false, true, false, "Second text", "Third text", "Please restart."},
      {"neither button nor box, (5,2) and (5,3) empty: notice in 1001", false, false, Whole,
       With("", "", "Open", "Run"), true,
       false, false, false, "Please restart.", "", ""},
      {"button only, (5,3) empty: notice in 1002", true, false, Whole,
       With("", "", "Open", "Run"), true,
       true, false, false, "", "Please restart.", ""},
      {"button only, (5,3) not empty: notice in 1003", true, false, Whole,
       With("", "Third text", "Open", "Run"), true,
       true, false, false, "", "Third text", "Please restart."},
      {"box caption empty: no box, the start stays on", false, true, Whole,
       With("Second text", "", "Open", ""), true,
       false, false, false, "Second text", "Please restart.", ""},
      {"start page 5 without records: button and box by their captions", false, false, 5,
       FinishStrings(), false,
       true, true, false, "Second text", "Third text", ""},
      {"start page 5, both captions empty", false, false, 5,
       With("", "", "", ""), false,
       false, false, false, "", "", ""},
      {"no records, whole wizard: nothing offered", false, false, Whole,
       FinishStrings(), false,
       false, false, false, "Second text", "Third text", ""},
  };
  for (const SuccessCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    SetupStartPage = c.startPage;
    CreateWindows();
    c.strings.Load();
    // The document does not exist: an empty caption opens nothing here.
    if (c.document) DocumentRecord = Record(RoleDocument, "absent" + std::string(Extension));
    if (c.runAfter) RunAfterRecord = Record(RoleRunProgram, "run.exe");
    RebootNeeded = c.reboot ? 1 : 0;
    ASSERT_NE(nullptr, ShowPage(FinishPage));

    EXPECT_EQ("Main text", ControlText(1000));
    EXPECT_EQ(c.buttonShown, Visible(1014));
    if (c.buttonShown) {
      EXPECT_EQ(c.strings.button, ControlText(1014));
    }
    EXPECT_EQ(c.boxShown, Visible(1015));
    if (c.boxShown) {
      EXPECT_EQ(c.strings.box, ControlText(1015));
    }
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(page_, 1015));
    // The box keeps its left edge and size; moved up, its top is the
    // button's.
    const RECT box = ClientRect(1015), button = ClientRect(1014), units = Units(0, 86, 229, 10);
    EXPECT_EQ(units.left, box.left);
    EXPECT_EQ(units.right - units.left, box.right - box.left);
    EXPECT_EQ(units.bottom - units.top, box.bottom - box.top);
    EXPECT_EQ(c.boxMovedUp ? button.top : units.top, box.top);
    EXPECT_EQ(c.text1001, ControlText(1001));
    EXPECT_EQ(c.text1002, ControlText(1002));
    EXPECT_EQ(c.text1003, ControlText(1003));
    // Back is the restart button while a restart is offered.
    EXPECT_EQ(c.reboot, IsWindowEnabled(FrameButton(1007)) != 0);
    EXPECT_EQ(c.reboot ? "&Restart" : "< Back", Text(FrameButton(1007)));
    EXPECT_TRUE(IsWindowEnabled(FrameButton(1)));
    EXPECT_FALSE(IsWindowEnabled(FrameButton(2)));
    EXPECT_EQ(c.startPage == Whole ? 0x102u | (c.reboot ? 1u : 0u) : 0x102u, ButtonMask);
    EXPECT_EQ(FrameButton(1), GetFocus());
    EXPECT_EQ(ErrorNone, SetupErrorCode);
    EXPECT_EQ(1, RunProgramChecked);
  }
}

TEST_F(FinishPages, TheBoxShowsTheStoredChoice) {
  CreateWindows();
  RunAfterRecord = Record(RoleRunProgram, "run.exe");
  RunProgramChecked = 0;
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  EXPECT_TRUE(Visible(1015));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(page_, 1015));
}

TEST_F(FinishPages, ATemplateWithoutButtonBoxAndFourthTextWorks) {
  std::vector<int> resources = testsupport::DefaultTemplateNames();
  resources[TemplateFinishPage] = 106;
  UseTemplates(resources);
  CreateWindows();
  // No button caption (and no document to open), no box: the notice goes
  // into 1001.
  With("", "Third text", "", "").Load();
  DocumentRecord = Record(RoleDocument, "absent" + std::string(Extension));
  RunAfterRecord = Record(RoleRunProgram, "run.exe");
  RebootNeeded = 1;
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  EXPECT_EQ(nullptr, Control(1014));
  EXPECT_EQ("Please restart.", ControlText(1001));
  EXPECT_EQ("Third text", ControlText(1002));
  PageResult = PageRunning;
  FrameCommand(1);
  EXPECT_EQ(PageCancel, PageResult);
}

// ------------------------------------------------------- the document

TEST_F(FinishPages, WithoutButtonCaptionTheDocumentOpensAtOnce) {
  CreateWindows();
  const std::string document = dir_.WriteFile("inst dir\\read me" + std::string(Extension), "text");
  const std::string record = NextRecord();
  RegisteredClass registered(Extension, FileClass, recorder_.Command(record, "\"%1\""));
  ASSERT_TRUE(registered.Ok());
  With("Second text", "Third text", "", "Run").Load();
  DocumentRecord = Record(RoleDocument, "read me" + std::string(Extension));
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  EXPECT_FALSE(Visible(1014));
  EXPECT_TRUE(OpenedWith(record, {document}));
}

TEST_F(FinishPages, TheButtonOpensTheDocumentWhenPressed) {
  CreateWindows();
  const std::string document = dir_.WriteFile("inst dir\\read me" + std::string(Extension), "text");
  const std::string record = NextRecord();
  RegisteredClass registered(Extension, FileClass, recorder_.Command(record, "\"%1\""));
  ASSERT_TRUE(registered.Ok());
  DocumentRecord = Record(RoleDocument, "read me" + std::string(Extension));
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  ASSERT_TRUE(Visible(1014));
  EXPECT_FALSE(recorder_.Started(record));
  Click(Control(1014));
  EXPECT_TRUE(OpenedWith(record, {document}));
  EXPECT_EQ(PageRunning, PageResult);

  // With a start page and no record the button does nothing.
  ASSERT_TRUE(recorder_.WaitUntilIdle());
  DeleteFileA(record.c_str());
  SetupStartPage = FinishPage;
  DocumentRecord = nullptr;
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  ASSERT_TRUE(Visible(1014));
  Click(Control(1014));
  EXPECT_FALSE(recorder_.Started(record));
}

// ------------------------------------------------------------ commands

TEST_F(FinishPages, NextAndCancelFinishWithoutQuestion) {
  for (int id : {1, 2}) {
    TearDown();
    SetUp();
    CreateWindows();
    MessageBoxAnswerer answerer;
    ASSERT_NE(nullptr, ShowPage(FinishPage));
    if (id == 1)
      Click(FrameButton(1));
    else
      FrameCommand(2);  // the Escape key's command; the button is disabled
    EXPECT_EQ(PageCancel, PageResult) << id;
    EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
  }
}

TEST_F(FinishPages, ClearingTheBoxKeepsTheProgramFromStarting) {
  CreateWindows();
  RunAfterRecord = Record(RoleRunProgram, "run.exe");
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  ASSERT_TRUE(Visible(1015));
  Click(Control(1015));
  EXPECT_EQ(0, RunProgramChecked);
  EXPECT_EQ(PageRunning, PageResult);
  Click(Control(1015));
  EXPECT_EQ(1, RunProgramChecked);
  Click(Control(1015));
  Click(FrameButton(1));
  EXPECT_EQ(PageCancel, PageResult);
  EXPECT_EQ(0, RunProgramChecked);
  // The record stays: the entry point reads the box's state after the
  // wizard (after_wizard.cpp).
  EXPECT_NE(nullptr, RunAfterRecord);
}

TEST_F(FinishPages, BackWithoutRestartNeverLeadsBack) {
  CreateWindows();
  ASSERT_NE(nullptr, ShowPage(FinishPage));
  EXPECT_FALSE(IsWindowEnabled(FrameButton(1007)));
  FrameCommand(1007);
  EXPECT_EQ(PageRunning, PageResult);
}

// ------------------------------------------------------ the closing page

TEST_F(FinishPages, ClosingPageTakesItsCaptionFromControl1005) {
  CreateWindows();
  ASSERT_NE(nullptr, ShowPage(ClosingPageNumber));
  EXPECT_EQ("Setup", Text(MainWindow));  // in place of "Quenlat Test"
  // Only Cancel, without question.
  EXPECT_EQ(0x104u, ButtonMask);
  EXPECT_FALSE(IsWindowEnabled(FrameButton(1)));
  EXPECT_FALSE(IsWindowEnabled(FrameButton(1007)));
  EXPECT_TRUE(IsWindowEnabled(FrameButton(2)));
  TearDown();

  // Full-screen mode: the frame's caption.
  SetUp();
  SetupFlags = SetupFullScreen;
  CreateWindows(TemplateFrameFullScreen);
  ASSERT_NE(nullptr, ShowPage(ClosingPageNumber));
  EXPECT_EQ("Setup", Text(FrameDialog));
  EXPECT_EQ("Quenlat Test", Text(MainWindow));
  TearDown();

  // A longer text gives its first 98 characters.
  SetUp();
  std::vector<int> resources = testsupport::DefaultTemplateNames();
  resources[TemplateClosingPage] = 108;
  UseTemplates(resources);
  CreateWindows();
  ASSERT_NE(nullptr, ShowPage(ClosingPageNumber));
  EXPECT_EQ(std::string("0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ0123456789ABCDEFGHIJ"
                        "0123456789ABCDEFGHIJ0123456789ABCDEFGH"),
            Text(MainWindow));
}

TEST_F(FinishPages, ClosingPageEndsWithTheCommandsId) {
  std::vector<int> resources = testsupport::DefaultTemplateNames();
  resources[TemplateClosingPage] = 108;
  UseTemplates(resources);
  CreateWindows();
  MessageBoxAnswerer answerer;
  ASSERT_NE(nullptr, ShowPage(ClosingPageNumber));
  Click(FrameButton(2));
  EXPECT_EQ(PageCancel, PageResult);
  EXPECT_TRUE(answerer.Seen().empty()) << testsupport::Describe(answerer.Seen());
  // A button of its own: that id, which runs the closing page again.
  ASSERT_NE(nullptr, ShowPage(ClosingPageNumber));
  Click(Control(1020));
  EXPECT_EQ(1020, PageResult);
}

// The maker's web address is the program's string resource 900, linked
// into this test; the shell opens it by the http scheme's open command,
// here the recorder's for the time of the test.
TEST_F(FinishPages, ClosingPageButtonOpensTheMakersWebPage) {
  const std::string key = "http\\shell\\open\\command";
  testsupport::SavedRegValue saved(HKEY_CLASSES_ROOT, key, "");
  const std::string record = NextRecord();
  ASSERT_TRUE(testsupport::WriteRegString(HKEY_CLASSES_ROOT, key, "",
                                          recorder_.Command(record, "\"%1\"")));
  CreateWindows();
  HWND page = ShowPage(ClosingPageNumber);
  ASSERT_NE(nullptr, page);
  // The default template names that site, on the button and in the text.
  EXPECT_EQ("&Visit www.quenlat.example", Text(Control(1006)));
  std::string texts;
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    texts += Text(child) + "\n";
  EXPECT_NE(std::string::npos, texts.find("visit its web site, www.quenlat.example.")) << texts;
  Click(Control(1006));
  EXPECT_EQ(PageRunning, PageResult);  // the page goes on
  EXPECT_TRUE(OpenedWith(record, {"http://www.quenlat.example/"}));
}

}  // namespace
