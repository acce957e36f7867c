#include "package/string_groups.h"

#include <cstring>

#include "base/byte_order.h"
#include "package/setup_data.h"
#include "package/setup_messages.h"

const char* LookupGroupString(const uint8_t* group, std::size_t size,
                              int index) {
  if (group == nullptr || size < 2 || index < 0) return nullptr;
  unsigned count = ReadU16(group);
  if (unsigned(index) >= count) return nullptr;
  std::size_t offset = 2;
  for (int i = 0;; ++i) {
    if (offset >= size) return nullptr;  // the count claims more strings
    const void* end = std::memchr(group + offset, '\0', size - offset);
    if (end == nullptr) return nullptr;  // missing terminator
    if (i == index) return reinterpret_cast<const char*>(group + offset);
    offset = static_cast<const uint8_t*>(end) - group + 1;
  }
}

const char* GetGroupString(int group, int index) {
  if (group < 0 || group >= StringGroupCount) return EmptyString;
  const char* text =
      LookupGroupString(StringGroups[group], StringGroupSizes[group], index);
  return text ? text : EmptyString;
}
