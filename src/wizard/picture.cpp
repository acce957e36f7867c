#include "wizard/picture.h"

#include <cstddef>

#include "base/memory.h"
#include "wizard/dialog_look.h"

namespace {

constexpr int PaletteSize = 256;
constexpr int StaticColors = 10;  // at each end of the system palette

// A LOGPALETTE with all its 256 entries spelled out.
struct PaletteDescription {
  WORD version;
  WORD count;
  PALETTEENTRY entries[PaletteSize];
};
static_assert(sizeof(PaletteDescription) == 1028, "version, count and 256 entries");
static_assert(offsetof(PaletteDescription, entries) == offsetof(LOGPALETTE, palPalEntry),
              "same layout as LOGPALETTE");

bool IsStaticEntry(int i) { return i < StaticColors || i >= PaletteSize - StaticColors; }

bool IsPaletteDevice(HDC dc) {
  return GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL) == 8 &&
         (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
}

}  // namespace

HPALETTE CreatePicturePalette(HDC dc, const uint8_t* picture, const PictureLayout& layout) {
  if (layout.bitCount != 8) return nullptr;
  PaletteDescription* description;
  if (!AllocMemory(sizeof(PaletteDescription), description)) return nullptr;
  description->version = 0x300;
  description->count = PaletteSize;
  for (int i = 0; i < PaletteSize; ++i) {
    uint32_t color = PictureTableColor(picture, layout, uint32_t(i));
    PALETTEENTRY& entry = description->entries[i];
    entry.peRed = GetRValue(color);
    entry.peGreen = GetGValue(color);
    entry.peBlue = GetBValue(color);
    entry.peFlags = IsStaticEntry(i) ? PC_NOCOLLAPSE : 0;
  }
  if (IsPaletteDevice(dc)) {
    /* result not looked at */ GetSystemPaletteEntries(dc, 0, StaticColors, description->entries);
    /* result not looked at */ GetSystemPaletteEntries(
        dc, PaletteSize - StaticColors, StaticColors,
        description->entries + (PaletteSize - StaticColors));
  }
  // The description has LOGPALETTE's layout (checked above), with its entry
  // array at full length.
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(description));
  FreeAndClear(description);
  return palette;
}

void DrawPictureAt(HDC dc, const uint8_t* picture, const PictureLayout& layout, int x, int y) {
  // CheckPicture has made sure that the header, its colour table and every
  // pixel that the call reads lie inside the picture.
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(picture + PictureInfoOffset);
  /* result not looked at */ StretchDIBits(dc, x, y, layout.width, layout.height, 0, 0,
                                           layout.width, layout.height,
                                           picture + layout.bitsOffset, info, DIB_RGB_COLORS,
                                           SRCCOPY);
}

void DrawCenteredPicture(HWND dialog, HDC dc, int controlId, const uint8_t* picture,
                         uint32_t pictureSize) {
  HWND control = GetDlgItem(dialog, controlId);
  if (control == nullptr) return;
  RECT area;
  if (!GetWindowRect(control, &area)) return;
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  /* result not looked at */ ScreenToClient(dialog, &corners[0]);
  /* result not looked at */ ScreenToClient(dialog, &corners[1]);
  /* result not looked at */ IntersectClipRect(dc, corners[0].x, corners[0].y, corners[1].x,
                                               corners[1].y);

  PictureLayout layout;
  if (!CheckPicture(picture, pictureSize, &layout)) return;
  // The control is far smaller than 2^30 pixels, so halving the difference
  // keeps x + width and y + height inside int.
  int64_t width = corners[1].x - corners[0].x, height = corners[1].y - corners[0].y;
  int x = int(corners[0].x + (width - layout.width) / 2);
  int y = int(corners[0].y + (height - layout.height) / 2);
  {
    PicturePalette palette(dc, picture, layout);
    DrawPictureAt(dc, picture, layout, x, y);
  }
  DrawSunkenFrame(dc, RECT{x, y, x + layout.width, y + layout.height}, false);
}
