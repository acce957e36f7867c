// Painting of the background gradient (colours in gradient.cpp).
#include <climits>

#include "wizard/background.h"
#include "wizard/gdi_holders.h"
#include "wizard/gradient.h"

namespace {

constexpr SIZE_T PatternBlockSize = sizeof(BITMAPINFOHEADER) + DitherPatternBytes;
static_assert(PatternBlockSize == 232, "header and 8 x 8 pixels of 3 bytes");

// A movable, zero-filled global block, locked while the holder lives.
class LockedGlobalBlock {
 public:
  explicit LockedGlobalBlock(SIZE_T size)
      : block_(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size)),
        data_(block_ != nullptr ? GlobalLock(block_) : nullptr) {}
  ~LockedGlobalBlock() {
    if (data_ != nullptr) /* result not looked at */ GlobalUnlock(block_);
    if (block_ != nullptr) /* result not looked at */ GlobalFree(block_);
  }
  LockedGlobalBlock(const LockedGlobalBlock&) = delete;
  LockedGlobalBlock& operator=(const LockedGlobalBlock&) = delete;
  HGLOBAL handle() const { return block_; }
  void* data() const { return data_; }

 private:
  HGLOBAL block_;
  void* data_;
};

// Every 8-row band of the client area through a pattern brush made in one
// 232-byte packed bitmap; 0 when the bitmap's block cannot be had. A band
// whose brush cannot be made gets solid rows.
int PaintDitheredBands(HDC dc, const RECT& client) {
  LockedGlobalBlock block(PatternBlockSize);
  if (block.data() == nullptr) return 0;
  BITMAPINFOHEADER* header = static_cast<BITMAPINFOHEADER*>(block.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = DitherPatternSide;
  header->biHeight = DitherPatternSide;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biCompression = BI_RGB;
  header->biSizeImage = DitherPatternBytes;
  uint8_t* bits = static_cast<uint8_t*>(block.data()) + sizeof(BITMAPINFOHEADER);

  int height = client.bottom;
  // 64-bit steps: the last band may start within 8 rows of INT_MAX.
  for (int64_t top = 0; top < height; top += DitherPatternSide) {
    FillDitherPattern(bits, int32_t(top), height);
    int64_t bottom = top + DitherPatternSide;
    RECT band = {client.left, int(top), client.right, bottom > INT_MAX ? INT_MAX : int(bottom)};
    OwnedGdiObject<HBRUSH> brush(CreateDIBPatternBrush(block.handle(), DIB_RGB_COLORS));
    if (brush.get() != nullptr) {
      /* result not looked at */ FillRect(dc, &band, brush.get());
    } else {
      FillGradientRows(dc, band.left, band.right, band.top, band.bottom, height);
    }
  }
  return 1;
}

COLORREF GradientColor(int y, int height) { return RGB(0, 0, GradientBlue(y, height)); }

}  // namespace

void FillGradientRows(HDC dc, int left, int right, int top, int bottom, int height) {
  int y = top;
  while (y < bottom) {
    COLORREF color = GradientColor(y, height);
    OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    do {
      RECT row = {left, y, right, y + 1};
      if (brush.get() != nullptr) /* result not looked at */ FillRect(dc, &row, brush.get());
      ++y;
    } while (y < bottom && GradientColor(y, height) == color);
  }
}

void PaintGradient(HDC dc, const RECT& client, const RECT& update, int bitsPerPixel) {
  if (client.bottom <= 0) return;
  if (bitsPerPixel > 8 && PaintDitheredBands(dc, client)) return;
  FillGradientRows(dc, update.left, update.right, update.top, update.bottom, client.bottom);
}
