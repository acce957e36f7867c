#include "mksetup/shown_messages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mksetup/build_error.h"
#include "mksetup/setup_rules.h"
#include "mksetup/text_directives.h"
#include "package/file_list.h"
#include "package/setup_messages.h"

namespace {

constexpr int ProgressPage = 4;
constexpr int FinishPage = 5;
constexpr int FinishGroup = 5;
constexpr int ErrorFormatString = 4;  // (5,4): the finish page's text after a failure

// What the files of the script make the setup do.
struct FileUse {
  bool any = false;             // a record, whose destination may fail
  bool extracted = false;       // a file written from the data (not Mode=external)
  bool checkedWritable = false; // extracted, and not a font: the read-only test
  bool intoInstallDir = false;  // extracted into the installation directory
  bool languageChecked = false; // extracted with CheckLanguage
  bool markedNotReplaced = false;  // Status=notreplaced as stored
};

FileUse UseOfFiles(const SetupScript& script) {
  FileUse use;
  for (const FileEntry& f : script.files) {
    use.any = true;
    if (f.status == FileStatusNotReplaced) use.markedNotReplaced = true;
    if (f.installMode == ExternalFile) continue;
    use.extracted = true;
    if (f.destinationKind != DestFontsDir) use.checkedWritable = true;
    if (f.destinationKind == DestInstallDir) use.intoInstallDir = true;
    if (f.recordFlags & FileCheckLanguage) use.languageChecked = true;
  }
  return use;
}

struct Message {
  int group, index;
  const char* what;
  bool shown;  // this setup can show it
};

}  // namespace

void CheckShownMessages(const SetupScript& script, bool volumesWritten) {
  const std::vector<int> pages = ShownPages(script);
  auto shows = [&pages](int page) { return std::find(pages.begin(), pages.end(), page) != pages.end(); };
  // Only the whole wizard checks the directory on Next and asks before it
  // cancels: a single start page leaves Next and Cancel to the frame.
  const bool wholeWizard = pages.size() > 1;
  const bool installs = shows(ProgressPage);
  const FileUse files = UseOfFiles(script);
  // A failure reaches the finish page after an installation (the setup
  // file itself may not open) or, with the finish page alone, through a
  // file stored as not replaced.
  const bool finishFails = shows(FinishPage) && (wholeWizard || files.markedNotReplaced);
  // The error's own message shows only through the "%s" of (5,4); one that
  // is left out is asked for with the messages it would show.
  const std::string* format = GroupString(script, FinishGroup, ErrorFormatString);
  const bool namesError =
      finishFails && (format == nullptr || format->empty() || HoldsDirective(*format, 's'));
  const bool diskPrompt = volumesWritten && installs;

  const Message messages[] = {
      {FinishGroup, ErrorFormatString, "the finish page's text after a failure", finishFails},
      {MessageGroup, MessageCannotCreate, "the folder cannot be created", wholeWizard},
      {MessageGroup, MessageCreateDirectory, "the folder does not exist: create it?", wholeWizard},
      {MessageGroup, MessageReadOnlyFiles, "read-only files will be replaced: go on?",
       wholeWizard && files.checkedWritable},
      {MessageGroup, MessageCheckFailed, "the heading of a failed check of the folder",
       wholeWizard && files.any},
      {MessageGroup, ErrorAccess, "a file cannot be made writable", wholeWizard && files.any},
      {MessageGroup, ErrorNoSpace, "not enough free space: go on?", wholeWizard},
      {MessageGroup, MessageCancelInstall, "stop the installation?", wholeWizard || diskPrompt},
      {MessageGroup, MessageCancelSetup, "cancel the setup?", wholeWizard},
      {MessageGroup, MessageSetupCancelled, "the setup was cancelled", wholeWizard},
      {MessageGroup, ErrorOpenFailed, "a file cannot be opened", namesError && wholeWizard},
      {MessageGroup, ErrorCreateFailed, "a file cannot be created",
       namesError && wholeWizard && files.any},
      {MessageGroup, ErrorChecksum, "a file is damaged", namesError && wholeWizard && files.extracted},
      {MessageGroup, ErrorNotReplaced, "a file in use is not replaced",
       (installs && files.intoInstallDir) ||
           (namesError && (wholeWizard ? files.extracted : files.markedNotReplaced))},
      {MessageGroup, MessageInsertDisk, "insert the next disk", diskPrompt},
      {MessageGroup, MessageOtherLanguage, "the existing file is in another language: replace it?",
       installs && files.languageChecked},
  };
  std::string missing;
  int line = 0;
  for (const Message& m : messages) {
    if (!m.shown || HasText(script, m.group, m.index)) continue;
    if (missing.empty()) line = script.groupLines[m.group];
    missing += (missing.empty() ? "" : ", ") + KeyName(m.group, m.index) + " (" + m.what + ")";
  }
  if (!missing.empty())
    throw BuildError(Located(script.fileName, line,
                             "messages that this setup can show are missing or empty: " + missing +
                                 "; the setup would show an empty box or text in their place; "
                                 "give each a text (tools/mksetup/README.md says when each is "
                                 "shown)"));
}
