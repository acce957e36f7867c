#include "support/window_text.h"

namespace testsupport {

std::string WindowText(HWND window) {
  if (window == nullptr) return "";
  char text[4096] = "";
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                           SMTO_ABORTIFHUNG, 10000, &copied))
    return "";
  text[sizeof text - 1] = '\0';
  return text;
}

std::string MessageBoxTextOf(HWND box) { return WindowText(GetDlgItem(box, MessageBoxTextId)); }

}  // namespace testsupport
