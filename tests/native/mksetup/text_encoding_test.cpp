// The script's encoding: UTF-8 scripts have their texts converted to the
// setup's ANSI code page, other scripts are taken byte for byte, UTF-16 is
// refused, and double-byte characters whose second byte is 0x5C keep it.
#include "mksetup/text_encoding.h"

#include <gtest/gtest.h>

#include "mksetup/build_error.h"
#include "mksetup/setup_script.h"
#include "package/file_list.h"
#include "setup_reader.h"
#include "test_files.h"

namespace {

// ソ and 表 in code page 932: their second byte is a backslash.
const std::string So932 = "\x83\x5C";
const std::string Hyou932 = "\x95\x5C";

// The message of the BuildError that parsing the script throws; empty when
// it is accepted.
std::string ScriptError(const std::string& text) {
  // Only whether parsing throws matters, so the parsed script is discarded. Any exception other
  // than BuildError escapes and fails the calling test.
  try {
    ParseSetupScript(text, "setup.ini", "/base");
  } catch (const BuildError& e) {
    return e.what();
  }
  return "";
}

// FindInvalidUtf8 gives the index where the first bad sequence starts, or npos when every byte is
// valid. For example, in "ab\xC0\x80" the overlong sequence starts at 2, and in "end \xE2\x82" the
// cut-short sequence starts at 4. A byte-order mark counts as valid UTF-8.
TEST(TextEncoding, FindsTheFirstByteThatIsNotUtf8) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"plain ASCII", std::string::npos},
      {"M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", std::string::npos},
      {"\xEF\xBB\xBF[Setup]", std::string::npos},
      {"M\xFCller", 1},                   // code page 1252
      {"ab\xC0\x80", 2},                  // overlong NUL
      {"\xE0\x80\x80", 0},                // overlong
      {"x\xED\xA0\x80", 1},               // a surrogate
      {"\xF4\x90\x80\x80", 0},            // past U+10FFFF
      {"\x80", 0},                        // a lone continuation byte
      {"end \xE2\x82", 4},                // cut short
      {"\xE2\x82" "A", 0},                // a continuation byte missing
  };
  for (const auto& [text, at] : cases) EXPECT_EQ(at, FindInvalidUtf8(text)) << text;
}

// A byte-order mark or valid UTF-8 means Utf8. Anything else is Ansi: 0xFC cannot start a UTF-8
// sequence, and So932 begins with 0x83, a UTF-8 continuation byte that has no lead.
TEST(TextEncoding, DetectsTheScriptsEncodingAndRefusesUtf16) {
  EXPECT_EQ(ScriptEncoding::Utf8, DetectScriptEncoding("[Setup]\nDefaultDir=C:\\A\n", "s.ini"));
  EXPECT_EQ(ScriptEncoding::Utf8, DetectScriptEncoding("\xEF\xBB\xBF[Setup]\nUninstallName=M\xC3\xBCller\n", "s.ini"));
  EXPECT_EQ(ScriptEncoding::Ansi, DetectScriptEncoding("[Setup]\nUninstallName=M\xFCller\n", "s.ini"));
  EXPECT_EQ(ScriptEncoding::Ansi, DetectScriptEncoding("[Strings6]\n0=" + So932 + "\n", "s.ini"));

  // These strings take an explicit length because they hold NUL bytes; without it, std::string
  // would stop at the first "\0". For example, utf16le is 2 mark bytes plus 3 characters of 2
  // bytes, which is 8.
  std::string utf16le("\xFF\xFE[\0S\0]\0", 8), utf16be("\xFE\xFF\0[\0S\0]", 8);
  // Nine characters of two bytes make 18, and this text has no byte-order mark, yet it must still
  // be refused as UTF-16.
  std::string withoutMark("[\0S\0e\0t\0u\0p\0]\0\r\0\n\0", 18);
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {utf16le, "s.ini:1: the script is UTF-16; save it as UTF-8 or in the ANSI code page"},
      {utf16be, "s.ini:1: the script is UTF-16"},
      {withoutMark, "s.ini:1: the script is UTF-16"},
      {std::string("[Setup]\nA=1\nB=\0\n", 15), "s.ini:3: a NUL byte"},
      {"\xEF\xBB\xBF[Setup]\nUninstallName=M\xFCller\n", "s.ini:2: the script starts with a UTF-8 byte-order mark"},
  };
  // ADD_FAILURE records a text that did not throw and lets the loop go on. Since find must return
  // 0, each message only has to start the error text, so utf16be checks a prefix of the longer
  // message.
  for (const Case& c : cases) {
    try {
      DetectScriptEncoding(c.text, "s.ini");
      ADD_FAILURE() << c.message;
    } catch (const BuildError& e) {
      EXPECT_EQ(0u, std::string(e.what()).find(c.message)) << e.what();
    }
  }
}

// A refusal names the character and its code point. A control character such as U+0085 is named
// only by its code point, and input that is not UTF-8 is named by its first bad byte. The euro
// sign exists in 1252 as the single byte 0x80.
TEST(TextEncoding, ConvertsWithIconvAndNamesACharacterTheCodePageLacks) {
  struct Case {
    uint32_t codePage;
    std::string in;
    std::string out;      // when converted
    const char* refusal;  // else
  } cases[] = {
      {1252, "M\xC3\xBCller", "M\xFCller", nullptr},
      {1252, "5 \xE2\x82\xAC", "5 \x80", nullptr},
      {1250, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xA3\xF3\x64\x9F", nullptr},  // Łódź
      {932, "ソフト表", So932 + "\x83\x74\x83\x67" + Hyou932, nullptr},
      {936, "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4", nullptr},  // 中文
      {932, "5 \xE2\x82\xAC", "", "the character '\xE2\x82\xAC' (U+20AC) is not in code page 932"},
      {1252, "\xC5\x81\xC3\xB3\x64\xC5\xBA", "", "the character '\xC5\x81' (U+0141) is not in code page 1252"},
      {1251, "ab\xC2\x85", "", "the control character U+0085 is not in code page 1251"},
      {1252, "M\xFCller", "", "the byte 0xFC is not UTF-8"},
  };
  // The pointer from FindAnsiCodePage is used without a check because every page here is among
  // those KnowsTheAnsiCodePages expects to find. The error text is compared only for refusals.
  for (const Case& c : cases) {
    AnsiConverter converter(*FindAnsiCodePage(c.codePage));
    std::string out, error;
    bool ok = converter.Convert(c.in, &out, &error);
    EXPECT_EQ(c.refusal == nullptr, ok) << c.in;
    if (c.refusal == nullptr) EXPECT_EQ(c.out, out) << c.in;
    else EXPECT_EQ(c.refusal, error) << c.in;
  }
  // Longer than the converter's buffer.
  std::string many;
  // 3000 two-byte characters make 6000 bytes in and 3000 bytes out. All of the output must arrive
  // whole and in order.
  for (int i = 0; i < 3000; ++i) many += "\xC3\xBC";
  std::string out, error;
  ASSERT_TRUE(AnsiConverter(*FindAnsiCodePage(1252)).Convert(many, &out, &error)) << error;
  EXPECT_EQ(std::string(3000, '\xFC'), out);
}

// Only the ANSI code pages are found; OEM pages, 1200, 65001 and zero are not.
TEST(TextEncoding, KnowsTheAnsiCodePages) {
  for (uint32_t page : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u,
                        1256u, 1257u, 1258u}) {
    ASSERT_NE(nullptr, FindAnsiCodePage(page)) << page;
    EXPECT_NO_THROW(AnsiConverter converter(*FindAnsiCodePage(page))) << page;
  }
  // 0x1000004E4 has 1252 (0x4E4) in its low 32 bits, so the test checks that the whole 64-bit
  // value is compared.
  for (uint64_t page : {0ull, 437ull, 850ull, 1200ull, 65001ull, 0x1000004E4ull})
    EXPECT_EQ(nullptr, FindAnsiCodePage(page)) << page;
  // 0x83 starts a double-byte character in 932, while 0xA0 does not. 0xA0 does start one in 949,
  // and the single-byte page 1252 has no lead bytes.
  EXPECT_TRUE(IsLeadByte(932, 0x83));
  EXPECT_FALSE(IsLeadByte(932, 0xA0));  // a half-width katakana
  EXPECT_TRUE(IsLeadByte(949, 0xA0));
  EXPECT_FALSE(IsLeadByte(1252, 0x83));
}

// Every text the setup stores comes out in the code page.
TEST(ScriptEncodingTest, ConvertsEveryTextOfAUtf8Script) {
  // Without CodePage, a UTF-8 script is converted to 1252.
  SetupScript s = ParseSetupScript(
      "[Setup]\n"
      "DefaultDir=#Program Files#\\M\xC3\xBCller\n"
      "UninstallName=\xC3\x9C" "ber\n"
      "BackgroundText=Gr\xC3\xBC\xC3\x9F" "e\\nSetup\n"
      "[InstallDir]\n"
      "RegKey=Software\\M\xC3\xBCller\n"
      "RegValue=Verzeichnis \xC3\xA4\n"
      "IniFile=\xC3\xB6.ini\n"
      "IniSection=\xC3\xA4\n"
      "IniKey=\xC3\xBC\n"
      "[TextStyle]\n"
      "FaceName=B\xC3\xB6" "deker\n"
      "[Strings6]\n"
      "0=Willkommen bei M\xC3\xBCller\n"
      "[File:Handbuch \xC3\xBC]\n"
      "Source=docs/Handbuch \xC3\xBC.txt\n"
      "Destination=Doku\\Handb\xC3\xBC" "cher\\\xC3\x9C" "bersicht.txt\n"
      "ShortcutFolders=M\xC3\xBCller;#Startup#\n"
      "ShortcutName=Handb\xC3\xBC" "cher\n"
      "ShortcutArguments=/\xC3\xBC\n"
      "DesktopName=M\xC3\xBCller Handbuch\n"
      "DesktopArguments=-\xC3\xA4\n"
      "[File:Lies mich]\n"
      "Source=Lies m\xC3\xBC" "ch.txt\n",
      "setup.ini", "/base");
  EXPECT_EQ(1252u, s.codePage);
  EXPECT_EQ("#Program Files#\\M\xFCller", s.defaultDir);
  // The expected literal is split because a hex escape takes every hex digit that follows it;
  // "\xDCber" would read \xDCbe as one escape.
  EXPECT_EQ("\xDC" "ber", s.uninstallName);
  // The script's escape \n becomes CR LF in the stored text.
  EXPECT_EQ("Gr\xFC\xDF" "e\r\nSetup", s.backgroundText);
  EXPECT_EQ("Software\\M\xFCller", s.regKey);
  EXPECT_EQ("Verzeichnis \xE4", s.regValue);
  EXPECT_EQ("\xF6.ini", s.iniFile);
  EXPECT_EQ("\xE4", s.iniSection);
  EXPECT_EQ("\xFC", s.iniKey);
  EXPECT_EQ("B\xF6" "deker", s.textStyle->faceName);
  EXPECT_EQ("Willkommen bei M\xFCller", (*s.stringGroups[6])[0]);
  ASSERT_EQ(2u, s.files.size());
  const FileEntry& f = s.files[0];
  EXPECT_EQ("Handbuch \xC3\xBC", f.label);  // only for messages
  EXPECT_EQ("/base/docs/Handbuch \xC3\xBC.txt", f.source.path.string());  // read from this system
  EXPECT_EQ("Doku\\Handb\xFC" "cher\\\xDC" "bersicht.txt", f.destinationName);
  EXPECT_EQ("M\xFCller;#Startup#", f.shortcutFolders);
  EXPECT_EQ("Handb\xFC" "cher", f.shortcutName);
  EXPECT_EQ("/\xFC", f.shortcutArguments);
  EXPECT_EQ("M\xFCller Handbuch", f.desktopShortcutName);
  EXPECT_EQ("-\xE4", f.desktopShortcutArguments);
  // With no Destination, the converted name of the source file is used.
  EXPECT_EQ("Lies m\xFC" "ch.txt", s.files[1].destinationName);  // the source's name
}

// Code page 932: the second byte 0x5C of ソ and 表 is part of the character
// wherever a backslash means something: escapes, destinations, lengths.
TEST(ScriptEncodingTest, DoubleByteCharactersEndingIn5CStayWhole) {
  // The literals below are UTF-8 in the source and are converted to 932. After conversion, ソ ends
  // in 0x5C, so the "n" after it must stay a letter. Only the real \\n becomes CR LF, giving So932
  // + "n" + Hyou932 + "\r\n".
  SetupScript s = ParseSetupScript(
      "[Setup]\n"
      "CodePage=932\n"
      "BackgroundText=ソn表\\n\n"
      "[TextStyle]\n"
      "FaceName=ＭＳ ゴシック\n"
      "[Strings6]\n"
      "0=ソフト表\n"
      "[File:a]\n"
      "Source=a.exe\n"
      "Destination=ソ/表\n"
      "[File:font]\n"
      "Source=f.ttf\n"
      "Destination=表ソ.ttf\n"
      "Kind=fonts\n"
      "[File:ソ]\n"
      "Source=データ表\n",
      "setup.ini", "/base");
  EXPECT_EQ(932u, s.codePage);
  EXPECT_EQ(So932 + "n" + Hyou932 + "\r\n", s.backgroundText);
  EXPECT_EQ("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E", s.textStyle->faceName);
  EXPECT_EQ(So932 + "\x83\x74\x83\x67" + Hyou932, (*s.stringGroups[6])[0]);
  ASSERT_EQ(3u, s.files.size());
  // The slash in the destination becomes a backslash between the two characters, which leaves
  // three 0x5C bytes in a row, each with its own role.
  EXPECT_EQ(So932 + "\\" + Hyou932, s.files[0].destinationName);
  EXPECT_EQ(Hyou932 + So932 + ".ttf", s.files[1].destinationName);
  EXPECT_EQ("\x83\x66\x81\x5B\x83\x5E" + Hyou932, s.files[2].destinationName);

  // 129 characters of two bytes fit in 259 bytes, 130 do not.
  std::string name;
  for (int i = 0; i < 129; ++i) name += "表";
  EXPECT_EQ("", ScriptError("[Setup]\nCodePage=932\n[File:a]\nSource=a\nShortcutName=" + name + "\n"));
  EXPECT_EQ("setup.ini:5: [File:a] ShortcutName is too long: 260 bytes, at most 259",
            ScriptError("[Setup]\nCodePage=932\n[File:a]\nSource=a\nShortcutName=" + name + "表\n"));
}

// A script that is not UTF-8 is in the code page already: its bytes are
// stored as they are, scanned as that code page's characters.
TEST(ScriptEncodingTest, TakesAnAnsiScriptByteForByte) {
  // 0xFC is not UTF-8, so the script is taken as ANSI and 0x80 is stored unchanged.
  SetupScript latin = ParseSetupScript("[Setup]\nUninstallName=M\xFCller \x80\n", "setup.ini", "/base");
  EXPECT_EQ("M\xFCller \x80", latin.uninstallName);

  // The bytes are in 932 already. The 0x5C inside ソ does not make "n" an escape, so no CR LF is
  // added. The section name ends at the real ']' and not at ゾ's second byte. In the Source, only
  // the separate backslash becomes '/'.
  SetupScript japanese = ParseSetupScript(
      "[Setup]\nCodePage=932\nBackgroundText=" + So932 + "n\n"
      "[File:" + "\x83\x5D" + "]\n"  // ゾ: its second byte is ']'
      "Source=" + Hyou932 + "\\a.exe\n"
      "Destination=" + So932 + "\n"
      "Kind=fonts\n",
      "setup.ini", "/base");
  EXPECT_EQ(So932 + "n", japanese.backgroundText);
  ASSERT_EQ(1u, japanese.files.size());
  EXPECT_EQ("\x83\x5D", japanese.files[0].label);
  EXPECT_EQ("/base/" + Hyou932 + "/a.exe", japanese.files[0].source.path.string());
  EXPECT_EQ(So932, japanese.files[0].destinationName);
}

TEST(ScriptEncodingTest, RefusesWhatTheCodePageCannotHoldNamingTheLine) {
  const std::pair<std::string, const char*> cases[] = {
      {"[Setup]\nCodePage=932\nUninstallName=Preis 5 \xE2\x82\xAC\n",
       "setup.ini:3: [Setup] UninstallName: the character '\xE2\x82\xAC' (U+20AC) is not in code page 932"},
      {"[Strings7]\n0=\xC5\x81\xC3\xB3\x64\xC5\xBA\n",
       "setup.ini:2: [Strings7] 0: the character '\xC5\x81' (U+0141) is not in code page 1252"},
      {"[File:a]\nSource=a\n\nDesktopName=日本\n",
       "setup.ini:4: [File:a] DesktopName: the character '\xE6\x97\xA5' (U+65E5) is not in code page 1252"},
      {"[File:a]\nSource=files/\xE2\x82\xAC.txt\n[Setup]\nCodePage=932\n",
       "setup.ini:2: [File:a] the source's file name: the character '\xE2\x82\xAC' (U+20AC) is not in code page 932"},
      {"[Setup]\nCodePage=437\n", "setup.ini:2: [Setup] CodePage: bad value '437' (expected an ANSI code page: 874, 932"},
      {"[Setup]\nCodePage=utf-8\n", "setup.ini:2: [Setup] CodePage: bad value 'utf-8'"},
  };
  // ScriptError runs a second time only to show the message when the check fails.
  for (const auto& [text, message] : cases) EXPECT_EQ(0u, ScriptError(text).find(message)) << ScriptError(text);
}

// The whole way: a UTF-8 script with a UTF-8 byte-order mark, built by the
// tool, gives code-page bytes in the setup file; a UTF-16 script is refused.
TEST(ScriptEncodingTest, TheSetupFileHoldsTheCodePagesBytes) {
  // The script uses CR LF line ends and a byte-order mark. The PE file under a Japanese name is
  // the uninstaller, and Completed adds the wizard's texts.
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(3000, 400));
  dir.Write("files/データ.txt", MakePe({}));  // the uninstaller
  WriteTemplates(dir);
  std::string errors;
  ASSERT_EQ(0, BuildInDir(dir,
                          Completed("\xEF\xBB\xBF[Setup]\r\nCodePage=932\r\nUninstallName=ソフト 1.0\r\n"
                                    "Templates=templates.res\r\nDefaultDir=C:\\App\r\n[Strings6]\r\n0=ソフト表\\nセットアップ\r\n" +
                                    SetupMessages() +
                                    "[File:データ]\r\nSource=files/データ.txt\r\nShortcutName=表\r\n"
                                    "Uninstaller=yes\r\n"),
                          &errors))
      << errors;
  // ReadSetupFile reports problems as test failures, so HasFailure stops the test before read is
  // used.
  ReadSetup read = ReadSetupFile(dir / "setup.exe");
  ASSERT_FALSE(HasFailure());
  // The stored name ends with a NUL, which is why the compared bytes run to size() + 1.
  std::string uninstallName = So932 + "\x83\x74\x83\x67 1.0";
  EXPECT_EQ(Bytes(uninstallName.c_str(), uninstallName.c_str() + uninstallName.size() + 1),
            read.Find(0x1238)->body);
  EXPECT_EQ(So932 + "\x83\x74\x83\x67" + Hyou932 + "\r\n\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76",
            ParseStringGroup(read.stringGroups[6])[0]);
  // The one record holds the converted destination name, which comes from the source's name, in
  // strings[0] and the shortcut name in strings[2].
  std::vector<ReadRecord> records = ParseFileList(read.Find(0x1243)->body);
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ("\x83\x66\x81\x5B\x83\x5E.txt", records[0].strings[0]);
  EXPECT_EQ(Hyou932, records[0].strings[2]);

  // UTF-16LE is built by hand: the mark FF FE, then each ASCII byte followed by a zero byte.
  std::string script = "[Setup]\r\nUninstallName=x\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : script) utf16 += std::string{c, '\0'};
  dir.Write("utf16.ini", utf16);
  EXPECT_EQ(1, RunTool({(dir / "utf16.ini").string(), (dir / "program.exe").string(),
                        (dir / "setup2.exe").string()},
                       &errors));
  EXPECT_EQ("mksetup: error: " + (dir / "utf16.ini").string() +
                ":1: the script is UTF-16; save it as UTF-8 or in the ANSI code page\n",
            errors);
}

}  // namespace
