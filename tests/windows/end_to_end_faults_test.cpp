// The genuine setup program driven from outside through its faults: a
// second instance started while the wizard runs, Cancel on every page, a
// destination held open by another program (Retry, Ignore, Abort), damaged
// file data, an existing newer file kept by the version question, a file of
// the Windows directory in use and replaced at the next start, and setups
// that show one start page. Every run starts from files of known content at
// the destinations (read-only ones among them) and ends by comparing them:
// what was there before is intact unless the run installed over it, no
// temporary file stays except one that waits for the restart, and after a
// cancel or an error neither the uninstall entry nor the
// installation-directory value is written.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/registry.h"
#include "support/scratch_dir.h"
#include "support/page_controls.h"
#include "support/setup_driver.h"
#include "support/setup_window.h"
#include "support/wine_drive.h"
#include "support/windows_family.h"

namespace {
using testsupport::Noise;
using testsupport::Quoted;
using testsupport::Exists;
using testsupport::WindowsDirectory;
using namespace testsupport::controls;
using testsupport::HeldOpenFile;
using testsupport::RunningSetup;
using testsupport::ScratchDir;
using testsupport::SetupScript;

// Controls of the pages and the frame (the default templates' ids).

const char ClosingTitle[] = "Setup";  // the closing page's caption (its text 1005)
const char UninstallKeyBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char SessionManagerKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char PendingValue[] = "PendingFileRenameOperations";
const char UninstallerName[] = "uninst.exe";
const std::string UninstallerBytes = testsupport::WindowsProgramBytes("the uninstaller's own bytes");
const std::string Pid = std::to_string(GetCurrentProcessId());

// Bytes that do not compress, so that the building tool stores them as
// they are.
// A file as a test compares it: its bytes and its read-only attribute.
struct FileState {
  std::string bytes;
  bool readOnly = false;
  bool operator==(const FileState& o) const { return bytes == o.bytes && readOnly == o.readOnly; }
};

void PrintTo(const FileState& state, std::ostream* out) {
  std::string shown = state.bytes.size() > 60 ? state.bytes.substr(0, 60) + "..." : state.bytes;
  for (char& c : shown)
    if (c < ' ' || c > '~') c = '.';
  *out << "{" << state.bytes.size() << " bytes \"" << shown << "\""
       << (state.readOnly ? ", read-only" : "") << "}";
}

// Relative path -> state.
using Tree = std::map<std::string, FileState>;

// Every file under the directory, sub-directories included. The uninstaller
// counts by the bytes it was installed with: the log that a successful run
// appends to it (its chain starts on the uninstaller's last 8 bytes) is
// looked at by ExpectFinishingStep.
Tree Snapshot(const std::string& directory, const std::string& prefix = "") {
  Tree tree;
  for (const std::string& name : testsupport::DirectoryNames(directory)) {
    const std::string path = directory + "\\" + name;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      for (const auto& entry : Snapshot(path, prefix + name + "\\")) tree.insert(entry);
      continue;
    }
    FileState state{ScratchDir::ReadFile(path),
                    attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)};
    const std::size_t kept = UninstallerBytes.size() - 8;
    if (prefix + name == UninstallerName && state.bytes.size() > kept &&
        state.bytes.compare(0, kept, UninstallerBytes, 0, kept) == 0)
      state.bytes = UninstallerBytes;
    tree[prefix + name] = state;
  }
  return tree;
}

class EndToEndFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SETUP_MKSETUP") == nullptr) GTEST_SKIP() << "run by tests/wine/wizard_run.sh";
    ASSERT_EQ(nullptr, setupwindow::FindSetupWindow(0)) << "a setup program runs already";
    ForgetRegistry();
  }
  void TearDown() override {
    program_.reset();
    ForgetRegistry();
  }

  // ----- the product's files and registry values

  std::string App() const { return dir_ / "App"; }
  std::string App(const std::string& name) const { return App() + "\\" + name; }

  // A script that installs into App: the uninstaller first, an uninstall
  // entry and the installation directory written to a registry value of
  // its own, all removed again by the test.
  SetupScript Script() {
    SetupScript script;
    script.Set("Setup", "DefaultDir", App());
    script.Set("Setup", "UninstallName", DisplayName());
    script.Set("Setup", "DirToRegistry", "yes");
    script.Set("InstallDir", "Root", "HKCU");
    script.Set("InstallDir", "RegKey", DirValueKey());
    script.Set("InstallDir", "RegValue", "InstallDir");
    AddFile(script, UninstallerName, UninstallerBytes, {{"Uninstaller", "yes"}});
    return script;
  }

  // A file written into the scratch directory and installed as name.
  void AddFile(SetupScript& script, const std::string& name, const std::string& bytes,
               std::vector<std::pair<std::string, std::string>> keys = {}) {
    std::string source = "src-" + name;
    for (char& c : source)
      if (c == '\\') c = '-';
    dir_.WriteFile(source, bytes);
    keys.insert(keys.begin(), {{"Source", source}, {"Destination", name}});
    script.AddFile(name, keys);
  }

  // A file that was there before the run: App\name with the bytes.
  void Place(const std::string& name, const std::string& bytes, bool readOnly = false) {
    CreateDirectoryA(App().c_str(), nullptr);
    const std::string path = dir_.WriteFile("App\\" + name, bytes);
    if (readOnly) {
      ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
  }

  static std::string DisplayName() { return "Quenlat end-to-end faults " + Pid; }
  static std::string UninstallKey() { return UninstallKeyBase + DisplayName(); }
  static std::string DirValueKey() { return "Software\\Quenlat end-to-end faults " + Pid; }

  static void ForgetRegistry() {
    testsupport::DeleteRegTree(HKEY_LOCAL_MACHINE, UninstallKey());
    testsupport::DeleteRegTree(HKEY_CURRENT_USER, DirValueKey());
  }

  // The finishing step ran: the uninstall entry names the uninstaller in
  // installDir, whose log was appended, and the directory value holds
  // installDir. Or it did not run: neither exists.
  void ExpectFinishingStep(bool ran, const std::string& installDir) {
    std::string name, command, value;
    const bool entry = testsupport::ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey(),
                                                  "DisplayName", &name);
    const bool directory =
        testsupport::ReadRegString(HKEY_CURRENT_USER, DirValueKey(), "InstallDir", &value);
    EXPECT_EQ(ran, entry) << "uninstall entry";
    EXPECT_EQ(ran, directory) << "installation-directory value";
    if (!ran) return;
    const std::string uninstaller = installDir + "\\" + UninstallerName;
    EXPECT_EQ(DisplayName(), name);
    ASSERT_TRUE(testsupport::ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallString",
                                           &command));
    EXPECT_EQ(uninstaller.find(' ') == std::string::npos ? uninstaller : Quoted(uninstaller),
              command);
    EXPECT_EQ(installDir, value);
    EXPECT_GT(ScratchDir::ReadFile(uninstaller).size(), UninstallerBytes.size())
        << "no uninstall log";
  }

  // Fresh files and registry for the next case of a table.
  void NewCase() {
    program_.reset();
    page_ = nullptr;
    testsupport::RemoveTree(App());
    ForgetRegistry();
  }

  // ----- running the program

  void Build(const SetupScript& script) {
    std::string error;
    setup_ = testsupport::BuildSetupFile(dir_.Path(), script, "SETUP.EXE", &error);
    ASSERT_FALSE(setup_.empty()) << error;
  }

  // Starts the setup file built last and waits for its first page.
  void Launch(const std::string& firstTitle = "Page 0") {
    page_ = nullptr;
    program_.reset(new RunningSetup(Quoted(setup_)));
    ASSERT_TRUE(program_->Started());
    ASSERT_NO_FATAL_FAILURE(Await(firstTitle));
  }

  void Start(const SetupScript& script, const std::string& firstTitle = "Page 0") {
    ASSERT_NO_FATAL_FAILURE(Build(script));
    ASSERT_NO_FATAL_FAILURE(Launch(firstTitle));
  }

  // Waits for a page of the title other than the one shown before.
  void Await(const std::string& title, DWORD timeoutMs = 60000) {
    std::string failure;
    HWND next = program_->WaitForNextPage(title, timeoutMs, page_, &failure);
    ASSERT_NE(nullptr, next) << failure;
    page_ = next;
  }

  void Press(int button, const std::string& title) {
    program_->ClickFrame(button);
    ASSERT_NO_FATAL_FAILURE(Await(title));
  }

  // From the welcome page to the ready page; (6,6) is answered Yes when the
  // installation directory does not exist yet.
  void ToReadyPage() {
    ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 1"));
    ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
    const bool missing = !Exists(App());
    program_->ClickFrame(IDOK);
    if (missing) {
      EXPECT_EQ("Message 6,6", program_->AnswerMessageBox(IDYES));
    }
    ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
  }

  // Install on the ready page; a read-only destination met by the check of
  // the directory page makes it ask (6,7) first, answered Yes.
  void Install(bool readOnlyMet) {
    program_->ClickFrame(IDOK);
    if (readOnlyMet) {
      EXPECT_EQ("Message 6,7", program_->AnswerMessageBox(IDYES));
    }
  }

  // The finish page reports success, with no restart offered.
  void ExpectSuccess() {
    EXPECT_EQ("Text 5,1", program_->PageText(MainText));
    EXPECT_TRUE(program_->PageVisible(SecondText));
    EXPECT_FALSE(program_->FrameEnabled(BackButton));
  }

  // The finish page shows the error text and nothing else.
  void ExpectError(const std::string& message) {
    EXPECT_EQ("Error: " + message, program_->PageText(MainText));
    EXPECT_FALSE(program_->PageVisible(SecondText));
    EXPECT_FALSE(program_->PageVisible(ThirdText));
    EXPECT_EQ("", program_->PageText(FourthText));
    EXPECT_FALSE(program_->FrameEnabled(BackButton));
    EXPECT_EQ("Back", program_->FrameText(BackButton));
  }

  // Polls until the program ends (bounded): no other page may be shown on
  // the way and no question asked, and the exit code is 0.
  void ExpectEndWithoutAnotherPage() {
    DWORD start = GetTickCount();
    while (program_->Running() && GetTickCount() - start < 30000) {
      if (HWND box = program_->OpenMessageBox()) {
        ADD_FAILURE() << "a question was asked: " << testsupport::MessageBoxTextOf(box);
        break;
      }
      HWND page = program_->Page();
      if (page != nullptr && page != page_) {
        ADD_FAILURE() << "another page was shown: " << program_->Title();
        break;
      }
      testsupport::PollPause();
    }
    EXPECT_EQ(0u, program_->WaitForExit(0));
  }

  // Waits (bounded) for the installation-directory value, the finishing
  // step's last write.
  void AwaitFinishingStep() {
    DWORD start = GetTickCount();
    std::string value;
    while (!testsupport::ReadRegString(HKEY_CURRENT_USER, DirValueKey(), "InstallDir", &value) &&
           GetTickCount() - start < 30000)
      testsupport::PollPause();
  }

  // Finish, then the closing page's Cancel: the end, without a question.
  void LeaveFinishPage() {
    ASSERT_NO_FATAL_FAILURE(Press(IDOK, ClosingTitle));
    program_->ClickFrame(IDCANCEL);
    ExpectEndWithoutAnotherPage();
  }

  // Starts the same setup file once more while this one runs: it ends with
  // 0 at once.
  void ExpectSecondInstanceEnds() {
    DWORD code = 1;
    ASSERT_TRUE(testsupport::RunProgram(Quoted(setup_), &code, 30000))
        << "the second instance did not end";
    EXPECT_EQ(0u, code);
  }

  ScratchDir dir_;
  std::string setup_;
  std::unique_ptr<RunningSetup> program_;
  HWND page_ = nullptr;
};

// ------------------------------------------------------ a second instance

// Started while the first shows the directory page, minimised, with a
// typed directory, and again while the first asks about a file held open:
// each time the second ends at once, the first comes back restored and
// goes on where it was, and installs into the typed directory.
TEST_F(EndToEndFaults, ASecondInstanceLeavesTheRunningWizardAsItWas) {
  SetupScript script = Script();
  AddFile(script, "held.dll", "the new held.dll");
  AddFile(script, "readme.txt", "the new readme");
  const std::string typed = dir_ / "Typed";
  ASSERT_TRUE(CreateDirectoryA(typed.c_str(), nullptr));
  const std::string held = dir_.WriteFile("Typed\\held.dll", "the old held.dll");
  dir_.WriteFile("Typed\\readme.txt", "the old readme");
  dir_.WriteFile("Typed\\notes.txt", "the user's notes");
  Tree before = Snapshot(typed);

  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 1"));
  ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
  ASSERT_TRUE(program_->SetPageText(DirectoryEdit, typed));
  HWND main = program_->MainWindow();
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));
  ASSERT_NO_FATAL_FAILURE(ExpectSecondInstanceEnds());
  DWORD start = GetTickCount();
  while (IsIconic(main) && GetTickCount() - start < 5000)
    testsupport::PollPause();
  EXPECT_FALSE(IsIconic(main)) << "the running setup was not restored";
  EXPECT_EQ(page_, program_->Page());
  EXPECT_EQ("Page 2", program_->Title());
  EXPECT_EQ(typed, program_->PageText(DirectoryEdit));
  EXPECT_EQ(nullptr, program_->OpenMessageBox());

  HeldOpenFile holder(held, 0);
  ASSERT_TRUE(holder.Held());
  program_->ClickFrame(IDOK);
  ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
  Install(false);
  HWND box = program_->WaitForMessageBox();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Message 6,22 " + held, testsupport::MessageBoxTextOf(box));
  ASSERT_NO_FATAL_FAILURE(ExpectSecondInstanceEnds());
  EXPECT_TRUE(IsWindow(box) && IsWindowVisible(box)) << "the question went";
  holder.Release();
  EXPECT_EQ("Message 6,22 " + held, program_->AnswerMessageBox(IDRETRY));
  ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
  ExpectSuccess();
  ASSERT_NO_FATAL_FAILURE(LeaveFinishPage());

  Tree expected = before;
  expected["held.dll"] = {"the new held.dll"};
  expected["readme.txt"] = {"the new readme"};
  expected[UninstallerName] = {UninstallerBytes};
  EXPECT_EQ(expected, Snapshot(typed));
  EXPECT_FALSE(Exists(App()));
  ExpectFinishingStep(true, typed);
}

// ------------------------------------------------------------- cancelling

// Cancel on each of the pages before the installation: No keeps the page,
// Yes shows the notice and leads to the closing page. Nothing in the
// directory changes, read-only files keep their attribute.
TEST_F(EndToEndFaults, CancelOnThePagesBeforeTheInstallationChangesNothing) {
  SetupScript script = Script();
  AddFile(script, "data.txt", "the new data");
  AddFile(script, "settings.ini", "the new settings");
  ASSERT_NO_FATAL_FAILURE(Build(script));
  const std::vector<std::string> titles = {"Page 0", "Page 1", "Page 2", "Page 3"};
  for (std::size_t page = 0; page < titles.size(); ++page) {
    SCOPED_TRACE(titles[page]);
    NewCase();
    Place("data.txt", "the old data");
    Place("settings.ini", "the old settings", true);
    Place("kept.txt", "a file of the user", true);
    const Tree before = Snapshot(App());

    ASSERT_NO_FATAL_FAILURE(Launch());
    for (std::size_t next = 1; next <= page; ++next)
      ASSERT_NO_FATAL_FAILURE(Press(IDOK, titles[next]));
    if (page == 2) {
      ASSERT_TRUE(program_->SetPageText(DirectoryEdit, dir_ / "Typed"));
    }
    program_->ClickFrame(IDCANCEL);
    EXPECT_EQ("Message 6,14", program_->AnswerMessageBox(IDNO));
    EXPECT_EQ(nullptr, program_->OpenMessageBox());
    EXPECT_EQ(page_, program_->Page()) << "No keeps the page";
    EXPECT_EQ(titles[page], program_->Title());
    program_->ClickFrame(IDCANCEL);
    EXPECT_EQ("Message 6,14", program_->AnswerMessageBox(IDYES));
    EXPECT_EQ("Message 6,15", program_->AnswerMessageBox(IDOK));
    ASSERT_NO_FATAL_FAILURE(Await(ClosingTitle));
    program_->ClickFrame(IDCANCEL);
    ExpectEndWithoutAnotherPage();

    EXPECT_EQ(before, Snapshot(App()));
    EXPECT_FALSE(Exists(dir_ / "Typed"));
    ExpectFinishingStep(false, App());
  }
}

// Cancel on the progress page asks (6,13): No lets the installation go on
// with the next file; Yes stops it between two files, and the closing page
// follows without the finish page. The files installed so far are whole,
// the others as they were.
TEST_F(EndToEndFaults, CancelOnTheProgressPageStopsBetweenTwoFiles) {
  constexpr int Files = 200;
  auto name = [](int i) { return "f" + std::to_string(1000 + i).substr(1) + ".txt"; };
  auto oldBytes = [](int i) { return "old content of file " + std::to_string(i); };
  auto newBytes = [](int i) { return "new content of file " + std::to_string(i) + "\r\n"; };
  SetupScript script = Script();
  for (int i = 0; i < Files; ++i) {
    AddFile(script, name(i), newBytes(i));
    Place(name(i), oldBytes(i));
  }
  Place("kept.txt", "a file of the user", true);
  const Tree before = Snapshot(App());

  // How many of the files hold their new content: those come first, each
  // file is whole in its old or its new content. While the installation
  // runs, the file being replaced may be missing for a moment (between the
  // deletion of the old one and the move of the new one), so only the count
  // is taken then.
  auto installed = [&](bool running = false) {
    std::string states;
    for (int i = 0; i < Files; ++i) {
      std::string bytes = ScratchDir::ReadFile(App(name(i)));
      states += bytes == newBytes(i) ? 'n' : bytes == oldBytes(i) ? 'o' : '?';
    }
    std::size_t count = states.find_first_not_of('n');
    if (count == std::string::npos) count = states.size();
    if (!running) {
      EXPECT_EQ(std::string::npos, states.find_first_not_of('o', count)) << states;
    }
    return count;
  };

  ASSERT_NO_FATAL_FAILURE(Start(script));
  ASSERT_NO_FATAL_FAILURE(ToReadyPage());
  Install(false);
  ASSERT_NO_FATAL_FAILURE(Await("Page 4"));
  EXPECT_EQ("Cancel", program_->FrameText(IDCANCEL));
  program_->ClickFrame(IDCANCEL);
  ASSERT_NE(nullptr, program_->WaitForMessageBox());
  const std::size_t askedFirst = installed();  // nothing is installed while it asks
  EXPECT_EQ("Message 6,13", program_->AnswerMessageBox(IDNO));
  DWORD start = GetTickCount();
  while (installed(true) == askedFirst && GetTickCount() - start < 30000)
    testsupport::PollPause();
  EXPECT_GT(installed(true), askedFirst) << "No did not let the installation go on";

  program_->ClickFrame(IDCANCEL);
  ASSERT_NE(nullptr, program_->WaitForMessageBox());
  const std::size_t asked = installed();
  EXPECT_EQ("Message 6,13", program_->AnswerMessageBox(IDYES));
  EXPECT_EQ("Message 6,15", program_->AnswerMessageBox(IDOK));
  ASSERT_NO_FATAL_FAILURE(Await(ClosingTitle));
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutAnotherPage();

  ASSERT_LT(asked, std::size_t(Files)) << "the installation ended before the cancel";
  EXPECT_EQ(asked, installed()) << "a file was installed after the cancel";
  Tree expected = before;
  for (std::size_t i = 0; i < asked; ++i) expected[name(int(i))] = {newBytes(int(i))};
  expected[UninstallerName] = {UninstallerBytes};
  EXPECT_EQ(expected, Snapshot(App()));
  ExpectFinishingStep(false, App());
}

// The finish page has no Cancel button of its own, yet the Escape key and
// the window's close command leave it without a question, as the closing
// page's Cancel and close command end the program; the installation stays.
TEST_F(EndToEndFaults, TheFinishAndClosingPagesCancelWithoutAQuestion) {
  SetupScript script = Script();
  AddFile(script, "data.txt", "the new data");
  ASSERT_NO_FATAL_FAILURE(Build(script));
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "Escape, then the closing page's Cancel" : "the close command twice");
    NewCase();
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToReadyPage());
    Install(false);
    ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
    ExpectSuccess();
    EXPECT_FALSE(program_->FrameEnabled(IDCANCEL));
    HWND main = program_->MainWindow();
    if (byKey) {
      HWND next = program_->FrameControl(IDOK);
      PostMessageA(next, WM_KEYDOWN, VK_ESCAPE, 1);
      PostMessageA(next, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    } else {
      PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    std::string seen;
    HWND closing = program_->WaitForPage(ClosingTitle, 30000, page_, &seen);
    if (HWND box = program_->OpenMessageBox()) ADD_FAILURE() << "a question: " << testsupport::MessageBoxTextOf(box);
    ASSERT_NE(nullptr, closing) << "last title: " << seen;
    page_ = closing;  // the page that may stay shown until the program ends
    if (byKey)
      program_->ClickFrame(IDCANCEL);
    else
      PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    ExpectEndWithoutAnotherPage();

    Tree expected = {{"data.txt", {"the new data"}}, {UninstallerName, {UninstallerBytes}}};
    EXPECT_EQ(expected, Snapshot(App()));
    ExpectFinishingStep(true, App());
  }
}

// ---------------------------------------------- a destination held open

// A file of the installation directory that another program holds open:
// the question comes as often as Retry is chosen; Retry after the program
// let go replaces it, Ignore keeps it and goes on, Abort stops the
// installation with message 22 on the finish page. A read-only destination
// that is not replaced keeps its content but loses its attribute, which the
// replacement cleared before it met the file in use.
TEST_F(EndToEndFaults, AFileHeldOpenAsksAbortRetryIgnore) {
  struct Case {
    const char* what;
    bool readOnly;
    std::vector<int> answers;
    bool releaseBeforeLast;
    bool replaced;
    bool stops;
  } cases[] = {
      {"retry until it is let go", false, {IDRETRY, IDRETRY, IDRETRY}, true, true, false},
      {"retry, read-only", true, {IDRETRY}, true, true, false},
      {"ignore, read-only", true, {IDIGNORE}, false, false, false},
      {"abort", false, {IDABORT}, false, false, true},
      {"abort, read-only", true, {IDABORT}, false, false, true},
  };
  SetupScript script = Script();
  AddFile(script, "first.txt", "the new first");
  AddFile(script, "held.dll", "the new held.dll");
  AddFile(script, "last.txt", "the new last");
  ASSERT_NO_FATAL_FAILURE(Build(script));
  const std::string held = App("held.dll");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewCase();
    Place("first.txt", "the old first");
    Place("held.dll", "the old held.dll", c.readOnly);
    Place("last.txt", "the old last");
    Place("kept.txt", "a file of the user", true);
    Tree expected = Snapshot(App());
    HeldOpenFile holder(held, 0);
    ASSERT_TRUE(holder.Held());

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToReadyPage());
    // The check of the directory page cannot open the held file: it counts
    // as absent, and the ready page does not ask about read-only files.
    Install(false);
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      if (c.releaseBeforeLast && i + 1 == c.answers.size()) {
        ASSERT_NE(nullptr, program_->WaitForMessageBox());
        holder.Release();
      }
      EXPECT_EQ("Message 6,22 " + held, program_->AnswerMessageBox(c.answers[i]));
    }
    ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
    EXPECT_EQ(nullptr, program_->OpenMessageBox());
    if (c.stops)
      ExpectError("Message 6,22 " + held);
    else
      ExpectSuccess();
    ASSERT_NO_FATAL_FAILURE(LeaveFinishPage());
    holder.Release();

    expected["first.txt"] = {"the new first"};
    expected["held.dll"] = c.replaced ? FileState{"the new held.dll", c.readOnly}
                                      : FileState{"the old held.dll", false};
    if (!c.stops) expected["last.txt"] = {"the new last"};
    expected[UninstallerName] = {UninstallerBytes};
    EXPECT_EQ(expected, Snapshot(App()));
    ExpectFinishingStep(!c.stops, App());
  }
}

// ------------------------------------------------------ damaged file data

// One byte changed inside a file's packed data: in the middle of a file
// that does not compress (stored as it is, so that its bytes can be found),
// or inside the compressed stream of the last file, which ends where the
// setup file ends. The decode goes on; the file fails its checksum, the
// installation stops there and the finish page shows message 21 with the
// destination. That destination, read-only, is untouched, and so is every
// file after it.
TEST_F(EndToEndFaults, DamagedFileDataReachesTheFinishPageWithMessage21) {
  const std::string noise = Noise(20000, 77);
  std::string text;
  for (int line = 0; text.size() < 100000; ++line)
    text += "line " + std::to_string(line * 7919 % 100003) + " of a text that compresses\r\n";
  SetupScript script = Script();
  AddFile(script, "first.txt", "the new first");
  AddFile(script, "noise.bin", noise);
  AddFile(script, "text.txt", text);
  ASSERT_NO_FATAL_FAILURE(Build(script));
  const std::string built = ScratchDir::ReadFile(setup_);
  const std::string probe = noise.substr(noise.size() / 2, 64);
  const std::size_t stored = built.find(probe);
  ASSERT_NE(std::string::npos, stored) << "the noise is not stored as it is";
  ASSERT_EQ(std::string::npos, built.find(probe, stored + 1));
  ASSERT_GT(built.size() - stored, noise.size() / 2 + 3000) << "the text's stream is too short";

  struct Case {
    const char* what;
    std::size_t at;  // the byte changed
    const char* failing;
  } cases[] = {
      {"stored bytes", stored + 32, "noise.bin"},
      {"compressed bytes", built.size() - 1500, "text.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewCase();
    std::string damaged = built;
    damaged[c.at] = char(damaged[c.at] ^ 0x5A);
    dir_.WriteFile("SETUP.EXE", damaged);
    Place("first.txt", "the old first");
    Place("noise.bin", "the old noise.bin", true);
    Place("text.txt", "the old text.txt", true);
    Tree expected = Snapshot(App());

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToReadyPage());
    Install(true);
    ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
    ExpectError("Message 6,21 " + App(c.failing));
    ASSERT_NO_FATAL_FAILURE(LeaveFinishPage());

    expected["first.txt"] = {"the new first"};
    if (std::string(c.failing) == "text.txt") expected["noise.bin"] = {noise, true};
    expected[UninstallerName] = {UninstallerBytes};
    EXPECT_EQ(expected, Snapshot(App()));
    ExpectFinishingStep(false, App());
  }
}

// ------------------------------------------------- the version question

// An existing file of a newer version (2.0.0.0, a fixture DLL) over which
// the setup would put 1.0.0.0: (6,29) with its path; No keeps it, Yes
// replaces it. The installation goes on in both cases and succeeds.
TEST_F(EndToEndFaults, AnExistingNewerFileIsKeptByTheVersionQuestion) {
  const std::string newer =
      ScratchDir::ReadFile(testsupport::OwnDirectory() + "\\version_2_0_0_0_en.dll");
  ASSERT_FALSE(newer.empty()) << "the fixture version_2_0_0_0_en.dll is missing";
  SetupScript script = Script();
  AddFile(script, "tool.dll", "the new tool.dll of version 1.0.0.0",
          {{"CheckVersion", "yes"}, {"Version", "1.0.0.0"}});
  AddFile(script, "after.txt", "the new after");
  ASSERT_NO_FATAL_FAILURE(Build(script));
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDNO ? "No" : "Yes");
    NewCase();
    Place("tool.dll", newer);
    Place("after.txt", "the old after");
    Tree expected = Snapshot(App());

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToReadyPage());
    Install(false);
    EXPECT_EQ("Message 6,29 " + App("tool.dll"), program_->AnswerMessageBox(answer));
    ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
    ExpectSuccess();
    ASSERT_NO_FATAL_FAILURE(LeaveFinishPage());

    if (answer == IDYES) expected["tool.dll"] = {"the new tool.dll of version 1.0.0.0"};
    expected["after.txt"] = {"the new after"};
    expected[UninstallerName] = {UninstallerBytes};
    EXPECT_EQ(expected, Snapshot(App()));
    ExpectFinishingStep(true, App());
  }
}

// ------------------------------------------- replacement at the next start

// A file of the Windows directory that another program holds open is
// replaced at the next start, without a question: its new content waits
// under the temporary name beside it, the NT family lists the replacement
// in PendingFileRenameOperations and the 9x family in WININIT.INI by short
// names, and the finish page offers the restart with its notice.
TEST_F(EndToEndFaults, AFileInUseInTheWindowsDirectoryIsReplacedAtTheRestart) {
  using testsupport::WindowsFamily;
  const std::string wininitPath = WindowsDirectory() + "\\WININIT.INI";
  const std::string folderName = "quenlat e2e " + Pid;
  const std::string folder = WindowsDirectory() + "\\" + folderName;
  struct RemoveAtEnd {
    std::string path;
    ~RemoveAtEnd() { testsupport::RemoveTree(path); }
  } removeFolder{folder};

  SetupScript script = Script();
  AddFile(script, folderName + "\\in use.dll", "the new in use.dll", {{"Kind", "windows"}});
  AddFile(script, "after.txt", "the new after");
  ASSERT_NO_FATAL_FAILURE(Build(script));
  const std::string inUse = folder + "\\in use.dll";
  const std::string waiting = folder + "\\in use.$$A";
  for (WindowsFamily family : {WindowsFamily::WinNT, WindowsFamily::Win9x}) {
    const bool nt = family == WindowsFamily::WinNT;
    SCOPED_TRACE(nt ? "NT family" : "9x family");
    // Both are put back after each case: Wine would carry them out when
    // its next session starts.
    testsupport::SavedRegValue pending(HKEY_LOCAL_MACHINE, SessionManagerKey, PendingValue);
    testsupport::SavedFile wininit(wininitPath);
    NewCase();
    testsupport::RemoveTree(folder);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(App().c_str(), nullptr));
    ASSERT_TRUE(testsupport::WriteWholeFile(inUse, "the old in use.dll"));
    testsupport::ScopedWindowsFamily presented("SETUP.EXE", family);
    HeldOpenFile holder(inUse, 0);
    ASSERT_TRUE(holder.Held());

    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ToReadyPage());
    Install(false);
    ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
    EXPECT_EQ("Text 5,1", program_->PageText(MainText));
    EXPECT_EQ("Text 5,2", program_->PageText(SecondText));
    EXPECT_EQ("Text 5,3", program_->PageText(ThirdText));
    EXPECT_EQ("Restart Notice", program_->PageText(FourthText));
    EXPECT_TRUE(program_->FrameEnabled(BackButton));
    EXPECT_EQ("Restart", program_->FrameText(BackButton));
    ASSERT_NO_FATAL_FAILURE(LeaveFinishPage());
    holder.Release();

    Tree expected = {{"in use.dll", {"the old in use.dll"}}, {"in use.$$A", {"the new in use.dll"}}};
    EXPECT_EQ(expected, Snapshot(folder));
    Tree installed = {{"after.txt", {"the new after"}}, {UninstallerName, {UninstallerBytes}}};
    EXPECT_EQ(installed, Snapshot(App()));
    ExpectFinishingStep(true, App());

    std::string renames;
    testsupport::ReadRegBytes(HKEY_LOCAL_MACHINE, SessionManagerKey, PendingValue, &renames);
    const std::string entry = "\\??\\" + waiting + '\0' + "!\\??\\" + inUse + '\0';
    char line[MAX_PATH] = "";
    const std::string shortInUse = testsupport::ShortPathOf(inUse),
                      shortWaiting = testsupport::ShortPathOf(waiting);
    ASSERT_FALSE(shortInUse.empty());
    GetPrivateProfileStringA("Rename", shortInUse.c_str(), "", line, sizeof line,
                             wininitPath.c_str());
    if (nt) {
      EXPECT_NE(std::string::npos, renames.find(entry));
      EXPECT_EQ("", std::string(line));
    } else {
      EXPECT_EQ(std::string::npos, renames.find(inUse));
      EXPECT_EQ(0, lstrcmpiA(shortWaiting.c_str(), line))
          << shortInUse << " = " << line << " in\n" << ScratchDir::ReadFile(wininitPath);
    }
  }
}

// ------------------------------------------------------- a start page

// A setup with a start page shows that page alone: Next or Cancel (which
// asks nothing then) ends the program. Before the installation nothing is
// changed; the progress page as the start page installs the files and
// stays until Cancel.
TEST_F(EndToEndFaults, ASetupWithAStartPageShowsThatPageAlone) {
  struct Case {
    int page;
    int button;
  } cases[] = {{0, IDOK}, {1, IDCANCEL}, {2, IDCANCEL}, {3, IDOK}, {3, IDCANCEL}, {4, IDCANCEL}};
  for (const Case& c : cases) {
    const std::string title = "Page " + std::to_string(c.page);
    SCOPED_TRACE(title + (c.button == IDOK ? ", Next" : ", Cancel"));
    NewCase();
    SetupScript script = Script();
    script.Set("Setup", "StartPage", std::to_string(c.page));
    AddFile(script, "data.txt", "the new data");
    Place("data.txt", "the old data");
    Place("kept.txt", "a file of the user", true);
    Tree expected = Snapshot(App());
    ASSERT_NO_FATAL_FAILURE(Start(script, title));
    EXPECT_TRUE(program_->FrameEnabled(IDCANCEL));
    if (c.page == 4) {
      // Installed and finished, the page stays with Cancel alone.
      AwaitFinishingStep();
      EXPECT_EQ(page_, program_->Page());
      EXPECT_EQ(title, program_->Title());
      EXPECT_FALSE(program_->FrameEnabled(IDOK));
      EXPECT_FALSE(program_->FrameEnabled(BackButton));
    }
    program_->ClickFrame(c.button);
    ExpectEndWithoutAnotherPage();

    if (c.page == 4) {
      expected["data.txt"] = {"the new data"};
      expected[UninstallerName] = {UninstallerBytes};
    }
    EXPECT_EQ(expected, Snapshot(App()));
    ExpectFinishingStep(c.page == 4, App());
  }
}

// A default directory written with slashes, which the building tool takes,
// installs from the progress page as the start page: no directory page
// makes it a full path with backslashes first. The files land in the
// directory and its sub-folder, and the directory is recorded with
// backslashes.
TEST_F(EndToEndFaults, ADefaultDirectoryWithSlashesInstallsFromAStartPage) {
  SetupScript script = Script();
  std::string slashed = App();
  for (char& c : slashed)
    if (c == '\\') c = '/';
  ASSERT_EQ(":/", slashed.substr(1, 2));
  script.Set("Setup", "DefaultDir", slashed);
  script.Set("Setup", "StartPage", "4");
  AddFile(script, "data.txt", "the new data");
  AddFile(script, "docs\\readme.txt", "the readme");
  ASSERT_NO_FATAL_FAILURE(Start(script, "Page 4"));
  AwaitFinishingStep();
  EXPECT_EQ(page_, program_->Page());
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutAnotherPage();

  const Tree expected = {{"data.txt", {"the new data"}},
                         {"docs\\readme.txt", {"the readme"}},
                         {UninstallerName, {UninstallerBytes}}};
  EXPECT_EQ(expected, Snapshot(App()));
  ExpectFinishingStep(true, App());
}

// A recorded directory on a drive that is gone leaves the installation
// directory empty, and a start page skips the directory page that would
// make it a full path: the installation ends at its first file, before
// anything is written, instead of putting the files into the current
// directory. The setup data is read from a file of its own (/S), whose
// handle the finishing step closes: that is when the installation is over.
TEST_F(EndToEndFaults, AnEmptyInstallationDirectoryInstallsNothingIntoTheCurrentDirectory) {
  const char gone = testsupport::UnusedDriveLetter();
  ASSERT_NE(0, gone);
  SetupScript script = Script();
  script.Set("Setup", "StartPage", "4");
  AddFile(script, "data.txt", "the new data");
  const std::string recorded = std::string(1, gone) + ":\\Quenlat\\App";
  ASSERT_TRUE(testsupport::WriteRegString(HKEY_CURRENT_USER, DirValueKey(), "InstallDir", recorded));
  ASSERT_NO_FATAL_FAILURE(Build(script));
  const std::string program = dir_ / "RUN.EXE";
  ASSERT_TRUE(CopyFileA(setup_.c_str(), program.c_str(), FALSE));
  const std::string current = dir_ / "current";
  ASSERT_TRUE(CreateDirectoryA(current.c_str(), nullptr));
  const std::string saved = testsupport::CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA(current.c_str()));
  program_.reset(new RunningSetup(Quoted(program) + " /S" + Quoted(setup_)));
  SetCurrentDirectoryA(saved.c_str());
  ASSERT_TRUE(program_->Started());
  ASSERT_NO_FATAL_FAILURE(Await("Page 4"));

  DWORD start = GetTickCount();
  for (;;) {
    HANDLE data = CreateFileA(setup_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (data != INVALID_HANDLE_VALUE) {
      CloseHandle(data);
      break;
    }
    ASSERT_LT(GetTickCount() - start, 30000u) << "the setup data stays open";
    testsupport::PollPause();
  }
  EXPECT_EQ(page_, program_->Page());
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutAnotherPage();

  EXPECT_EQ(std::vector<std::string>{}, testsupport::DirectoryNames(current));
  EXPECT_FALSE(Exists(App()));
  std::string name, value;
  EXPECT_FALSE(testsupport::ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey(), "DisplayName", &name));
  EXPECT_TRUE(testsupport::ReadRegString(HKEY_CURRENT_USER, DirValueKey(), "InstallDir", &value));
  EXPECT_EQ(recorded, value);
}

}  // namespace
