// The welcome, information, directory and ready pages of the genuine setup
// program, driven from outside: navigation with and without an information
// text, the space figures, the typed directory made a full path, entered or
// created on request, refused in every form that cannot be used, the space
// and access check with its questions, the read-only question of the ready
// page, the directory that may not be edited, the single start page, and
// damaged and absent templates.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "default_templates.h"
#include "support/page_controls.h"
#include "support/setup_driver.h"
#include "support/wine_drive.h"

namespace {
using testsupport::Exists;
using namespace testsupport::controls;
using testsupport::RunningSetup;
using testsupport::ScratchDir;
using testsupport::ScopedWineDrive;
using testsupport::SetupScript;

// Controls of the pages (the default templates' ids).

// The directory list of the browser (the common dialog's lst2).
constexpr int BrowserDirectoryList = 0x461;

// Free space of the drive as the page shows it: whole KB, then MB rounded up.
uint64_t FreeMB(const std::string& root) {
  ULARGE_INTEGER available = {}, total = {};
  if (!GetDiskFreeSpaceExA(root.c_str(), &available, &total, nullptr)) return 0;
  return (available.QuadPart / 1024 + 1023) / 1024;
}

// The window that has the keyboard focus in the setup's thread.
HWND FocusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  DWORD thread = GetWindowThreadProcessId(window, nullptr);
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The runner's small file system (256 KB, mounted by a root run of
// tests/wine/start.sh) as a Unix path; empty without it.
std::string FullFileSystem() {
  const char* root = std::getenv("SETUP_WINE_ROOT");
  if (root == nullptr) return "";
  std::string folder = std::string(root) + "/fixtures/full";
  std::string windows = "Z:" + folder;
  for (char& c : windows)
    if (c == '/') c = '\\';
  ULARGE_INTEGER available, total;
  if (!GetDiskFreeSpaceExA((windows + "\\").c_str(), &available, &total, nullptr) ||
      total.QuadPart > 1024 * 1024)
    return "";
  return folder;
}

// The setup file with its TemplateBlock replaced by the given one. The
// building tool refuses damaged and missing templates, so they are planted
// in the built file: the loader takes the last block of an id, and a plain
// block 0x1242 put in just before the file-data block (0x7f7f) replaces the
// one that the tool wrote. The setup data begins at the program part's
// length, which the patch area holds behind its tag and marker.
bool PlantTemplateBlock(const std::string& setup, const std::vector<uint8_t>& block) {
  std::string file = ScratchDir::ReadFile(setup);
  auto u32 = [&file](std::size_t at) {
    uint32_t v = 0;
    if (at + 4 <= file.size()) std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  const std::size_t area = file.find(std::string("ww\x67\x54\x29\x48", 6));
  if (area == std::string::npos) return false;
  for (std::size_t at = u32(area + 6); at + 8 <= file.size(); at += 8 + std::size_t(u32(at + 4))) {
    if ((u32(at) & 0xFFFF) != 0x7F7F) continue;
    std::string planted = std::string("\x42\x12\0\0", 4) + std::string(4, '\0');
    const uint32_t size = uint32_t(block.size());
    std::memcpy(&planted[4], &size, 4);
    planted.append(block.begin(), block.end());
    file.insert(at, planted);
    HANDLE out = CreateFileA(setup.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    bool ok = out != INVALID_HANDLE_VALUE &&
              WriteFile(out, file.data(), DWORD(file.size()), &written, nullptr) &&
              written == file.size();
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    return ok;
  }
  return false;
}

class WizardPages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SETUP_MKSETUP") == nullptr)
      GTEST_SKIP() << "run by tests/wine/wizard_run.sh";
    // The setup program inherits this as its current directory.
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof current, current);
    previousDirectory_ = current;
    ASSERT_TRUE(SetCurrentDirectoryA(dir_.Path().c_str()));
  }
  void TearDown() override {
    program_.reset();
    if (!previousDirectory_.empty()) SetCurrentDirectoryA(previousDirectory_.c_str());
  }

  // A script whose default directory lies in the scratch directory.
  SetupScript Script(const std::string& defaultDir = "App") {
    SetupScript script;
    script.Set("Setup", "DefaultDir", dir_ / defaultDir);
    return script;
  }

  // A file of the given size in the scratch directory, added to the script.
  void AddFile(SetupScript& script, const std::string& name, std::size_t size) {
    dir_.WriteFile("src-" + name, std::string(size, 'q'));
    script.AddFile(name, {{"Source", "src-" + name}, {"Destination", name}});
  }

  // Builds the setup, with its templates replaced by the given block when
  // there is one, and starts it at its first page (title).
  void Start(const SetupScript& script, const std::string& firstTitle = "Page 0",
             const std::vector<uint8_t>& templates = {}) {
    std::string error;
    std::string setup = testsupport::BuildSetupFile(dir_.Path(), script, "SETUP.EXE", &error);
    ASSERT_FALSE(setup.empty()) << error;
    if (!templates.empty()) {
      ASSERT_TRUE(PlantTemplateBlock(setup, templates));
    }
    program_.reset(new RunningSetup("\"" + setup + "\""));
    ASSERT_TRUE(program_->Started());
    std::string seen;
    page_ = program_->WaitForPage(firstTitle, 60000, nullptr, &seen);
    ASSERT_NE(page_, nullptr) << "last title: " << seen;
  }

  // Waits for the page of the title after the one shown before.
  void Await(const std::string& title) {
    std::string failure;
    HWND next = program_->WaitForNextPage(title, 30000, page_, &failure);
    ASSERT_NE(nullptr, next) << failure;
    page_ = next;
  }

  // Presses a frame button and waits for the page of the title.
  void Press(int button, const std::string& title) {
    program_->ClickFrame(button);
    Await(title);
  }

  // Presses Next on the ready page: the wizard goes on to the progress page
  // (or, after a quick installation, already to the finish page).
  void PressInstall() {
    program_->ClickFrame(IDOK);
    DWORD start = GetTickCount();
    std::string title;
    while ((title = program_->Title()) == "Page 3" && program_->OpenMessageBox() == nullptr &&
           GetTickCount() - start < 30000)
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, 0);
    EXPECT_TRUE(title == "Page 4" || title == "Page 5") << title;
  }

  // Types the directory and presses Next on the directory page.
  void NextWith(const std::string& directory) {
    ASSERT_TRUE(program_->SetPageText(DirectoryEdit, directory));
    program_->ClickFrame(IDOK);
  }

  // Next on the directory page for a directory that does not exist yet:
  // (6,6) answered with Yes, then the ready page, and the directory exists.
  void NextCreating(const std::string& directory) {
    program_->ClickFrame(IDOK);
    EXPECT_EQ(program_->AnswerMessageBox(IDYES), "Message 6,6");
    ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
    EXPECT_TRUE(Exists(directory));
  }

  // The directory page is still the page shown, with no box open.
  void ExpectDirectoryPageStays() {
    EXPECT_EQ(program_->OpenMessageBox(), nullptr);
    EXPECT_EQ(program_->Page(), page_);
    EXPECT_EQ(program_->Title(), "Page 2");
    EXPECT_EQ(program_->PageText(SecondText), "Text 2,2");
  }

  ScratchDir dir_;
  std::unique_ptr<RunningSetup> program_;
  HWND page_ = nullptr;

 private:
  std::string previousDirectory_;
};

TEST_F(WizardPages, WithAnInformationTextEveryPageComesInTurn) {
  ASSERT_NO_FATAL_FAILURE(Start(Script()));
  EXPECT_FALSE(program_->FrameEnabled(BackButton));
  EXPECT_TRUE(program_->FrameEnabled(IDOK));
  EXPECT_EQ(program_->PageText(MainText), "Text 0,1");
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 1"));
  EXPECT_TRUE(program_->FrameEnabled(BackButton));
  EXPECT_EQ(program_->PageText(MainText), "Text 1,1");
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 1"));
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 0"));
}

// The default templates (built into this test as resources, as the tool
// stores them) through the program's loader, with one of them absent or
// damaged (its item count runs past its working copy). An absent page
// template passes its page over. A damaged one is one that Windows cannot
// create: its page ends as after Cancel and the wizard goes on at the
// closing page; nothing is installed. The welcome and the ready page share
// template 5: with it damaged the closing page comes first, not the pages
// after the welcome page and the installation without the ready page. With
// the frame's damaged no page shows and the program ends, as when the frame
// cannot be created.
TEST_F(WizardPages, AnAbsentTemplateIsPassedOverAndADamagedOneCancels) {
  const std::vector<uint8_t> sound = testsupport::TemplateBlockOf(testsupport::DefaultTemplateNames());
  std::vector<uint8_t> absent = sound;
  const uint32_t end = uint32_t(absent.size());
  std::memcpy(&absent[2 * 4], &end, 4);  // the directory page's entry
  SetupScript script = Script();
  AddFile(script, "app.txt", 100);
  ASSERT_NO_FATAL_FAILURE(Start(script, "Page 0", absent));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 1"));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 3"));
  program_.reset();

  struct DamagedCase {
    const char* what;
    int number;
    std::vector<std::string> pages;  // the titles shown, Next pressed on each but the last
  } cases[] = {
      {"the directory page's template", 2, {"Page 0", "Page 1", "Setup"}},
      {"template 5 of the welcome and ready pages", 5, {"Setup"}},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> damaged = sound;
    testsupport::DamageItemCount(damaged, c.number);
    ASSERT_NO_FATAL_FAILURE(Start(script, c.pages[0], damaged));
    for (std::size_t i = 1; i < c.pages.size(); ++i)
      ASSERT_NO_FATAL_FAILURE(Press(IDOK, c.pages[i]));
    // The closing page ends the setup without a question.
    program_->ClickFrame(IDCANCEL);
    EXPECT_EQ(0u, program_->WaitForExit());
    EXPECT_FALSE(Exists(dir_ / "App"));
    program_.reset();
  }

  // The frame's item count damaged, and its last item given an odd size of
  // creation data, which Wine would create but the walk refuses.
  std::vector<uint8_t> frames[2] = {sound, sound};
  testsupport::DamageItemCount(frames[0], 0);
  testsupport::GiveOddCreationData(frames[1], 0);
  for (const std::vector<uint8_t>& frame : frames) {
    std::string error;
    std::string setup = testsupport::BuildSetupFile(dir_.Path(), script, "FRAME.EXE", &error);
    ASSERT_FALSE(setup.empty()) << error;
    ASSERT_TRUE(PlantTemplateBlock(setup, frame));
    RunningSetup frameless("\"" + setup + "\"");
    ASSERT_TRUE(frameless.Started());
    // With a frame the program would wait for the user.
    EXPECT_EQ(0u, frameless.WaitForExit(15000));
    EXPECT_FALSE(Exists(dir_ / "App"));
  }
}

TEST_F(WizardPages, WithoutAnInformationTextTheInformationPageIsPassedOver) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 0"));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  ASSERT_NO_FATAL_FAILURE(NextCreating(dir_ / "App"));
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 2"));
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 0"));
}

// A message to a control of the setup program; 0 when it does not answer.
LRESULT Ask(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutA(control, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result);
  return LRESULT(result);
}

// The top of a character in the edit control's client area.
int TopOf(HWND edit, std::size_t index) {
  return short(HIWORD(Ask(edit, EM_POSFROMCHAR, index)));
}

// The longest information text that the building tool takes, 1,023 bytes
// in paragraphs, is all in the default template's control 1000: a
// read-only multi-line edit control with a vertical scroll bar, in which
// the end of the text that did not fit can be scrolled into view. It does
// not take the focus, and the page clips it out of its own painting.
TEST_F(WizardPages, TheLongestInformationTextCanBeReadToItsEnd) {
  std::string escaped, stored;
  for (int sentence = 1; stored.size() < 1023; ++sentence) {
    std::string words = "Sentence " + std::to_string(sentence) +
                        " of the information text, long enough to wrap. ";
    if (sentence % 4 == 0) {
      escaped += words + "\\n\\n";
      stored += words + "\r\n\r\n";
    } else {
      escaped += words;
      stored += words;
    }
  }
  const std::string end = "The end.";
  std::size_t cut = 1023 - end.size();
  while (stored.size() > cut) {  // back to a whole character of the escaped text
    stored.pop_back();
    if (escaped.back() == 'n' && escaped.size() >= 2 && escaped[escaped.size() - 2] == '\\') {
      escaped.resize(escaped.size() - 2);
      stored.pop_back();
    } else {
      escaped.pop_back();
    }
  }
  while (stored.size() < cut) {
    stored += 'x';
    escaped += 'x';
  }
  stored += end;
  escaped += end;
  ASSERT_EQ(stored.size(), 1023u);
  SetupScript script = Script();
  script.Set("Strings1", "1", escaped);
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 1"));

  HWND text = program_->PageControl(MainText);
  ASSERT_NE(text, nullptr);
  char kind[16] = "";
  GetClassNameA(text, kind, sizeof kind);
  EXPECT_STRCASEEQ(kind, "Edit");
  const LONG wanted = ES_MULTILINE | ES_READONLY | WS_VSCROLL;
  EXPECT_EQ(GetWindowLongA(text, GWL_STYLE) & (wanted | WS_TABSTOP), wanted);
  EXPECT_EQ(program_->PageText(MainText), stored);

  RECT client;
  ASSERT_TRUE(GetClientRect(text, &client));
  const int first = TopOf(text, 0);
  const int lineHeight = TopOf(text, Ask(text, EM_LINEINDEX, 1)) - first;
  ASSERT_GT(lineHeight, 0);
  EXPECT_GE(first, 0);
  EXPECT_LT(first, lineHeight) << "the text does not start at the top";
  EXPECT_GT(TopOf(text, stored.size() - 1), client.bottom) << "the text fits without scrolling";
  Ask(text, WM_VSCROLL, SB_BOTTOM);
  const int last = TopOf(text, stored.size() - 1);
  EXPECT_GE(last, 0);
  EXPECT_LE(last + lineHeight, client.bottom);
  EXPECT_GT(Ask(text, EM_GETFIRSTVISIBLELINE), 0);

  // The page's own repaint does not cover the control's text.
  EXPECT_NE(GetWindowLongA(program_->Page(), GWL_STYLE) & WS_CLIPCHILDREN, 0);
  // The control has not taken the focus (which would select the whole text
  // and keep Enter from the frame's Next button).
  EXPECT_NE(FocusOf(text), text);
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
}

// Files of 1 and 32,769 bytes count 32 KB and 64 KB: 1 MB.
TEST_F(WizardPages, TheRequiredSpaceCountsWhole32KBAndTheFreeSpaceIsTheDrives) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  AddFile(script, "one.bin", 1);
  AddFile(script, "two.bin", 32769);
  ASSERT_NO_FATAL_FAILURE(Start(script));
  uint64_t freeBefore = FreeMB("C:\\");
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  uint64_t freeAfter = FreeMB("C:\\");
  EXPECT_EQ(program_->PageText(RequiredSpaceLabel), "Required:");
  EXPECT_EQ(program_->PageText(FreeSpaceLabel), "Available:");
  EXPECT_EQ(program_->PageText(RequiredSpaceText), "1 MB");
  std::string shown = program_->PageText(FreeSpaceText);
  uint64_t shownMB = std::strtoull(shown.c_str(), nullptr, 10);
  EXPECT_EQ(shown, std::to_string(shownMB) + " MB");
  EXPECT_GE(shownMB + 1, std::min(freeBefore, freeAfter)) << shown;
  EXPECT_LE(shownMB, std::max(freeBefore, freeAfter) + 1) << shown;
  EXPECT_EQ(program_->PageText(DirectoryEdit), dir_ / "App");
}

// No files: 0 MB; the figure's text is cut to 99 characters.
TEST_F(WizardPages, NoFilesNeedNoSpaceAndALongFigureTextIsCut) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  script.Set("Strings2", "7", "%d" + std::string(150, 'w'));
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  EXPECT_EQ(program_->PageText(RequiredSpaceText), "0" + std::string(98, 'w'));
}

// The free space is asked of the drive only when the root of the typed
// text changes: a drive whose folder appears while its root stays typed
// keeps the figure of its first question (0 MB, unknown); another root and
// back asks again, and so do Next, Browse and coming back to the page.
TEST_F(WizardPages, TheFreeSpaceIsAskedOnlyWhenTheRootChanges) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  const std::string folder = dir_ / "later";
  ScopedWineDrive later(testsupport::UnusedDriveLetter(), DRIVE_FIXED,
                        testsupport::UnixPath(dir_.Path()) + "/later");
  ASSERT_TRUE(later.Defined());
  const std::string root = later.Drive() + "\\";
  auto typed = [&](const std::string& text) {
    EXPECT_TRUE(program_->SetPageText(DirectoryEdit, text));
    return program_->PageText(FreeSpaceText);
  };
  // The figure of the drive while its folder exists: that of the scratch
  // directory's disk, which holds the folder (others write to that disk
  // meanwhile, so within 2%).
  auto expectDrivesFigure = [&](const std::string& shown) {
    const uint64_t shownMB = std::strtoull(shown.c_str(), nullptr, 10);
    const uint64_t diskMB = FreeMB(dir_.Path().substr(0, 3));
    EXPECT_EQ(shown, std::to_string(shownMB) + " MB");
    EXPECT_GT(shownMB, 1u);
    EXPECT_LE(shownMB, diskMB + diskMB / 50 + 1);
    EXPECT_GE(shownMB + diskMB / 50 + 1, diskMB);
  };

  EXPECT_EQ(typed(root + "App"), "0 MB");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_GT(FreeMB(root), 1u);
  EXPECT_EQ(typed(root + "Apps"), "0 MB");
  EXPECT_EQ(typed(root), "0 MB");
  EXPECT_NE(typed(dir_ / "App"), "0 MB");
  expectDrivesFigure(typed(root + "Apps"));

  // Next forgets the figure (here a Next that stays: No to (6,6)).
  ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
  expectDrivesFigure(typed(root + "Apps\\Sub"));
  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDNO), "Message 6,6");
  EXPECT_EQ(typed(root + "Apps\\Su"), "0 MB");

  // Browse forgets it as well, even when the browser is cancelled and the
  // text comes back as it was.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  program_->ClickPage(BrowseButton);
  HWND browser = program_->WaitForDialogWithControl(BrowserDirectoryList);
  ASSERT_NE(nullptr, browser);
  ASSERT_TRUE(testsupport::PressDialogButton(browser, IDCANCEL));
  std::string shown;
  for (DWORD start = GetTickCount();
       (shown = program_->PageText(FreeSpaceText)) == "0 MB" && GetTickCount() - start < 10000;)
    testsupport::PollPause();
  expectDrivesFigure(shown);
  EXPECT_EQ(program_->PageText(DirectoryEdit), root + "Apps\\Su");
  ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));

  // Entering the page asks again, whatever root was asked last.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 0"));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  EXPECT_EQ(program_->PageText(DirectoryEdit), root + "Apps\\Su");
  expectDrivesFigure(program_->PageText(FreeSpaceText));
  ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
}

// A typed directory may have at most 259 characters: 260 are refused at
// once with (6,5), before any question, rather than cut to 259 that name
// another directory. Here the extra characters are "." components of an
// existing directory, so the 259 cut from 260 would pass as well; 259
// themselves pass on to the ready page.
TEST_F(WizardPages, ATypedDirectoryOf260CharactersIsRefusedAnd259Pass) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  ASSERT_TRUE(CreateDirectoryA((dir_ / "App").c_str(), nullptr));
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  // The directory, then "\." until the length is reached (and one "\" when
  // the room left is odd, which names the same directory).
  auto padded = [&](std::size_t length) {
    std::string text = dir_ / "App";
    while (text.size() + 2 <= length) text += "\\.";
    if (text.size() < length) text += "\\";
    return text;
  };
  for (std::size_t length : {std::size_t(260), std::size_t(261)}) {
    SCOPED_TRACE(length);
    const std::string typed = padded(length);
    ASSERT_EQ(length, typed.size());
    NextWith(typed);
    EXPECT_EQ(program_->AnswerMessageBox(IDOK), "Message 6,5");
    ExpectDirectoryPageStays();
    EXPECT_EQ(program_->PageText(DirectoryEdit), typed);
  }
  const std::string typed = padded(259);
  ASSERT_EQ(259u, typed.size());
  NextWith(typed);
  ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
  EXPECT_EQ(program_->PageText(SecondText), "Folder: " + (dir_ / "App"));
}

// A directory typed relative to the current directory, and Next by the
// Enter key in the edit control, which keeps the focus while the question
// is open: the directory is created as the full path, and the ready page
// and the directory page afterwards show that full path.
TEST_F(WizardPages, ARelativeDirectoryBecomesAFullPath) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  HWND edit = program_->PageControl(DirectoryEdit);
  ASSERT_EQ(FocusOf(edit), edit) << "the edit control has no focus";
  ASSERT_TRUE(program_->SetPageText(DirectoryEdit, "Rel\\Dir"));
  PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
  EXPECT_EQ(program_->AnswerMessageBox(IDYES), "Message 6,6");
  ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
  const std::string full = dir_ / "Rel\\Dir";
  EXPECT_TRUE(Exists(full));
  EXPECT_EQ(program_->PageText(SecondText), "Folder: " + full);
  EXPECT_EQ(program_->FrameText(IDOK), "Install");
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 2"));
  EXPECT_EQ(program_->PageText(DirectoryEdit), full);
  EXPECT_EQ(program_->FrameText(IDOK), "Next");
}

TEST_F(WizardPages, AMissingDirectoryIsCreatedOnlyAfterYes) {
  SetupScript script = Script("New\\Deeper");
  script.Remove("Strings1", "1");
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDNO), "Message 6,6");
  ExpectDirectoryPageStays();
  EXPECT_FALSE(Exists(dir_ / "New"));

  ASSERT_NO_FATAL_FAILURE(NextCreating(dir_ / "New\\Deeper"));
  EXPECT_EQ(program_->PageText(SecondText), "Folder: " + (dir_ / "New\\Deeper"));
  // No read-only file was met: Next goes on without a question.
  PressInstall();
}

// Every directory that cannot be used ends in the messages, the page stays
// and nothing is left behind as if it had worked.
TEST_F(WizardPages, ADirectoryThatCannotBeUsedKeepsThePage) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));

  // A drive letter that names no drive, and one whose folder is missing
  // (a drive without its disk).
  ScopedWineDrive noDisk(testsupport::UnusedDriveLetter(), DRIVE_CDROM,
                         testsupport::UnixPath(dir_.Path()) + "/no-disk");
  const char absentLetter = testsupport::UnusedDriveLetter();
  ASSERT_NE(absentLetter, 0);
  const std::string absentDrive = std::string(1, char(absentLetter - 'a' + 'A')) + ":";

  struct Case {
    std::string typed;
    bool asked;  // (6,6) comes first, answered with Yes
    std::string mustNotExist;
  };
  std::vector<Case> cases = {
      {"", false, ""},
      {std::string(300, 'a'), false, dir_ / std::string(200, 'a')},
      // Short enough to type, too long as a full path.
      {std::string(250, 'r'), false, dir_ / std::string(200, 'r')},
      {dir_ / "bad|name\\sub", true, dir_ / "bad|name"},
      {dir_ / "made\\wild*card", true, dir_ / "made\\wild*card"},
      {absentDrive + "\\Product", true, ""},
      {"\\\\nohost.invalid\\share\\Product", true, ""},
  };
  EXPECT_TRUE(noDisk.Defined()) << "no drive without a disk: that case is left out";
  if (noDisk.Defined()) cases.push_back({noDisk.Drive() + "\\Product", true, ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    NextWith(c.typed);
    if (c.asked) {
      EXPECT_EQ(program_->AnswerMessageBox(IDYES), "Message 6,6");
    }
    EXPECT_EQ(program_->AnswerMessageBox(IDOK), "Message 6,5");
    ExpectDirectoryPageStays();
    if (!c.mustNotExist.empty()) {
      EXPECT_FALSE(Exists(c.mustNotExist));
    }
  }
  EXPECT_FALSE(Exists(dir_ / "App"));
  // The same page still takes a good directory.
  ASSERT_TRUE(program_->SetPageText(DirectoryEdit, dir_ / "Good"));
  ASSERT_NO_FATAL_FAILURE(NextCreating(dir_ / "Good"));
}

// Without DirEditable the directory cannot be typed or browsed, yet Next
// still creates and checks it.
TEST_F(WizardPages, ADirectoryThatMayNotBeEditedIsStillCreated) {
  SetupScript script = Script("Fixed");
  script.Set("Setup", "DirEditable", "no");
  script.Remove("Strings1", "1");
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  HWND edit = program_->PageControl(DirectoryEdit);
  EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(program_->PageEnabled(BrowseButton));
  ASSERT_NO_FATAL_FAILURE(NextCreating(dir_ / "Fixed"));
}

// With a start page only that page runs: Next on the directory page ends
// the run without a question and without a check.
TEST_F(WizardPages, WithAStartPageNextRunsNoCheck) {
  SetupScript script = Script("Never");
  script.Set("Setup", "StartPage", "2");
  ASSERT_NO_FATAL_FAILURE(Start(script, "Page 2"));
  EXPECT_TRUE(program_->PageEnabled(BrowseButton));
  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->WaitForExit(), 0u);
  EXPECT_FALSE(Exists(dir_ / "Never"));
}

// A read-only destination file that can be made writable passes the check
// and keeps its attribute; the ready page then asks (6,7): No stays, Yes
// goes on. The ready page's text is cut to 1,023 characters.
TEST_F(WizardPages, AReadOnlyDestinationMakesTheReadyPageAsk) {
  SetupScript script = Script();
  script.Remove("Strings1", "1");
  script.Set("Strings3", "2", std::string(1000, 'x') + "%s");
  AddFile(script, "data.txt", 100);
  ASSERT_TRUE(CreateDirectoryA((dir_ / "App").c_str(), nullptr));
  const std::string existing = dir_.WriteFile("App\\data.txt", "old");
  ASSERT_TRUE(SetFileAttributesA(existing.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 3"));
  EXPECT_TRUE(GetFileAttributesA(existing.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(program_->PageText(SecondText),
            (std::string(1000, 'x') + (dir_ / "App")).substr(0, 1023));

  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDNO), "Message 6,7");
  EXPECT_EQ(program_->OpenMessageBox(), nullptr);
  EXPECT_EQ(program_->Page(), page_);
  ASSERT_NO_FATAL_FAILURE(Press(BackButton, "Page 2"));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 3"));
  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDYES), "Message 6,7");
  ASSERT_NO_FATAL_FAILURE(Await("Page 4"));
}

// A destination file that stays read-only (the runner's fixture, owned by
// another user): the box joins (6,8), two line feeds and (6,9) with the
// path, cut to 1,023 characters; the status texts come back and the page
// stays.
TEST_F(WizardPages, AFileThatCannotBeMadeWritableKeepsThePage) {
  const char* root = std::getenv("SETUP_WINE_ROOT");
  std::string fixtures = root ? "Z:" + std::string(root) + "/fixtures" : "";
  for (char& c : fixtures)
    if (c == '/') c = '\\';
  if (fixtures.empty() || !Exists(fixtures + "\\readonly.txt"))
    GTEST_SKIP() << "no fixture of another owner (needs a root run of tests/wine/start.sh)";
  SetupScript script = Script();
  script.Set("Setup", "DefaultDir", fixtures);
  script.Remove("Strings1", "1");
  const std::string heading(1000, 'h');
  script.Set("Strings6", "8", heading);
  AddFile(script, "readonly.txt", 10);
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDOK),
            (heading + "\n\nMessage 6,9 " + fixtures + "\\readonly.txt").substr(0, 1023));
  ExpectDirectoryPageStays();
  EXPECT_EQ(program_->PageText(ThirdText), "Text 2,3");
  EXPECT_EQ(program_->PageText(FourthText), "Text 2,4");
}

// A drive with too little room (the runner's 256 KB file system as a
// drive): the free space shows 1 MB; (6,11) answered No keeps the page,
// Yes goes on.
TEST_F(WizardPages, TooLittleSpaceAsksWhetherToGoOn) {
  const std::string full = FullFileSystem();
  if (full.empty()) GTEST_SKIP() << "no small file system (needs a root run of tests/wine/start.sh)";
  const char letter = testsupport::UnusedDriveLetter();
  ScopedWineDrive drive(letter, DRIVE_FIXED, full);
  ASSERT_TRUE(drive.Defined());
  const std::string product = drive.Drive() + "\\quenlat-pages-" + std::to_string(GetCurrentProcessId());
  // The small file system is the runner's: the directory goes again, after
  // the program (whose current directory it becomes).
  struct RemoveAtEnd {
    std::unique_ptr<RunningSetup>& program;
    std::string path;
    ~RemoveAtEnd() {
      program.reset();
      testsupport::RemoveTree(path);
    }
  } removeAtEnd{program_, product};
  SetupScript script = Script();
  script.Set("Setup", "DefaultDir", product);
  script.Remove("Strings1", "1");
  AddFile(script, "big.bin", 300 * 1024);
  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  EXPECT_EQ(program_->PageText(FreeSpaceText), "1 MB");
  EXPECT_EQ(program_->PageText(RequiredSpaceText), "1 MB");

  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDYES), "Message 6,6");
  // While the question is open the page shows the checking text.
  ASSERT_NE(program_->WaitForMessageBox(), nullptr);
  EXPECT_EQ(program_->PageText(SecondText), "Checking");
  EXPECT_EQ(program_->PageText(ThirdText), "");
  EXPECT_EQ(program_->PageText(FourthText), "");
  EXPECT_EQ(program_->AnswerMessageBox(IDNO), "Message 6,11");
  ExpectDirectoryPageStays();
  EXPECT_EQ(program_->PageText(ThirdText), "Text 2,3");

  program_->ClickFrame(IDOK);
  EXPECT_EQ(program_->AnswerMessageBox(IDYES), "Message 6,11");
  ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
}

}  // namespace
