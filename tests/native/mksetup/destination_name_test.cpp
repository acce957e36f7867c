// The building tool's messages for names that the program joins to a folder
// (destinations, Start-menu folders, shortcut names), with their exact text.
#include "mksetup/destination_name.h"

#include <gtest/gtest.h>

#include <string>

#include "mksetup/build_error.h"
#include "mksetup/setup_script.h"

namespace {

// One script that ParseSetupScript must refuse, paired with the BuildError text it must throw; the
// text is compared whole, so any change of wording, quoting or line number fails the case.
struct RefusedName {
  std::string script;
  std::string message;  // the whole message
};

// Tail of every message about a refused character; each case's message is a prefix naming the
// file, line, section, key, value and the character, followed by this tail.
const std::string Refused = ", which Windows refuses in a name (< > : \" | ? * and control characters): leave it out";
// Tail for device names; the cases show that an extension ('con.txt'), any letter case ('Nul',
// 'con') and a folder part ('Nul\Example') are all caught.
const std::string Device =
    ", which Windows keeps for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, also with "
    "an extension): choose another name";

// Tail for names made only of dots and blanks, such as '.', '..' and '. .'.
const std::string DotsOnly =
    ", which Windows reads as the folder itself or the one above it: give a name with other "
    "characters";

TEST(NameErrors, NameTheScriptTheLineTheKeyAndWhatToDo) {
  const RefusedName cases[] = {
      // Destinations of each kind.
      {"[File:app]\nSource=a\nDestination=bin\\a?.exe\n",
       "setup.ini:3: [File:app] Destination 'bin\\a?.exe' holds '?'" + Refused},
      {"[File:app]\nSource=a\nDestination=a<b>.exe\n",
       "setup.ini:3: [File:app] Destination 'a<b>.exe' holds '<'" + Refused},
      {"[File:app]\nSource=a\nDestination=bin\\a:b.exe\n",
       "setup.ini:3: [File:app] Destination 'bin\\a:b.exe' holds ':'" + Refused},
      {"[File:app]\nSource=a\nDestination=a\x01.exe\n",
       "setup.ini:3: [File:app] Destination 'a\x01.exe' holds the control character 0x01" + Refused},
      {"[File:app]\nSource=a\nDestination=a|b\nKind=windows\n",
       "setup.ini:3: [File:app] Destination 'a|b' holds '|'" + Refused},
      {"[File:app]\nSource=a\nDestination=C:\\a.dll\nKind=shared\n",
       "setup.ini:3: [File:app] Destination 'C:\\a.dll' holds ':'" + Refused},
      {"[File:app]\nSource=a\nDestination=bin\\con.txt\n",
       "setup.ini:3: [File:app] Destination 'bin\\con.txt' has the name 'con.txt'" + Device},
      {"[File:font]\nSource=a\nKind=fonts\nDestination=LPT1\n",
       "setup.ini:4: [File:font] Destination 'LPT1' has the name 'LPT1'" + Device},
      {"[File:app]\nSource=a\nDestination=data.\\a.txt\n",
       "setup.ini:3: [File:app] Destination 'data.\\a.txt' has a name that ends in a dot or a blank "
       "('data.'), which Windows drops: remove it"},
      {"[File:app]\nSource=a\nDestination=\"a.txt \"\n",
       "setup.ini:3: [File:app] Destination 'a.txt ' has a name that ends in a dot or a blank "
       "('a.txt '), which Windows drops: remove it"},
      {"[File:app]\nSource=a\nKind=windows\nDestination=sys\\a.dll.\n",
       "setup.ini:4: [File:app] Destination 'sys\\a.dll.' has a name that ends in a dot or a blank "
       "('a.dll.'), which Windows drops: remove it"},
      {"[File:app]\nSource=a\nDestination=..\\a.txt\n",
       "setup.ini:3: [File:app] Destination '..\\a.txt' leaves the installation directory (a '..' part)"},
      {"[File:font]\nSource=a\nKind=fonts\nDestination=fonts\\a.ttf\n",
       "setup.ini:4: [File:font] Destination 'fonts\\a.ttf' must be a bare file name in the "
       "fonts folder, without '\\' or '/'"},
      // A destination taken from the source's name names the Source line.
      {"[File:app]\nSource=dir/aux.h\n",
       "setup.ini:2: [File:app] the destination 'aux.h' (the source's file name) has the name 'aux.h'" + Device},
      // Start-menu folders, each between semicolons.
      {"[File:app]\nSource=a\nShortcutFolders=Example;Tools?\n",
       "setup.ini:3: [File:app] ShortcutFolders 'Example;Tools?' has the folder 'Tools?', which holds '?'" +
           Refused},
      {"[File:app]\nSource=a\nShortcutFolders=Example\\..\\..\n",
       "setup.ini:3: [File:app] ShortcutFolders 'Example\\..\\..' has the folder 'Example\\..\\..', which "
       "leaves the Programs folder (a '..' part)"},
      {"[File:app]\nSource=a\nShortcutFolders=C:\\Menu\n",
       "setup.ini:3: [File:app] ShortcutFolders 'C:\\Menu' has the folder 'C:\\Menu', which must be "
       "relative to the Programs folder (no drive letter)"},
      {"[File:app]\nSource=a\nShortcutFolders=#Startup#;Example.\n",
       "setup.ini:3: [File:app] ShortcutFolders '#Startup#;Example.' has the folder 'Example.', which has "
       "a name that ends in a dot or a blank ('Example.'), which Windows drops: remove it"},
      {"[File:app]\nSource=a\nShortcutFolders=Nul\\Example\n",
       "setup.ini:3: [File:app] ShortcutFolders 'Nul\\Example' has the folder 'Nul\\Example', which has "
       "the name 'Nul'" + Device},
      // Shortcut names.
      {"[File:app]\nSource=a\nShortcutName=Example: the tool\n",
       "setup.ini:3: [File:app] ShortcutName 'Example: the tool' holds ':'" + Refused},
      {"[File:app]\nSource=a\nShortcutName=Tools\\Example\n",
       "setup.ini:3: [File:app] ShortcutName 'Tools\\Example' is the name of a shortcut file, without a "
       "folder part: leave out '\\' and '/'"},
      {"[File:app]\nSource=a\nDesktopName=PRN\n",
       "setup.ini:3: [File:app] DesktopName 'PRN' has the name 'PRN'" + Device},
      {"[File:app]\nSource=a\nDesktopName=\"Example?\"\n",
       "setup.ini:3: [File:app] DesktopName 'Example?' holds '?'" + Refused},
      // A bare name of dots and blanks.
      {"[File:font]\nSource=a\nKind=fonts\nDestination=..\n",
       "setup.ini:4: [File:font] Destination '..' is only dots and blanks" + DotsOnly},
      {"[File:font]\nSource=a\nKind=fonts\nDestination=.\n",
       "setup.ini:4: [File:font] Destination '.' is only dots and blanks" + DotsOnly},
      {"[File:app]\nSource=a\nShortcutName=\". .\"\n",
       "setup.ini:3: [File:app] ShortcutName '. .' is only dots and blanks" + DotsOnly},
      {"[File:font]\nSource=a\nKind=fonts\nDestination=./a.ttf\n",
       "setup.ini:4: [File:font] Destination './a.ttf' must be a bare file name in the "
       "fonts folder, without '\\' or '/'"},
      {"[File:app]\nSource=a\nDesktopName=..\n",
       "setup.ini:3: [File:app] DesktopName '..' is only dots and blanks" + DotsOnly},
  };
  // Each case is checked on its own; one accepted script does not stop the others.
  for (const RefusedName& c : cases) {
    // A failure then prints the script that caused it.
    SCOPED_TRACE(c.script);
    try {
      // Reaching the next line means the script was accepted, which is itself a failure.
      ParseSetupScript(c.script, "setup.ini", "/base");
      ADD_FAILURE() << "accepted";
    } catch (const BuildError& e) {
      // Only a BuildError is caught, so any other exception ends the test.
      EXPECT_EQ(c.message, e.what());
    }
  }
}

// What the rules take: the macros, empty folders, dots inside names, a dot
// at the end of a shortcut's name (".lnk" follows it), double-byte names.
TEST(NameErrors, TakeNamesThatWindowsTakes) {
  // Code page 932 is set, so the two double-byte names below are read under that code page. The
  // shortcut folder list has empty parts between semicolons and a macro, and the shortcut name
  // ends in a dot; all of these are accepted.
  SetupScript s = ParseSetupScript(
      "[Setup]\nCodePage=932\n"
      "[File:app]\nSource=a\nDestination=docs/v1.2/read me.txt\n"
      "ShortcutFolders=#Start Menu#;;Example\\Tools;\nShortcutName=Example v2.\n"
      "DesktopName=Example \x83\x7C\n"
      "[File:b]\nSource=b\nDestination=\x95\x5C\\b.txt\n",
      "setup.ini", "/base");
  ASSERT_EQ(2u, s.files.size());
  // '/' separators are stored as '\', and the dots inside 'v1.2' and the blank in 'read me' are
  // kept.
  EXPECT_EQ("docs\\v1.2\\read me.txt", s.files[0].destinationName);
  // The trailing dot is kept, since ".lnk" follows it in the file name.
  EXPECT_EQ("Example v2.", s.files[0].shortcutName);
  // The double-byte destination is kept byte for byte, with only the '\' before b.txt acting as a
  // separator.
  EXPECT_EQ("\x95\x5C\\b.txt", s.files[1].destinationName);
}

}  // namespace
