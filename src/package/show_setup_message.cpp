#include "package/show_setup_message.h"

#include "package/setup_messages.h"
#include "package/string_groups.h"
#include "wizard/window_handles.h"

int ShowSetupMessage(const char* text, UINT type) {
  HWND owner = FrameDialog ? FrameDialog : MainWindow;
  return MessageBoxA(owner, text, GetGroupString(MessageGroup, MessageSetupTitle),
                     type);
}
