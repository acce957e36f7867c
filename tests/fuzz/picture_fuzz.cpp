// libFuzzer target: arbitrary bytes as a Picture. CheckPicture may read only
// the bytes it is given, and a picture it accepts must keep its colour table
// and the pixels the drawing call reads inside them.
#include <cstdint>
#include <cstdlib>

#include "wizard/picture_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  PictureLayout layout;
  if (!CheckPicture(data, uint32_t(size), &layout)) return 0;
  if (layout.width <= 0 || layout.height <= 0) std::abort();
  if (layout.bitsOffset != PictureTableOffset + uint64_t(layout.colorCount) * 4) std::abort();
  if (uint64_t(layout.bitsOffset) + layout.bitsSize > size) std::abort();
  if (layout.bitCount <= 8 && layout.colorCount > (1u << layout.bitCount)) std::abort();
  // Every palette entry is read as the palette of an 8-bit picture reads it.
  for (uint32_t i = 0; i < 256; ++i)
    if (PictureTableColor(data, layout, i) > 0xFFFFFF) std::abort();
  return 0;
}
