// The setups that would build but fail on the user's PC are refused when
// they are built, each with a message that names the script, the line, the
// key and what to do. Each row: a small script (and files), and the exact
// message.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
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
const std::string NotFull =
    " is not a full path: the setup would install under whatever folder is current; begin it "
    "with a drive (C:\\...), a network name (\\\\server\\share\\...) or a folder macro "
    "(#Program Files#, #Windows# or #System#)";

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

// The Example in README.md builds a complete setup from the files it names.
TEST(BuildErrors, TheReadmeExampleBuilds) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("build/example.exe", RealSetupProgram());
  dir.Write("build/uninst.exe", MakePe({}));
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

}  // namespace
