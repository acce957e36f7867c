// The finish and closing pages of the genuine setup program, driven from
// outside: the finish page alone (start page 5) with its button and box,
// the error of a file left in place, the closing page alone (start page 6)
// with its caption, its Cancel and its web-page button, and whole
// installations that open the document at once, and start the installed
// program or not as the box says. open_recorder.exe stands in for the
// programs that open documents and web pages and for the installed program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "open_recorder.h"
#include "support/registry.h"
#include "support/scratch_dir.h"
#include "support/page_controls.h"
#include "support/setup_driver.h"

namespace {
using namespace testsupport::controls;
using openrecorder::OpenedWith;
using openrecorder::Recorder;
using openrecorder::RegisteredClass;
using testsupport::RunningSetup;
using testsupport::ScratchDir;
using testsupport::SetupScript;


const char Extension[] = ".qltestfps";
const char FileClass[] = "QuenlatTest.FinishPages";

class FinishPagesDriven : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SETUP_MKSETUP") == nullptr) GTEST_SKIP() << "run by tests/wine/wizard_run.sh";
    ASSERT_TRUE(recorder_.Ok());
  }
  void TearDown() override {
    program_.reset();
    EXPECT_TRUE(recorder_.WaitUntilIdle());
  }

  // A script whose installation directory lies in the scratch directory.
  SetupScript Script(const std::string& installDir = "inst dir") {
    SetupScript script;
    script.Set("Setup", "DefaultDir", dir_ / installDir);
    return script;
  }

  // A file written into the scratch directory and installed as name.
  void AddFile(SetupScript& script, const std::string& name, const std::string& bytes,
               std::vector<std::pair<std::string, std::string>> keys = {}) {
    dir_.WriteFile("src-" + name, bytes);
    keys.insert(keys.begin(), {{"Source", "src-" + name}, {"Destination", name}});
    script.AddFile(name, keys);
  }

  // Builds the setup and starts it; waits for the page of firstTitle.
  void Start(const SetupScript& script, const std::string& firstTitle) {
    std::string error;
    std::string setup = testsupport::BuildSetupFile(dir_.Path(), script, "SETUP.EXE", &error);
    ASSERT_FALSE(setup.empty()) << error;
    program_.reset(new RunningSetup("\"" + setup + "\""));
    ASSERT_TRUE(program_->Started());
    Await(firstTitle, 60000);
  }

  // Waits for the next page of the title.
  void Await(const std::string& title, DWORD timeoutMs = 60000) {
    std::string failure;
    HWND next = program_->WaitForNextPage(title, timeoutMs, page_, &failure);
    ASSERT_NE(nullptr, next) << failure;
    page_ = next;
  }

  // From the welcome page shown to the start of the installation; the
  // installation directory is created on request unless it exists.
  void StartInstallation(bool createDirectory = true) {
    program_->ClickFrame(IDOK);
    Await("Page 1");
    program_->ClickFrame(IDOK);
    Await("Page 2");
    program_->ClickFrame(IDOK);
    if (createDirectory) {
      EXPECT_EQ("Message 6,6", program_->AnswerMessageBox(IDYES));  // create the directory?
    }
    Await("Page 3");
    program_->ClickFrame(IDOK);
  }

  // From the welcome page through a whole installation to the finish page.
  void InstallToFinishPage() {
    StartInstallation();
    Await("Page 5", 120000);
  }

  // Waits for the program's end, checking that it asked nothing.
  void ExpectEndWithoutQuestion() {
    DWORD start = GetTickCount();
    while (program_->Running() && GetTickCount() - start < 30000) {
      HWND box = program_->OpenMessageBox();
      ASSERT_EQ(nullptr, box) << testsupport::MessageBoxTextOf(box);
      testsupport::PollPause();
    }
    EXPECT_EQ(0u, program_->WaitForExit(0));
  }

  std::string NextRecord() { return dir_ / ("record " + std::to_string(++records_) + ".txt"); }

  ScratchDir dir_;
  Recorder recorder_{dir_.Path()};
  std::unique_ptr<RunningSetup> program_;
  HWND page_ = nullptr;
  int records_ = 0;
};

// ------------------------------------------------- the finish page alone

TEST_F(FinishPagesDriven, StartPage5OffersButtonAndBoxByTheirCaptions) {
  SetupScript script = Script();
  script.Set("Setup", "StartPage", "5");
  Start(script, "Page 5");
  EXPECT_EQ("Text 5,1", program_->PageText(MainText));
  EXPECT_TRUE(program_->PageVisible(DocumentButton));
  EXPECT_EQ("Open Document", program_->PageText(DocumentButton));
  EXPECT_TRUE(program_->PageVisible(RunProgramBox));
  EXPECT_EQ("Run Program", program_->PageText(RunProgramBox));
  EXPECT_TRUE(program_->PageChecked(RunProgramBox));
  EXPECT_EQ("Text 5,2", program_->PageText(SecondText));
  EXPECT_EQ("Text 5,3", program_->PageText(ThirdText));
  EXPECT_EQ("", program_->PageText(FourthText));  // (5,4) is the error format
  // No restart offered: Back disabled, with its own caption.
  EXPECT_FALSE(program_->FrameEnabled(BackButton));
  EXPECT_EQ("Back", program_->FrameText(BackButton));
  EXPECT_TRUE(program_->FrameEnabled(IDOK));
  EXPECT_FALSE(program_->FrameEnabled(IDCANCEL));
  // Without a document record the button does nothing.
  program_->ClickPage(DocumentButton);
  program_->ClickPage(RunProgramBox);
  DWORD start = GetTickCount();
  while (program_->PageChecked(RunProgramBox) && GetTickCount() - start < 10000)
    testsupport::PollPause();
  EXPECT_FALSE(program_->PageChecked(RunProgramBox));
  EXPECT_EQ(nullptr, program_->OpenMessageBox());
  // Finish: with a start page the run ends after this page.
  program_->ClickFrame(IDOK);
  ExpectEndWithoutQuestion();
}

TEST_F(FinishPagesDriven, AFileLeftInPlaceShowsTheErrorText) {
  SetupScript script = Script();
  script.Set("Setup", "StartPage", "5");
  AddFile(script, "shared.dll", "old", {{"Status", "notreplaced"}});
  Start(script, "Page 5");
  // (5,4) "Error: %s" with message 22, whose "%s" takes the path of the
  // file that was not replaced (none in this run).
  EXPECT_EQ("Error: Message 6,22 ", program_->PageText(MainText));
  EXPECT_FALSE(program_->PageVisible(SecondText));
  EXPECT_FALSE(program_->PageVisible(ThirdText));
  EXPECT_FALSE(program_->PageVisible(DocumentButton));
  EXPECT_FALSE(program_->PageVisible(RunProgramBox));
  EXPECT_EQ("", program_->PageText(FourthText));
  RECT main, third;
  GetWindowRect(program_->PageControl(MainText), &main);
  GetWindowRect(program_->PageControl(ThirdText), &third);
  EXPECT_EQ(third.bottom, main.bottom);
  program_->ClickFrame(IDOK);
  ExpectEndWithoutQuestion();
}

// ------------------------------------------------ the closing page alone

TEST_F(FinishPagesDriven, ClosingPageCaptionAndCancelWithoutQuestion) {
  SetupScript script = Script();
  script.Set("Setup", "StartPage", "6");
  // The caption is the template's text 1005, "Setup", in place of the
  // setup title and the page title that InitPage set.
  Start(script, "Setup");
  EXPECT_FALSE(program_->FrameEnabled(IDOK));
  EXPECT_FALSE(program_->FrameEnabled(BackButton));
  EXPECT_TRUE(program_->FrameEnabled(IDCANCEL));
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
}

// The shell opens the program's web address by the http scheme's open
// command, lent to the recorder for the time of the test.
TEST_F(FinishPagesDriven, ClosingPageButtonOpensTheMakersWebPage) {
  const std::string key = "http\\shell\\open\\command";
  testsupport::SavedRegValue saved(HKEY_CLASSES_ROOT, key, "");
  const std::string record = NextRecord();
  ASSERT_TRUE(testsupport::WriteRegString(HKEY_CLASSES_ROOT, key, "",
                                          recorder_.Command(record, "\"%1\"")));
  SetupScript script = Script();
  script.Set("Setup", "StartPage", "6");
  Start(script, "Setup");
  program_->ClickPage(WebPageButton);
  EXPECT_TRUE(OpenedWith(record, {"http://www.quenlat.example/"}));
  // The page stays until Cancel.
  EXPECT_TRUE(program_->Running());
  EXPECT_EQ("Setup", program_->Title());
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
}

// --------------------------------------------- after a whole installation

// A document whose button has no caption is opened while the finish page
// starts; the installed program starts after the wizard unless the box is
// cleared.
TEST_F(FinishPagesDriven, AfterInstallingTheDocumentOpensAndTheBoxDecides) {
  for (bool clearBox : {true, false}) {
    SCOPED_TRACE(clearBox ? "box cleared" : "box left checked");
    TearDown();
    SetUp();
    const std::string record = NextRecord();
    RegisteredClass registered(Extension, FileClass, recorder_.Command(record, "\"%1\""));
    ASSERT_TRUE(registered.Ok());
    const std::string installDir = clearBox ? "inst dir 1" : "inst dir 2";
    SetupScript script = Script(installDir);
    script.Set("Strings5", "5", "");  // no button: open at once
    AddFile(script, "read me" + std::string(Extension), "document",
            {{"Role", "document"}});
    dir_.WriteFile("src-runme.exe", testsupport::ScratchDir::ReadFile(recorder_.Path()));
    script.AddFile("runme.exe", {{"Source", "src-runme.exe"}, {"Destination", "runme.exe"},
                                  {"Role", "run"}});
    const std::string installed = dir_ / (installDir + "\\read me" + std::string(Extension));
    const std::string started = dir_ / (installDir + "\\started.record");
    Start(script, "Page 0");
    InstallToFinishPage();
    if (HasFatalFailure()) return;

    EXPECT_FALSE(program_->PageVisible(DocumentButton));
    EXPECT_TRUE(OpenedWith(record, {installed}));
    ASSERT_TRUE(program_->PageVisible(RunProgramBox));
    EXPECT_TRUE(program_->PageChecked(RunProgramBox));
    if (clearBox) {
      program_->ClickPage(RunProgramBox);
      DWORD start = GetTickCount();
      while (program_->PageChecked(RunProgramBox) && GetTickCount() - start < 10000)
        testsupport::PollPause();
    }
    program_->ClickFrame(IDOK);
    Await("Setup");  // the closing page
    program_->ClickFrame(IDCANCEL);
    ExpectEndWithoutQuestion();
    if (clearBox) {
      // The program would have been started before the setup ended.
      EXPECT_FALSE(Recorder::ProcessRunning("runme.exe") || Recorder::FileExists(started));
    } else {
      EXPECT_TRUE(OpenedWith(started, {}));  // started, without arguments
    }
    DWORD start = GetTickCount();
    while (Recorder::ProcessRunning("runme.exe") && GetTickCount() - start < 30000)
      testsupport::PollPause();
  }
}

// The user gives up at the prompt for a missing continuation volume: the
// finish page shows the cancel notice itself, not through the error format.
TEST_F(FinishPagesDriven, GivingUpAtTheDiskPromptShowsTheCancelNotice) {
  SetupScript script = Script();
  // Bytes that do not compress, so that the file's data crosses into the
  // continuation volume.
  std::string bytes(100000, '\0');
  uint32_t seed = 12345;
  for (char& c : bytes) c = char((seed = seed * 1103515245u + 12345u) >> 24);
  AddFile(script, "data.bin", bytes);
  std::string error;
  std::string whole = testsupport::BuildSetupFile(dir_.Path(), script, "WHOLE.EXE", &error);
  ASSERT_FALSE(whole.empty()) << error;
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA(whole.c_str(), GetFileExInfoStandard, &data));
  const std::string volumeSize = std::to_string(data.nFileSizeLow - 5000);
  std::string setup = testsupport::BuildSetupFile(dir_.Path(), script, "SETUP.EXE", &error,
                                                  "--volume-size " + volumeSize);
  ASSERT_FALSE(setup.empty()) << error;
  ASSERT_TRUE(DeleteFileA((dir_ / "SETUP.D01").c_str()));
  program_.reset(new RunningSetup("\"" + setup + "\""));
  Await("Page 0");
  StartInstallation();
  EXPECT_EQ("Message 6,28 2", program_->AnswerMessageBox(IDCANCEL));  // insert disk 2
  EXPECT_EQ("Message 6,13", program_->AnswerMessageBox(IDYES));       // cancel?
  Await("Page 5");
  EXPECT_EQ("Message 6,15", program_->PageText(MainText));
  EXPECT_FALSE(program_->PageVisible(SecondText));
  EXPECT_FALSE(program_->PageVisible(RunProgramBox));
  EXPECT_FALSE(program_->FrameEnabled(BackButton));
  program_->ClickFrame(IDOK);
  Await("Setup");
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
}

// A destination that another program holds open: Abort at the question
// stops the installation, and the finish page shows message 22 with the
// file's path through the error format.
TEST_F(FinishPagesDriven, AFileHeldOpenShowsItsPathInTheError) {
  SetupScript script = Script();
  AddFile(script, "held.txt", "new text");
  CreateDirectoryA((dir_ / "inst dir").c_str(), nullptr);
  const std::string held = dir_.WriteFile("inst dir\\held.txt", "old text");
  testsupport::HeldOpenFile holder(held, 0);
  ASSERT_TRUE(holder.Held());
  Start(script, "Page 0");
  StartInstallation(false);
  EXPECT_EQ("Message 6,22 " + held, program_->AnswerMessageBox(IDABORT));
  Await("Page 5");
  holder.Release();
  EXPECT_EQ("Error: Message 6,22 " + held, program_->PageText(MainText));
  EXPECT_FALSE(program_->PageVisible(SecondText));
  EXPECT_FALSE(program_->PageVisible(ThirdText));
  EXPECT_FALSE(program_->FrameEnabled(BackButton));
  EXPECT_EQ("Back", program_->FrameText(BackButton));
  program_->ClickFrame(IDOK);
  Await("Setup");
  program_->ClickFrame(IDCANCEL);
  ExpectEndWithoutQuestion();
}

// A file of the Windows directory that another program holds open is
// replaced at the next start: the finish page offers the restart. Without
// a document button and with (5,2) empty, the run-program box takes the
// button's place, 1001 shows (5,3) and the notice goes into 1002. The
// restart itself is not pressed here: it would end every process of the
// prefix (see tests/wine/restart_setup.sh).
TEST_F(FinishPagesDriven, AReplacementAtTheNextStartOffersTheRestart) {
  testsupport::SavedRegValue pending(HKEY_LOCAL_MACHINE,
                                     "System\\CurrentControlSet\\Control\\Session Manager",
                                     "PendingFileRenameOperations");
  char windows[MAX_PATH] = "";
  ASSERT_NE(0u, GetWindowsDirectoryA(windows, sizeof windows));
  const std::string name = "quenlat finish " + std::to_string(GetCurrentProcessId());
  const std::string held = std::string(windows) + "\\" + name + ".txt";
  const std::string staged = std::string(windows) + "\\" + name + ".$$A";
  {
    HANDLE file = CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
  }
  testsupport::HeldOpenFile holder(held, 0);
  ASSERT_TRUE(holder.Held());

  SetupScript script = Script();
  script.Set("Strings5", "2", "");
  AddFile(script, name + ".txt", "new text", {{"Kind", "windows"}});
  dir_.WriteFile("src-runme.exe", testsupport::ScratchDir::ReadFile(recorder_.Path()));
  script.AddFile("runme.exe", {{"Source", "src-runme.exe"}, {"Destination", "runme.exe"},
                               {"Role", "run"}});
  Start(script, "Page 0");
  InstallToFinishPage();
  holder.Release();
  if (!HasFatalFailure()) {
    EXPECT_TRUE(program_->FrameEnabled(BackButton));
    EXPECT_EQ("Restart", program_->FrameText(BackButton));
    EXPECT_FALSE(program_->PageVisible(DocumentButton));
    ASSERT_TRUE(program_->PageVisible(RunProgramBox));
    RECT box, button;
    GetWindowRect(program_->PageControl(RunProgramBox), &box);
    GetWindowRect(program_->PageControl(DocumentButton), &button);
    EXPECT_EQ(button.top, box.top);
    EXPECT_EQ("Text 5,3", program_->PageText(SecondText));
    EXPECT_EQ("Restart Notice", program_->PageText(ThirdText));
    EXPECT_EQ("", program_->PageText(FourthText));
    // Cleared: nothing starts after the wizard.
    program_->ClickPage(RunProgramBox);
    DWORD start = GetTickCount();
    while (program_->PageChecked(RunProgramBox) && GetTickCount() - start < 10000)
      testsupport::PollPause();
    program_->ClickFrame(IDOK);
    Await("Setup");
    program_->ClickFrame(IDCANCEL);
    ExpectEndWithoutQuestion();
    EXPECT_FALSE(Recorder::FileExists(dir_ / "inst dir\\started.record"));
  }
  program_.reset();
  DeleteFileA(held.c_str());
  DeleteFileA(staged.c_str());
}

}  // namespace
