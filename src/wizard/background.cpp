#include "wizard/background.h"

#include "wizard/paint_scope.h"
#include "wizard/picture.h"

namespace {

// Bits per pixel of the context's device.
int DeviceBitsPerPixel(HDC dc) { return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL); }

}  // namespace

void TilePicture(HDC dc, const RECT& client, const uint8_t* picture, const PictureLayout& layout) {
  PicturePalette palette(dc, picture, layout);
  // 64-bit steps: a picture may be nearly 2^31 pixels wide.
  for (int64_t y = 0; y < client.bottom; y += layout.height) {
    for (int64_t x = 0; x < client.right; x += layout.width) {
      DrawPictureAt(dc, picture, layout, int(x), int(y));
    }
  }
}

void DrawBackground(HDC dc, const RECT& client, const RECT& update, int bitsPerPixel,
                    const uint8_t* picture, uint32_t pictureSize, const char* text,
                    const uint8_t* style, uint32_t styleSize) {
  PictureLayout layout;
  if (CheckPicture(picture, pictureSize, &layout)) {
    TilePicture(dc, client, picture, layout);
  } else {
    PaintGradient(dc, client, update, bitsPerPixel);
  }
  DrawBackgroundText(dc, text, style, styleSize);
}

void PaintBackground(HWND window, const uint8_t* picture, uint32_t pictureSize, const char* text,
                     const uint8_t* style, uint32_t styleSize) {
  RECT client = {};
  /* result not looked at */ GetClientRect(window, &client);
  PaintScope paint(window);
  HDC dc = paint.dc();
  if (dc == nullptr) return;
  DrawBackground(dc, client, paint.update(), DeviceBitsPerPixel(dc), picture, pictureSize, text,
                 style, styleSize);
}
