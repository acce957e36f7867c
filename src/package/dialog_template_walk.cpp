// Template layout (little-endian words; all strings UTF-16, NUL-terminated):
//
//   classic header (18 bytes): u32 style, u32 exStyle, u16 items,
//     i16 x, y, cx, cy
//   extended header (26 bytes): u16 version 1, u16 signature 0xFFFF,
//     u32 helpId, u32 exStyle, u32 style, u16 items, i16 x, y, cx, cy
//   menu, class: 0x0000 (none), 0xFFFF + u16 ordinal, or a string
//   title: a string
//   font, when the style has DS_SETFONT (DS_SHELLFONT includes it):
//     u16 point size; extended form: u16 weight, u8 italic, u8 charset;
//     then the face name. A point size of 0x7FFF asks for the message-box
//     font, and some dialog managers then read nothing more of the block:
//     the items must fit read either way.
//   each item, on a DWORD boundary:
//     classic (18 bytes): u32 style, u32 exStyle, i16 x, y, cx, cy, u16 id
//     extended (24 bytes): u32 helpId, u32 exStyle, u32 style,
//       i16 x, y, cx, cy, u32 id
//     class, title: 0xFFFF + u16 ordinal, or a string
//     u16 creation-data size in bytes, then that many bytes. A classic
//     item's size is documented to count its own word, an extended item's
//     not; Wine steps over 2 + the size cut to whole words in both forms.
//     Where the two readings could part (any creation data in a classic
//     item, an odd size in an extended one) the template is refused, so
//     that every dialog manager reads the same chain of items; the
//     templates that windres writes carry none.
#include "package/dialog_template_walk.h"

#include "base/byte_order.h"

namespace {

constexpr uint16_t OrdinalMark = 0xFFFF;     // also the extended signature
constexpr uint32_t StyleSetFont = 0x40;      // DS_SETFONT
constexpr uint16_t MessageBoxFont = 0x7FFF;  // point size
constexpr uint32_t ClassicHeaderSize = 18, ExtendedHeaderSize = 26;
constexpr uint32_t ClassicItemSize = 18, ExtendedItemSize = 24;

// A position in the template that never passes its end: a step that would
// pass it stops the walk, and every later read gives 0.
struct Cursor {
  const uint8_t* bytes;
  uint32_t size;
  uint32_t at;
  bool inside;

  bool Skip(uint32_t count) {
    if (!inside || count > size - at) return inside = false;
    at += count;
    return true;
  }
  uint16_t Word() { return Skip(2) ? ReadU16(bytes + at - 2) : 0; }
  void SkipString() {
    while (Word() != 0) {
    }
  }
  void SkipNameOrOrdinal() {
    uint16_t first = Word();
    if (first == OrdinalMark) Skip(2);
    else if (first != 0) SkipString();
  }
  void AlignToDword() { Skip((0u - at) & 3); }
};

bool ItemsEndInside(Cursor c, uint16_t items, bool extended) {
  // The creation-data sizes refused: any in a classic item, odd ones in an
  // extended item.
  const uint16_t refusedData = extended ? 1 : 0xFFFF;
  for (uint16_t i = 0; i < items && c.inside; ++i) {
    c.AlignToDword();
    c.Skip(extended ? ExtendedItemSize : ClassicItemSize);
    c.SkipNameOrOrdinal();  // class
    c.SkipNameOrOrdinal();  // title
    uint16_t data = c.Word();
    if ((data & refusedData) != 0) return false;
    c.Skip(data);
  }
  return c.inside;
}

}  // namespace

bool DialogTemplateEndsInside(const uint8_t* bytes, uint32_t size) {
  Cursor c = {bytes, size, 0, true};
  if (!c.Skip(ClassicHeaderSize)) return false;
  bool extended = ReadU16(bytes + 2) == OrdinalMark;
  if (extended && (ReadU16(bytes) != 1 || !c.Skip(ExtendedHeaderSize - ClassicHeaderSize)))
    return false;
  uint32_t style = ReadU32(bytes + (extended ? 12 : 0));
  uint16_t items = ReadU16(bytes + (extended ? 16 : 8));
  c.SkipNameOrOrdinal();  // menu
  c.SkipNameOrOrdinal();  // class
  c.SkipString();         // title
  if (style & StyleSetFont) {
    if (c.Word() == MessageBoxFont && !ItemsEndInside(c, items, extended)) return false;
    if (extended) c.Skip(4);  // weight, italic, charset
    c.SkipString();           // face name
  }
  return ItemsEndInside(c, items, extended);
}
