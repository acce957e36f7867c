#include "setup_message_stub.h"

#include "package/show_setup_message.h"

std::vector<std::string> ShownMessages;

int ShowSetupMessage(const char* text, unsigned) {
  ShownMessages.push_back(text);
  return 1;  // IDOK
}
