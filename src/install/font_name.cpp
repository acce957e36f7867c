#include "install/font_name.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/code_page.h"

namespace {

constexpr uint32_t OffsetTableSize = 12;
constexpr uint32_t TableRecordSize = 16;
constexpr uint32_t NamingHeaderSize = 6;
constexpr uint32_t NameRecordSize = 12;

constexpr uint16_t PlatformMacintosh = 1;
constexpr uint16_t PlatformMicrosoft = 3;
constexpr uint16_t EncodingUnicodeBmp = 1;
constexpr uint16_t LanguageUsEnglish = 0x0409;
constexpr uint16_t NameFullName = 4;

// The font file with its length: reads at 64-bit offsets that succeed only
// for bytes wholly within the file.
class FontFile {
 public:
  explicit FontFile(FontBytes& bytes) : bytes_(bytes), length_(bytes.Length()) {}

  bool Holds(uint64_t offset, uint64_t count) const {
    return offset <= length_ && count <= length_ - offset;
  }
  bool Read(uint64_t offset, void* buffer, uint32_t count) {
    return Holds(offset, count) && bytes_.ReadAt(uint32_t(offset), buffer, count) != 0;
  }

 private:
  FontBytes& bytes_;
  uint64_t length_;
};

// Where a name's string lies in the file.
struct NameString {
  uint64_t offset = 0;
  uint32_t length = 0;  // 0: none
  uint16_t language = 0;
};

// Takes the Macintosh name at string into name, up to its first zero byte
// and cut to whole characters within MaxFontNameBytes; one byte more than
// fits is read to tell whether a lead byte at the cut keeps its second byte.
// A failed read leaves name as it was.
void TakeMacintoshName(FontFile& file, const NameString& string, FontFullName* name) {
  uint8_t bytes[MaxFontNameBytes + 1];
  uint32_t count = string.length < sizeof bytes ? string.length : uint32_t(sizeof bytes);
  if (!file.Read(string.offset, bytes, count)) return;
  const void* zero = std::memchr(bytes, 0, count);
  if (zero != nullptr) count = uint32_t(static_cast<const uint8_t*>(zero) - bytes);
  name->length = uint32_t(FitWholeCharacters(bytes, count, MaxFontNameBytes));
  std::memcpy(name->text, bytes, name->length);
  name->kind = name->length != 0 ? FontNameMacintosh : FontNameNone;
}

bool IsHighSurrogate(const uint8_t* unit) { return (unit[0] & 0xFC) == 0xD8; }

// Takes the Unicode name at string into name, up to its first zero unit,
// at most MaxFontNameUnits units, without a high surrogate whose low half
// was cut off. An odd last byte is no unit. A failed read leaves no name.
void TakeUnicodeName(FontFile& file, const NameString& string, FontFullName* name) {
  uint8_t units[2 * (MaxFontNameUnits + 1)];
  uint32_t count = string.length / 2;
  if (count > MaxFontNameUnits + 1) count = MaxFontNameUnits + 1;
  if (!file.Read(string.offset, units, 2 * count)) return;
  uint32_t kept = 0;
  while (kept < count && (units[2 * kept] | units[2 * kept + 1]) != 0) ++kept;
  if (kept > MaxFontNameUnits) {
    kept = MaxFontNameUnits;
    if (IsHighSurrogate(units + 2 * (kept - 1))) --kept;
  }
  name->length = 2 * kept;
  std::memcpy(name->text, units, name->length);
  name->kind = kept != 0 ? FontNameUnicode : FontNameNone;
}

// Reads the naming table at tableOffset: the last Macintosh full name into
// name, or else the Microsoft one.
void ReadNamingTable(FontFile& file, uint64_t tableOffset, FontFullName* name) {
  uint8_t header[NamingHeaderSize];
  if (!file.Read(tableOffset, header, sizeof header)) return;
  const uint32_t count = ReadU16BigEndian(header + 2);
  const uint64_t storage = tableOffset + ReadU16BigEndian(header + 4);
  NameString unicode;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t record[NameRecordSize];
    const uint64_t at = tableOffset + NamingHeaderSize + uint64_t(i) * NameRecordSize;
    if (!file.Read(at, record, sizeof record)) break;
    const uint16_t platform = ReadU16BigEndian(record);
    const uint16_t encoding = ReadU16BigEndian(record + 2);
    NameString string;
    string.language = ReadU16BigEndian(record + 4);
    string.length = ReadU16BigEndian(record + 8);
    string.offset = storage + ReadU16BigEndian(record + 10);
    if (ReadU16BigEndian(record + 6) != NameFullName || !file.Holds(string.offset, string.length))
      continue;
    if (platform == PlatformMacintosh) {
      TakeMacintoshName(file, string, name);
    } else if (platform == PlatformMicrosoft && encoding == EncodingUnicodeBmp &&
               string.length >= 2 &&
               (string.language == LanguageUsEnglish ||
                unicode.language != LanguageUsEnglish)) {
      unicode = string;
    }
  }
  if (name->kind == FontNameNone && unicode.length != 0)
    TakeUnicodeName(file, unicode, name);
}

}  // namespace

void ReadFontFullName(FontBytes& bytes, FontFullName* name) {
  name->kind = FontNameNone;
  name->length = 0;
  FontFile file(bytes);
  uint8_t offsetTable[OffsetTableSize];
  if (!file.Read(0, offsetTable, sizeof offsetTable)) return;
  uint32_t tables = ReadU16BigEndian(offsetTable + 4);
  if (tables > MaxTableRecords) tables = MaxTableRecords;
  for (uint32_t i = 0; i < tables; ++i) {
    uint8_t record[TableRecordSize];
    if (!file.Read(OffsetTableSize + i * TableRecordSize, record, sizeof record)) return;
    if (std::memcmp(record, "name", 4) == 0) {
      ReadNamingTable(file, ReadU32BigEndian(record + 8), name);
      return;  // only the first naming table
    }
  }
}

std::size_t FitWholeCharacters(const uint8_t* text, std::size_t length,
                               std::size_t limit) {
  std::size_t at = 0;
  while (at < length) {
    std::size_t next = at + (IsLeadByte(text[at]) && at + 1 < length ? 2 : 1);
    if (next > limit) break;
    at = next;
  }
  return at;
}
