/*
 * Tests the file-list reader on lists built in memory: a 4-byte record count, then records whose
 * 26-byte fixed part starts with their length and holds their flags in byte 13, followed by
 * optional parts and six NUL-terminated strings. Each list is copied into an exact-size heap block
 * so AddressSanitizer catches over-reads; the tests check part offsets, string lookup, walking by
 * length, and how CheckFileList counts records up to the first unsound one.
 */
#include "package/file_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "package/setup_messages.h"

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// One record: flags decide the optional parts; strings as given.
std::vector<uint8_t> Record(uint8_t flags,
                            const std::vector<std::string>& strings) {
  // The fixed part is zero-filled; its first four bytes get the length at the end, and byte 13
  // holds the flags.
  std::vector<uint8_t> r(sizeof(FileRecord), 0);
  r[13] = flags;
  // Either check flag adds the same 20-byte part, filled with 0xAA; FileHasTimes adds 24 bytes of
  // 0xBB behind it, so the offsets are 26, 46 and 70.
  if (flags & (FileCheckVersion | FileCheckLanguage)) r.resize(r.size() + 20, 0xAA);
  if (flags & FileHasTimes) r.resize(r.size() + 24, 0xBB);
  for (const std::string& s : strings) {
    r.insert(r.end(), s.begin(), s.end());
    r.push_back(0);
  }
  // The length counts the whole record, fixed part and strings included: the walk test ends
  // exactly at the block's end by following it.
  uint32_t length = uint32_t(r.size());
  std::memcpy(r.data(), &length, 4);
  return r;
}

std::vector<uint8_t> List(uint32_t count,
                          const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> list;
  PutU32(list, count);
  for (const auto& r : records) list.insert(list.end(), r.begin(), r.end());
  return list;
}

// An exact-size heap copy, so AddressSanitizer sees every read past it.
struct Block {
  std::unique_ptr<uint8_t[]> bytes;
  std::size_t size;
  explicit Block(const std::vector<uint8_t>& v)
      : bytes(new uint8_t[v.empty() ? 1 : v.size()]), size(v.size()) {
    if (!v.empty()) std::memcpy(bytes.get(), v.data(), v.size());
  }
  FileRecord* First() { return reinterpret_cast<FileRecord*>(bytes.get() + 4); }
};

// Six strings, one per RecordStringCount slot; the empty fifth checks that an empty string still
// takes its terminator.
const std::vector<std::string> kStrings = {"bin\\app.exe", "Tools;App", "App",
                                           "-x", "", "-d"};

struct OffsetCase {
  uint8_t flags;
  uint32_t versionAt, timesAt, stringsAt;
};

TEST(FileRecord, OptionalPartsDecideTheOffsets) {
  const OffsetCase cases[] = {
      {0, 0, 0, 26},
      {FileIsUninstaller, 0, 0, 26},
      {FileCheckVersion, 26, 0, 46},
      {FileCheckLanguage, 26, 0, 46},
      {FileCheckVersion | FileCheckLanguage, 26, 0, 46},
      {FileCheckLanguage | FileHasTimes, 26, 46, 70},
      {FileHasTimes, 0, 26, 50},
      {0xF0, 0, 0, 26},  // bits 4 to 7 are not read
  };
  for (const OffsetCase& c : cases) {
    Block block(List(1, {Record(c.flags, kStrings)}));
    const FileRecord* r = block.First();
    EXPECT_EQ(c.versionAt, VersionPartOffset(r)) << int(c.flags);
    EXPECT_EQ(c.timesAt, TimesPartOffset(r)) << int(c.flags);
    EXPECT_EQ(c.stringsAt, StringsOffset(r)) << int(c.flags);
    for (int i = 0; i < RecordStringCount; ++i)
      EXPECT_EQ(kStrings[i], GetRecordString(r, i)) << int(c.flags) << ":" << i;
  }
}

TEST(FileRecord, IndexZeroOrBelowGivesTheDestinationName) {
  Block block(List(1, {Record(0, kStrings)}));
  // Any index of 0 or below reads as string 0; an index of 6 or more gives the shared EmptyString
  // itself, compared by pointer.
  EXPECT_STREQ("bin\\app.exe", GetRecordString(block.First(), -3));
  EXPECT_STREQ("bin\\app.exe", GetRecordString(block.First(), 0));
  EXPECT_EQ(EmptyString, GetRecordString(block.First(), 6));
}

TEST(FileRecord, EmptyStringsInTheMiddleStillTakeOneByte) {
  Block block(List(1, {Record(0, {"a", "", "", "", "desk", ""})}));
  // Index 4 is found only by counting each empty string's terminator as one byte.
  EXPECT_STREQ("desk", GetRecordString(block.First(), 4));
  EXPECT_STREQ("", GetRecordString(block.First(), 5));
}

TEST(FileList, WalkFollowsEachRecordLength) {
  Block block(List(3, {Record(0, {"one", "", "", "", "", ""}),
                       Record(FileHasTimes, {"two", "", "", "", "", ""}),
                       Record(FileCheckVersion, {"three", "", "", "", "", ""})}));
  uint32_t declared, sound;
  ASSERT_TRUE(CheckFileList(block.bytes.get(), block.size, &declared, &sound));
  EXPECT_EQ(3u, declared);
  EXPECT_EQ(3u, sound);
  const FileRecord* r = block.First();
  const char* names[] = {"one", "two", "three"};
  for (uint32_t i = 0; i < sound; ++i, r = NextFileRecord(r))
    EXPECT_STREQ(names[i], GetRecordString(r, 0));
  // Stepping three times by each record's length lands exactly on the block's end, whatever
  // optional parts each record has.
  EXPECT_EQ(block.bytes.get() + block.size, reinterpret_cast<const uint8_t*>(r));
}

std::vector<uint8_t> WithLength(std::vector<uint8_t> r, uint32_t length) {
  std::memcpy(r.data(), &length, 4);
  return r;
}

struct DamageCase {
  const char* what;
  std::vector<uint8_t> list;
  uint32_t declared;
  uint32_t sound;
};

TEST(FileList, DamagedListsAreCutAtTheFirstUnsoundRecord) {
  auto good = Record(0, kStrings);
  auto unterminated = good;
  // Dropping the final terminator and shortening the length to match leaves the last string open
  // at the record's end.
  unterminated.pop_back();  // the last string loses its terminator
  unterminated = WithLength(unterminated, uint32_t(unterminated.size()));
  auto fiveStrings = Record(0, {"a", "b", "c", "d", "e"});
  // A no-flag record given length 40, then flagged FileHasTimes: its times part would end at 26 +
  // 24 = 50.
  auto timesButShort = WithLength(Record(0, {"a", "", "", "", "", ""}), 40);
  timesButShort[13] = FileHasTimes;  // claims a times part it has no room for
  std::vector<uint8_t> truncated = List(1, {good});
  // The record's length still counts the three bytes cut from its end.
  truncated.resize(truncated.size() - 3);

  const DamageCase cases[] = {
      {"count larger than the records", List(5, {good, good}), 5, 2},
      {"record length 0", List(2, {WithLength(good, 0), good}), 2, 0},
      {"record length past the end",
       List(2, {good, WithLength(good, uint32_t(good.size()) + 1)}), 2, 1},
      {"huge record length", List(1, {WithLength(good, 0xFFFFFFF0u)}), 1, 0},
      {"record shorter than the fixed part", List(1, {WithLength(good, 25)}), 1,
       0},
      {"string without terminator", List(1, {unterminated}), 1, 0},
      {"only five strings", List(1, {fiveStrings}), 1, 0},
      {"optional part past the record", List(1, {timesButShort}), 1, 0},
      {"list cut inside a record", truncated, 1, 0},
      {"list cut inside the count", {1, 0}, 0, 0},
      {"empty block", {}, 0, 0},
      {"count 0 with bytes behind", List(0, {good}), 0, 0},
  };
  for (const DamageCase& c : cases) {
    Block block(c.list);
    // Starting at 99 shows both counts are written even when the check fails.
    uint32_t declared = 99, sound = 99;
    bool whole = CheckFileList(block.bytes.get(), block.size, &declared, &sound);
    EXPECT_EQ(c.declared, declared) << c.what;
    EXPECT_EQ(c.sound, sound) << c.what;
    // A list is whole only when every declared record is sound and the 4-byte count is there:
    // count 0 with bytes behind is whole, a 2-byte list is not.
    EXPECT_EQ(c.sound == c.declared && c.list.size() >= 4, whole) << c.what;
    // Walking the sound records and reading every string stays inside.
    const FileRecord* r = block.size >= 4 ? block.First() : nullptr;
    // Only records counted sound are walked, so with sound 0 the null r is never touched.
    for (uint32_t i = 0; i < sound; ++i, r = NextFileRecord(r))
      for (int s = 0; s < RecordStringCount; ++s) GetRecordString(r, s);
  }
}

TEST(FileRecord, GetRecordStringStaysInsideADamagedRecord) {
  // GetRecordString bounds itself by recordLength even on a record that
  // CheckFileList would refuse.
  auto r = Record(0, {"abc", "def", "", "", "", ""});
  r.resize(26 + 4 + 3);  // cut inside the second string, no terminator
  r = WithLength(r, uint32_t(r.size()));
  Block block(List(1, {r}));
  EXPECT_STREQ("abc", GetRecordString(block.First(), 0));
  // String 1 runs to recordLength without a terminator, so it and every string behind it give
  // EmptyString.
  EXPECT_EQ(EmptyString, GetRecordString(block.First(), 1));
  EXPECT_EQ(EmptyString, GetRecordString(block.First(), 5));
}

}  // namespace
