#include "package/setup_messages.h"

#include <cstring>

#include "base/paths.h"
#include "package/string_groups.h"
#include "package/text_format.h"
#include "base/path_buffers.h"

int32_t SetupErrorCode;
const char EmptyString[1] = "";

void FormatSetupMessage(char* buffer, int number) {
  const char* text = GetGroupString(MessageGroup, number);
  if (std::strstr(text, "%s") != nullptr) {
    const char* argument = MessageArgument ? MessageArgument : EmptyString;
    FillTextDirective(buffer, SetupMessageBufferSize, text, 's', argument);
  } else {
    std::size_t length = std::strlen(text);
    if (length > SetupMessageBufferSize - 1) length = SetupMessageBufferSize - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
  }
}

void SetMessageArgument(const char* text) {
  if (MessageArgument != nullptr) CopyPath(MessageArgument, text);
}
