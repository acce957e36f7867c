// Drives a running setup program from outside, as a user would: builds a
// setup file from a script with the building tool, starts it, finds its
// windows, reads and types texts, presses buttons, answers its message
// boxes and takes screenshots. Every wait polls with a bound; none sleeps a
// fixed time.
//
// The building tool, the bare setup program and the default dialog
// templates come from the environment (SETUP_MKSETUP, SETUP_PROGRAM,
// SETUP_TEMPLATES: Unix paths, set by tests/wine/wizard_run.sh).
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/window_text.h"

namespace testsupport {

// A setup script (the building tool's INI format) as sections of keys.
// A new script is a complete small setup without files: every page has a
// title of its own (group n, string 0: "Page 0" ... "Page 5"), short texts,
// messages of group 6 that name themselves ("Message 6,11" ...; the ones
// with a directive keep it, e.g. "Message 6,22 %s"), the button captions
// of group 7 ("Back", "Next", "Cancel", "Install", "OK", "Cancel",
// "Restart"), the default templates, DirEditable = yes, FullScreen = no and
// DefaultDir = C:\QuenlatTest\App.
class SetupScript {
 public:
  SetupScript();
  // Sets (adds or replaces) a key; sections are made as needed.
  SetupScript& Set(const std::string& section, const std::string& key, const std::string& value);
  SetupScript& Remove(const std::string& section, const std::string& key);
  // A [File:label] section with the given keys, installed in the order added.
  SetupScript& AddFile(const std::string& label,
                       const std::vector<std::pair<std::string, std::string>>& keys);
  std::string Text() const;

 private:
  std::vector<std::string> order_;  // section names in order
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections_;
};

// The Unix path of a Windows path (wine_get_unix_file_name), "" when Wine
// cannot say.
std::string UnixPath(const std::string& windowsPath);

// Writes script.ini into directory (which holds the files the script names,
// relative names count from there) and builds directory\output with the
// building tool, extra options (such as "--volume-size 40000") added.
// Returns the setup file's Windows path, or "" with the tool's messages in
// *error.
std::string BuildSetupFile(const std::string& directory, const SetupScript& script,
                           const std::string& output = "SETUP.EXE", std::string* error = nullptr,
                           const std::string& options = "");

// The start of a Windows program as the building tool checks a file marked
// as one (the uninstaller, the screen saver): an MZ header whose e_lfanew
// names a PE signature, the file header of an i386 program and a PE32
// optional header, then body. Not a program that runs.
std::string WindowsProgramBytes(const std::string& body);

// The pace of every bounded poll of a test: 20 ms, or less when the given
// process ends first.
void PollPause(HANDLE process = nullptr);

// A setup program started by the test; terminated when the object goes and
// it still runs.
class RunningSetup {
 public:
  // Starts the command line (the program's path quoted when it has blanks).
  explicit RunningSetup(const std::string& commandLine);
  // A setup program that runs already, started by another program (the
  // copy that a relaunch starts): opened by its process id; Started() is
  // false when it cannot be opened. Defined in setup_driver.cpp's last block.
  struct Existing {
    DWORD processId;
  };
  explicit RunningSetup(Existing existing);
  ~RunningSetup();
  RunningSetup(const RunningSetup&) = delete;
  RunningSetup& operator=(const RunningSetup&) = delete;

  bool Started() const { return process_.hProcess != nullptr; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  bool Running() const;
  // Waits for the end; the exit code, or 254 when it did not end in time.
  DWORD WaitForExit(DWORD timeoutMs = 30000);

  // The shown main window (class QuenlatClass); null when none came.
  HWND MainWindow(DWORD timeoutMs = 60000);
  // The frame dialog (the dialog with control 1006); null when none.
  HWND Frame();
  // The page shown now (a visible dialog inside the frame); null when none.
  HWND Page();
  // Waits until a page is shown whose title (Title()) is title, and which is not the window `previous`. Returns
  // the page, or null when the time ran out; *seen then says which title
  // was shown last.
  HWND WaitForPage(const std::string& title, DWORD timeoutMs = 30000, HWND previous = nullptr,
                   std::string* seen = nullptr);
  // WaitForPage for a test's report: when no page came in time, *failure
  // names the title expected, the title shown last and the text of a message
  // box that is open (often the reason).
  HWND WaitForNextPage(const std::string& title, DWORD timeoutMs, HWND previous,
                       std::string* failure);
  // The running page's title: the frame's caption in full-screen mode,
  // else the main window's caption after its "<setup title> - ".
  std::string Title();

  // Controls of the page (Page()) and of the frame.
  HWND PageControl(int id);
  HWND FrameControl(int id);
  std::string PageText(int id);
  std::string FrameText(int id);
  // Replaces the text of a page control (the edit control's change
  // notification reaches the page as when a user types).
  bool SetPageText(int id, const std::string& text);
  // Presses a button by posting BM_CLICK: the frame's Next (1), Cancel (2),
  // Back (1007), or a control of the page. A click that opens a message box
  // returns at once; wait for the box afterwards.
  void ClickFrame(int id);
  void ClickPage(int id);
  bool FrameEnabled(int id);
  bool PageEnabled(int id);
  bool PageVisible(int id);
  bool PageChecked(int id);

  // The next message box of the program (a top-level dialog with a static
  // text of id 0xFFFF); null when none came in time.
  HWND WaitForMessageBox(DWORD timeoutMs = 30000);
  // A message box open now, or null (no wait).
  HWND OpenMessageBox();
  // Waits for a message box, presses its button (IDYES, IDNO, IDOK, ...)
  // and waits until it is gone. Returns the box's text, or "<no message box>".
  std::string AnswerMessageBox(int button, DWORD timeoutMs = 30000);
  // A top-level dialog of the program that has a control of the given id
  // (for example the directory browser); null when none came in time.
  HWND WaitForDialogWithControl(int id, DWORD timeoutMs = 30000);

  // Saves what the screen shows of the window as a 24-bit BMP file, once
  // the program has painted it (the picture holds still).
  bool SaveScreenshot(HWND window, const std::string& bmpPath);

 private:
  PROCESS_INFORMATION process_ = {};
  HWND main_ = nullptr;
};

// Presses a button of a dialog of another process (posts BM_CLICK), and
// waits (bounded) until the dialog is gone when untilGone.
bool PressDialogButton(HWND dialog, int id, bool untilGone = true, DWORD timeoutMs = 30000);

}  // namespace testsupport
