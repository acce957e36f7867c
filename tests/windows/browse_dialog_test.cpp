// The directory browser under Wine: the system's real old-style save-file
// dialog, dressed with template 7 of the default templates (built into this
// test as a resource), driven from inside its own modal loop the way a user
// would: typing into control 101, double-clicking directories, pressing OK
// or Cancel.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/path_buffers.h"
#include "package/setup_data.h"
#include "support/scratch_dir.h"
#include "default_templates.h"
#include "windows/setup_data_fixture.h"
#include "wizard/browse_dialog.h"
#include "wizard/dialog_look.h"

namespace {
using testsupport::CurrentDirectory;
using testsupport::ScratchDir;

constexpr int DirectoryList = 0x461;  // the common dialog's lst2
constexpr int DriveList = 0x471;      // its cmb2, the drives
constexpr int BrowserTemplate = 7;

// A TemplateBlock that holds template 7 only: eight u32 offsets, the first
// seven outside the block, then the template's resource bytes.
std::vector<uint8_t> BrowserTemplateBlock() {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(BrowserTemplate),
                              reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (found == nullptr) return {};
  const uint8_t* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  const uint32_t size = SizeofResource(nullptr, found);
  const uint32_t start = (BrowserTemplate + 1) * 4;
  std::vector<uint8_t> block(start, 0xFF);
  std::memcpy(&block[BrowserTemplate * 4], &start, 4);
  block.reserve(start + size);  // GCC 12 sees a false overflow in a growing insert
  block.insert(block.end(), bytes, bytes + size);
  return block;
}

std::string ItemText(HWND dialog, int id) {
  char text[1100] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// ---------------------------------------------------------------------------
// One browse, driven by a thread timer whose procedure the dialog's modal
// loop dispatches: each tick after the browser is up runs the next step. A
// browse still open when the steps have run out, or after MaxTicks, is
// cancelled, so that no test hangs.
using Step = std::function<void(HWND dialog)>;

struct BrowseRun {
  std::vector<Step> steps;
  std::size_t done = 0;
  int ticks = 0;
  bool seen = false;      // the browser was up at some tick
  bool leftOpen = false;  // still up after the last step
  bool timedOut = false;
};

constexpr int TickMs = 20;
constexpr int MaxTicks = 1500;  // 30 s, for a slow emulated machine
BrowseRun* Running;

BOOL CALLBACK NoteBrowser(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpA(name, "#32770") == 0 && IsWindowVisible(window) &&
      GetDlgItem(window, BrowseDirectoryControl) != nullptr &&
      GetDlgItem(window, DirectoryList) != nullptr) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The browser of this thread once it is shown (after its initialisation).
HWND FindBrowser() {
  HWND browser = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), NoteBrowser, reinterpret_cast<LPARAM>(&browser));
  return browser;
}

void CALLBACK DriveBrowser(HWND, UINT, UINT_PTR, DWORD) {
  BrowseRun& run = *Running;
  HWND browser = FindBrowser();
  if (++run.ticks > MaxTicks) {
    run.timedOut = true;
    if (browser != nullptr) PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  if (browser == nullptr) return;
  run.seen = true;
  if (run.done < run.steps.size()) {
    run.steps[run.done++](browser);
  } else if (!run.leftOpen) {
    run.leftOpen = true;
    PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
  }
}

// BrowseForDirectory(owner, directory) with the steps played into it.
int Browse(BrowseRun& run, HWND owner, char* directory) {
  Running = &run;
  const UINT_PTR timer = SetTimer(nullptr, 0, TickMs, DriveBrowser);
  EXPECT_NE(0u, timer);
  const int result = BrowseForDirectory(owner, directory);
  KillTimer(nullptr, timer);
  // What the browse left behind: its WM_TIMER and the IDABORT posted to the
  // dialog that ended on the first one.
  MSG message;
  for (int i = 0; i < 1000 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i)
    DispatchMessageA(&message);
  Running = nullptr;
  EXPECT_FALSE(run.timedOut) << "the browser did not end within " << MaxTicks << " ticks";
  EXPECT_EQ(nullptr, BrowseDirectory) << "the browse buffer outlived the browse";
  return result;
}

// The user's steps.
Step Type(const std::string& text) {
  return [text](HWND dialog) { SetDlgItemTextA(dialog, BrowseDirectoryControl, text.c_str()); };
}
Step Click(int id) {
  return [id](HWND dialog) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
}
Step Read(std::string* text, int id = BrowseDirectoryControl) {
  return [text, id](HWND dialog) { *text = ItemText(dialog, id); };
}

// Double-clicks the entry of a subdirectory (or "..") in the directory
// list, at its place in the list, as the mouse would.
Step Open(const std::string& name) {
  return [name](HWND dialog) {
    HWND list = GetDlgItem(dialog, DirectoryList);
    LRESULT item = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                reinterpret_cast<LPARAM>(("[" + name + "]").c_str()));
    if (item == LB_ERR)
      item = SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                          reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_NE(LB_ERR, item) << "no entry " << name << " in the directory list";
    SendMessageA(list, LB_SETTOPINDEX, WPARAM(item), 0);
    RECT place = {};
    SendMessageA(list, LB_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&place));
    const LPARAM point = MAKELPARAM(place.left + 4, (place.top + place.bottom) / 2);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
      SendMessageA(list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, point);
  };
}

// A 260-byte directory buffer as the directory page hands it over: the
// text, then a pattern behind its terminator that no browse may touch.
struct DirectoryBuffer {
  char bytes[PathBufferSize];
  explicit DirectoryBuffer(const std::string& text) {
    std::memset(bytes, 0xA5, sizeof bytes);
    std::memcpy(bytes, text.c_str(), std::min(text.size() + 1, sizeof bytes - 1));
    bytes[sizeof bytes - 1] = '\0';
  }
  bool operator==(const DirectoryBuffer& other) const {
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
  }
};

class BrowseDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    startDirectory_ = CurrentDirectory();
    testsupport::LoadBlock(BrowserTemplateBlock(), DialogTemplates, DialogTemplatesSize);
    ASSERT_GT(DialogTemplatesSize, 32u) << "template 7 is missing from the test's resources";
    testsupport::LoadGroup(6, {"Quenlat Test", "Pick a directory", "&Directory:", "Dri&ves:"});
    testsupport::LoadGroup(7, {"< Back", "Next >", "Cancel", "Finish", "Take it", "Leave it"});
    ASSERT_TRUE(CreateDirectoryA((scratch_ / "alpha").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((scratch_ / "alpha\\inner").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((scratch_ / "beta").c_str(), nullptr));
    owner_ = MakeOwner(100, 80, 600, 450);
    ASSERT_NE(nullptr, owner_);
  }

  void TearDown() override {
    FailNthAllocation(0);
    if (owner_ != nullptr) DestroyWindow(owner_);
    // The browser moves the current directory; the scratch tree cannot go
    // while it is inside.
    SetCurrentDirectoryA(startDirectory_.c_str());
    testsupport::FreeLoadedData();
  }

  // A top-level window of the given place and size that owns the browser,
  // as the directory page's frame does.
  static HWND MakeOwner(int x, int y, int width, int height) {
    return CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, x, y, width, height,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  }

  ScratchDir scratch_;
  HWND owner_ = nullptr;
  std::string startDirectory_;
};

// ---------------------------------------------------------------------------
TEST_F(BrowseDialog, OkWithoutAMoveGivesTheDirectoryExactlyAsPassed) {
  // Neither a full path nor one the system would write: the browser hands
  // back what it was given, not what the common dialog made of it.
  const std::string passed = scratch_.Path() + "\\alpha\\..\\beta\\";
  DirectoryBuffer directory(passed);
  std::string shown;
  BrowseRun run{{Read(&shown), Click(IDOK)}};
  EXPECT_NE(0, Browse(run, owner_, directory.bytes));
  EXPECT_EQ(passed, shown) << "control 101 at the start";
  EXPECT_EQ(passed, std::string(directory.bytes));
  EXPECT_FALSE(run.leftOpen);
}

TEST_F(BrowseDialog, ShowsTheSetupsTextsInTheDialogFont) {
  DirectoryBuffer directory(scratch_.Path());
  std::string title, directoryLabel, driveLabel, ok, cancel;
  bool fontOnEveryChild = false, fontOnTheDialog = true;
  BrowseRun run{{[&](HWND dialog) {
                   char text[200] = "";
                   GetWindowTextA(dialog, text, sizeof text);
                   title = text;
                   directoryLabel = ItemText(dialog, BrowseDirectoryLabel);
                   driveLabel = ItemText(dialog, BrowseDriveLabel);
                   ok = ItemText(dialog, IDOK);
                   cancel = ItemText(dialog, IDCANCEL);
                   const HFONT font = DialogFont;
                   fontOnEveryChild = font != nullptr;
                   for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
                        child = GetWindow(child, GW_HWNDNEXT))
                     fontOnEveryChild &= reinterpret_cast<HFONT>(SendMessageA(
                                             child, WM_GETFONT, 0, 0)) == font;
                   fontOnTheDialog =
                       reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)) == font;
                 },
                 Click(IDCANCEL)}};
  EXPECT_EQ(0, Browse(run, owner_, directory.bytes));
  EXPECT_EQ("Pick a directory", title);
  EXPECT_EQ("&Directory:", directoryLabel);
  EXPECT_EQ("Dri&ves:", driveLabel);
  EXPECT_EQ("Take it", ok);
  EXPECT_EQ("Leave it", cancel);
  EXPECT_TRUE(fontOnEveryChild) << "every control in DialogFont";
  EXPECT_FALSE(fontOnTheDialog) << "the dialog itself keeps its own font";
}

TEST_F(BrowseDialog, GivesATypedDirectoryAsTyped) {
  const std::string longest(259, 'd');
  const struct {
    std::string typed;
    std::string returned;
    const char* what;
  } cases[] = {
      {"Q:\\Not There\\New Folder", "Q:\\Not There\\New Folder", "a directory that does not exist"},
      {"relative\\dir", "relative\\dir", "not made a full path"},
      {"  spaced  ", "  spaced  ", "blanks kept"},
      {"C:\\", "C:\\", "a drive root"},
      {longest, longest, "259 characters fill the buffer"},
      {longest + "overflow", longest, "a longer text is cut to 259 characters"},
  };
  for (const auto& c : cases) {
    DirectoryBuffer directory(scratch_.Path());
    // The text and its terminator replace the start of the buffer; the
    // bytes behind stay as they were.
    DirectoryBuffer expected = directory;
    std::memcpy(expected.bytes, c.returned.c_str(), c.returned.size() + 1);
    BrowseRun run{{Open("alpha"), Type(c.typed), Click(IDOK)}};
    EXPECT_NE(0, Browse(run, owner_, directory.bytes)) << c.what;
    EXPECT_EQ(c.returned, std::string(directory.bytes)) << c.what;
    EXPECT_TRUE(directory == expected) << c.what << ": bytes behind the terminator changed";
  }
}

TEST_F(BrowseDialog, CancelOrCloseLeavesTheDirectoryUnchanged) {
  const struct {
    Step end;
    const char* what;
  } cases[] = {
      {Click(IDCANCEL), "Cancel"},
      {[](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, "the close box"},
      {[](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); }, "Escape"},
  };
  for (const auto& c : cases) {
    const DirectoryBuffer before(scratch_.Path());
    DirectoryBuffer directory = before;
    BrowseRun run{{Open("alpha"), Type("C:\\Somewhere else"), c.end}};
    EXPECT_EQ(0, Browse(run, owner_, directory.bytes)) << c.what;
    EXPECT_TRUE(directory == before) << c.what << ": the buffer holds " << directory.bytes;
    EXPECT_FALSE(run.leftOpen) << c.what;
  }
}

TEST_F(BrowseDialog, MovingThroughTheDirectoryListShowsEachCurrentDirectory) {
  DirectoryBuffer directory(scratch_.Path());
  std::vector<std::string> shown(4);
  BrowseRun run{{Read(&shown[0]), Open("alpha"), Read(&shown[1]), Open("inner"), Read(&shown[2]),
                 Open(".."), Read(&shown[3]), Click(IDOK)}};
  EXPECT_NE(0, Browse(run, owner_, directory.bytes));
  EXPECT_EQ(scratch_.Path(), shown[0]);
  EXPECT_EQ(scratch_ / "alpha", shown[1]);
  EXPECT_EQ(scratch_ / "alpha\\inner", shown[2]);
  EXPECT_EQ(scratch_ / "alpha", shown[3]);
  EXPECT_EQ(scratch_ / "alpha", std::string(directory.bytes)) << "OK takes the last one shown";
}

// The common dialog may report selection changes while it sets itself up,
// before the hook's WM_INITDIALOG; such a report must not replace the
// caller's directory with whatever is current at that moment.
HHOOK EarlyHook;
bool EarlyReportSent;

LRESULT CALLBACK ReportSelectionEarly(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && !EarlyReportSent && !BrowseInitialized && BrowseDirectory != nullptr &&
      SelChangeMessage != 0 && sent->message == WM_COMMAND &&
      GetDlgItem(sent->hwnd, BrowseDirectoryControl) != nullptr &&
      GetDlgItem(sent->hwnd, DirectoryList) != nullptr) {
    EarlyReportSent = true;
    SendMessageA(sent->hwnd, SelChangeMessage, DirectoryList, 0);
    SendMessageA(sent->hwnd, SelChangeMessage, DriveList, 0);
  }
  return CallNextHookEx(EarlyHook, code, wParam, lParam);
}

TEST_F(BrowseDialog, SelectionReportsBeforeInitialisationLeaveTheDirectoryAlone) {
  // The current directory differs from the one passed: an early report
  // that was shown would put beta in place of alpha.
  ASSERT_TRUE(SetCurrentDirectoryA((scratch_ / "beta").c_str()));
  const std::string passed = scratch_ / "alpha";
  DirectoryBuffer directory(passed);
  EarlyReportSent = false;
  EarlyHook = SetWindowsHookExA(WH_CALLWNDPROC, ReportSelectionEarly, nullptr, GetCurrentThreadId());
  ASSERT_NE(nullptr, EarlyHook);
  std::string shown;
  BrowseRun run{{Read(&shown), Click(IDOK)}};
  const int result = Browse(run, owner_, directory.bytes);
  UnhookWindowsHookEx(EarlyHook);
  ASSERT_TRUE(EarlyReportSent) << "the common dialog sent no message before its initialisation";
  EXPECT_NE(0, result);
  EXPECT_EQ(passed, shown);
  EXPECT_EQ(passed, std::string(directory.bytes));
}

TEST_F(BrowseDialog, OkWithAnEmptyDirectoryIsLeftToTheCommonDialog) {
  const DirectoryBuffer before(scratch_.Path());
  DirectoryBuffer directory = before;
  bool openAfterOk = false;
  BrowseRun run{{Type(""), Click(IDOK), [&](HWND) { openAfterOk = true; }, Click(IDCANCEL)}};
  EXPECT_EQ(0, Browse(run, owner_, directory.bytes));
  EXPECT_TRUE(openAfterOk) << "OK with nothing in 101 ended the dialog";
  EXPECT_TRUE(directory == before);
}

// ---------------------------------------------------------------------------
// Where the browser goes: centred on its owner, or on the screen without
// one, but never above or left of the screen's top-left corner.
TEST_F(BrowseDialog, CentresOnTheOwnerWithoutLeavingTheScreenOrigin) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const struct {
    RECT owner;  // left, top, right, bottom; empty: no owner
    bool atOriginX, atOriginY;
    const char* what;
  } cases[] = {
      {{100, 80, 700, 530}, false, false, "an owner larger than the browser"},
      {{10, 20, 60, 50}, true, true, "an owner smaller than the browser near the origin"},
      {{-400, -300, 0, 0}, true, true, "an owner left of and above the screen"},
      {{-150, 300, 250, 700}, true, false, "an owner partly off the left edge"},
      {{300, -150, 700, 250}, false, true, "an owner partly off the top edge"},
      {{screenWidth - 100, screenHeight - 80, screenWidth + 100, screenHeight + 80}, false, false,
       "an owner over the bottom-right corner: centred on it"},
      {{0, 0, 0, 0}, false, false, "no owner: the screen"},
  };
  for (const auto& c : cases) {
    HWND owner = nullptr;
    RECT reference = {0, 0, screenWidth, screenHeight};
    if (!IsRectEmpty(&c.owner)) {
      owner = MakeOwner(c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                        c.owner.bottom - c.owner.top);
      ASSERT_NE(nullptr, owner) << c.what;
      GetWindowRect(owner, &reference);
      ASSERT_EQ(c.owner.left, reference.left) << c.what << ": the system moved the owner";
      ASSERT_EQ(c.owner.top, reference.top) << c.what << ": the system moved the owner";
    }
    DirectoryBuffer directory(scratch_.Path());
    RECT placed = {};
    BrowseRun run{{[&](HWND dialog) { GetWindowRect(dialog, &placed); }, Click(IDCANCEL)}};
    Browse(run, owner, directory.bytes);
    if (owner != nullptr) DestroyWindow(owner);

    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    ASSERT_GT(width, 0) << c.what;
    const int x = reference.left + (reference.right - reference.left - width) / 2;
    const int y = reference.top + (reference.bottom - reference.top - height) / 2;
    EXPECT_EQ(c.atOriginX ? 0 : x, placed.left) << c.what;
    EXPECT_EQ(c.atOriginY ? 0 : y, placed.top) << c.what;
    EXPECT_EQ(c.atOriginX, x < 0) << c.what << ": the case does not test what it says";
    EXPECT_EQ(c.atOriginY, y < 0) << c.what << ": the case does not test what it says";
  }
}

// ---------------------------------------------------------------------------
// When the browser cannot be shown, nothing is and the directory stays.
TEST_F(BrowseDialog, WithoutMemoryShowsNothingAndLeavesTheDirectory) {
  // The browse buffer, the file buffer and the record, in that order.
  for (unsigned failing = 1; failing <= 3; ++failing) {
    const DirectoryBuffer before(scratch_.Path());
    DirectoryBuffer directory = before;
    BrowseRun run{{Click(IDOK)}};
    FailNthAllocation(failing);
    EXPECT_EQ(0, Browse(run, owner_, directory.bytes)) << "allocation " << failing;
    FailNthAllocation(0);
    EXPECT_FALSE(run.seen) << "allocation " << failing;
    EXPECT_TRUE(directory == before) << "allocation " << failing;
  }
}

// Without its template, and with a damaged one (its item count runs past
// the working copy), which counts as a dialog that cannot be created.
TEST_F(BrowseDialog, WithoutASoundTemplateShowsNothingAndLeavesTheDirectory) {
  std::vector<uint8_t> damaged = BrowserTemplateBlock();
  testsupport::DamageItemCount(damaged, BrowserTemplate);
  const std::vector<uint8_t> blocks[] = {{}, damaged};
  for (const std::vector<uint8_t>& block : blocks) {
    SCOPED_TRACE(block.empty() ? "no template" : "damaged template");
    testsupport::LoadBlock(block, DialogTemplates, DialogTemplatesSize);
    const DirectoryBuffer before(scratch_.Path());
    DirectoryBuffer directory = before;
    BrowseRun run{{Click(IDOK)}};
    EXPECT_EQ(0, Browse(run, owner_, directory.bytes));
    EXPECT_FALSE(run.seen);
    EXPECT_TRUE(directory == before);
  }
}

TEST_F(BrowseDialog, ASecondBrowseStillFollowsTheDirectoryList) {
  DirectoryBuffer directory(scratch_.Path());
  BrowseRun first{{Click(IDCANCEL)}};
  Browse(first, owner_, directory.bytes);
  const UINT registered = SelChangeMessage;
  EXPECT_EQ(RegisterWindowMessageA("commdlg_LBSelChangedNotify"), registered);
  BrowseRun second{{Open("beta"), Click(IDOK)}};
  EXPECT_NE(0, Browse(second, owner_, directory.bytes));
  EXPECT_EQ(registered, SelChangeMessage);
  EXPECT_EQ(scratch_ / "beta", std::string(directory.bytes));
}

}  // namespace
