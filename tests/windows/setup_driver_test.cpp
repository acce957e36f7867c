// The driver itself against the genuine setup program: a setup file built
// from the default script, the first page, the cancel question, the
// closing page and a screenshot.
#include <windows.h>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/setup_driver.h"

namespace {
using testsupport::RunningSetup;
using testsupport::ScratchDir;
using testsupport::SetupScript;

TEST(SetupDriver, BuildsRunsAndCancelsASetup) {
  ScratchDir dir;
  std::string error;
  std::string setup = testsupport::BuildSetupFile(dir.Path(), SetupScript(), "SETUP.EXE", &error);
  ASSERT_FALSE(setup.empty()) << error;

  RunningSetup program("\"" + setup + "\"");
  ASSERT_TRUE(program.Started());
  std::string seen;
  HWND page = program.WaitForPage("Page 0", 60000, nullptr, &seen);
  ASSERT_NE(page, nullptr) << "last title: " << seen;
  EXPECT_EQ(program.PageText(1000), "Text 0,1");
  EXPECT_EQ(program.FrameText(IDOK), "Next");
  EXPECT_TRUE(program.FrameEnabled(IDOK));
  EXPECT_FALSE(program.FrameEnabled(1007));

  std::string bmp = dir / "page0.bmp";
  ASSERT_TRUE(program.SaveScreenshot(program.MainWindow(), bmp));
  std::string bytes = ScratchDir::ReadFile(bmp);
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");

  program.ClickFrame(IDCANCEL);
  EXPECT_EQ(program.AnswerMessageBox(IDNO), "Message 6,14");
  EXPECT_EQ(program.Page(), page) << "No keeps the page";
  program.ClickFrame(IDCANCEL);
  EXPECT_EQ(program.AnswerMessageBox(IDYES), "Message 6,14");
  EXPECT_EQ(program.AnswerMessageBox(IDOK), "Message 6,15");
  // The closing page follows; its Cancel ends the program without a question.
  DWORD start = GetTickCount();
  HWND closing = nullptr;
  while ((closing = program.Page()) == page || closing == nullptr) {
    ASSERT_LT(GetTickCount() - start, 30000u)
        << "no closing page; page " << closing << " was " << page << ", title " << program.Title();
    ASSERT_TRUE(program.Running());
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, 0);
  }
  program.ClickFrame(IDCANCEL);
  EXPECT_EQ(program.WaitForExit(), 0u);
}

}  // namespace
