/*
 * Checks a parsed setup script against what the built setup needs when it runs on the user's PC,
 * and throws a BuildError naming the script, a line and the key when a check fails.
 * CheckScriptRules runs the checks that need only the script, in a fixed order, and the first
 * failure ends the run. CheckShownTemplates runs on its own because it also needs the dialog
 * templates read from the .res file. Both rely on ShownPages to decide which of the seven wizard
 * pages are shown. GroupString, HasText and KeyName look up and name the strings of the numbered
 * groups.
 */
#include "mksetup/setup_rules.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "mksetup/build_error.h"
#include "mksetup/installed_paths.h"
#include "mksetup/script_parser.h"
#include "mksetup/text_directives.h"
#include "package/file_list.h"
#include "package/setup_layout.h"

namespace {

// Pages are numbered 0 to 6. A StartPage of WholeWizard means every page, and any other StartPage
// means that page alone.
constexpr int PageCount = 7;
constexpr uint16_t WholeWizard = 0xFFFF;
// Template of each page, and what the page is, for messages.
constexpr int PageTemplate[PageCount] = {5, 3, 2, 5, 4, 6, 8};
const char* const PageName[PageCount] = {"welcome page", "information page", "directory page",
                                         "ready page", "progress page", "finish page",
                                         "closing page"};
// Indexed by template number, for messages. Templates 0 and 1 are the two frames, and
// CheckShownTemplates needs one of them, chosen by FullScreen.
const char* const TemplateName[TemplateCount] = {
    "the windowed frame", "the full-screen frame", "the directory page",
    "the information page", "the progress page", "the welcome and ready pages",
    "the finish page", "the directory browser", "the closing page"};
// These template and page numbers are singled out by the rules, and they must agree with the
// indices of the tables above.
constexpr int BrowserTemplate = 7;
constexpr int DirectoryPage = 2;
constexpr int InformationPage = 1;
constexpr int ClosingPage = 6;

const std::string ExampleHint = "see the Example in tools/mksetup/README.md";

void CheckNotEmpty(const SetupScript& script) {
  // sectionCount counts every section of the document. A script with none fails here with a single
  // message, instead of the later checks' long lists of missing texts.
  if (script.sectionCount == 0)
    throw BuildError(Located(script.fileName, 0,
                             "the script is empty: a setup needs its page texts ([Strings0] to "
                             "[Strings7]), its dialog templates (Templates in [Setup]) and its "
                             "files; " + ExampleHint));
}

// The setup title, the frame's three captions and the main text of every
// page that shows one (the closing page's texts are its template's own).
void CheckWizardTexts(const SetupScript& script) {
  struct Needed {
    int group, index;
    std::string what;
  };
  std::vector<Needed> needed = {{6, 0, "the setup title"},
                                {7, 0, "the Back button's caption"},
                                {7, 1, "the Next button's caption"},
                                {7, 2, "the Cancel button's caption"}};
  // The closing page is left out because its texts come from its template. The information page is
  // in the list without its text only when StartPage names it, so only then can its main text be
  // missing here.
  for (int page : ShownPages(script))
    if (page != ClosingPage)
      needed.push_back({page, 1, std::string("the ") + PageName[page] + "'s main text"});
  // Every missing text goes into one message, placed at the line of the first missing text's
  // group. For example, a script missing only the Next caption gets "[Strings7] 1 (the Next
  // button's caption)" at the line of [Strings7].
  std::string missing;
  int line = 0;
  for (const Needed& n : needed) {
    if (HasText(script, n.group, n.index)) continue;
    if (missing.empty()) line = script.groupLines[n.group];
    missing += (missing.empty() ? "" : ", ") + KeyName(n.group, n.index) + " (" + n.what + ")";
  }
  if (!missing.empty())
    throw BuildError(Located(script.fileName, line,
                             "texts that the wizard shows are missing or empty: " + missing +
                                 "; without them its pages and buttons are blank; give them (" +
                                 ExampleHint + ")"));
}

void CheckDirectives(const SetupScript& script) {
  // Each text that the program fills in at run time must hold the directive it fills. A text the
  // script does not give is skipped here and left to the other checks. A failure points at that
  // string's own line.
  for (const FilledText& filled : FilledTexts()) {
    const std::string* text = GroupString(script, filled.group, filled.index);
    if (text == nullptr) continue;
    std::string problem = DirectiveProblem(filled, *text);
    if (!problem.empty())
      throw BuildError(Located(script.fileName,
                               script.stringLines[filled.group][std::size_t(filled.index)],
                               KeyName(filled.group, filled.index) + ": " + problem));
  }
}

// Without a default directory the installation directory starts empty:
// the directory page shows an empty folder, which Next refuses as one that
// cannot be created, and a setup that shows no directory page installs
// into no folder at all. Files that go elsewhere need none.
void CheckNoDefaultDirectoryNeeded(const SetupScript& script) {
  const std::string give =
      "; give the default installation directory (DefaultDir=#Program Files#\\Example, for one)";
  std::vector<int> pages = ShownPages(script);
  // ShownPages includes the directory page unless StartPage names another page. So when the file
  // loop below is reached, startPage is set and can be dereferenced for the message.
  if (std::find(pages.begin(), pages.end(), DirectoryPage) != pages.end())
    throw BuildError(Located(
        script.fileName, 0,
        std::string("[Setup] DefaultDir is missing: the directory page would show an empty folder, "
                    "and Next would say that the folder cannot be created") +
            ((script.setupFlags & SetupDirEditable) ? " until the user types another"
                                                    : "; with DirEditable=no the user could not go on") +
            give));
  // External files are skipped, and so are files going to the other kinds of folder. The first
  // file installed into the installation directory fails.
  for (const FileEntry& f : script.files)
    if (f.installMode != ExternalFile && f.destinationKind == DestInstallDir)
      throw BuildError(Located(
          script.fileName, f.line,
          "[File:" + f.label + "] installs into the installation directory, but [Setup] has no "
          "DefaultDir, and with StartPage=" + std::to_string(*script.startPage) +
              " the setup shows no directory page to choose one: it would have no folder to "
              "install into" + give));
}

// The program replaces a folder macro only at the very start of the text;
// an unknown one becomes nothing.
void CheckDefaultDirectory(const SetupScript& script) {
  // Without DefaultDir, the rules of CheckNoDefaultDirectoryNeeded apply instead of the path
  // checks below.
  if (!script.defaultDir) return CheckNoDefaultDirectoryNeeded(script);
  const std::string& dir = *script.defaultDir;
  auto fail = [&](const std::string& problem) {
    throw BuildError(Located(script.fileName, script.defaultDirLine, "[Setup] DefaultDir: " + problem));
  };
  const std::string knownMacros = "#Program Files#, #Windows# or #System#";
  // A folder macro needs a second '#' after the first. For example, '#Windows#\App' gives second =
  // 8 and the macro '#windows#', compared without case. A text like '#abc' with no second '#' goes
  // on to the full-path check and fails there.
  std::size_t second = dir.size() > 1 && dir[0] == '#' ? dir.find('#', 1) : std::string::npos;
  if (second != std::string::npos) {
    std::string macro = LowerCase(dir.substr(0, second + 1));
    // A known macro ends the check, and what follows it is not examined.
    if (macro == "#windows#" || macro == "#system#" || macro == "#program files#") return;
    fail("unknown folder macro '" + dir.substr(0, second + 1) +
         "': the setup would drop it and install under whatever folder is current; use " +
         knownMacros);
  }
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  // 'C:\App' passes as a drive path and '\\srv\share' passes as a network path. 'C:App', 'App' and
  // '\App' all fail, since none of them starts at a drive or a network name.
  bool drive = dir.size() >= 3 && std::isalpha(uint8_t(dir[0])) && dir[1] == ':' && separator(dir[2]);
  bool network = dir.size() >= 2 && separator(dir[0]) && separator(dir[1]);
  if (!drive && !network)
    fail("'" + dir + "' is not a full path: the setup would install under whatever folder is "
         "current; begin it with a drive (C:\\...), a network name (\\\\server\\share\\...) or "
         "a folder macro (" + knownMacros + ")");
}

// The uninstall entry names the installed uninstaller: one without the
// other is written silently without it.
void CheckUninstaller(const SetupScript& script) {
  // When several files carry the flag, the last one is kept. For a script that came from
  // ParseSetupScript, CheckScript has already refused a second uninstaller.
  const FileEntry* uninstaller = nullptr;
  for (const FileEntry& f : script.files)
    if (f.recordFlags & FileIsUninstaller) uninstaller = &f;
  // An empty UninstallName counts as none.
  bool named = script.uninstallName && !script.uninstallName->empty();
  if (named && uninstaller == nullptr)
    throw BuildError(Located(script.fileName, script.uninstallNameLine,
                             "[Setup] UninstallName: no file is the uninstaller, so the setup "
                             "would write no uninstall entry; give the uninstaller's [File:...] "
                             "section Uninstaller=yes, or leave UninstallName out"));
  if (!named && uninstaller != nullptr)
    throw BuildError(Located(script.fileName, uninstaller->uninstallerLine,
                             "[File:" + uninstaller->label +
                                 "] Uninstaller: [Setup] has no UninstallName, so the setup "
                                 "would install the uninstaller but write no uninstall entry; "
                                 "give UninstallName (the name in the list of installed "
                                 "programs), or leave Uninstaller out"));
}

// Wording for the message. Numbers 0 and 1 are the frames, 4 is the progress page and 7 is the
// browser; every other number is a page template.
std::string MissingTemplateEffect(int number) {
  if (number <= 1) return "end at once without showing anything";
  if (number == 4) return "pass over the progress page and install nothing";
  if (number == BrowserTemplate) return "do nothing when Browse is clicked";
  return "pass over that page";
}

}  // namespace

const std::string* GroupString(const SetupScript& script, int group, int index) {
  // stringGroups holds an optional vector per group. Both an absent group and an index past the
  // group's end give null, while a gap filled by ReadStringsSection gives an empty string.
  const auto& strings = script.stringGroups[group];
  if (!strings || std::size_t(index) >= strings->size()) return nullptr;
  return &(*strings)[std::size_t(index)];
}

bool HasText(const SetupScript& script, int group, int index) {
  const std::string* text = GroupString(script, group, index);
  return text != nullptr && !text->empty();
}

std::string KeyName(int group, int index) {
  return "[Strings" + std::to_string(group) + "] " + std::to_string(index);
}

std::vector<int> ShownPages(const SetupScript& script) {
  // A StartPage other than WholeWizard means that single page, whether or not it has its text.
  // Otherwise the pages are 0 to 6 in order, and the information page is dropped when [Strings1] 1
  // is absent or empty. For example, no StartPage and no information text gives {0, 2, 3, 4, 5,
  // 6}.
  if (script.startPage && *script.startPage != WholeWizard) return {*script.startPage};
  std::vector<int> pages;
  for (int page = 0; page < PageCount; ++page)
    if (page != InformationPage || HasText(script, InformationPage, 1)) pages.push_back(page);
  return pages;
}

void CheckScriptRules(const SetupScript& script) {
  // The order decides which problem is reported first for a script with several: emptiness, then
  // texts, directives, the default directory, the uninstaller and finally the installed paths.
  CheckNotEmpty(script);
  CheckWizardTexts(script);
  CheckDirectives(script);
  CheckDefaultDirectory(script);
  CheckUninstaller(script);
  CheckInstalledPaths(script);
}

void CheckShownTemplates(const SetupScript& script, const DialogTemplates& templates) {
  // A missing Templates key fails before any template is looked at. So the later dereferences of
  // script.templates are reached only when it is set.
  if (!script.templates)
    throw BuildError(Located(script.fileName, 0,
                             "[Setup] Templates is missing: without dialog templates the setup "
                             "ends at once without showing anything; name the .res file with "
                             "them (the section Dialog templates in tools/mksetup/README.md)"));
  // The first needed template is the frame: 1 with FullScreen, else 0. For example, a windowed
  // setup with StartPage=2 and DirEditable needs templates 0, 2 and 7.
  std::vector<int> needed = {(script.setupFlags & SetupFullScreen) ? 1 : 0};
  for (int page : ShownPages(script)) {
    needed.push_back(PageTemplate[page]);
    if (page == DirectoryPage && (script.setupFlags & SetupDirEditable))
      needed.push_back(BrowserTemplate);
  }
  // Each needed template number indexes templates. The first one that tests false fails, and the
  // message says what its absence would do to the running setup.
  for (int number : needed)
    if (!templates[std::size_t(number)])
      throw BuildError(Located(
          script.fileName, script.templates->line,
          script.templates->key + ": '" + script.templates->path.string() +
              "' has no dialog template " + std::to_string(number) + " (" +
              TemplateName[number] + "), which this setup shows: the setup would " +
              MissingTemplateEffect(number) +
              "; add a DIALOG " + std::to_string(number) + " to it"));
}
