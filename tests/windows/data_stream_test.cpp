// The data stream across continuation volumes, with real files and real
// message boxes answered by the hook.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "decompress/stream_decoder.h"
#include "base/install_state.h"
#include "package/data_volumes.h"
#include "package/setup_messages.h"
#include "setup_data_fixture.h"
#include "support/bit_writer.h"
#include "support/message_box_answerer.h"
#include "support/scratch_dir.h"
#include "base/page_state.h"

namespace {
using namespace testsupport;
using Bytes = std::vector<uint8_t>;

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Encodes v as four little-endian bytes, the size word placed before each volume's data; 304
// (0x130), for example, becomes 0x30, 0x01, 0x00, 0x00.
Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Pattern(std::size_t n) {
  Bytes b(n);
  // Adding i / 251 shifts the i * 7 sequence once every 251 bytes, so the content does not repeat
  // every 256 bytes, and a window decoded from the wrong offset would rarely match.
  for (std::size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + i / 251);
  return b;
}

// The stream code under test reads and writes shared globals, so every test starts from the same
// reset volume, page and error state.
class DataStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocatePathBuffers());
    // Index 0 is the prompt caption, 13 the cancel question and 28 the disk prompt whose %d
    // receives the disk number; the tests below match these strings.
    std::vector<std::string> group6(32);
    group6[0] = "Example Setup";
    group6[13] = "Cancel the installation?";
    group6[28] = "Please insert disk %d.";
    LoadGroup(6, group6);
    VolumeHandle = InvalidFile;
    VolumeNumber = 0;
    PageResult = PageRunning;
    SetupErrorCode = ErrorNone;
    // These pointers are given arbitrary non-null values so that a give-up can be seen clearing
    // them to null.
    DocumentRecord = RunAfterRecord = ScreenSaverRecord =
        reinterpret_cast<const FileRecord*>(this);
  }
  void TearDown() override {
    // This closes a volume the stream left open, so no handle outlives the test.
    if (VolumeHandle != InvalidFile) CloseFile(VolumeHandle);
    VolumeHandle = InvalidFile;
    FreeLoadedData();
    FreePathBuffers();
  }

  // Writes SETUP.EXE: a program part of 300 bytes, the size word of volume 0
  // and its data, and trailing bytes; fills what the loader would.
  void WriteSetup(const Bytes& data0, const Bytes& behind = {}) {
    Bytes program(300, 'P');
    std::string path = dir_.WriteFile("SETUP.EXE",
                                      AsString(Join({program, U32(uint32_t(data0.size())), data0, behind})));
    lstrcpyA(SetupFilePath, path.c_str());
    // The size word lies at offset 300, right after the program part, and the data begins at 304.
    FileDataStart = 300;
    // The size and the remaining count both start at the full size of volume 0, as before any
    // read.
    VolumeDataSize = VolumeBytesLeft = uint32_t(data0.size());
  }
  // Decodes the stream of packedSize bytes from the open data stream into
  // out.bin; the decode's flag.
  int DecodeFromVolumes(std::size_t packedSize) {
    FileHandle output = CreateOutputFile((dir_ / "out.bin").c_str());
    StreamDecoder decoder;
    // packedSize is how many stream bytes the decoder pulls across volumes; the tests expect 1 for
    // a complete decode and 0 after a give-up.
    int ok = decoder.DecodeToFile(output, VolumeHandle, uint32_t(packedSize));
    CloseFile(output);
    return ok;
  }
  void WriteVolume(const std::string& name, const Bytes& data) {
    // A continuation volume has no program part, so its size word is at offset 0 and its data at
    // offset 4.
    dir_.WriteFile(name, AsString(Join({U32(uint32_t(data.size())), data})));
  }

  ScratchDir dir_;
};

TEST_F(DataStreamTest, OpenDataStreamStandsAtTheFirstDataByte) {
  WriteSetup({'d', 'a', 't', 'a'});
  InstallIndex = 5;
  ASSERT_EQ(1, OpenDataStream());
  // 300 program bytes plus the 4-byte size word give 304.
  EXPECT_EQ(304u, TellFile(VolumeHandle));
  // OpenDataStream sets InstallIndex to -1 whatever it held before.
  EXPECT_EQ(-1, InstallIndex);
  EXPECT_EQ(1, ExtractionActive);
  EXPECT_STREQ(SetupFilePath, VolumePath);
}

TEST_F(DataStreamTest, MissingSetupFileIsOpenFailedWithItsPath) {
  lstrcpyA(SetupFilePath, (dir_ / "GONE.EXE").c_str());
  // The preset code shows that a failure overwrites an earlier error rather than keeping it.
  SetupErrorCode = ErrorChecksum;
  EXPECT_EQ(0, OpenDataStream());
  EXPECT_EQ(ErrorOpenFailed, SetupErrorCode);
  EXPECT_STREQ((dir_ / "GONE.EXE").c_str(), MessageArgument);
}

TEST_F(DataStreamTest, AllDataInTheSetupFileNeverAsksForAVolume) {
  Bytes content = Pattern(10000);
  Bytes stream = StoredBlocksStream(content);
  // The 50 trailing bytes lie beyond the counted data; VolumeBytesLeft reaching 0 without a prompt
  // shows the reader stopped at the size word's count.
  WriteSetup(stream, Bytes(50, 'x'));
  ASSERT_EQ(1, OpenDataStream());
  MessageBoxAnswerer answerer;
  EXPECT_EQ(1, DecodeFromVolumes(stream.size()));
  EXPECT_EQ(AsString(content), ScratchDir::ReadFile(dir_ / "out.bin"));
  EXPECT_EQ(0u, VolumeBytesLeft);
  EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(DataStreamTest, StreamSplitBetweenVolumes100BytesIntoARequest) {
  Bytes content = Pattern(20000);
  Bytes stream = StoredBlocksStream(content);
  // Volume 0 ends 100 bytes into the second 4096-byte request.
  Bytes part0(stream.begin(), stream.begin() + 4096 + 100);
  // Volume 1 holds everything past the first 4196 bytes.
  Bytes part1(stream.begin() + 4096 + 100, stream.end());
  WriteSetup(part0);
  WriteVolume("SETUP.D01", part1);
  ASSERT_EQ(1, OpenDataStream());
  MessageBoxAnswerer answerer;
  EXPECT_EQ(1, DecodeFromVolumes(stream.size()));
  EXPECT_EQ(AsString(content), ScratchDir::ReadFile(dir_ / "out.bin"));
  // SETUP.D01 sits beside SETUP.EXE, so it opens without asking for a disk.
  EXPECT_TRUE(answerer.Seen().empty());
  EXPECT_EQ(1, VolumeNumber);
  EXPECT_STREQ((dir_ / "SETUP.D01").c_str(), VolumePath);
  EXPECT_EQ(0u, VolumeBytesLeft);  // the stream took all of D01's data
  // The handle stands after D01's size word and all of its data.
  EXPECT_EQ(4u + part1.size(), TellFile(VolumeHandle));
}

TEST_F(DataStreamTest, MissingVolumePromptOkCancelNoCancelYesGivesUp) {
  Bytes stream = StoredBlocksStream(Pattern(9000));
  Bytes part0(stream.begin(), stream.begin() + 5000);
  WriteSetup(part0);
  ASSERT_EQ(1, OpenDataStream());
  MessageBoxAnswerer answerer;
  // OK retries the still-missing volume and prompts again; Cancel asks for confirmation; No
  // returns to the disk prompt; the second Cancel and Yes give up. That makes five boxes: prompts
  // at 0, 1 and 3, and questions at 2 and 4.
  answerer.Answer(IDOK).Answer(IDCANCEL).Answer(IDNO).Answer(IDCANCEL).Answer(IDYES);
  EXPECT_EQ(0, DecodeFromVolumes(stream.size()));
  const auto& seen = answerer.Seen();
  ASSERT_EQ(5u, seen.size()) << Describe(seen);
  for (int i : {0, 1, 3}) {
    EXPECT_EQ("Please insert disk 2.", seen[i].text);
    EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), seen[i].buttons);
    EXPECT_EQ("Example Setup", seen[i].caption);
  }
  for (int i : {2, 4}) {
    EXPECT_EQ("Cancel the installation?", seen[i].text);
    EXPECT_EQ((std::vector<int>{IDYES, IDNO}), seen[i].buttons);
  }
  EXPECT_EQ(PageCancel, PageResult);
  EXPECT_EQ(ErrorCancelled, SetupErrorCode);
  // Giving up also clears the three record pointers that SetUp made non-null.
  EXPECT_EQ(nullptr, DocumentRecord);
  EXPECT_EQ(nullptr, RunAfterRecord);
  EXPECT_EQ(nullptr, ScreenSaverRecord);
  EXPECT_EQ(InvalidFile, VolumeHandle);
  // Only the full windows written before the give-up are in the file: none.
  EXPECT_EQ("", ScratchDir::ReadFile(dir_ / "out.bin"));
}

TEST_F(DataStreamTest, ReadErrorInsideAVolumeReopensItAtTheUnreadPosition) {
  // Volume 1 broke off 1000 bytes into its data: it is opened again.
  WriteSetup({});
  Bytes data1 = Pattern(3000);
  WriteVolume("SETUP.D01", data1);
  WriteVolume("SETUP.D02", Pattern(10));
  lstrcpyA(VolumePath, (dir_ / "SETUP.D01").c_str());
  VolumeNumber = 1;
  VolumeDataSize = 3000;
  // Volume 1 claims 3000 bytes with 2000 left, so the resume point is 3000 - 2000 = 1000 bytes
  // into its data, at file offset 4 + 1000.
  VolumeBytesLeft = 2000;
  FileHandle handle = OpenNextVolume();
  ASSERT_NE(InvalidFile, handle);
  EXPECT_EQ(4u + 1000u, TellFile(handle));
  EXPECT_EQ(2000u, VolumeBytesLeft);
  EXPECT_EQ(1, VolumeNumber);
  // When it is used up, volume 2 follows.
  VolumeBytesLeft = 0;
  handle = OpenNextVolume();
  ASSERT_NE(InvalidFile, handle);
  EXPECT_EQ(2, VolumeNumber);
  EXPECT_EQ(10u, VolumeDataSize);
  EXPECT_EQ(4u, TellFile(handle));
}

TEST_F(DataStreamTest, SetupFileReopenedAtItsResumePosition) {
  WriteSetup(Pattern(5000), Bytes(10, 'z'));
  lstrcpyA(VolumePath, SetupFilePath);
  VolumeBytesLeft = 3000;  // 2000 bytes were read
  FileHandle handle = OpenNextVolume();
  ASSERT_NE(InvalidFile, handle);
  // 300 program bytes, the 4-byte size word and the 2000 bytes already read give 2304.
  EXPECT_EQ(300u + 4u + 2000u, TellFile(handle));
  // The data size is read again from the size word, 5000.
  EXPECT_EQ(5000u, VolumeDataSize);
  EXPECT_EQ(3000u, VolumeBytesLeft);
}

TEST_F(DataStreamTest, VolumeTooShortForTheResumePositionGivesUpSilently) {
  WriteSetup({});
  WriteVolume("SETUP.D01", Pattern(500));  // claims 500, resume at 1000
  lstrcpyA(VolumePath, (dir_ / "SETUP.D01").c_str());
  VolumeNumber = 1;
  VolumeDataSize = 3000;
  VolumeBytesLeft = 2000;
  MessageBoxAnswerer answerer;
  // The resume point of 1000 lies past the 500 bytes this volume holds, so the call fails with
  // both sizes zeroed, shows no prompt and leaves the page and error state untouched.
  EXPECT_EQ(InvalidFile, OpenNextVolume());
  EXPECT_TRUE(answerer.Seen().empty());
  EXPECT_EQ(0u, VolumeDataSize);
  EXPECT_EQ(0u, VolumeBytesLeft);
  EXPECT_EQ(PageRunning, PageResult);
  EXPECT_EQ(ErrorNone, SetupErrorCode);
}

TEST_F(DataStreamTest, UnreadableSizeWordIsRetriedABoundedNumberOfTimes) {
  WriteSetup({});
  dir_.WriteFile("SETUP.D01", "ab");  // shorter than a size word
  // With nothing left in SETUP.EXE, the next volume sought is volume 1, whose prompt names disk 2.
  lstrcpyA(VolumePath, SetupFilePath);
  VolumeBytesLeft = 0;
  MessageBoxAnswerer answerer;
  answerer.Answer(IDCANCEL).Answer(IDYES);
  EXPECT_EQ(InvalidFile, OpenNextVolume());
  // The unreadable size word leads back to the disk prompt, and the Cancel and Yes answers end the
  // loop after one prompt and one question.
  ASSERT_EQ(2u, answerer.Seen().size()) << Describe(answerer.Seen());
  EXPECT_EQ("Please insert disk 2.", answerer.Seen()[0].text);
  EXPECT_EQ(ErrorCancelled, SetupErrorCode);
}

// The next volume's name would not fit its 260-byte buffer, so no disk can
// ever hold it: the stream ends as when the user gives up, without asking.
TEST_F(DataStreamTest, AVolumeNameThatDoesNotFitEndsTheStreamWithoutAPrompt) {
  WriteSetup({});
  std::string longName = dir_ / std::string(250, 'n');  // no extension
  // At 257 characters, adding ".D01" would need 261, more than the 259 a 260-byte buffer holds
  // with its terminator.
  longName.resize(257, 'n');
  lstrcpyA(VolumePath, longName.c_str());
  VolumeBytesLeft = 0;
  MessageBoxAnswerer answerer;
  answerer.Answer(IDCANCEL).Answer(IDYES);  // what a prompt would get
  EXPECT_EQ(InvalidFile, OpenNextVolume());
  EXPECT_TRUE(answerer.Seen().empty()) << Describe(answerer.Seen());
  EXPECT_EQ(longName, VolumePath);  // left as it was
  EXPECT_EQ(PageCancel, PageResult);
  EXPECT_EQ(ErrorCancelled, SetupErrorCode);
  EXPECT_EQ(nullptr, DocumentRecord);
}

TEST_F(DataStreamTest, VolumeNamesKeepTwoDigitsAtLeast) {
  struct Case {
    int from;
    const char* previous;
    const char* next;
  } cases[] = {{8, "SETUP.D08", "SETUP.D09"},
               {9, "SETUP.D09", "SETUP.D10"},
               {99, "SETUP.D99", "SETUP.D100"},
               {0, "SETUP", "SETUP.D01"}};
  for (const Case& c : cases) {
    // Only the expected next name exists on disk, so the open succeeds only if the name was formed
    // correctly: 99 grows to three digits, and a name without an extension gains .D01.
    WriteVolume(c.next, Pattern(3));
    lstrcpyA(VolumePath, (dir_ / c.previous).c_str());
    VolumeNumber = c.from;
    VolumeBytesLeft = 0;
    FileDataStart = 0;
    FileHandle handle = OpenNextVolume();
    EXPECT_NE(InvalidFile, handle) << c.next;
    EXPECT_STREQ((dir_ / c.next).c_str(), VolumePath);
    EXPECT_EQ(c.from + 1, VolumeNumber);
  }
}

TEST_F(DataStreamTest, DiskPromptIsCutToItsBuffer) {
  std::vector<std::string> group6(32);
  group6[13] = "Cancel?";
  group6[28] = std::string(190, 'x') + " disk %d please";
  LoadGroup(6, group6);
  WriteSetup({});
  lstrcpyA(VolumePath, SetupFilePath);
  VolumeBytesLeft = 0;
  MessageBoxAnswerer answerer;
  answerer.Answer(IDCANCEL).Answer(IDYES);
  EXPECT_EQ(InvalidFile, OpenNextVolume());
  ASSERT_EQ(2u, answerer.Seen().size());
  // The formatted prompt, 190 'x' followed by " disk 2 please", would be 204 characters; the
  // expectation keeps 199, ending " disk 2 p".
  EXPECT_EQ(std::string(190, 'x') + " disk 2 p", answerer.Seen()[0].text);
}

}  // namespace
