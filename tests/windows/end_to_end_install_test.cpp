// Whole runs of the genuine setup program, driven from outside under Wine
// from its welcome page to its end, with everything the run leaves in the
// prefix looked at afterwards:
// - a complete installation, windowed and full-screen, as the NT family and
//   as the 9x family: the files with their bytes, the Start-menu, Startup
//   and desktop shortcuts, SharedDLLs counts, a font, a self-registered
//   module, the uninstall entry, the installation directory in the registry
//   and in an INI file, and the uninstall log read back from the uninstaller;
// - a setup over three volumes whose second volume is missing at first,
//   provided at the disk prompt or given up;
// - a start from a drive that Wine's mount manager makes removable: the
//   relaunched copy installs and its deletion waits for the restart;
// - a cancel, a damaged file and a file held open: the files that were there
//   before stay intact, and only a replacement that waits for the restart
//   leaves a temporary file behind.
// Everything a run makes in the prefix is removed afterwards. Names that the
// prefix shares with other tests start with "Quenlat E2E", "qe2e" or "Qnlt E".
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/registry.h"
#include "support/relaunch_parent.h"
#include "support/scratch_dir.h"
#include "support/page_controls.h"
#include "support/setup_driver.h"
#include "support/setup_window.h"
#include "support/uninstall_log_reader.h"
#include "support/windows_family.h"
#include "support/wine_drive.h"

namespace {
using namespace testsupport::controls;
using namespace testsupport;

const DWORD PageTimeoutMs = 180000;

const char ProductName[] = "Quenlat E2E Test";
const char UninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quenlat E2E Test";
const char SharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char FontsKey9x[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";
const char FontsKeyNt[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
const char DirKey[] = "Software\\Quenlat Test\\E2E";
const char SelfRegKey[] = "Software\\Quenlat Test\\SelfReg";
const char SessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char PendingValue[] = "PendingFileRenameOperations";
const char MenuFolder[] = "Quenlat E2E";
const char AppLink[] = "Quenlat E2E App";
const char UninstallLink[] = "Quenlat E2E Uninstall";
const char FontName[] = "Qnlt E Sans (TrueType)";
const char DejaVuSans[] = "Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf";

// ------------------------------------------------------------------ bytes

// Bytes that do not compress: the building tool stores them as they are.
// Text that compresses well.
std::string Prose(std::size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line)
    text += "Line " + std::to_string(line) + " of the product's readme, " +
            std::to_string(line * 7919 % 1000) + " words.\r\n";
  return text.substr(0, size);
}

// DejaVu Sans renamed to Qnlt E Sans (its Macintosh and Unicode names), so
// that it stands beside the prefix's own DejaVu Sans.
std::string RenamedFont() {
  std::string bytes = ScratchDir::ReadFile(DejaVuSans);
  const std::pair<std::string, std::string> names[] = {
      {"DejaVu", "Qnlt E"},
      {std::string("\0D\0e\0j\0a\0V\0u", 12), std::string("\0Q\0n\0l\0t\0 \0E", 12)}};
  for (const auto& name : names)
    for (std::size_t at = 0; (at = bytes.find(name.first, at)) != std::string::npos;)
      bytes.replace(at, name.first.size(), name.second);
  return bytes;
}

// The bare setup program (SETUP_PROGRAM, a Unix path): the program part of
// every setup file built from it, whose length the building tool patches in.
std::string ProgramPart() {
  std::string program = std::string("Z:") + std::getenv("SETUP_PROGRAM");
  for (char& c : program)
    if (c == '/') c = '\\';
  return ScratchDir::ReadFile(program);
}

// ------------------------------------------------------ files and folders

std::string ShellFolder(int csidl) {
  char path[MAX_PATH] = "";
  EXPECT_TRUE(SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE)) << csidl;
  return path;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

std::string FileSize(const std::string& path) {
  return std::to_string(ScratchDir::ReadFile(path).size());
}

// The files named like the extraction's temporary files ("*.$$A" and up)
// in the folder, and below it when asked.
void CollectTemporaryFiles(const std::string& folder, bool below, std::set<std::string>* names) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (below) CollectTemporaryFiles(folder + "\\" + name, true, names);
    } else if (name.size() > 4 && name.compare(name.size() - 4, 3, ".$$") == 0) {
      names->insert(folder + "\\" + name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

// The temporary files in the installation directory (with its
// sub-directories) and in the Windows, system and fonts directories.
std::set<std::string> TemporaryFiles(const std::string& installDir) {
  std::set<std::string> names;
  CollectTemporaryFiles(installDir, true, &names);
  for (const std::string& folder : {WindowsDirectory(), SystemDirectory(), ShellFolder(CSIDL_FONTS)})
    CollectTemporaryFiles(folder, false, &names);
  return names;
}

std::set<std::string> Added(const std::set<std::string>& after, const std::set<std::string>& before) {
  std::set<std::string> added;
  for (const std::string& name : after)
    if (before.count(name) == 0) added.insert(name);
  return added;
}

// A file's bytes saved when the object is made and put back when it goes
// (deleted when it did not exist): WININIT.INI, which the 9x family's
// restart-time operations change.
class SavedFile {
 public:
  explicit SavedFile(const std::string& path)
      : path_(path), existed_(Exists(path)), bytes_(ScratchDir::ReadFile(path)) {}
  ~SavedFile() {
    if (!existed_) {
      DeleteFileA(path_.c_str());
      return;
    }
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes_.data(), DWORD(bytes_.size()), &written, nullptr);
    CloseHandle(file);
  }
  SavedFile(const SavedFile&) = delete;
  SavedFile& operator=(const SavedFile&) = delete;

 private:
  std::string path_;
  bool existed_;
  std::string bytes_;
};

std::string WininitPath() { return WindowsDirectory() + "\\WININIT.INI"; }

// The lines of WININIT.INI, without their line ends.
std::vector<std::string> WininitLines() {
  std::vector<std::string> lines;
  const std::string text = ScratchDir::ReadFile(WininitPath());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// PendingFileRenameOperations in lower case (strings separated by NULs);
// empty when there is none.
std::string PendingRenames() {
  std::string bytes;
  ReadRegBytes(HKEY_LOCAL_MACHINE, SessionManager, PendingValue, &bytes);
  return Lower(bytes);
}

// TMP and TEMP for the programs started while the object lives.
class ScopedTempDirectory {
 public:
  explicit ScopedTempDirectory(const std::string& directory) {
    for (const char* name : {"TMP", "TEMP"}) {
      char value[MAX_PATH] = "";
      DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
      saved_.push_back({name, n > 0 && n < sizeof value ? value : ""});
      SetEnvironmentVariableA(name, directory.c_str());
    }
  }
  ~ScopedTempDirectory() {
    for (const auto& variable : saved_)
      SetEnvironmentVariableA(variable.first.c_str(),
                              variable.second.empty() ? nullptr : variable.second.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

// ------------------------------------------------------------------ links

struct Link {
  bool loaded = false;
  std::string target;
  std::string arguments;
};

// What a shortcut file holds, as the shell reads it back.
Link ReadLink(const std::string& path) {
  Link link;
  IShellLinkA* shellLink = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&shellLink))))
    return link;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    if (SUCCEEDED(file->Load(wide, STGM_READ))) {
      char text[1024] = "";
      link.loaded = true;
      shellLink->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
      link.target = text;
      text[0] = '\0';
      shellLink->GetArguments(text, sizeof text);
      link.arguments = text;
    }
    file->Release();
  }
  shellLink->Release();
  return link;
}

void ExpectLink(const std::string& path, const std::string& target, const std::string& arguments) {
  SCOPED_TRACE(path);
  Link link = ReadLink(path);
  ASSERT_TRUE(link.loaded) << "no shortcut";
  EXPECT_EQ(Lower(target), Lower(link.target));
  EXPECT_EQ(arguments, link.arguments);
}

// Waits (bounded) until the menu builders that Wine's shell started for the
// links of the process have ended, and ends those that remain. Each one
// waits for the process that saved its link to end, and holds the link's
// folder as its current directory until it ends itself.
void AwaitMenuBuildersOf(DWORD processId) {
  const DWORD start = GetTickCount();
  for (;;) {
    std::vector<DWORD> builders;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
      if (entry.th32ParentProcessID == processId &&
          lstrcmpiA(entry.szExeFile, "winemenubuilder.exe") == 0)
        builders.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    if (builders.empty()) return;
    const bool late = GetTickCount() - start > 30000;
    for (DWORD id : builders) {
      HANDLE builder = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
      if (builder == nullptr) continue;
      if (late) TerminateProcess(builder, 0);
      WaitForSingleObject(builder, late ? 10000 : 100);
      CloseHandle(builder);
    }
    if (late) return;
  }
}

// The exe name of a running process, "" when it is not found.
std::string ProcessName(DWORD processId) {
  std::string name;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return name;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == processId) name = entry.szExeFile;
  CloseHandle(snapshot);
  return name;
}

// --------------------------------------------------------- the uninstall log

// Where the log reader describes a problem: the test fails with it when the
// full expression that read the log ends.
struct NoProblem {
  std::string text;
  ~NoProblem() { EXPECT_EQ("", text) << "in the uninstall log"; }
  operator std::string*() { return &text; }
};

// ------------------------------------------------------------ the product

// A file of the product: its section label, where the setup puts it and
// the bytes of its source.
struct ProductFile {
  std::string label;
  std::string path;
  std::string bytes;
};

// What Wine's menu builder made of the product's Start-menu links: the
// files it names under HKEY_CURRENT_USER\Software\Wine\MenuFiles (value:
// the file it wrote, data: the link), and those values.
void RemoveMenuFiles() {
  const char menuFiles[] = "Software\\Wine\\MenuFiles";
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, menuFiles, 0, KEY_READ | KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS)
    return;
  std::vector<std::string> made;
  for (DWORD i = 0;; ++i) {
    char name[1024], data[1024];
    DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data),
                      &dataSize) != ERROR_SUCCESS)
      break;
    if (type == REG_SZ && std::string(data, dataSize).find(MenuFolder) != std::string::npos)
      made.push_back(name);
  }
  for (const std::string& file : made) {
    DeleteFileA(file.c_str());
    const std::string folder = file.substr(0, file.find_last_of('\\'));
    if (folder.find(MenuFolder) != std::string::npos) RemoveDirectoryA(folder.c_str());
    RegDeleteValueA(key, file.c_str());
  }
  RegCloseKey(key);
}

// Values of the prefix that a run of the product changes, and that every
// test removes before and after its run.
void RemoveTraces() {
  DeleteRegTree(HKEY_LOCAL_MACHINE, UninstallKey);
  DeleteRegTree(HKEY_CURRENT_USER, DirKey);
  DeleteRegTree(HKEY_CURRENT_USER, SelfRegKey);
  // Their parent, when no other test has keys or values in it.
  HKEY parent;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quenlat Test", 0, KEY_READ, &parent) ==
      ERROR_SUCCESS) {
    DWORD subkeys = 1, values = 1;
    RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                     nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(parent);
    if (subkeys == 0 && values == 0) RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quenlat Test");
  }
  const std::string windows = WindowsDirectory() + "\\qe2e.ini";
  const std::string shared = SystemDirectory() + "\\qe2eshr.dll";
  const std::string font = ShellFolder(CSIDL_FONTS) + "\\qe2e.ttf";
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDllsKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, windows.c_str());
    RegDeleteValueA(key, shared.c_str());
    RegCloseKey(key);
  }
  for (const char* fonts : {FontsKey9x, FontsKeyNt}) {
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, fonts, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, FontName);
      RegCloseKey(key);
    }
  }
  for (const std::string& file : {windows, shared, font}) {
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(file.c_str());
  }
  RemoveMenuFiles();
  RemoveTree(ShellFolder(CSIDL_PROGRAMS) + "\\" + MenuFolder);
  DeleteFileA((ShellFolder(CSIDL_STARTUP) + "\\" + AppLink + ".lnk").c_str());
  // The desktop link, and what Wine's menu builder made of it there.
  const std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((desktop + "\\Quenlat E2E*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do DeleteFileA((desktop + "\\" + found.cFileName).c_str());
    while (FindNextFileA(search, &found));
    FindClose(search);
  }
}

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SETUP_MKSETUP") == nullptr) GTEST_SKIP() << "run by tests/wine/wizard_run.sh";
    ASSERT_EQ(setupwindow::FindSetupWindow(0), nullptr) << "a setup program runs already";
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    oleInitialized_ = true;
    RemoveTraces();
    // Windows always has the SharedDLLs key (the program never makes it); a
    // fresh Wine prefix lacks it. Removed at the end when this test made it.
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, SharedDllsKey, 0, nullptr, 0,
                                             KEY_READ, nullptr, &key, &sharedDllsKeyMade_));
    RegCloseKey(key);
    installDir_ = dir_ / "E2E App";
    temporaryBefore_ = TemporaryFiles(installDir_);
  }

  void TearDown() override {
    EndProgram();
    if (oleInitialized_) {
      RemoveTraces();
      if (sharedDllsKeyMade_ == REG_CREATED_NEW_KEY)
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, SharedDllsKey);
      OleUninitialize();
    }
  }

  // Ends the program when it still runs and waits for its menu builders.
  void EndProgram() {
    if (program_ == nullptr) return;
    DWORD id = program_->ProcessId();
    program_.reset();
    AwaitMenuBuildersOf(id);
  }

  // A source file in the scratch directory, installed as the section label
  // unless the keys name another destination.
  ProductFile& AddFile(SetupScript& script, std::vector<ProductFile>& files,
                       const std::string& label, const std::string& path,
                       const std::string& bytes,
                       std::vector<std::pair<std::string, std::string>> keys) {
    dir_.WriteFile("src-" + label, bytes);
    bool named = false;
    for (const auto& key : keys) named = named || key.first == "Destination";
    if (!named) keys.insert(keys.begin(), {"Destination", label});
    keys.insert(keys.begin(), {"Source", "src-" + label});
    script.AddFile(label, keys);
    files.push_back({label, path, bytes});
    return files.back();
  }

  // A script that installs into installDir_, makes the uninstall entry of
  // ProductName and writes the installation directory to DirKey.
  SetupScript ProductScript() {
    SetupScript script;
    script.Set("Setup", "DefaultDir", installDir_);
    script.Set("Setup", "UninstallName", ProductName);
    script.Set("Setup", "DirToRegistry", "yes");
    script.Set("InstallDir", "Root", "HKCU");
    script.Set("InstallDir", "RegKey", DirKey);
    script.Set("InstallDir", "RegValue", "InstallDir");
    return script;
  }

  // The uninstaller, uninst.exe, with a Start-menu shortcut when asked;
  // kept apart from the other files, since it carries the log.
  ProductFile AddUninstaller(SetupScript& script, uint32_t seed, bool shortcut) {
    std::vector<std::pair<std::string, std::string>> keys = {{"Uninstaller", "yes"}};
    if (shortcut) {
      keys.push_back({"ShortcutFolders", MenuFolder});
      keys.push_back({"ShortcutName", UninstallLink});
    }
    std::vector<ProductFile> files;
    return AddFile(script, files, "uninst.exe", installDir_ + "\\uninst.exe",
                   testsupport::WindowsProgramBytes(Noise(3000, seed)), keys);
  }

  // The setup file, or "" with a failure.
  std::string Build(const SetupScript& script, const std::string& output = "SETUP.EXE",
                    const std::string& options = "") {
    std::string error;
    std::string setup = BuildSetupFile(dir_.Path(), script, output, &error, options);
    EXPECT_FALSE(setup.empty()) << error;
    return setup;
  }

  // Starts the command line and waits for the welcome page.
  void Start(const std::string& commandLine) {
    program_.reset(new RunningSetup(commandLine));
    ASSERT_TRUE(program_->Started()) << commandLine;
    page_ = nullptr;
    Await("Page 0");
  }

  // Waits for the next page of the title.
  void Await(const std::string& title, DWORD timeoutMs = PageTimeoutMs) {
    std::string failure;
    HWND next = program_->WaitForNextPage(title, timeoutMs, page_, &failure);
    ASSERT_NE(nullptr, next) << failure;
    page_ = next;
  }

  void Press(int button, const std::string& title) {
    program_->ClickFrame(button);
    Await(title);
  }

  // From the welcome page to Install on the ready page; the installation
  // directory is created on request when it does not exist yet.
  void StartInstalling(bool directoryExists) {
    ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 1"));
    ASSERT_NO_FATAL_FAILURE(Press(IDOK, "Page 2"));
    program_->ClickFrame(IDOK);
    if (!directoryExists) {
      EXPECT_EQ("Message 6,6", program_->AnswerMessageBox(IDYES));
    }
    ASSERT_NO_FATAL_FAILURE(Await("Page 3"));
    program_->ClickFrame(IDOK);
  }

  // The finish page reports success without offering a restart; Finish and
  // the closing page end the run; every file holds its source's bytes and
  // no temporary file is left.
  void ExpectSuccessfulEnd(const std::vector<ProductFile>& files) {
    ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
    EXPECT_EQ("Text 5,1", program_->PageText(MainText));
    EXPECT_FALSE(program_->FrameEnabled(BackButton)) << "a restart is offered";
    ASSERT_NO_FATAL_FAILURE(FinishAndClose());
    for (const ProductFile& file : files)
      EXPECT_TRUE(ScratchDir::ReadFile(file.path) == file.bytes)
          << file.path << ": " << FileSize(file.path) << " bytes, " << file.bytes.size()
          << " expected";
    EXPECT_EQ(std::set<std::string>(), NewTemporaryFiles());
  }

  // Finish on the finish page, Cancel on the closing page: the program ends
  // with 0, and the menu builders it started have done their work.
  void FinishAndClose() {
    program_->ClickFrame(IDOK);
    ASSERT_NO_FATAL_FAILURE(Await("Setup"));
    program_->ClickFrame(IDCANCEL);
    EXPECT_EQ(0u, program_->WaitForExit(60000));
    EndProgram();
  }

  // The files of the list, from the first on, that hold their new bytes;
  // every one after them must still hold what it held before the run.
  std::size_t InstalledPrefix(const std::vector<ProductFile>& files,
                              const std::vector<std::string>& before) {
    std::size_t installed = 0;
    while (installed < files.size() &&
           ScratchDir::ReadFile(files[installed].path) == files[installed].bytes)
      ++installed;
    for (std::size_t i = installed; i < files.size(); ++i)
      EXPECT_TRUE(ScratchDir::ReadFile(files[i].path) == before[i])
          << files[i].path << " is neither as before nor installed (" << FileSize(files[i].path)
          << " bytes)";
    return installed;
  }

  // Nothing of the finishing step happened: no log on the uninstaller (it
  // holds its source's bytes when it was installed at all), no shortcut, no
  // uninstall entry, no installation-directory value.
  void ExpectNoFinishingStep(const ProductFile& uninstaller) {
    if (Exists(uninstaller.path)) {
      EXPECT_TRUE(ScratchDir::ReadFile(uninstaller.path) == uninstaller.bytes)
          << "the uninstaller was changed";
    }
    EXPECT_FALSE(Exists(ShellFolder(CSIDL_PROGRAMS) + "\\" + MenuFolder));
    std::string value;
    EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayName", &value));
    EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, DirKey, "InstallDir", &value));
  }

  // The temporary files that the run left and that were not there before.
  std::set<std::string> NewTemporaryFiles() {
    return Added(TemporaryFiles(installDir_), temporaryBefore_);
  }

  ScratchDir dir_;
  std::string installDir_;
  std::unique_ptr<RunningSetup> program_;
  HWND page_ = nullptr;

 private:
  bool oleInitialized_ = false;
  DWORD sharedDllsKeyMade_ = 0;
  std::set<std::string> temporaryBefore_;
};

// ------------------------------------------- the complete installation

struct CompleteRun {
  const char* name;
  bool fullScreen;
  WindowsFamily family;
};

class CompleteInstallation : public EndToEnd, public ::testing::WithParamInterface<CompleteRun> {
 protected:
  // The product: an uninstaller with a Start-menu shortcut, a program with
  // shortcuts in a Programs folder, in Startup and on the desktop and a
  // fixed write time, a readme in a sub-directory, an empty file, a COM
  // server and the DLL beside it that it needs, a font, a shared system DLL
  // and a counted file of the Windows directory. The installation directory
  // goes to the registry and to an INI file.
  SetupScript Product(bool fullScreen) {
    SetupScript script = ProductScript();
    script.Set("Setup", "FullScreen", fullScreen ? "yes" : "no");
    script.Set("Setup", "DirToIni", "yes");
    script.Set("InstallDir", "IniFile", iniFile_);
    script.Set("InstallDir", "IniSection", "Quenlat E2E");
    script.Set("InstallDir", "IniKey", "InstallDir");
    const std::string in = installDir_ + "\\";
    const std::string selfreg = OwnDirectory() + "\\selfreg\\";
    uninstaller_ = AddUninstaller(script, 1, true);
    AddFile(script, files_, "app.exe", in + "app.exe", Noise(70000, 2),
            {{"Mode", "installandlog"},
             {"ShortcutFolders", std::string(MenuFolder) + "/Tools/Extra;#Startup#"},
             {"ShortcutName", AppLink}, {"ShortcutArguments", "/e2e"},
             {"DesktopName", AppLink}, {"DesktopArguments", "--desk"},
             {"LastWriteTime", "2001-02-03 04:05:06"}});
    AddFile(script, files_, "readme.txt", in + "doc\\readme.txt", Prose(200000),
            {{"Destination", "doc\\readme.txt"}, {"Mode", "installandlog"}});
    AddFile(script, files_, "empty.dat", in + "empty.dat", "", {{"Mode", "installandlog"}});
    AddFile(script, files_, "selfreg_helper.dll", in + "bin\\selfreg_helper.dll",
            ScratchDir::ReadFile(selfreg + "selfreg_helper.dll"),
            {{"Destination", "bin\\selfreg_helper.dll"}, {"Mode", "installandlog"}});
    AddFile(script, files_, "selfreg_module.dll", in + "bin\\selfreg_module.dll",
            ScratchDir::ReadFile(selfreg + "selfreg_module.dll"),
            {{"Destination", "bin\\selfreg_module.dll"}, {"Mode", "installandlog"},
             {"Registration", "module"}});
    AddFile(script, files_, "qe2e.ttf", ShellFolder(CSIDL_FONTS) + "\\qe2e.ttf", RenamedFont(),
            {{"Kind", "fonts"}, {"Mode", "installandlog"}});
    AddFile(script, files_, "qe2eshr.dll", SystemDirectory() + "\\qe2eshr.dll", Noise(5000, 3),
            {{"Kind", "shared"}, {"SharedCount", "yes"}, {"Mode", "installandlog"}});
    AddFile(script, files_, "qe2e.ini", WindowsDirectory() + "\\qe2e.ini",
            "[Quenlat E2E]\r\nsetting=1\r\n",
            {{"Kind", "windows"}, {"SharedCount", "yes"}, {"Mode", "installandlog"}});
    return script;
  }

  std::string iniFile_ = dir_ / "quenlat e2e.ini";
  ProductFile uninstaller_;
  std::vector<ProductFile> files_;
};

TEST_P(CompleteInstallation, PutsEverythingInPlaceAndLogsIt) {
  const CompleteRun& run = GetParam();
  ScopedWindowsFamily family("SETUP.EXE", run.family);
  SetupScript script = Product(run.fullScreen);
  ASSERT_GT(files_[5].bytes.size(), 100000u) << "DejaVu Sans is missing (fonts-dejavu-core)";
  const std::string setup = Build(script);
  ASSERT_FALSE(setup.empty());
  // The Windows directory's file is counted by an earlier installation.
  const std::string counted = WindowsDirectory() + "\\qe2e.ini";
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, SharedDllsKey, 0, KEY_SET_VALUE, &key));
  const DWORD four = 4;
  RegSetValueExA(key, counted.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four),
                 sizeof four);
  RegCloseKey(key);

  ASSERT_NO_FATAL_FAILURE(Start("\"" + setup + "\""));
  RECT window = {};
  GetWindowRect(program_->MainWindow(), &window);
  EXPECT_EQ(run.fullScreen, window.right - window.left == GetSystemMetrics(SM_CXSCREEN) &&
                                window.bottom - window.top == GetSystemMetrics(SM_CYSCREEN))
      << "main window " << window.right - window.left << " x " << window.bottom - window.top;
  ASSERT_NO_FATAL_FAILURE(StartInstalling(false));
  ASSERT_NO_FATAL_FAILURE(ExpectSuccessfulEnd(files_));
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA(files_[0].path.c_str(), GetFileExInfoStandard, &data));
  SYSTEMTIME written = {2001, 2, 0, 3, 4, 5, 6, 0};
  FILETIME expected;
  SystemTimeToFileTime(&written, &expected);
  EXPECT_EQ(expected.dwLowDateTime, data.ftLastWriteTime.dwLowDateTime);
  EXPECT_EQ(expected.dwHighDateTime, data.ftLastWriteTime.dwHighDateTime);

  // The shortcuts.
  const std::string app = files_[0].path;
  const std::string menu = ShellFolder(CSIDL_PROGRAMS) + "\\" + MenuFolder;
  // A folder given with '/' (two new levels): the building tool stores it
  // with '\', which the program splits the folders at.
  const std::string tools = menu + "\\Tools\\Extra";
  const std::string startup = ShellFolder(CSIDL_STARTUP);
  const std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  const std::string appLink = std::string(AppLink) + ".lnk";
  const std::string uninstallLink = std::string(UninstallLink) + ".lnk";
  ExpectLink(tools + "\\" + appLink, app, "/e2e");
  ExpectLink(startup + "\\" + appLink, app, "/e2e");
  ExpectLink(desktop + "\\" + appLink, app, "--desk");
  ExpectLink(menu + "\\" + uninstallLink, uninstaller_.path, "");

  // SharedDLLs: a new count of 1, and 4 raised to 5.
  DWORD count = 0;
  EXPECT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, SharedDllsKey, files_[6].path, &count));
  EXPECT_EQ(1u, count);
  count = 0;
  EXPECT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, SharedDllsKey, counted, &count));
  EXPECT_EQ(5u, count);

  // The font, under the Fonts key of the family that the program saw.
  const bool nt = run.family == WindowsFamily::WinNT;
  std::string value;
  EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, nt ? FontsKeyNt : FontsKey9x, FontName, &value));
  EXPECT_EQ("qe2e.ttf", value);
  EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, nt ? FontsKey9x : FontsKeyNt, FontName, &value));

  // The COM server registered itself once, from its installed place.
  EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, SelfRegKey, "Registered", &value));
  EXPECT_EQ(Lower(files_[4].path), Lower(value));
  count = 0;
  EXPECT_TRUE(ReadRegDword(HKEY_CURRENT_USER, SelfRegKey, "Count", &count));
  EXPECT_EQ(1u, count);

  // The uninstall entry (its path has a blank: quoted) and the installation
  // directory in the registry and in the INI file.
  EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayName", &value));
  EXPECT_EQ(ProductName, value);
  EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, "UninstallString", &value));
  EXPECT_EQ("\"" + uninstaller_.path + "\"", value);
  EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, DirKey, "InstallDir", &value));
  EXPECT_EQ(installDir_, value);
  EXPECT_EQ("[Quenlat E2E]\r\nInstallDir=" + installDir_ + "\r\n", ScratchDir::ReadFile(iniFile_));

  // The uninstaller: its own bytes up to its last 8, the log from there on.
  const std::string uninstaller = ScratchDir::ReadFile(uninstaller_.path);
  const std::size_t start = uninstaller_.bytes.size() - 8;
  ASSERT_GT(uninstaller.size(), uninstaller_.bytes.size());
  EXPECT_TRUE(uninstaller.compare(0, start, uninstaller_.bytes, 0, start) == 0);
  std::vector<LogBlock> log =
      WalkLogChain(uninstaller, start, NoProblem());
  ASSERT_EQ(4u, log.size());
  EXPECT_EQ(LogFilesId, log[0].id);
  EXPECT_EQ(LogShortcutsId, log[1].id);
  EXPECT_EQ(LogRegistryKeyId, log[2].id);
  EXPECT_EQ(LogEndId, log[3].id);
  EXPECT_EQ((std::vector<LogFileEntry>{{".", "app.exe", 0},
                                       {desktop, appLink, 0},
                                       {".\\doc", "readme.txt", 0},
                                       {".", "empty.dat", 0},
                                       {".\\bin", "selfreg_helper.dll", 0},
                                       {".\\bin", "selfreg_module.dll", 4},
                                       {ShellFolder(CSIDL_FONTS), "qe2e.ttf", 2},
                                       {SystemDirectory(), "qe2eshr.dll", 1},
                                       {WindowsDirectory(), "qe2e.ini", 1}}),
            LogFileEntries(log[0], NoProblem()));
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{
                {menu, uninstallLink}, {tools, appLink}, {startup, appLink}}),
            LogShortcutEntries(log[1], NoProblem()));
  EXPECT_EQ(std::make_pair(uint32_t(0x80000002), std::string(UninstallKey)),
            LogRegistryKey(log[2], NoProblem()));
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, CompleteInstallation,
    ::testing::Values(CompleteRun{"WindowedNT", false, WindowsFamily::WinNT},
                      CompleteRun{"FullScreenNT", true, WindowsFamily::WinNT},
                      CompleteRun{"Windowed9x", false, WindowsFamily::Win9x},
                      CompleteRun{"FullScreen9x", true, WindowsFamily::Win9x}),
    [](const ::testing::TestParamInfo<CompleteRun>& info) { return std::string(info.param.name); });

// ------------------------------------------------------ three volumes

class ThreeVolumes : public EndToEnd {
 protected:
  // SETUP.EXE, SETUP.D01 and SETUP.D02, with SETUP.D01 put aside: an
  // uninstaller, a small file that lies in the setup file, and three
  // larger files of bytes that do not compress, which cross the volumes.
  void BuildVolumes() {
    SetupScript script = ProductScript();
    const std::string in = installDir_ + "\\";
    uninstaller_ = AddUninstaller(script, 10, false);
    // The program part decides how large the volumes must be.
    const std::size_t part = ProgramPart().size();
    ASSERT_GT(part, 0u);
    AddFile(script, files_, "small.dat", in + "small.dat", Noise(10000, 11),
            {{"Mode", "installandlog"}});
    for (int i = 0; i < 3; ++i) {
      const std::string name = "part" + std::to_string(i) + ".dat";
      AddFile(script, files_, name, in + name, Noise(part * 4 / 3 + 20000, 12 + uint32_t(i)),
              {{"Mode", "installandlog"}});
    }
    const std::string whole = Build(script, "WHOLE.EXE");
    ASSERT_FALSE(whole.empty());
    // Between a third and a half of the whole: the setup file, one volume
    // full and a last one.
    const std::size_t volume = (ScratchDir::ReadFile(whole).size() + 8) * 5 / 12;
    const std::string setup = Build(script, "SETUP.EXE", "--volume-size " + std::to_string(volume));
    ASSERT_FALSE(setup.empty());
    ASSERT_TRUE(Exists(dir_ / "SETUP.D01"));
    ASSERT_TRUE(Exists(dir_ / "SETUP.D02"));
    ASSERT_FALSE(Exists(dir_ / "SETUP.D03"));
    ASSERT_TRUE(MoveFileA((dir_ / "SETUP.D01").c_str(), (dir_ / "D01.aside").c_str()));
    setup_ = setup;
  }

  void ProvideVolume() {
    ASSERT_TRUE(MoveFileA((dir_ / "D01.aside").c_str(), (dir_ / "SETUP.D01").c_str()));
  }

  std::string setup_;
  ProductFile uninstaller_;
  std::vector<ProductFile> files_;
};

// The prompt names disk 2; OK while it is still missing, and Cancel
// answered No, ask again; once the volume is there the installation goes on
// through the third volume without a prompt and completes.
TEST_F(ThreeVolumes, TheMissingVolumeIsAskedForAndTheInstallationCompletes) {
  ASSERT_NO_FATAL_FAILURE(BuildVolumes());
  ASSERT_NO_FATAL_FAILURE(Start("\"" + setup_ + "\""));
  ASSERT_NO_FATAL_FAILURE(StartInstalling(false));
  EXPECT_EQ("Message 6,28 2", program_->AnswerMessageBox(IDOK));
  EXPECT_EQ("Message 6,28 2", program_->AnswerMessageBox(IDCANCEL));
  EXPECT_EQ("Message 6,13", program_->AnswerMessageBox(IDNO));
  // The volume is put back only once the prompt shows again.
  HWND prompt = program_->WaitForMessageBox();
  ASSERT_NE(nullptr, prompt);
  EXPECT_EQ("Message 6,28 2", MessageBoxTextOf(prompt));
  ASSERT_NO_FATAL_FAILURE(ProvideVolume());
  EXPECT_TRUE(PressDialogButton(prompt, IDOK));
  ASSERT_NO_FATAL_FAILURE(ExpectSuccessfulEnd(files_));
  std::string value;
  EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, "DisplayName", &value));
  EXPECT_TRUE(ReadRegString(HKEY_CURRENT_USER, DirKey, "InstallDir", &value));
  EXPECT_EQ(installDir_, value);
  const std::string uninstaller = ScratchDir::ReadFile(uninstaller_.path);
  std::vector<LogBlock> log =
      WalkLogChain(uninstaller, uninstaller_.bytes.size() - 8, NoProblem());
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ((std::vector<LogFileEntry>{{".", "small.dat", 0},
                                       {".", "part0.dat", 0},
                                       {".", "part1.dat", 0},
                                       {".", "part2.dat", 0}}),
            LogFileEntries(log[0], NoProblem()));
}

// Cancel and Yes at the prompt: the finish page shows the cancel notice;
// the files installed before the volume ended are in place, the file being
// extracted and the ones after it are as they were, the temporary file is
// gone and nothing of the finishing step happened.
TEST_F(ThreeVolumes, GivingUpAtThePromptKeepsWhatWasThere) {
  ASSERT_NO_FATAL_FAILURE(BuildVolumes());
  ASSERT_TRUE(CreateDirectoryA(installDir_.c_str(), nullptr));
  std::vector<std::string> before;
  for (const ProductFile& file : files_)
    before.push_back(ScratchDir::ReadFile(dir_.WriteFile("E2E App\\" + file.label,
                                                         "earlier " + file.label)));
  const std::string kept = dir_.WriteFile("E2E App\\kept.txt", "not the setup's");
  ASSERT_NO_FATAL_FAILURE(Start("\"" + setup_ + "\""));
  ASSERT_NO_FATAL_FAILURE(StartInstalling(true));
  EXPECT_EQ("Message 6,28 2", program_->AnswerMessageBox(IDCANCEL));
  EXPECT_EQ("Message 6,13", program_->AnswerMessageBox(IDYES));
  ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
  EXPECT_EQ("Message 6,15", program_->PageText(MainText));
  ASSERT_NO_FATAL_FAILURE(FinishAndClose());

  const std::size_t installed = InstalledPrefix(files_, before);
  EXPECT_GE(installed, 1u) << "the small file lies in the setup file";
  EXPECT_LT(installed, files_.size());
  EXPECT_EQ("not the setup's", ScratchDir::ReadFile(kept));
  EXPECT_EQ(std::set<std::string>(), NewTemporaryFiles());
  ExpectNoFinishingStep(uninstaller_);
}

// --------------------------------------- the start from a removable disk

class RemovableDisk : public EndToEnd, public ::testing::WithParamInterface<WindowsFamily> {};

// The program started from the removable drive copies its program part to
// _inst0.exe in a new folder of its own and ends: as the NT family in the
// Windows directory's Temp where the token's owner is not its user (as
// under Wine), else, and as the 9x family, in the temporary directory; the copy, started with /S and /DEL, schedules its own deletion at
// the next restart (in WININIT.INI as the 9x family, in
// PendingFileRenameOperations as the NT family, where the folder's deletion
// follows it) and installs from the setup file on the drive. The folder
// with the copy is all that is left: it waits for the restart.
TEST_P(RemovableDisk, TheCopyInstallsAndIsDeletedAtTheRestart) {
  const WindowsFamily family = GetParam();
  SetupScript script;
  script.Set("Setup", "DefaultDir", installDir_);
  std::vector<ProductFile> files;
  AddFile(script, files, "tool.exe", installDir_ + "\\tool.exe", Noise(30000, 20), {});
  AddFile(script, files, "notes.txt", installDir_ + "\\doc\\notes.txt", Prose(20000),
          {{"Destination", "doc\\notes.txt"}});
  const std::string built = Build(script);
  ASSERT_FALSE(built.empty());
  const std::string floppy = dir_ / "floppy";
  const std::string temp = dir_ / "temp";
  ASSERT_TRUE(CreateDirectoryA(floppy.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
  ASSERT_TRUE(MoveFileA(built.c_str(), (floppy + "\\SETUP.EXE").c_str()));
  const std::string part = ProgramPart();
  ASSERT_FALSE(part.empty());

  ScopedWineDrive drive(UnusedDriveLetter(), DRIVE_REMOVABLE, UnixPath(floppy));
  ASSERT_TRUE(drive.Defined());
  const std::string setup = drive.Drive() + "\\SETUP.EXE";
  ASSERT_EQ(UINT(DRIVE_REMOVABLE), GetDriveTypeA((drive.Drive() + "\\").c_str()));
  ScopedWindowsFamily setupFamily("SETUP.EXE", family);
  ScopedWindowsFamily copyFamily("_inst0.exe", family);
  SavedRegValue pending(HKEY_LOCAL_MACHINE, SessionManager, PendingValue);
  SavedFile wininit(WininitPath());
  ScopedTempDirectory temporary(temp);
  const std::string pendingBefore = PendingRenames();
  const std::string wininitBefore = ScratchDir::ReadFile(WininitPath());
  const std::string parent = family == WindowsFamily::WinNT ? RelaunchParent(temp) : temp;
  const std::vector<std::string> existing = DirectoryNames(parent);

  {
    RunningSetup first("\"" + setup + "\"");
    ASSERT_TRUE(first.Started());
    EXPECT_EQ(0u, first.WaitForExit(60000));
  }
  std::vector<std::string> made;
  for (const std::string& name : DirectoryNames(parent))
    if (std::find(existing.begin(), existing.end(), name) == existing.end()) made.push_back(name);
  ASSERT_EQ(1u, made.size()) << "not one new folder in " << parent;
  EXPECT_EQ(13u, made[0].size()) << made[0];
  EXPECT_EQ(0u, made[0].find("_inst")) << made[0];
  if (parent != temp) EXPECT_EQ(std::vector<std::string>(), DirectoryNames(temp));
  const std::string folder = parent + "\\" + made[0];
  const std::string copy = folder + "\\_inst0.exe";
  EXPECT_EQ(std::vector<std::string>{"_inst0.exe"}, DirectoryNames(folder));
  const std::string copied = ScratchDir::ReadFile(copy);
  EXPECT_EQ(part.size(), copied.size());
  EXPECT_TRUE(copied == ScratchDir::ReadFile(setup).substr(0, part.size()))
      << "the copy is not the setup file's program part";

  HWND window = setupwindow::WaitForSetupWindow(nullptr, 0, 60000);
  ASSERT_NE(nullptr, window) << "the copy shows no window";
  DWORD copyId = 0;
  GetWindowThreadProcessId(window, &copyId);
  EXPECT_EQ("_inst0.exe", Lower(ProcessName(copyId)));
  program_.reset(new RunningSetup(RunningSetup::Existing{copyId}));
  ASSERT_TRUE(program_->Started());
  ASSERT_NO_FATAL_FAILURE(Await("Page 0"));

  // The deletion at the next restart, by the family's own means.
  const std::string entry = "\\??\\" + Lower(copy) + std::string(2, '\0');
  const std::string folderEntry = "\\??\\" + Lower(folder) + std::string(2, '\0');
  if (family == WindowsFamily::WinNT) {
    const std::string renames = PendingRenames();
    EXPECT_NE(std::string::npos, renames.find(entry));
    EXPECT_NE(std::string::npos, renames.find(folderEntry));
    EXPECT_LT(renames.find(entry), renames.find(folderEntry)) << "the folder would go first";
    EXPECT_EQ(wininitBefore, ScratchDir::ReadFile(WininitPath()));
  } else {
    const std::string shortCopy = ShortPathOf(copy);
    ASSERT_NE("", shortCopy);
    std::vector<std::string> lines = WininitLines();
    EXPECT_TRUE(HasLine(lines, "[Rename]"));
    EXPECT_TRUE(HasLine(lines, "NUL=" + shortCopy)) << ScratchDir::ReadFile(WininitPath());
    EXPECT_EQ(pendingBefore, PendingRenames());
  }

  ASSERT_NO_FATAL_FAILURE(StartInstalling(false));
  ASSERT_NO_FATAL_FAILURE(ExpectSuccessfulEnd(files));
  std::vector<std::string> left = existing;
  left.insert(left.end(), made.begin(), made.end());
  std::sort(left.begin(), left.end());
  std::vector<std::string> now = DirectoryNames(parent);
  std::sort(now.begin(), now.end());
  EXPECT_EQ(left, now);
  EXPECT_EQ(std::vector<std::string>{"_inst0.exe"}, DirectoryNames(folder));
  if (parent != temp) {
    EndProgram();
    RemoveTree(folder);
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, RemovableDisk,
                         ::testing::Values(WindowsFamily::WinNT, WindowsFamily::Win9x),
                         [](const ::testing::TestParamInfo<WindowsFamily>& info) {
                           return std::string(info.param == WindowsFamily::WinNT ? "NT" : "9x");
                         });

// --------------------------------------- nothing lost on a cancel or an error

enum class Stop { CancelOnProgressPage, DamagedFile, FileHeldOpen };

struct StoppedRun {
  const char* name;
  Stop stop;
};

class StoppedInstallation : public EndToEnd, public ::testing::WithParamInterface<StoppedRun> {};

// A hundred files whose destinations all exist with earlier contents, beside a
// file of the user's. The installation stops at the third file (a damaged
// one, or one held open and Abort chosen), or is cancelled on the progress
// page: the files before the stop are installed, the rest hold what they
// held, the user's file is intact, no temporary file is left, and nothing
// of the finishing step happened.
TEST_P(StoppedInstallation, KeepsWhatWasThere) {
  const StoppedRun& run = GetParam();
  SetupScript script = ProductScript();
  std::vector<ProductFile> files;
  const ProductFile uninstaller = AddUninstaller(script, 30, true);
  for (int i = 0; i < 100; ++i) {
    const std::string name = "file" + std::to_string(100 + i) + ".dat";
    AddFile(script, files, name, installDir_ + "\\" + name, Noise(3000, 31 + uint32_t(i)), {});
  }
  const std::string setup = Build(script);
  ASSERT_FALSE(setup.empty());
  ASSERT_TRUE(CreateDirectoryA(installDir_.c_str(), nullptr));
  std::vector<std::string> before;
  for (const ProductFile& file : files)
    before.push_back(ScratchDir::ReadFile(dir_.WriteFile("E2E App\\" + file.label,
                                                         "earlier " + file.label)));
  const std::string kept = dir_.WriteFile("E2E App\\kept.txt", "not the setup's");
  const ProductFile& third = files[2];

  if (run.stop == Stop::DamagedFile) {
    // One byte of the third file's stored bytes changed in the setup file.
    std::string bytes = ScratchDir::ReadFile(setup);
    std::size_t at = bytes.find(third.bytes.substr(1000, 64));
    ASSERT_NE(std::string::npos, at);
    bytes[at + 10] = char(bytes[at + 10] ^ 0x55);
    dir_.WriteFile("SETUP.EXE", bytes);
  }
  HeldOpenFile holder(run.stop == Stop::FileHeldOpen ? third.path : std::string(), 0);
  if (run.stop == Stop::FileHeldOpen) {
    ASSERT_TRUE(holder.Held());
  }

  ASSERT_NO_FATAL_FAILURE(Start("\"" + setup + "\""));
  ASSERT_NO_FATAL_FAILURE(StartInstalling(true));
  std::size_t expectedInstalled = 2;
  switch (run.stop) {
    case Stop::CancelOnProgressPage:
      ASSERT_NO_FATAL_FAILURE(Await("Page 4"));
      program_->ClickFrame(IDCANCEL);
      EXPECT_EQ("Message 6,13", program_->AnswerMessageBox(IDYES));
      EXPECT_EQ("Message 6,15", program_->AnswerMessageBox(IDOK));
      // The finish page is passed over: the closing page ends the run.
      ASSERT_NO_FATAL_FAILURE(Await("Setup"));
      program_->ClickFrame(IDCANCEL);
      EXPECT_EQ(0u, program_->WaitForExit(60000));
      EndProgram();
      break;
    case Stop::DamagedFile:
      ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
      EXPECT_EQ("Error: Message 6,21 " + third.path, program_->PageText(MainText));
      ASSERT_NO_FATAL_FAILURE(FinishAndClose());
      break;
    case Stop::FileHeldOpen:
      EXPECT_EQ("Message 6,22 " + third.path, program_->AnswerMessageBox(IDABORT));
      ASSERT_NO_FATAL_FAILURE(Await("Page 5"));
      EXPECT_EQ("Error: Message 6,22 " + third.path, program_->PageText(MainText));
      ASSERT_NO_FATAL_FAILURE(FinishAndClose());
      holder.Release();
      break;
  }

  const std::size_t installed = InstalledPrefix(files, before);
  if (run.stop == Stop::CancelOnProgressPage) {
    EXPECT_LT(installed, files.size()) << "the cancel came after the last file";
  } else {
    EXPECT_EQ(expectedInstalled, installed);
  }
  EXPECT_EQ("not the setup's", ScratchDir::ReadFile(kept));
  EXPECT_EQ(std::set<std::string>(), NewTemporaryFiles());
  ExpectNoFinishingStep(uninstaller);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, StoppedInstallation,
    ::testing::Values(StoppedRun{"CancelOnProgressPage", Stop::CancelOnProgressPage},
                      StoppedRun{"DamagedFile", Stop::DamagedFile},
                      StoppedRun{"FileHeldOpen", Stop::FileHeldOpen}),
    [](const ::testing::TestParamInfo<StoppedRun>& info) { return std::string(info.param.name); });

// ------------------------------------ a replacement waiting for the restart

class ReplacementAtRestart : public EndToEnd,
                             public ::testing::WithParamInterface<WindowsFamily> {};

// A file of the Windows directory held open by another program is
// replaced at the next restart, by the family's own means: its temporary
// file, holding the new bytes, is the one temporary file left, and the file
// itself keeps its bytes until then.
TEST_P(ReplacementAtRestart, LeavesOnlyTheWaitingTemporaryFile) {
  const WindowsFamily family = GetParam();
  ScopedWindowsFamily setupFamily("SETUP.EXE", family);
  SavedRegValue pending(HKEY_LOCAL_MACHINE, SessionManager, PendingValue);
  SavedFile wininit(WininitPath());
  const std::string pendingBefore = PendingRenames();
  const std::string wininitBefore = ScratchDir::ReadFile(WininitPath());
  const std::string name = "qe2e held " + std::to_string(GetCurrentProcessId());
  const std::string held = WindowsDirectory() + "\\" + name + ".txt";
  const std::string staged = WindowsDirectory() + "\\" + name + ".$$A";
  {
    HANDLE file = CreateFileA(held.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, "earlier", 7, &written, nullptr);
    CloseHandle(file);
  }
  HeldOpenFile holder(held, 0);
  ASSERT_TRUE(holder.Held());

  SetupScript script;
  script.Set("Setup", "DefaultDir", installDir_);
  std::vector<ProductFile> files;
  AddFile(script, files, "held.txt", held, Prose(3000), {{"Kind", "windows"},
                                                          {"Destination", name + ".txt"}});
  AddFile(script, files, "after.dat", installDir_ + "\\after.dat", Noise(5000, 40), {});
  const std::string setup = Build(script);
  if (!setup.empty()) {
    Start("\"" + setup + "\"");
    if (!HasFatalFailure()) StartInstalling(false);
    if (!HasFatalFailure()) Await("Page 5");
    if (!HasFatalFailure()) {
      EXPECT_EQ("Restart", program_->FrameText(BackButton));
      EXPECT_TRUE(program_->FrameEnabled(BackButton));
      FinishAndClose();
    }
  }
  holder.Release();
  if (!HasFatalFailure()) {
    EXPECT_EQ("earlier", ScratchDir::ReadFile(held));
    EXPECT_TRUE(ScratchDir::ReadFile(staged) == files[0].bytes) << staged;
    EXPECT_TRUE(ScratchDir::ReadFile(files[1].path) == files[1].bytes);
    EXPECT_EQ(std::set<std::string>{staged}, NewTemporaryFiles());
    if (family == WindowsFamily::WinNT) {
      const std::string entry =
          "\\??\\" + Lower(staged) + '\0' + "!\\??\\" + Lower(held) + '\0';
      EXPECT_NE(std::string::npos, PendingRenames().find(entry));
      EXPECT_EQ(wininitBefore, ScratchDir::ReadFile(WininitPath()));
    } else {
      const std::string line = ShortPathOf(held) + "=" + ShortPathOf(staged);
      EXPECT_TRUE(HasLine(WininitLines(), line))
          << line << " in " << ScratchDir::ReadFile(WininitPath());
      EXPECT_EQ(pendingBefore, PendingRenames());
    }
  }
  DeleteFileA(held.c_str());
  DeleteFileA(staged.c_str());
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ReplacementAtRestart,
                         ::testing::Values(WindowsFamily::WinNT, WindowsFamily::Win9x),
                         [](const ::testing::TestParamInfo<WindowsFamily>& info) {
                           return std::string(info.param == WindowsFamily::WinNT ? "NT" : "9x");
                         });

}  // namespace
