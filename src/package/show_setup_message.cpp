#include "package/show_setup_message.h"

#include <windows.h>

#include "package/setup_messages.h"
#include "package/string_groups.h"
#include "base/window_handles.h"

static_assert(MessageIconInformation == MB_ICONINFORMATION, "flag value");

int ShowSetupMessage(const char* text, unsigned type) {
  HWND owner = FrameDialog ? FrameDialog : MainWindow;
  return MessageBoxA(owner, text, GetGroupString(MessageGroup, MessageSetupTitle),
                     type);
}
