// Dialog templates from .res files: hand-made files for each rule, and a
// real windres-compiled file when the cross tools are installed.
#include "mksetup/res_reader.h"

#include <gtest/gtest.h>

#include "mksetup/build_error.h"
#include "test_files.h"

namespace {

// Reads entry number of the offset table at the block's start, 4 little-endian bytes each; e.g.
// number 2 reads bytes 8 to 11.
uint32_t OffsetOf(const Bytes& block, int number) {
  const uint8_t* p = &block[number * 4];
  return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
}

TEST(ResReader, TakesNumberedDialogsAndSkipsOtherTypes) {
  // Only type-5 entries are kept, by number; the icon numbered 7 is skipped even though 7 is a
  // valid template number.
  Bytes res = MakeRes({{5, 3, "", SmallDialog(30)},
                       {16, 1, "", Bytes(40, 0x11)},  // a version resource
                       {5, 0, "", SmallDialog(10, 3)},
                       {3, 7, "", Bytes(10, 0x22)}});  // an icon numbered 7
  DialogTemplates templates = ReadDialogTemplates(res, "t.res");
  // Slots 0 and 3 are filled and the other seven are empty.
  for (int i = 0; i < TemplateCount; ++i) EXPECT_EQ(i == 0 || i == 3, bool(templates[i])) << i;
  EXPECT_EQ(SmallDialog(10, 3), *templates[0]);
  EXPECT_EQ(SmallDialog(30), *templates[3]);
}

// Nine table entries of 4 bytes make a 36-byte table, so the first template present, number 1,
// sits at 36.
TEST(ResReader, TemplateBlockOffsetsPointAtAlignedTemplatesAndMissingOnesAtTheEnd) {
  DialogTemplates templates;
  // It occupies bytes 36 to 62, so template 2 must start at a multiple of 4 after that.
  templates[1] = SmallDialog(11, 1);  // 27 bytes: the next one must be realigned
  templates[2] = SmallDialog(22);
  templates[8] = SmallDialog(88, 2);
  Bytes block = BuildTemplateBlock(templates);
  ASSERT_GE(block.size(), 36u);
  for (int i : {1, 2, 8}) {
    uint32_t offset = OffsetOf(block, i);
    EXPECT_EQ(0u, offset % 4) << i;
    ASSERT_LE(offset + templates[i]->size(), block.size()) << i;
    EXPECT_TRUE(std::equal(templates[i]->begin(), templates[i]->end(), block.begin() + offset)) << i;
  }
  EXPECT_EQ(36u, OffsetOf(block, 1));
  EXPECT_LT(OffsetOf(block, 1), OffsetOf(block, 2));
  EXPECT_LT(OffsetOf(block, 2), OffsetOf(block, 8));
  // No padding follows the last template: the block ends where template 8 ends.
  EXPECT_EQ(OffsetOf(block, 8) + templates[8]->size(), block.size());
  // Numbers without a template hold the block's size, pointing just past its last byte.
  for (int i : {0, 3, 4, 5, 6, 7}) EXPECT_EQ(block.size(), OffsetOf(block, i)) << i;
}

TEST(ResReader, NoTemplatesGivesJustTheTable) {
  Bytes block = BuildTemplateBlock(DialogTemplates());
  ASSERT_EQ(36u, block.size());
  for (int i = 0; i < TemplateCount; ++i) EXPECT_EQ(36u, OffsetOf(block, i));
}

struct BadRes {
  const char* what;
  Bytes res;
  const char* message;
};

TEST(ResReader, RefusesBadFilesWithAClearMessage) {
  // In this MakeRes output the dialog's entry begins at byte 32. The cut copies drop the last 8
  // data bytes, or keep only 10 bytes of that entry.
  Bytes good = MakeRes({{5, 2, "", SmallDialog(20)}});
  Bytes truncatedData(good.begin(), good.end() - 8);
  Bytes truncatedHeader(good.begin(), good.begin() + 32 + 10);
  Bytes badHeaderSize = good;
  badHeaderSize[32 + 4] = 8;  // the dialog's HeaderSize
  Bytes namesPastHeader = MakeRes({{5, 2, "ABCDEFGHIJKLMNOP", SmallDialog(20)}});
  // A HeaderSize of 36 leaves no room for the 16-character name that follows.
  namesPastHeader[32 + 4] = 36;  // header too short for its long name
  std::vector<BadRes> cases = {
      {"duplicate", MakeRes({{5, 4, "", SmallDialog(20)}, {5, 4, "", SmallDialog(21)}}),
       "dialog 4 appears twice"},
      {"string name", MakeRes({{5, 0, "FRAME", SmallDialog(20)}}), "dialog \"FRAME\" is named by a string"},
      {"number above 8", MakeRes({{5, 9, "", SmallDialog(20)}}), "dialog 9 is not a template number"},
      {"too large", MakeRes({{5, 1, "", SmallDialog(20, 16384)}}), "at most 16384"},
      {"too short", MakeRes({{5, 1, "", Bytes(10, 0)}}), "too short for a dialog template"},
      {"data cut off", truncatedData, "runs past the end"},
      {"header cut off", truncatedHeader, "not a .res file"},
      {"header size too small", badHeaderSize, "bad header size"},
      {"names past the header", namesPastHeader, "names run past the header"},
      {"text file", Bytes({'h', 'e', 'l', 'l', 'o', '\n'}), "not a .res file"},
  };
  // The second argument is used as the file's name in messages: each message must contain it
  // followed by ": ", and must contain the case's text somewhere.
  for (const BadRes& c : cases) {
    try {
      ReadDialogTemplates(c.res, "setup.ini:4: dialogs.res");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const BuildError& e) {
      std::string message = e.what();
      EXPECT_NE(std::string::npos, message.find("setup.ini:4: dialogs.res: ")) << c.what << ": " << message;
      EXPECT_NE(std::string::npos, message.find(c.message)) << c.what << ": " << message;
    }
  }
}

TEST(ResReader, EmptyFileHasNoTemplates) {
  DialogTemplates templates = ReadDialogTemplates(Bytes(), "empty.res");
  for (const auto& t : templates) EXPECT_FALSE(t);
}

TEST(ResReader, ReadsWhatWindresCompiles) {
  // The test is skipped, not failed, when windres is not on the PATH.
  std::string windres = FindOnPath("i686-w64-mingw32-windres");
  if (windres.empty()) GTEST_SKIP() << "i686-w64-mingw32-windres not installed";
  ScratchDir dir;
  dir.Write("t.rc",
            "#include <windows.h>\n"
            "0 DIALOGEX 0, 0, 100, 50\n"
            "STYLE DS_SETFONT | WS_POPUP\n"
            "FONT 8, \"MS Sans Serif\"\n"
            "BEGIN\n"
            "  LTEXT \"Hello\", 1000, 5, 5, 90, 10\n"
            "END\n"
            "5 DIALOG 0, 0, 200, 80\n"
            "STYLE WS_POPUP\n"
            "BEGIN\n"
            "  PUSHBUTTON \"OK\", 1, 5, 5, 40, 14\n"
            "END\n"
            "1 VERSIONINFO\n"
            "FILEVERSION 1,0,0,0\n"
            "BEGIN\n"
            "END\n");
  ASSERT_TRUE(RunCommand(windres + " -O res -i " + (dir / "t.rc").string() + " -o " +
                         (dir / "t.res").string()));
  DialogTemplates templates = ReadDialogTemplates(ReadBytes(dir / "t.res"), "t.res");
  ASSERT_TRUE(templates[0]);
  ASSERT_TRUE(templates[5]);
  for (int i : {1, 2, 3, 4, 6, 7, 8}) EXPECT_FALSE(templates[i]) << i;
  // DIALOGEX: dlgVer 1, signature 0xFFFF; then helpID, exStyle, style.
  const Bytes& ex = *templates[0];
  EXPECT_EQ(1, ex[0] | ex[1] << 8);
  EXPECT_EQ(0xFFFF, ex[2] | ex[3] << 8);
  // DIALOG: DLGTEMPLATE with one item, cx 200 and cy 80.
  const Bytes& plain = *templates[5];
  // The item count and the cx and cy values are read as 16-bit little-endian words at offsets 8,
  // 14 and 16 of the DIALOG template.
  EXPECT_EQ(1, plain[8] | plain[9] << 8);
  EXPECT_EQ(200, plain[14] | plain[15] << 8);
  EXPECT_EQ(80, plain[16] | plain[17] << 8);
}

}  // namespace
