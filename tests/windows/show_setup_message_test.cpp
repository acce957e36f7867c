#include "package/show_setup_message.h"

#include <gtest/gtest.h>

#include "package/setup_messages.h"
#include "setup_data_fixture.h"
#include "support/message_box_answerer.h"
#include "base/window_handles.h"

namespace {
using namespace testsupport;

class ShowSetupMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocatePathBuffers()); }
  void TearDown() override {
    FreeLoadedData();
    FreePathBuffers();
    if (FrameDialog) DestroyWindow(FrameDialog);
    if (MainWindow) DestroyWindow(MainWindow);
    FrameDialog = MainWindow = nullptr;
  }
  static HWND Window(const char* title) {
    return CreateWindowA("STATIC", title, WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                         nullptr, nullptr, nullptr);
  }
};

TEST_F(ShowSetupMessageTest, CaptionIsTheSetupTitleAndTheAnswerComesBack) {
  LoadGroup(6, {"Example Setup"});
  MessageBoxAnswerer answerer;
  answerer.Answer(IDNO);
  EXPECT_EQ(IDNO, ShowSetupMessage("Cancel the setup?", MB_YESNO | MB_ICONQUESTION));
  ASSERT_EQ(1u, answerer.Seen().size());
  EXPECT_EQ("Example Setup", answerer.Seen()[0].caption);
  EXPECT_EQ("Cancel the setup?", answerer.Seen()[0].text);
  EXPECT_EQ((std::vector<int>{IDYES, IDNO}), answerer.Seen()[0].buttons);
  EXPECT_EQ(nullptr, answerer.Seen()[0].owner);  // no window exists yet
}

TEST_F(ShowSetupMessageTest, MissingGroupSixGivesAnEmptyCaption) {
  MessageBoxAnswerer answerer;
  answerer.Answer(IDOK);
  ShowSetupMessage("text", MB_OK);
  ASSERT_EQ(1u, answerer.Seen().size()) << Describe(answerer.Seen());
  EXPECT_EQ("", answerer.Seen()[0].caption);
}

TEST_F(ShowSetupMessageTest, OwnerIsTheFrameWhileItExistsElseTheMainWindow) {
  LoadGroup(6, {"T"});
  MainWindow = Window("main");
  FrameDialog = Window("frame");
  HWND frame = FrameDialog;
  MessageBoxAnswerer answerer;
  answerer.Answer(IDOK).Answer(IDOK);
  ShowSetupMessage("with frame", MB_OK);
  DestroyWindow(FrameDialog);
  FrameDialog = nullptr;
  ShowSetupMessage("after the frame", MB_OK);
  ASSERT_EQ(2u, answerer.Seen().size());
  EXPECT_EQ(frame, answerer.Seen()[0].owner);
  EXPECT_EQ(MainWindow, answerer.Seen()[1].owner);
}

TEST_F(ShowSetupMessageTest, FormattedMessageIsShownWithItsArgument) {
  std::vector<std::string> group(23);
  group[0] = "Setup";
  group[22] = "%s could not be replaced (100%%).";
  LoadGroup(6, group);
  SetMessageArgument("C:\\App\\app.dll");
  char text[SetupMessageBufferSize];
  FormatSetupMessage(text, ErrorNotReplaced);
  MessageBoxAnswerer answerer;
  answerer.Answer(IDIGNORE);
  EXPECT_EQ(IDIGNORE, ShowSetupMessage(text, MB_ABORTRETRYIGNORE));
  EXPECT_EQ("C:\\App\\app.dll could not be replaced (100%).",
            answerer.Seen().at(0).text);
}

}  // namespace
