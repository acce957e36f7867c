// The full name of a TrueType font, read from the naming table ("name") of
// the font file. The file is outside input: every offset sum is taken in 64
// bits, and nothing is read that does not lie wholly within the file.
//
// TrueType numbers are big-endian. The file starts with the offset table
// (version u32, numTables u16 and three u16 the search does not use), then
// 16-byte table records (tag, checksum u32, offset u32 from the file start,
// length u32). The naming table starts with format u16, count u16 and
// stringOffset u16 (the string storage, from the table start), then count
// 12-byte name records (platformID, encodingID, languageID, nameID, length,
// offset from the string storage; u16 each).
#pragma once

#include <cstddef>
#include <cstdint>

// The full name goes into a buffer of FontNameBufferSize bytes together
// with TrueTypeSuffix and the terminator: at most MaxFontNameBytes bytes of
// name, 248.
constexpr std::size_t FontNameBufferSize = 260;
constexpr char TrueTypeSuffix[] = " (TrueType)";
constexpr std::size_t MaxFontNameBytes =
    FontNameBufferSize - (sizeof TrueTypeSuffix - 1) - 1;
// A Microsoft-platform name is kept to as many UTF-16 code units: each
// gives at least one byte of the ANSI code page.
constexpr std::size_t MaxFontNameUnits = MaxFontNameBytes;
// The search for the naming table looks at no more table records.
constexpr uint32_t MaxTableRecords = 40;

// The bytes of a font file, read at offsets from its start.
class FontBytes {
 public:
  // The length of the file in bytes.
  virtual uint32_t Length() = 0;
  // Reads count bytes at offset into buffer; 1 when all of them arrived.
  // The reader asks only for bytes that lie within Length().
  virtual int ReadAt(uint32_t offset, void* buffer, uint32_t count) = 0;

 protected:
  ~FontBytes() = default;
};

// What ReadFontFullName found.
enum FontNameKind : int {
  FontNameNone = 0,
  FontNameMacintosh = 1,  // the name's bytes, taken as they stand
  FontNameUnicode = 2,    // UTF-16 code units, big-endian (Microsoft platform)
};

struct FontFullName {
  FontNameKind kind = FontNameNone;
  // Bytes in text: 1 to MaxFontNameBytes for a Macintosh name; an even
  // count, 2 to 2 * MaxFontNameUnits, for a Unicode name; 0 for none.
  uint32_t length = 0;
  uint8_t text[2 * MaxFontNameUnits];  // not terminated
};

// Reads the full name of the font: the table records are searched one after
// another, at most MaxTableRecords of them and at most numTables, up to the
// first "name" table; a record that cannot be read whole ends the search.
// In that table the name records are read in order up to the first that
// cannot be read whole. Each Macintosh-platform full name (platformID 1,
// nameID 4, any encoding and language) replaces the one before it, so the
// last gives the name; it ends at its first zero byte and is cut to the
// whole characters of the ANSI code page that fit MaxFontNameBytes. A
// record whose string does not lie wholly within the file is passed over.
// When that leaves the name empty, the Microsoft-platform full name
// (platformID 3, encodingID 1, nameID 4) is taken instead, the last in US
// English (languageID 0x0409) or else the last of any language: its units
// up to the first zero unit, at most MaxFontNameUnits, without a surrogate
// half at a cut. kind is FontNameNone when neither gives a name.
void ReadFontFullName(FontBytes& bytes, FontFullName* name);

// How many of the length bytes at text make whole characters of the ANSI
// code page that fit limit bytes: a double-byte character whose second byte
// lies beyond limit is left out. A lead byte at the very end of the length
// bytes counts as one character.
std::size_t FitWholeCharacters(const uint8_t* text, std::size_t length,
                               std::size_t limit);
