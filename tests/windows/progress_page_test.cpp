// The progress page of the genuine setup program, driven from outside: the
// installation one file per tick with its display, the cancel question
// answered No and Yes (from the Cancel button and from every close command
// of the main window and of the frame), a file that cannot be replaced, and
// a setup that shows the progress page alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/registry.h"
#include "support/scratch_dir.h"
#include "support/page_controls.h"
#include "support/setup_driver.h"

namespace {
using testsupport::Exists;
using namespace testsupport::controls;
using testsupport::RunningSetup;
using testsupport::ScratchDir;
using testsupport::SetupScript;


const char ClosingTitle[] = "Setup";  // the caption text 1005 of the closing page's template
const char UninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The bytes of installed file i: a pattern that the building tool cannot
// pack much, so that each file takes its share of the data stream.
std::string FileBytes(int i, std::size_t size) {
  std::string bytes(size, '\0');
  uint32_t state = 2166136261u ^ uint32_t(i);
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = char(state >> 24);
  }
  return bytes;
}

std::string FileName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "file%03d.bin", i);
  return name;
}

// Lets the driver's poll breathe between looks.
class ProgressPageDriven : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SETUP_MKSETUP") == nullptr) GTEST_SKIP() << "run by tests/wine/wizard_run.sh";
    uninstallName_ = "Quenlat progress test " + std::to_string(GetCurrentProcessId());
  }
  void TearDown() override {
    program_.reset();
    testsupport::DeleteRegTree(HKEY_LOCAL_MACHINE, UninstallKey + uninstallName_);
  }

  // A setup of count files of size bytes each, installed in the scratch
  // directory's "inst". The caption (7,5) of Cancel on the progress page
  // differs from (7,2). With extras: an uninstaller first (so that the
  // finishing step has a log to write and an uninstall entry to make) and
  // a batch file last that, started after the wizard, leaves ran.txt.
  SetupScript Script(int count, std::size_t size, bool extras = false) {
    SetupScript script;
    script.Set("Setup", "DefaultDir", InstallDir());
    script.Remove("Strings1", "1");  // no information page
    script.Set("Strings7", "5", "Stop");
    if (extras) {
      script.Set("Setup", "UninstallName", uninstallName_);
      dir_.WriteFile("src-uninst.exe", UninstallerBytes());
      script.AddFile("uninstaller", {{"Source", "src-uninst.exe"},
                                     {"Destination", "uninst.exe"},
                                     {"Uninstaller", "yes"}});
    }
    count_ = count;
    size_ = size;
    for (int i = 0; i < count; ++i) {
      dir_.WriteFile("src-" + FileName(i), FileBytes(i, size));
      script.AddFile(FileName(i), {{"Source", "src-" + FileName(i)}, {"Destination", FileName(i)}});
    }
    if (extras) {
      dir_.WriteFile("src-run.bat", "@echo ran> \"" + RanMarker() + "\"\r\n");
      script.AddFile("run",
                     {{"Source", "src-run.bat"}, {"Destination", "run.bat"}, {"Role", "run"}});
    }
    return script;
  }

  // The uninstaller as it is stored, without a log.
  static std::string UninstallerBytes() {
    return testsupport::WindowsProgramBytes(std::string(64, 'U'));
  }

  std::string InstallDir() const { return dir_ / "inst"; }
  std::string Installed(const std::string& name) const { return InstallDir() + "\\" + name; }
  std::string RanMarker() const { return dir_ / "ran.txt"; }

  // Builds the setup and starts it; waits for the page of firstTitle.
  void Start(const SetupScript& script, const std::string& firstTitle) {
    std::string error;
    std::string setup = testsupport::BuildSetupFile(dir_.Path(), script, "SETUP.EXE", &error);
    ASSERT_FALSE(setup.empty()) << error;
    setupFile_ = setup;
    program_.reset(new RunningSetup("\"" + setup + "\""));
    ASSERT_TRUE(program_->Started());
    Await(firstTitle);
  }

  // Builds the setup with the progress page as its start page, the only
  // page it shows, and starts it.
  void StartAlone(SetupScript script) {
    script.Set("Setup", "StartPage", "4");
    Start(script, "Page 4");
  }

  // Waits for the next page of the title (another window than the last).
  void Await(const std::string& title, DWORD timeoutMs = 120000) {
    std::string failure;
    HWND next = program_->WaitForNextPage(title, timeoutMs, page_, &failure);
    ASSERT_NE(nullptr, next) << failure;
    page_ = next;
  }

  // From the welcome page to the ready page, whose Next starts the
  // installation; the installation directory is created on request.
  void ToReadyPage(bool createDirectory = true) {
    program_->ClickFrame(IDOK);
    Await("Page 2");
    program_->ClickFrame(IDOK);
    if (createDirectory) {
      ASSERT_EQ("Message 6,6", program_->AnswerMessageBox(IDYES));
    }
    Await("Page 3");
  }

  void ToProgressPage() {
    ASSERT_NO_FATAL_FAILURE(ToReadyPage());
    program_->ClickFrame(IDOK);
    Await("Page 4");
  }

  // How many of the files are installed now.
  int InstalledCount() const {
    int count = 0;
    for (int i = 0; i < count_; ++i) count += Exists(Installed(FileName(i))) ? 1 : 0;
    return count;
  }

  // Waits until at least count files are installed; false when the time ran
  // out or the program ended first.
  bool AwaitInstalled(int count, DWORD timeoutMs = 120000) const {
    DWORD start = GetTickCount();
    while (InstalledCount() < count) {
      if (!program_->Running() || GetTickCount() - start >= timeoutMs) return false;
      testsupport::PollPause();
    }
    return true;
  }

  // Files 0 to done - 1 are installed with their bytes; the others are not.
  void ExpectInstalledUpTo(int done) const {
    for (int i = 0; i < count_; ++i) {
      std::string path = Installed(FileName(i));
      if (i < done) {
        EXPECT_TRUE(ScratchDir::ReadFile(path) == FileBytes(i, size_)) << path << " intact";
      } else {
        EXPECT_FALSE(Exists(path)) << path << " was installed after the installation stopped";
      }
    }
  }

  // No temporary file of the extraction is left in the installation
  // directory.
  void ExpectNoTemporaryFiles() const {
    for (const std::string& name : testsupport::DirectoryNames(InstallDir()))
      EXPECT_EQ(std::string::npos, name.find(".$$")) << name;
  }

  // The cancel question is open: while it is, no further file is installed
  // (watched for the time of a dozen ticks). Returns the files installed.
  int ExpectInstallingHeldByQuestion() {
    HWND box = program_->WaitForMessageBox();
    EXPECT_NE(nullptr, box) << "no cancel question";
    if (box == nullptr) return InstalledCount();
    EXPECT_EQ("Message 6,13", testsupport::MessageBoxTextOf(box));
    const int held = InstalledCount();
    int now = held;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 600 && (now = InstalledCount()) == held)
      testsupport::PollPause();
    EXPECT_EQ(held, now) << "a file was installed while the question was open";
    return held;
  }

  // Presses the button of the message box open now and waits until it is
  // gone.
  void Answer(int button) {
    HWND box = program_->OpenMessageBox();
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(testsupport::PressDialogButton(box, button));
  }

  // Whether the uninstall entry exists (the finishing step wrote it).
  bool UninstallEntryWritten() const {
    std::string name;
    return testsupport::ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey + uninstallName_,
                                      "DisplayName", &name);
  }

  // The program ends without asking anything more.
  void ExpectEndWithoutQuestion() {
    DWORD start = GetTickCount();
    while (program_->Running() && GetTickCount() - start < 30000) {
      HWND box = program_->OpenMessageBox();
      ASSERT_EQ(nullptr, box) << testsupport::MessageBoxTextOf(box);
      testsupport::PollPause();
    }
    EXPECT_EQ(0u, program_->WaitForExit(0));
  }

  // Waits a while for the batch file's mark; true when it came.
  bool RunProgramStarted(DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    while (!Exists(RanMarker())) {
      if (GetTickCount() - start >= timeoutMs) return false;
      testsupport::PollPause();
    }
    return true;
  }

  ScratchDir dir_;
  std::unique_ptr<RunningSetup> program_;
  HWND page_ = nullptr;
  std::string setupFile_;
  std::string uninstallName_;
  int count_ = 0;
  std::size_t size_ = 0;
};

// The installation's own page: the captions and buttons it sets, Cancel
// answered No with the installing held while the question is open, then
// every file, the finishing step and the program started after the wizard.
TEST_F(ProgressPageDriven, CancelAnsweredNoGoesOnWithTheNextFile) {
  Start(Script(60, 4096, true), "Page 0");
  ASSERT_NO_FATAL_FAILURE(ToProgressPage());
  EXPECT_EQ("Stop", program_->FrameText(IDCANCEL));
  EXPECT_TRUE(program_->FrameEnabled(IDCANCEL));
  EXPECT_FALSE(program_->FrameEnabled(IDOK));
  EXPECT_FALSE(program_->FrameEnabled(BackButton));

  ASSERT_TRUE(AwaitInstalled(2)) << InstalledCount() << " files installed";
  program_->ClickFrame(IDCANCEL);
  const int held = ExpectInstallingHeldByQuestion();
  ASSERT_LT(held, count_) << "the installation ended before the question; use more files";
  Answer(IDNO);
  ASSERT_TRUE(AwaitInstalled(held + 1)) << "the installation did not go on after No";

  Await("Page 5");
  ExpectInstalledUpTo(count_);
  ExpectNoTemporaryFiles();
  EXPECT_TRUE(UninstallEntryWritten());
  EXPECT_GT(ScratchDir::ReadFile(Installed("uninst.exe")).size(), UninstallerBytes().size())
      << "no uninstall log";
  // Finish, then the closing page's Cancel: the program marked to run is
  // started after the wizard.
  program_->ClickFrame(IDOK);
  Await(ClosingTitle);
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
  EXPECT_TRUE(RunProgramStarted(30000)) << "the program to run after the wizard was not started";
}

// Yes: the notice, then the closing page without the finish page; the
// files installed before stay intact, none after, and no finishing step:
// no uninstall entry, no log, and no program started after the wizard.
TEST_F(ProgressPageDriven, CancelAnsweredYesStopsAndLeadsToTheClosingPage) {
  Start(Script(60, 4096, true), "Page 0");
  ASSERT_NO_FATAL_FAILURE(ToProgressPage());
  ASSERT_TRUE(AwaitInstalled(3)) << InstalledCount() << " files installed";
  program_->ClickFrame(IDCANCEL);
  const int held = ExpectInstallingHeldByQuestion();
  ASSERT_LT(held, count_) << "the installation ended before the question; use more files";
  Answer(IDYES);
  EXPECT_EQ("Message 6,15", program_->AnswerMessageBox(IDOK));
  Await(ClosingTitle);
  EXPECT_EQ(held, InstalledCount());
  ExpectInstalledUpTo(held);
  ExpectNoTemporaryFiles();
  EXPECT_FALSE(UninstallEntryWritten());
  EXPECT_EQ(UninstallerBytes().size(), ScratchDir::ReadFile(Installed("uninst.exe")).size());
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
  EXPECT_FALSE(RunProgramStarted(3000));
}

// Every close command of the main window and of the frame, posted while
// files are extracted, is the page's Cancel: the question comes, and No
// goes on installing. The last one, answered Yes, ends as the Cancel
// button does: no finishing step and nothing started after the wizard.
TEST_F(ProgressPageDriven, CloseCommandsWhileExtractingAskTheCancelQuestion) {
  Start(Script(150, 1024, true), "Page 0");
  ASSERT_NO_FATAL_FAILURE(ToProgressPage());
  HWND main = program_->MainWindow(0);
  HWND frame = program_->Frame();
  ASSERT_NE(nullptr, main);
  ASSERT_NE(nullptr, frame);
  struct Route {
    const char* name;
    HWND window;
    UINT message;
    WPARAM wParam;
  };
  const Route routes[] = {
      {"the frame's Alt+F4", frame, WM_SYSCOMMAND, SC_CLOSE},
      {"WM_CLOSE to the frame", frame, WM_CLOSE, 0},
      {"the taskbar's Close of the main window", main, WM_SYSCOMMAND, SC_CLOSE},
      {"WM_CLOSE to the main window", main, WM_CLOSE, 0},
  };
  int installed = InstalledCount();
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    ASSERT_TRUE(AwaitInstalled(installed + 1)) << "the installation stopped";
    ASSERT_TRUE(PostMessageA(route.window, route.message, route.wParam, 0));
    installed = ExpectInstallingHeldByQuestion();
    ASSERT_LT(installed, count_) << "the installation ended before the question; use more files";
    Answer(IDNO);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(page_, program_->Page());
  }
  ASSERT_TRUE(AwaitInstalled(installed + 1)) << "the installation stopped";
  ASSERT_TRUE(PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0));
  const int held = ExpectInstallingHeldByQuestion();
  Answer(IDYES);
  EXPECT_EQ("Message 6,15", program_->AnswerMessageBox(IDOK));
  Await(ClosingTitle);
  ExpectInstalledUpTo(held);
  EXPECT_FALSE(UninstallEntryWritten());
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
  EXPECT_FALSE(RunProgramStarted(3000));
}

// The third of ten files cannot be replaced (another program holds its
// destination open without sharing) and the user chooses Abort: the finish
// page reports it, the two before are installed, the third keeps its old
// bytes and the seven after it are not installed.
TEST_F(ProgressPageDriven, FailureInTheThirdOfTenFilesLeavesTheRestUninstalled) {
  SetupScript script = Script(10, 2048);
  ASSERT_TRUE(CreateDirectoryA(InstallDir().c_str(), nullptr));
  const std::string third = Installed(FileName(2));
  ASSERT_TRUE(testsupport::WriteWholeFile(third, "in use"));
  Start(script, "Page 0");
  // Held from the ready page on, after the directory page's access check.
  ASSERT_NO_FATAL_FAILURE(ToReadyPage(false));
  testsupport::HeldOpenFile held(third, 0);
  ASSERT_TRUE(held.Held());
  program_->ClickFrame(IDOK);
  Await("Page 4");
  EXPECT_EQ("Message 6,22 " + third, program_->AnswerMessageBox(IDABORT));
  Await("Page 5");
  held.Release();
  EXPECT_NE(std::string::npos, program_->PageText(MainText).find("Message 6,22"))
      << program_->PageText(MainText);
  EXPECT_EQ("in use", ScratchDir::ReadFile(third));
  for (int i = 0; i < 10; ++i) {
    if (i == 2) continue;
    std::string path = Installed(FileName(i));
    if (i < 2)
      EXPECT_TRUE(ScratchDir::ReadFile(path) == FileBytes(i, 2048)) << path;
    else
      EXPECT_FALSE(Exists(path)) << path;
  }
  ExpectNoTemporaryFiles();
}

// The setup file cannot be opened again when the installation starts
// (another program holds it without sharing): the page goes on to the
// finish page at once, which names the file, and nothing is installed.
TEST_F(ProgressPageDriven, DataStreamThatCannotBeOpenedLeadsToTheFinishPage) {
  Start(Script(3, 1024, true), "Page 0");
  ASSERT_NO_FATAL_FAILURE(ToReadyPage());
  testsupport::HeldOpenFile held(setupFile_, 0);
  if (!held.Held()) GTEST_SKIP() << "the running setup file cannot be held without sharing here";
  program_->ClickFrame(IDOK);
  Await("Page 5");
  held.Release();
  const std::string error = program_->PageText(MainText);
  EXPECT_NE(std::string::npos, error.find("Message 6,16 " + setupFile_)) << error;
  ExpectInstalledUpTo(0);
  EXPECT_FALSE(Exists(Installed("uninst.exe")));
  EXPECT_FALSE(UninstallEntryWritten());
  program_->ClickFrame(IDOK);
  Await(ClosingTitle);
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
  EXPECT_FALSE(RunProgramStarted(3000));
}

// With a start page the progress page is all the setup shows: it installs
// every file and runs the finishing step, shows the last file and 100 %,
// and stays with only Cancel enabled; Cancel then ends the setup at once,
// keeping the program to run after it.
TEST_F(ProgressPageDriven, StartPageStaysAfterTheLastFileUntilCancel) {
  StartAlone(Script(5, 1024, true));
  EXPECT_TRUE(program_->FrameEnabled(IDCANCEL));
  EXPECT_FALSE(program_->FrameEnabled(IDOK));
  ASSERT_TRUE(AwaitInstalled(count_));
  // The finishing step comes after the last file.
  DWORD start = GetTickCount();
  while (!UninstallEntryWritten() && GetTickCount() - start < 30000) testsupport::PollPause();
  EXPECT_TRUE(UninstallEntryWritten());
  ExpectInstalledUpTo(count_);
  EXPECT_EQ("100%", program_->PageText(PercentText));
  const std::string shown = program_->PageText(CurrentFileText);
  const std::string last = "\\run.bat";  // the last record
  EXPECT_TRUE(shown.size() > last.size() &&
              shown.compare(shown.size() - last.size(), last.size(), last) == 0)
      << shown;
  EXPECT_EQ(page_, program_->Page()) << "the page stays";
  EXPECT_EQ("Page 4", program_->Title());
  EXPECT_EQ(nullptr, program_->OpenMessageBox());
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
  EXPECT_TRUE(RunProgramStarted(30000));
}

// With a start page, a close command while files are extracted ends the
// setup at once, as its Cancel does there; the files after it stay
// uninstalled.
TEST_F(ProgressPageDriven, StartPageCloseWhileExtractingEndsAtOnce) {
  StartAlone(Script(150, 1024));
  ASSERT_TRUE(AwaitInstalled(2));
  ASSERT_TRUE(PostMessageA(program_->MainWindow(0), WM_CLOSE, 0, 0));
  ExpectEndWithoutQuestion();
  const int done = InstalledCount();
  EXPECT_LT(done, count_);
  ExpectInstalledUpTo(done);
}

}  // namespace
