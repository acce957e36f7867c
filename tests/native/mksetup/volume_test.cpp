// The split of the file data into volumes, the volume names, and the output
// set that replaces files only when all are complete.
#include "mksetup/volume_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "mksetup/atomic_output.h"
#include "mksetup/build_error.h"
#include "package/setup_layout.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

struct SplitCase {
  uint64_t head, data;
  std::optional<uint64_t> volumeSize;
  std::vector<uint64_t> expected;  // empty: refused
};

TEST(VolumeWriter, SplitsTheDataByTheVolumeSize) {
  // The setup file holds head + 12 bytes before its data.
  const SplitCase cases[] = {
      {100, 5000, std::nullopt, {5000}},
      {100, 0, std::nullopt, {0}},
      {100, 0, 112, {0}},               // no data: the head alone fits exactly
      {100, 1, 113, {1}},               // exactly full
      {100, 10, 113, {1, 9}},           // one byte in the setup file, the rest in one volume
      {100, 20, 120, {8, 12}},          // a single continuation volume may be small
      {100, 20000, 5000, {4888, 4996, 4996, 4996, 124}},  // V - 4 in each continuation volume
      {100, 4888 + 2 * 4996, 5000, {4888, 4996, 4996}},    // no empty volume after an exact fit
      {100, 4888, 5000, {4888}},        // all in the setup file: no continuation volume
      {100, 4888 + 2 * 4092, 4096, {}}, // two volumes of 4092 bytes: a read could span three
      {100, 3988 + 2 * 4096 + 1, 4100, {3988, 4096, 4096, 1}},  // the smallest such size
      {100, 1, 112, {}},                // no room for a data byte
      {100, 0, 111, {}},                // the head does not fit
      {100, 10, uint64_t(1) << 32, {}}, // beyond what a u32 size can say
  };
  for (const SplitCase& c : cases) {
    std::string name = std::to_string(c.head) + "/" + std::to_string(c.data) + "/" +
                       (c.volumeSize ? std::to_string(*c.volumeSize) : "none");
    try {
      std::vector<uint64_t> volumes = SplitIntoVolumes(c.head, c.data, c.volumeSize);
      EXPECT_EQ(c.expected, volumes) << name;
    } catch (const BuildError& e) {
      EXPECT_TRUE(c.expected.empty()) << name << ": " << e.what();
    }
  }
}

TEST(VolumeWriter, RefusesASingleFileOf4GB) {
  EXPECT_THROW(SplitIntoVolumes(100, 0xFFFFFFFFu - 111, std::nullopt), BuildError);
  EXPECT_EQ(std::vector<uint64_t>{0xFFFFFFFFu - 112},
            SplitIntoVolumes(100, 0xFFFFFFFFu - 112, std::nullopt));
}

// The packed data waits in the spool until the setup file is written; as it
// is copied into the setup file and its volumes, the spool gives its space
// back, so that a disk with room for the setup once is enough.
TEST(VolumeWriter, TheSpoolGivesBackItsSpaceAsItIsCopied) {
  ScratchDir dir;
  const fs::path output = dir / "setup.exe";
  {
    // Only where the file system can give back part of a file.
    FileSpool probe(output);
    Bytes some(1 << 16, 1);
    probe.WriteAt(0, some.data(), some.size());
    if (fallocate(probe.fd(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, 1 << 16) != 0)
      GTEST_SKIP() << "the file system of " << dir.path() << " cannot punch holes";
  }
  Bytes data(20u << 20);  // more than one piece of the copy
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 2654435761u) >> 24);
  for (std::optional<uint64_t> volumeSize : {std::optional<uint64_t>(), std::optional<uint64_t>(7u << 20)}) {
    SCOPED_TRACE(volumeSize ? "in volumes" : "in one file");
    SetupImage image;
    image.head = Bytes(100, 0x55);
    image.data = std::make_unique<FileSpool>(output);
    image.data->WriteAt(0, data.data(), data.size());
    image.dataSize = data.size();
    std::vector<fs::path> paths = WriteSetupFiles(output, image, volumeSize);
    struct stat spool;
    ASSERT_EQ(0, fstat(image.data->fd(), &spool));
    EXPECT_LT(uint64_t(spool.st_blocks) * 512, uint64_t(1) << 20);
    Bytes written;
    for (std::size_t k = 0; k < paths.size(); ++k) {
      Bytes bytes = ReadBytes(paths[k]);
      std::size_t skip = k == 0 ? image.head.size() + FileDataHeaderSize : 4;
      written.insert(written.end(), bytes.begin() + long(skip), bytes.end());
    }
    EXPECT_TRUE(written == data);
  }
}

TEST(VolumeWriter, NamesVolumesAsTheProgramLooksForThem) {
  struct Case {
    const char* setup;
    int number;
    const char* volume;
  } table[] = {
      {"out/SETUP.EXE", 1, "out/SETUP.D01"},
      {"out/SETUP.EXE", 9, "out/SETUP.D09"},
      {"out/SETUP.EXE", 10, "out/SETUP.D10"},
      {"out/SETUP.EXE", 99, "out/SETUP.D99"},
      {"out/SETUP.EXE", 100, "out/SETUP.D100"},
      {"out/setup", 1, "out/setup.D01"},
      {"out.v2/setup", 2, "out.v2/setup.D02"},
      {"my.setup.exe", 3, "my.setup.D03"},
      {".setup", 1, ".D01"},
  };
  for (const Case& c : table)
    EXPECT_EQ(std::filesystem::path(c.volume), VolumePath(c.setup, c.number)) << c.setup;
}

TEST(AtomicOutput, CommitReplacesAllFilesAtOnce) {
  ScratchDir dir;
  dir.Write("a.bin", "old a");
  {
    AtomicOutputSet set;
    set.Add(dir / "a.bin").Write("new a");
    set.Add(dir / "b.bin").Write("new b");
    // Nothing visible before the commit.
    Bytes a = ReadBytes(dir / "a.bin");
    EXPECT_EQ("old a", std::string(a.begin(), a.end()));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.bin"));
    set.Commit();
  }
  Bytes a = ReadBytes(dir / "a.bin"), b = ReadBytes(dir / "b.bin");
  EXPECT_EQ("new a", std::string(a.begin(), a.end()));
  EXPECT_EQ("new b", std::string(b.begin(), b.end()));
  EXPECT_EQ((std::vector<std::string>{"a.bin", "b.bin"}), dir.Names());
}

TEST(AtomicOutput, ASetDroppedWithoutCommitLeavesNothingBehind) {
  ScratchDir dir;
  dir.Write("a.bin", "old a");
  {
    AtomicOutputSet set;
    set.Add(dir / "a.bin").Write("new a");
    set.Add(dir / "b.bin").Write("new b");
    EXPECT_EQ(3u, dir.Names().size());  // a.bin and the two temporary files
  }
  Bytes a = ReadBytes(dir / "a.bin");
  EXPECT_EQ("old a", std::string(a.begin(), a.end()));
  EXPECT_EQ(std::vector<std::string>{"a.bin"}, dir.Names());
}

TEST(AtomicOutput, ADirectoryThatDoesNotExistIsAClearError) {
  ScratchDir dir;
  AtomicOutputSet set;
  try {
    set.Add(dir / "missing" / "setup.exe");
    ADD_FAILURE() << "created";
  } catch (const BuildError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("setup.exe: there is no folder")) << e.what();
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
