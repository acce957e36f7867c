// Answers the message boxes of the calling thread through a WH_CBT hook:
// each box that is activated takes the next queued button and is recorded
// with its text, caption, owner, buttons, default button and icon. A box
// with no answer queued is recorded as unexpected and closed with Cancel (or
// No, or OK, whichever it has), so that a test never hangs.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct SeenMessageBox {
  std::string text;
  std::string caption;
  HWND owner = nullptr;
  std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, ... that the box has
  int defaultButton = 0;     // the one Enter presses (MB_DEFBUTTONn); 0: none
  unsigned icon = 0;         // MB_ICONQUESTION, MB_ICONHAND, ...; 0: none
  int answer = 0;            // the button that was pressed
  bool expected = true;      // false when no answer was queued
};

class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer();
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // Queues the button that the next box is answered with.
  MessageBoxAnswerer& Answer(int button);
  // The same, and calls action when that box appears, before it is answered
  // (what a user changes before pressing the button: a file released, a disk
  // inserted).
  MessageBoxAnswerer& Answer(int button, std::function<void()> action);
  const std::vector<SeenMessageBox>& Seen() const { return seen_; }
  // Answers queued but not used yet.
  std::size_t Pending() const { return answers_.size(); }
  bool AllExpected() const;

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void OnActivate(HWND box);
  void OnDestroy(HWND window);

  HHOOK hook_ = nullptr;
  std::deque<int> answers_;
  std::deque<std::function<void()>> actions_;  // one per answer, may be empty
  std::vector<SeenMessageBox> seen_;
  std::vector<HWND> handled_;
};

// One line per box, for failure messages.
std::string Describe(const std::vector<SeenMessageBox>& seen);

}  // namespace testsupport
