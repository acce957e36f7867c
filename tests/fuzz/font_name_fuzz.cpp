// libFuzzer target: arbitrary bytes as a font file, read by ReadFontFullName
// from memory. Every read must lie within the bytes, and the name found must
// keep to its limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "install/font_name.h"

namespace {

class MemoryFont final : public FontBytes {
 public:
  MemoryFont(const uint8_t* data, std::size_t size) : data_(data), size_(uint32_t(size)) {}
  uint32_t Length() override { return size_; }
  int ReadAt(uint32_t offset, void* buffer, uint32_t count) override {
    if (uint64_t(offset) + count > size_) std::abort();  // outside the file
    std::memcpy(buffer, data_ + offset, count);
    return 1;
  }

 private:
  const uint8_t* data_;
  uint32_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  MemoryFont font(data, size);
  FontFullName name;
  ReadFontFullName(font, &name);
  switch (name.kind) {
    case FontNameNone:
      if (name.length != 0) std::abort();
      break;
    case FontNameMacintosh:
      if (name.length == 0 || name.length > MaxFontNameBytes ||
          std::memchr(name.text, 0, name.length) != nullptr)
        std::abort();
      break;
    case FontNameUnicode:
      if (name.length == 0 || name.length % 2 != 0 || name.length > 2 * MaxFontNameUnits)
        std::abort();
      break;
    default:
      std::abort();
  }
  return 0;
}
