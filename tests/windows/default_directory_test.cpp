// The default installation directory with real registry values, INI files,
// directories and short names under Wine. InstallDir and TempFilePath point
// at buffers with guard bytes behind their 260 bytes, so a write past the
// end fails the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "base/path_buffers.h"
#include "base/paths.h"
#include "install/default_directory.h"
#include "install/root_keys.h"
#include "package/setup_data.h"
#include "support/dbcs_path_cases.h"
#include "support/import_patch.h"
#include "support/registry.h"
#include "support/scratch_dir.h"
#include "support/setup_driver.h"
#include "support/wine_drive.h"

namespace {
using namespace testsupport;

const char TestKey[] = "Software\\QuenlatTestDefaultDirectory";
const char ValueName[] = "InstallDir";

// A path buffer of PathBufferSize bytes with guard bytes behind it.
struct GuardedPath {
  static constexpr std::size_t GuardSize = 64;
  static constexpr uint8_t Guard = 0xA5;
  char bytes[PathBufferSize + GuardSize];
  GuardedPath() {
    std::memset(bytes, 0, PathBufferSize);
    std::memset(bytes + PathBufferSize, Guard, GuardSize);
  }
  bool GuardIntact() const {
    for (std::size_t i = PathBufferSize; i < sizeof bytes; ++i)
      if (uint8_t(bytes[i]) != Guard) return false;
    return true;
  }
};

std::string WindowsDir() {
  char dir[MAX_PATH];
  GetWindowsDirectoryA(dir, sizeof dir);
  return dir;
}

std::string SystemDir() {
  char dir[MAX_PATH];
  GetSystemDirectoryA(dir, sizeof dir);
  return dir;
}

std::string CurrentDir() {
  char dir[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
  return std::string(dir, n < sizeof dir ? n : 0);
}

// Whether two paths name the same directory text, without regard to case
// and to one trailing backslash (the current directory is kept as it was
// set, not as stored).
bool SameDirectoryText(std::string a, std::string b) {
  for (std::string* s : {&a, &b})
    if (s->size() > 3 && s->back() == '\\') s->pop_back();
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// A drive letter that names no drive; 0 when every letter is taken.
char MissingDrive() {
  DWORD drives = GetLogicalDrives();
  for (char letter = 'Q'; letter <= 'Y'; ++letter)
    if ((drives & (1u << (letter - 'A'))) == 0) return letter;
  return 0;
}

// Writes a value of exactly the given bytes under HKEY_CURRENT_USER\key.
// RegSetValueExA adds a terminator to text whose data is followed by one in
// memory, so a non-zero byte stands behind the data.
bool WriteRegValue(const std::string& key, const std::string& name, DWORD type,
                   const std::string& data) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE,
                      nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  const std::string bytes = data + 'Z';
  LONG r = RegSetValueExA(k, name.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(bytes.data()),
                          DWORD(data.size()));
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

bool DeleteRegValue(const std::string& key, const std::string& name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &k) != ERROR_SUCCESS)
    return false;
  LONG r = RegDeleteValueA(k, name.c_str());
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

// A registry value of the given type and bytes, and the directory that
// comes of it.
struct ValueCase {
  const char* name;
  DWORD type;
  std::string data;
  std::string expected;
};

// Fills the stack below the caller with non-zero bytes, so that a buffer of
// a function called next at the same depth holds no terminator by chance.
__attribute__((noinline)) void DirtyStack() {
  volatile char dirt[16384];
  for (std::size_t i = 0; i < sizeof dirt; ++i) dirt[i] = 'Z';
}

// The path with each backslash written as a slash.
std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// What the recorder between the code under test and GetDiskFreeSpaceA saw,
// and an error it makes the real call's answer into (0: none).
struct DiskProbes {
  int calls = 0;
  std::string root;      // asked last
  UINT errorMode = 0;    // while the last question ran
  DWORD failWith = 0;
};
DiskProbes Probes;

using GetDiskFreeSpaceAFunction = BOOL(WINAPI*)(LPCSTR, LPDWORD, LPDWORD, LPDWORD, LPDWORD);
GetDiskFreeSpaceAFunction RealGetDiskFreeSpaceA = nullptr;

BOOL WINAPI RecordingGetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster,
                                       LPDWORD bytesPerSector, LPDWORD freeClusters,
                                       LPDWORD totalClusters) {
  ++Probes.calls;
  Probes.root = root;
  Probes.errorMode = SetErrorMode(0);  // read, and put back at once
  SetErrorMode(Probes.errorMode);
  const BOOL answered = RealGetDiskFreeSpaceA(root, sectorsPerCluster, bytesPerSector,
                                              freeClusters, totalClusters);
  if (Probes.failWith == 0) return answered;
  SetLastError(Probes.failWith);
  return FALSE;
}

// The test executable's GetDiskFreeSpaceA, which the linked-in code under
// test calls, goes through the recorder while the object lives.
class RecordedDiskProbes {
 public:
  RecordedDiskProbes()
      : patch_("kernel32.dll", "GetDiskFreeSpaceA",
               reinterpret_cast<void*>(&RecordingGetDiskFreeSpaceA)) {
    Probes = DiskProbes();
    RealGetDiskFreeSpaceA = reinterpret_cast<GetDiskFreeSpaceAFunction>(patch_.Original());
  }
  bool Active() const { return patch_.Active(); }

 private:
  ScopedImportPatch patch_;
};

// Where the recorded directory comes from in a table run.
enum class Source { Registry, Ini };

const char* SourceName(Source source) {
  return source == Source::Registry ? "registry" : "INI";
}

class DefaultDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallDir = installDir_.bytes;
    TempFilePath = tempFilePath_.bytes;
    ClearSources();
    DeleteRegTree(HKEY_CURRENT_USER, TestKey);
    savedDir_ = CurrentDir();
    root_ = scratch_.Path();
    ASSERT_TRUE(CreateDirectoryA((root_ + "\\Apps").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root_ + "\\Apps\\Tool").c_str(), nullptr));
    iniFile_ = scratch_ / "setup.ini";
    iniSection_ = "Setup";
    iniKey_ = "Directory";
    EnterRoot();
  }

  void TearDown() override {
    EXPECT_TRUE(installDir_.GuardIntact()) << "InstallDir written past its end";
    EXPECT_TRUE(tempFilePath_.GuardIntact()) << "TempFilePath written past its end";
    SetCurrentDirectoryA(savedDir_.c_str());  // the scratch tree can go
    EXPECT_TRUE(DeleteRegTree(HKEY_CURRENT_USER, TestKey));
    ClearSources();
    InstallDir = TempFilePath = nullptr;
  }

  static void ClearSources() {
    InstallDirRootIndex = 1;
    InstallDirRegKey = InstallDirRegValue = nullptr;
    InstallDirIniFile = InstallDirIniSection = InstallDirIniKey = nullptr;
  }

  // The current directory before each case: the scratch directory, which
  // holds no directory whose name a relative probe could meet.
  void EnterRoot() { ASSERT_TRUE(SetCurrentDirectoryA(root_.c_str())); }

  // Names TestKey under the root of index rootIndex and a value (null: the
  // key's default value) as the registry source.
  void UseRegistry(const char* valueName, uint32_t rootIndex = 1) {
    InstallDirRootIndex = rootIndex;
    InstallDirRegKey = const_cast<char*>(TestKey);
    InstallDirRegValue = const_cast<char*>(valueName);
  }

  void UseIni() {
    InstallDirIniFile = &iniFile_[0];
    InstallDirIniSection = &iniSection_[0];
    InstallDirIniKey = &iniKey_[0];
  }

  void WriteIni(const std::string& value) {
    scratch_.WriteFile("setup.ini", "[Setup]\r\nDirectory=" + value + "\r\n");
  }

  // Records a directory in the given source and makes it the one consulted.
  void Record(Source source, const std::string& path) {
    ClearSources();
    if (source == Source::Registry) {
      ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, TestKey, ValueName, path));
      UseRegistry(ValueName);
    } else {
      WriteIni(path);
      UseIni();
    }
  }

  // ResolveDefaultDirectory with the default text of the setup data; the
  // stack it runs on holds no zero bytes.
  std::string Resolve(const std::string& defaultText) {
    EXPECT_LT(defaultText.size(), PathBufferSize);
    CopyPath(InstallDir, defaultText.c_str());
    DirtyStack();
    ResolveDefaultDirectory();
    return InstallDir;
  }

  GuardedPath installDir_;
  GuardedPath tempFilePath_;
  ScratchDir scratch_;
  std::string root_;  // the scratch directory (Wine spells it as stored)
  std::string savedDir_;
  std::string iniFile_, iniSection_, iniKey_;
};

TEST(RootKeys, IndexSelectsTheRootAndAnyOtherGivesCurrentUser) {
  const struct {
    uint32_t index;
    HKEY root;
  } cases[] = {{0, HKEY_CLASSES_ROOT},  {1, HKEY_CURRENT_USER},
               {2, HKEY_LOCAL_MACHINE}, {3, HKEY_USERS},
               {4, HKEY_CURRENT_USER},  {0xFFFFFFFFu, HKEY_CURRENT_USER}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.root, RootKeyForIndex(c.index)) << "index " << c.index;
    if (c.index < 4) {
      EXPECT_EQ(c.root, RootKeyTable[c.index]);
    }
  }
}

// The folder macros of the default text, when nothing was recorded: only at
// the very start, letters in any case, the text behind it less one
// backslash, no existence test and no long names.
TEST_F(DefaultDirectoryTest, FolderMacroAtTheStartOfTheDefaultTextIsReplaced) {
  std::string programFiles;
  ASSERT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE,
                            "Software\\Microsoft\\Windows\\CurrentVersion",
                            "ProgramFilesDir", &programFiles));
  ASSERT_FALSE(programFiles.empty());
  const std::string windows = WindowsDir(), system = SystemDir();
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"#windows#\\Tools", windows + "\\Tools"},
      {"#Windows#Tools", windows + "\\Tools"},
      {"#WINDOWS#\\\\Tools", windows + "\\\\Tools"},  // one backslash skipped
      {"#Windows#\\Missing\\SUB", windows + "\\Missing\\SUB"},
      {"#Windows#Tools#Two", windows + "\\Tools#Two"},
      {"#System#", system + "\\"},
      {"#system#\\", system + "\\"},
      {"#Program Files#\\Quenlat", programFiles + "\\Quenlat"},
      {"#program files#Quenlat", programFiles + "\\Quenlat"},
      {"#Other#\\Tools", "Tools"},
      {"##Tools", "Tools"},
      {"#Program Files #\\Tools", "Tools"},
      {"#Other#", ""},
      {"#Windows", "#Windows"},
      {" #Windows#\\Tools", " #Windows#\\Tools"},
      {"Tools\\#Windows#", "Tools\\#Windows#"},
      {"C:\\Apps\\Tool", "C:\\Apps\\Tool"},
      {"", ""},
      // A slash is a backslash, also the one behind the macro.
      {"#Windows#/Tools/Sub", windows + "\\Tools\\Sub"},
      {"C:/Apps/Tool", "C:\\Apps\\Tool"},
      {"//server/share/App", "\\\\server\\share\\App"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, Resolve(c.text)) << "default text " << c.text;
    EXPECT_EQ(root_, CurrentDir()) << "default text " << c.text;
  }
}

// A macro result of more than 259 characters leaves InstallDir empty, not
// cut to a different directory; 259 characters still fit.
TEST_F(DefaultDirectoryTest, MacroResultLongerThan259CharactersLeavesItEmpty) {
  const struct {
    const char* macro;
    std::string folder;
  } cases[] = {{"#Windows#\\", WindowsDir()}, {"#System#\\", SystemDir()}};
  for (const auto& c : cases) {
    const std::size_t fitting = PathBufferSize - 1 - (c.folder.size() + 1);
    const std::string rest(fitting, 'x');
    ASSERT_LT(std::strlen(c.macro) + rest.size() + 1, PathBufferSize);
    EXPECT_EQ(c.folder + "\\" + rest, Resolve(c.macro + rest)) << c.macro;
    EXPECT_EQ("", Resolve(c.macro + rest + "y")) << c.macro;
  }
}

// When the registry key is named, it is the only source: a key that is
// missing, lacks the value or holds an empty one gives the default text,
// and the INI value, though configured and pointing at a directory, is not
// read.
TEST_F(DefaultDirectoryTest, RegistryWithoutDirectoryGivesDefaultTextNotIni) {
  const struct {
    const char* name;
    const char* otherValue;     // written beside, or null
    const char* recordedValue;  // the value itself, or null
  } cases[] = {
      {"no key", nullptr, nullptr},
      {"no value", "Other", nullptr},
      {"empty value", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(DeleteRegTree(HKEY_CURRENT_USER, TestKey));
    if (c.otherValue != nullptr) {
      ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, TestKey, c.otherValue,
                                 root_ + "\\Apps"));
    }
    if (c.recordedValue != nullptr) {
      ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, TestKey, ValueName,
                                 c.recordedValue));
    }
    WriteIni(root_ + "\\Apps");
    UseIni();
    UseRegistry(ValueName);
    EXPECT_EQ(WindowsDir() + "\\Tools", Resolve("#Windows#\\Tools"));
    EXPECT_EQ(root_, CurrentDir());
  }
}

// A recorded directory is cut back one character at a time to the longest
// prefix that exists, which becomes the current directory, and spelled as
// stored; it never goes through the folder macros. Root holds Apps\Tool.
TEST_F(DefaultDirectoryTest, RecordedDirectoryIsCutBackToWhatExists) {
  const char missing = MissingDrive();
  ASSERT_NE(0, missing);
  const std::string missingDrive = std::string(1, missing) + ":\\Apps\\Tool";
  const struct {
    std::string recorded;
    std::string expected;
  } cases[] = {
      {root_ + "\\APPS\\DATA\\BIN", root_ + "\\Apps"},
      {root_ + "\\Apps\\Tool2", root_ + "\\Apps\\Tool"},
      {root_ + "\\apps\\TOOL", root_ + "\\Apps\\Tool"},
      {root_ + "\\Apps\\Tool\\", root_ + "\\Apps\\Tool"},
      {root_ + "\\Apps\\Tool\\Bin\\Deeper", root_ + "\\Apps\\Tool"},
      {root_ + "\\ApplesAndPears", root_},
      {"c:\\WINDOWS\\SYSTEM32\\Quenlat", "c:" + SystemDir().substr(2)},
      {"C:\\", "C:\\"},
      {"#Windows#\\Tools", ""},
      {missingDrive, ""},
  };
  for (Source source : {Source::Registry, Source::Ini}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(SourceName(source)) + " records " + c.recorded);
      EnterRoot();
      Record(source, c.recorded);
      EXPECT_EQ(c.expected, Resolve("#Windows#\\Default"));
      const std::string current = c.expected.empty() ? root_ : c.expected;
      EXPECT_TRUE(SameDirectoryText(current, CurrentDir())) << CurrentDir();
    }
  }
}

// A recorded directory whose drive or share does not answer (a drive
// letter that names no drive, a drive without its disk, a server that does
// not exist) is given up at once. The cut-back would have gone on to the
// end of the text, where the drive letter alone names a folder of the
// current directory and a share's leading backslash the root of the
// current drive: a result other than the empty one shows that it ran.
TEST_F(DefaultDirectoryTest, RecordedDirectoryWhoseRootDoesNotAnswerIsGivenUpAtOnce) {
  const char missing = MissingDrive();
  ASSERT_NE(0, missing);
  ScopedWineDrive noDisk(UnusedDriveLetter(), DRIVE_CDROM, UnixPath(root_) + "/no-disk");
  ASSERT_TRUE(noDisk.Defined());
  ASSERT_NE(noDisk.Drive()[0], missing);
  const std::string cases[] = {
      std::string(1, missing) + ":\\Apps\\Tool",
      noDisk.Drive() + "\\Apps",
      "\\\\nohost.invalid\\share\\Apps",
  };
  // Folders named as the drive letters, where the cut-back would end.
  for (char letter : {missing, noDisk.Drive()[0]})
    ASSERT_TRUE(CreateDirectoryA((root_ + "\\" + letter).c_str(), nullptr));
  for (Source source : {Source::Registry, Source::Ini}) {
    for (const std::string& recorded : cases) {
      SCOPED_TRACE(std::string(SourceName(source)) + " records " + recorded);
      EnterRoot();
      Record(source, recorded);
      const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
      EXPECT_EQ("", Resolve("#Windows#\\Default"));
      EXPECT_EQ(UINT(SEM_NOGPFAULTERRORBOX), SetErrorMode(before));
      EXPECT_TRUE(SameDirectoryText(root_, CurrentDir())) << CurrentDir();
    }
  }
}

// A recorded directory written with slashes is read as with backslashes:
// its root is asked as such, and it is cut back and spelled as any other.
TEST_F(DefaultDirectoryTest, RecordedDirectoryWithSlashesIsReadWithBackslashes) {
  RecordedDiskProbes probes;
  ASSERT_TRUE(probes.Active());
  const struct {
    std::string recorded;
    std::string root;  // asked
    std::string expected;
  } cases[] = {
      {Slashed(root_) + "/Apps/Tool2", "C:\\", root_ + "\\Apps\\Tool"},
      {Slashed(root_) + "\\apps/TOOL/", "C:\\", root_ + "\\Apps\\Tool"},
      {"//nohost.invalid/share/Apps", "\\\\nohost.invalid\\share\\", ""},
      {"/\\nohost.invalid/share\\Apps", "\\\\nohost.invalid\\share\\", ""},
  };
  ASSERT_EQ("C:", root_.substr(0, 2));
  for (Source source : {Source::Registry, Source::Ini}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(SourceName(source)) + " records " + c.recorded);
      EnterRoot();
      Record(source, c.recorded);
      Probes.calls = 0;
      EXPECT_EQ(c.expected, Resolve("#Windows#\\Default"));
      EXPECT_EQ(1, Probes.calls);
      EXPECT_EQ(c.root, Probes.root);
    }
  }
}

// Only the errors that say that the drive or share is not there give the
// recorded directory up at once. A root that answers the free-space
// question with another error (a redirector that does not have it, or one
// that refuses it) may still hold the folder: it is cut back as any other.
// The recorder makes the real answer into each error.
TEST_F(DefaultDirectoryTest, OnlyARootThatIsNotThereIsGivenUpAtOnce) {
  RecordedDiskProbes probes;
  ASSERT_TRUE(probes.Active());
  const std::string kept = root_ + "\\Apps\\Tool";
  const struct {
    DWORD error;
    std::string expected;
  } cases[] = {
      {ERROR_NOT_READY, ""},
      {ERROR_BAD_NETPATH, ""},
      {ERROR_BAD_NET_NAME, ""},
      {ERROR_NETWORK_UNREACHABLE, ""},
      {ERROR_SEM_TIMEOUT, ""},
      {ERROR_PATH_NOT_FOUND, ""},
      {ERROR_INVALID_DRIVE, ""},
      {ERROR_REM_NOT_LIST, ""},
      {ERROR_NETNAME_DELETED, ""},
      {ERROR_TIMEOUT, ""},
      {ERROR_HOST_UNREACHABLE, ""},
      {ERROR_NO_NET_OR_BAD_PATH, ""},
      {ERROR_NETWORK_BUSY, ""},
      {ERROR_DEV_NOT_EXIST, ""},
      {ERROR_BAD_NET_RESP, ""},
      {ERROR_UNEXP_NET_ERR, ""},
      {ERROR_CONNECTION_UNAVAIL, ""},
      {ERROR_NO_NETWORK, ""},
      {ERROR_NOT_CONNECTED, ""},
      {ERROR_ACCESS_DENIED, kept},
      {ERROR_INVALID_FUNCTION, kept},
      {ERROR_NOT_SUPPORTED, kept},
      {ERROR_INVALID_PARAMETER, kept},
      {ERROR_GEN_FAILURE, kept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("error " + std::to_string(c.error));
    EnterRoot();
    Record(Source::Registry, kept + "\\Missing");
    Probes.calls = 0;
    Probes.failWith = c.error;
    EXPECT_EQ(c.expected, Resolve("#Windows#\\Default"));
    EXPECT_EQ(1, Probes.calls);
  }
}

// A short form recorded by an earlier installation comes back long.
TEST_F(DefaultDirectoryTest, RecordedShortFormComesBackLong) {
  const std::string longDir = root_ + "\\Long Directory Name\\Second Level Folder";
  ASSERT_TRUE(CreateDirectoryA((root_ + "\\Long Directory Name").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(longDir.c_str(), nullptr));
  const std::string shortDir = ShortPathOf(longDir);
  ASSERT_NE(std::string::npos, shortDir.find('~')) << shortDir;
  for (Source source : {Source::Registry, Source::Ini}) {
    SCOPED_TRACE(SourceName(source));
    EnterRoot();
    Record(source, shortDir + "\\Missing");
    EXPECT_EQ(longDir, Resolve("#Windows#\\Default"));
    EXPECT_TRUE(SameDirectoryText(shortDir, CurrentDir())) << CurrentDir();
  }
}

// Redirects HKEY_LOCAL_MACHINE of this process to HKEY_CURRENT_USER\key
// for the lifetime of the object.
class ScopedMachineRedirect {
 public:
  explicit ScopedMachineRedirect(const std::string& key) {
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS)
      key_ = nullptr;
    else if (RegOverridePredefKey(HKEY_LOCAL_MACHINE, key_) == ERROR_SUCCESS)
      active_ = true;
  }
  ~ScopedMachineRedirect() {
    if (active_) RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (key_ != nullptr) RegCloseKey(key_);
  }
  ScopedMachineRedirect(const ScopedMachineRedirect&) = delete;
  ScopedMachineRedirect& operator=(const ScopedMachineRedirect&) = delete;
  bool Active() const { return active_; }

 private:
  HKEY key_ = nullptr;
  bool active_ = false;
};

// ProgramFilesDir is taken as text whatever its type, but it must fit the
// buffer with a terminator, and data without one is terminated; otherwise
// the folder is empty. HKEY_LOCAL_MACHINE is redirected, for this process
// only, to a key under the test key.
TEST_F(DefaultDirectoryTest, ProgramFilesValueIsTextThatFits) {
  const std::string machine = std::string(TestKey) + "\\Machine";
  const std::string versionKey =
      machine + "\\Software\\Microsoft\\Windows\\CurrentVersion";
  const std::string folder = "C:\\Quenlat Programs";
  const ValueCase cases[] = {
      {"text", REG_SZ, folder + '\0', folder + "\\Tools"},
      {"binary without terminator", REG_BINARY, folder, folder + "\\Tools"},
      {"text without terminator", REG_SZ, folder, folder + "\\Tools"},
      // Fits the buffer, but not with "\\Tools" behind it.
      {"259 bytes without terminator", REG_BINARY, std::string(259, 'p'), ""},
      {"260 bytes without terminator", REG_BINARY, std::string(260, 'p'), "Tools"},
      {"text of 300 characters", REG_SZ, std::string(300, 'p') + '\0', "Tools"},
  };
  ScopedMachineRedirect redirect(machine);
  ASSERT_TRUE(redirect.Active());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteRegValue(versionKey, "ProgramFilesDir", c.type, c.data));
    EXPECT_EQ(c.expected, Resolve("#Program Files#\\Tools"));
  }
  ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, versionKey, "Other", folder));
  ASSERT_TRUE(DeleteRegValue(versionKey, "ProgramFilesDir"));
  EXPECT_EQ("Tools", Resolve("#Program Files#\\Tools")) << "without the value";
  ASSERT_TRUE(DeleteRegTree(HKEY_CURRENT_USER, versionKey));
  EXPECT_EQ("Tools", Resolve("#Program Files#\\Tools")) << "without the key";
}

// The recorded value must be text that fits the buffer with its terminator:
// anything else counts as not recorded. TempFilePath holds a longer,
// existing directory beforehand, so a value that is not terminated where
// its data ends would come out as that directory.
TEST_F(DefaultDirectoryTest, RecordedValueMustBeTextThatFits) {
  const std::string apps = root_ + "\\Apps\\";
  auto padded = [&](std::size_t length) {
    return apps + std::string(length - apps.size(), 'x');
  };
  const std::string fallback = WindowsDir() + "\\Default";
  const std::string appsDir = root_ + "\\Apps";
  const ValueCase cases[] = {
      {"text of 300 characters", REG_SZ, padded(300) + '\0', fallback},
      {"text of 260 characters", REG_SZ, padded(260) + '\0', fallback},
      {"260 bytes without terminator", REG_SZ, padded(260), fallback},
      {"text of 259 characters", REG_SZ, padded(259) + '\0', appsDir},
      {"text without terminator", REG_SZ, appsDir, appsDir},
      {"expandable text", REG_EXPAND_SZ, appsDir + "\\Tool" + '\0', appsDir + "\\Tool"},
      {"binary without terminator", REG_BINARY, appsDir, fallback},
      {"binary with terminator", REG_BINARY, appsDir + '\0', fallback},
      {"multi-string", REG_MULTI_SZ, appsDir + '\0' + '\0', fallback},
      {"number", REG_DWORD, std::string("\x01\x00\x00\x00", 4), fallback},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnterRoot();
    ASSERT_TRUE(WriteRegValue(TestKey, ValueName, c.type, c.data));
    UseRegistry(ValueName);
    CopyPath(TempFilePath, (appsDir + "\\Tool").c_str());
    EXPECT_EQ(c.expected, Resolve("#Windows#\\Default"));
  }
}

TEST_F(DefaultDirectoryTest, NoValueNameReadsTheKeysDefaultValue) {
  ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, TestKey, "", root_ + "\\Apps"));
  ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, TestKey, ValueName, root_));
  UseRegistry(nullptr);
  EXPECT_EQ(root_ + "\\Apps", Resolve("#Windows#\\Default"));
}

// InstallDirRootIndex picks the root of the key; an index outside the
// table reads HKEY_CURRENT_USER. The test key exists only there.
TEST_F(DefaultDirectoryTest, RootIndexSelectsTheRootOfTheKey) {
  ASSERT_TRUE(WriteRegString(HKEY_CURRENT_USER, TestKey, ValueName, root_ + "\\Apps"));
  const std::string fallback = WindowsDir() + "\\Default";
  const struct {
    uint32_t index;
    std::string expected;
  } cases[] = {{1, root_ + "\\Apps"},
               {4, root_ + "\\Apps"},
               {0xFFFFFFFFu, root_ + "\\Apps"},
               {0, fallback},
               {2, fallback},
               {3, fallback}};
  for (const auto& c : cases) {
    UseRegistry(ValueName, c.index);
    EXPECT_EQ(c.expected, Resolve("#Windows#\\Default")) << "index " << c.index;
  }
}

// The INI source counts only with file, section and key all named and no
// registry key; a missing file or key gives the default text.
TEST_F(DefaultDirectoryTest, IniSourceNeedsFileSectionAndKey) {
  const std::string fallback = WindowsDir() + "\\Default";
  const std::string appsDir = root_ + "\\Apps";
  std::string otherKey = "Elsewhere";
  std::string missingFile = scratch_ / "missing.ini";
  const struct {
    const char* name;
    char** field;  // set to null, or to replacement
    char* replacement;
    std::string expected;
  } cases[] = {
      {"all three", nullptr, nullptr, appsDir},
      {"no file", &InstallDirIniFile, nullptr, fallback},
      {"no section", &InstallDirIniSection, nullptr, fallback},
      {"no key", &InstallDirIniKey, nullptr, fallback},
      {"key missing in the file", &InstallDirIniKey, &otherKey[0], fallback},
      {"file missing", &InstallDirIniFile, &missingFile[0], fallback},
  };
  WriteIni(appsDir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseIni();
    if (c.field != nullptr) *c.field = c.replacement;
    EXPECT_EQ(c.expected, Resolve("#Windows#\\Default"));
  }
}

// GetPrivateProfileStringA cuts a value that does not fit the buffer; the
// cut-back then finds the longest prefix that exists, as for any recorded
// directory.
TEST_F(DefaultDirectoryTest, OverlongIniValueIsCutAndThenCutBack) {
  WriteIni(root_ + "\\Apps\\Tool\\" + std::string(300, 'x'));
  UseIni();
  EXPECT_EQ(root_ + "\\Apps\\Tool", Resolve("#Windows#\\Default"));
}

// The probes run with critical-error boxes off; the caller's error mode
// comes back afterwards.
TEST_F(DefaultDirectoryTest, ErrorModeIsRestoredAfterTheCutBack) {
  const char missing = MissingDrive();
  ASSERT_NE(0, missing);
  Record(Source::Registry, std::string(1, missing) + ":\\Apps");
  const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
  EXPECT_EQ("", Resolve("#Windows#\\Default"));
  EXPECT_EQ(UINT(SEM_NOGPFAULTERRORBOX), SetErrorMode(before));
}

// The question to the recorded directory's root, which meets a drive
// without its disk, runs with critical-error boxes off.
TEST_F(DefaultDirectoryTest, TheRootIsAskedWithCriticalErrorBoxesOff) {
  RecordedDiskProbes probes;
  ASSERT_TRUE(probes.Active());
  Record(Source::Registry, root_ + "\\Apps\\Tool");
  const UINT before = SetErrorMode(SEM_NOGPFAULTERRORBOX);
  EXPECT_EQ(root_ + "\\Apps\\Tool", Resolve("#Windows#\\Default"));
  const UINT after = SetErrorMode(before);
  ASSERT_EQ(1, Probes.calls);
  EXPECT_NE(0u, Probes.errorMode & SEM_FAILCRITICALERRORS) << Probes.errorMode;
  EXPECT_EQ(UINT(SEM_NOGPFAULTERRORBOX), after);
}

TEST_F(DefaultDirectoryTest, ExpandLongPathSpellsEachComponentAsStored) {
  ASSERT_TRUE(CreateDirectoryA((root_ + "\\Apps\\Long Name Folder").c_str(), nullptr));
  const std::string longFolder = root_ + "\\Apps\\Long Name Folder";
  const std::string shortFolder = ShortPathOf(longFolder);
  ASSERT_NE(std::string::npos, shortFolder.find('~')) << shortFolder;
  const std::string noDrive = root_.substr(2);  // from the root of drive C:
  ASSERT_EQ("C:", root_.substr(0, 2));
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {root_ + "\\APPS\\TOOL", root_ + "\\Apps\\Tool"},
      {root_ + "\\apps\\", root_ + "\\Apps"},
      {shortFolder, longFolder},
      {"c:\\WINDOWS", "c:" + WindowsDir().substr(2)},
      {noDrive + "\\APPS", noDrive + "\\Apps"},
      {"\\\\" + noDrive.substr(1) + "\\APPS", noDrive + "\\Apps"},
      {"C:\\", "C:\\"},
      {"C:", "C:"},
      {"", ""},
      {root_ + "\\Apps\\Missing\\TOOL", root_ + "\\Apps\\Missing\\TOOL"},
      {root_ + "\\APPS\\Missing", root_ + "\\APPS\\Missing"},
  };
  for (const auto& c : cases) {
    GuardedPath path;
    CopyPath(path.bytes, c.path.c_str());
    ExpandLongPath(path.bytes);
    EXPECT_EQ(c.expected, std::string(path.bytes)) << "path " << c.path;
    EXPECT_TRUE(path.GuardIntact()) << "path " << c.path;
  }
}

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &wide[0],
                              int(wide.size()));
  wide.resize(n);
  return wide;
}

// Creates a directory whose path may exceed MAX_PATH; returns its short
// form in the ANSI code page, empty on failure.
std::string MakeLongDirectory(const std::string& path) {
  std::wstring full = L"\\\\?\\" + Wide(path);
  if (!CreateDirectoryW(full.c_str(), nullptr)) return "";
  wchar_t shortPath[1024];
  DWORD n = GetShortPathNameW(full.c_str(), shortPath, 1024);
  if (n == 0 || n >= 1024) return "";
  char ansi[1024];
  int length = WideCharToMultiByte(CP_ACP, 0, shortPath + 4, int(n - 4), ansi,
                                   sizeof ansi, nullptr, nullptr);
  return std::string(ansi, length);
}

// A long form of more than 259 characters does not fit: the path stays as
// it was, also as the result of a recorded short form; 259 characters fit.
TEST_F(DefaultDirectoryTest, LongFormLongerThan259CharactersLeavesThePath) {
  const std::size_t name = PathBufferSize - 1 - (root_.size() + 1);
  ASSERT_LT(name + 1, 256u) << "root too long for the case";
  const std::string fits = root_ + "\\" + std::string(name, 'f');
  const std::string tooLong = root_ + "\\" + std::string(name + 1, 'g');
  const std::string fitsShort = MakeLongDirectory(fits);
  const std::string tooLongShort = MakeLongDirectory(tooLong);
  ASSERT_FALSE(fitsShort.empty());
  ASSERT_FALSE(tooLongShort.empty());
  ASSERT_EQ(PathBufferSize - 1, fits.size());

  GuardedPath path;
  CopyPath(path.bytes, fitsShort.c_str());
  ExpandLongPath(path.bytes);
  EXPECT_EQ(fits, std::string(path.bytes));
  CopyPath(path.bytes, tooLongShort.c_str());
  ExpandLongPath(path.bytes);
  EXPECT_EQ(tooLongShort, std::string(path.bytes));
  EXPECT_TRUE(path.GuardIntact());

  Record(Source::Registry, tooLongShort);
  EXPECT_EQ(tooLongShort, Resolve("#Windows#\\Default"));
  EXPECT_TRUE(SameDirectoryText(tooLongShort, CurrentDir())) << CurrentDir();

  EnterRoot();  // RemoveTree cannot reach paths this long
  for (const std::string* dir : {&fits, &tooLong})
    EXPECT_TRUE(RemoveDirectoryW((L"\\\\?\\" + Wide(*dir)).c_str()));
}

// Under the Japanese code page 932 the cut removes whole characters and a
// path is split at real backslashes only, never at a second byte 0x5C.
// Runs when the test program is started under a Japanese locale
// (SETUP_TEST_LOCALE=ja_JP.UTF-8 tests/wine/run.sh ...).
TEST_F(DefaultDirectoryTest, DoubleByteCharactersAreCutAndSplitWhole) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the Japanese ANSI code page 932";
  // 0x95 0x95: a character whose second byte is a lead byte as well.
  const std::string table = root_ + "\\" DBCS_TABLE, seal = root_ + "\\\x95\x95";
  for (const std::string& dir : {table, table + "\\Tool", seal})
    ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr)) << dir;
  const struct {
    std::string recorded;
    std::string expected;
  } cases[] = {
      {table + "\\TOOL\\Gone", table + "\\Tool"},
      {table + DBCS_TABLE, table},
      {table + DBCS_SO "\\Tool", table},
      {table + "\\", table},
      {seal + "A", seal},
      {seal + "\x95\x95\\Tool", seal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recorded);
    EnterRoot();
    Record(Source::Registry, c.recorded);
    EXPECT_EQ(c.expected, Resolve("#Windows#\\Default"));
  }
  GuardedPath path;
  CopyPath(path.bytes, (table + "\\TOOL").c_str());
  ExpandLongPath(path.bytes);
  EXPECT_EQ(table + "\\Tool", std::string(path.bytes));
}

}  // namespace
