// Whole setup files built from a script, a fake program part and real
// files, read back with the tests' own reader and the project's decoder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <numeric>

#include "next_volume_reader.h"
#include "setup_reader.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// The fake program part has its patch area at PatchAreaAt, and the reader must find the chain
// right behind it, at offset 5000.
constexpr std::size_t ProgramSize = 5000;
constexpr std::size_t PatchAreaAt = 1234;

// The largest packed size of size bytes: stored blocks of at most 65535
// bytes, 3 bytes of header each.
uint64_t StoredLimit(uint64_t size) { return size + 3 * std::max<uint64_t>(1, (size + 65534) / 65535); }

// A string block's body: the text plus its terminating NUL.
Bytes Text0(const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

// A little-endian 32-bit word as four bytes, used to compare whole bodies and to patch the program
// copy.
Bytes U32(uint32_t v) { return Bytes{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

uint32_t Get32(const Bytes& b, std::size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Sets every section the writer reads, and Build writes it unchanged since it already has the
// wizard's texts and templates. Its six File sections follow the fixture's contents order, so
// record i describes contents[i].
const char* const FullScript =
    "; every setting\n"
    "[Setup]\n"
    "FullScreen=yes\n"
    "DirEditable=yes\n"
    "DirToRegistry=yes\n"
    "DirToIni=yes\n"
    "DefaultDir=#Program Files#\\Example\n"
    "UninstallName=Example 1.0\n"
    "StartPage=0\n"
    "Templates=dialogs.res\n"
    "FramePicture=frame.bmp\n"
    "BackgroundPicture=back.bmp\n"
    "BackgroundText=Example\\nSetup\n"
    "[InstallDir]\n"
    "Root=HKLM\n"
    "RegKey=Software\\Example\n"
    "RegValue=Path\n"
    "IniFile=example.ini\n"
    "IniSection=Paths\n"
    "IniKey=Dir\n"
    "[TextStyle]\n"
    "ShadowColor=0x10,0x20,0x30\n"
    "TextColor=0xFFFFFF\n"
    "Height=-48\n"
    "Width=0\n"
    "Escapement=0\n"
    "Orientation=0\n"
    "Weight=700\n"
    "Italic=yes\n"
    "Underline=no\n"
    "StrikeOut=0\n"
    "CharSet=0\n"
    "OutPrecision=3\n"
    "ClipPrecision=2\n"
    "Quality=1\n"
    "PitchAndFamily=0x12\n"
    "FaceName=Times New Roman\n"
    "[Strings0]\n"
    "0=Welcome\n"
    "1=Line one\\nLine two\n"
    "[Strings6]\n"
    "0=Example Setup\n"
    "28=Insert disk %d\n"
    "[Strings7]\n"
    "0=< &Back\n"
    "1=&Next >\n"
    "2=Cancel\n"
    "[File:program]\n"
    "Source=files/app.exe\n"
    "Destination=bin\\app.exe\n"
    "Role=run\n"
    "Mode=installandlog\n"
    "CheckVersion=yes\n"
    "CheckLanguage=yes\n"
    "Version=1.2.3.4\n"
    "Language=0x0409\n"
    "ShortcutFolders=Example;#Startup#\n"
    "ShortcutName=Example\n"
    "ShortcutArguments=-x\n"
    "DesktopName=Example\n"
    "DesktopArguments=-d\n"
    "IconIndex=2\n"
    "[File:readme]\n"
    "Source=files/readme.txt\n"
    "Role=document\n"
    "Mode=installonly\n"
    "LastWriteTime=2020-01-02 03:04:05\n"
    "CreationTime=125962560000000000\n"
    "LastAccessTime=2000-02-29\n"
    "Status=replaced\n"
    "[File:empty]\n"
    "Source=files/empty.dat\n"
    "Kind=windows\n"
    "SharedCount=yes\n"
    "[File:external]\n"
    "Source=files/ext.dat\n"
    "Mode=external\n"
    "Registration=module\n"
    "[File:font]\n"
    "Source=files/fonts/f.ttf\n"
    "Kind=fonts\n"
    "[File:uninstaller]\n"
    "Source=files/uninst.exe\n"
    "Kind=shared\n"
    "Uninstaller=yes\n"
    "Registration=screensaver\n";

// Each test builds out/setup.exe in the scratch directory from the fake program and the six source
// files SetUp writes. dialogs keeps template bytes by index and is empty where a template is
// absent.
class SetupWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = FakeProgram(ProgramSize, PatchAreaAt);
    dir.Write("program.exe", program);
    // The program, the module and the uninstaller are Windows programs, the
    // font a font, as their marks say; noise makes up the rest.
    auto withNoise = [](Bytes head, std::size_t size, uint32_t seed) {
      Bytes noise = NoiseBytes(size - head.size(), seed);
      head.insert(head.end(), noise.begin(), noise.end());
      return head;
    };
    PeSpec module;
    module.dll = true;
    module.exports = {"DllRegisterServer"};
    // The order matches names[] and FullScript's File sections. That is 70000 bytes led by a
    // program header, 150000 bytes of text, an empty file, a 1000-byte module exporting
    // DllRegisterServer, a font, and an 800-byte program.
    contents = {withNoise(MakePe({}), 70000, 1), TextBytes(150000), Bytes(),
                withNoise(MakePe(module), 1000, 2), MakeFont("Example Sans"),
                withNoise(MakePe({}), 800, 3)};
    const char* names[] = {"app.exe", "readme.txt", "empty.dat", "ext.dat", "fonts/f.ttf", "uninst.exe"};
    for (std::size_t i = 0; i < contents.size(); ++i) dir.Write(std::string("files/") + names[i], contents[i]);
    dialogs[0] = SmallDialog(100, 40);
    dialogs[1] = SmallDialog(200, 1);
    dialogs[5] = SmallDialog(150, 7);
    // Only templates 0, 1 and 5 exist. The templates test looks for each at its index's offset and
    // expects the other six at the block's end.
    dir.Write("dialogs.res", MakeRes({{5, 5, "", dialogs[5]}, {5, 0, "", dialogs[0]}, {5, 1, "", dialogs[1]}}));
    dir.Write("frame.bmp", MakeBmp(7, 5, 24));
    dir.Write("back.bmp", MakeBmp(16, 16, 8));
    WriteTemplates(dir);
  }

  // Writes the script, completed with the wizard's texts and templates
  // (FullScript has them), and builds out/setup.exe; the exit code.
  int Build(const std::string& script, std::vector<std::string> extra = {}) {
    // Any other script is completed first, so short scripts still give a whole setup.
    dir.Write("setup.ini", script == FullScript ? script : Completed(script));
    fs::create_directories(dir / "out");
    std::vector<std::string> args = {(dir / "setup.ini").string(), (dir / "program.exe").string(),
                                     Output().string()};
    // Options such as --volume-size go ahead of the three positional paths.
    args.insert(args.begin(), extra.begin(), extra.end());
    return RunTool(args, &errors);
  }

  fs::path Output() const { return dir / "out" / "setup.exe"; }

  ScratchDir dir;
  Bytes program;
  std::vector<Bytes> contents;
  Bytes dialogs[9];
  std::string errors;
};

TEST_F(SetupWriterTest, WritesEveryBlockInOrderWithTheScriptsValues) {
  // For a script that sets everything, the list fixes the whole chain order, with the file-data
  // block last.
  ASSERT_EQ(0, Build(FullScript)) << errors;
  ReadSetup read = ReadSetupFile(Output());
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ((std::vector<uint16_t>{0x1234, 0x1235, 0x1238, 0x123c, 0x123d, 0x123e, 0x123f, 0x1240,
                                   0x1241, 0x123a, 0x1242, 0x1236, 0x1237, 0x1239, 0x1246, 0x1243,
                                   0x1244, 0x7f7f}),
            read.Ids());
  auto body = [&](uint16_t id) { return read.Find(id)->body; };
  EXPECT_EQ(U32(0x0F), body(0x1234));
  // This body is stored as it is, with flags 0.
  EXPECT_EQ(0, read.Find(0x1234)->flags);
  EXPECT_EQ(Text0("#Program Files#\\Example"), body(0x1235));
  EXPECT_EQ(Text0("Example 1.0"), body(0x1238));
  EXPECT_EQ(U32(2), body(0x123c));
  EXPECT_EQ(Text0("Software\\Example"), body(0x123d));
  EXPECT_EQ(Text0("Path"), body(0x123e));
  EXPECT_EQ(Text0("example.ini"), body(0x123f));
  EXPECT_EQ(Text0("Paths"), body(0x1240));
  EXPECT_EQ(Text0("Dir"), body(0x1241));
  // The script's \n escape comes out as CR LF.
  EXPECT_EQ(Text0("Example\r\nSetup"), body(0x1239));
  EXPECT_EQ((Bytes{0, 0}), body(0x1244));
  EXPECT_EQ(ReadBytes(dir / "frame.bmp"), body(0x1236));
  EXPECT_EQ(ReadBytes(dir / "back.bmp"), body(0x1237));

  // TextStyle: two COLORREFs, then LOGFONTA.
  Bytes style = body(0x1246);
  // 68 bytes are two 4-byte colors and a 60-byte LOGFONTA: five 32-bit fields, eight single bytes
  // and a 32-byte face name padded with zeros.
  ASSERT_EQ(68u, style.size());
  Bytes expected;
  // ShadowColor 0x10,0x20,0x30 packs its first value into the low byte, giving 0x00302010. Height
  // -48 is stored as its 32-bit two's complement.
  for (uint32_t v : {0x00302010u, 0x00FFFFFFu, uint32_t(-48), 0u, 0u, 0u, 700u}) {
    Bytes w = U32(v);
    expected.insert(expected.end(), w.begin(), w.end());
  }
  // Italic=yes gives 1, Underline=no and StrikeOut=0 give 0, and the precision, quality and pitch
  // values follow in script order.
  for (uint8_t v : {1, 0, 0, 0, 3, 2, 1, 0x12}) expected.push_back(v);
  std::string face = "Times New Roman";
  expected.insert(expected.end(), face.begin(), face.end());
  expected.resize(68, 0);
  EXPECT_EQ(expected, style);

  // Templates: offsets from the block's start; absent ones at its end.
  Bytes templates = body(0x1242);
  ASSERT_GE(templates.size(), 36u);
  // The block opens with nine 32-bit offsets, 36 bytes.
  for (int i = 0; i < 9; ++i) {
    uint32_t offset = Get32(templates, i * 4);
    if (dialogs[i].empty()) {
      EXPECT_EQ(templates.size(), offset) << i;
      continue;
    }
    ASSERT_LE(offset + dialogs[i].size(), templates.size()) << i;
    EXPECT_TRUE(std::equal(dialogs[i].begin(), dialogs[i].end(), templates.begin() + offset)) << i;
  }

  // String groups 0 to 7; those the script leaves out are empty.
  ASSERT_EQ(8u, read.stringGroups.size());
  EXPECT_EQ((std::vector<std::string>{"Welcome", "Line one\r\nLine two"}), ParseStringGroup(read.stringGroups[0]));
  std::vector<std::string> group6 = ParseStringGroup(read.stringGroups[6]);
  // The highest index, 28, makes the count 29, and the indices in between hold empty strings.
  ASSERT_EQ(29u, group6.size());
  EXPECT_EQ("Example Setup", group6[0]);
  EXPECT_EQ("Insert disk %d", group6[28]);
  for (int i = 1; i < 28; ++i) EXPECT_EQ("", group6[i]) << i;
  EXPECT_EQ((std::vector<std::string>{"< &Back", "&Next >", "Cancel"}), ParseStringGroup(read.stringGroups[7]));
  // A group the script never names is just its 16-bit zero count.
  for (int g : {1, 2, 3, 4, 5}) EXPECT_EQ((Bytes{0, 0}), read.stringGroups[g]) << g;
}

TEST_F(SetupWriterTest, RecordsCarryTheScriptsFieldsAndTheFilesChecksumsSizesAndStreams) {
  ASSERT_EQ(0, Build(FullScript)) << errors;
  ReadSetup read = ReadSetupFile(Output());
  ASSERT_FALSE(HasFailure());
  Bytes setup = ReadBytes(Output());

  // The program part comes first, unchanged but for its patched length.
  EXPECT_EQ(ProgramSize, read.setupDataOffset);
  EXPECT_EQ(PatchAreaAt, read.patchAreaAt);
  // The only change is the chain offset in the 4 bytes behind the 6-byte pattern, and it equals
  // ProgramSize.
  Bytes patched = program;
  std::memcpy(&patched[PatchAreaAt + 6], U32(ProgramSize).data(), 4);
  ASSERT_GE(setup.size(), ProgramSize);
  EXPECT_TRUE(std::equal(patched.begin(), patched.end(), setup.begin()));
  // The checksum of the program part as written; the loop checks that each record stores its
  // file's checksum XORed with it.
  uint32_t integrity = ReferenceChecksum(setup, ProgramSize);

  std::vector<ReadRecord> records = ParseFileList(read.Find(0x1243)->body);
  ASSERT_EQ(contents.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(ReferenceChecksum(contents[i], contents[i].size()), records[i].checksum ^ integrity) << i;
    EXPECT_EQ(contents[i].size(), records[i].unpackedSize) << i;
  }
  const ReadRecord& app = records[0];
  EXPECT_EQ("bin\\app.exe", app.strings[0]);
  EXPECT_EQ("Example;#Startup#", app.strings[1]);
  EXPECT_EQ("Example", app.strings[2]);
  EXPECT_EQ("-x", app.strings[3]);
  EXPECT_EQ("Example", app.strings[4]);
  EXPECT_EQ("-d", app.strings[5]);
  EXPECT_EQ(2, app.iconIndex);
  EXPECT_EQ(0, app.status);
  EXPECT_EQ(0, app.destinationKind);
  EXPECT_EQ(2, app.finalRole);
  EXPECT_EQ(1, app.installMode);
  // Flags 6 sets bits 1 and 2, one for each check, so the reader parses the version part.
  EXPECT_EQ(6, app.flags);
  EXPECT_TRUE(app.hasVersion);
  EXPECT_FALSE(app.hasTimes);
  EXPECT_EQ(0x00010002u, app.versionMS);
  EXPECT_EQ(0x00030004u, app.versionLS);
  EXPECT_EQ(0x0409u, app.language);
  EXPECT_LE(app.packedSize, StoredLimit(70000));  // noise is stored, not grown

  const ReadRecord& readme = records[1];
  EXPECT_EQ("readme.txt", readme.strings[0]);  // the source's name
  for (int s = 1; s < 6; ++s) EXPECT_EQ("", readme.strings[s]);
  EXPECT_EQ(1, readme.finalRole);
  EXPECT_EQ(0, readme.installMode);
  EXPECT_EQ(23, readme.status);
  EXPECT_EQ(8, readme.flags);
  EXPECT_FALSE(readme.hasVersion);
  EXPECT_TRUE(readme.hasTimes);
  // times[0] takes CreationTime as a raw count. times[1] is the date 2000-02-29, which must give
  // that same count. times[2] is LastWriteTime.
  EXPECT_EQ(125962560000000000u, readme.times[0]);
  EXPECT_EQ(125962560000000000u, readme.times[1]);
  EXPECT_EQ(132224078450000000u, readme.times[2]);
  // 150000 bytes of text must pack to under 15000.
  EXPECT_LT(readme.packedSize, 150000u / 10);  // text compresses

  EXPECT_EQ(1, records[2].destinationKind);
  EXPECT_EQ(1, records[2].sharedCount);
  EXPECT_EQ(0u, records[2].unpackedSize);
  EXPECT_GT(records[2].packedSize, 0u);  // an empty file still has its stream
  EXPECT_EQ(2, records[3].installMode);
  EXPECT_EQ(0u, records[3].packedSize);  // external: no bytes in the data
  EXPECT_EQ(2, records[3].registration);
  EXPECT_EQ(3, records[4].destinationKind);
  EXPECT_EQ(0, records[4].registration);
  EXPECT_EQ("f.ttf", records[4].strings[0]);
  EXPECT_EQ(2, records[5].destinationKind);
  EXPECT_EQ(1, records[5].registration);
  EXPECT_EQ(1, records[5].flags);

  // The file data: the streams back to back, all in the setup file, which
  // ends where its data ends.
  uint64_t packed = 0;
  // The streams lie back to back, so their packed sizes sum to volume 0's data. The file-data
  // block holds that data plus its 4-byte size word.
  for (const ReadRecord& r : records) packed += r.packedSize;
  EXPECT_EQ(packed, read.volumeDataSize);
  EXPECT_EQ(4 + read.volumeDataSize, read.blocks.back().size);
  EXPECT_EQ(read.fileDataAt + 4 + read.volumeDataSize, read.fileSize);
  EXPECT_TRUE(ExistingVolumes(Output()).empty());
  std::vector<Bytes> decoded = DecodeFilesAcrossVolumes(Output(), read, records);
  ASSERT_EQ(contents.size(), decoded.size());
  for (std::size_t i = 0; i < contents.size(); ++i)
    if (records[i].installMode != 2) EXPECT_TRUE(contents[i] == decoded[i]) << i;
  // With all the data in volume 0, no switch to another volume takes place.
  EXPECT_EQ(0, TestVolumeSwitches);
}

TEST_F(SetupWriterTest, OneChangedByteOfTheProgramChangesEveryStoredChecksum) {
  std::string script = "[File:a]\nSource=files/app.exe\n[File:b]\nSource=files/readme.txt\n"
                       "[File:c]\nSource=files/empty.dat\n[File:d]\nSource=files/ext.dat\nMode=external\n";
  ASSERT_EQ(0, Build(script)) << errors;
  Bytes first = ReadBytes(Output());
  std::vector<ReadRecord> before = ParseFileList(ReadSetupFile(Output()).Find(0x1243)->body);

  // Flips a bit early in the program, just before the patch area, behind its 10 bytes, and at the
  // last byte.
  for (std::size_t at : {std::size_t(2), PatchAreaAt - 1, PatchAreaAt + 20, ProgramSize - 1}) {
    Bytes changed = program;
    changed[at] ^= 0x01;
    // The script stays the same, so only the program part differs between the two builds.
    dir.Write("program.exe", changed);
    ASSERT_EQ(0, Build(script)) << errors;
    Bytes second = ReadBytes(Output());
    uint32_t a = ReferenceChecksum(first, ProgramSize), b = ReferenceChecksum(second, ProgramSize);
    EXPECT_NE(a, b) << at;
    std::vector<ReadRecord> after = ParseFileList(ReadSetupFile(Output()).Find(0x1243)->body);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_NE(before[i].checksum, after[i].checksum) << at << " " << i;
      // Each stored checksum changes, but XORed with its own build's program checksum it matches,
      // which gives the same file checksum both times.
      EXPECT_EQ(before[i].checksum ^ a, after[i].checksum ^ b) << at << " " << i;
    }
  }
}

TEST_F(SetupWriterTest, TimesFromTheSourceFileAreItsLastWriteTime) {
  // Sets access time 1000000000 s and modification time 1234567890.123456789 s; only the
  // modification time shows up in the records.
  struct timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (dir / "files/app.exe").c_str(), times, 0));
  ASSERT_EQ(0, Build("[File:a]\nSource=files/app.exe\nTimes=source\n"
                     "[File:b]\nSource=files/app.exe\nDestination=b.exe\nCreationTime=2020-01-02 03:04:05\n")) << errors;
  std::vector<ReadRecord> records = ParseFileList(ReadSetupFile(Output()).Find(0x1243)->body);
  ASSERT_EQ(2u, records.size());
  // Unix seconds are shifted by 11644473600 and scaled to 100-nanosecond units, so 123456789 ns
  // become 1234567 units and the last 89 ns are dropped.
  uint64_t expected = (1234567890ull + 11644473600ull) * 10000000ull + 1234567;
  // Both records get the source's write time in times[1] and times[2]; b's CreationTime replaces
  // only times[0].
  for (const ReadRecord& r : records) {
    EXPECT_TRUE(r.hasTimes);
    EXPECT_EQ(8, r.flags);
    EXPECT_EQ(expected, r.times[1]);
    EXPECT_EQ(expected, r.times[2]);
  }
  EXPECT_EQ(expected, records[0].times[0]);
  EXPECT_EQ(132224078450000000u, records[1].times[0]);
}

TEST_F(SetupWriterTest, VersionPartComesFromTheSourcesVersionResource) {
  Bytes pe = BuildMingwProgram(dir,
                               "1 VERSIONINFO\nFILEVERSION 3,1,4,1\nBEGIN\n"
                               "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x0C0A, 1252\n  END\n"
                               "END\n",
                               "files/tool.exe");
  if (pe.empty()) GTEST_SKIP() << "MinGW cross tools not installed";
  // a takes version and language from the resource, b takes the script's Version with the
  // resource's language, and c takes the resource's version with the script's Language.
  ASSERT_EQ(0, Build("[File:a]\nSource=files/tool.exe\nCheckVersion=yes\n"
                     "[File:b]\nSource=files/tool.exe\nDestination=b.exe\nCheckLanguage=yes\nVersion=9.8.7.6\n"
                     "[File:c]\nSource=files/tool.exe\nDestination=c.exe\nCheckVersion=yes\n"
                     "Language=0x0409\n"))
      << errors;
  std::vector<ReadRecord> r = ParseFileList(ReadSetupFile(Output()).Find(0x1243)->body);
  ASSERT_EQ(3u, r.size());
  // FILEVERSION 3,1,4,1 gives MS 0x00030001 and LS 0x00040001.
  EXPECT_EQ(0x00030001u, r[0].versionMS);
  EXPECT_EQ(0x00040001u, r[0].versionLS);
  EXPECT_EQ(0x0C0Au, r[0].language);
  EXPECT_EQ(0x00090008u, r[1].versionMS);
  EXPECT_EQ(0x00070006u, r[1].versionLS);
  EXPECT_EQ(0x0C0Au, r[1].language);
  EXPECT_EQ(0x00030001u, r[2].versionMS);
  EXPECT_EQ(0x0409u, r[2].language);
}

TEST_F(SetupWriterTest, VersionCheckOfAFileWithoutVersionNeedsTheValueInTheScript) {
  // Language is not checked here, so the missing one is simply 0.
  ASSERT_EQ(0, Build("[File:a]\nSource=files/readme.txt\nCheckVersion=yes\nVersion=1.0\n")) << errors;
  std::vector<ReadRecord> r = ParseFileList(ReadSetupFile(Output()).Find(0x1243)->body);
  ASSERT_EQ(1u, r.size());
  // Version=1.0 gives MS 0x00010000.
  EXPECT_EQ(0x00010000u, r[0].versionMS);
  EXPECT_EQ(0u, r[0].language);

  EXPECT_EQ(1, Build("[File:a]\nSource=files/readme.txt\nCheckLanguage=yes\n"));
  EXPECT_NE(std::string::npos, errors.find("setup.ini:1: no language in")) << errors;
  EXPECT_NE(std::string::npos, errors.find("not a PE file")) << errors;
  EXPECT_EQ(1, Build("[File:a]\nSource=files/readme.txt\nCheckLanguage=yes\nLanguage=0x409\n"
                     "Version=source\n"));
  EXPECT_NE(std::string::npos, errors.find("setup.ini:5: no file version in")) << errors;
}

TEST_F(SetupWriterTest, CompressesABodyOnlyWhenThatMakesItSmaller) {
  std::string longText(3000, 'x');
  // 3000 repeated x's pack far below their size, so that body is stored compressed, while the
  // short directory stays plain.
  ASSERT_EQ(0, Build("[Setup]\nDefaultDir=C:\\A\nTemplates=templates.res\nBackgroundText=" + longText + "\n")) << errors;
  ReadSetup read = ReadSetupFile(Output());
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(0, read.Find(0x1235)->flags);
  EXPECT_EQ(1, read.Find(0x1239)->flags);
  EXPECT_LT(read.Find(0x1239)->size, 100u);
  EXPECT_EQ(Text0(longText), read.Find(0x1239)->body);
  EXPECT_EQ(Text0("C:\\A"), read.Find(0x1235)->body);
}

TEST_F(SetupWriterTest, ASetupWithoutFilesGivesAnEmptyListAndEmptyFileData) {
  // After completion, a script that names no files gives six blocks, an empty list and no file
  // data.
  ASSERT_EQ(0, Build("; the wizard only\n")) << errors;
  ReadSetup read = ReadSetupFile(Output());
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ((std::vector<uint16_t>{0x1234, 0x1235, 0x123a, 0x1242, 0x1243, 0x7f7f}), read.Ids());
  EXPECT_EQ(U32(0), read.Find(0x1234)->body);
  EXPECT_EQ(U32(0), read.Find(0x1243)->body);
  // The file-data block holds only its zero size word, and the setup file ends right behind it.
  EXPECT_EQ(4u, read.blocks.back().size);
  EXPECT_EQ(0u, read.volumeDataSize);
  EXPECT_EQ(read.fileDataAt + 4, read.fileSize);
}

// The split across volumes: the file data is the same bytes as in one
// setup file, each volume's size word matches its length, no file exceeds
// the volume size, and the installation's read through OpenNextVolume
// decodes every file.
TEST_F(SetupWriterTest, SplitsTheFileDataAcrossVolumes) {
  // Without the font file, record 4 is uninst.exe, which is why the comparison below maps it to
  // contents[5].
  std::string script = "[File:a]\nSource=files/app.exe\n[File:b]\nSource=files/readme.txt\n"
                       "[File:c]\nSource=files/empty.dat\n[File:d]\nSource=files/ext.dat\nMode=external\n"
                       "[File:e]\nSource=files/uninst.exe\n";
  ASSERT_EQ(0, Build(script)) << errors;
  ReadSetup whole = ReadSetupFile(Output());
  Bytes wholeData = ReadAllFileData(Output(), whole);
  std::vector<ReadRecord> records = ParseFileList(whole.Find(0x1243)->body);
  // head counts everything before the first data byte, size word included, since volume sizes
  // count from the file's start.
  uint64_t head = whole.fileDataAt + 4;

  // head + 1 leaves a single data byte in volume 0. The data size minus one pushes exactly one
  // byte into a second volume of 5 bytes.
  for (uint64_t volumeSize : {head + 1, head + 1000, head + 20000, head + wholeData.size() - 1}) {
    SCOPED_TRACE(volumeSize);
    ASSERT_EQ(0, Build(script, {"--volume-size", std::to_string(volumeSize)})) << errors;
    ReadSetup read = ReadSetupFile(Output());
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(volumeSize - head, read.volumeDataSize);  // volume 0 is full
    EXPECT_EQ(volumeSize, read.fileSize);
    std::vector<fs::path> volumes = ExistingVolumes(Output());
    ASSERT_FALSE(volumes.empty());
    // Every volume but the last is filled to volumeSize, and each holds at least one data byte
    // behind its size word.
    for (std::size_t k = 0; k < volumes.size(); ++k) {
      uint64_t size = fs::file_size(volumes[k]);
      if (k + 1 < volumes.size()) EXPECT_EQ(volumeSize, size) << volumes[k];
      else EXPECT_LE(size, volumeSize);
      EXPECT_GT(size, 4u);
    }
    // Splitting changes only where the bytes lie; joined together they equal the single file's
    // data.
    EXPECT_TRUE(wholeData == ReadAllFileData(Output(), read));
    std::vector<ReadRecord> split = ParseFileList(read.Find(0x1243)->body);
    std::vector<Bytes> decoded = DecodeFilesAcrossVolumes(Output(), read, split);
    ASSERT_EQ(records.size(), decoded.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].installMode != 2) EXPECT_TRUE(contents[i == 4 ? 5 : i] == decoded[i]) << i;
    // One switch per continuation volume.
    EXPECT_EQ(int(volumes.size()), TestVolumeSwitches);
    // Later passes use larger volumes and write fewer of them, so old volumes are removed or
    // ExistingVolumes would count them.
    for (const fs::path& v : volumes) fs::remove(v);
  }
}

TEST_F(SetupWriterTest, VolumesPastNinetyNineAreNamedWithThreeDigits) {
  dir.Write("program.exe", FakeProgram(300, 100));
  Bytes big = NoiseBytes(420000, 11);  // stored: more than 101 volumes of 4096 bytes
  dir.Write("files/big.bin", big);
  // At 4100 bytes, each continuation volume holds 4096 data bytes behind its size word.
  ASSERT_EQ(0, Build("[File:a]\nSource=files/big.bin\n", {"--volume-size", "4100"})) << errors;
  std::vector<fs::path> volumes = ExistingVolumes(Output());
  ASSERT_GT(volumes.size(), 100u);
  // volumes[k] is volume k + 1, named with two digits up to D99 and then D100 for volume 100.
  EXPECT_EQ("setup.D09", volumes[8].filename().string());
  EXPECT_EQ("setup.D10", volumes[9].filename().string());
  EXPECT_EQ("setup.D99", volumes[98].filename().string());
  EXPECT_EQ("setup.D100", volumes[99].filename().string());
  for (std::size_t k = 0; k + 1 < volumes.size(); ++k) EXPECT_EQ(4100u, fs::file_size(volumes[k]));
  ReadSetup read = ReadSetupFile(Output());
  std::vector<ReadRecord> records = ParseFileList(read.Find(0x1243)->body);
  std::vector<Bytes> decoded = DecodeFilesAcrossVolumes(Output(), read, records);
  ASSERT_EQ(1u, decoded.size());
  EXPECT_TRUE(big == decoded[0]);
  // Decoding the file crosses into every continuation volume once.
  EXPECT_EQ(int(volumes.size()), TestVolumeSwitches);
}

}  // namespace
