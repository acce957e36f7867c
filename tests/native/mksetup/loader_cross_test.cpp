// Setup files from mksetup, loaded by the setup program's own loader: what
// the program will see of the settings, texts, templates and file list.
#include <gtest/gtest.h>

#include "loader_state.h"

#include <cstring>

#include "mksetup/build_error.h"
#include "base/checksum.h"
#include "package/data_volumes.h"
#include "package/setup_data.h"
#include "package/setup_layout.h"
#include "package/show_setup_message.h"
#include "package/string_groups.h"
#include "setup_reader.h"
#include "test_files.h"
#include "base/path_buffers.h"


// The loader shows message 31 for incomplete data; here it is only counted.
static int MessagesShown;
// Counts calls and reports 1, so the loader goes on; the tests expect MessagesShown to stay 0 when
// the data is complete.
int ShowSetupMessage(const char*, unsigned) {
  ++MessagesShown;
  return 1;
}

namespace fs = std::filesystem;

namespace {

// SetUp writes the inputs the tool needs into a scratch directory, and BuildAndLoad turns them
// into out.exe and loads it. TearDown clears the loader's globals and frees the path buffers, so
// each test starts from an empty state.
class LoaderCrossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader's path buffers must exist before SetupFilePath is written in BuildAndLoad.
    ASSERT_TRUE(AllocatePathBuffers());
    MessagesShown = 0;
    dir.Write("program.exe", FakeProgram(4000, 700));
    dir.Write("a.txt", TextBytes(40000));
    // b.bin is also the uninstaller: a Windows program.
    Bytes program = MakePe({});
    Bytes noise = NoiseBytes(20000, 3);
    program.insert(program.end(), noise.begin(), noise.end());
    dir.Write("b.bin", program);
    std::vector<ResEntry> templates;
    // Nine type-5 resources, numbered 0 to 8; template 4 is built differently from the rest so the
    // test can find it by its bytes.
    for (uint16_t number = 0; number < 9; ++number)
      templates.push_back({5, number, "", number == 4 ? SmallDialog(60, 5) : SmallDialog(50)});
    dir.Write("d.res", MakeRes(templates));
  }
  void TearDown() override {
    ResetLoaderState();
    FreePathBuffers();
  }
  // Builds out.exe (the script completed with the wizard's texts) and loads
  // it as the program would: its own patch area holds the length of the
  // program part.
  int BuildAndLoad(const std::string& script, std::vector<std::string> extra = {}) {
    // Extra arguments go before the three paths, e.g. {"--volume-size", "9000"} gives:
    // --volume-size 9000 setup.ini program.exe out.exe.
    dir.Write("setup.ini", Completed(script));
    std::vector<std::string> args = extra;
    for (const char* name : {"setup.ini", "program.exe", "out.exe"}) args.push_back((dir / name).string());
    std::string errors;
    EXPECT_EQ(0, RunTool(args, &errors)) << errors;
    read = ReadSetupFile(dir / "out.exe");
    // Takes the place of the length the program would find in its own patch area, using the offset
    // ReadSetupFile found in out.exe.
    SetPatchedOffset(read.setupDataOffset);
    std::strcpy(SetupFilePath, (dir / "out.exe").c_str());
    // The tests expect 1 for a successful load.
    return LoadSetupData();
  }

  ScratchDir dir;
  ReadSetup read;
};

// Files a and b come from a.txt and b.bin, and the uninstaller from b.bin again, so the file list
// holds three records with two identical contents. No StartPage is given.
const std::string Script =
    "[Setup]\n"
    "FullScreen=yes\n"
    "DirToRegistry=yes\n"
    "DefaultDir=#Program Files#\\Example\n"
    "UninstallName=Example\n"
    "Templates=d.res\n"
    "BackgroundText=Line\\nLine\n"
    "[InstallDir]\n"
    "Root=HKCU\n"
    "RegKey=Software\\Example\n"
    "[TextStyle]\n"
    "FaceName=Arial\n"
    "[Strings6]\n"
    "0=Example Setup\n" + SetupMessages() +
    "31=Incomplete\n"
    "[Strings8]\n"
    "0=last group\n"
    "[File:a]\n"
    "Source=a.txt\n"
    "CheckVersion=yes\n"
    "Version=2.0\n"
    "LastWriteTime=2020-01-02\n"
    "ShortcutName=A\n"
    "[File:b]\n"
    "Source=b.bin\n"
    "Destination=sub\\b.bin\n"
    "[File:uninstaller]\n"
    "Source=b.bin\n"
    "Destination=uninst.exe\n"
    "Uninstaller=yes\n";

TEST_F(LoaderCrossTest, TheProgramsLoaderReadsEverythingMksetupWrote) {
  ASSERT_EQ(1, BuildAndLoad(Script));
  EXPECT_EQ(0, MessagesShown);
  EXPECT_EQ(read.setupDataOffset, SetupDataOffset);
  EXPECT_EQ(uint32_t(SetupFullScreen | SetupDirToRegistry), SetupFlags);
  EXPECT_EQ(0xFFFF, SetupStartPage);
  EXPECT_STREQ("Example", UninstallDisplayName);
  EXPECT_STREQ("Line\r\nLine", BackgroundText);
  // Root=HKCU is stored as index 1, and RegValue not given loads as a null pointer.
  EXPECT_EQ(1u, InstallDirRootIndex);
  EXPECT_STREQ("Software\\Example", InstallDirRegKey);
  EXPECT_EQ(nullptr, InstallDirRegValue);
  ASSERT_NE(nullptr, BackgroundTextStyle);
  EXPECT_EQ(68u, BackgroundTextStyleSize);
  // The face name is read as a C string 8 + 28 = 36 bytes into the 68-byte style block.
  EXPECT_STREQ("Arial", reinterpret_cast<const char*>(BackgroundTextStyle + 8 + 28));
  EXPECT_STREQ("Example Setup", GetGroupString(6, 0));
  EXPECT_STREQ("Incomplete", GetGroupString(6, 31));
  EXPECT_STREQ("last group", GetGroupString(8, 0));
  // A group the script never gave (group 0) yields an empty string, not a null pointer.
  EXPECT_STREQ("", GetGroupString(0, 0));

  ASSERT_NE(nullptr, DialogTemplates);
  Bytes expected4 = SmallDialog(60, 5);
  // The template block starts with one 4-byte little-endian offset per template number; template
  // 4's entry is at bytes 4*4 = 16 to 19.
  uint32_t offset4 = uint32_t(DialogTemplates[16] | DialogTemplates[17] << 8 |
                              DialogTemplates[18] << 16 | uint32_t(DialogTemplates[19]) << 24);
  ASSERT_LE(offset4 + expected4.size(), DialogTemplatesSize);
  EXPECT_EQ(0, std::memcmp(DialogTemplates + offset4, expected4.data(), expected4.size()));

  // The integrity value the loader computed is the one the records use.
  uint32_t declared, sound;
  EXPECT_TRUE(CheckFileList(FileListBlock, FileListSize, &declared, &sound));
  ASSERT_EQ(3u, FileCount);
  const FileRecord* r = FirstFileRecord;
  // b.bin appears twice because both [File:b] and [File:uninstaller] use it as their source.
  for (const char* name : {"a.txt", "b.bin", "b.bin"}) {
    Bytes content = ReadBytes(dir / name);
    uint32_t stored = r->checksum, unpacked = r->unpackedSize;  // packed fields: copies
    // Each record's checksum is ComputeChecksum of the source bytes with seed 0, XORed with the
    // loader's SetupIntegrityValue.
    EXPECT_EQ(ComputeChecksum(content.data(), uint32_t(content.size()), 0), stored ^ SetupIntegrityValue)
        << name;
    EXPECT_EQ(content.size(), unpacked) << name;
    r = NextFileRecord(r);
  }
  EXPECT_STREQ("a.txt", GetRecordString(FirstFileRecord, DestinationNameString));
  EXPECT_STREQ("A", GetRecordString(FirstFileRecord, ShortcutNameString));
  EXPECT_STREQ("sub\\b.bin", GetRecordString(NextFileRecord(FirstFileRecord), DestinationNameString));

  EXPECT_EQ(read.fileDataAt, FileDataStart);
  EXPECT_EQ(read.volumeDataSize, VolumeDataSize);
}

TEST_F(LoaderCrossTest, ASplitSetupIsCompleteAndItsVolumeZeroIsFull) {
  ASSERT_EQ(1, BuildAndLoad(Script, {"--volume-size", "9000"}));
  // out.exe is cut at exactly 9000 bytes: the file data's start, the 4-byte size word, then the
  // volume-0 data, with the rest in out.D01.
  EXPECT_EQ(9000u, FileDataStart + 4 + VolumeDataSize);
  EXPECT_EQ(9000u, fs::file_size(dir / "out.exe"));
  EXPECT_TRUE(fs::exists(dir / "out.D01"));
}

TEST_F(LoaderCrossTest, AStartPageAloneNeedsNoFileData) {
  // A script with no [File:...] sections still loads, with a file count of 0.
  ASSERT_EQ(1, BuildAndLoad("[Setup]\nStartPage=6\nTemplates=d.res\n"));
  EXPECT_EQ(6, SetupStartPage);
  EXPECT_EQ(0u, FileCount);
}

}  // namespace
