#include "mksetup/installed_paths.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mksetup/build_error.h"
#include "mksetup/script_parser.h"
#include "mksetup/text_encoding.h"
#include "package/file_list.h"

namespace {

const std::string WindowsFolder = "C:\\WINDOWS";
const std::string SystemFolder = "C:\\WINDOWS\\SYSTEM32";
const std::string FontsFolder = "C:\\WINDOWS\\Fonts";
const std::string ProgramFilesFolder = "C:\\Program Files";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The parts of the name between separators, read by characters of the
// code page (a second byte 0x5C is no separator).
std::vector<std::string> NameParts(const std::string& name, uint32_t codePage) {
  std::vector<std::string> parts(1);
  for (std::size_t at = 0; at < name.size();) {
    std::size_t next = NextCharacter(name, at, codePage);
    if (next == at + 1 && IsSeparator(name[at]))
      parts.emplace_back();
    else
      parts.back().append(name, at, next - at);
    at = next;
  }
  return parts;
}

// The name as Windows compares it (installed_paths.h).
std::string ComparedName(const std::string& name, uint32_t codePage) {
  std::string compared;
  for (const std::string& part : NameParts(name, codePage)) {
    if (part.empty() || part == ".") continue;
    if (!compared.empty()) compared += '\\';
    for (std::size_t at = 0; at < part.size();) {
      std::size_t next = NextCharacter(part, at, codePage);
      char c = part[at];
      if (next == at + 1 && c >= 'A' && c <= 'Z')
        compared += char(c - 'A' + 'a');
      else
        compared.append(part, at, next - at);
      at = next;
    }
  }
  return compared;
}

bool EndsWithSeparator(const std::string& path, uint32_t codePage) {
  bool separator = false;
  for (std::size_t at = 0; at < path.size();) {
    std::size_t next = NextCharacter(path, at, codePage);
    separator = next == at + 1 && IsSeparator(path[at]);
    at = next;
  }
  return separator;
}

std::string Joined(const std::string& folder, const std::string& name, uint32_t codePage) {
  if (folder.empty() || EndsWithSeparator(folder, codePage)) return folder + name;
  return folder + "\\" + name;
}

// Where the path's last backslash stands, read by characters of the code
// page (a second byte 0x5C is none); npos when it has none.
std::size_t LastBackslash(const std::string& path, uint32_t codePage) {
  std::size_t last = std::string::npos;
  for (std::size_t at = 0; at < path.size();) {
    std::size_t next = NextCharacter(path, at, codePage);
    if (next == at + 1 && path[at] == '\\') last = at;
    at = next;
  }
  return last;
}

// The part behind the last backslash, as the program finds a shared file's
// name (PathFileName).
std::string ProgramFileName(const std::string& name, uint32_t codePage) {
  std::size_t last = LastBackslash(name, codePage);
  return last == std::string::npos ? name : name.substr(last + 1);
}

// The program writes each file first under the name of its destination with
// the extension replaced by TempExtension (.$$A, or a later letter of the
// same length), or with TempExtension added when the last part has no dot
// (ReplaceExtension: only a '\' after the last dot makes it no extension).
const std::string TempExtension = ".$$A";

std::size_t TempPathLength(const std::string& path, uint32_t codePage) {
  std::size_t keep = path.size();
  for (std::size_t at = 0; at < path.size();) {
    std::size_t next = NextCharacter(path, at, codePage);
    if (next == at + 1 && path[at] == '.') keep = at;
    if (next == at + 1 && path[at] == '\\') keep = path.size();
    at = next;
  }
  return keep + TempExtension.size();
}

// The folder that the program makes for a file at path: all of it up to
// its last backslash (MakeDirectories).
std::size_t FolderLength(const std::string& path, uint32_t codePage) {
  std::size_t last = LastBackslash(path, codePage);
  return last == std::string::npos ? 0 : last;
}

// The default directory as the program makes it: without a trailing
// separator, but a drive's root keeps its backslash.
std::size_t DirectoryLength(const std::string& path, uint32_t codePage) {
  if (path.size() > 3 && EndsWithSeparator(path, codePage)) return path.size() - 1;
  return path.size();
}

const std::string FolderLimit =
    "longer than the " + std::to_string(MaxFolderPath) +
    " that Windows takes for a folder that it creates (CreateDirectoryA: " +
    std::to_string(MaxFolderPath + 1) +
    " with the terminator, MAX_PATH less 12 for an 8.3 name in it)";

// A folder of the PC as the check assumes it, and how that is said.
struct AssumedFolder {
  std::string path;
  std::string said;   // "in the Windows directory (taken as C:\WINDOWS)"
  std::string macro;  // "#System# taken as C:\WINDOWS\SYSTEM32", or empty
};

// The default directory with its folder macro replaced as the program does
// it: the macro's folder, a backslash and the rest less one leading
// backslash. Absent without a default directory.
std::optional<AssumedFolder> DefaultDirectory(const SetupScript& script) {
  if (!script.defaultDir) return std::nullopt;
  const std::string& dir = *script.defaultDir;
  struct Macro {
    const char* name;
    const std::string& folder;
  };
  const Macro macros[] = {{"#program files#", ProgramFilesFolder},
                          {"#windows#", WindowsFolder},
                          {"#system#", SystemFolder}};
  for (const Macro& macro : macros) {
    std::string name = macro.name;
    if (LowerCase(dir.substr(0, name.size())) != name) continue;
    std::string rest = dir.substr(name.size());
    if (!rest.empty() && rest[0] == '\\') rest.erase(0, 1);
    std::string path = Joined(macro.folder, rest, script.codePage);
    if (rest.empty()) path = macro.folder;
    std::string taken = dir.substr(0, name.size()) + " taken as " + macro.folder;
    return AssumedFolder{path, "under the default directory (" + taken + ")", taken};
  }
  return AssumedFolder{dir, "under the default directory", ""};
}

// Where the file goes; absent where the tool cannot tell (beside the setup
// file, or an installation directory without a default).
std::optional<AssumedFolder> FolderOf(const SetupScript& script, const FileEntry& f) {
  if (f.installMode == ExternalFile) return std::nullopt;
  switch (f.destinationKind) {
    case DestWindowsDir:
      return AssumedFolder{WindowsFolder,
                           "in the Windows directory (taken as " + WindowsFolder + ")", ""};
    case DestFontsDir:
      return AssumedFolder{FontsFolder, "in the fonts folder (taken as " + FontsFolder + ")", ""};
    case DestSharedFile:
      return AssumedFolder{
          SystemFolder,
          "in the system directory, where shared files go (taken as " + SystemFolder + ")", ""};
    default:
      return DefaultDirectory(script);
  }
}

// The name of the folder of files of the kind, for the duplicates' messages.
std::string FolderName(const FileEntry& f) {
  if (f.installMode == ExternalFile) return "beside the setup file";
  switch (f.destinationKind) {
    case DestWindowsDir:
      return "in the Windows directory";
    case DestFontsDir:
      return "in the fonts folder";
    case DestSharedFile:
      return "among the shared files, which go into the system directory by their file names "
             "alone,";
    default:
      return "in the installation directory";
  }
}

// The first name part longer than MaxNamePart bytes; 0 when none is.
std::size_t LongPart(const std::string& name, uint32_t codePage) {
  for (const std::string& part : NameParts(name, codePage))
    if (part.size() > MaxNamePart) return part.size();
  return 0;
}

std::string LongPartProblem(std::size_t length) {
  return "has a name of " + std::to_string(length) + " bytes, longer than the " +
         std::to_string(MaxNamePart) + " that Windows takes in one name: shorten it";
}

[[noreturn]] void Fail(const SetupScript& script, int line, const std::string& message) {
  throw BuildError(Located(script.fileName, line, message));
}

void CheckDefaultDirectoryLength(const SetupScript& script) {
  std::optional<AssumedFolder> dir = DefaultDirectory(script);
  if (!dir) return;
  const std::string key = "[Setup] DefaultDir '" + *script.defaultDir + "' ";
  if (std::size_t length = LongPart(dir->path, script.codePage))
    Fail(script, script.defaultDirLine, key + LongPartProblem(length));
  if (dir->path.size() > MaxFullPath)
    Fail(script, script.defaultDirLine,
         key + "is " + std::to_string(dir->path.size()) + " bytes long" +
             (dir->macro.empty() ? "" : " with " + dir->macro) + ", longer than the " +
             std::to_string(MaxFullPath) +
             " that Windows takes: the setup would have no directory to install into; shorten it");
  std::size_t folder = DirectoryLength(dir->path, script.codePage);
  if (folder > MaxFolderPath)
    Fail(script, script.defaultDirLine,
         key + "is " + std::to_string(folder) + " bytes long" +
             (dir->macro.empty() ? "" : " with " + dir->macro) + ", " + FolderLimit +
             ": the setup could not create the directory; shorten it");
}

void CheckFilePaths(const SetupScript& script) {
  for (const FileEntry& f : script.files) {
    const std::string key = "[File:" + f.label + "] " + f.destinationAsWritten + " ";
    if (std::size_t length = LongPart(f.destinationName, script.codePage))
      Fail(script, f.destinationLine, key + LongPartProblem(length));
    std::optional<AssumedFolder> folder = FolderOf(script, f);
    if (!folder) continue;
    // A shared file goes into its folder by its file name alone.
    std::string name = f.destinationName;
    if (f.destinationKind == DestSharedFile) name = ProgramFileName(name, script.codePage);
    std::string path = Joined(folder->path, name, script.codePage);
    const std::string shorten =
        f.destinationKind == DestInstallDir ? " or the default directory" : "";
    if (path.size() > MaxFullPath)
      Fail(script, f.destinationLine,
           key + "makes a path of " + std::to_string(path.size()) + " bytes " + folder->said +
               ", longer than the " + std::to_string(MaxFullPath) +
               " that Windows takes: the setup could not install the file; shorten the "
               "destination" + shorten);
    std::size_t temp = TempPathLength(path, script.codePage);
    if (temp > MaxFullPath)
      Fail(script, f.destinationLine,
           key + "makes a path of " + std::to_string(path.size()) + " bytes " + folder->said +
               ", and one of " + std::to_string(temp) +
               " bytes for the temporary file that the setup writes first (the destination "
               "with its extension replaced by '" + TempExtension + "', or '" + TempExtension +
               "' added where it has none), longer than the " + std::to_string(MaxFullPath) +
               " that Windows takes: the setup could not install the file; shorten the "
               "destination" + shorten);
    std::size_t made = FolderLength(path, script.codePage);
    if (made > MaxFolderPath)
      Fail(script, f.destinationLine,
           key + "puts the file into a folder of " + std::to_string(made) + " bytes " +
               folder->said + ", " + FolderLimit +
               ": the setup could not make the folder and install the file; shorten the "
               "destination's folders" + shorten);
  }
}

const char SameNames[] =
    " (Windows does not tell names apart by the case of their letters, reads '/' as '\\' and "
    "passes over '.' parts)";

void CheckSameDestinations(const SetupScript& script) {
  // The first file of each folder and compared name: a lookup per file, so
  // that a product of many files is not compared pair by pair.
  std::map<std::pair<std::string, std::string>, const FileEntry*> placed;
  for (const FileEntry& f : script.files) {
    // A shared file is placed by its file name alone: a\x.dll and X.DLL are
    // one file in the system directory.
    std::string name = f.destinationKind == DestSharedFile
                           ? ProgramFileName(f.destinationName, script.codePage)
                           : f.destinationName;
    std::string folder = FolderName(f);
    auto [at, added] =
        placed.emplace(std::make_pair(folder, ComparedName(name, script.codePage)), &f);
    if (added) continue;
    const FileEntry* earlier = at->second;
    Fail(script, f.destinationLine,
         "[File:" + f.label + "] " + f.destinationAsWritten + " is the same file " + folder +
             " as [File:" + earlier->label + "]'s " + earlier->destinationAsWritten +
             " on line " + std::to_string(earlier->destinationLine) + SameNames +
             ": the second would replace the first on the PC; give each file its own "
             "destination");
  }
}

struct Shortcut {
  const FileEntry* file;
  std::string key;   // "ShortcutName" or "DesktopName"
  std::string name;  // as stored
  int line;
  std::string folder;  // the element of ShortcutFolders; empty on the desktop
  std::string where;   // for messages
  std::string comparedFolder, comparedName;
};

// The shortcuts that the program makes for the file: one in each element
// of its folder list (a ';' at the very end adds none), and one on the
// desktop.
void AddShortcuts(const SetupScript& script, const FileEntry& f, std::vector<Shortcut>& out) {
  uint32_t codePage = script.codePage;
  if (!f.shortcutName.empty()) {
    const std::string& list = f.shortcutFolders;
    for (std::size_t start = 0;;) {
      std::size_t end = list.find(';', start);
      bool last = end == std::string::npos;
      if (last) end = list.size();
      std::string folder = list.substr(start, end - start);
      std::string lower = ComparedName(folder, codePage);
      Shortcut s{&f, "ShortcutName", f.shortcutName, f.shortcutNameLine, folder, "", "", ""};
      if (lower == "#start menu#" || lower == "#startup#") {
        s.where = "in " + folder;
        s.comparedFolder = lower;
      } else {
        s.where =
            folder.empty() ? "in Programs itself" : "in the folder '" + folder + "' under Programs";
        s.comparedFolder = "programs\\" + lower;
      }
      s.comparedName = ComparedName(f.shortcutName, codePage);
      out.push_back(s);
      if (last || end + 1 == list.size()) break;
      start = end + 1;
    }
  }
  if (!f.desktopShortcutName.empty())
    out.push_back({&f, "DesktopName", f.desktopShortcutName, f.desktopNameLine, "",
                   "on the desktop", "desktop", ComparedName(f.desktopShortcutName, codePage)});
}

void CheckShortcuts(const SetupScript& script) {
  std::vector<Shortcut> shortcuts;
  for (const FileEntry& f : script.files) AddShortcuts(script, f, shortcuts);
  // The first shortcut of each compared folder and name.
  std::map<std::pair<std::string, std::string>, std::size_t> made;
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    const Shortcut& s = shortcuts[i];
    std::string key = "[File:" + s.file->label + "] " + s.key + " '" + s.name + "' ";
    // The link file's name is the shortcut's name and ".lnk".
    if (std::size_t length = LongPart(s.folder, script.codePage))
      Fail(script, s.file->shortcutFoldersLine,
           "[File:" + s.file->label + "] ShortcutFolders '" + s.folder + "' " +
               LongPartProblem(length));
    if (std::size_t length = LongPart(s.name + ".lnk", script.codePage))
      Fail(script, s.line, key + LongPartProblem(length));
    auto [at, added] = made.emplace(std::make_pair(s.comparedFolder, s.comparedName), i);
    if (added) continue;
    const Shortcut& earlier = shortcuts[at->second];
    Fail(script, s.line,
         key + s.where + " is the same shortcut as [File:" + earlier.file->label + "]'s " +
             earlier.key + " '" + earlier.name + "' " + earlier.where + " on line " +
             std::to_string(earlier.line) + SameNames +
             ": the second would replace the first on the PC; give each shortcut its own "
             "name or folder");
  }
}

}  // namespace

void CheckInstalledPaths(const SetupScript& script) {
  CheckDefaultDirectoryLength(script);
  CheckFilePaths(script);
  CheckSameDestinations(script);
  CheckShortcuts(script);
}
