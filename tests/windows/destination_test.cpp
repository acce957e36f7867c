// Destinations of file records and the version and language check against
// an existing file, with the real shell, the real version library and real
// files under Wine; questions answered by the message-box hook.
#include "install/destination.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "base/memory.h"
#include "base/paths.h"
#include "install/version_check.h"
#include "install/version_services.h"
#include "package/setup_messages.h"
#include "in_use_version.h"
#include "setup_data_fixture.h"
#include "support/message_box_answerer.h"
#include "support/process.h"
#include "support/scratch_dir.h"

namespace {
using namespace testsupport;

// Asked another way than the program asks.
std::string FontsDirectory() {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, CSIDL_FONTS, nullptr, 0, path);
  return path;
}

// A name of the length that makes directory\name exactly total characters.
std::string NameFor(const std::string& directory, std::size_t total) {
  return std::string(total - directory.size() - 1, 'n');
}

// A file name no other test run uses.
std::string UniqueName(const char* stem) {
  static unsigned counter;
  return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++counter) + ".dll";
}

// A file written for a test and deleted with the object; none for an empty
// path.
struct PlacedFile {
  explicit PlacedFile(std::string where) : path(std::move(where)) {
    if (path.empty()) return;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    created = file != INVALID_HANDLE_VALUE;
    if (created) CloseHandle(file);
  }
  ~PlacedFile() {
    if (created) DeleteFileA(path.c_str());
  }
  std::string path;
  bool created = false;
};

// How another program holds a file open while the destination is resolved.
enum class Holder { None, Reading, Writing };

struct HeldFile {
  HeldFile(const std::string& path, Holder holder) {
    if (holder == Holder::Reading)
      handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    else if (holder == Holder::Writing)
      handle = CreateFileA(path.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  }
  ~HeldFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
};

// The DLLs built beside the test (tests/windows/CMakeLists.txt).
std::string Fixture(const char* name) {
  return OwnDirectory() + "\\" + name + ".dll";
}

// Adds the DLL names of one import table of a module: its descriptors up to
// the one whose name is 0.
template <class Descriptor>
void AddDllNames(const uint8_t* base, const IMAGE_DATA_DIRECTORY& table,
                 DWORD Descriptor::*name, std::vector<std::string>* names) {
  if (table.VirtualAddress == 0) return;
  for (auto* entry = reinterpret_cast<const Descriptor*>(base + table.VirtualAddress);
       entry->*name != 0; ++entry)
    names->push_back(reinterpret_cast<const char*>(base + entry->*name));
}

// The DLL names of a module's import and delay-import tables.
std::vector<std::string> ImportedDlls(HMODULE module) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
  const IMAGE_NT_HEADERS* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY* tables = headers->OptionalHeader.DataDirectory;
  std::vector<std::string> names;
  AddDllNames(base, tables[IMAGE_DIRECTORY_ENTRY_IMPORT],
              &IMAGE_IMPORT_DESCRIPTOR::Name, &names);
  AddDllNames(base, tables[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT],
              &IMAGE_DELAYLOAD_DESCRIPTOR::DllNameRVA, &names);
  return names;
}

struct SharedReply {
  DWORD flags = 0;
  std::string current, destination;  // directories
};

class DestinationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocatePathBuffers());
    std::vector<std::string> group6(32);
    group6[MessageSetupTitle] = "Example Setup";
    group6[MessageNewerExists] = "A newer %s is installed. Replace it?";
    group6[MessageOtherLanguage] = "%s is in another language. Replace it?";
    LoadGroup(MessageGroup, group6);
  }
  void TearDown() override {
    FailNthAllocation(0);
    FreeVersionServices();
    FreeLoadedData();
    FreePathBuffers();
  }

  // The record as the only one of a loaded file list.
  static const FileRecord* Record(const RecordSpec& spec) {
    LoadFileList({spec});
    return FileRecordAt(0);
  }
  static const FileRecord* Record(uint8_t kind, const std::string& name,
                                  uint8_t mode = InstallAndLog) {
    RecordSpec spec;
    spec.destinationKind = kind;
    spec.installMode = mode;
    spec.strings[DestinationNameString] = name;
    return Record(spec);
  }
  // A record that checks the version and language of an existing file.
  static const FileRecord* CheckedRecord(uint8_t flags, uint32_t versionMS,
                                         uint32_t versionLS, uint32_t language) {
    RecordSpec spec;
    spec.recordFlags = flags;
    spec.version.fileVersionMS = versionMS;
    spec.version.fileVersionLS = versionLS;
    spec.version.language = language;
    spec.strings[DestinationNameString] = "Shared Tool.dll";
    return Record(spec);
  }

  // What the real VerFindFileA answers for a shared file of that name, with
  // the scratch directory as the application directory.
  SharedReply FindShared(const std::string& name) {
    const VersionServices* services = GetVersionServices();
    if (services == nullptr) {
      ADD_FAILURE() << "no version services";
      return {};
    }
    std::string windowsDir = WindowsDirectory();
    char current[MAX_PATH] = "?", destination[MAX_PATH] = "?";
    UINT currentLength = sizeof current, destinationLength = sizeof destination;
    DWORD flags = services->verFindFile(VFFF_ISSHAREDFILE, name.c_str(),
                                        windowsDir.c_str(), dir_.Path().c_str(),
                                        current, &currentLength, destination,
                                        &destinationLength);
    return {flags, current, destination};
  }

  // Copies a fixture DLL into the scratch directory as the destination.
  void PlaceExisting(const char* fixture) {
    std::string path = dir_ / "Shared Tool.dll";
    ASSERT_TRUE(CopyFileA(Fixture(fixture).c_str(), path.c_str(), FALSE))
        << Fixture(fixture);
    CopyPath(DestinationPath, path.c_str());
  }

  ScratchDir dir_;
};

// ----- Where a record goes --------------------------------------------------

TEST_F(DestinationTest, EachKindPlacesTheWholeNameUnderItsDirectory) {
  const std::string install = "C:\\Program Files\\Example";
  ASSERT_NE("", FontsDirectory());
  struct Case {
    uint8_t kind;
    std::string installDir;
    std::string name;
    std::string expected;
  } cases[] = {
      {DestInstallDir, install, "bin\\tool.exe", install + "\\bin\\tool.exe"},
      {DestInstallDir, install + "\\", "tool.exe", install + "\\tool.exe"},
      {DestInstallDir, "C:\\", "tool.exe", "C:\\tool.exe"},
      {DestWindowsDir, install, "sub\\tool.ini", WindowsDirectory() + "\\sub\\tool.ini"},
      {DestFontsDir, install, "Example.ttf", FontsDirectory() + "\\Example.ttf"},
      {4, install, "bin\\tool.exe", install + "\\bin\\tool.exe"},
      {255, install, "tool.exe", install + "\\tool.exe"},
  };
  for (const Case& c : cases) {
    CopyPath(InstallDir, c.installDir.c_str());
    EXPECT_EQ(DestinationNotInUse, ResolveDestination(Record(c.kind, c.name)))
        << c.expected;
    EXPECT_EQ(c.expected, DestinationPath);
  }
}

TEST_F(DestinationTest, ExternalFileGoesBesideTheSetupFileWhateverItsKind) {
  struct Case {
    std::string setupPath;
    uint8_t kind;
    std::string name;
    std::string expected;
  } cases[] = {
      {"C:\\Downloads\\SETUP.EXE", DestInstallDir, "readme.txt", "C:\\Downloads\\readme.txt"},
      {"C:\\Downloads\\SETUP.EXE", DestSharedFile, "readme.txt", "C:\\Downloads\\readme.txt"},
      {"C:\\Downloads\\SETUP.EXE", DestWindowsDir, "docs\\a.txt", "C:\\Downloads\\docs\\a.txt"},
      {"C:\\SETUP.EXE", DestFontsDir, "a.txt", "C:\\a.txt"},
      {"\\\\server\\share\\SETUP.EXE", DestInstallDir, "a.txt", "\\\\server\\share\\a.txt"},
      {"SETUP.EXE", DestInstallDir, "readme.txt", "readme.txt"},
      {"", DestInstallDir, "readme.txt", "readme.txt"},
  };
  CopyPath(InstallDir, "C:\\Program Files\\Example");
  for (const Case& c : cases) {
    CopyPath(SetupFilePath, c.setupPath.c_str());
    EXPECT_EQ(DestinationNotInUse,
              ResolveDestination(Record(c.kind, c.name, ExternalFile)))
        << c.setupPath;
    EXPECT_EQ(c.expected, DestinationPath);
  }
}

// A shared file goes where VerFindFileA puts it, by its file name alone; the
// in-use answer counts only for the copy at that place: one there that can
// be opened, or the reported current copy when it is that very path,
// whatever the case of its letters. Each case runs with the real
// VerFindFileA (Wine's never tells a file in use, see the next test) and
// with the stand-in that reports the file in use (and, where the real one
// finds no copy, names the destination directory in capitals as the place
// of the copy in use).
TEST_F(DestinationTest, SharedFileGoesWhereTheVersionLibraryPutsIt) {
  enum class Where { Nowhere, AppDir, SystemDir };
  struct Case {
    Where where;
    Holder holder;
    bool answerCounts;  // the copy VerFindFileA judges is the destination
    const char* what;
  } cases[] = {
      {Where::Nowhere, Holder::None, false, "nowhere"},
      {Where::AppDir, Holder::None, false, "in the app dir"},
      {Where::AppDir, Holder::Reading, false, "in use in the app dir, not where it goes"},
      {Where::SystemDir, Holder::None, true, "in the system dir"},
      {Where::SystemDir, Holder::Reading, true, "in use there and can be opened"},
      {Where::SystemDir, Holder::Writing, true,
       "in use there and cannot be opened: the current copy is that path"},
  };
  CopyPath(InstallDir, (dir_.Path() + "\\").c_str());
  for (bool standIn : {false, true}) {
    std::unique_ptr<InUseVersionServices> inUseServices;
    if (standIn) inUseServices.reset(new InUseVersionServices);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (standIn ? ", stand-in" : ", system's library"));
      std::string name = UniqueName("qsdest");
      PlacedFile placed(c.where == Where::AppDir      ? dir_ / name
                        : c.where == Where::SystemDir ? SystemDirectory() + "\\" + name
                                                      : "");
      ASSERT_EQ(c.where != Where::Nowhere, placed.created) << placed.path;
      HeldFile held(placed.path, c.holder);
      SharedReply reply = FindShared(name);
      int inUse = (reply.flags & VFF_FILEINUSE) ? 1 : 0;
      int expected = c.answerCounts ? inUse : 0;
      if (standIn) {
        EXPECT_EQ(1, inUse);
        if (c.where == Where::Nowhere) {  // where it goes, in other letters
          EXPECT_NE(SystemDirectory(), reply.current);
          EXPECT_EQ(0, lstrcmpiA(SystemDirectory().c_str(), reply.current.c_str()));
          expected = 1;
        }
      }
      EXPECT_EQ(expected, ResolveDestination(Record(DestSharedFile, "lib\\shared\\" + name)));
      EXPECT_EQ(SystemDirectory() + "\\" + name, DestinationPath);
    }
  }
}

// What the real VerFindFileA answers, on which the expectations above rest:
// the system directory as the destination of every shared file, and the
// directory of the copy it found. (Wine's also sets VFF_CURNEDEST when it
// finds none, and never VFF_FILEINUSE: it looks for a copy in use by opening
// it without access, to which no sharing mode applies.)
TEST_F(DestinationTest, VerFindFileANamesTheSystemDirectoryForSharedFiles) {
  std::string name = UniqueName("qsfind");
  SharedReply absent = FindShared(name);
  EXPECT_EQ("", absent.current);
  EXPECT_EQ(SystemDirectory(), absent.destination);
  {
    PlacedFile inApp(dir_ / name);
    SharedReply app = FindShared(name);
    EXPECT_EQ(DWORD(VFF_CURNEDEST), app.flags & VFF_CURNEDEST);
    EXPECT_EQ(dir_.Path(), app.current);
    EXPECT_EQ(SystemDirectory(), app.destination);
  }
  PlacedFile inSystem(SystemDirectory() + "\\" + name);
  SharedReply system = FindShared(name);
  EXPECT_EQ(0u, system.flags & VFF_CURNEDEST);
  EXPECT_EQ(SystemDirectory(), system.current);
  EXPECT_EQ(SystemDirectory(), system.destination);
}

TEST_F(DestinationTest, WithoutTheVersionLibraryASharedFileGoesToTheSystemDirectory) {
  CopyPath(InstallDir, dir_.Path().c_str());
  std::string name = UniqueName("qsnolib");
  PlacedFile inApp(dir_ / name);  // VerFindFileA would name this copy
  std::string missing = dir_ / "missing\\version.dll";
  EXPECT_EQ(nullptr, LoadVersionServicesFrom(missing.c_str()));
  EXPECT_EQ(nullptr, GetVersionServices());  // the answer stays for the run
  EXPECT_EQ(DestinationNotInUse, ResolveDestination(Record(DestSharedFile, name)));
  EXPECT_EQ(SystemDirectory() + "\\" + name, DestinationPath);
}

TEST_F(DestinationTest, ALibraryWithoutTheFunctionsIsNotUsedAndIsFreed) {
  std::string path = Fixture("version_none");
  EXPECT_EQ(nullptr, LoadVersionServicesFrom(path.c_str()));
  EXPECT_EQ(nullptr, GetModuleHandleA(path.c_str()));
  EXPECT_EQ(nullptr, GetVersionServices());
}

TEST_F(DestinationTest, SharedFileWithoutScratchMemoryGoesUnderTheInstallDir) {
  CopyPath(InstallDir, "C:\\Program Files\\Example");
  const FileRecord* record = Record(DestSharedFile, "lib\\shared.dll");
  for (unsigned failing : {1u, 2u, 3u}) {  // each of the three buffers
    FailNthAllocation(failing);
    EXPECT_EQ(DestinationNotInUse, ResolveDestination(record)) << failing;
    EXPECT_EQ("C:\\Program Files\\Example\\lib\\shared.dll",
              std::string(DestinationPath))
        << failing;
  }
}

// A destination past 259 characters is refused, never cut silently into
// another path: DestinationPath holds its first 259 characters for the
// error message.
TEST_F(DestinationTest, DestinationPastItsBufferIsTooLongForEveryKind) {
  const std::string install = "C:\\" + std::string(200, 'i');
  const std::string setupDir = "C:\\" + std::string(210, 'd');
  const std::string windows = WindowsDirectory(), fonts = FontsDirectory(),
                    system = SystemDirectory();
  struct Case {
    uint8_t kind;
    uint8_t mode;
    std::string name;   // the record's destination name
    std::string whole;  // the destination it describes
  } cases[] = {
      {DestInstallDir, InstallAndLog, NameFor(install, 259), install + "\\" + NameFor(install, 259)},
      {DestInstallDir, InstallAndLog, NameFor(install, 260), install + "\\" + NameFor(install, 260)},
      {DestInstallDir, InstallAndLog, std::string(600, 'n'), install + "\\" + std::string(600, 'n')},
      {DestWindowsDir, InstallAndLog, NameFor(windows, 259), windows + "\\" + NameFor(windows, 259)},
      {DestWindowsDir, InstallAndLog, NameFor(windows, 260), windows + "\\" + NameFor(windows, 260)},
      {DestFontsDir, InstallAndLog, NameFor(fonts, 259), fonts + "\\" + NameFor(fonts, 259)},
      {DestFontsDir, InstallAndLog, NameFor(fonts, 260), fonts + "\\" + NameFor(fonts, 260)},
      // A shared file counts only its file name.
      {DestSharedFile, InstallAndLog, std::string(250, 's') + "\\tool.dll", system + "\\tool.dll"},
      // Fits the system directory but not the (longer) install directory,
      // where Wine's VerFindFileA would overrun its stack looking for it.
      {DestSharedFile, InstallAndLog, "sub\\" + NameFor(system, 259), system + "\\" + NameFor(system, 259)},
      {DestSharedFile, InstallAndLog, "sub\\" + NameFor(system, 260), system + "\\" + NameFor(system, 260)},
      {DestInstallDir, ExternalFile, NameFor(setupDir, 259), setupDir + "\\" + NameFor(setupDir, 259)},
      {DestInstallDir, ExternalFile, NameFor(setupDir, 260), setupDir + "\\" + NameFor(setupDir, 260)},
  };
  CopyPath(InstallDir, install.c_str());
  CopyPath(SetupFilePath, (setupDir + "\\SETUP.EXE").c_str());
  for (const Case& c : cases) {
    bool fits = c.whole.size() <= 259;
    int result = ResolveDestination(Record(c.kind, c.name, c.mode));
    EXPECT_EQ(fits ? DestinationNotInUse : DestinationTooLong, result)
        << int(c.kind) << " " << c.whole.size();
    EXPECT_EQ(c.whole.substr(0, 259), DestinationPath) << int(c.kind);
  }
}

// The name rules of each kind: a name that leaves its folder, names the
// folder itself or that Windows refuses gives DestinationRefused with the
// name itself, for the message. Trailing dots stay (a stored name keeps working as Windows drops
// them), and so does a Windows-directory name that leaves it, stored as
// written.
TEST_F(DestinationTest, ANameThatBreaksTheRulesOfItsKindIsRefusedWithTheName) {
  const std::string install = "C:\\Program Files\\Example";
  struct Case {
    uint8_t kind;
    uint8_t mode;
    std::string name;
    int result;
    std::string path;
  } cases[] = {
      {DestInstallDir, InstallAndLog, "..\\tool.exe", DestinationRefused, "..\\tool.exe"},
      {DestInstallDir, InstallAndLog, "bin/../../tool.exe", DestinationRefused, "bin/../../tool.exe"},
      {DestInstallDir, InstallAndLog, "C:\\tool.exe", DestinationRefused, "C:\\tool.exe"},
      {DestInstallDir, InstallAndLog, "\\\\server\\share\\a", DestinationRefused, "\\\\server\\share\\a"},
      {DestInstallDir, InstallAndLog, "\\tool.exe", DestinationRefused, "\\tool.exe"},
      {DestInstallDir, InstallAndLog, "", DestinationRefused, ""},
      {DestInstallDir, InstallAndLog, "bin\\what?.exe", DestinationRefused, "bin\\what?.exe"},
      {DestInstallDir, InstallAndLog, "aux.h", DestinationRefused, "aux.h"},
      {DestInstallDir, ExternalFile, "..\\readme.txt", DestinationRefused, "..\\readme.txt"},
      {9, InstallAndLog, "..\\tool.exe", DestinationRefused, "..\\tool.exe"},
      {DestFontsDir, InstallAndLog, "sub\\Example.ttf", DestinationRefused, "sub\\Example.ttf"},
      // The fonts folder itself, the Windows directory above it.
      {DestFontsDir, InstallAndLog, ".", DestinationRefused, "."},
      {DestFontsDir, InstallAndLog, "..", DestinationRefused, ".."},
      {DestFontsDir, InstallAndLog, ".. ", DestinationRefused, ".. "},
      {DestFontsDir, InstallAndLog, "...", DestinationRefused, "..."},
      {DestWindowsDir, InstallAndLog, "a|b.ini", DestinationRefused, "a|b.ini"},
      {DestSharedFile, InstallAndLog, "COM1.dll", DestinationRefused, "COM1.dll"},
      {DestInstallDir, InstallAndLog, "bin.\\tool.exe.", DestinationNotInUse,
       install + "\\bin.\\tool.exe."},
      {DestWindowsDir, InstallAndLog, "..\\tool.ini", DestinationNotInUse,
       WindowsDirectory() + "\\..\\tool.ini"},
  };
  CopyPath(InstallDir, install.c_str());
  CopyPath(SetupFilePath, "C:\\Downloads\\SETUP.EXE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, ResolveDestination(Record(c.kind, c.name, c.mode)));
    EXPECT_EQ(c.path, DestinationPath);
  }
}

// Under an installation directory that is no full path a file would land
// wherever the current directory is; an external file, which is not made,
// may lie beside a setup file named by a relative path.
TEST_F(DestinationTest, ADestinationThatIsNoFullPathIsRefused) {
  const struct {
    const char* installDir;
    uint8_t kind;
    int result;
    const char* path;
  } cases[] = {
      {"", DestInstallDir, DestinationRefused, "tool.exe"},
      {"Example", DestInstallDir, DestinationRefused, "Example\\tool.exe"},
      {"\\Example", DestInstallDir, DestinationRefused, "\\Example\\tool.exe"},
      {"C:Example", DestInstallDir, DestinationRefused, "C:Example\\tool.exe"},
      {"C:", DestInstallDir, DestinationNotInUse, "C:\\tool.exe"},
      {"\\\\server\\share", DestInstallDir, DestinationNotInUse, "\\\\server\\share\\tool.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.installDir);
    CopyPath(InstallDir, c.installDir);
    EXPECT_EQ(c.result, ResolveDestination(Record(c.kind, "tool.exe")));
    EXPECT_STREQ(c.path, DestinationPath);
  }
  CopyPath(InstallDir, "");
  EXPECT_NE(DestinationRefused, ResolveDestination(Record(DestWindowsDir, "tool.ini")));
  CopyPath(SetupFilePath, "SETUP.EXE");
  EXPECT_EQ(DestinationNotInUse, ResolveDestination(Record(DestInstallDir, "readme.txt", ExternalFile)));
  EXPECT_STREQ("readme.txt", DestinationPath);
}

// ----- The version services --------------------------------------------------

TEST_F(DestinationTest, VersionLibraryIsTheSystemDirectorysCopy) {
  const VersionServices* services = GetVersionServices();
  ASSERT_NE(nullptr, services);
  MEMORY_BASIC_INFORMATION memory = {};
  ASSERT_NE(0u, VirtualQuery(reinterpret_cast<const void*>(services->verFindFile),
                             &memory, sizeof memory));
  char path[MAX_PATH] = "";
  GetModuleFileNameA(static_cast<HMODULE>(memory.AllocationBase), path, sizeof path);
  EXPECT_EQ(0, lstrcmpiA((SystemDirectory() + "\\version.dll").c_str(), path)) << path;
}

// A version.dll beside the program, as anyone can drop one into a downloads
// folder, is not the one the program uses, although a load by bare name
// takes it.
TEST_F(DestinationTest, AVersionDllBesideTheProgramIsNotUsed) {
  std::string probe = dir_ / "probe.exe";
  ASSERT_TRUE(CopyFileA((OwnDirectory() + "\\version_library_probe.exe").c_str(),
                        probe.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(Fixture("version_none").c_str(),
                        (dir_ / "version.dll").c_str(), FALSE));
  DWORD byName = 0, own = 0;
  ASSERT_TRUE(RunProgram("\"" + probe + "\" by-name", &byName));
  EXPECT_EQ(3u, byName) << "a load by name does not take the planted copy";
  ASSERT_TRUE(RunProgram("\"" + probe + "\"", &own));
  EXPECT_EQ(0u, own);
}

TEST_F(DestinationTest, TheProgramDoesNotImportTheVersionLibrary) {
  std::vector<std::string> dlls = ImportedDlls(GetModuleHandleA(nullptr));
  bool kernel = false;
  for (const std::string& dll : dlls) {
    EXPECT_NE(0, lstrcmpiA(dll.c_str(), "version.dll"));
    kernel = kernel || lstrcmpiA(dll.c_str(), "kernel32.dll") == 0;
  }
  EXPECT_TRUE(kernel) << "the import table was not read";
}

// ----- Version and language of an existing file -------------------------------

TEST_F(DestinationTest, OnlyANewerFileVersionAsksAndNoKeepsIt) {
  // The existing file is 1.5.0.7 (0x00010005, 0x00000007).
  struct Case {
    uint32_t ms, ls;
    std::vector<int> answers;  // empty: no question
    int expected;
    const char* what;
  } cases[] = {
      {0x00010005, 7, {}, 1, "equal"},
      {0x00010005, 8, {}, 1, "older by the LS word"},
      {0x00010006, 0, {}, 1, "older by the MS word, its LS word larger"},
      {0x80000000, 0, {}, 1, "MS words compare unsigned"},
      {0x00010005, 0x80000000, {}, 1, "LS words compare unsigned"},
      {0x00010005, 6, {IDYES}, 1, "newer by the LS word, Yes"},
      {0x00010005, 6, {IDNO}, 0, "newer by the LS word, No"},
      {0x00010004, 0xFFFFFFFF, {IDNO}, 0, "newer by the MS word, whatever the LS"},
  };
  PlaceExisting("version_1_5_0_7_de");
  std::string path = DestinationPath;
  for (const Case& c : cases) {
    MessageBoxAnswerer answerer;
    for (int answer : c.answers) answerer.Answer(answer);
    // The language differs, but only the version is to be checked.
    EXPECT_EQ(c.expected, ConfirmVersionAndLanguage(
                              CheckedRecord(FileCheckVersion, c.ms, c.ls, 0x0409)))
        << c.what;
    const auto& seen = answerer.Seen();
    ASSERT_EQ(c.answers.size(), seen.size()) << c.what << "\n" << Describe(seen);
    for (const SeenMessageBox& box : seen) {
      EXPECT_EQ("A newer " + path + " is installed. Replace it?", box.text);
      EXPECT_EQ("Example Setup", box.caption);
      EXPECT_EQ((std::vector<int>{IDYES, IDNO}), box.buttons);
      EXPECT_EQ(IDNO, box.defaultButton);
      EXPECT_EQ(unsigned(MB_ICONQUESTION), box.icon);
    }
  }
}

TEST_F(DestinationTest, ALanguageOtherThanTheRecordsAsksWithYesAsDefault) {
  // version_2_0_0_0_en has the translation 0x0409; the neutral file none.
  struct Case {
    const char* fixture;
    uint32_t language;
    std::vector<int> answers;
    int expected;
  } cases[] = {
      {"version_2_0_0_0_en", 0x0409, {}, 1},
      {"version_2_0_0_0_en", 0x0407, {IDYES}, 1},
      {"version_2_0_0_0_en", 0x0407, {IDNO}, 0},
      {"version_2_0_0_0_en", 0x00010409, {IDYES}, 1},  // above 16 bits
      {"version_2_0_0_0_en", 0, {IDNO}, 0},
      {"version_1_5_0_7_neutral", 0x0407, {}, 1},
  };
  for (const Case& c : cases) {
    PlaceExisting(c.fixture);
    MessageBoxAnswerer answerer;
    for (int answer : c.answers) answerer.Answer(answer);
    // The file is newer, but only the language is to be checked.
    EXPECT_EQ(c.expected, ConfirmVersionAndLanguage(CheckedRecord(
                              FileCheckLanguage, 0x00010000, 0, c.language)))
        << c.fixture << " " << c.language;
    const auto& seen = answerer.Seen();
    ASSERT_EQ(c.answers.size(), seen.size()) << c.language << "\n" << Describe(seen);
    for (const SeenMessageBox& box : seen) {
      EXPECT_EQ(std::string(DestinationPath) + " is in another language. Replace it?",
                box.text);
      EXPECT_EQ((std::vector<int>{IDYES, IDNO}), box.buttons);
      EXPECT_EQ(IDYES, box.defaultButton);
      EXPECT_EQ(unsigned(MB_ICONQUESTION), box.icon);
    }
  }
}

TEST_F(DestinationTest, TheLanguageIsAskedOnlyAfterYesToTheVersion) {
  // 1.5.0.7, German: newer than 1.5.0.6 and not English.
  struct Case {
    uint32_t ls;
    std::vector<int> answers;
    int expected;
    std::vector<int> questions;  // message numbers in the order shown
  } cases[] = {
      {6, {IDNO}, 0, {MessageNewerExists}},
      {6, {IDYES, IDNO}, 0, {MessageNewerExists, MessageOtherLanguage}},
      {6, {IDYES, IDYES}, 1, {MessageNewerExists, MessageOtherLanguage}},
      {7, {IDNO}, 0, {MessageOtherLanguage}},
  };
  PlaceExisting("version_1_5_0_7_de");
  for (const Case& c : cases) {
    MessageBoxAnswerer answerer;
    for (int answer : c.answers) answerer.Answer(answer);
    EXPECT_EQ(c.expected,
              ConfirmVersionAndLanguage(CheckedRecord(
                  FileCheckVersion | FileCheckLanguage, 0x00010005, c.ls, 0x0409)));
    const auto& seen = answerer.Seen();
    ASSERT_EQ(c.questions.size(), seen.size()) << Describe(seen);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      int defaultButton = c.questions[i] == MessageNewerExists ? IDNO : IDYES;
      EXPECT_EQ(defaultButton, seen[i].defaultButton) << i;
    }
  }
}

TEST_F(DestinationTest, NewerFileWithoutAQuestionTextStaysUnasked) {
  LoadGroup(MessageGroup, {"Example Setup"});  // (6, 29) and (6, 30) empty
  PlaceExisting("version_1_5_0_7_de");
  MessageBoxAnswerer answerer;
  answerer.Answer(IDYES);
  // Newer and of another language: kept, and the language is not compared.
  EXPECT_EQ(0, ConfirmVersionAndLanguage(CheckedRecord(
                   FileCheckVersion | FileCheckLanguage, 0x00010005, 6, 0x0409)));
  EXPECT_TRUE(answerer.Seen().empty()) << Describe(answerer.Seen());
}

TEST_F(DestinationTest, AnEmptyLanguageTextIsAskedAllTheSame) {
  LoadGroup(MessageGroup, {"Example Setup"});
  PlaceExisting("version_2_0_0_0_en");
  for (int answer : {IDYES, IDNO}) {
    MessageBoxAnswerer answerer;
    answerer.Answer(answer);
    EXPECT_EQ(answer == IDYES ? 1 : 0,
              ConfirmVersionAndLanguage(CheckedRecord(FileCheckLanguage, 0, 0, 0x0407)));
    ASSERT_EQ(1u, answerer.Seen().size()) << Describe(answerer.Seen());
    EXPECT_EQ("", answerer.Seen()[0].text);
  }
}

TEST_F(DestinationTest, QuestionTextIsDataNotAFormat) {
  std::vector<std::string> group6(32);
  group6[MessageNewerExists] = "%d%% of %s, not %s %n";
  LoadGroup(MessageGroup, group6);
  SetMessageArgument("left as it was");
  PlaceExisting("version_2_0_0_0_en");
  MessageBoxAnswerer answerer;
  answerer.Answer(IDYES);
  EXPECT_EQ(1, ConfirmVersionAndLanguage(CheckedRecord(FileCheckVersion, 0x00010000, 0, 0)));
  ASSERT_EQ(1u, answerer.Seen().size());
  EXPECT_EQ("%d% of " + std::string(DestinationPath) + ", not %s %n",
            answerer.Seen()[0].text);
  EXPECT_STREQ("left as it was", MessageArgument);
}

TEST_F(DestinationTest, WithoutAVersionResourceTheFileIsReplacedUnasked) {
  dir_.WriteFile("notes.txt", "not a program");
  for (const std::string& path :
       {dir_ / "missing.dll", Fixture("version_none"), dir_ / "notes.txt"}) {
    CopyPath(DestinationPath, path.c_str());
    MessageBoxAnswerer answerer;
    EXPECT_EQ(1, ConfirmVersionAndLanguage(CheckedRecord(
                     FileCheckVersion | FileCheckLanguage, 0, 0, 0x1234)))
        << path;
    EXPECT_TRUE(answerer.Seen().empty()) << Describe(answerer.Seen());
  }
}

TEST_F(DestinationTest, NoMemoryOrNoVersionLibraryReplacesANewerFileUnasked) {
  PlaceExisting("version_2_0_0_0_en");
  const FileRecord* record =
      CheckedRecord(FileCheckVersion | FileCheckLanguage, 0x00010000, 0, 0x0407);
  for (unsigned failing : {1u, 2u}) {  // the question's buffer, the resource's
    MessageBoxAnswerer answerer;
    FailNthAllocation(failing);
    EXPECT_EQ(1, ConfirmVersionAndLanguage(record)) << failing;
    EXPECT_TRUE(answerer.Seen().empty()) << Describe(answerer.Seen());
  }
  FailNthAllocation(0);
  MessageBoxAnswerer answerer;
  EXPECT_EQ(nullptr, LoadVersionServicesFrom((dir_ / "missing.dll").c_str()));
  EXPECT_EQ(1, ConfirmVersionAndLanguage(record));
  EXPECT_TRUE(answerer.Seen().empty()) << Describe(answerer.Seen());
}

}  // namespace
