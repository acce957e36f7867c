#include "support/message_box_answerer.h"

#include <algorithm>

#include "support/window_text.h"

namespace testsupport {
namespace {
MessageBoxAnswerer* Current;  // one answerer per test process at a time

// The button drawn as the default push button; 0 when none is.
int DefaultButton(HWND box, const std::vector<int>& buttons) {
  for (int id : buttons) {
    LONG style = GetWindowLongA(GetDlgItem(box, id), GWL_STYLE);
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return id;
  }
  return 0;
}

// The MB_ICON flag whose system icon a static control of the box shows.
unsigned BoxIcon(HWND box) {
  struct Known {
    LPCSTR name;
    unsigned flag;
  };
  static const Known known[] = {{IDI_HAND, MB_ICONHAND},
                                {IDI_QUESTION, MB_ICONQUESTION},
                                {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
                                {IDI_ASTERISK, MB_ICONASTERISK}};
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    HICON shown = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    for (const Known& k : known) {
      if (shown != nullptr && shown == LoadIconA(nullptr, k.name)) return k.flag;
    }
  }
  return 0;
}

bool IsDialogBox(HWND window) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  return lstrcmpA(name, "#32770") == 0;
}
}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer() {
  Current = this;
  hook_ = SetWindowsHookExA(WH_CBT, HookProc, nullptr, GetCurrentThreadId());
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (Current == this) Current = nullptr;
}

MessageBoxAnswerer& MessageBoxAnswerer::Answer(int button) {
  return Answer(button, nullptr);
}

MessageBoxAnswerer& MessageBoxAnswerer::Answer(int button,
                                               std::function<void()> action) {
  answers_.push_back(button);
  actions_.push_back(std::move(action));
  return *this;
}

bool MessageBoxAnswerer::AllExpected() const {
  return std::all_of(seen_.begin(), seen_.end(),
                     [](const SeenMessageBox& s) { return s.expected; });
}

LRESULT CALLBACK MessageBoxAnswerer::HookProc(int code, WPARAM wParam,
                                              LPARAM lParam) {
  if (code == HCBT_ACTIVATE && Current != nullptr) {
    HWND window = reinterpret_cast<HWND>(wParam);
    // Wine may report the activation of other processes' windows to a
    // thread hook: only this thread's boxes are ours to answer.
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        IsDialogBox(window) && GetDlgItem(window, MessageBoxTextId) != nullptr)
      Current->OnActivate(window);
  } else if (code == HCBT_DESTROYWND && Current != nullptr) {
    Current->OnDestroy(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxAnswerer::OnActivate(HWND box) {
  // A box is activated again when focus comes back to it; answer it once.
  if (std::find(handled_.begin(), handled_.end(), box) != handled_.end()) return;
  handled_.push_back(box);

  SeenMessageBox seen;
  seen.text = MessageBoxTextOf(box);
  seen.caption = WindowText(box);
  seen.owner = GetWindow(box, GW_OWNER);
  for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
    if (GetDlgItem(box, id) != nullptr) seen.buttons.push_back(id);
  }
  seen.icon = BoxIcon(box);
  if (!answers_.empty()) {
    seen.answer = answers_.front();
    answers_.pop_front();
    std::function<void()> action = std::move(actions_.front());
    actions_.pop_front();
    if (action) action();
  } else {
    seen.expected = false;
    seen.answer = IDOK;
    for (int id : {IDCANCEL, IDNO}) {
      if (GetDlgItem(box, id) != nullptr) {
        seen.answer = id;
        break;
      }
    }
  }
  seen_.push_back(seen);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(seen.answer, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, seen.answer)));
}

void MessageBoxAnswerer::OnDestroy(HWND window) {
  // The box marks its default button only after it is first activated (its
  // initial focus activates it); by its end the mark is there.
  auto box = std::find(handled_.begin(), handled_.end(), window);
  if (box == handled_.end()) return;
  SeenMessageBox& seen = seen_[std::size_t(box - handled_.begin())];
  seen.defaultButton = DefaultButton(window, seen.buttons);
}

std::string Describe(const std::vector<SeenMessageBox>& seen) {
  std::string out;
  for (const SeenMessageBox& box : seen) {
    out += "[" + box.caption + "] \"" + box.text + "\" answered " +
           std::to_string(box.answer) + (box.expected ? "" : " (unexpected)") +
           "\n";
  }
  return out;
}

}  // namespace testsupport
