#include "base/file_io.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/scratch_dir.h"
#include "support/seek_limits.h"

namespace {
using testsupport::ScratchDir;

TEST(OpenExistingFile, MissingFileGivesInvalidHandle) {
  ScratchDir dir;
  for (int mode : {0, 1, 2, 7})
    EXPECT_EQ(InvalidFile, OpenExistingFile((dir / "missing.bin").c_str(), mode));
}

TEST(OpenExistingFile, ModesGiveTheirAccess) {
  ScratchDir dir;
  std::string path = dir.WriteFile("f.bin", "abcdef");
  char buffer[4];
  FileHandle file = OpenExistingFile(path.c_str(), OpenRead);
  ASSERT_NE(InvalidFile, file);
  EXPECT_EQ(0, ReadExact(file, buffer, 2));
  EXPECT_NE(WriteOk, WriteExact(file, "x", 1));  // read only
  // Mode 0 shares reading: a second reader may open it.
  FileHandle second = OpenExistingFile(path.c_str(), 99);
  EXPECT_NE(InvalidFile, second);
  CloseFile(second);
  // Mode 1 wants no sharing, so it fails while a reader holds the file.
  EXPECT_EQ(InvalidFile, OpenExistingFile(path.c_str(), OpenWrite));
  CloseFile(file);

  file = OpenExistingFile(path.c_str(), OpenReadWrite);
  ASSERT_NE(InvalidFile, file);
  EXPECT_EQ(0, ReadExact(file, buffer, 3));
  EXPECT_EQ(WriteOk, WriteExact(file, "XY", 2));
  CloseFile(file);
  EXPECT_EQ("abcXYf", ScratchDir::ReadFile(path));
}

TEST(OpenExistingFile, ReadingFailsWhileAnotherHolderWrites) {
  ScratchDir dir;
  std::string path = dir.WriteFile("busy.bin", "data");
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ |
                              FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(InvalidFile, writer);
  EXPECT_EQ(InvalidFile, OpenExistingFile(path.c_str(), OpenRead));
  CloseHandle(writer);
  FileHandle file = OpenExistingFile(path.c_str(), OpenRead);
  EXPECT_NE(InvalidFile, file);
  CloseFile(file);
}

TEST(CreateOutputFile, TruncatesAnExistingFileAndRefusesReadOnly) {
  ScratchDir dir;
  std::string path = dir.WriteFile("out.bin", "old content");
  FileHandle file = CreateOutputFile(path.c_str());
  ASSERT_NE(InvalidFile, file);
  EXPECT_EQ(0u, QueryFileLength(file));
  EXPECT_EQ(WriteOk, WriteExact(file, "new", 3));
  CloseFile(file);
  EXPECT_EQ("new", ScratchDir::ReadFile(path));

  ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(InvalidFile, CreateOutputFile(path.c_str()));
  EXPECT_EQ("new", ScratchDir::ReadFile(path));
}

TEST(CreateNewFile, MakesOnlyFilesThatDoNotExist) {
  ScratchDir dir;
  std::string fresh = dir / "new.bin";
  FileHandle file = CreateNewFile(fresh.c_str());
  ASSERT_NE(InvalidFile, file);
  EXPECT_EQ(WriteOk, WriteExact(file, "made", 4));
  CloseFile(file);
  EXPECT_EQ("made", ScratchDir::ReadFile(fresh));

  // An existing file, one that is read-only and a directory of the name
  // are left exactly as they were.
  std::string existing = dir.WriteFile("old.bin", "someone's data");
  EXPECT_EQ(InvalidFile, CreateNewFile(existing.c_str()));
  EXPECT_EQ("someone's data", ScratchDir::ReadFile(existing));
  ASSERT_TRUE(SetFileAttributesA(existing.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(InvalidFile, CreateNewFile(existing.c_str()));
  SetFileAttributesA(existing.c_str(), FILE_ATTRIBUTE_NORMAL);
  std::string folder = dir / "folder.$$A";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  EXPECT_EQ(InvalidFile, CreateNewFile(folder.c_str()));
  DWORD attributes = GetFileAttributesA(folder.c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

TEST(ReadExact, ShortReadFailsButMovesThePosition) {
  ScratchDir dir;
  FileHandle file = OpenExistingFile(dir.WriteFile("s.bin", "12345").c_str(), 0);
  ASSERT_NE(InvalidFile, file);
  char buffer[4] = {};
  EXPECT_EQ(0u, SeekFromStart(file, 0));
  EXPECT_EQ(2u, SeekFromCurrent(file, 2));
  EXPECT_EQ(1, ReadExact(file, buffer, 4));  // only 3 bytes are left
  EXPECT_EQ(std::string("345"), std::string(buffer, 3));
  EXPECT_EQ(5u, TellFile(file));
  EXPECT_EQ(0u, ReadAvailable(file, buffer, 4));  // at the end
  EXPECT_EQ(1, ReadExact(file, buffer, 1));
  CloseFile(file);
}

TEST(ReadAvailable, ReportsWhatArrived) {
  ScratchDir dir;
  FileHandle file = OpenExistingFile(dir.WriteFile("r.bin", "abcdefg").c_str(), 0);
  char buffer[16];
  EXPECT_EQ(4u, ReadAvailable(file, buffer, 4));
  EXPECT_EQ(3u, ReadAvailable(file, buffer, 16));
  EXPECT_EQ(0u, ReadAvailable(file, buffer, 16));
  CloseFile(file);
}

TEST(QueryFileLength, KeepsThePosition) {
  ScratchDir dir;
  FileHandle file = OpenExistingFile(dir.WriteFile("q.bin", "0123456789").c_str(), 0);
  SeekFromStart(file, 4);
  EXPECT_EQ(10u, QueryFileLength(file));
  char c;
  ASSERT_EQ(0, ReadExact(file, &c, 1));
  EXPECT_EQ('4', c);
  EXPECT_EQ(7u, SeekFromEnd(file, -3));
  CloseFile(file);
}

TEST(Seek, FailureGivesAllOnes) {
  ScratchDir dir;
  FileHandle file = OpenExistingFile(dir.WriteFile("f.bin", "abc").c_str(), 0);
  EXPECT_EQ(SeekFailed, SeekFromCurrent(file, -10));
  CloseFile(file);
}

TEST(Seek, FromTheStartReachesLessThanTwoGigabytes) {
  ScratchDir dir;
  FileHandle file = OpenExistingFile(dir.WriteFile("big.bin", "abcdef").c_str(), 0);
  ExpectSeekLimits(file);
  CloseFile(file);
}

TEST(WriteExact, FailsOnAReadOnlyHandle) {
  ScratchDir dir;
  FileHandle file = OpenExistingFile(dir.WriteFile("w.bin", "abc").c_str(), 0);
  EXPECT_EQ(WriteFailed, WriteExact(file, "z", 1));
  CloseFile(file);
}

TEST(CloseFile, ReportsSuccess) {
  ScratchDir dir;
  FileHandle file = CreateOutputFile((dir / "c.bin").c_str());
  EXPECT_NE(0, CloseFile(file));
}

}  // namespace
