// The full-name reader over crafted fonts in memory and over the real DejaVu
// fonts, whole and cut short. Every read the reader asks for is recorded
// and must lie within the file.
#include "install/font_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/code_page.h"

namespace {

// The first length bytes of a font image, read as the reader asks; each
// read is recorded, and one outside those bytes fails the test.
class MemoryFont final : public FontBytes {
 public:
  // The first length bytes of image, which must outlive the object.
  MemoryFont(const std::string& image, std::size_t length)
      : data_(image.data()), length_(uint32_t(length)) {}
  // All of an image that the object keeps.
  explicit MemoryFont(std::string&& image)
      : owned_(std::move(image)), data_(owned_.data()), length_(uint32_t(owned_.size())) {}

  uint32_t Length() override { return length_; }
  int ReadAt(uint32_t offset, void* buffer, uint32_t count) override {
    reads.emplace_back(offset, count);
    EXPECT_LE(uint64_t(offset) + count, length_) << "read outside the file";
    if (uint64_t(offset) + count > length_) return 0;
    std::memcpy(buffer, data_ + offset, count);
    return 1;
  }
  // The end of the furthest read.
  uint64_t FurthestRead() const {
    uint64_t end = 0;
    for (auto [offset, count] : reads) end = std::max(end, uint64_t(offset) + count);
    return end;
  }

  std::vector<std::pair<uint32_t, uint32_t>> reads;  // offset, count

 private:
  std::string owned_;
  const char* data_;
  uint32_t length_;
};

void PutU16(std::string* out, uint32_t value) {
  out->push_back(char(value >> 8));
  out->push_back(char(value));
}

void PutU32(std::string* out, uint32_t value) {
  PutU16(out, value >> 16);
  PutU16(out, value);
}

// Text as UTF-16 big-endian code units, one per byte of the ASCII text.
std::string Utf16(const std::string& ascii) {
  std::string units;
  for (char c : ascii) PutU16(&units, uint8_t(c));
  return units;
}

struct Name {
  uint16_t platform, encoding, language, nameId;
  std::string text;
  int64_t offset = -1;  // from the string storage; -1: where text is put
  int64_t length = -1;  // -1: text's length
};

Name Mac(const std::string& text, uint16_t encoding = 0, uint16_t language = 0) {
  return {1, encoding, language, 4, text};
}

Name Microsoft(const std::string& units, uint16_t language = 0x0409, uint16_t encoding = 1) {
  return {3, encoding, language, 4, units};
}

// A naming table: header, records, then the strings one after another.
// stringOffset -1 puts the storage right behind the records.
std::string NamingTable(const std::vector<Name>& names, int64_t stringOffset = -1) {
  std::string table, storage;
  const uint32_t storageAt = uint32_t(6 + 12 * names.size());
  PutU16(&table, 0);
  PutU16(&table, uint32_t(names.size()));
  PutU16(&table, uint32_t(stringOffset < 0 ? storageAt : stringOffset));
  for (const Name& n : names) {
    for (uint32_t field : {n.platform, n.encoding, n.language, n.nameId}) PutU16(&table, field);
    PutU16(&table, uint32_t(n.length < 0 ? n.text.size() : n.length));
    PutU16(&table, uint32_t(n.offset < 0 ? storage.size() : n.offset));
    storage += n.text;
  }
  return table + storage;
}

struct Table {
  std::string tag;
  std::string bytes;
  int64_t offset = -1;  // -1: where the bytes are put
};

// A font: the offset table, a record for each table (numTables -1: as many
// as there are) and the tables' bytes behind the records.
std::string FontImage(const std::vector<Table>& tables, int64_t numTables = -1) {
  std::string image, body;
  PutU32(&image, 0x00010000);
  PutU16(&image, uint32_t(numTables < 0 ? tables.size() : numTables));
  for (int i = 0; i < 3; ++i) PutU16(&image, 0);
  const uint32_t bodyAt = uint32_t(12 + 16 * tables.size());
  for (const Table& t : tables) {
    image += t.tag;
    PutU32(&image, 0);
    PutU32(&image, uint32_t(t.offset < 0 ? bodyAt + body.size() : t.offset));
    PutU32(&image, uint32_t(t.bytes.size()));
    body += t.bytes;
  }
  return image + body;
}

// A font with a "head" table and the naming table of names.
std::string FontWithNames(const std::vector<Name>& names) {
  return FontImage({{"head", std::string(8, '\0')}, {"name", NamingTable(names)}});
}

struct Found {
  FontNameKind kind;
  std::string text;
};

Found ReadName(MemoryFont& font) {
  FontFullName name;
  std::memset(name.text, 0xAA, sizeof name.text);
  name.kind = FontNameKind(7);
  name.length = 1234;
  ReadFontFullName(font, &name);
  EXPECT_LE(name.length, sizeof name.text);
  return {name.kind, std::string(reinterpret_cast<char*>(name.text),
                                 std::min<std::size_t>(name.length, sizeof name.text))};
}

Found ReadName(const std::string& image) {
  MemoryFont font(image, image.size());
  return ReadName(font);
}

void ExpectName(const std::string& image, FontNameKind kind, const std::string& text,
                const std::string& what) {
  Found found = ReadName(image);
  EXPECT_EQ(kind, found.kind) << what;
  EXPECT_EQ(text, found.text) << what;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string DejaVuDir = "/usr/share/fonts/truetype/dejavu/";

// Sets the ANSI code page for one test, 1252 again afterwards.
class ScopedCodePage {
 public:
  explicit ScopedCodePage(unsigned codePage) { SetAnsiCodePage(codePage); }
  ~ScopedCodePage() { SetAnsiCodePage(1252); }
};

// The Macintosh full names as fc-scan and a struct-based reader of the
// naming table give them for Debian's fonts-dejavu-core.
TEST(FontName, RealFontsGiveTheirMacintoshFullName) {
  const std::pair<const char*, const char*> fonts[] = {
      {"DejaVuSans.ttf", "DejaVu Sans"},
      {"DejaVuSans-Bold.ttf", "DejaVu Sans Bold"},
      {"DejaVuSansMono.ttf", "DejaVu Sans Mono"},
      {"DejaVuSerif-Italic.ttf", "DejaVu Serif Italic"},
  };
  for (auto [file, fullName] : fonts) {
    std::string image = ReadWholeFile(DejaVuDir + file);
    ASSERT_FALSE(image.empty()) << file << ": fonts-dejavu-core is not installed";
    ExpectName(image, FontNameMacintosh, fullName, file);
  }
}

// DejaVu Sans cut at every length within its offset table and table
// records, and from its naming table's header to past the names: the
// reader stays inside what is left and gives a whole name or none. Its Unicode
// full name lies in the file before its Macintosh one, so for a few lengths
// only the Unicode name is whole; from the length that holds the Macintosh
// name on, that one is found.
TEST(FontName, RealFontCutAtEveryLengthGivesAWholeNameOrNone) {
  const std::string image = ReadWholeFile(DejaVuDir + "DejaVuSans.ttf");
  ASSERT_FALSE(image.empty()) << "fonts-dejavu-core is not installed";
  MemoryFont whole(image, image.size());
  ASSERT_EQ(FontNameMacintosh, ReadName(whole).kind);
  const std::size_t end = whole.FurthestRead();
  // The naming table's header is the one read of 6 bytes.
  std::size_t namingTable = 0;
  for (auto [offset, count] : whole.reads)
    if (count == 6) namingTable = offset;
  ASSERT_GT(namingTable, 12u + 16 * 20);
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 12 + 16 * 20 + 16; ++length) lengths.push_back(length);
  for (std::size_t length = namingTable - 2; length <= end + 2; ++length) lengths.push_back(length);
  std::size_t firstMacintosh = 0, unicodeOnly = 0;
  for (std::size_t length : lengths) {
    MemoryFont cut(image, length);
    Found found = ReadName(cut);
    if (found.kind == FontNameMacintosh) {
      EXPECT_EQ("DejaVu Sans", found.text) << length;
      if (firstMacintosh == 0) firstMacintosh = length;
    } else {
      ASSERT_EQ(0u, firstMacintosh) << "lost the name again at " << length;
      if (found.kind == FontNameUnicode) {
        EXPECT_EQ(Utf16("DejaVu Sans"), found.text) << length;
        ++unicodeOnly;
      } else {
        EXPECT_EQ(FontNameNone, found.kind) << length;
        EXPECT_EQ(0u, unicodeOnly) << "lost the Unicode name again at " << length;
      }
    }
  }
  EXPECT_EQ(end, firstMacintosh);  // the Macintosh string is the last read
  EXPECT_GT(unicodeOnly, 0u);
}

TEST(FontName, TheLastMacintoshFullNameWinsWhateverItsEncodingAndLanguage) {
  ExpectName(FontWithNames({Mac("Alpha"), Mac("Beta", 1, 11), Mac("Gamma", 0, 2)}),
             FontNameMacintosh, "Gamma", "three");
  // Other names, and full names of other platforms, do not count.
  ExpectName(FontWithNames({{1, 0, 0, 1, "Family"}, Mac("Full"), {1, 0, 0, 6, "PostScript"},
                            {0, 3, 0, 4, Utf16("Unicode platform")},
                            {2, 0, 0, 4, "ISO platform"}}),
             FontNameMacintosh, "Full", "mixed");
  // A Microsoft name does not replace a Macintosh one, before or behind it.
  ExpectName(FontWithNames({Microsoft(Utf16("Before")), Mac("Mac"),
                            Microsoft(Utf16("After"))}),
             FontNameMacintosh, "Mac", "Microsoft around");
}

TEST(FontName, WithoutAMacintoshNameTheMicrosoftFullNameIsTaken) {
  struct Case {
    const char* what;
    std::vector<Name> names;
    FontNameKind kind;
    std::string text;
  };
  const Case cases[] = {
      {"one", {{3, 1, 0x0409, 1, Utf16("Family")}, Microsoft(Utf16("Sans Full"))},
       FontNameUnicode, Utf16("Sans Full")},
      {"US English preferred",
       {Microsoft(Utf16("German"), 0x0407), Microsoft(Utf16("English"), 0x0409),
        Microsoft(Utf16("French"), 0x040C)},
       FontNameUnicode, Utf16("English")},
      {"else the last",
       {Microsoft(Utf16("German"), 0x0407), Microsoft(Utf16("French"), 0x040C)},
       FontNameUnicode, Utf16("French")},
      {"non-ASCII units as they stand",
       {Microsoft(std::string("\x00\x44\x00\xE9\x4E\x2D", 6))},
       FontNameUnicode, std::string("\x00\x44\x00\xE9\x4E\x2D", 6)},
      {"an odd last byte is no unit", {Microsoft(Utf16("Odd") + "x")}, FontNameUnicode,
       Utf16("Odd")},
      {"symbol encoding", {Microsoft(Utf16("Symbol"), 0x0409, 0)}, FontNameNone, ""},
      {"empty", {Microsoft("")}, FontNameNone, ""},
      {"one byte", {Microsoft("x")}, FontNameNone, ""},
      {"an empty Macintosh name", {Mac("Mac"), Mac(""), Microsoft(Utf16("MS"))},
       FontNameUnicode, Utf16("MS")},
      {"a Macintosh name that starts with a zero",
       {Mac(std::string("\0Mac", 4)), Microsoft(Utf16("MS"))}, FontNameUnicode, Utf16("MS")},
      {"ends at a zero unit", {Microsoft(Utf16("Ab") + std::string(2, '\0') + Utf16("cd"))},
       FontNameUnicode, Utf16("Ab")},
      {"a zero unit first", {Microsoft(std::string(2, '\0') + Utf16("cd"))}, FontNameNone,
       ""},
  };
  for (const Case& c : cases) ExpectName(FontWithNames(c.names), c.kind, c.text, c.what);
}

// A name ends at its first zero byte, as the C string it becomes.
TEST(FontName, AMacintoshNameEndsAtAZeroByte) {
  ExpectName(FontWithNames({Mac(std::string("Ab\0cd", 5))}), FontNameMacintosh, "Ab",
             "inside");
  ExpectName(FontWithNames({Mac("Earlier"), Mac(std::string("\0cd", 3))}), FontNameNone,
             "", "first: the last name is empty");
}

// A name goes into 260 bytes with " (TrueType)" and the terminator: longer
// ones are cut to 248 bytes, before a double-byte character that would not
// fit whole.
TEST(FontName, LongNamesAreCutToWholeCharactersThatFit) {
  ScopedCodePage japanese(932);
  const std::string lead = "\x95\x5C";  // 表, a double-byte character
  struct Case {
    std::string name;
    std::string taken;
  };
  const Case cases[] = {
      {std::string(300, 'N'), std::string(248, 'N')},
      {std::string(248, 'N'), std::string(248, 'N')},
      {std::string(249, 'N'), std::string(248, 'N')},
      {std::string(65535, 'N'), std::string(248, 'N')},
      {std::string(246, 'N') + lead, std::string(246, 'N') + lead},  // 248: whole
      {std::string(246, 'N') + lead + "NN", std::string(246, 'N') + lead},
      {std::string(247, 'N') + lead, std::string(247, 'N')},  // its second byte: 249th
      {std::string(248, 'N') + lead, std::string(248, 'N')},
      // A lead byte with no second byte at the end of a name that fits.
      {std::string(247, 'N') + "\x95", std::string(247, 'N') + "\x95"},
  };
  for (const Case& c : cases)
    ExpectName(FontWithNames({Mac(c.name)}), FontNameMacintosh, c.taken,
               std::to_string(c.name.size()) + " bytes");
  ASSERT_EQ(248u, MaxFontNameBytes);
}

TEST(FontName, LongMicrosoftNamesAreCutWithoutASurrogateHalf) {
  const std::string pair("\xD8\x3D\xDE\x00", 4);  // U+1F600
  ExpectName(FontWithNames({Microsoft(Utf16(std::string(300, 'M')))}), FontNameUnicode,
             Utf16(std::string(248, 'M')), "300 units");
  ExpectName(FontWithNames({Microsoft(Utf16(std::string(246, 'M')) + pair + Utf16("M"))}),
             FontNameUnicode, Utf16(std::string(246, 'M')) + pair, "pair within");
  ExpectName(FontWithNames({Microsoft(Utf16(std::string(247, 'M')) + pair)}),
             FontNameUnicode, Utf16(std::string(247, 'M')), "pair at the cut");
}

TEST(FontName, OnlyTheFirst40TableRecordsAreSearched) {
  auto fontWithNameAt = [](std::size_t index, std::size_t tableCount) {
    std::vector<Table> tables(tableCount, Table{"glyf", ""});
    tables[index] = {"name", NamingTable({Mac("Found")})};
    return FontImage(tables);
  };
  ExpectName(fontWithNameAt(0, 1), FontNameMacintosh, "Found", "first");
  ExpectName(fontWithNameAt(39, 41), FontNameMacintosh, "Found", "40th");
  ExpectName(fontWithNameAt(40, 41), FontNameNone, "", "41st");

  // 100 tables, none named "name": the offset table and 40 records read.
  MemoryFont font(FontImage(std::vector<Table>(100, Table{"glyf", ""})));
  EXPECT_EQ(FontNameNone, ReadName(font).kind);
  ASSERT_EQ(41u, font.reads.size());
  EXPECT_EQ(std::make_pair(0u, 12u), font.reads.front());
  EXPECT_EQ(std::make_pair(12u + 16 * 39, 16u), font.reads.back());
}

TEST(FontName, NumTablesBoundsTheSearch) {
  const std::vector<Table> tables = {{"head", ""}, {"name", NamingTable({Mac("Found")})}};
  ExpectName(FontImage(tables, 2), FontNameMacintosh, "Found", "2");
  ExpectName(FontImage(tables, 1), FontNameNone, "", "1");
  MemoryFont none(FontImage(tables, 0));
  EXPECT_EQ(FontNameNone, ReadName(none).kind);
  EXPECT_EQ(1u, none.reads.size());  // the offset table only
  // More tables than the file holds records: the search ends at the first
  // record that is not whole.
  ExpectName(FontImage({{"head", ""}}, 30), FontNameNone, "", "30 of 1");
}

// Only the first naming table counts, even when it holds no full name.
TEST(FontName, OnlyTheFirstNamingTableIsRead) {
  const std::string first = NamingTable({{1, 0, 0, 1, "Family only"}});
  const std::string second = NamingTable({Mac("Second")});
  MemoryFont font(FontImage({{"name", first}, {"name", second}, {"glyf", ""}}));
  EXPECT_EQ(FontNameNone, ReadName(font).kind);
  for (auto [offset, count] : font.reads)
    EXPECT_FALSE(offset >= 12 + 16 && offset < 12 + 16 * 3 && count == 16)
        << "table record read at " << offset;
  ExpectName(FontImage({{"name", NamingTable({})}, {"name", second}}), FontNameNone, "",
             "count 0");
}

TEST(FontName, FontsWithoutAUsableNamingTableHaveNoName) {
  const std::string named = FontWithNames({Mac("Named")});
  const std::pair<const char*, std::string> cases[] = {
      {"empty file", ""},
      {"offset table cut", named.substr(0, 11)},
      {"no naming table", FontImage({{"head", "x"}, {"glyf", "y"}})},
      {"tag in other case", FontImage({{"NAME", NamingTable({Mac("Named")})}})},
      {"count 0", FontImage({{"name", NamingTable({})}})},
      {"header cut", named.substr(0, 12 + 32 + 8 + 3)},
  };
  for (const auto& [what, image] : cases) ExpectName(image, FontNameNone, "", what);
}

// Offsets that point past the end of the file, or whose 32-bit sums would
// wrap around to the start, give no name and no read outside the file.
TEST(FontName, OffsetsPastTheEndAreNotFollowed) {
  const std::string names = NamingTable({Mac("Named")});
  const uint32_t nameAt = 12 + 16;
  struct Case {
    const char* what;
    std::string image;
  };
  std::vector<Case> cases;
  for (uint32_t offset : {0x10000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFAu,
                          0xFFFFFFFFu})
    cases.push_back({"table offset", FontImage({{"name", names, offset}})});
  // The table starts 6 bytes before the end: header whole, no record.
  std::string headerOnly = FontImage({{"name", names}});
  headerOnly.resize(nameAt + 6);
  cases.push_back({"records past the end", headerOnly});
  for (int64_t storage : {0x1000, 0xFFFF})
    cases.push_back({"string storage", FontImage({{"name", NamingTable({Mac("Named")}, storage)}})});
  for (int64_t offset : {0x6, 0xFFFF}) {
    Name far = Mac("Named");
    far.offset = offset;
    cases.push_back({"string offset", FontImage({{"name", NamingTable({far})}})});
  }
  Name overlong = Mac("Named");
  overlong.length = 0xFFFF;
  cases.push_back({"string length", FontImage({{"name", NamingTable({overlong})}})});
  for (const Case& c : cases) ExpectName(c.image, FontNameNone, "", c.what);
}

// A name whose string does not lie wholly within the file is passed over:
// the name before it stays. One that ends exactly at the end of the file is
// taken.
TEST(FontName, AStringRunningPastTheEndIsPassedOver) {
  const std::string image = FontWithNames({Mac("First"), Mac("Second")});
  ExpectName(image, FontNameMacintosh, "Second", "whole");
  MemoryFont cut(image, image.size() - 1);
  Found found = ReadName(cut);
  EXPECT_EQ(FontNameMacintosh, found.kind);
  EXPECT_EQ("First", found.text);

  // Also when only bytes beyond the cut to 248 lie outside.
  const std::string longName = FontWithNames({Mac("First"), Mac(std::string(300, 'L'))});
  MemoryFont longCut(longName, longName.size() - 1);
  EXPECT_EQ("First", ReadName(longCut).text);

  const std::string unicode = FontWithNames({Microsoft(Utf16("First")), Microsoft(Utf16("Second"))});
  MemoryFont unicodeCut(unicode, unicode.size() - 1);
  EXPECT_EQ(Utf16("First"), ReadName(unicodeCut).text);
}

TEST(FontName, FitWholeCharactersKeepsDoubleByteCharactersTogether) {
  auto fit = [](const std::string& text, std::size_t limit) {
    return FitWholeCharacters(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                              limit);
  };
  EXPECT_EQ(3u, fit("abcdef", 3));
  EXPECT_EQ(2u, fit("ab", 3));
  EXPECT_EQ(0u, fit("", 3));
  EXPECT_EQ(3u, fit("ab\x95\x5C", 3));  // 1252: four single bytes
  ScopedCodePage japanese(932);
  EXPECT_EQ(2u, fit("ab\x95\x5C", 3));
  EXPECT_EQ(4u, fit("ab\x95\x5C", 4));
  EXPECT_EQ(3u, fit("ab\x95", 3));  // a lone lead byte at the end
  EXPECT_EQ(4u, fit("\x95\x5C\x83\x5C", 5));
}

}  // namespace
