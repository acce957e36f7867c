// DialogTemplateEndsInside: which dialog templates may go to the dialog
// manager, over hand-made classic and extended templates.
#include "package/dialog_template_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t SetFont = 0x40;     // DS_SETFONT
constexpr uint32_t ShellFont = 0x48;   // DS_SHELLFONT: DS_SETFONT | DS_FIXEDSYS
constexpr uint32_t Popup = 0x80000000;  // WS_POPUP

void PutWord(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutDword(Bytes& b, uint32_t v) {
  PutWord(b, uint16_t(v));
  PutWord(b, uint16_t(v >> 16));
}
void PutString(Bytes& b, const std::string& s) {
  for (char c : s) PutWord(b, uint8_t(c));
  PutWord(b, 0);
}
// A name or ordinal: "#N" is 0xFFFF and the ordinal N, anything else a
// string ("" the empty one, a single 0 word).
void PutName(Bytes& b, const std::string& s) {
  if (!s.empty() && s[0] == '#') {
    PutWord(b, 0xFFFF);
    PutWord(b, uint16_t(std::stoul(s.substr(1))));
  } else {
    PutString(b, s);
  }
}
void Align(Bytes& b) {
  while (b.size() % 4 != 0) b.push_back(0);
}

struct Item {
  std::string className, title;
  Bytes data;
  int declared = -1;  // the creation-data size written; -1: data's size
  uint32_t helpId = 0;
};

struct Template {
  bool extended = false;
  uint32_t style = Popup;
  std::string menu, className, title = "Title";
  uint16_t points = 8;
  std::string face = "MS Shell Dlg";
  std::vector<Item> items;
  int count = -1;  // the item count written; -1: the number of items
};

// The template's bytes, ending with its last item's creation data.
Bytes Build(const Template& t) {
  Bytes b;
  uint16_t count = uint16_t(t.count >= 0 ? t.count : int(t.items.size()));
  if (t.extended) {
    PutWord(b, 1);
    PutWord(b, 0xFFFF);
    PutDword(b, 0);  // helpId
    PutDword(b, 0);  // exStyle
    PutDword(b, t.style);
  } else {
    PutDword(b, t.style);
    PutDword(b, 0);  // exStyle
  }
  PutWord(b, count);
  for (int i = 0; i < 4; ++i) PutWord(b, 50);  // x, y, cx, cy
  PutName(b, t.menu);
  PutName(b, t.className);
  PutString(b, t.title);
  if (t.style & SetFont) {
    PutWord(b, t.points);
    if (t.extended) {
      PutWord(b, 400);  // weight
      PutWord(b, 0);    // italic, charset
    }
    PutString(b, t.face);
  }
  for (const Item& item : t.items) {
    Align(b);
    if (t.extended) {
      PutDword(b, item.helpId);
      PutDword(b, 0);           // exStyle
      PutDword(b, 0x50000000);  // WS_CHILD | WS_VISIBLE
    } else {
      PutDword(b, 0x50000000);
      PutDword(b, 0);
    }
    for (int i = 0; i < 4; ++i) PutWord(b, 10);
    if (t.extended) PutDword(b, 1000);
    else PutWord(b, 1000);
    PutName(b, item.className);
    PutName(b, item.title);
    PutWord(b, uint16_t(item.declared >= 0 ? item.declared : int(item.data.size())));
    b.insert(b.end(), item.data.begin(), item.data.end());
  }
  return b;
}

// Walks a copy of exactly size bytes of the template (cut or padded with
// zeros), so that ASan sees any read past the end.
bool EndsInside(const Bytes& t, std::size_t size) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size + 1]);
  std::memset(exact.get(), 0, size + 1);
  if (!t.empty()) std::memcpy(exact.get(), t.data(), std::min(size, t.size()));
  // The copy starts on a DWORD boundary, as the working copy does.
  return DialogTemplateEndsInside(exact.get(), uint32_t(size));
}

Template Classic(std::vector<Item> items = {}) {
  Template t;
  t.items = std::move(items);
  return t;
}

Template Extended(std::vector<Item> items = {}) {
  Template t = Classic(std::move(items));
  t.extended = true;
  return t;
}

struct Case {
  const char* what;
  Template t;
};

std::vector<Case> SoundTemplates() {
  const std::vector<Item> controls = {{"#128", "OK", {}},    // button by ordinal
                                      {"STATIC", "#7", {}},  // icon by ordinal
                                      {"Edit", "", {}},
                                      {"#130", "text", {}}};
  // Creation data of an even size, which only an extended item may carry.
  std::vector<Item> withData = controls;
  withData[2].data = {1, 2, 3, 4};
  withData[3].data = {9, 9};
  std::vector<Case> cases;
  cases.push_back({"classic, no font, no items", Classic()});
  cases.push_back({"classic, no font, items", Classic(controls)});
  Template classicFont = Classic(controls);
  classicFont.style |= SetFont;
  cases.push_back({"classic with a font", classicFont});
  Template ordinals = Classic(controls);
  ordinals.menu = "#100";
  ordinals.className = "#32770";
  cases.push_back({"classic, menu and class by ordinal", ordinals});
  Template named = Classic(controls);
  named.menu = "MainMenu";
  named.className = "OwnClass";
  named.title = "";
  cases.push_back({"classic, menu and class by name, no title", named});
  cases.push_back({"extended, no font", Extended(controls)});
  cases.push_back({"extended, creation data", Extended(withData)});
  Template extendedFont = Extended(withData);
  extendedFont.style |= SetFont;
  cases.push_back({"extended with a font block", extendedFont});
  Template shellFont = Extended(withData);
  shellFont.style |= ShellFont;
  shellFont.menu = "#5";
  cases.push_back({"extended, DS_SHELLFONT, menu by ordinal", shellFont});
  Template twoBytes = Extended({{"#129", "xy", {7, 7}}, {"#130", "", {}}});
  cases.push_back({"creation data of 2 bytes, next item on its DWORD boundary", twoBytes});
  return cases;
}

TEST(DialogTemplateWalk, SoundTemplatesEndInsideAndNeedEveryByte) {
  for (const Case& c : SoundTemplates()) {
    SCOPED_TRACE(c.what);
    Bytes t = Build(c.t);
    EXPECT_TRUE(EndsInside(t, t.size()));
    EXPECT_TRUE(EndsInside(t, 16384));  // in a zero-filled working copy
    for (std::size_t cut = 0; cut < t.size(); ++cut)
      EXPECT_FALSE(EndsInside(t, cut)) << "cut to " << cut << " of " << t.size();
  }
}

TEST(DialogTemplateWalk, DamagedTemplatesDoNotEndInside) {
  const std::vector<Item> two = {{"#128", "OK", {}}, {"#130", "Text", {}}};
  struct Damaged {
    const char* what;
    Bytes bytes;
    std::size_t size;
  };
  std::vector<Damaged> cases;
  auto add = [&cases](const char* what, const Template& t, std::size_t cut = 0) {
    Bytes b = Build(t);
    cases.push_back({what, b, b.size() - cut});
  };
  Template oneMore = Classic(two);
  oneMore.count = 3;
  add("item count one too high", oneMore);
  Template oneMoreExtended = Extended(two);
  oneMoreExtended.count = 3;
  add("extended, item count one too high", oneMoreExtended);
  // The title is the last field of a template without items or font.
  add("title without its terminator at the end", Classic(), 2);
  Template longData = Extended(two);
  longData.items[1].data = {1, 2};
  longData.items[1].declared = 200;
  add("creation data longer than what follows", longData);
  Template lastWord = Extended(two);
  lastWord.items[1].data = {1, 2};
  lastWord.items[1].declared = 4;
  add("creation data whose last word is outside", lastWord);
  Template font = Extended(two);
  font.style |= SetFont;
  font.items.clear();
  add("font block cut in its face name", font, 2);
  Bytes version2 = Build(Extended(two));
  version2[0] = 2;
  cases.push_back({"signature 0xFFFF behind version 2", version2, version2.size()});
  for (const Damaged& c : cases) EXPECT_FALSE(EndsInside(c.bytes, c.size)) << c.what;
}

TEST(DialogTemplateWalk, CutsAndPaddingAtTheEnd) {
  // Header cut short: the classic header takes 18 bytes, the extended 26,
  // before even the menu.
  EXPECT_FALSE(EndsInside(Build(Classic()), 17));
  EXPECT_FALSE(EndsInside(Build(Extended()), 25));
  EXPECT_FALSE(EndsInside({}, 0));
  // Header, no menu, no class and the title "a" end 2 bytes past a DWORD
  // boundary, so the item begins behind 2 bytes of padding: a copy that
  // ends inside the padding does not hold it.
  Template t = Classic({{"#128", "", {}}});
  t.title = "a";
  Bytes b = Build(t);
  constexpr std::size_t HeaderEnd = 18 + 2 + 2 + 4;
  ASSERT_EQ(0, b[HeaderEnd]);  // the padding
  EXPECT_FALSE(EndsInside(b, HeaderEnd + 1));
  EXPECT_TRUE(EndsInside(b, b.size()));
  EXPECT_EQ(HeaderEnd + 2 + 18 + 4 + 2 + 2, b.size());
}

TEST(DialogTemplateWalk, ItemCountsTheCopyCannotHold) {
  // A working copy is 16 KB, zero-filled behind the template: zeros read as
  // items of 24 bytes each, fewer than 700 of them, so a count of 0xFFFF
  // runs past any copy.
  Template t = Classic({{"#128", "OK", {}}});
  t.count = 0xFFFF;
  EXPECT_FALSE(EndsInside(Build(t), 16384));
  t.extended = true;
  EXPECT_FALSE(EndsInside(Build(t), 16384));
}

TEST(DialogTemplateWalk, MessageBoxFontSizeMustFitEitherReading) {
  // A point size of 0x7FFF: some dialog managers then read no weight,
  // italic, charset or face name, and take the items from just behind the
  // point size. Read that way, the item begins inside the face name, whose
  // last characters become its class; the low word of the real item's help
  // id becomes its empty title and the high word its creation-data size:
  // 256 bytes, past the end.
  Template t = Extended({{"#128", "", {}}});
  t.style |= SetFont;
  t.face = "ABCDEFGHIJKLM";  // 13 characters: the short reading ends in it
  t.points = 0x7FFF;
  Bytes sound = Build(t);
  EXPECT_TRUE(EndsInside(sound, sound.size()));
  t.items[0].helpId = 256u << 16;
  Bytes damaged = Build(t);
  EXPECT_FALSE(EndsInside(damaged, damaged.size()));
  t.points = 12;  // read one way only: the help id is only a help id
  Bytes twelve = Build(t);
  EXPECT_TRUE(EndsInside(twelve, twelve.size()));
}

// A classic item's creation-data size is documented to count its own word,
// an extended item's not, while Wine steps over the word and then the size
// cut to whole words in both forms: dialog managers agree on no creation
// data in a classic item and on even sizes in an extended one, and only
// those are taken.
TEST(DialogTemplateWalk, CreationDataThatDialogManagersReadDifferentlyIsRefused) {
  struct DataCase {
    bool extended;
    std::size_t size;
    bool taken;
  } cases[] = {{false, 0, true},  {false, 1, false}, {false, 2, false}, {false, 4, false},
               {false, 6, false}, {true, 0, true},   {true, 1, false},  {true, 2, true},
               {true, 3, false},  {true, 4, true},   {true, 5, false},  {true, 6, true}};
  for (const DataCase& c : cases) {
    const std::vector<Item> items = {{"#130", "", Bytes(c.size, 7)}, {"#128", "OK", {}}};
    Template t = c.extended ? Extended(items) : Classic(items);
    Bytes b = Build(t);
    EXPECT_EQ(c.taken, EndsInside(b, b.size()))
        << (c.extended ? "extended" : "classic") << ", " << c.size << " bytes";
  }
}

}  // namespace
