// The setups that would build but fail on the user's PC are refused when
// they are built, each with a message that names the script, the line, the
// key and what to do. Each row: a small script (and files), and the exact
// message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "mksetup/text_directives.h"
#include "package/text_format.h"
#include "test_files.h"

namespace {

struct BuildErrorCase {
  const char* what;
  std::string script;
  bool complete;  // Completed(script): the texts and templates it leaves out added
  std::string expected;  // after "mksetup: error: "; {dir} is the scratch directory
  std::vector<std::string> arguments = {"setup.ini", "program.exe", "setup.exe"};
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

const std::string Example = "see the Example in tools/mksetup/README.md";
const std::string Order = "the order is mksetup SCRIPT.ini PROGRAM.exe OUTPUT.exe";
const std::string Percent = "; write \"%%\" for a percent sign";
const std::string DamagedTemplate =
    " is damaged: read as Windows reads a dialog template, its items, texts or creation data "
    "run past its end, or an item has creation data that Windows versions step over "
    "differently (any in a DIALOG, an odd number of bytes in a DIALOGEX); the setup would not "
    "show it; compile the dialogs again with windres";
const std::string NotFull =
    " is not a full path: the setup would install under whatever folder is current; begin it "
    "with a drive (C:\\...), a network name (\\\\server\\share\\...) or a folder macro "
    "(#Program Files#, #Windows# or #System#)";

// A small DIALOG whose item count says 1, with no item behind it.
Bytes DamagedDialog() {
  Bytes d = SmallDialog(105);
  d[8] = 1;
  return d;
}

// A small DIALOG with one STATIC item that carries two bytes of creation
// data, which windres never writes into a DIALOG.
Bytes DialogWithItemData() {
  Bytes d = SmallDialog(107);
  d[8] = 1;
  const uint8_t item[] = {0, 0, 0, 0x50, 0, 0, 0, 0,  // WS_CHILD | WS_VISIBLE, no extended style
                          5, 0, 5, 0, 40, 0, 10, 0,   // x, y, cx, cy
                          0xE8, 0x03,                 // id 1000
                          0xFF, 0xFF, 0x82, 0,        // class STATIC
                          0, 0,                       // no title
                          2, 0, 7, 7};                // creation data: 2 bytes
  d.insert(d.end(), std::begin(item), std::end(item));
  return d;
}

// All nine small templates, template n replaced by the given one.
void WriteTemplatesWith(const ScratchDir& dir, const std::string& name, uint16_t n,
                        const Bytes& dialog) {
  std::vector<ResEntry> entries;
  for (uint16_t number = 0; number < 9; ++number)
    entries.push_back({5, number, "", number == n ? dialog : SmallDialog(uint16_t(100 + number))});
  dir.Write(name, MakeRes(entries));
}

TEST(BuildErrors, EachSetupThatWouldFailOnTheUsersPcIsRefusedWithItsMessage) {
  const BuildErrorCase cases[] = {
      // An empty script, and what the wizard shows.
      {"empty script", "", false,
       "{dir}/setup.ini: the script is empty: a setup needs its page texts ([Strings0] to "
       "[Strings7]), its dialog templates (Templates in [Setup]) and its files; " + Example},
      {"comments only", "; Example 1.0\n\n  ; to be written\n", false,
       "{dir}/setup.ini: the script is empty: a setup needs its page texts ([Strings0] to "
       "[Strings7]), its dialog templates (Templates in [Setup]) and its files; " + Example},
      {"no page texts", "[Setup]\nTemplates=templates.res\n", false,
       "{dir}/setup.ini: texts that the wizard shows are missing or empty: [Strings6] 0 (the "
       "setup title), [Strings7] 0 (the Back button's caption), [Strings7] 1 (the Next button's "
       "caption), [Strings7] 2 (the Cancel button's caption), [Strings0] 1 (the welcome page's "
       "main text), [Strings2] 1 (the directory page's main text), [Strings3] 1 (the ready "
       "page's main text), [Strings4] 1 (the progress page's main text), [Strings5] 1 (the "
       "finish page's main text); without them its pages and buttons are blank; give them (" +
           Example + ")"},
      {"one page's main text left out", "[Setup]\nTemplates=templates.res\n[Strings3]\n0=Ready\n",
       true,
       "{dir}/setup.ini:3: texts that the wizard shows are missing or empty: [Strings3] 1 (the "
       "ready page's main text); without them its pages and buttons are blank; give them (" +
           Example + ")"},
      {"an empty caption", "[Strings7]\n0=Back\n1=\n2=Cancel\n", true,
       "{dir}/setup.ini:1: texts that the wizard shows are missing or empty: [Strings7] 1 (the "
       "Next button's caption); without them its pages and buttons are blank; give them (" +
           Example + ")"},
      {"a start page needs its own main text",
       "[Setup]\nTemplates=templates.res\nStartPage=5\n[Strings5]\n0=Done\n", true,
       "{dir}/setup.ini:4: texts that the wizard shows are missing or empty: [Strings5] 1 (the "
       "finish page's main text); without them its pages and buttons are blank; give them (" +
           Example + ")"},
      {"the information page shown alone needs its text",
       "[Setup]\nTemplates=templates.res\nStartPage=1\n", true,
       "{dir}/setup.ini: texts that the wizard shows are missing or empty: [Strings1] 1 (the "
       "information page's main text); without them its pages and buttons are blank; give them (" +
           Example + ")"},
      {"no dialog templates", "[Setup]\nDirEditable=yes\n", true,
       "{dir}/setup.ini: [Setup] Templates is missing: without dialog templates the setup ends "
       "at once without showing anything; name the .res file with them (the section Dialog "
       "templates in tools/mksetup/README.md)"},
      {"no progress page template", "[Setup]\nTemplates=partial.res\n", true,
       "{dir}/setup.ini:2: [Setup] Templates: '{dir}/partial.res' has no dialog template 4 (the "
       "progress page), which this setup shows: the setup would pass over the progress page "
       "and install nothing; add a DIALOG 4 to it"},
      {"no full-screen frame", "[Setup]\nFullScreen=yes\nTemplates=windowed.res\n", true,
       "{dir}/setup.ini:3: [Setup] Templates: '{dir}/windowed.res' has no dialog template 1 (the "
       "full-screen frame), which this setup shows: the setup would end at once without "
       "showing anything; add a DIALOG 1 to it"},
      {"no browser for an editable directory", "[Setup]\nTemplates=fixed.res\nDirEditable=yes\n",
       true,
       "{dir}/setup.ini:2: [Setup] Templates: '{dir}/fixed.res' has no dialog template 7 (the "
       "directory browser), which this setup shows: the setup would do nothing when Browse is "
       "clicked; add a DIALOG 7 to it"},
      {"a damaged template", "[Setup]\nTemplates=damaged.res\n", true,
       "{dir}/setup.ini:2: {dir}/damaged.res: dialog 5" + DamagedTemplate + " (at offset 312)"},
      {"creation data in a DIALOG's item", "[Setup]\nTemplates=itemdata.res\n", true,
       "{dir}/setup.ini:2: {dir}/itemdata.res: dialog 7" + DamagedTemplate + " (at offset 424)"},
      {"no information page template for its text",
       "[Setup]\nTemplates=noinfo.res\n[Strings1]\n1=Read this first.\n", true,
       "{dir}/setup.ini:2: [Setup] Templates: '{dir}/noinfo.res' has no dialog template 3 (the "
       "information page), which this setup shows: the setup would pass over that page; add a "
       "DIALOG 3 to it"},

      // The default directory.
      {"misspelt folder macro", "[Setup]\nTemplates=templates.res\nDefaultDir=#ProgramFiles#\\Example\n",
       true,
       "{dir}/setup.ini:3: [Setup] DefaultDir: unknown folder macro '#ProgramFiles#': the setup "
       "would drop it and install under whatever folder is current; use #Program Files#, "
       "#Windows# or #System#"},
      {"relative directory", "[Setup]\nDefaultDir=Example\\App\nTemplates=templates.res\n", true,
       "{dir}/setup.ini:2: [Setup] DefaultDir: 'Example\\App'" + NotFull},
      {"drive without its root", "[Setup]\nDefaultDir=C:Example\nTemplates=templates.res\n", true,
       "{dir}/setup.ini:2: [Setup] DefaultDir: 'C:Example'" + NotFull},
      {"macro without its closing #", "[Setup]\nDefaultDir=#Windows\\App\nTemplates=templates.res\n",
       true, "{dir}/setup.ini:2: [Setup] DefaultDir: '#Windows\\App'" + NotFull},
      {"empty directory", "[Setup]\nDefaultDir=\nTemplates=templates.res\n", true,
       "{dir}/setup.ini:2: [Setup] DefaultDir: ''" + NotFull},
      {"the current drive's root by a slash", "[Setup]\nDefaultDir=/App\nTemplates=templates.res\n",
       true, "{dir}/setup.ini:2: [Setup] DefaultDir: '/App'" + NotFull},

      // A font whose name is the fonts folder or the Windows directory.
      {"font named '..'", "[File:font]\nSource=app.exe\nKind=fonts\nDestination=..\n", true,
       "{dir}/setup.ini:4: [File:font] Destination '..' is only dots and blanks, which Windows "
       "reads as the folder itself or the one above it: give a name with other characters"},

      // The uninstall entry and the uninstaller.
      {"uninstall name without an uninstaller",
       "[Setup]\nTemplates=templates.res\nUninstallName=Example 1.0\n[File:app]\nSource=app.exe\n",
       true,
       "{dir}/setup.ini:3: [Setup] UninstallName: no file is the uninstaller, so the setup would "
       "write no uninstall entry; give the uninstaller's [File:...] section Uninstaller=yes, or "
       "leave UninstallName out"},
      {"uninstaller without an uninstall name",
       "[File:app]\nSource=app.exe\n[File:uninst]\nSource=app.exe\nDestination=uninst.exe\n"
       "Uninstaller=yes\n",
       true,
       "{dir}/setup.ini:6: [File:uninst] Uninstaller: [Setup] has no UninstallName, so the setup "
       "would install the uninstaller but write no uninstall entry; give UninstallName (the name "
       "in the list of installed programs), or leave Uninstaller out"},

      // The directives of the texts that the program fills in.
      {"a string where a number is filled", "[Strings2]\n1=Folder\n7=%s MB\n", true,
       "{dir}/setup.ini:3: [Strings2] 7: \"%s\" is shown as it stands: the program fills in the "
       "required and the free space in MB at \"%d\" only" + Percent},
      {"a width in the directive", "[Strings2]\n1=Folder\n7=%5d MB\n", true,
       "{dir}/setup.ini:3: [Strings2] 7: \"%5d\" is shown as it stands: the program fills in the "
       "required and the free space in MB at \"%d\" only" + Percent},
      {"a number where a path is filled", "[Strings6]\n0=Setup\n29=%d is newer. Keep it?\n", true,
       "{dir}/setup.ini:3: [Strings6] 29: \"%d\" is shown as it stands: the program fills in the "
       "path of the newer file at \"%s\" only" + Percent},
      {"a stray percent sign", "[Strings6]\n0=Setup\n28=Insert disk %d (100% of it)\n", true,
       "{dir}/setup.ini:3: [Strings6] 28: \"% o\" is shown as it stands: the program fills in the "
       "number of the disk at \"%d\" only" + Percent},
      {"a percent sign at the end", "[Strings3]\n1=Ready\n2=Into %s at 100%\n", true,
       "{dir}/setup.ini:3: [Strings3] 2: a \"%\" at the end is shown as it stands: the program "
       "fills in the installation directory at \"%s\" only" + Percent},
      {"the directive twice", "[Strings5]\n1=Done\n4=%s\\n\\n%s\n", true,
       "{dir}/setup.ini:3: [Strings5] 4: \"%s\" is given twice: the program fills in only the "
       "first, and the second is shown as it stands; leave one"},
      {"a doubled percent sign in a message shown unchanged",
       "[Strings6]\n0=Setup\n16=A file cannot be opened (100%% sure).\n", true,
       "{dir}/setup.ini:3: [Strings6] 16: \"%%\" is shown as it stands, as the text has no "
       "\"%s\"; write a single \"%\""},
      {"a number in a message that takes a path", "[Strings6]\n0=Setup\n21=File %d is damaged.\n",
       true,
       "{dir}/setup.ini:3: [Strings6] 21: \"%d\" is shown as it stands: the program fills in the "
       "path of the damaged file at \"%s\" only"},

      // The input files.
      {"missing source file", "[Setup]\nTemplates=templates.res\n\n[File:app]\nSource=files/app.exe\n",
       true,
       "{dir}/setup.ini:5: [File:app] Source: there is no source file '{dir}/files/app.exe' (a "
       "relative name counts from the script's folder)"},
      {"source that is a folder", "[File:docs]\nSource=docs\n", true,
       "{dir}/setup.ini:2: [File:docs] Source: '{dir}/docs' is a folder; name the source file "
       "itself"},
      {"missing templates file", "[Setup]\nTemplates=dialogs.res\n", true,
       "{dir}/setup.ini:2: [Setup] Templates: there is no dialog templates '{dir}/dialogs.res' "
       "(a relative name counts from the script's folder)"},
      {"missing picture", "[Setup]\nTemplates=templates.res\nFramePicture=art\\frame.bmp\n", true,
       "{dir}/setup.ini:3: [Setup] FramePicture: there is no picture '{dir}/art/frame.bmp' (a "
       "relative name counts from the script's folder)"},
      {"picture with a newer header", "[Setup]\nTemplates=templates.res\nBackgroundPicture=v5.bmp\n",
       true,
       "{dir}/setup.ini:3: [Setup] BackgroundPicture: {dir}/v5.bmp: BMP information header of "
       "124 bytes (BITMAPV5HEADER); the program reads only the 40-byte BITMAPINFOHEADER: save the "
       "picture in that older form (ImageMagick: convert picture.bmp BMP3:picture.bmp; GIMP: "
       "Export As BMP with \"Do not write color space information\" under Compatibility "
       "Options)"},
      {"the program given for the script", "", true,
       "{dir}/program.exe: this is a Windows program, not a setup script; " + Order,
       {"program.exe", "setup.ini", "setup.exe"}},
      {"the script given for the program", "", true,
       "{dir}/setup.ini: this is a text file, perhaps the setup script, not the setup program; " +
           Order + ", and PROGRAM.exe is the bare setup program (setup.exe)",
       {"setup.ini", "setup.ini", "setup.exe"}},
  };
  for (const BuildErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    dir.Write("program.exe", FakeProgram(2000, 300));
    dir.Write("app.exe", TextBytes(300));
    dir.Write("docs/readme.txt", TextBytes(30));
    WriteTemplates(dir);
    WriteTemplates(dir, "partial.res", {0, 1, 2, 3, 5, 6, 7, 8});
    WriteTemplates(dir, "windowed.res", {0, 2, 3, 4, 5, 6, 7, 8});
    WriteTemplates(dir, "fixed.res", {0, 1, 2, 3, 4, 5, 6, 8});
    WriteTemplates(dir, "noinfo.res", {0, 1, 2, 4, 5, 6, 7, 8});
    WriteTemplatesWith(dir, "damaged.res", 5, DamagedDialog());
    WriteTemplatesWith(dir, "itemdata.res", 7, DialogWithItemData());
    BmpSpec v5;
    v5.headerSize = 124;
    dir.Write("v5.bmp", MakeBmp(v5));
    dir.Write("setup.ini", c.complete ? Completed(c.script) : c.script);
    std::vector<std::string> arguments;
    for (const std::string& name : c.arguments) arguments.push_back((dir / name).string());
    std::string errors;
    EXPECT_EQ(1, RunTool(arguments, &errors));
    EXPECT_EQ("mksetup: error: " + Replaced(c.expected, "{dir}", dir.path().string()) + "\n", errors);
    EXPECT_FALSE(std::filesystem::exists(dir / "setup.exe"));
  }
}

// What the wizard needs follows from what it shows: a setup of one start
// page needs the frame, that page's template and its texts only; the
// information page, skipped when its text is empty, needs nothing then.
TEST(BuildErrors, ASetupNeedsOnlyTheTextsAndTemplatesOfThePagesItShows) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  WriteTemplates(dir, "progress.res", {0, 4});
  WriteTemplates(dir, "noinfo.res", {0, 2, 4, 5, 6, 8});
  std::string errors;
  EXPECT_EQ(0, BuildInDir(dir,
                          "[Setup]\nTemplates=progress.res\nStartPage=4\n[Strings4]\n1=Installing\n"
                          "[Strings6]\n0=Setup\n[Strings7]\n0=Back\n1=Next\n2=Cancel\n",
                          &errors))
      << errors;
  EXPECT_EQ(0, BuildInDir(dir, "[Setup]\nTemplates=noinfo.res\nDefaultDir=\\\\server\\share\\App\n" +
                                   WizardTexts(), &errors))
      << errors;
}

// The program reads each '/' of the default directory as '\\', so the
// full paths written with slashes build.
TEST(BuildErrors, ADefaultDirectoryWithSlashesIsAFullPathAsWithBackslashes) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  WriteTemplates(dir);
  for (const char* defaultDir : {"C:/App", "c:/", "//server/share/App", "/\\server\\share",
                                 "#Windows#/App"}) {
    SCOPED_TRACE(defaultDir);
    std::string errors;
    EXPECT_EQ(0, BuildInDir(dir,
                            std::string("[Setup]\nTemplates=templates.res\nDefaultDir=") +
                                defaultDir + "\n" + WizardTexts(),
                            &errors))
        << errors;
  }
}

// The Example in README.md builds a complete setup from the files it names.
TEST(BuildErrors, TheReadmeExampleBuilds) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("build/example.exe", FakeProgram(1500, 100, 2));
  dir.Write("build/uninst.exe", FakeProgram(1000, 100, 3));
  dir.Write("doc/example.txt", TextBytes(2000));
  dir.Write("art/frame.bmp", MakeBmp(120, 240, 8));
  WriteTemplates(dir, "dialogs.res");
  std::string example = ReadmeExample();
  ASSERT_FALSE(example.empty());
  std::string errors;
  EXPECT_EQ(0, BuildInDir(dir, example, &errors)) << errors;
}

// The tool accepts a filled text exactly when the program, filling it,
// leaves no directive and no doubled percent sign on the screen.
TEST(BuildErrors, AcceptedDirectivesAreThoseTheProgramFillsCompletely) {
  const char* const texts[] = {"", "plain", "%s", "%d", "%d MB", "In %s.", "100%% %s", "%%",
                               "%s %s", "%d %d", "%s %d", "%", "50% off %s", "%i", "%5d",
                               "%%%s", "%%%d", "%S", "a%", "%%s", "%ls"};
  for (const FilledText& filled : FilledTexts()) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::to_string(filled.group) + "," + std::to_string(filled.index) + ": " + text);
      std::string directive = std::string("%") + filled.directive;
      bool filledByProgram = !filled.filledOnlyWithIt || std::string(text).find(directive) != std::string::npos;
      char shown[64];
      if (filledByProgram) {
        if (filled.directive == 'd') FillTextNumber(shown, sizeof shown, text, 7);
        else FillTextDirective(shown, sizeof shown, text, 's', "C:\\x");
      } else {
        std::snprintf(shown, sizeof shown, "%s", text);
      }
      // The program's result for an accepted text: the value in place of
      // the one directive, "%%" as "%" where it fills, the rest as written.
      std::string expected;
      int directives = 0;
      bool clean = true;
      for (const char* p = text; *p; ++p) {
        if (*p != '%') {
          expected += *p;
        } else if (p[1] == '%' && filledByProgram) {
          expected += '%';
          ++p;
        } else if (p[1] == filled.directive && filledByProgram && directives++ == 0) {
          expected += filled.directive == 'd' ? "7" : "C:\\x";
          ++p;
        } else {  // a percent sign that the program leaves as it stands
          bool looksLikeDirective = p[1] == '%' || std::isalpha(uint8_t(p[1]));
          if (filledByProgram || looksLikeDirective) clean = false;
          expected += *p;
        }
      }
      bool accepted = DirectiveProblem(filled, text).empty();
      EXPECT_EQ(clean, accepted) << shown;
      if (accepted) EXPECT_EQ(expected, shown);
    }
  }
}

// Scripts from any editor: lines end in LF, CR LF or CR alone, also mixed.
// A script with CR alone was read as one line and refused as empty.
TEST(BuildErrors, LinesMayEndInLfCrLfOrCrAlone) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("app.exe", TextBytes(300));
  WriteTemplates(dir);
  const std::string script = Completed(
      "; Example\n[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\n\n[File:app]\n"
      "Source=app.exe\n");
  std::string errors;
  ASSERT_EQ(0, BuildInDir(dir, script, &errors)) << errors;
  const Bytes lf = ReadBytes(dir / "setup.exe");
  for (const char* end : {"\r\n", "\r", "mixed"}) {
    SCOPED_TRACE(end == std::string("\r") ? "CR" : end);
    std::string text;
    int line = 0;
    for (char c : script) {
      if (c != '\n') text += c;
      else if (end != std::string("mixed")) text += end;
      else text += (++line % 3 == 0 ? "\n" : line % 3 == 1 ? "\r" : "\r\n");
    }
    EXPECT_EQ(0, BuildInDir(dir, text, &errors)) << errors;
    EXPECT_EQ(lf, ReadBytes(dir / "setup.exe"));
  }
  EXPECT_EQ(1, BuildInDir(dir, "[Setup]\rDirEditable=yes\rFullScreen=maybe\r", &errors));
  EXPECT_EQ("mksetup: error: " + (dir / "setup.ini").string() +
                ":3: bad value 'maybe' for FullScreen (expected yes or no)\n",
            errors);
}

struct RefusedRun {
  const char* what;
  std::string script;  // completed with what a setup needs
  std::vector<std::string> arguments;  // names in the scratch directory
  std::string expected;  // after "mksetup: error: "; {dir} is the scratch directory
};

// Runs each case in dir, as a user without root's rights when asked.
void ExpectRefusedRuns(const ScratchDir& dir, const std::vector<RefusedRun>& runs,
                       bool unprivileged = false) {
  for (const RefusedRun& run : runs) {
    SCOPED_TRACE(run.what);
    dir.Write("setup.ini", Completed(run.script));
    std::vector<std::string> arguments;
    for (const std::string& name : run.arguments) arguments.push_back((dir / name).string());
    std::string errors;
    EXPECT_EQ(1, unprivileged ? RunToolUnprivileged(arguments, &errors) : RunTool(arguments, &errors));
    EXPECT_EQ("mksetup: error: " + Replaced(run.expected, "{dir}", dir.path().string()) + "\n",
              errors);
  }
}

// Each of these was taken, or refused with a message that said something
// else: a missing output folder was one that cannot be written to, the
// program and the output in each other's place made "cannot read the setup
// program".
TEST(BuildErrors, ValuesOutOfRangeAndFilesInTheWrongPlaceAreNamed) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("art/frame.bmp", MakeBmp(4, 4, 24));
  WriteTemplates(dir);
  Bytes built = FakeProgram(2000, 300);
  built[306] = 0xD0, built[307] = 0x07;  // the SetupDataOffset that mksetup writes: 2000
  dir.Write("built.exe", built);
  ASSERT_EQ(0, mkfifo((dir / "pipe").c_str(), 0644));
  const std::vector<std::string> usual = {"setup.ini", "program.exe", "setup.exe"};
  const std::string colour =
      " (expected R,G,B, each 0 to 255, or a COLORREF number 0x00BBGGRR, 0 to 0xFFFFFF)";
  ExpectRefusedRuns(
      dir,
      {
          {"a weight above 1000", "[TextStyle]\nWeight=1001\n", usual,
           "{dir}/setup.ini:2: bad number '1001' for Weight (expected 0 to 1000)"},
          {"a negative weight", "[TextStyle]\nWeight=-400\n", usual,
           "{dir}/setup.ini:2: bad number '-400' for Weight (expected 0 to 1000)"},
          {"a shadow colour above 0xFFFFFF", "[TextStyle]\nShadowColor=0x1000000\n", usual,
           "{dir}/setup.ini:2: bad colour '0x1000000' for ShadowColor" + colour},
          {"a text colour with a palette byte", "[TextStyle]\nTextColor=0x02FFFFFF\n", usual,
           "{dir}/setup.ini:2: bad colour '0x02FFFFFF' for TextColor" + colour},
          {"a source that is no file", "[File:app]\nSource=pipe\n", usual,
           "{dir}/setup.ini:2: [File:app] Source: cannot read the source file '{dir}/pipe' (not a "
           "regular file)"},
          {"the output's folder does not exist", "", {"setup.ini", "program.exe", "out/setup.exe"},
           "{dir}/out/setup.exe: there is no folder '{dir}/out' to write it in; make the folder "
           "first, or name another output"},
          {"the output's folder is a file", "", {"setup.ini", "program.exe", "program.exe/setup.exe"},
           "{dir}/program.exe/setup.exe: '{dir}/program.exe' is a file, not a folder to write the "
           "output in"},
          {"SCRIPT OUTPUT PROGRAM", "", {"setup.ini", "setup.exe", "program.exe"},
           "{dir}/setup.exe: there is no such file to read as the setup program; " + Order +
               ", and PROGRAM.exe is the bare setup program (setup.exe)"},
          {"SCRIPT OUTPUT PROGRAM after a build", "", {"setup.ini", "built.exe", "program.exe"},
           "{dir}/built.exe: already carries setup data (its SetupDataOffset is 2000), as a setup "
           "file that mksetup built does; " + Order +
               ", and PROGRAM.exe is the bare setup program (setup.exe)"},
          {"a folder for the program", "", {"setup.ini", "art", "setup.exe"},
           "{dir}/art: this is a folder, not the setup program; " + Order +
               ", and PROGRAM.exe is the bare setup program (setup.exe)"},
      });
  EXPECT_EQ(0, BuildInDir(dir, Completed("[TextStyle]\nWeight=1000\nShadowColor=0xFFFFFF\n"
                                         "TextColor=255,255,255\n")));
  EXPECT_EQ(0, BuildInDir(dir, Completed("[TextStyle]\nWeight=0\n")));
}

// Files that are there but may not be read, and a folder that may not be
// written to. Root reads and writes whatever the permissions say, so a run
// as root makes these builds as the user nobody.
TEST(BuildErrors, FilesThatCannotBeReadOrWrittenAreSaidToBeSo) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("locked/app.exe", TextBytes(300));
  dir.Write("secret.exe", TextBytes(300));
  WriteTemplates(dir);
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "readonly");
  const fs::perms readable = fs::perms::owner_all | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  fs::permissions(dir.path(), readable);
  fs::permissions(dir / "out", fs::perms::all);
  fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir / "locked", fs::perms::none);
  fs::permissions(dir / "secret.exe", fs::perms::none);
  // The scratch directory is removed with what it holds.
  struct Restore {
    const ScratchDir& dir;
    ~Restore() {
      for (const char* name : {"locked", "secret.exe", "readonly"})
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }
  } restore{dir};

  std::string errors;
  ASSERT_NE(-1, RunToolUnprivileged({"--help"}, &errors))
      << "this test runs as root and cannot give up root to run as the user nobody";
  ExpectRefusedRuns(
      dir,
      {
          {"a source in a folder that cannot be read", "[File:app]\nSource=locked/app.exe\n",
           {"setup.ini", "program.exe", "out/setup.exe"},
           "{dir}/setup.ini:2: [File:app] Source: cannot read the source file "
           "'{dir}/locked/app.exe': the folder '{dir}/locked' on its path cannot be read "
           "(Permission denied); allow reading it"},
          {"a source that cannot be read", "[File:app]\nSource=secret.exe\n",
           {"setup.ini", "program.exe", "out/setup.exe"},
           "{dir}/setup.ini:2: [File:app] Source: cannot read the source file '{dir}/secret.exe' "
           "(Permission denied)"},
          {"an output folder that cannot be written to", "", {"setup.ini", "program.exe",
           "readonly/setup.exe"},
           "{dir}/readonly/setup.exe: cannot create a file in its folder '{dir}/readonly' "
           "(Permission denied); choose a folder that you may write to"},
      },
      true);
}

}  // namespace
