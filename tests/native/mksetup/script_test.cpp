// The setup script: value syntaxes, the INI layer, the typed model, and the
// messages for scripts that are wrong.
#include <gtest/gtest.h>

#include "mksetup/build_error.h"
#include "mksetup/script_parser.h"
#include "mksetup/script_values.h"
#include "mksetup/setup_script.h"
#include "package/file_list.h"
#include "package/setup_layout.h"
#include "test_files.h"

namespace {

// ParseUnsigned takes a decimal or 0x-hex text and an inclusive maximum, and returns nothing for a
// sign, a blank, a stray character or a value above the maximum; e.g. "11" with maximum 10 fails,
// "6" with maximum 6 passes.
TEST(ScriptValues, Numbers) {
  EXPECT_EQ(0u, ParseUnsigned("0", 10));
  EXPECT_EQ(10u, ParseUnsigned("10", 10));
  EXPECT_EQ(0xFFFFu, ParseUnsigned("0xffff", 0xFFFF));
  EXPECT_EQ(UINT64_MAX, ParseUnsigned("18446744073709551615", UINT64_MAX));
  for (const char* bad : {"", "11", "-1", "1x", "0x", "0xg", " 1", "+1"})
    EXPECT_FALSE(ParseUnsigned(bad, 10)) << bad;
  EXPECT_FALSE(ParseUnsigned("0x10000", 0xFFFF));
  EXPECT_FALSE(ParseUnsigned("7", 6));  // a single digit above the maximum
  EXPECT_FALSE(ParseUnsigned("0xA", 9));
  EXPECT_EQ(6u, ParseUnsigned("6", 6));
  // One above UINT64_MAX is refused rather than wrapping round.
  EXPECT_FALSE(ParseUnsigned("18446744073709551616", UINT64_MAX));

  // ParseSigned takes inclusive bounds on both sides; a lone "-" is refused, and INT64_MIN is
  // reached without overflow.
  EXPECT_EQ(-48, ParseSigned("-48", INT32_MIN, INT32_MAX));
  EXPECT_EQ(INT32_MIN, ParseSigned("-2147483648", INT32_MIN, INT32_MAX));
  EXPECT_EQ(INT32_MAX, ParseSigned("2147483647", INT32_MIN, INT32_MAX));
  EXPECT_FALSE(ParseSigned("2147483648", INT32_MIN, INT32_MAX));
  EXPECT_FALSE(ParseSigned("-2147483649", INT32_MIN, INT32_MAX));
  EXPECT_FALSE(ParseSigned("-", INT32_MIN, INT32_MAX));
  EXPECT_EQ(INT64_MIN, ParseSigned("-9223372036854775808", INT64_MIN, INT64_MAX));
}

// ParseFlag accepts the words in any letter case, along with 1 and 0, and returns nothing for
// anything else, including "2" and "".
TEST(ScriptValues, FlagsColoursVersions) {
  for (const char* yes : {"yes", "YES", "true", "on", "1"}) EXPECT_EQ(true, ParseFlag(yes)) << yes;
  for (const char* no : {"no", "False", "off", "0"}) EXPECT_EQ(false, ParseFlag(no)) << no;
  EXPECT_FALSE(ParseFlag("2"));
  EXPECT_FALSE(ParseFlag(""));

  // Three parts are red, green and blue, packed with red in the low byte: 0x11,0x22,0x33 gives
  // 0x00332211. A single hex value is taken as the packed number itself and must fit in 24 bits.
  EXPECT_EQ(0x00332211u, ParseColor("0x11,0x22,0x33"));
  EXPECT_EQ(0x00FF0080u, ParseColor("128, 0, 255"));
  EXPECT_EQ(0x00123456u, ParseColor("0x123456"));
  EXPECT_EQ(0x00FFFFFFu, ParseColor("0xFFFFFF"));
  for (const char* bad : {"256,0,0", "1,2", "1,2,3,4", "red", "", "0x1000000", "0x01000000"})
    EXPECT_FALSE(ParseColor(bad)) << bad;

  using V = std::pair<uint32_t, uint32_t>;
  // Up to four parts of at most 65535 each: the first two form the high word pair and the last two
  // the low pair, and missing parts are 0, e.g. "5" gives (0x00050000, 0).
  EXPECT_EQ(V(0x00010002, 0x00030004), ParseVersion("1.2.3.4"));
  EXPECT_EQ(V(0x00050000, 0), ParseVersion("5"));
  EXPECT_EQ(V(0xFFFFFFFF, 0xFFFF0000), ParseVersion("65535.65535.65535"));
  for (const char* bad : {"1.2.3.4.5", "1..2", "65536", "1.x", ""}) EXPECT_FALSE(ParseVersion(bad)) << bad;
}

TEST(ScriptValues, FileTimes) {
  // Times are counted in 100-nanosecond units from 1601-01-01, as the one-second case (10000000)
  // shows. A date alone means midnight, a bare number is taken as a raw count, and seconds are
  // required.
  EXPECT_EQ(132224078450000000u, ParseFileTime("2020-01-02 03:04:05"));
  EXPECT_EQ(132224078450000000u, ParseFileTime("2020-01-02T03:04:05"));
  // 2000 is a leap year, so February 29 is accepted; in 1999 it is refused.
  EXPECT_EQ(125962560000000000u, ParseFileTime("2000-02-29"));
  EXPECT_EQ(10000000u, ParseFileTime("1601-01-01 00:00:01"));
  EXPECT_EQ(12345u, ParseFileTime("12345"));
  for (const char* bad : {"1999-02-29", "2020-13-01", "2020-01-32", "1600-12-31", "2020-01-02 24:00:00",
                          "2020-01-02 03:04", "2020-1-2", "yesterday"})
    EXPECT_FALSE(ParseFileTime(bad)) << bad;
}

// in is the escaped text and out the expected result, or null when ParseEscapedText must refuse it
// and fill in the error.
TEST(ScriptValues, Escapes) {
  struct Case {
    const char* in;
    const char* out;  // null: refused
  } cases[] = {
      {"plain", "plain"},
      {"a\\nb", "a\r\nb"},
      {"tab\\there", "tab\there"},
      {"cr\\r", "cr\r"},
      {"C:\\\\Program Files", "C:\\Program Files"},
      {"50%", "50%"},
      {"C:\\temp", "C:\temp"},  // a path in a text needs \\: this is a tab
      {"C:\\Program", nullptr},
      {"end\\", nullptr},
  };
  for (const Case& c : cases) {
    std::string out, error;
    bool ok = ParseEscapedText(c.in, &out, &error);
    EXPECT_EQ(c.out != nullptr, ok) << c.in;
    if (c.out != nullptr) EXPECT_EQ(c.out, out) << c.in;
    else EXPECT_FALSE(error.empty()) << c.in;
  }
}

TEST(ScriptParser, SectionsEntriesCommentsQuotesAndLineEnds) {
  // The text starts with a UTF-8 byte-order mark and mixes CRLF with LF line ends; it ends without
  // a newline.
  std::string text =
      "\xEF\xBB\xBF; comment\r\n"
      "[Setup]\r\n"
      "  Key = value with ; semicolon  \r\n"
      "\r\n"
      "   ; indented comment\n"
      "[ Other ]\n"
      "Quoted=\"  padded  \"\n"
      "Empty=\n"
      "Half=\"open\n"
      "Last=no newline";
  ScriptDocument d = ParseScriptText(text, "s.ini");
  ASSERT_EQ(2u, d.sections.size());
  EXPECT_EQ("Setup", d.sections[0].name);
  EXPECT_EQ(2, d.sections[0].line);
  ASSERT_EQ(1u, d.sections[0].entries.size());
  EXPECT_EQ("Key", d.sections[0].entries[0].key);
  // ';' starts a comment only at the start of a line, after blanks; inside a value it is kept,
  // while blanks around keys and values are trimmed.
  EXPECT_EQ("value with ; semicolon", d.sections[0].entries[0].value);
  EXPECT_EQ(3, d.sections[0].entries[0].line);
  EXPECT_EQ("Other", d.sections[1].name);
  const auto& e = d.sections[1].entries;
  ASSERT_EQ(4u, e.size());
  // Quotes keep the blanks inside them and are removed, while a quote without its closing partner
  // stays in the value.
  EXPECT_EQ("  padded  ", e[0].value);
  EXPECT_EQ("", e[1].value);
  EXPECT_EQ("\"open", e[2].value);
  EXPECT_EQ("no newline", e[3].value);
  EXPECT_EQ(10, e[3].line);
}

// line is the line every message must name at its start, and message a part that must appear
// anywhere in it.
struct BadScript {
  std::string text;
  int line;
  const char* message;
};

void ExpectRefused(const BadScript& c) {
  try {
    ParseSetupScript(c.text, "setup.ini", "/base");
    ADD_FAILURE() << "accepted:\n" << c.text;
  } catch (const BuildError& e) {
    std::string message = e.what();
    std::string where = "setup.ini:" + std::to_string(c.line) + ": ";
    // Position 0: the message must begin with "setup.ini:<line>: ".
    EXPECT_EQ(0u, message.find(where)) << message << "\nfor:\n" << c.text;
    EXPECT_NE(std::string::npos, message.find(c.message)) << message << "\nfor:\n" << c.text;
  }
}

TEST(SetupScript, RefusesWrongScriptsNamingTheLine) {
  const BadScript cases[] = {
      {"[Setup]\nFullScreen=yes\nColour=red\n", 3, "unknown key 'Colour' in [Setup]"},
      {"[Setup]\n[Extras]\n", 2, "unknown section [Extras]"},
      {"FullScreen=yes\n", 1, "before the first [Section]"},
      {"[Setup]\njust text\n", 2, "expected [Section], key=value"},
      {"[Setup\n", 1, "without ']'"},
      {"[Setup] x\n", 1, "text after the section header"},
      {"[]\n", 1, "empty section name"},
      {"[Setup]\n=x\n", 2, "key missing"},
      {"[Setup]\nFullScreen=yes\nfullscreen=no\n", 3, "given twice in [Setup] (first on line 2)"},
      {"[Setup]\n[setup]\n", 2, "section [setup] given twice (first on line 1)"},
      {"[Setup]\nFullScreen=maybe\n", 2, "[Setup] FullScreen: bad value 'maybe' (expected yes, no, true, false, on, off, 1 or 0)"},
      {"[Setup]\nStartPage=7\n", 2, "[Setup] StartPage: bad number '7' (expected 0 to 6)"},
      {"[Setup]\nStartPage=-1\n", 2, "bad number"},
      {"[Setup]\nDefaultDir=" + std::string(260, 'x') + "\n", 2,
       "[Setup] DefaultDir is too long: 260 bytes, at most 259"},
      {"[Setup]\nTemplates=\n", 2, "[Setup] Templates needs a file name"},
      {"[Setup]\nBackgroundText=a\\qb\n", 2, "[Setup] BackgroundText: unknown escape '\\q'"},
      {"[Setup]\nDirToRegistry=yes\n", 2, "[Setup] DirToRegistry=yes needs RegKey"},
      {"[Setup]\nDirToIni=yes\n[InstallDir]\nIniFile=a.ini\nIniKey=Dir\n", 2,
       "needs IniFile, IniSection and IniKey"},
      {"[InstallDir]\nRoot=HKEY_NOWHERE\n", 2, "expected HKCR, HKCU, HKLM"},
      {"[TextStyle]\nTextColor=1,2\n", 2, "[TextStyle] TextColor: bad colour '1,2'"},
      {"[TextStyle]\nHeight=big\n", 2, "[TextStyle] Height: bad number 'big'"},
      {"[TextStyle]\nItalic=300\n", 2, "[TextStyle] Italic: bad value '300'"},
      {"[TextStyle]\nFaceName=" + std::string(32, 'F') + "\n", 2, "at most 31"},
      {"[Strings6]\n0=Title\nx=1\n", 3, "bad string index 'x' in [Strings6]"},
      {"[Strings6]\n0=Title\n00=Again\n", 3, "string 0 given twice in [Strings6]"},
      {"[Strings9]\n0=x\n", 1, "unknown section [Strings9]"},
      {"[Strings1]\n1=" + std::string(1024, 's') + "\n", 2, "at most 1023"},
      {"[File:a]\nDestination=a.exe\n", 1, "[File:a] has no Source"},
      {"[File:]\nSource=a\n", 1, "[File:] needs a name"},
      {"[File:a]\nSource=a\n[File:A]\nSource=b\n", 3, "section [File:A] given twice"},
      {"[File:a]\nSource=a\nKind=system\n", 3, "expected installdir, windows, shared or fonts"},
      {"[File:a]\nSource=a\nMode=copy\n", 3, "expected installonly, installandlog or external"},
      {"[File:a]\nSource=a\nRole=open\n", 3, "expected none, document or run"},
      {"[File:a]\nSource=a\nRegistration=dll\n", 3, "expected none, screensaver or module"},
      {"[File:a]\nSource=a\nIconIndex=65536\n", 3, "[File:a] IconIndex: bad number '65536'"},
      {"[File:a]\nSource=a\nStatus=done\n", 3, "[File:a] Status: bad value 'done'"},
      {"[File:a]\nSource=a\nVersion=1.2.3.4\n", 3, "[File:a] Version is stored only with CheckVersion"},
      {"[File:a]\nSource=a\nLanguage=0x409\n", 3, "[File:a] Language is stored only with"},
      {"[File:a]\nSource=a\nCheckVersion=yes\nVersion=1.2.x\n", 4, "[File:a] Version: bad version '1.2.x'"},
      {"[File:a]\nSource=a\nCheckLanguage=yes\nLanguage=0x10000\n", 4, "bad number"},
      {"[File:a]\nSource=a\nLastWriteTime=2020-02-30\n", 3, "[File:a] LastWriteTime: bad time '2020-02-30'"},
      {"[File:a]\nSource=a\nTimes=none\nCreationTime=source\n", 3, "[File:a] Times=none, but a time is given on line 4"},
      {"[File:a]\nSource=a\nShortcutName=" + std::string(260, 'n') + "\n", 3, "[File:a] ShortcutName is too long"},
      {"[File:a]\nSource=" + std::string(260, 'n') + "\n", 2, "[File:a] the source's file name is too long: 260 bytes"},
      {"[File:a]\nSource=a\nUninstaller=yes\n[File:b]\nSource=b\nUninstaller=yes\n", 6,
       "[File:b] is a second uninstaller (Uninstaller=yes); the first is [File:a] on line 3"},
      {"[File:a]\nSource=a\nRole=run\n[File:b]\nSource=b\nRole=document\n[File:c]\nSource=c\nRole=run\n", 9,
       "[File:c] is a second file to run after the installation (Role=run); the first is [File:a] on line 3"},
      {"[File:a]\nRole=document\nSource=a\n[File:b]\nSource=b\nRole=Document\n", 6,
       "[File:b] is a second document to offer at the end (Role=document); the first is [File:a] on line 2"},
      {"[File:a]\nSource=a\nRegistration=screensaver\n[File:b]\nSource=b\nKind=windows\nRegistration=screensaver\n", 7,
       "[File:b] is a second screen saver (Registration=screensaver); the first is [File:a] on line 3"},
      {"[File:a]\nSource=dir/c:app.exe\n", 2,
       "the destination 'c:app.exe' (the source's file name) must be relative"},
      {"[File:a]\nSource=a\nDestination=fonts\\a.ttf\nKind=fonts\n", 3,
       "Destination 'fonts\\a.ttf' must be a bare file name in the fonts folder, without '\\' or '/'"},
      {"[File:a]\nKind=fonts\nSource=a\nDestination=x/a.ttf\n", 4, "must be a bare file name in the fonts folder"},
  };
  // Each case runs on its own, so one accepted script does not hide the others.
  for (const BadScript& c : cases) ExpectRefused(c);
}

// Destinations under the installation directory stay inside it.
TEST(SetupScript, RefusesDestinationsOutsideTheInstallationDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\app.exe", "Destination 'C:\\app.exe' must be relative to the installation directory (no drive letter)"},
      {"c:app.exe", "(no drive letter)"},
      {"\\app.exe", "(no leading '\\' or '/')"},
      {"/bin/app.exe", "Destination '/bin/app.exe' must be relative"},
      {"\\\\server\\share\\app.exe", "not a network name"},
      {"//server/share/app.exe", "not a network name"},
      {"..\\app.exe", "Destination '..\\app.exe' leaves the installation directory (a '..' part)"},
      {"bin/../../app.exe", "leaves the installation directory"},
      {"bin\\..", "leaves the installation directory"},
      {"\"bin\\.. \\app.exe\"", "(a '.. ' part)"},
      {"...\\app.exe", "(a '...' part)"},
      {"bin\\\\app.exe", "has an empty name between two separators"},
      {"bin\\", "has an empty name"},
      {"\"bin\\ \\app.exe\"", "a name of only blanks and dots (' ')"},
  };
  for (const auto& [destination, message] : cases)
    ExpectRefused({std::string("[File:a]\nSource=a\nDestination=") + destination + "\n", 3, message});
}

// Relative file paths are joined to the base directory given as the third argument, e.g.
// ui\dialogs.res becomes /base/ui/dialogs.res, while /abs/frame.bmp is kept.
TEST(SetupScript, ReadsEverySetting) {
  std::string text =
      "[Setup]\n"
      "FullScreen=yes\n"
      "DirEditable=1\n"
      "DirToRegistry=on\n"
      "DirToIni=true\n"
      "DefaultDir=#Program Files#\\Example\n"
      "UninstallName=Example 1.0\n"
      "StartPage=4\n"
      "Templates=ui\\dialogs.res\n"
      "FramePicture=/abs/frame.bmp\n"
      "BackgroundPicture=back.bmp\n"
      "BackgroundText=Example\\nSetup\n"
      "[InstallDir]\n"
      "Root=HKCU\n"
      "RegKey=Software\\Example\n"
      "RegValue=\n"
      "IniFile=example.ini\n"
      "IniSection=Paths\n"
      "IniKey=Dir\n"
      "[TextStyle]\n"
      "ShadowColor=0,0,0\n"
      "TextColor=255,255,0\n"
      "Height=-48\n"
      "Weight=700\n"
      "Italic=yes\n"
      "CharSet=0xEE\n"
      "FaceName=Times New Roman\n"
      "[Strings6]\n"
      "0=Example Setup\n"
      "3=Third\\tTabbed\n"
      "[Strings2]\n";
  SetupScript s = ParseSetupScript(text, "setup.ini", "/base");
  EXPECT_EQ(uint32_t(SetupFullScreen | SetupDirEditable | SetupDirToRegistry | SetupDirToIni), s.setupFlags);
  EXPECT_EQ("#Program Files#\\Example", s.defaultDir);
  EXPECT_EQ("Example 1.0", s.uninstallName);
  EXPECT_EQ(4, s.startPage);
  ASSERT_TRUE(s.templates);
  EXPECT_EQ("/base/ui/dialogs.res", s.templates->path.string());
  EXPECT_EQ(9, s.templates->line);
  EXPECT_EQ("/abs/frame.bmp", s.framePicture->path.string());
  EXPECT_EQ("/base/back.bmp", s.backgroundPicture->path.string());
  EXPECT_EQ("Example\r\nSetup", s.backgroundText);
  // Root=HKCU is stored as 1; RegValue given empty is kept as an empty string, unlike a RegValue
  // left out.
  EXPECT_EQ(1u, s.installDirRoot);
  EXPECT_EQ("Software\\Example", s.regKey);
  EXPECT_EQ("", s.regValue);  // given empty: the key's default value
  EXPECT_EQ("Dir", s.iniKey);
  ASSERT_TRUE(s.textStyle);
  EXPECT_EQ(0u, s.textStyle->shadowColor);
  // 255,255,0 packs to 0x0000FFFF, with red in the low byte.
  EXPECT_EQ(0x0000FFFFu, s.textStyle->textColor);
  EXPECT_EQ(-48, s.textStyle->height);
  EXPECT_EQ(700, s.textStyle->weight);
  EXPECT_EQ(1, s.textStyle->italic);
  EXPECT_EQ(0xEE, s.textStyle->charSet);
  EXPECT_EQ("Times New Roman", s.textStyle->faceName);
  ASSERT_TRUE(s.stringGroups[6]);
  // Group 6 is filled up to its highest index, 3, with empty strings for indexes 1 and 2 that were
  // not given.
  EXPECT_EQ((std::vector<std::string>{"Example Setup", "", "", "Third\tTabbed"}), *s.stringGroups[6]);
  ASSERT_TRUE(s.stringGroups[2]);
  // [Strings2] with no entries is still present, as an empty group; groups never named stay
  // absent.
  EXPECT_TRUE(s.stringGroups[2]->empty());
  for (int g : {0, 1, 3, 4, 5, 7, 8}) EXPECT_FALSE(s.stringGroups[g]) << g;
}

// With no [Setup] section every setting is left unset or zero, and the registry root becomes 2
// (HKLM).
TEST(SetupScript, DefaultsAreZeroAndRegistryRootDefaultsToHklm) {
  SetupScript s = ParseSetupScript("[InstallDir]\nRegKey=Software\\X\n[File:only]\nSource=bin/app.exe\n",
                                   "s.ini", "/b");
  EXPECT_EQ(0u, s.setupFlags);
  EXPECT_FALSE(s.defaultDir);
  EXPECT_FALSE(s.startPage);
  EXPECT_FALSE(s.textStyle);
  EXPECT_EQ(2u, s.installDirRoot);
  ASSERT_EQ(1u, s.files.size());
  const FileEntry& f = s.files[0];
  EXPECT_EQ("only", f.label);
  // Without a Destination, the source's file name is used.
  EXPECT_EQ("app.exe", f.destinationName);  // the source's name
  // The sum is 0 only if every one of these numeric fields is 0.
  EXPECT_EQ(0, f.destinationKind + f.finalRole + f.sharedCount + f.installMode + f.registration +
                   f.recordFlags + f.iconIndex + f.status);
  EXPECT_TRUE(f.shortcutFolders.empty() && f.shortcutName.empty() && f.desktopShortcutName.empty());
}

// Three file sections: one setting nearly every key, a font with only flags and Times=source, and
// an external file with nothing else set.
TEST(SetupScript, ReadsFileSections) {
  std::string text =
      "[File:Main program]\n"
      "Source=bin\\app.exe\n"
      "Destination=bin\\app.exe\n"
      "Kind=Windows\n"
      "Role=run\n"
      "SharedCount=yes\n"
      "Mode=InstallAndLog\n"
      "Registration=module\n"
      "Uninstaller=yes\n"
      "CheckVersion=yes\n"
      "Version=1.2.3.4\n"
      "Language=0x0407\n"
      "LastWriteTime=2020-01-02 03:04:05\n"
      "ShortcutFolders=Example;#Startup#\n"
      "ShortcutName=Example\n"
      "ShortcutArguments=-x\n"
      "DesktopName=Example on the desktop\n"
      "DesktopArguments=-d\n"
      "IconIndex=3\n"
      "Status=created\n"
      "[File:font]\n"
      "Source=font.ttf\n"
      "Kind=fonts\n"
      "CheckLanguage=yes\n"
      "Times=source\n"
      "Status=0x1234\n"
      "[File:ext]\n"
      "Source=data.bin\n"
      "Mode=external\n";
  SetupScript s = ParseSetupScript(text, "setup.ini", "/base");
  ASSERT_EQ(3u, s.files.size());
  const FileEntry& a = s.files[0];
  EXPECT_EQ("Main program", a.label);
  EXPECT_EQ("/base/bin/app.exe", a.source.path.string());
  EXPECT_EQ("bin\\app.exe", a.destinationName);
  EXPECT_EQ(DestWindowsDir, a.destinationKind);
  EXPECT_EQ(RoleRunProgram, a.finalRole);
  EXPECT_EQ(1, a.sharedCount);
  EXPECT_EQ(InstallAndLog, a.installMode);
  EXPECT_EQ(RegistrationModule, a.registration);
  // FileHasTimes is set because LastWriteTime is given, even without a Times key.
  EXPECT_EQ(FileIsUninstaller | FileCheckVersion | FileHasTimes, a.recordFlags);
  EXPECT_EQ(ValueSource::Given, a.versionSource);
  EXPECT_EQ(0x00010002u, a.fileVersionMS);
  EXPECT_EQ(0x00030004u, a.fileVersionLS);
  EXPECT_EQ(ValueSource::Given, a.languageSource);
  EXPECT_EQ(0x0407u, a.language);
  // Only the time given in the script (index 2, LastWriteTime) is Given; the other two are taken
  // from the source.
  EXPECT_EQ(ValueSource::FromSource, a.times[0].source);
  EXPECT_EQ(ValueSource::FromSource, a.times[1].source);
  EXPECT_EQ(ValueSource::Given, a.times[2].source);
  EXPECT_EQ(132224078450000000u, a.times[2].value);
  EXPECT_EQ("Example;#Startup#", a.shortcutFolders);
  EXPECT_EQ("Example", a.shortcutName);
  EXPECT_EQ("-x", a.shortcutArguments);
  EXPECT_EQ("Example on the desktop", a.desktopShortcutName);
  EXPECT_EQ("-d", a.desktopShortcutArguments);
  EXPECT_EQ(3, a.iconIndex);
  EXPECT_EQ(FileStatusCreated, a.status);

  const FileEntry& b = s.files[1];
  EXPECT_EQ(DestFontsDir, b.destinationKind);
  EXPECT_EQ(FileCheckLanguage | FileHasTimes, b.recordFlags);
  EXPECT_EQ(ValueSource::Absent, b.versionSource);  // taken from the source if it has one
  for (const FileTimeSetting& t : b.times) EXPECT_EQ(ValueSource::FromSource, t.source);
  // A Status given as a number is stored as it is.
  EXPECT_EQ(0x1234, b.status);

  EXPECT_EQ(ExternalFile, s.files[2].installMode);
  // An external file with no flags set leaves recordFlags at 0.
  EXPECT_EQ(0, s.files[2].recordFlags);
}

// Destination names of every kind are stored with '\' between their parts:
// the program makes folders only up to a '\', and places a shared file by
// the name after the last one. One file of each role.
TEST(SetupScript, StoresDestinationsWithBackslashes) {
  // Separators of both kinds are mixed in the paths; dots inside names and a leading '.' part are
  // accepted. The font's destination comes from its source's name.
  SetupScript s = ParseSetupScript(
      "[File:a]\nSource=a\nDestination=bin/tools/a.exe\nRole=run\n"
      "[File:b]\nSource=b\nDestination=./docs\\read me.txt\nRole=document\n"
      "[File:c]\nSource=c\nDestination=x..y\\.config\\c..d\nRegistration=screensaver\n"
      "[File:d]\nSource=d\nDestination=sub/d.dll\nKind=windows\nUninstaller=yes\n"
      "[File:e]\nSource=e\nKind=fonts\nRegistration=module\n"
      "[File:f]\nSource=f\nRegistration=module\nRole=none\n",
      "setup.ini", "/base");
  ASSERT_EQ(6u, s.files.size());
  EXPECT_EQ("bin\\tools\\a.exe", s.files[0].destinationName);
  // The leading '.' part is kept, with only its separator changed to '\'.
  EXPECT_EQ(".\\docs\\read me.txt", s.files[1].destinationName);
  EXPECT_EQ("x..y\\.config\\c..d", s.files[2].destinationName);
  EXPECT_EQ("sub\\d.dll", s.files[3].destinationName);
  EXPECT_EQ("e", s.files[4].destinationName);
}

// The example in README.md is a valid script.
TEST(SetupScript, TheReadmeExampleIsValid) {
  // An empty result means no example was found; the failure then prints MKSETUP_README.
  std::string example = ReadmeExample();
  ASSERT_FALSE(example.empty()) << MKSETUP_README;
  // "/example" is the base directory, so the example's art/frame.bmp resolves to
  // /example/art/frame.bmp.
  SetupScript s = ParseSetupScript(example, "README.md", "/example");
  EXPECT_EQ(3u, s.files.size());
  EXPECT_TRUE(s.textStyle);
  EXPECT_EQ("Example 1.0\r\nSetup", s.backgroundText);
  EXPECT_EQ("/example/art/frame.bmp", s.framePicture->path.string());
}

}  // namespace
