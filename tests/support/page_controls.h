// The control ids of the default templates (src/wizard/resources/
// default_dialogs.rc) by which a test that drives the setup program from
// outside reads and presses the pages and the frame. They are the
// templates' numbers, kept apart from the program's own constants, so that
// a wrong id in the program shows as a test failure.
#pragma once

namespace testsupport {
namespace controls {

// Texts 1 to 4 of every page.
constexpr int MainText = 1000;
constexpr int SecondText = 1001;  // the directory page's status, the ready page's directory
constexpr int ThirdText = 1002;
constexpr int FourthText = 1003;

// Directory page.
constexpr int DirectoryEdit = 1004;
constexpr int BrowseButton = 1005;
constexpr int RequiredSpaceText = 1016;
constexpr int RequiredSpaceLabel = 1017;
constexpr int FreeSpaceLabel = 1018;
constexpr int FreeSpaceText = 1019;

// Frame.
constexpr int BackButton = 1007;

// Progress page.
constexpr int CurrentFileText = 1008;
constexpr int ProgressBarArea = 1009;
constexpr int PercentText = 1010;

// Finish page.
constexpr int DocumentButton = 1014;
constexpr int RunProgramBox = 1015;

// Closing page.
constexpr int WebPageButton = 1006;

}  // namespace controls
}  // namespace testsupport
