// Drawing of the setup data's pictures (whole BMP file images, see
// picture_layout.h), always one to one. A picture that fails CheckPicture is
// never handed to a drawing call.
#pragma once

#include <windows.h>

#include <cstdint>

#include "wizard/gdi_holders.h"
#include "wizard/paint_scope.h"
#include "wizard/picture_layout.h"

// A palette for a checked 8-bit picture, which the caller deletes; null for
// other depths or when it cannot be made. Entry i is the picture's colour i
// (black past its colour table), marked PC_NOCOLLAPSE for entries 0 to 9
// and 246 to 255; on a palette device those twenty are the system's static
// colours instead.
HPALETTE CreatePicturePalette(HDC dc, const uint8_t* picture, const PictureLayout& layout);

// The palette of a checked picture (8-bit only), selected and realised for
// as long as the holder lives, then put back and deleted.
class PicturePalette {
 public:
  PicturePalette(HDC dc, const uint8_t* picture, const PictureLayout& layout)
      : palette_(CreatePicturePalette(dc, picture, layout)), selection_(dc, palette_.get()) {}

 private:
  OwnedGdiObject<HPALETTE> palette_;  // deleted after selection_ has put it back
  SelectedPalette selection_;
};

// Draws a checked picture one to one with its top-left corner at (x, y),
// without a palette of its own.
void DrawPictureAt(HDC dc, const uint8_t* picture, const PictureLayout& layout, int x, int y);

// Narrows dc's clipping (for good) to the dialog's control id, then draws
// the picture of size bytes centred on the control, with its palette, and a
// sunken frame over the picture's outermost pixels; parts outside the control
// are clipped away. Nothing happens without the control; only the clipping
// without a picture or with one that fails CheckPicture.
void DrawCenteredPicture(HWND dialog, HDC dc, int controlId, const uint8_t* picture,
                         uint32_t pictureSize);
