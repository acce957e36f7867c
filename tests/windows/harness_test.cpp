// Checks of the test harness itself: Windows file semantics for the test
// user, the message-box answerer and the family switch.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/message_box_answerer.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/scratch_dir.h"
#include "support/windows_family.h"

namespace {
using namespace testsupport;

// The tests run the genuine 32-bit build: sizes and pointers are 32 bits
// wide, as in the program.
TEST(Harness, RunsAsA32BitProgram) {
  EXPECT_EQ(4u, sizeof(void*));
  EXPECT_EQ(4u, sizeof(std::size_t));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(PROCESSOR_ARCHITECTURE_INTEL, info.wProcessorArchitecture);
}

TEST(Harness, ReadOnlyFileCannotBeOpenedForWriting) {
  ScratchDir dir;
  std::string path = dir.WriteFile("locked.txt", "data");
  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  EXPECT_EQ(INVALID_HANDLE_VALUE, file);
  EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), error);
}

TEST(Harness, AnswererAnswersInOrderAndRecords) {
  MessageBoxAnswerer answerer;
  answerer.Answer(IDNO).Answer(IDRETRY);
  EXPECT_EQ(IDNO, MessageBoxA(nullptr, "First?", "Caption one",
                              MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(IDRETRY, MessageBoxA(nullptr, "Second", "Caption two",
                                 MB_ABORTRETRYIGNORE));
  ASSERT_EQ(2u, answerer.Seen().size()) << Describe(answerer.Seen());
  EXPECT_EQ("First?", answerer.Seen()[0].text);
  EXPECT_EQ("Caption one", answerer.Seen()[0].caption);
  EXPECT_EQ((std::vector<int>{IDYES, IDNO}), answerer.Seen()[0].buttons);
  EXPECT_EQ((std::vector<int>{IDABORT, IDRETRY, IDIGNORE}),
            answerer.Seen()[1].buttons);
  EXPECT_TRUE(answerer.AllExpected());
  EXPECT_EQ(0u, answerer.Pending());
}

TEST(Harness, UnexpectedBoxIsClosedAndFlagged) {
  MessageBoxAnswerer answerer;
  EXPECT_EQ(IDCANCEL, MessageBoxA(nullptr, "Nobody asked", "", MB_OKCANCEL));
  ASSERT_EQ(1u, answerer.Seen().size());
  EXPECT_FALSE(answerer.AllExpected());
}

TEST(Harness, AnswererRecordsTheOwner) {
  HWND owner = CreateWindowA("STATIC", "owner", WS_OVERLAPPED, 0, 0, 50, 50,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, owner);
  MessageBoxAnswerer answerer;
  answerer.Answer(IDOK);
  MessageBoxA(owner, "owned", "c", MB_OK);
  ASSERT_EQ(1u, answerer.Seen().size());
  EXPECT_EQ(owner, answerer.Seen()[0].owner);
  DestroyWindow(owner);
}

TEST(Harness, RegistryHelpers) {
  const std::string key = "Software\\SetupTests\\Harness";
  ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, key + "\\Child", "Name", "Value"));
  std::string value;
  ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, key + "\\Child", "Name", &value));
  EXPECT_EQ("Value", value);
  EXPECT_TRUE(DeleteRegTree(HKEY_CURRENT_USER, key));
  EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, key + "\\Child", "Name", &value));
}

TEST(Harness, FamilySwitchChangesWhatAProgramSees) {
  if (!RunningUnderWine()) GTEST_SKIP() << "the switch is Wine's";
  ScratchDir dir;
  // A copy under a name of its own, so parallel tests do not interfere.
  std::string name = "probe" + std::to_string(GetCurrentProcessId()) + ".exe";
  std::string probe = dir / name;
  ASSERT_TRUE(CopyFileA((OwnDirectory() + "\\version_probe.exe").c_str(),
                        probe.c_str(), FALSE));
  DWORD exitCode = 0;
  {
    ScopedWindowsFamily family(name, WindowsFamily::Win9x);
    ASSERT_TRUE(RunProgram("\"" + probe + "\"", &exitCode));
    EXPECT_EQ(9u, exitCode);
  }
  {
    ScopedWindowsFamily family(name, WindowsFamily::WinNT);
    ASSERT_TRUE(RunProgram("\"" + probe + "\"", &exitCode));
    EXPECT_EQ(10u, exitCode);
  }
}

}  // namespace
