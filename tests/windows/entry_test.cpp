// The setup program's entry point, driven from outside under Wine: one
// instance at a time, exit codes, the setup file named by /S, the relaunch
// from a removable disk and a close from outside. tests/wine/entry_setup.sh
// builds the setup files and names them in the environment:
//   SETUP_ENTRY_DIR      folder with SETUP.EXE (the example's setup file),
//                        PART.EXE (its program part alone), BARE.EXE (the
//                        program without setup data) and "with blank\SETUP.EXE"
//   SETUP_ENTRY_FLOPPY   the Unix path of a folder holding SETUP.EXE, which the
//                        tests make Wine's floppy drive A:
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/private_folder.h"
#include "base/system_family.h"
#include "support/setup_window.h"
#include "support/windows_family.h"
#include "support/wine_drive.h"
#include "wizard/after_wizard.h"
#include "wizard/relaunch.h"
#include "support/import_patch.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/relaunch_parent.h"
#include "support/scratch_dir.h"

namespace {
using namespace testsupport;

const DWORD WindowTimeout = 60000;
const DWORD EndTimeout = 30000;
const DWORD MinusOne = 0xFFFFFFFF;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}
std::string EntryDir() { return Env("SETUP_ENTRY_DIR"); }
// A started program; killed when the test leaves it running.
class Started {
 public:
  explicit Started(const std::string& commandLine) {
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ok_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                         &startup, &info_) != 0;
  }
  ~Started() {
    if (!ok_) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  bool Ok() const { return ok_; }
  HANDLE Process() const { return info_.hProcess; }
  DWORD Id() const { return info_.dwProcessId; }
  bool Running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
  // The program's shown main window (bounded poll); null when it ended first.
  HWND WaitForWindow() const {
    return setupwindow::WaitForSetupWindow(info_.hProcess, info_.dwProcessId, WindowTimeout);
  }

 private:
  bool ok_ = false;
  PROCESS_INFORMATION info_ = {};
};

// Posts WM_CLOSE to the window, as a task manager or a shutdown does, and
// waits (bounded) for the window's process to end. True with its exit code.
bool CloseFromOutside(HWND window, DWORD* exitCode) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  PostMessageA(window, WM_CLOSE, 0, 0);
  bool ended = WaitForSingleObject(process, EndTimeout) == WAIT_OBJECT_0;
  if (ended) GetExitCodeProcess(process, exitCode);
  else TerminateProcess(process, 1);
  CloseHandle(process);
  return ended;
}

// Drive A: as a floppy drive on the folder while the object lives.
class ScopedFloppyDrive : public testsupport::ScopedWineDrive {
 public:
  explicit ScopedFloppyDrive(const std::string& unixFolder)
      : ScopedWineDrive(unixFolder.empty() ? 0 : 'a', DRIVE_REMOVABLE, unixFolder) {}
};

class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (EntryDir().empty()) GTEST_SKIP() << "run by tests/wine/entry_setup.sh";
    ASSERT_EQ(setupwindow::FindSetupWindow(0), nullptr) << "a setup runs already";
  }
};

TEST_F(EntryTest, SecondInstanceRestoresTheFirstAndEndsWithZero) {
  Started first(Quoted(EntryDir() + "\\SETUP.EXE"));
  ASSERT_TRUE(first.Ok());
  HWND window = first.WaitForWindow();
  ASSERT_NE(window, nullptr) << "the first instance shows no main window";
  EXPECT_TRUE(IsWindowVisible(window));
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window));

  DWORD code = 1;
  ASSERT_TRUE(RunProgram(Quoted(EntryDir() + "\\SETUP.EXE"), &code, EndTimeout));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsIconic(window)) << "the first instance was not restored";
  EXPECT_EQ(setupwindow::FindSetupWindow(0), window) << "the second made a window of its own";

  // A WM_CLOSE from outside destroys the windows; the program ends by itself.
  code = 1;
  ASSERT_TRUE(CloseFromOutside(window, &code)) << "the program did not end after WM_CLOSE";
  EXPECT_EQ(code, 0u);
}

// Programs that cannot load their setup data end with -1 before any window.
TEST_F(EntryTest, WithoutSetupDataEndsWithMinusOneAndNoWindow) {
  const std::string dir = EntryDir();
  const std::vector<std::string> lines = {
      Quoted(dir + "\\BARE.EXE"),                                  // no setup data at all
      Quoted(dir + "\\PART.EXE"),                                  // program part alone
      Quoted(dir + "\\SETUP.EXE") + " /S" + Quoted(dir + "\\none.exe"),  // /S names a missing file
      Quoted(dir + "\\SETUP.EXE") + " /S",                         // /S at the end: empty path
      Quoted(dir + "\\SETUP.EXE") + " /s " + dir + "\\with blank\\SETUP.EXE",  // cut at the blank
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    Started program(line);
    ASSERT_TRUE(program.Ok());
    HWND window = program.WaitForWindow();
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(WaitForSingleObject(program.Process(), EndTimeout), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, MinusOne);
  }
}

// The program part alone reads the setup file that /S names, in the forms
// the command line allows, and shows its wizard.
TEST_F(EntryTest, SwitchSNamesAnotherSetupFile) {
  const std::string dir = EntryDir();
  const std::string part = Quoted(dir + "\\PART.EXE");
  const std::vector<std::string> lines = {
      part + " /S" + Quoted(dir + "\\with blank\\SETUP.EXE"),
      part + " -s " + Quoted(dir + "\\with blank\\SETUP.EXE"),
      part + " /S" + dir + "\\SETUP.EXE",
      part + " /Other /S " + dir + "\\SETUP.EXE ignored",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    Started program(line);
    ASSERT_TRUE(program.Ok());
    HWND window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    DWORD code = 1;
    ASSERT_TRUE(CloseFromOutside(window, &code));
    EXPECT_EQ(code, 0u);
  }
}

// Sets TMP and TEMP for the programs started while it lives.
class ScopedTempVariable {
 public:
  explicit ScopedTempVariable(const std::string& value) {
    if (value.empty()) return;
    set_ = true;
    SetEnvironmentVariableA("TMP", value.c_str());
    SetEnvironmentVariableA("TEMP", value.c_str());
  }
  ~ScopedTempVariable() {
    if (!set_) return;
    SetEnvironmentVariableA("TMP", Env("TMP").c_str());
    SetEnvironmentVariableA("TEMP", Env("TEMP").c_str());
  }

 private:
  bool set_ = false;
};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// PendingFileRenameOperations in lower case, empty when it does not exist.
std::string PendingRenames() {
  HKEY key;
  std::string text;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                    KEY_READ, &key) != ERROR_SUCCESS)
    return text;
  DWORD size = 0;
  if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) ==
          ERROR_SUCCESS && size > 0) {
    text.resize(size);
    RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr,
                     reinterpret_cast<BYTE*>(&text[0]), &size);
  }
  RegCloseKey(key);
  return Lower(text);
}

struct RelaunchCase {
  const char* what;
  const char* tempSubdirectory;  // under a scratch directory; null: the user's own
  int planted;                   // _inst0.exe ... planted in it beforehand
  bool tooLong;                  // TMP names a directory too long for the names
};

class RelaunchTest : public EntryTest, public ::testing::WithParamInterface<RelaunchCase> {};

// Whether name is a relaunch folder's: "_inst" and eight hexadecimal digits.
bool IsRelaunchFolderName(const std::string& name) {
  if (name.size() != 13 || name.compare(0, 5, "_inst") != 0) return false;
  return std::all_of(name.begin() + 5, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
  });
}

// The names in directory that were not in before; in a folder that other
// programs share (the Windows directory's Temp), those of the setup's own
// temporary files alone.
std::vector<std::string> NewNames(const std::string& directory,
                                  const std::vector<std::string>& before) {
  const bool shared = Lower(directory) == Lower(WindowsTempFolder());
  std::vector<std::string> added;
  for (const std::string& name : DirectoryNames(directory))
    if (std::find(before.begin(), before.end(), name) == before.end() &&
        (!shared || name.compare(0, 5, "_inst") == 0))
      added.push_back(name);
  return added;
}

// Started from a floppy drive, the program makes a new folder of its own
// (in the Windows directory's Temp where the token's owner is not its user,
// as under Wine, else in the temporary directory), copies its program part
// into it as _inst0.exe, starts the copy with /S and /DEL and ends with 0;
// the copy shows the wizard. The copy's deletion and after it the folder's
// are scheduled for the next restart. Files already in that folder are left
// alone. A temporary directory that is not used gets nothing.
TEST_P(RelaunchTest, CopiesProgramPartIntoANewFolderAndStartsIt) {
  const RelaunchCase& c = GetParam();
  ScopedFloppyDrive drive(Env("SETUP_ENTRY_FLOPPY"));
  ASSERT_TRUE(drive.Defined());
  const std::string floppy = "A:";
  ASSERT_EQ(GetDriveTypeA((floppy + "\\").c_str()), UINT(DRIVE_REMOVABLE));
  SavedRegValue saved(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                      "PendingFileRenameOperations");
  ScratchDir scratch;
  std::string temp;
  if (c.tooLong) {
    // Room for the folder's name, none for the copy's.
    temp = scratch.Path() + "\\" + std::string(259 - 14 - 5 - scratch.Path().size(), 'x');
    ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
  } else if (c.tempSubdirectory != nullptr) {
    temp = scratch / c.tempSubdirectory;
    ASSERT_TRUE(CreateDirectoryA(temp.c_str(), nullptr));
    // A program named by the directory's first word, which an unquoted
    // command would start in place of the copy.
    std::string word(c.tempSubdirectory, std::strcspn(c.tempSubdirectory, " "));
    ASSERT_TRUE(CopyFileA((EntryDir() + "\\BARE.EXE").c_str(), (scratch / (word + ".exe")).c_str(), TRUE));
  } else {
    char buffer[MAX_PATH];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    temp.assign(buffer, n);
    if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  }
  const std::string parent = RelaunchParent(temp);
  std::vector<std::string> planted;
  for (int n = 0; n < c.planted; ++n) {
    planted.push_back(parent + "\\_inst" + std::to_string(n) + ".exe");
    DeleteFileA(planted.back().c_str());
    ASSERT_TRUE(WriteWholeFile(planted.back(), "planted"));
  }
  const std::vector<std::string> before = DirectoryNames(parent);
  const std::vector<std::string> tempBefore = DirectoryNames(temp);

  ScopedTempVariable variable(c.tooLong || c.tempSubdirectory != nullptr ? temp : "");
  Started program(Quoted(floppy + "\\SETUP.EXE"));
  ASSERT_TRUE(program.Ok());
  HWND window = nullptr;
  std::string folder;
  if (c.tooLong && parent == temp) {
    // No room for the copy's name: the program runs where it is, and the
    // folder it made is gone again.
    window = program.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(NewNames(temp, before).empty());
  } else {
    ASSERT_EQ(WaitForSingleObject(program.Process(), EndTimeout), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, 0u);
    window = setupwindow::WaitForSetupWindow(nullptr, 0, WindowTimeout);
    ASSERT_NE(window, nullptr) << "the copy shows no main window";
    if (parent != temp) {
      for (const std::string& name : NewNames(temp, tempBefore))
        EXPECT_NE(0, name.compare(0, 5, "_inst")) << "made in the temporary directory: " << name;
    }
    const std::vector<std::string> added = NewNames(parent, before);
    ASSERT_EQ(added.size(), 1u) << "not one new folder in " << parent;
    EXPECT_TRUE(IsRelaunchFolderName(added[0])) << added[0];
    folder = parent + "\\" + added[0];
    EXPECT_EQ(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(DirectoryNames(folder), std::vector<std::string>{"_inst0.exe"});
    const std::string copy = folder + "\\_inst0.exe";
    const std::string program_part = ScratchDir::ReadFile(EntryDir() + "\\BARE.EXE");
    const std::string copied = ScratchDir::ReadFile(copy);
    EXPECT_EQ(copied.size(), program_part.size()) << "the copy is not the program part";
    EXPECT_TRUE(copied == ScratchDir::ReadFile(floppy + "\\SETUP.EXE").substr(0, program_part.size()));
    for (const std::string& name : planted) EXPECT_EQ(ScratchDir::ReadFile(name), "planted");
    // The copy's deletion, then the folder's (the NT family's registry
    // list: each path ends with a NUL; the folder's path begins the copy's).
    const std::string pending = PendingRenames();
    std::size_t copyAt = pending.find(Lower(added[0] + "\\_inst0.exe") + '\0');
    std::size_t folderAt = pending.find(Lower(added[0]) + '\0');
    EXPECT_NE(copyAt, std::string::npos) << "the copy's deletion is not scheduled";
    EXPECT_NE(folderAt, std::string::npos) << "the folder's deletion is not scheduled";
    EXPECT_LT(copyAt, folderAt) << "the folder would go before the copy";
  }
  DWORD code = 1;
  ASSERT_TRUE(CloseFromOutside(window, &code));
  EXPECT_EQ(code, 0u);
  for (const std::string& name : planted) DeleteFileA(name.c_str());
  if (!folder.empty()) RemoveTree(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Entry, RelaunchTest,
    ::testing::Values(RelaunchCase{"planted", nullptr, 2, false},
                      RelaunchCase{"blank", "temp with blank", 0, false},
                      RelaunchCase{"toolong", nullptr, 0, true}),
    [](const ::testing::TestParamInfo<RelaunchCase>& info) { return std::string(info.param.what); });

// A setup file on the floppy whose patched program-part length makes a
// copy that cannot start (its headers alone) or cannot be made whole (more
// bytes than the file has): the relaunch removes the copy and its folder
// again, and the program goes on where it is, where the same length lets it
// load no setup data (exit code -1).
TEST_F(EntryTest, RelaunchThatDoesNotStartLeavesNothingBehind) {
  ScopedFloppyDrive drive(Env("SETUP_ENTRY_FLOPPY"));
  ASSERT_TRUE(drive.Defined());
  const std::string setup = ScratchDir::ReadFile("A:\\SETUP.EXE");
  const std::string marker = {'w', 'w', 0x67, 0x54, 0x29, 0x48};
  const std::size_t patch = setup.find(marker);
  ASSERT_NE(patch, std::string::npos) << "no patch area";
  const uint32_t lengths[] = {1024, uint32_t(setup.size() + 4096)};
  for (uint32_t length : lengths) {
    SCOPED_TRACE(length);
    std::string broken = setup;
    std::memcpy(&broken[patch + 6], &length, 4);
    ASSERT_TRUE(WriteWholeFile("A:\\BROKEN.EXE", broken));
    ScratchDir temp;
    ScopedTempVariable variable(temp.Path());
    const std::string parent = RelaunchParent(temp.Path());
    const std::vector<std::string> before = DirectoryNames(parent);
    Started program(Quoted("A:\\BROKEN.EXE"));
    ASSERT_TRUE(program.Ok());
    ASSERT_EQ(WaitForSingleObject(program.Process(), EndTimeout), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, MinusOne);
    EXPECT_TRUE(DirectoryNames(temp.Path()).empty()) << "left in the temporary directory: "
                                                      << DirectoryNames(temp.Path())[0];
    const std::vector<std::string> left = NewNames(parent, before);
    EXPECT_TRUE(left.empty()) << "left in " << parent << ": " << left[0];
  }
  DeleteFileA("A:\\BROKEN.EXE");
}

// Two relaunches from the floppy with the same temporary directory: the
// first one's folder stays there (its copy and the folder go only at the
// next restart), so the second relaunch makes a folder of another name and
// still starts its copy rather than running from the disk.
TEST_F(EntryTest, SecondRelaunchMakesAFolderOfAnotherName) {
  ScopedFloppyDrive drive(Env("SETUP_ENTRY_FLOPPY"));
  ASSERT_TRUE(drive.Defined());
  SavedRegValue saved(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                      "PendingFileRenameOperations");
  ScratchDir temp;
  ScopedTempVariable variable(temp.Path());
  const std::string parent = RelaunchParent(temp.Path());
  std::vector<std::string> folders = DirectoryNames(parent);
  const std::size_t existing = folders.size();
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("relaunch " + std::to_string(run));
    Started program(Quoted("A:\\SETUP.EXE"));
    ASSERT_TRUE(program.Ok());
    ASSERT_EQ(WaitForSingleObject(program.Process(), EndTimeout), WAIT_OBJECT_0)
        << "no relaunch: the program runs from the disk";
    DWORD code = 1;
    GetExitCodeProcess(program.Process(), &code);
    EXPECT_EQ(code, 0u);
    HWND window = setupwindow::WaitForSetupWindow(nullptr, 0, WindowTimeout);
    ASSERT_NE(window, nullptr) << "the copy shows no main window";
    const std::vector<std::string> added = NewNames(parent, folders);
    code = 1;
    ASSERT_TRUE(CloseFromOutside(window, &code));
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(added.size(), 1u) << "not one new folder";
    EXPECT_TRUE(IsRelaunchFolderName(added[0])) << added[0];
    EXPECT_EQ(DirectoryNames(parent + "\\" + added[0]), std::vector<std::string>{"_inst0.exe"});
    folders.push_back(added[0]);
  }
  for (std::size_t i = existing; i < folders.size(); ++i) RemoveTree(parent + "\\" + folders[i]);
}

// With /DEL the removable-disk test is not made: the program runs where it
// is and makes no copy.
TEST_F(EntryTest, RemovableDiskWithDelMakesNoCopy) {
  ScopedFloppyDrive drive(Env("SETUP_ENTRY_FLOPPY"));
  ASSERT_TRUE(drive.Defined());
  const std::string floppy = "A:";
  ASSERT_EQ(GetDriveTypeA("A:\\"), UINT(DRIVE_REMOVABLE));
  SavedRegValue saved(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                      "PendingFileRenameOperations");
  ScratchDir scratch;
  ScopedTempVariable variable(scratch.Path());
  Started program(Quoted(floppy + "\\SETUP.EXE") + " /DEL");
  ASSERT_TRUE(program.Ok());
  HWND window = program.WaitForWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(DirectoryNames(scratch.Path()).empty());
  EXPECT_NE(PendingRenames().find(Lower(floppy + "\\SETUP.EXE")), std::string::npos);
  DWORD code = 1;
  ASSERT_TRUE(CloseFromOutside(window, &code));
  EXPECT_EQ(code, 0u);
}

// Windows Vista and later start the program with administrator rights: its
// manifest (RT_MANIFEST, id 1) asks for them, in the program as built, in
// the setup file that the building tool made of it and in its program part
// alone (what the relaunch copies).
TEST_F(EntryTest, TheProgramsManifestAsksForAdministratorRights) {
  for (const char* name : {"BARE.EXE", "SETUP.EXE", "PART.EXE"}) {
    SCOPED_TRACE(name);
    const std::string path = EntryDir() + "\\" + name;
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << GetLastError();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    EXPECT_NE(bytes, nullptr) << "no manifest";
    if (bytes != nullptr) {
      const std::string manifest(bytes, SizeofResource(module, found));
      EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"requireAdministrator\"/>"),
                std::string::npos)
          << manifest;
    }
    FreeLibrary(module);
  }
}

// The commands that start other programs, with the paths quoted where a
// blank would cut them, and nothing started when a command does not fit.
TEST(EntryCommands, RelaunchCommandQuotesBothPaths) {
  char command[600];
  ASSERT_TRUE(BuildRelaunchCommand(command, sizeof command, "C:\\TEMP DIR\\_inst0.exe",
                                   "A:\\SETUP.EXE"));
  EXPECT_STREQ(command, "\"C:\\TEMP DIR\\_inst0.exe\" /S\"A:\\SETUP.EXE\" /DEL");
  const std::string longPath(259, 'x');
  char small[2 * 259 + 13];  // both paths, four quotes, " /S", " /DEL" and the NUL
  EXPECT_TRUE(BuildRelaunchCommand(small, sizeof small, longPath.c_str(), longPath.c_str()));
  EXPECT_FALSE(BuildRelaunchCommand(small, sizeof small - 1, longPath.c_str(), longPath.c_str()));
  EXPECT_STREQ(small, "");
}

// The relaunch folder's numbers differ from call to call, a folder that
// exists is never taken again, and on the NT family the folder is the
// token owner's and the system's alone.
TEST(EntryCommands, UnforeseeableNumbersDiffer) {
  std::vector<uint32_t> numbers;
  for (uint32_t i = 0; i < 1000; ++i) numbers.push_back(UnforeseeableNumber(0));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

std::string SidText(PSID sid) {
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  std::string text = "S-" + std::to_string(bytes[0]) + "-" + std::to_string(bytes[7]);
  for (int i = 0; i < bytes[1]; ++i) {
    DWORD part;
    std::memcpy(&part, bytes + 8 + 4 * i, 4);
    text += "-" + std::to_string(part);
  }
  return text;
}

// The access list of path: descriptor holds the security descriptor that
// *acl points into.
void ReadAccessList(const std::string& path, std::vector<BYTE>& descriptor, ACL** acl) {
  descriptor.assign(4096, 0);
  DWORD needed = 0;
  ASSERT_TRUE(GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                               DWORD(descriptor.size()), &needed));
  BOOL present = FALSE, defaulted = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.data(), &present, acl, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(*acl, nullptr);
}

// The SID that the private folder grants is the token's owner, not its
// user. Under Wine the owner is a group (the token's first group that may
// own objects) and differs from the user, as the Administrators group does
// in an elevated process on Windows.
TEST(EntryCommands, PrivateFolderOwnerIsTheTokensOwner) {
  DetectNtFamily();
  if (IsNtFamily == 0) GTEST_SKIP() << "the 9x family has no tokens";
  std::vector<BYTE> owner, user;
  PSID ownerSid = TokenSid(TokenOwner, owner);
  PSID userSid = TokenSid(TokenUser, user);
  ASSERT_NE(ownerSid, nullptr);
  ASSERT_NE(userSid, nullptr);
  std::printf("the token's owner: %s, its user: %s\n", SidText(ownerSid).c_str(),
              SidText(userSid).c_str());
  BYTE read[LongestSidSize];
  std::memset(read, 0xCC, sizeof read);
  ASSERT_TRUE(ReadTokenOwner(read));
  EXPECT_TRUE(EqualSid(read, ownerSid)) << SidText(read) << ", expected " << SidText(ownerSid);
  if (!EqualSid(ownerSid, userSid)) {
    EXPECT_FALSE(EqualSid(read, userSid)) << "the user's SID: " << SidText(read);
  }
}

// The access list as CreatePrivateFolder hands it to CreateDirectoryA, read
// before Windows sees it (Wine keeps no list of its own to read back).
struct HandedList {
  std::string path;
  std::vector<BYTE> acl;
  WORD control = 0;
};
std::vector<HandedList> Handed;
using CreateDirectoryAFunction = BOOL(WINAPI*)(LPCSTR, LPSECURITY_ATTRIBUTES);
CreateDirectoryAFunction RealCreateDirectoryA = nullptr;

BOOL WINAPI RecordingCreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes) {
  if (attributes != nullptr && attributes->lpSecurityDescriptor != nullptr) {
    auto* descriptor = static_cast<SECURITY_DESCRIPTOR*>(attributes->lpSecurityDescriptor);
    HandedList list;
    list.path = path;
    list.control = descriptor->Control;
    if (descriptor->Dacl != nullptr) {
      const BYTE* bytes = reinterpret_cast<const BYTE*>(descriptor->Dacl);
      list.acl.assign(bytes, bytes + descriptor->Dacl->AclSize);
    }
    Handed.push_back(list);
  }
  return RealCreateDirectoryA(path, attributes);
}

TEST(EntryCommands, PrivateFolderListHandedToWindowsIsTheOwnersAndTheSystems) {
  DetectNtFamily();
  if (IsNtFamily == 0) GTEST_SKIP() << "the 9x family has no access lists";
  ScopedImportPatch patch("kernel32.dll", "CreateDirectoryA",
                          reinterpret_cast<void*>(&RecordingCreateDirectoryA));
  ASSERT_TRUE(patch.Active());
  RealCreateDirectoryA = reinterpret_cast<CreateDirectoryAFunction>(patch.Original());
  Handed.clear();
  ScratchDir scratch;
  ASSERT_TRUE(CreatePrivateFolder((scratch / "private").c_str()));
  ASSERT_FALSE(Handed.empty());
  EXPECT_NE(0, Handed[0].control & SE_DACL_PROTECTED);
  ACL* acl = reinterpret_cast<ACL*>(Handed[0].acl.data());
  ASSERT_EQ(acl->AceCount, 2);
  std::vector<BYTE> owner, user;
  PSID ownerSid = TokenSid(TokenOwner, owner);
  ASSERT_NE(ownerSid, nullptr);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID systemSid = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                                       &systemSid));
  PSID expected[] = {ownerSid, systemSid};
  for (DWORD i = 0; i < 2; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(acl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_TRUE(EqualSid(&ace->SidStart, expected[i]))
        << "entry " << i << ": " << SidText(&ace->SidStart) << ", expected " << SidText(expected[i]);
  }
  FreeSid(systemSid);
}

// GetTokenInformation as the program looks it up, with the token's user
// given as its owner too, as Windows gives it under the "Object creator"
// owner policy: the real answer for the user, copied into the owner's.
using GetTokenInformationFunction = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD,
                                                   PDWORD);
using GetProcAddressFunction = FARPROC(WINAPI*)(HMODULE, LPCSTR);
GetProcAddressFunction RealGetProcAddress = nullptr;

BOOL WINAPI OwnerAsUserGetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind,
                                           LPVOID buffer, DWORD size, PDWORD needed) {
  if (kind != TokenOwner) return GetTokenInformation(token, kind, buffer, size, needed);
  std::vector<BYTE> user(256);
  DWORD userNeeded = 0;
  if (!GetTokenInformation(token, TokenUser, user.data(), DWORD(user.size()), &userNeeded))
    return FALSE;
  PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
  const DWORD sidSize = GetLengthSid(sid);
  *needed = sizeof(TOKEN_OWNER) + sidSize;
  if (size < *needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* owner = static_cast<TOKEN_OWNER*>(buffer);
  owner->Owner = static_cast<BYTE*>(buffer) + sizeof(TOKEN_OWNER);
  return CopySid(sidSize, owner->Owner, sid);
}

FARPROC WINAPI OwnerAsUserGetProcAddress(HMODULE module, LPCSTR name) {
  if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) != 0 &&
      std::strcmp(name, "GetTokenInformation") == 0)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&OwnerAsUserGetTokenInformation));
  return RealGetProcAddress(module, name);
}

std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('\\')); }

// The folder that the relaunch makes, as it hands it to CreateDirectoryA.
// Where the token's owner is not its user (an elevated process, and under
// Wine), the user's own unelevated processes may rename entries in the
// user's temporary directory, but not in the Windows directory's Temp: the
// folder is made there. Where the owner is the user it stays in the
// temporary directory (TMP). Either way one call makes it, with its
// protected list.
TEST(EntryCommands, RelaunchFolderIsMadeWhereOnlyItsOwnerCanRenameIt) {
  DetectNtFamily();
  if (IsNtFamily == 0) GTEST_SKIP() << "the 9x family has no tokens";
  ScratchDir temp;
  ScopedTempVariable variable(temp.Path());
  for (bool ownerAsUser : {false, true}) {
    SCOPED_TRACE(ownerAsUser ? "the owner read as the user" : "the token as it is");
    std::unique_ptr<ScopedImportPatch> forced;
    if (ownerAsUser) {
      forced.reset(new ScopedImportPatch("kernel32.dll", "GetProcAddress",
                                         reinterpret_cast<void*>(&OwnerAsUserGetProcAddress)));
      ASSERT_TRUE(forced->Active());
      RealGetProcAddress = reinterpret_cast<GetProcAddressFunction>(forced->Original());
    }
    ScopedImportPatch patch("kernel32.dll", "CreateDirectoryA",
                            reinterpret_cast<void*>(&RecordingCreateDirectoryA));
    ASSERT_TRUE(patch.Active());
    RealCreateDirectoryA = reinterpret_cast<CreateDirectoryAFunction>(patch.Original());
    Handed.clear();
    char folder[MAX_PATH];
    ASSERT_TRUE(CreateRelaunchFolder(folder));
    const std::string made = folder;
    const bool windowsTemp = !ownerAsUser && TokenOwnerIsNotItsUser();
    const std::string parent = windowsTemp ? WindowsTempFolder() : temp.Path();
    EXPECT_EQ(Lower(parent), Lower(ParentOf(made)));
    EXPECT_TRUE(IsRelaunchFolderName(made.substr(made.rfind('\\') + 1))) << made;
    ASSERT_EQ(1u, Handed.size());
    EXPECT_EQ(made, Handed[0].path);
    EXPECT_NE(0, Handed[0].control & SE_DACL_PROTECTED);
    ASSERT_FALSE(Handed[0].acl.empty());
    EXPECT_EQ(2, reinterpret_cast<ACL*>(Handed[0].acl.data())->AceCount);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder));
    RemoveDirectoryA(folder);
  }
}

// A folder of the name that another process made in a shared parent and
// removes right after the program's try. Where Windows knows the protected
// mark (2000 and later) the name is given up, whether it answered that the
// name exists or, as for a folder whose deletion is pending
// (STATUS_DELETE_PENDING), that access is denied: a second try without the
// mark would make the folder take in what the parent hands down (in the
// Windows directory's Temp, the users' right to create files in it). NT
// 4.0, which predates the mark and hands nothing down, tries the plain list
// when the first try is refused.
DWORD FirstTryError = 0;
BOOL WINAPI RemovingCreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES attributes) {
  BOOL made = RecordingCreateDirectoryA(path, attributes);
  DWORD error = GetLastError();
  if (!made && error == ERROR_ALREADY_EXISTS) {
    RemoveDirectoryA(path);
    error = FirstTryError;
  }
  SetLastError(error);
  return made;
}

// GetVersionExA as NT 4.0 answers it: 4.0, build 1381, the NT family.
BOOL WINAPI Nt4GetVersionExA(OSVERSIONINFOA* version) {
  version->dwMajorVersion = 4;
  version->dwMinorVersion = 0;
  version->dwBuildNumber = 1381;
  version->dwPlatformId = VER_PLATFORM_WIN32_NT;
  version->szCSDVersion[0] = '\0';
  return TRUE;
}

struct MarkCase {
  const char* what;
  DWORD firstTryError;
  bool nt4;
  bool made;  // by the second try, with the plain list
};

TEST(EntryCommands, PrivateFolderIsNeverMadeWithoutItsMark) {
  DetectNtFamily();
  if (IsNtFamily == 0) GTEST_SKIP() << "the 9x family has no access lists";
  const MarkCase cases[] = {
      {"the name exists", ERROR_ALREADY_EXISTS, false, false},
      {"its deletion pending", ERROR_ACCESS_DENIED, false, false},
      {"the mark refused", ERROR_INVALID_SECURITY_DESCR, false, false},
      {"NT 4.0, the mark refused", ERROR_INVALID_SECURITY_DESCR, true, true},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string folder = scratch / "taken";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    if (c.nt4) {
      ScopedImportPatch version("kernel32.dll", "GetVersionExA",
                                reinterpret_cast<void*>(&Nt4GetVersionExA));
      ASSERT_TRUE(version.Active());
      DetectNtFamily();
    }
    ScopedImportPatch patch("kernel32.dll", "CreateDirectoryA",
                            reinterpret_cast<void*>(&RemovingCreateDirectoryA));
    ASSERT_TRUE(patch.Active());
    RealCreateDirectoryA = reinterpret_cast<CreateDirectoryAFunction>(patch.Original());
    FirstTryError = c.firstTryError;
    Handed.clear();
    EXPECT_EQ(c.made ? 1 : 0, CreatePrivateFolder(folder.c_str()));
    ASSERT_FALSE(Handed.empty());
    EXPECT_NE(0, Handed[0].control & SE_DACL_PROTECTED);
    if (c.made) {
      EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
      ASSERT_EQ(2u, Handed.size());
      EXPECT_EQ(0, Handed[1].control & SE_DACL_PROTECTED);
      EXPECT_EQ(Handed[0].acl, Handed[1].acl);
    } else {
      EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()))
          << "the folder was made without its mark";
      EXPECT_EQ(1u, Handed.size()) << "the name was tried again";
    }
    DetectNtFamily();
  }
}

// On a terminal server GetWindowsDirectoryA gives a program that is not
// marked as aware of it the user's own Windows directory, in the user's
// profile, where the user's unelevated processes may rename entries. The
// relaunch folder goes into the Temp of the shared one all the same.
std::string OwnWindowsDirectory;
UINT WINAPI OwnGetWindowsDirectoryA(LPSTR buffer, UINT size) {
  if (OwnWindowsDirectory.size() >= size) return UINT(OwnWindowsDirectory.size() + 1);
  std::memcpy(buffer, OwnWindowsDirectory.c_str(), OwnWindowsDirectory.size() + 1);
  return UINT(OwnWindowsDirectory.size());
}

TEST(EntryCommands, RelaunchFolderIsMadeInTheSharedWindowsDirectory) {
  DetectNtFamily();
  if (IsNtFamily == 0) GTEST_SKIP() << "the 9x family has no tokens";
  if (!TokenOwnerIsNotItsUser()) GTEST_SKIP() << "the owner is the user: TEMP is taken";
  const std::string shared = WindowsTempFolder();
  ScratchDir profile;
  OwnWindowsDirectory = profile / "WINDOWS";
  ASSERT_TRUE(CreateDirectoryA(OwnWindowsDirectory.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA((OwnWindowsDirectory + "\\Temp").c_str(), nullptr));
  ScopedImportPatch patch("kernel32.dll", "GetWindowsDirectoryA",
                          reinterpret_cast<void*>(&OwnGetWindowsDirectoryA));
  ASSERT_TRUE(patch.Active());
  char folder[MAX_PATH];
  ASSERT_TRUE(CreateRelaunchFolder(folder));
  EXPECT_EQ(Lower(shared), Lower(ParentOf(folder)));
  RemoveDirectoryA(folder);
}

TEST(EntryCommands, PrivateFolderIsNewAndTheOwnersAlone) {
  DetectNtFamily();
  ScratchDir scratch;
  const std::string folder = scratch / "private";
  ASSERT_TRUE(CreatePrivateFolder(folder.c_str()));
  EXPECT_FALSE(CreatePrivateFolder(folder.c_str())) << "an existing folder was taken";
  EXPECT_FALSE(CreatePrivateFolder(scratch.WriteFile("file", "x").c_str()));
  if (IsNtFamily == 0) return;
  // Its access list: the owner that the process's token names (the
  // Administrators group in an elevated process, which the same user's
  // unelevated processes lack) and the system account, each with full
  // access inherited by what is made inside, nobody else.
  std::vector<BYTE> descriptor;
  ACL* acl = nullptr;
  ASSERT_NO_FATAL_FAILURE(ReadAccessList(folder, descriptor, &acl));
  std::vector<BYTE> owner, user;
  PSID ownerSid = TokenSid(TokenOwner, owner);
  PSID userSid = TokenSid(TokenUser, user);
  ASSERT_NE(ownerSid, nullptr);
  ASSERT_NE(userSid, nullptr);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID systemSid = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                                       &systemSid));
  ASSERT_EQ(acl->AceCount, 2);
  // Wine keeps no access list of a folder: it makes one up from the Unix
  // mode, for the system account and the folder's Unix owner (read as the
  // token's user), whatever list the folder was made with. There the
  // entries' SIDs say nothing (the test above shows the owner that the list
  // is made for).
  const bool listKept = !RunningUnderWine();
  // In either order (Wine lists the system account first).
  PSID expected[] = {ownerSid, systemSid};
  ACCESS_ALLOWED_ACE* first = nullptr;
  ASSERT_TRUE(GetAce(acl, 0, reinterpret_cast<void**>(&first)));
  if (EqualSid(&first->SidStart, systemSid)) std::swap(expected[0], expected[1]);
  for (DWORD i = 0; i < 2; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(acl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
              OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(ace->Mask & FILE_ALL_ACCESS, DWORD(FILE_ALL_ACCESS));
    if (!listKept && expected[i] != systemSid) continue;
    EXPECT_TRUE(EqualSid(&ace->SidStart, expected[i])) << "entry " << i << ": " << SidText(&ace->SidStart)
                                                        << ", expected " << SidText(expected[i]);
    // Where the owner is not the user (an elevated process), the user's
    // own SID, which unelevated processes carry too, is given nothing.
    if (!EqualSid(ownerSid, userSid)) {
      EXPECT_FALSE(EqualSid(&ace->SidStart, userSid)) << "entry " << i << " is the user's";
    }
  }
  FreeSid(systemSid);
}

// A folder whose parent hands its contents an entry for everyone (a shared
// temporary directory): the private folder takes in none of it.
TEST(EntryCommands, PrivateFolderTakesNothingFromItsParent) {
  DetectNtFamily();
  if (IsNtFamily == 0) GTEST_SKIP() << "the 9x family keeps no access lists";
  ScratchDir scratch;
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0,
                                       &everyone));
  std::vector<BYTE> list(256);
  ACL* acl = reinterpret_cast<ACL*>(list.data());
  ASSERT_TRUE(InitializeAcl(acl, DWORD(list.size()), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                    FILE_ALL_ACCESS, everyone));
  SECURITY_DESCRIPTOR open;
  ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, acl, FALSE));
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &open, FALSE};
  const std::string parent = scratch / "shared";
  ASSERT_TRUE(CreateDirectoryA(parent.c_str(), &attributes));
  const std::string folder = parent + "\\private";
  ASSERT_TRUE(CreatePrivateFolder(folder.c_str()));

  std::vector<BYTE> descriptor;
  ACL* dacl = nullptr;
  ASSERT_NO_FATAL_FAILURE(ReadAccessList(folder, descriptor, &dacl));
  EXPECT_EQ(dacl->AceCount, 2);
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_FALSE(EqualSid(&ace->SidStart, everyone)) << "entry " << i << " is everyone's";
  }
  FreeSid(everyone);
  RemoveDirectoryA(folder.c_str());
  RemoveDirectoryA(parent.c_str());
}

// rundll32 hands the control panel the rest of its line as one path, quotes
// included: the screen saver goes unquoted, by its short path, which has no
// blank, or as it stands when it has none (no such file here).
TEST(EntryCommands, ScreenSaverCommandStartsRundll32ByFullPath) {
  ScratchDir scratch;
  ASSERT_TRUE(CreateDirectoryA((scratch / "Screen Savers").c_str(), nullptr));
  const std::string saver = scratch.WriteFile("Screen Savers\\Night Clock.scr", "saver");
  const std::string shortSaver = ShortPathOf(saver);
  ASSERT_NE("", shortSaver);
  ASSERT_EQ(std::string::npos, shortSaver.find(' '));
  struct Case {
    std::string directory;
    std::string saver;
    std::string command;
  } cases[] = {
      {"C:\\WINDOWS\\system32", "C:\\WINDOWS\\system32\\clock.scr",
       "\"C:\\WINDOWS\\system32\\rundll32.exe\" desk.cpl,InstallScreenSaver "
       "C:\\WINDOWS\\system32\\clock.scr"},
      {"C:\\", "C:\\Program Files\\Clock\\clock.scr",
       "\"C:\\rundll32.exe\" desk.cpl,InstallScreenSaver C:\\Program Files\\Clock\\clock.scr"},
      {"C:\\WINDOWS\\system32", saver,
       "\"C:\\WINDOWS\\system32\\rundll32.exe\" desk.cpl,InstallScreenSaver " + shortSaver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saver);
    char command[600];
    ASSERT_TRUE(BuildScreenSaverCommand(command, sizeof command, c.directory.c_str(),
                                        c.saver.c_str()));
    EXPECT_EQ(c.command, command);
  }
  char small[16];
  EXPECT_FALSE(BuildScreenSaverCommand(small, sizeof small, "C:\\WINDOWS", "a.scr"));
  EXPECT_STREQ(small, "");
}

}  // namespace
