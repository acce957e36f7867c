// The driver of a running setup program; see setup_driver.h.
#include "support/setup_driver.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/scratch_dir.h"
#include "support/setup_window.h"

namespace testsupport {
namespace {

const DWORD PollMs = 20;
const DWORD BuildTimeoutMs = 180000;
const int FramePageAreaId = 1006;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string ClassName(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool IsDialog(HWND window) { return ClassName(window) == "#32770"; }

DWORD OwnerProcess(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

struct WindowList {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lParam) {
  WindowList* list = reinterpret_cast<WindowList*>(lParam);
  if (OwnerProcess(window) == list->processId) list->windows.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM lParam) {
  reinterpret_cast<WindowList*>(lParam)->windows.push_back(window);
  return TRUE;
}

std::vector<HWND> TopLevelWindows(DWORD processId) {
  WindowList list = {processId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&list));
  return list.windows;
}

std::vector<HWND> ChildWindows(HWND parent) {
  WindowList list = {0, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&list));
  return list.windows;
}

// A visible top-level dialog of the process with a control of the id,
// other than the frame (which has the page area 1006).
HWND TopLevelDialogWith(DWORD processId, int id) {
  for (HWND window : TopLevelWindows(processId)) {
    if (!IsDialog(window) || !IsWindowVisible(window)) continue;
    if (GetDlgItem(window, id) == nullptr) continue;
    if (id != FramePageAreaId && GetDlgItem(window, FramePageAreaId) != nullptr) continue;
    return window;
  }
  return nullptr;
}

void PutLE(std::vector<unsigned char>& out, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + std::size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

void PollPause(HANDLE process) {
  if (process != nullptr)
    WaitForSingleObject(process, PollMs);
  else
    MsgWaitForMultipleObjects(0, nullptr, FALSE, PollMs, 0);
}

// ---------------------------------------------------------------- scripts

SetupScript::SetupScript() {
  Set("Setup", "FullScreen", "no");
  Set("Setup", "DirEditable", "yes");
  Set("Setup", "DefaultDir", "C:\\QuenlatTest\\App");
  Set("Setup", "Templates", Env("SETUP_TEMPLATES"));
  for (int group = 0; group <= 5; ++group) {
    std::string section = "Strings" + std::to_string(group);
    Set(section, "0", "Page " + std::to_string(group));
    for (int index = 1; index <= 4; ++index)
      Set(section, std::to_string(index),
          "Text " + std::to_string(group) + "," + std::to_string(index));
  }
  Set("Strings2", "5", "Required:");
  Set("Strings2", "6", "Available:");
  Set("Strings2", "7", "%d MB");
  Set("Strings3", "2", "Folder: %s");
  Set("Strings5", "4", "Error: %s");
  Set("Strings5", "5", "Open Document");
  Set("Strings5", "6", "Run Program");
  Set("Strings5", "7", "Restart Notice");
  Set("Strings6", "0", "Setup Test");
  Set("Strings6", "1", "Browse Title");
  Set("Strings6", "2", "Folder label");
  Set("Strings6", "3", "Drives label");
  Set("Strings6", "4", "Checking");
  for (int index = 5; index <= 31; ++index) {
    std::string text = "Message 6," + std::to_string(index);
    switch (index) {
      case 9: case 16: case 17: case 21: case 22: case 29: case 30: text += " %s"; break;
      case 28: text += " %d"; break;
      default: break;
    }
    Set("Strings6", std::to_string(index), text);
  }
  const char* captions[] = {"Back", "Next", "Cancel", "Install", "OK", "Cancel", "Restart"};
  for (int index = 0; index < 7; ++index) Set("Strings7", std::to_string(index), captions[index]);
}

SetupScript& SetupScript::Set(const std::string& section, const std::string& key,
                              const std::string& value) {
  auto found = sections_.find(section);
  if (found == sections_.end()) {
    order_.push_back(section);
    found = sections_.emplace(section, std::vector<std::pair<std::string, std::string>>()).first;
  }
  for (auto& entry : found->second) {
    if (entry.first == key) {
      entry.second = value;
      return *this;
    }
  }
  found->second.emplace_back(key, value);
  return *this;
}

SetupScript& SetupScript::Remove(const std::string& section, const std::string& key) {
  auto found = sections_.find(section);
  if (found == sections_.end()) return *this;
  auto& keys = found->second;
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (it->first == key) {
      keys.erase(it);
      break;
    }
  }
  return *this;
}

SetupScript& SetupScript::AddFile(const std::string& label,
                                  const std::vector<std::pair<std::string, std::string>>& keys) {
  for (const auto& entry : keys) Set("File:" + label, entry.first, entry.second);
  return *this;
}

std::string SetupScript::Text() const {
  std::string text;
  for (const std::string& section : order_) {
    text += "[" + section + "]\r\n";
    for (const auto& entry : sections_.at(section)) text += entry.first + " = " + entry.second + "\r\n";
    text += "\r\n";
  }
  return text;
}

// ---------------------------------------------------------------- building

std::string UnixPath(const std::string& windowsPath) {
  typedef char*(__cdecl * UnixFileName)(const WCHAR*);
  UnixFileName convert = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return "";
  int length = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
  if (length <= 0) return "";
  std::vector<WCHAR> wide(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), length);
  char* unix = convert(wide.data());
  if (unix == nullptr) return "";
  std::string result = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

namespace {

// The path in single quotes for sh (a quote inside is closed, escaped and
// opened again).
std::string ShellQuoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string WindowsProgramBytes(const std::string& body) {
  std::string bytes(0x40, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x40;  // e_lfanew
  bytes += std::string("PE\0\0", 4);
  // The file header: i386, no sections, an optional header of 224 bytes,
  // IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_32BIT_MACHINE; then the
  // optional header of a PE32 (magic 0x10B), all else zero.
  std::string header(20 + 224, '\0');
  header[0] = '\x4C', header[1] = '\x01';
  header[16] = '\xE0';
  header[18] = '\x02', header[19] = '\x01';
  header[20] = '\x0B', header[21] = '\x01';
  return bytes + header + body;
}

std::string BuildSetupFile(const std::string& directory, const SetupScript& script,
                           const std::string& output, std::string* error,
                           const std::string& options) {
  std::string problem;
  std::string result;
  std::string unixDirectory = UnixPath(directory);
  std::string status = directory + "\\mksetup.status";
  std::string log = directory + "\\mksetup.log";
  DeleteFileA(status.c_str());
  if (unixDirectory.empty() || Env("SETUP_MKSETUP").empty() || Env("SETUP_PROGRAM").empty()) {
    problem = "no Unix path, or SETUP_MKSETUP/SETUP_PROGRAM unset (run by tests/wine/wizard_run.sh)";
  } else if (!WriteWholeFile(directory + "\\script.ini", script.Text())) {
    problem = "cannot write script.ini";
  } else {
    // Wine starts Unix programs too; their exit code does not come back,
    // so the shell writes it into a file that is polled for.
    std::string command = "cd " + ShellQuoted(unixDirectory) + " && " +
                          ShellQuoted(Env("SETUP_MKSETUP")) + " --quiet " + options +
                          " script.ini " + ShellQuoted(Env("SETUP_PROGRAM")) + " " +
                          ShellQuoted(output) + " >mksetup.log 2>&1; echo $? >mksetup.status";
    std::string line = "Z:\\bin\\sh -c \"" + command + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      problem = "cannot start the building tool through /bin/sh";
    } else {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      DWORD start = GetTickCount();
      std::string code;
      while ((code = ScratchDir::ReadFile(status)).find('\n') == std::string::npos &&
             GetTickCount() - start < BuildTimeoutMs)
        PollPause(nullptr);
      if (code.find('\n') == std::string::npos)
        problem = "the building tool did not end in time";
      else if (std::atoi(code.c_str()) != 0)
        problem = "the building tool failed (" + code.substr(0, code.find('\n')) + "): " + ScratchDir::ReadFile(log);
      else
        result = directory + "\\" + output;
    }
  }
  if (error != nullptr) *error = problem;
  return result;
}

// ---------------------------------------------------------------- windows

RunningSetup::RunningSetup(const std::string& commandLine) {
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_))
    process_ = PROCESS_INFORMATION();
}

RunningSetup::~RunningSetup() {
  if (!Started()) return;
  if (Running()) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 30000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

bool RunningSetup::Running() const {
  return Started() && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD RunningSetup::WaitForExit(DWORD timeoutMs) {
  if (!Started() || WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return 254;
  DWORD code = 254;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

HWND RunningSetup::MainWindow(DWORD timeoutMs) {
  if (main_ != nullptr && IsWindow(main_)) return main_;
  if (!Started()) return nullptr;
  main_ = setupwindow::WaitForSetupWindow(process_.hProcess, process_.dwProcessId, timeoutMs);
  return main_;
}

HWND RunningSetup::Frame() {
  HWND main = MainWindow(0);
  if (main != nullptr) {
    for (HWND child : ChildWindows(main))
      if (IsDialog(child) && GetDlgItem(child, FramePageAreaId) != nullptr) return child;
  }
  return Started() ? TopLevelDialogWith(process_.dwProcessId, FramePageAreaId) : nullptr;
}

HWND RunningSetup::Page() {
  HWND frame = Frame();
  if (frame == nullptr) return nullptr;
  for (HWND child : ChildWindows(frame))
    if (GetParent(child) == frame && IsDialog(child) && IsWindowVisible(child)) return child;
  return nullptr;
}

std::string RunningSetup::Title() {
  HWND main = MainWindow(0);
  if (main == nullptr) return "";
  char text[512] = "";
  // Full-screen: the frame has a caption of its own, the page's title.
  HWND frame = Frame();
  if (frame != nullptr && (GetWindowLongA(frame, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
    GetWindowTextA(frame, text, sizeof text);
    return text;
  }
  // Windowed: the main window shows "<setup title> - <page title>".
  GetWindowTextA(main, text, sizeof text);
  std::string caption = text;
  std::size_t dash = caption.find(" - ");
  return dash == std::string::npos ? caption : caption.substr(dash + 3);
}

HWND RunningSetup::WaitForPage(const std::string& title, DWORD timeoutMs, HWND previous,
                               std::string* seen) {
  DWORD start = GetTickCount();
  std::string last;
  for (;;) {
    if (MainWindow(0) == nullptr && Running()) MainWindow(timeoutMs);
    HWND page = Page();
    last = Title();
    if (page != nullptr && page != previous && last == title) return page;
    if (!Running() || GetTickCount() - start >= timeoutMs) break;
    PollPause(process_.hProcess);
  }
  if (seen != nullptr) *seen = Running() ? last : last + " (the program ended)";
  return nullptr;
}

HWND RunningSetup::WaitForNextPage(const std::string& title, DWORD timeoutMs, HWND previous,
                                   std::string* failure) {
  std::string seen;
  HWND page = WaitForPage(title, timeoutMs, previous, &seen);
  if (page == nullptr && failure != nullptr) {
    *failure = "expected " + title + ", last title: " + seen;
    HWND box = OpenMessageBox();
    if (box != nullptr) *failure += ", a message box is open: " + MessageBoxTextOf(box);
  }
  return page;
}

HWND RunningSetup::PageControl(int id) {
  HWND page = Page();
  return page != nullptr ? GetDlgItem(page, id) : nullptr;
}

HWND RunningSetup::FrameControl(int id) {
  HWND frame = Frame();
  return frame != nullptr ? GetDlgItem(frame, id) : nullptr;
}

std::string RunningSetup::PageText(int id) { return WindowText(PageControl(id)); }
std::string RunningSetup::FrameText(int id) { return WindowText(FrameControl(id)); }

bool RunningSetup::SetPageText(int id, const std::string& text) {
  HWND control = PageControl(id);
  if (control == nullptr) return false;
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_ABORTIFHUNG, 10000, &result) != 0;
}

void RunningSetup::ClickFrame(int id) {
  HWND button = FrameControl(id);
  if (button != nullptr) PostMessageA(button, BM_CLICK, 0, 0);
}

void RunningSetup::ClickPage(int id) {
  HWND button = PageControl(id);
  if (button != nullptr) PostMessageA(button, BM_CLICK, 0, 0);
}

bool RunningSetup::FrameEnabled(int id) {
  HWND control = FrameControl(id);
  return control != nullptr && IsWindowEnabled(control);
}

bool RunningSetup::PageEnabled(int id) {
  HWND control = PageControl(id);
  return control != nullptr && IsWindowEnabled(control);
}

bool RunningSetup::PageVisible(int id) {
  HWND control = PageControl(id);
  return control != nullptr && IsWindowVisible(control);
}

bool RunningSetup::PageChecked(int id) {
  HWND control = PageControl(id);
  DWORD_PTR state = 0;
  return control != nullptr &&
         SendMessageTimeoutA(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 10000, &state) &&
         state == BST_CHECKED;
}

HWND RunningSetup::OpenMessageBox() {
  return Started() ? TopLevelDialogWith(process_.dwProcessId, MessageBoxTextId) : nullptr;
}

HWND RunningSetup::WaitForMessageBox(DWORD timeoutMs) {
  return WaitForDialogWithControl(MessageBoxTextId, timeoutMs);
}

HWND RunningSetup::WaitForDialogWithControl(int id, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND dialog = Started() ? TopLevelDialogWith(process_.dwProcessId, id) : nullptr;
    if (dialog != nullptr) return dialog;
    if (!Running() || GetTickCount() - start >= timeoutMs) return nullptr;
    PollPause(process_.hProcess);
  }
}

std::string RunningSetup::AnswerMessageBox(int button, DWORD timeoutMs) {
  HWND box = WaitForMessageBox(timeoutMs);
  if (box == nullptr) return "<no message box>";
  std::string text = MessageBoxTextOf(box);
  PressDialogButton(box, button, true, timeoutMs);
  return text;
}

bool PressDialogButton(HWND dialog, int id, bool untilGone, DWORD timeoutMs) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return false;
  PostMessageA(button, BM_CLICK, 0, 0);
  if (!untilGone) return true;
  DWORD start = GetTickCount();
  while (IsWindow(dialog) && IsWindowVisible(dialog)) {
    if (GetTickCount() - start >= timeoutMs) return false;
    PollPause(nullptr);
  }
  return true;
}

// ---------------------------------------------------------------- screenshots

bool RunningSetup::SaveScreenshot(HWND window, const std::string& bmpPath) {
  RECT rect;
  if (window == nullptr || !GetWindowRect(window, &rect)) return false;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as the file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
  std::size_t pixels = stride * std::size_t(height);
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The program paints in its own time, a slow control (a long multi-line
  // text) over several of the screen's updates: the picture is taken again
  // until two in a row, 100 ms apart, are the same (for at most 5 s).
  std::vector<unsigned char> taken, before;
  bool copied = false;
  DWORD start = GetTickCount();
  while (memory != nullptr && bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memory, old);
    if (!copied) break;
    const unsigned char* first = static_cast<const unsigned char*>(bits);
    taken.assign(first, first + pixels);
    if (taken == before || GetTickCount() - start >= 5000) break;
    before.swap(taken);
    for (int pause = 0; pause < 5; ++pause) PollPause(process_.hProcess);
  }
  std::vector<unsigned char> file(54 + pixels, 0);
  if (copied) {
    file[0] = 'B';
    file[1] = 'M';
    PutLE(file, 2, uint32_t(file.size()), 4);
    PutLE(file, 10, 54, 4);
    std::memcpy(&file[14], &info.bmiHeader, sizeof info.bmiHeader);
    PutLE(file, 34, uint32_t(pixels), 4);
    std::memcpy(&file[54], taken.data(), pixels);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied && WriteWholeFile(bmpPath, std::string(file.begin(), file.end()));
}

}  // namespace testsupport

// ---------------------------------------------------------------------------
// A setup program that another program started.

namespace testsupport {

RunningSetup::RunningSetup(Existing existing) {
  process_.hProcess = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION,
                                  FALSE, existing.processId);
  if (process_.hProcess != nullptr) process_.dwProcessId = existing.processId;
}

}  // namespace testsupport
