// The shadowed text of the background.
#include <cstring>

#include "base/byte_order.h"
#include "wizard/background.h"
#include "wizard/gdi_holders.h"

namespace {

constexpr uint32_t ShadowColorField = 0;
constexpr uint32_t TextColorField = 4;
constexpr uint32_t FontField = 8;
static_assert(sizeof(LOGFONTA) == TextStyleSize - FontField, "the style ends with a LOGFONTA");

constexpr int ShadowOffset = 14;
constexpr int TextOffset = 10;

void DrawTextFrom(HDC dc, const char* text, int offset, COLORREF color) {
  RECT area = {offset, offset, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  /* result not looked at */ SetTextColor(dc, color);
  /* result not looked at */ DrawTextA(dc, text, -1, &area, DT_NOPREFIX | DT_NOCLIP);
}

}  // namespace

void DrawBackgroundText(HDC dc, const char* text, const uint8_t* style, uint32_t styleSize) {
  if (text == nullptr || text[0] == '\0' || style == nullptr || styleSize < TextStyleSize) return;
  LOGFONTA description;
  std::memcpy(&description, style + FontField, sizeof description);
  description.lfFaceName[LF_FACESIZE - 1] = '\0';  // a face name that fills the field is cut
  OwnedGdiObject<HFONT> font(CreateFontIndirectA(&description));
  ScopedSelectObject selected(dc, font.get());  // without a font the current one serves
  /* result not looked at */ SetBkMode(dc, TRANSPARENT);
  DrawTextFrom(dc, text, ShadowOffset, ReadU32(style + ShadowColorField));
  DrawTextFrom(dc, text, TextOffset, ReadU32(style + TextColorField));
}
