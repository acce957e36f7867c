// The setups that would build but fail on the user's PC are refused when
// they are built, each with a message that names the script, the line, the
// key and what to do. Each row: a small script (and files), and the exact
// message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "mksetup/text_directives.h"
#include "package/text_format.h"
#include "setup_reader.h"
#include "test_files.h"

namespace {

// One row of the table below: a script, the command line that builds it, and the single error line
// and exit status the tool must give for it, each row built in a fresh scratch directory that
// holds every input file the rows name.
struct BuildErrorCase {
  // Passed to SCOPED_TRACE, so a failing expectation names the row it came from.
  const char* what;
  // Written as setup.ini; with complete false an empty string gives an empty file, which is what
  // the two empty-script rows need.
  std::string script;
  // When false the script goes in exactly as written, so the rows about missing page texts and
  // templates see only what they give.
  bool complete;  // Completed(script): the texts and templates it leaves out added
  // Replaced turns each {dir} into the scratch directory's path, and the result must equal the
  // whole of standard error once the prefix and one trailing newline are added.
  std::string expected;  // after "mksetup: error: "; {dir} is the scratch directory
  // Names relative to the scratch directory, in the order SCRIPT PROGRAM OUTPUT; rows that swap
  // them, or point the output at an input, give their own list.
  std::vector<std::string> arguments = {"setup.ini", "program.exe", "setup.exe"};
  // A folder given as the script keeps the default 1, though it also stands in the wrong place on
  // the command line.
  int exitCode = 1;  // 2: the files of the command line in one another's places
};

// The search resumes just past the inserted text, so a replacement that contains the pattern is
// not replaced again: "{dir}/a '{dir}/b'" with "/tmp/s" gives "/tmp/s/a '/tmp/s/b'".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Shared tails of the expected messages, spliced into several rows so each wording is written once
// and a change to it reaches every row that uses it.
const std::string Example = "see the Example in tools/mksetup/README.md";
const std::string Order = "the order is mksetup SCRIPT.ini PROGRAM.exe OUTPUT.exe";
const std::string Percent = "; write \"%%\" for a percent sign";
const std::string DamagedTemplate =
    " is damaged: read as Windows reads a dialog template, its items, texts or creation data "
    "run past its end, or an item has creation data that Windows versions step over "
    "differently (any in a DIALOG, an odd number of bytes in a DIALOGEX); the setup would not "
    "show it; compile the dialogs again with windres";
const std::string GiveDefaultDir =
    "; give the default installation directory (DefaultDir=#Program Files#\\Example, for one)";
const std::string NotFull =
    " is not a full path: the setup would install under whatever folder is current; begin it "
    "with a drive (C:\\...), a network name (\\\\server\\share\\...) or a folder macro "
    "(#Program Files#, #Windows# or #System#)";

// Shown opens and GiveEach closes the list of missing messages; rows put "[StringsN] index
// (meaning)" items between them, joined by ", " in the order the tool reports them.
const std::string Shown = "messages that this setup can show are missing or empty: ";
const std::string GiveEach =
    "; the setup would show an empty box or text in their place; give each a text "
    "(tools/mksetup/README.md says when each is shown)";

// [Strings6] with the setup title and the messages of SetupMessages, less
// those of the indexes left out.
std::string MessagesWithout(const std::vector<int>& left) {
  // Index 0 of [Strings6] is the setup title; it is always written here, so the only texts that go
  // missing are the listed message indexes.
  std::string kept = "[Strings6]\n0=Setup\n";
  // Each line of SetupMessages is read as "index=text": std::stoi takes the leading digits and
  // stops at '=', so every line must begin with its number or stoi throws.
  std::istringstream lines(SetupMessages());
  for (std::string line; std::getline(lines, line);)
    if (std::find(left.begin(), left.end(), std::stoi(line)) == left.end()) kept += line + "\n";
  return kept;
}

// A small DIALOG whose item count says 1, with no item behind it.
Bytes DamagedDialog() {
  // In a DLGTEMPLATE the 2-byte item count follows the 4-byte style and the 4-byte extended style,
  // so it sits at byte 8.
  Bytes d = SmallDialog(105);
  // Raising the count to 1 with nothing appended sends a reader past the end of the template to
  // look for an item.
  d[8] = 1;
  return d;
}

// A small DIALOG with one STATIC item that carries two bytes of creation
// data, which windres never writes into a DIALOG.
Bytes DialogWithItemData() {
  Bytes d = SmallDialog(107);
  // The same count change as in DamagedDialog, but here exactly one item is appended, so the count
  // matches and only the item's creation data is at fault.
  d[8] = 1;
  // The fixed part of a DLGITEMTEMPLATE, then class and title as ordinal or empty, then a 2-byte
  // size word followed by its 2 bytes of data.
  const uint8_t item[] = {0, 0, 0, 0x50, 0, 0, 0, 0,  // WS_CHILD | WS_VISIBLE, no extended style
                          5, 0, 5, 0, 40, 0, 10, 0,   // x, y, cx, cy
                          0xE8, 0x03,                 // id 1000
                          0xFF, 0xFF, 0x82, 0,        // class STATIC
                          0, 0,                       // no title
                          2, 0, 7, 7};                // creation data: 2 bytes
  // The item is appended directly after the template's last byte.
  d.insert(d.end(), std::begin(item), std::end(item));
  return d;
}

// All nine small templates, template n replaced by the given one.
void WriteTemplatesWith(const ScratchDir& dir, const std::string& name, uint16_t n,
                        const Bytes& dialog) {
  // Templates numbered 0 to 8; the .res file differs from a full set only in template n, so the
  // expected error can name that dialog alone.
  std::vector<ResEntry> entries;
  for (uint16_t number = 0; number < 9; ++number)
    entries.push_back({5, number, "", number == n ? dialog : SmallDialog(uint16_t(100 + number))});
  // MakeRes packs all nine entries into one .res file, written under name in the scratch
  // directory.
  dir.Write(name, MakeRes(entries));
}

// The executable checks: NoProgram is the reason a file fails, and Saver, Uninstaller and Runs are
// the consequence that each role appends after a reason.
const std::string NoProgram =
    "is not a 32-bit Windows program (it does not begin with MZ and a PE header)";
const std::string Saver =
    ", but Registration=screensaver makes it the screen saver: Windows would not start it";
const std::string Uninstaller =
    ", but Uninstaller=yes makes it the uninstaller: the uninstall entry would not start it";
const std::string Runs =
    ", but Role=run starts it after the installation: WinExec would not start it";
const std::string NoFontName =
    " is not a font whose name the setup can read (it reads the full name of a single TrueType "
    "or OpenType file only, not of a .ttc collection or a .fon file), but Kind=fonts installs it "
    "as one: the setup would copy it into the fonts folder and at most load it for this session "
    "(AddFontResource), but register no font, so it would be gone after a restart";
const std::string FolderLimit =
    ", longer than the 247 that Windows takes for a folder that it creates (CreateDirectoryA: 248 "
    "with the terminator, MAX_PATH less 12 for an 8.3 name in it)";
// Worked case: a 256-byte path whose file name has no extension gets ".$$A" added and reaches 260,
// one past the 259 allowed.
const std::string TempFile =
    " bytes for the temporary file that the setup writes first (the destination with its "
    "extension replaced by '.$$A', or '.$$A' added where it has none), longer than the 259 that "
    "Windows takes: the setup could not install the file; shorten the destination";
const std::string Registers =
    ", but Registration=module registers it through its DllRegisterServer: the setup would not "
    "register it; name a 32-bit DLL that exports DllRegisterServer";
// The sentence ends in "give each ", so SameFile and SameShortcut finish it with what each of the
// two must get.
const std::string SameNames =
    " (Windows does not tell names apart by the case of their letters, reads '/' as '\\' and "
    "passes over '.' parts): the second would replace the first on the PC; give each ";
const std::string SameFile = SameNames + "file its own destination";
const std::string SameShortcut = SameNames + "shortcut its own name or folder";
const std::string AddsLnk =
    ", which the setup adds itself, so the shortcut's file would end in '.lnk.lnk'; leave '.lnk' "
    "out";
const std::string MacroAndMore =
    ", which is a folder macro with more after it: the setup would make a folder of that name "
    "under Programs; #Start Menu# and #Startup# must each stand alone between the ';', with "
    "nothing after them";
const std::string NoMacro =
    ", which is not a folder macro that the setup knows: it would make a folder of that name "
    "under Programs; use #Start Menu# or #Startup#, each alone between the ';'";
const std::string Superscript =
    ", which Windows keeps for a device: it reads the superscript digits \u00B9, \u00B2 and "
    "\u00B3 as the 1, 2 and 3 of COM1 to COM3 and LPT1 to LPT3: choose another name";

// A program of an MZ header whose e_lfanew names a header of the given
// signature ("NE": 16-bit Windows, "LE": a VxD or DOS extender), or none
// at all (empty: DOS).
Bytes MzProgram(const std::string& signature) {
  // 0x80 zero bytes leave room for the 64-byte DOS header and a 2-byte signature at 0x40.
  Bytes program(0x80, 0);
  // The "MZ" at the start is all that marks a DOS-format executable.
  program[0] = 'M', program[1] = 'Z';
  // With an empty signature e_lfanew stays 0, so no new header is named and the file reads as a
  // plain DOS program.
  if (!signature.empty()) {
    // 0x3C is e_lfanew, the DOS header's offset of the new header; 0x40 puts the signature right
    // after the 64-byte DOS header.
    program[0x3C] = 0x40;
    // Only the two signature letters are written; the bytes after them stay zero.
    program[0x40] = uint8_t(signature[0]), program[0x41] = uint8_t(signature[1]);
  }
  return program;
}

// A TrueType collection (.ttc) of one font: its header, then the font of
// MakeFont with the naming table's offset moved by the header's 16 bytes.
Bytes FontCollection() {
  // The same single font that font.ttf holds, to be wrapped in a collection header.
  Bytes font = MakeFont("Example Sans");
  // An sfnt file opens with a 12-byte offset table, then 16-byte table records whose offset field
  // begins at byte 8; byte 3 of that field is its low byte. Adding 16 moves the offset by the
  // header that will come before the font.
  font[12 + 8 + 3] = uint8_t(font[12 + 8 + 3] + 16);
  // The big-endian TTC header: tag "ttcf", version 1.0, one font, and that font's offset table at
  // byte 16, right after these 16 bytes.
  Bytes collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  collection.insert(collection.end(), font.begin(), font.end());
  return collection;
}

// The PE files of the table, hand-made where a real one is hard to come by.
void WritePeFiles(const ScratchDir& dir) {
  // An MZ file whose new header is "NE", for the 16-bit uninstaller row.
  dir.Write("ne.exe", MzProgram("NE"));
  // program is reused: pe32Plus is set for win64.exe and cleared again before arm.exe, so arm.exe
  // differs from a default PeSpec only in its machine.
  PeSpec program;
  program.pe32Plus = true;
  dir.Write("win64.exe", MakePe(program));
  program.pe32Plus = false;
  // The messages call 0x01C4 a processor other than the i386; the arm.* files carry it.
  program.machine = 0x01C4;
  dir.Write("arm.exe", MakePe(program));
  dir.Write("real.exe", RealSetupProgram());
  dir.Write("plain.dll", RealPlainDll());
  // spec accumulates its fields: each file written after a change keeps every earlier one.
  // exports.exe has the export but is no DLL; the DLLs after it all export DllRegisterServer, so
  // win64.dll and arm.dll fail only on their bitness or machine.
  PeSpec spec;
  spec.exports = {"DllRegisterServer"};
  dir.Write("exports.exe", MakePe(spec));
  spec.dll = true;
  Bytes cut = MakePe(spec);
  // The count sits 6 bytes into the PE header at 0x40, after the 4-byte signature and the 2-byte
  // Machine; with 40 sections claimed, their table runs past the end of the file.
  cut[0x40 + 6] = 40;  // forty sections, where the file holds one
  dir.Write("cut.dll", cut);
  // A fresh copy of the same DLL, not of cut, so its section table is whole and only the name
  // pointer set below is wrong.
  Bytes astray = MakePe(spec);
  // The export directory's name table (at 0x200 + 40 + 4) names a string
  // past the end of the file.
  astray[0x200 + 44 + 2] = 0x7F;
  dir.Write("astray.dll", astray);
  // pe32Plus is set for win64.dll and cleared again, so arm.dll, like arm.exe, differs only in its
  // machine.
  spec.pe32Plus = true;
  dir.Write("win64.dll", MakePe(spec));
  spec.pe32Plus = false;
  spec.machine = 0x01C4;
  dir.Write("arm.dll", MakePe(spec));
}

// Each row is refused with its one message and leaves no setup.exe; the rows' comments group them
// by what the tool checks.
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
      {"no dialog templates", "[Setup]\nDirEditable=yes\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini: [Setup] Templates is missing: without dialog templates the setup ends "
       "at once without showing anything; name the .res file with them (the section Dialog "
       "templates in tools/mksetup/README.md)"},
      {"no progress page template", "[Setup]\nTemplates=partial.res\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini:2: [Setup] Templates: '{dir}/partial.res' has no dialog template 4 (the "
       "progress page), which this setup shows: the setup would pass over the progress page "
       "and install nothing; add a DIALOG 4 to it"},
      {"no full-screen frame", "[Setup]\nFullScreen=yes\nTemplates=windowed.res\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini:3: [Setup] Templates: '{dir}/windowed.res' has no dialog template 1 (the "
       "full-screen frame), which this setup shows: the setup would end at once without "
       "showing anything; add a DIALOG 1 to it"},
      {"no browser for an editable directory", "[Setup]\nTemplates=fixed.res\nDirEditable=yes\nDefaultDir=C:\\App\n",
       true,
       "{dir}/setup.ini:2: [Setup] Templates: '{dir}/fixed.res' has no dialog template 7 (the "
       "directory browser), which this setup shows: the setup would do nothing when Browse is "
       "clicked; add a DIALOG 7 to it"},
      {"a damaged template", "[Setup]\nTemplates=damaged.res\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini:2: {dir}/damaged.res: dialog 5" + DamagedTemplate + " (at offset 312)"},
      {"creation data in a DIALOG's item", "[Setup]\nTemplates=itemdata.res\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini:2: {dir}/itemdata.res: dialog 7" + DamagedTemplate + " (at offset 424)"},
      {"no information page template for its text",
       "[Setup]\nTemplates=noinfo.res\nDefaultDir=C:\\App\n[Strings1]\n1=Read this first.\n", true,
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
      {"no default directory for the directory page", "[Setup]\nTemplates=templates.res\n", true,
       "{dir}/setup.ini: [Setup] DefaultDir is missing: the directory page would show an empty "
       "folder, and Next would say that the folder cannot be created; with DirEditable=no the "
       "user could not go on" + GiveDefaultDir},
      {"no default directory for an editable directory page",
       "[Setup]\nTemplates=templates.res\nDirEditable=yes\nStartPage=2\n[Strings2]\n1=Folder\n",
       true,
       "{dir}/setup.ini: [Setup] DefaultDir is missing: the directory page would show an empty "
       "folder, and Next would say that the folder cannot be created until the user types "
       "another" + GiveDefaultDir},
      {"no default directory for a start page that installs",
       "[Setup]\nTemplates=templates.res\nStartPage=4\n[File:app]\nSource=app.exe\n"
       "[File:readme]\nSource=docs/readme.txt\nKind=windows\n",
       true,
       "{dir}/setup.ini:4: [File:app] installs into the installation directory, but [Setup] has "
       "no DefaultDir, and with StartPage=4 the setup shows no directory page to choose one: it "
       "would have no folder to install into" + GiveDefaultDir},

      // The installation directory's registry key.
      {"a root at the start of the key", "[InstallDir]\nRegKey=HKLM\\Software\\Acme\n", true,
       "{dir}/setup.ini:2: [InstallDir] RegKey 'HKLM\\Software\\Acme' begins with the root 'HKLM', "
       "but RegKey is the path under Root (here HKLM): the setup would use the key "
       "HKLM\\HKLM\\Software\\Acme; name the root in Root alone (Root=HKLM, "
       "RegKey=Software\\Acme)"},
      {"a long root name in another case under another root",
       "[InstallDir]\nRoot=HKCU\nRegKey=hkey_Local_Machine\\Software\n", true,
       "{dir}/setup.ini:3: [InstallDir] RegKey 'hkey_Local_Machine\\Software' begins with the root "
       "'hkey_Local_Machine', but RegKey is the path under Root (here HKCU): the setup would use "
       "the key HKCU\\hkey_Local_Machine\\Software; name the root in Root alone (Root=HKLM, "
       "RegKey=Software)"},
      {"a root that Root does not take", "[InstallDir]\nRegKey=HKEY_CURRENT_CONFIG\\Acme\nRoot=2\n",
       true,
       "{dir}/setup.ini:2: [InstallDir] RegKey 'HKEY_CURRENT_CONFIG\\Acme' begins with the root "
       "'HKEY_CURRENT_CONFIG', but RegKey is the path under Root (here HKLM): the setup would use "
       "the key HKLM\\HKEY_CURRENT_CONFIG\\Acme; name the root in Root alone, which takes HKCR, "
       "HKCU, HKLM or HKU"},
      {"a short root that Root does not take", "[InstallDir]\nRoot=hku\nRegKey=hkdd\\Acme\n", true,
       "{dir}/setup.ini:3: [InstallDir] RegKey 'hkdd\\Acme' begins with the root 'hkdd', but RegKey "
       "is the path under Root (here HKU): the setup would use the key HKU\\hkdd\\Acme; name the "
       "root in Root alone, which takes HKCR, HKCU, HKLM or HKU"},

      // A font whose name is the fonts folder or the Windows directory.
      {"font named '..'", "[File:font]\nSource=app.exe\nKind=fonts\nDestination=..\n", true,
       "{dir}/setup.ini:4: [File:font] Destination '..' is only dots and blanks, which Windows "
       "reads as the folder itself or the one above it: give a name with other characters"},

      // The uninstall entry and the uninstaller.
      {"uninstall name without an uninstaller",
       "[Setup]\nTemplates=templates.res\nUninstallName=Example 1.0\nDefaultDir=C:\\App\n[File:app]\nSource=app.exe\n",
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

      // The messages that the setup can show.
      {"the directory page's messages left out",
       "[File:app]\nSource=app.exe\n" + MessagesWithout({5, 6, 8, 9}), true,
       "{dir}/setup.ini:3: " + Shown +
           "[Strings6] 5 (the folder cannot be created), [Strings6] 6 (the folder does not "
           "exist: create it?), [Strings6] 8 (the heading of a failed check of the folder), "
           "[Strings6] 9 (a file cannot be made writable)" + GiveEach},
      {"an empty message", "[File:app]\nSource=app.exe\n" + MessagesWithout({14}) + "14=\n", true,
       "{dir}/setup.ini:3: " + Shown + "[Strings6] 14 (cancel the setup?)" + GiveEach},
      {"every message left out", "[File:app]\nSource=app.exe\n[Strings5]\n1=Done\n[Strings6]\n0=Setup\n",
       true,
       "{dir}/setup.ini:3: " + Shown +
           "[Strings5] 4 (the finish page's text after a failure), [Strings6] 5 (the folder "
           "cannot be created), [Strings6] 6 (the folder does not exist: create it?), [Strings6] 7 "
           "(read-only files will be replaced: go on?), [Strings6] 8 (the heading of a failed "
           "check of the folder), [Strings6] 9 (a file cannot be made writable), [Strings6] 11 "
           "(not enough free space: go on?), [Strings6] 13 (stop the installation?), [Strings6] "
           "14 (cancel the setup?), [Strings6] 15 (the setup was cancelled), [Strings6] 16 (a "
           "file cannot be opened), [Strings6] 17 (a file cannot be created), [Strings6] 21 (a "
           "file is damaged), [Strings6] 22 (a file in use is not replaced)" + GiveEach},
      {"an error text without the message still needs the question about a file in use",
       "[File:app]\nSource=app.exe\n[Strings5]\n1=Done\n4=Setup failed.\n" +
           MessagesWithout({7, 16, 17, 21, 22}),
       true,
       "{dir}/setup.ini:6: " + Shown +
           "[Strings6] 7 (read-only files will be replaced: go on?), [Strings6] 22 (a file in use "
           "is not replaced)" + GiveEach},
      {"a language check", "[File:app]\nSource=app.exe\nCheckLanguage=yes\nLanguage=0x409\n" +
           MessagesWithout({30}),
       true,
       "{dir}/setup.ini:5: " + Shown +
           "[Strings6] 30 (the existing file is in another language: replace it?)" + GiveEach},
      {"the finish page alone, with a file stored as not replaced",
       "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\nStartPage=5\n[Strings5]\n1=Done\n[Strings6]\n0=Setup\n"
       "[File:app]\nSource=app.exe\nStatus=notreplaced\n",
       true,
       "{dir}/setup.ini:5: " + Shown +
           "[Strings5] 4 (the finish page's text after a failure), [Strings6] 22 (a file in use "
           "is not replaced)" + GiveEach},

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
      {"missing source file", "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\n[File:app]\nSource=files/app.exe\n",
       true,
       "{dir}/setup.ini:5: [File:app] Source: there is no source file '{dir}/files/app.exe' (a "
       "relative name counts from the script's folder)"},
      {"source that is a folder", "[File:docs]\nSource=docs\n", true,
       "{dir}/setup.ini:2: [File:docs] Source: '{dir}/docs' is a folder; name the source file "
       "itself"},
      {"missing templates file", "[Setup]\nTemplates=dialogs.res\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini:2: [Setup] Templates: there is no dialog templates '{dir}/dialogs.res' "
       "(a relative name counts from the script's folder)"},
      {"missing picture", "[Setup]\nTemplates=templates.res\nFramePicture=art\\frame.bmp\nDefaultDir=C:\\App\n", true,
       "{dir}/setup.ini:3: [Setup] FramePicture: there is no picture '{dir}/art/frame.bmp' (a "
       "relative name counts from the script's folder)"},
      {"picture with a newer header", "[Setup]\nTemplates=templates.res\nBackgroundPicture=v5.bmp\nDefaultDir=C:\\App\n",
       true,
       "{dir}/setup.ini:3: [Setup] BackgroundPicture: {dir}/v5.bmp: BMP information header of "
       "124 bytes (BITMAPV5HEADER); the program reads only the 40-byte BITMAPINFOHEADER: save the "
       "picture in that older form (ImageMagick: convert picture.bmp BMP3:picture.bmp; GIMP: "
       "Export As BMP with \"Do not write color space information\" under Compatibility "
       "Options)"},
      {"the program given for the script", "", true,
       "{dir}/program.exe: this is a Windows program, not a setup script; " + Order,
       {"program.exe", "setup.ini", "setup.exe"}, 2},
      {"the script given for the program", "", true,
       "{dir}/setup.ini: this is a text file, perhaps the setup script, not the setup program; " +
           Order + ", and PROGRAM.exe is the bare setup program (setup.exe)",
       {"setup.ini", "setup.ini", "setup.exe"}, 2},
      {"a folder for the script", "", true, "{dir}/docs: this is a folder, not the setup script",
       {"docs", "program.exe", "setup.exe"}},
      {"a source that is a loop of symbolic links", "[File:a]\nSource=loop\n", true,
       "{dir}/setup.ini:2: [File:a] Source: cannot read the source file '{dir}/loop': its path "
       "runs into a loop of symbolic links (Too many levels of symbolic links); make the links "
       "lead to the file"},
      {"a source behind a folder that is a loop of symbolic links",
       "[File:a]\nSource=loop/app.exe\n", true,
       "{dir}/setup.ini:2: [File:a] Source: cannot read the source file '{dir}/loop/app.exe': its "
       "path runs into a loop of symbolic links (Too many levels of symbolic links); make the "
       "links lead to the file"},

      // Marked files that are not what their marks say.
      {"a text file as a font", "[File:font]\nSource=app.exe\nDestination=a.ttf\nKind=fonts\n", true,
       "{dir}/setup.ini:2: [File:font] Source: '{dir}/app.exe'" + NoFontName},
      {"a font collection", "[File:font]\nSource=fonts.ttc\nKind=fonts\n", true,
       "{dir}/setup.ini:2: [File:font] Source: '{dir}/fonts.ttc'" + NoFontName},
      {"a font in a folder", "[File:font]\nSource=font.ttf\nKind=fonts\nDestination=./a.ttf\n", true,
       "{dir}/setup.ini:4: [File:font] Destination './a.ttf' must be a bare file name in the fonts "
       "folder, without '\\' or '/'"},
      {"a text file as a module", "[File:reg]\nSource=app.exe\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/app.exe' is not a Windows DLL (it does not "
       "begin with MZ and a PE header)" + Registers},
      {"a DLL without DllRegisterServer as a module",
       "[File:reg]\nSource=plain.dll\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/plain.dll' does not export DllRegisterServer" +
           Registers},
      {"a program as a module", "[File:reg]\nSource=real.exe\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/real.exe' is a program, not a DLL" + Registers},
      {"a program that exports DllRegisterServer as a module",
       "[File:reg]\nSource=exports.exe\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/exports.exe' is a program, not a DLL" + Registers},
      {"a 64-bit module", "[File:reg]\nSource=win64.dll\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/win64.dll' is a 64-bit module (PE32+)" + Registers},
      {"a module for another processor", "[File:reg]\nSource=arm.dll\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/arm.dll' is built for another processor than "
       "the i386 (machine 0x01C4)" + Registers},
      {"a module whose section table is cut off",
       "[File:reg]\nSource=cut.dll\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/cut.dll' has a damaged PE header (truncated "
       "section table)" + Registers},
      {"a module whose export names lie outside the file",
       "[File:reg]\nSource=astray.dll\nRegistration=module\n", true,
       "{dir}/setup.ini:2: [File:reg] Source: '{dir}/astray.dll' does not export DllRegisterServer" +
           Registers},
      {"a text file as the screen saver", "[File:saver]\nSource=app.exe\nRegistration=screensaver\n",
       true, "{dir}/setup.ini:2: [File:saver] Source: '{dir}/app.exe' " + NoProgram + Saver},
      {"a DLL as the screen saver", "[File:saver]\nSource=plain.dll\nRegistration=screensaver\n",
       true, "{dir}/setup.ini:2: [File:saver] Source: '{dir}/plain.dll' is a DLL, not a program" + Saver},
      {"a program for another processor as the screen saver",
       "[File:saver]\nSource=arm.exe\nRegistration=screensaver\n", true,
       "{dir}/setup.ini:2: [File:saver] Source: '{dir}/arm.exe' is built for another processor "
       "than the i386 (machine 0x01C4)" + Saver},
      {"an MZ file without a PE header as the uninstaller",
       "[Setup]\nTemplates=templates.res\nUninstallName=Example\nDefaultDir=C:\\App\n[File:uninst]\nSource=program.exe\n"
       "Destination=uninst.exe\nUninstaller=yes\n",
       true, "{dir}/setup.ini:6: [File:uninst] Source: '{dir}/program.exe' " + NoProgram + Uninstaller},
      {"a 16-bit program as the uninstaller",
       "[Setup]\nTemplates=templates.res\nUninstallName=Example\nDefaultDir=C:\\App\n[File:uninst]\nSource=ne.exe\n"
       "Uninstaller=yes\n",
       true, "{dir}/setup.ini:6: [File:uninst] Source: '{dir}/ne.exe' " + NoProgram + Uninstaller},
      {"a 64-bit program as the uninstaller",
       "[Setup]\nTemplates=templates.res\nUninstallName=Example\nDefaultDir=C:\\App\n[File:uninst]\nSource=win64.exe\n"
       "Uninstaller=yes\n",
       true,
       "{dir}/setup.ini:6: [File:uninst] Source: '{dir}/win64.exe' is a 64-bit program (PE32+)" +
           Uninstaller},
      {"a text file to run", "[File:run]\nSource=app.exe\nRole=run\n", true,
       "{dir}/setup.ini:2: [File:run] Source: '{dir}/app.exe' is neither a program (it does not "
       "begin with MZ) nor a .bat, .cmd or .com file" + Runs},
      {"a DLL to run", "[File:run]\nSource=plain.dll\nRole=run\n", true,
       "{dir}/setup.ini:2: [File:run] Source: '{dir}/plain.dll' is a DLL, not a program" + Runs},
      {"a 64-bit program to run, named .com", "[File:run]\nSource=win64.exe\nRole=run\nDestination=a.com\n",
       true, "{dir}/setup.ini:2: [File:run] Source: '{dir}/win64.exe' is a 64-bit program (PE32+)" + Runs},

      // Two files or shortcuts in one place.
      {"two destinations that differ in case",
       "[File:a]\nSource=app.exe\nDestination=README.txt\n[File:b]\nSource=app.exe\n"
       "Destination=readme.TXT\n",
       true,
       "{dir}/setup.ini:6: [File:b] Destination 'readme.TXT' is the same file in the installation "
       "directory as [File:a]'s Destination 'README.txt' on line 3" + SameFile},
      {"two destinations that differ in separators and case",
       "[File:a]\nSource=app.exe\nDestination=Docs/A.txt\n[File:b]\nSource=app.exe\n"
       "Destination=docs\\a.txt\n",
       true,
       "{dir}/setup.ini:6: [File:b] Destination 'docs\\a.txt' is the same file in the "
       "installation directory as [File:a]'s Destination 'Docs/A.txt' on line 3" + SameFile},
      {"a destination with a '.' part and the source's name",
       "[File:a]\nSource=app.exe\nDestination=.\\readme.txt\n[File:b]\nSource=docs/readme.txt\n",
       true,
       "{dir}/setup.ini:5: [File:b] the destination 'readme.txt' (the source's file name) is the "
       "same file in the installation directory as [File:a]'s Destination '.\\readme.txt' on "
       "line 3" + SameFile},
      {"two files in the Windows directory",
       "[File:a]\nSource=app.exe\nDestination=sub\\a.ini\nKind=windows\n[File:b]\nSource=app.exe\n"
       "Destination=SUB//./A.INI\nKind=windows\n",
       true,
       "{dir}/setup.ini:7: [File:b] Destination 'SUB//./A.INI' is the same file in the Windows "
       "directory as [File:a]'s Destination 'sub\\a.ini' on line 3" + SameFile},
      {"two shared files of one file name",
       "[File:a]\nSource=app.exe\nDestination=a\\x.dll\nKind=shared\n[File:b]\nSource=app.exe\n"
       "Destination=b\\sub\\X.DLL\nKind=shared\n",
       true,
       "{dir}/setup.ini:7: [File:b] Destination 'b\\sub\\X.DLL' is the same file among the shared "
       "files, which go into the system directory by their file names alone, as [File:a]'s "
       "Destination 'a\\x.dll' on line 3" + SameFile},
      {"two shared files of one file name, one written with '/'",
       "[File:a]\nSource=app.exe\nDestination=a/x.dll\nKind=shared\n[File:b]\nSource=app.exe\n"
       "Destination=b\\X.DLL\nKind=shared\n",
       true,
       "{dir}/setup.ini:7: [File:b] Destination 'b\\X.DLL' is the same file among the shared "
       "files, which go into the system directory by their file names alone, as [File:a]'s "
       "Destination 'a/x.dll' on line 3" + SameFile},
      {"two shortcuts in one folder",
       "[File:a]\nSource=app.exe\nShortcutFolders=Tools\nShortcutName=App\n[File:b]\n"
       "Source=docs/readme.txt\nShortcutFolders=Extra;tools/.\nShortcutName=app\n",
       true,
       "{dir}/setup.ini:8: [File:b] ShortcutName 'app' in the folder 'tools\\.' under Programs is "
       "the same shortcut as [File:a]'s ShortcutName 'App' in the folder 'Tools' under Programs "
       "on line 4" + SameShortcut},
      {"one folder twice in a list",
       "[File:a]\nSource=app.exe\nShortcutName=App\nShortcutFolders=#Startup#;#STARTUP#\n", true,
       "{dir}/setup.ini:3: [File:a] ShortcutName 'App' in #STARTUP# is the same shortcut as "
       "[File:a]'s ShortcutName 'App' in #Startup# on line 3" + SameShortcut},
      {"two desktop shortcuts",
       "[File:a]\nSource=app.exe\nDesktopName=Example\n[File:b]\nSource=docs/readme.txt\n"
       "DesktopName=EXAMPLE\n",
       true,
       "{dir}/setup.ini:6: [File:b] DesktopName 'EXAMPLE' on the desktop is the same shortcut as "
       "[File:a]'s DesktopName 'Example' on the desktop on line 3" + SameShortcut},

      // Paths longer than Windows takes.
      {"a long path under a folder macro",
       "[Setup]\nTemplates=templates.res\nDefaultDir=#Program Files#\\" + std::string(200, 'd') +
           "\n[File:a]\nSource=app.exe\nDestination=" + std::string(50, 'f') + "\n",
       true,
       "{dir}/setup.ini:6: [File:a] Destination '" + std::string(50, 'f') + "' makes a path of " +
           "268 bytes under the default directory (#Program Files# taken as C:\\Program Files), "
           "longer than the 259 that Windows takes: the setup could not install the file; shorten "
           "the destination or the default directory"},
      {"a long path under a full default directory",
       "[Setup]\nTemplates=templates.res\nDefaultDir=D:\\" + std::string(200, 'd') +
           "\\\n[File:a]\nSource=app.exe\nDestination=sub/" + std::string(52, 'f') + "\n",
       true,
       "{dir}/setup.ini:6: [File:a] Destination 'sub/" + std::string(52, 'f') + "' makes a path " +
           "of 260 bytes under the default directory, longer than the 259 that Windows takes: the "
           "setup could not install the file; shorten the destination or the default directory"},
      {"a long path in the system directory",
       "[File:a]\nSource=app.exe\nDestination=" + std::string(240, 's') + "\nKind=shared\n", true,
       "{dir}/setup.ini:3: [File:a] Destination '" + std::string(240, 's') + "' makes a path of " +
           "260 bytes in the system directory, where shared files go (taken as "
           "C:\\WINDOWS\\SYSTEM32), longer than the 259 that Windows takes: the setup could not "
           "install the file; shorten the destination"},
      {"a long path in the fonts folder",
       "[File:a]\nSource=font.ttf\nDestination=" + std::string(240, 't') + ".ttf\nKind=fonts\n", true,
       "{dir}/setup.ini:3: [File:a] Destination '" + std::string(240, 't') + ".ttf' makes a path " +
           "of 261 bytes in the fonts folder (taken as C:\\WINDOWS\\Fonts), longer than the 259 "
           "that Windows takes: the setup could not install the file; shorten the destination"},
      {"a long name beside the setup file",
       "[File:a]\nSource=app.exe\nMode=external\nDestination=" + std::string(256, 'x') + "\n", true,
       "{dir}/setup.ini:4: [File:a] Destination '" + std::string(256, 'x') + "' has a name of 256 " +
           "bytes, longer than the 255 that Windows takes in one name: shorten it"},
      {"a long default directory with a folder macro",
       "[Setup]\nTemplates=templates.res\nDefaultDir=#System#\\" + std::string(240, 'd') + "\n",
       true,
       "{dir}/setup.ini:3: [Setup] DefaultDir '#System#\\" + std::string(240, 'd') + "' is 260 " +
           "bytes long with #System# taken as C:\\WINDOWS\\SYSTEM32, longer than the 259 that "
           "Windows takes: the setup would have no directory to install into; shorten it"},
      {"a path that only the temporary name makes too long",
       "[Setup]\nTemplates=templates.res\nDefaultDir=D:\\" + std::string(200, 'd') +
           "\n[File:a]\nSource=app.exe\nDestination=" + std::string(52, 'f') + "\n",
       true,
       "{dir}/setup.ini:6: [File:a] Destination '" + std::string(52, 'f') + "' makes a path of " +
           "256 bytes under the default directory, and one of 260" + TempFile +
           " or the default directory"},
      {"a dot in a folder name, none in the file's",
       "[Setup]\nTemplates=templates.res\nDefaultDir=D:\\" + std::string(100, 'd') + "." +
           std::string(99, 'd') + "\n[File:a]\nSource=app.exe\nDestination=" +
           std::string(52, 'f') + "\n",
       true,
       "{dir}/setup.ini:6: [File:a] Destination '" + std::string(52, 'f') + "' makes a path of " +
           "256 bytes under the default directory, and one of 260" + TempFile +
           " or the default directory"},
      {"a short extension in the Windows directory",
       "[File:a]\nSource=app.exe\nKind=windows\nDestination=" + std::string(245, 'w') + ".c\n",
       true,
       "{dir}/setup.ini:4: [File:a] Destination '" + std::string(245, 'w') + ".c' makes a path of " +
           "258 bytes in the Windows directory (taken as C:\\WINDOWS), and one of 260" + TempFile},
      {"a default directory that Windows cannot create",
       "[Setup]\nTemplates=templates.res\nDefaultDir=#Program Files#\\" + std::string(231, 'd') +
           "\n",
       true,
       "{dir}/setup.ini:3: [Setup] DefaultDir '#Program Files#\\" + std::string(231, 'd') +
           "' is 248 bytes long with #Program Files# taken as C:\\Program Files" + FolderLimit +
           ": the setup could not create the directory; shorten it"},
      {"a folder under the default directory that Windows cannot create",
       "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\n[File:a]\nSource=app.exe\n"
       "Destination=a/" + std::string(239, 's') + "/b.txt\n",
       true,
       "{dir}/setup.ini:6: [File:a] Destination 'a/" + std::string(239, 's') + "/b.txt' puts the "
           "file into a folder of 248 bytes under the default directory" + FolderLimit +
           ": the setup could not make the folder and install the file; shorten the "
           "destination's folders or the default directory"},
      {"a folder in the Windows directory that Windows cannot create",
       "[File:a]\nSource=app.exe\nKind=windows\nDestination=" + std::string(237, 'w') + "\\a.ini\n",
       true,
       "{dir}/setup.ini:4: [File:a] Destination '" + std::string(237, 'w') + "\\a.ini' puts the "
           "file into a folder of 248 bytes in the Windows directory (taken as C:\\WINDOWS)" +
           FolderLimit +
           ": the setup could not make the folder and install the file; shorten the "
           "destination's folders"},
      {"a long shortcut name",
       "[File:a]\nSource=app.exe\nShortcutName=" + std::string(252, 'n') + "\n", true,
       "{dir}/setup.ini:3: [File:a] ShortcutName '" + std::string(252, 'n') + "' has a name of 256 " +
           "bytes, longer than the 255 that Windows takes in one name: shorten it"},
      {"a desktop shortcut named with its .lnk", "[File:a]\nSource=app.exe\nDesktopName=Widget Pad.lnk\n",
       true,
       "{dir}/setup.ini:3: [File:a] DesktopName 'Widget Pad.lnk' ends in '.lnk'" + AddsLnk},
      {"a shortcut named with its .LNK",
       "[File:a]\nSource=app.exe\nShortcutFolders=Tools\nShortcutName=Widget.LNK\n", true,
       "{dir}/setup.ini:4: [File:a] ShortcutName 'Widget.LNK' ends in '.lnk'" + AddsLnk},

      // Folder macros of shortcuts.
      {"a misspelt shortcut macro", "[File:a]\nSource=app.exe\nShortcutFolders=Tools;#Start Menue#\n",
       true,
       "{dir}/setup.ini:3: [File:a] ShortcutFolders 'Tools;#Start Menue#' has the folder '#Start "
       "Menue#'" + NoMacro},
      {"a sub-folder of a shortcut macro", "[File:a]\nSource=app.exe\nShortcutFolders=#startup#\\Sub\n",
       true,
       "{dir}/setup.ini:3: [File:a] ShortcutFolders '#startup#\\Sub' has the folder "
       "'#startup#\\Sub'" + MacroAndMore},
      {"a separator after a shortcut macro",
       "[File:a]\nSource=app.exe\nShortcutFolders=Tools;#Startup#\\\n", true,
       "{dir}/setup.ini:3: [File:a] ShortcutFolders 'Tools;#Startup#\\' has the folder "
       "'#Startup#\\'" + MacroAndMore},
      {"a folder under the start menu", "[File:a]\nSource=app.exe\nShortcutFolders=#Start Menu#/Sub\n",
       true,
       "{dir}/setup.ini:3: [File:a] ShortcutFolders '#Start Menu#/Sub' has the folder "
       "'#Start Menu#/Sub'" + MacroAndMore},

      // An output that is one of the inputs.
      {"the output is a file to install", "[File:app]\nSource=app.exe\n", true,
       "{dir}/setup.ini:2: [File:app] Source: '{dir}/app.exe' is also the output file "
       "('{dir}/app.exe'), which the build would write over it; name another output file",
       {"setup.ini", "program.exe", "app.exe"}},
      {"the output is the templates, through a link", "[Setup]\nTemplates=templates.res\n", true,
       "{dir}/setup.ini:2: [Setup] Templates: '{dir}/templates.res' is also the output file "
       "('{dir}/link.res'), which the build would write over it; name another output file",
       {"setup.ini", "program.exe", "link.res"}},
      {"the output is a picture", "[Setup]\nTemplates=templates.res\nFramePicture=frame.bmp\n", true,
       "{dir}/setup.ini:3: [Setup] FramePicture: '{dir}/frame.bmp' is also the output file "
       "('{dir}/docs/../frame.bmp'), which the build would write over it; name another output "
       "file",
       {"setup.ini", "program.exe", "docs/../frame.bmp"}},

      // Device names with the superscript digits of the code page.
      {"a superscript digit in a device name", "[File:a]\nSource=app.exe\nDestination=bin/COM\u00B9.txt\n",
       true,
       "{dir}/setup.ini:3: [File:a] Destination 'bin/COM\u00B9.txt' has the name 'COM\u00B9.txt'" +
           Superscript},
      {"a superscript digit in a shortcut name",
       "[Setup]\nCodePage=1257\nTemplates=templates.res\n[File:a]\nSource=app.exe\nShortcutName=lpt\u00B3\n",
       true, "{dir}/setup.ini:6: [File:a] ShortcutName 'lpt\u00B3' has the name 'lpt\u00B3'" + Superscript},
  };
  // Every row gets its own ScratchDir holding the full set of inputs, so no row sees another row's
  // output and each uses only the files it names.
  for (const BuildErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // The bare setup program of the usual command line, and the MZ file without a PE header that
    // the uninstaller row names.
    dir.Write("program.exe", FakeProgram(2000, 300));
    // Text bytes, not a program: this is why the rows that mark app.exe as a font, module, screen
    // saver or file to run are refused.
    dir.Write("app.exe", TextBytes(300));
    dir.Write("docs/readme.txt", TextBytes(30));
    // The full set, then sets each lacking one template: partial.res lacks 4, windowed.res 1,
    // fixed.res 7 and noinfo.res 3, the numbers the matching rows' messages name.
    WriteTemplates(dir);
    WriteTemplates(dir, "partial.res", {0, 1, 2, 3, 5, 6, 7, 8});
    WriteTemplates(dir, "windowed.res", {0, 2, 3, 4, 5, 6, 7, 8});
    WriteTemplates(dir, "fixed.res", {0, 1, 2, 3, 4, 5, 6, 8});
    WriteTemplates(dir, "noinfo.res", {0, 1, 2, 4, 5, 6, 7, 8});
    // damaged.res carries its broken dialog as number 5 and itemdata.res as number 7, the dialog
    // numbers the two damaged-template rows expect.
    WriteTemplatesWith(dir, "damaged.res", 5, DamagedDialog());
    WriteTemplatesWith(dir, "itemdata.res", 7, DialogWithItemData());
    BmpSpec v5;
    // 124 bytes is the size of BITMAPV5HEADER; the row refuses it in favour of the 40-byte
    // BITMAPINFOHEADER.
    v5.headerSize = 124;
    dir.Write("v5.bmp", MakeBmp(v5));
    dir.Write("font.ttf", MakeFont("Example Sans"));
    dir.Write("fonts.ttc", FontCollection());
    WritePeFiles(dir);
    // The FramePicture that one row also names, through "docs/../frame.bmp", as the output.
    dir.Write("frame.bmp", MakeBmp(8, 8, 24));
    // link.res leads to templates.res, so the output named link.res is the templates file reached
    // through a link, and the tool must follow the link to refuse it.
    std::filesystem::create_symlink(dir / "templates.res", dir / "link.res");
    // The relative target "loop" resolves, in the scratch directory, to the link itself, so
    // opening loop or loop/app.exe fails with ELOOP, "Too many levels of symbolic links".
    std::filesystem::create_symlink("loop", dir / "loop");
    // Written last, after every input exists, so the tool reads a script whose named files are all
    // in place.
    dir.Write("setup.ini", c.complete ? Completed(c.script) : c.script);
    std::vector<std::string> arguments;
    // Joined to the same directory path that Replaced puts in place of {dir}.
    for (const std::string& name : c.arguments) arguments.push_back((dir / name).string());
    std::string errors;
    // RunTool returns the tool's exit status and leaves its standard error in errors.
    EXPECT_EQ(c.exitCode, RunTool(arguments, &errors));
    // Standard error must be exactly this one line; a second message or any warning before it
    // fails the row.
    EXPECT_EQ("mksetup: error: " + Replaced(c.expected, "{dir}", dir.path().string()) + "\n", errors);
    // A refused build must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "setup.exe"));
  }
}

// What the wizard needs follows from what it shows: a setup of one start
// page needs the frame, that page's template and its texts only; the
// information page, skipped when its text is empty, needs nothing then.
TEST(BuildErrors, ASetupNeedsOnlyTheTextsAndTemplatesOfThePagesItShows) {
  // Here both builds must succeed, with inputs that the first table would refuse if those pages
  // were shown.
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  // Only the frame (0) and the progress page (4): enough for StartPage=4, which shows no other
  // page.
  WriteTemplates(dir, "progress.res", {0, 4});
  // Lacks 1, 3 and 7, the full-screen frame, information page and directory browser that the first
  // table's rows say are needed only when those are shown.
  WriteTemplates(dir, "noinfo.res", {0, 2, 4, 5, 6, 8});
  std::string errors;
  // Only [Strings4] 1, the title and the three captions are given, with no DefaultDir and no
  // files.
  EXPECT_EQ(0, BuildInDir(dir,
                          "[Setup]\nTemplates=progress.res\nStartPage=4\n[Strings4]\n1=Installing\n"
                          "[Strings6]\n0=Setup\n[Strings7]\n0=Back\n1=Next\n2=Cancel\n",
                          &errors))
      << errors;
  // A network name as the default directory counts as a full path.
  EXPECT_EQ(0, BuildInDir(dir, "[Setup]\nTemplates=noinfo.res\nDefaultDir=\\\\server\\share\\App\n" +
                                   WizardTexts(), &errors))
      << errors;
}

// A message is needed only where the setup has what shows it: a start page
// leaves Next and Cancel to the frame, an error text without "%s" ("%%s" is
// a percent sign and an s) shows no error's message, a font or a file
// beside the setup is never checked for being read-only, only a file
// extracted into the installation directory is asked about when it is in
// use, and a setup without files checks none. Messages 4, 29 and 31 are
// never needed (SetupMessages lacks them): the checking status is a passing
// text, an empty 29 keeps the newer file without asking, and an empty 31 is
// not shown.
TEST(BuildErrors, MessagesOfWhatTheSetupDoesNotHaveAreNotNeeded) {
  // Every build here must succeed, with messages left out that nothing in that script shows.
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("app.exe", TextBytes(300));
  dir.Write("font.ttf", MakeFont("Example Sans"));
  WriteTemplates(dir);
  // In order: the directory page alone and the finish page alone, each without [Strings5] 4; the
  // progress page alone with only message 22; no files with a few messages; a file beside the
  // setup; a font whose error text has "%%s"; and a file in the Windows directory whose error text
  // lacks "%s".
  const std::string scripts[] = {
      "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\nStartPage=2\n[File:app]\nSource=app.exe\n"
      "[Strings5]\n1=Done\n[Strings6]\n0=Setup\n",
      "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\nStartPage=5\n[File:app]\nSource=app.exe\n"
      "[Strings5]\n1=Done\n[Strings6]\n0=Setup\n",
      "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\nStartPage=4\n[File:app]\nSource=app.exe\n"
      "CheckVersion=yes\nVersion=1.0.0.0\n[Strings6]\n0=Setup\n22=%s is in use\n",
      "[Strings6]\n0=Setup\n5=Cannot create\n6=Create it?\n11=Too little space\n13=Stop?\n"
      "14=Cancel?\n15=Cancelled\n16=Cannot open %s\n",
      "[File:ext]\nSource=app.exe\nMode=external\n" + MessagesWithout({7, 21, 22, 28, 30}),
      "[File:font]\nSource=font.ttf\nKind=fonts\n[Strings5]\n1=Done\n4=Failed (100%%sure).\n" +
          MessagesWithout({7, 16, 17, 21, 22, 28, 30}),
      "[File:win]\nSource=app.exe\nKind=windows\n[Strings5]\n1=Done\n4=Setup failed.\n" +
          MessagesWithout({16, 17, 21, 22, 28, 30}),
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    std::string errors;
    // Each script is built on its own and must exit with 0; errors is printed only when it does
    // not.
    EXPECT_EQ(0, BuildInDir(dir, Completed(script), &errors)) << errors;
  }
}

// The prompt for the next disk, and the question whether to stop that its
// Cancel asks, are needed when the build writes continuation volumes, also
// for the progress page alone; a volume size that the setup does not reach
// needs no prompt.
TEST(BuildErrors, TheDiskPromptIsNeededWhenTheBuildWritesVolumes) {
  // Here the same scripts are refused or built depending only on the volume size.
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  // 20000 bytes of data against a 10000-byte volume: as the refusal below shows, the build then
  // expects continuation volumes.
  dir.Write("data.bin", NoiseBytes(20000, 4));
  WriteTemplates(dir);
  // Writes setup.ini on each call, so each build reads only the script it was given.
  auto build = [&dir](const std::string& script, const char* volumeSize, std::string* errors) {
    dir.Write("setup.ini", Completed(script));
    return RunTool({"--volume-size", volumeSize, (dir / "setup.ini").string(),
                    (dir / "program.exe").string(), (dir / "setup.exe").string()},
                   errors);
  };
  // Every message but 28, the prompt for the next disk.
  const std::string whole = "[File:data]\nSource=data.bin\n" + MessagesWithout({28});
  // The progress page alone with message 22 only; 13 and 28 are the ones volumes add.
  const std::string progressOnly =
      "[Setup]\nTemplates=templates.res\nDefaultDir=C:\\App\nStartPage=4\n[File:data]\nSource=data.bin\n"
      "[Strings6]\n0=Setup\n22=%s is in use\n";
  const std::string d = dir.path().string();
  std::string errors;
  // The line number 3 is where whole's [Strings6] header stands, after [File:data] and its Source
  // line.
  EXPECT_EQ(1, build(whole, "10000", &errors));
  EXPECT_EQ("mksetup: error: " + d + "/setup.ini:3: " + Shown + "[Strings6] 28 (insert the next disk)" +
                GiveEach + "\n",
            errors);
  // Neither the setup nor its first continuation volume may be written for a refused build.
  EXPECT_FALSE(std::filesystem::exists(dir / "setup.exe"));
  EXPECT_FALSE(std::filesystem::exists(dir / "setup.D01"));
  EXPECT_EQ(1, build(progressOnly, "10000", &errors));
  EXPECT_EQ("mksetup: error: " + d + "/setup.ini:7: " + Shown +
                "[Strings6] 13 (stop the installation?), [Strings6] 28 (insert the next disk)" +
                GiveEach + "\n",
            errors);
  // With 1M volumes the 20000-byte data never reaches a second volume, so neither script needs the
  // prompt.
  EXPECT_EQ(0, build(whole, "1M", &errors)) << errors;
  EXPECT_EQ(0, build(progressOnly, "1M", &errors)) << errors;
  // Without --volume-size at all the progress-page script builds as well.
  EXPECT_EQ(0, BuildInDir(dir, Completed(progressOnly), &errors)) << errors;
}

// The program reads each '/' of the default directory as '\\', so the
// full paths written with slashes build.
TEST(BuildErrors, ADefaultDirectoryWithSlashesIsAFullPathAsWithBackslashes) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  WriteTemplates(dir);
  // A drive root with '/', a network name written with '/', one that mixes "/\" at its start, and
  // a folder macro followed by '/'.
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

// Files that are what their marks say build: a real font, a real DLL that
// registers itself, the real setup program as the uninstaller, a batch file
// to run. Names that differ after the case folding, the same name in
// folders of different kinds, a path of exactly 259 bytes, and in code page
// 1250 (where 0xB9 is a letter) "COM" and that byte, are all good. The
// folders of shortcuts are stored with '\'.
TEST(BuildErrors, WhatTheMarksAndPathsAllowBuilds) {
  // One build holding every file kind and name that must pass, then a look at how shortcut folders
  // are stored in it.
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("font.ttf", RealFont());
  dir.Write("module.dll", RealSelfRegisteringDll());
  dir.Write("uninst.exe", RealSetupProgram());
  // A default hand-made PE passes as a program for the screen saver.
  dir.Write("saver.scr", MakePe({}));
  dir.Write("run.bat", "@echo off\r\n");
  dir.Write("a.txt", TextBytes(100));
  WriteTemplates(dir);
  // C:\, the folder, '\', the name and ".txt": 259 bytes.
  const std::string longDir = std::string(200, 'd'), longName = std::string(51, 'n');
  // The shortcut Run sits in four distinct folders, Tools\Extra, #Start Menu#, Tools\Extra2 and
  // Tools, so none clashes; a.txt goes to the installation, Windows and system directories without
  // a clash.
  const std::string script =
      "[Setup]\nTemplates=templates.res\nUninstallName=Example\nCodePage=1250\n"
      "DefaultDir=C:\\" + longDir + "\n"
      "[File:font]\nSource=font.ttf\nKind=fonts\n"
      "[File:module]\nSource=module.dll\nRegistration=module\n"
      "[File:uninst]\nSource=uninst.exe\nUninstaller=yes\n"
      "[File:saver]\nSource=saver.scr\nRegistration=screensaver\nKind=windows\n"
      "[File:run]\nSource=run.bat\nRole=run\nShortcutFolders=Tools/Extra;#Start Menu#\n"
      "ShortcutName=Run\nDesktopName=Run\n"
      "[File:a]\nSource=a.txt\nShortcutFolders=Tools\\Extra2;Tools\nShortcutName=Run\n"
      "[File:windows]\nSource=a.txt\nKind=windows\n"
      "[File:shared]\nSource=a.txt\nKind=shared\n"
      "[File:b]\nSource=a.txt\nDestination=a\\a.txt\n"
      "[File:c]\nSource=a.txt\nDestination=\xB9.txt\n"
      "[File:d]\nSource=a.txt\nDestination=COM\xB9.txt\n"
      "[File:long]\nSource=a.txt\nDestination=" + longName + ".txt\n";
  std::string errors;
  // ASSERT, since the reads below need a setup.exe.
  ASSERT_EQ(0, BuildInDir(dir, Completed(script), &errors)) << errors;
  // The block numbered 0x1243 is read as the file list; the twelve [File:...] sections give twelve
  // records, in script order.
  std::vector<ReadRecord> records = ParseFileList(ReadSetupFile(dir / "setup.exe").Find(0x1243)->body);
  ASSERT_EQ(12u, records.size());
  // records[4] is [File:run], the fifth section: its "Tools/Extra" is stored as "Tools\Extra", and
  // strings[1] holds the folder list.
  EXPECT_EQ("Tools\\Extra;#Start Menu#", records[4].strings[1]);
  // records[5] is [File:a], whose folders were already written with '\' and are stored unchanged.
  EXPECT_EQ("Tools\\Extra2;Tools", records[5].strings[1]);
}

// WinExec starts DOS and 16-bit Windows programs on the 32-bit Windows
// versions: any file that begins with MZ and has no PE header may run, as
// may a 32-bit program and a batch file.
TEST(BuildErrors, WhatWinExecStartsMayRun) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  // No new header at all (a DOS program), then "NE", "LE", a real 32-bit program and a .cmd file:
  // each must build with Role=run.
  dir.Write("dos.exe", MzProgram(""));
  dir.Write("win16.exe", MzProgram("NE"));
  dir.Write("vxd.exe", MzProgram("LE"));
  dir.Write("real.exe", RealSetupProgram());
  dir.Write("run.cmd", "@echo off\r\n");
  WriteTemplates(dir);
  for (const char* source : {"dos.exe", "win16.exe", "vxd.exe", "real.exe", "run.cmd"}) {
    SCOPED_TRACE(source);
    std::string errors;
    EXPECT_EQ(0, BuildInDir(dir, Completed(std::string("[File:run]\nSource=") + source +
                                           "\nRole=run\n"),
                            &errors))
        << errors;
  }
}

// The limits of the paths and folders that the program makes, met exactly:
// a temporary name of 259 bytes for a destination without an extension, a
// folder of 247 bytes under the default directory and in the Windows
// directory, and a default directory of 247 bytes and a trailing '\'.
TEST(BuildErrors, PathsAndFoldersAtTheLimitsBuild) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("a.txt", TextBytes(100));
  WriteTemplates(dir);
  // C:\, the folder, '\' and the name: 255 bytes, 259 with ".$$A".
  const std::string longDir = "C:\\" + std::string(200, 'd');
  std::string errors;
  // [File:b]'s folder is 203 + 1 + 43 = 247 bytes, and [File:c]'s is C:\WINDOWS (10) + 1 + 236 =
  // 247: each is the largest folder allowed.
  EXPECT_EQ(0, BuildInDir(dir,
                          Completed("[Setup]\nTemplates=templates.res\nDefaultDir=" + longDir +
                                    "\n[File:a]\nSource=a.txt\nDestination=" +
                                    std::string(51, 'n') + "\n[File:b]\nSource=a.txt\n"
                                    "Destination=" + std::string(43, 'f') + "\\b.txt\n"
                                    "[File:c]\nSource=a.txt\nKind=windows\nDestination=" +
                                    std::string(236, 'w') + "\\c.ini\n"),
                          &errors))
      << errors;
  EXPECT_EQ(0, BuildInDir(dir,
                          Completed("[Setup]\nTemplates=templates.res\nDefaultDir=C:\\" +
                                    std::string(244, 'd') + "\\\n[File:a]\nSource=a.txt\n"),
                          &errors))
      << errors;
}

// Names that only resemble the refused ones build: a root's name later in
// the key or as the start of a longer name, ".lnk" inside a shortcut's
// name. A setup of one start page whose files go elsewhere than the
// installation directory needs no default directory.
TEST(BuildErrors, NamesThatOnlyResembleTheRefusedOnesBuild) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("a.txt", TextBytes(100));
  WriteTemplates(dir);
  std::string errors;
  // "HKLM" later in the key, as the start of a longer first name, "HKEY_USERS2" that only begins
  // with a root's name, and a plain key: none begins with a whole root name.
  for (const char* key : {"Software\\HKLM", "HKLMSoftware\\Acme", "HKEY_USERS2\\Acme", "Software"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(0, BuildInDir(dir, Completed(std::string("[InstallDir]\nRegKey=") + key + "\n"), &errors))
        << errors;
  }
  // ".lnk" in the middle of a name, not at its end, where the setup adds its own.
  EXPECT_EQ(0, BuildInDir(dir,
                          Completed("[File:a]\nSource=a.txt\nShortcutName=Read.lnk me\n"
                                    "DesktopName=a.lnk.txt\n"),
                          &errors))
      << errors;
  // StartPage=4 skips the directory page, but one file goes to the Windows directory and the other
  // beside the setup, so none needs an installation directory.
  EXPECT_EQ(0, BuildInDir(dir,
                          Completed("[Setup]\nTemplates=templates.res\nStartPage=4\n[File:w]\n"
                                    "Source=a.txt\nKind=windows\n[File:x]\nSource=a.txt\n"
                                    "Mode=external\n"),
                          &errors))
      << errors;
}

// Continuation volumes are outputs too: OUTPUT.D01 must not be an input.
TEST(BuildErrors, AVolumeOfTheOutputThatIsAnInputIsRefused) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  // setup.D01 is volume 1 of the output setup.exe, and here it is also the only file to install.
  dir.Write("setup.D01", NoiseBytes(20000, 4));
  WriteTemplates(dir);
  dir.Write("setup.ini", Completed("[File:data]\nSource=setup.D01\n"));
  std::string errors;
  // The 10000-byte volume size makes the build plan a continuation volume, which it then finds
  // among the inputs.
  EXPECT_EQ(1, RunTool({"--volume-size", "10000", (dir / "setup.ini").string(),
                        (dir / "program.exe").string(), (dir / "setup.exe").string()},
                       &errors));
  std::string d = dir.path().string();
  EXPECT_EQ("mksetup: error: " + d + "/setup.ini:2: [File:data] Source: '" + d +
                "/setup.D01' is also volume 1 of the output ('" + d +
                "/setup.D01'), which the build would write over it; name another output file\n",
            errors);
  // The input must be untouched: the refusal comes before anything is written over it.
  EXPECT_EQ(NoiseBytes(20000, 4), ReadBytes(dir / "setup.D01"));
  EXPECT_FALSE(std::filesystem::exists(dir / "setup.exe"));
}

// The Example in README.md builds a complete setup from the files it names.
TEST(BuildErrors, TheReadmeExampleBuilds) {
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  // The files that the README's example names, at the paths it uses.
  dir.Write("build/example.exe", RealSetupProgram());
  dir.Write("build/uninst.exe", MakePe({}));
  dir.Write("doc/example.txt", TextBytes(2000));
  dir.Write("art/frame.bmp", MakeBmp(120, 240, 8));
  // The templates under the name dialogs.res.
  WriteTemplates(dir, "dialogs.res");
  std::string example = ReadmeExample();
  // An empty extraction would only be refused as an empty script, so it stops the test before any
  // build.
  ASSERT_FALSE(example.empty());
  std::string errors;
  EXPECT_EQ(0, BuildInDir(dir, example, &errors)) << errors;
}

// The tool accepts a filled text exactly when the program, filling it,
// leaves no directive and no doubled percent sign on the screen.
TEST(BuildErrors, AcceptedDirectivesAreThoseTheProgramFillsCompletely) {
  // Plain texts, one and two directives, the other directive, "%%", stray and trailing '%',
  // widths, other conversions and "%%" beside a directive, each tried in every filled text.
  const char* const texts[] = {"", "plain", "%s", "%d", "%d MB", "In %s.", "100%% %s", "%%",
                               "%s %s", "%d %d", "%s %d", "%", "50% off %s", "%i", "%5d",
                               "%%%s", "%%%d", "%S", "a%", "%%s", "%ls"};
  // FilledTexts lists each text the program fills: its group and index, its one directive, and
  // whether the program fills the text only when that directive is in it.
  for (const FilledText& filled : FilledTexts()) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::to_string(filled.group) + "," + std::to_string(filled.index) + ": " + text);
      std::string directive = std::string("%") + filled.directive;
      // A text that is filled only when it has the directive counts as filled when the substring
      // is found; "%%s" contains "%s", so it counts as filled and its "%%" is expected as a single
      // '%'.
      bool filledByProgram = !filled.filledOnlyWithIt || std::string(text).find(directive) != std::string::npos;
      // 64 bytes hold the longest text here with "C:\x" or "7" in place of its directive.
      char shown[64];
      if (filledByProgram) {
        // Fills the text as the program does: a number, 7, for 'd', and the path C:\x for 's'.
        if (filled.directive == 'd') FillTextNumber(shown, sizeof shown, text, 7);
        else FillTextDirective(shown, sizeof shown, text, 's', "C:\\x");
      } else {
        // A text the program does not fill is shown unchanged, so "%%" stays as two signs.
        std::snprintf(shown, sizeof shown, "%s", text);
      }
      // The program's result for an accepted text: the value in place of
      // the one directive, "%%" as "%" where it fills, the rest as written.
      std::string expected;
      int directives = 0;
      bool clean = true;
      // Rebuilds the shown text by hand and marks the text unclean when a percent sign would reach
      // the screen as written.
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
          // In a filled text any leftover percent sign is a fault; in an unfilled one only "%%" or
          // '%' before a letter, so "a%" and "50% off" stay clean there while "%s" does not.
          bool looksLikeDirective = p[1] == '%' || std::isalpha(uint8_t(p[1]));
          // A trailing '%' has '\0' after it, which is not a letter, so in an unfilled text it
          // stays clean.
          if (filledByProgram || looksLikeDirective) clean = false;
          expected += *p;
        }
      }
      // The tool's check: an empty DirectiveProblem means the text is accepted.
      bool accepted = DirectiveProblem(filled, text).empty();
      // The tool must accept exactly the texts that the hand-made model calls clean; the shown
      // text is printed when they differ.
      EXPECT_EQ(clean, accepted) << shown;
      // For an accepted text, what the program shows must match the model character for character.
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
  // The LF build is the reference: every other ending must give the same bytes.
  ASSERT_EQ(0, BuildInDir(dir, script, &errors)) << errors;
  const Bytes lf = ReadBytes(dir / "setup.exe");
  // Each run rewrites the script with its line ends: CR LF, CR alone, or a mix of the three.
  for (const char* end : {"\r\n", "\r", "mixed"}) {
    SCOPED_TRACE(end == std::string("\r") ? "CR" : end);
    std::string text;
    int line = 0;
    for (char c : script) {
      // Only '\n' is replaced; every other character of the script is copied as it stands.
      if (c != '\n') text += c;
      else if (end != std::string("mixed")) text += end;
      else text += (++line % 3 == 0 ? "\n" : line % 3 == 1 ? "\r" : "\r\n");
    }
    EXPECT_EQ(0, BuildInDir(dir, text, &errors)) << errors;
    // Same bytes as the LF build: the line ends leave no trace in the output.
    EXPECT_EQ(lf, ReadBytes(dir / "setup.exe"));
  }
  EXPECT_EQ(1, BuildInDir(dir, "[Setup]\rDirEditable=yes\rFullScreen=maybe\r", &errors));
  EXPECT_EQ("mksetup: error: " + (dir / "setup.ini").string() +
                ":3: [Setup] FullScreen: bad value 'maybe' (expected yes, no, true, false, on, "
                "off, 1 or 0)\n",
            errors);
}

// A refused run that shares one scratch directory with the other runs in its list, unlike the
// first table's rows.
struct RefusedRun {
  const char* what;
  std::string script;  // completed with what a setup needs
  std::vector<std::string> arguments;  // names in the scratch directory
  std::string expected;  // after "mksetup: error: "; {dir} is the scratch directory
  // As in BuildErrorCase, 2 marks a command line whose files stand in one another's places.
  int exitCode = 1;  // 2: the files of the command line in one another's places
};

// Runs each case in dir, as a user without root's rights when asked.
void ExpectRefusedRuns(const ScratchDir& dir, const std::vector<RefusedRun>& runs,
                       bool unprivileged = false) {
  // The runs share dir, so the files made before the list are all in place, and setup.ini is
  // rewritten for each run.
  for (const RefusedRun& run : runs) {
    SCOPED_TRACE(run.what);
    // Completed is used even for an empty script, so each run's script passes and only the command
    // line or the given key is at fault.
    dir.Write("setup.ini", Completed(run.script));
    std::vector<std::string> arguments;
    for (const std::string& name : run.arguments) arguments.push_back((dir / name).string());
    std::string errors;
    EXPECT_EQ(run.exitCode,
              unprivileged ? RunToolUnprivileged(arguments, &errors) : RunTool(arguments, &errors));
    EXPECT_EQ("mksetup: error: " + Replaced(run.expected, "{dir}", dir.path().string()) + "\n",
              errors);
  }
}

// Each of these was taken, or refused with a message that said something
// else: a missing output folder was one that cannot be written to, the
// program and the output in each other's place made "cannot read the setup
// program".
TEST(BuildErrors, ValuesOutOfRangeAndFilesInTheWrongPlaceAreNamed) {
  // Here both ranges and command-line mistakes are refused with messages that name them.
  ScratchDir dir;
  dir.Write("program.exe", FakeProgram(2000, 300));
  dir.Write("art/frame.bmp", MakeBmp(4, 4, 24));
  WriteTemplates(dir);
  Bytes built = FakeProgram(2000, 300);
  // Little-endian 0xD0, 0x07 is 0x07D0 = 2000, the value the message below reports.
  built[306] = 0xD0, built[307] = 0x07;  // the SetupDataOffset that mksetup writes: 2000
  dir.Write("built.exe", built);
  // A FIFO, which the tool must refuse as not a regular file.
  ASSERT_EQ(0, mkfifo((dir / "pipe").c_str(), 0644));
  const std::vector<std::string> usual = {"setup.ini", "program.exe", "setup.exe"};
  // The tail that follows each bad colour.
  const std::string colour =
      " (expected R,G,B, each 0 to 255, or a COLORREF number 0x00BBGGRR, 0 to 0xFFFFFF)";
  // The order matters: "SCRIPT OUTPUT PROGRAM" expects setup.exe to be absent, which holds because
  // every run before it is refused.
  ExpectRefusedRuns(
      dir,
      {
          {"a weight above 1000", "[TextStyle]\nWeight=1001\n", usual,
           "{dir}/setup.ini:2: [TextStyle] Weight: bad number '1001' (expected 0 to 1000)"},
          {"a negative weight", "[TextStyle]\nWeight=-400\n", usual,
           "{dir}/setup.ini:2: [TextStyle] Weight: bad number '-400' (expected 0 to 1000)"},
          {"a shadow colour above 0xFFFFFF", "[TextStyle]\nShadowColor=0x1000000\n", usual,
           "{dir}/setup.ini:2: [TextStyle] ShadowColor: bad colour '0x1000000'" + colour},
          {"a text colour with a palette byte", "[TextStyle]\nTextColor=0x02FFFFFF\n", usual,
           "{dir}/setup.ini:2: [TextStyle] TextColor: bad colour '0x02FFFFFF'" + colour},
          {"a byte that is neither a flag nor a number", "[TextStyle]\nItalic=maybe\n", usual,
           "{dir}/setup.ini:2: [TextStyle] Italic: bad value 'maybe' (expected yes, no, true, "
           "false, on, off, 1 or 0, or a number 0 to 255)"},
          {"a flag of a file", "[File:app]\nSource=program.exe\nCheckVersion=y\n", usual,
           "{dir}/setup.ini:3: [File:app] CheckVersion: bad value 'y' (expected yes, no, true, "
           "false, on, off, 1 or 0)"},
          {"a code page that is no ANSI code page", "[Setup]\nCodePage=65001\n", usual,
           "{dir}/setup.ini:2: [Setup] CodePage: bad value '65001' (expected an ANSI code page: "
           "874, 932, 936, 949, 950, 1250 to 1258)"},
          {"a choice that is not among those a key takes", "[File:app]\nSource=program.exe\nKind=system\n",
           usual,
           "{dir}/setup.ini:3: [File:app] Kind: bad value 'system' (expected installdir, windows, "
           "shared or fonts)"},
          {"a source that is no file", "[File:app]\nSource=pipe\n", usual,
           "{dir}/setup.ini:2: [File:app] Source: cannot read the source file '{dir}/pipe' (not a "
           "regular file)"},
          {"a source that grows while it is read (the kernel's files say 0 bytes)",
           "[File:app]\nSource=/proc/version\n", usual,
           "{dir}/setup.ini:2: [File:app] Source: '/proc/version' grew while it was read: it had 0 "
           "bytes when it was opened, and more came after them; build again when nothing writes "
           "to it"},
          {"the output's folder does not exist", "", {"setup.ini", "program.exe", "out/setup.exe"},
           "{dir}/out/setup.exe: there is no folder '{dir}/out' to write it in; make the folder "
           "first, or name another output"},
          {"the output's folder is a file", "", {"setup.ini", "program.exe", "program.exe/setup.exe"},
           "{dir}/program.exe/setup.exe: '{dir}/program.exe' is a file, not a folder to write the "
           "output in"},
          {"SCRIPT OUTPUT PROGRAM", "", {"setup.ini", "setup.exe", "program.exe"},
           "{dir}/setup.exe: there is no such file to read as the setup program; " + Order +
               ", and PROGRAM.exe is the bare setup program (setup.exe)",
           2},
          {"SCRIPT OUTPUT PROGRAM after a build", "", {"setup.ini", "built.exe", "program.exe"},
           "{dir}/built.exe: already carries setup data (its SetupDataOffset is 2000), as a setup "
           "file that mksetup built does; " + Order +
               ", and PROGRAM.exe is the bare setup program (setup.exe)",
           2},
          {"a folder for the program", "", {"setup.ini", "art", "setup.exe"},
           "{dir}/art: this is a folder, not the setup program; " + Order +
               ", and PROGRAM.exe is the bare setup program (setup.exe)",
           2},
      });
  // The ends of the ranges build: weight 1000, colour 0xFFFFFF, and 255,255,255 as R,G,B.
  EXPECT_EQ(0, BuildInDir(dir, Completed("[TextStyle]\nWeight=1000\nShadowColor=0xFFFFFF\n"
                                         "TextColor=255,255,255\n")));
  // Weight 0, the lower end, builds too.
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
  // Read and search for all but write only for the owner, so the user nobody cannot create files
  // in the scratch directory itself.
  const fs::perms readable = fs::perms::owner_all | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  fs::permissions(dir.path(), readable);
  // out is writable by all, which is why the unprivileged runs write their output there.
  fs::permissions(dir / "out", fs::perms::all);
  // Read and search only, for the run that may not create its output.
  fs::permissions(dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  // No permissions at all: nothing under locked can be reached, which the message names as the
  // folder on the path.
  fs::permissions(dir / "locked", fs::perms::none);
  fs::permissions(dir / "secret.exe", fs::perms::none);
  // The scratch directory is removed with what it holds.
  struct Restore {
    const ScratchDir& dir;
    ~Restore() {
      // owner_all lets the owner list, enter and remove what these entries hold.
      for (const char* name : {"locked", "secret.exe", "readonly"})
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    }
  } restore{dir};

  std::string errors;
  // A result of -1 is taken as the failure to run as nobody; the test stops there rather than
  // report wrong messages.
  ASSERT_NE(-1, RunToolUnprivileged({"--help"}, &errors))
      << "this test runs as root and cannot give up root to run as the user nobody";
  // Every output goes under out, the one folder nobody may write to, except the run that tests
  // readonly.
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
          {"a script that cannot be read", "", {"secret.exe", "program.exe", "out/setup.exe"},
           "{dir}/secret.exe: cannot read the setup script (Permission denied)"},
          {"an output folder that cannot be written to", "", {"setup.ini", "program.exe",
           "readonly/setup.exe"},
           "{dir}/readonly/setup.exe: cannot create a file in its folder '{dir}/readonly' "
           "(Permission denied); choose a folder that you may write to"},
      },
      true);
}

}  // namespace
