// The setup program as the build makes it: the patch area that the tool
// writes the program part's length into, with its eight zero bytes, and the
// second tagged area beside it in the same section. A link that drops the
// second area (the linker may, as it drops unreferenced data) or shrinks it
// fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "mksetup/pe_image.h"
#include "package/setup_layout.h"
#include "test_files.h"

namespace {

// Where pattern occurs in bytes [from, to).
std::vector<std::size_t> Occurrences(const Bytes& bytes, std::size_t from, std::size_t to,
                                     const Bytes& pattern) {
  std::vector<std::size_t> found;
  auto end = bytes.begin() + std::ptrdiff_t(to);
  for (auto at = bytes.begin() + std::ptrdiff_t(from);; ++at) {
    at = std::search(at, end, pattern.begin(), pattern.end());
    if (at == end) break;
    found.push_back(std::size_t(at - bytes.begin()));
  }
  return found;
}

TEST(ProgramPartTest, TheBuiltProgramHoldsThePatchAreaAndTheSpareArea) {
  const Bytes program = RealSetupProgram();
  PeImage image;
  std::string whyNot;
  ASSERT_TRUE(ReadPeImage(ByteView(program), &image, &whyNot)) << whyNot;
  const Bytes tagged = {PatchAreaTag[0],    PatchAreaTag[1],    PatchAreaMarker[0],
                        PatchAreaMarker[1], PatchAreaMarker[2], PatchAreaMarker[3]};
  const std::vector<std::size_t> areas = Occurrences(program, 0, program.size(), tagged);
  ASSERT_EQ(1u, areas.size()) << "the patch area's tag and marker, once";
  const std::size_t area = areas[0];
  // The section's bytes that the program defines (not the zero fill up to
  // the file alignment).
  std::size_t from = 0, to = 0;
  for (const PeSection& section : image.sections) {
    std::size_t start = section.rawOffset;
    std::size_t end = start + std::min(section.rawSize, section.virtualSize);
    if (area >= start && area < end) from = start, to = std::min(end, program.size());
  }
  ASSERT_LT(from, to) << "the patch area lies in no section's data";
  const std::size_t areaEnd = area + PatchAreaSize + 8;
  ASSERT_LE(areaEnd, to) << "the patch area is cut off by its section's end";
  EXPECT_EQ(Bytes(12, 0), Bytes(program.begin() + std::ptrdiff_t(area + 6),
                                program.begin() + std::ptrdiff_t(areaEnd)))
      << "the length and the eight bytes behind it are not zero";
  // The spare area: the tag and eight zero bytes, all of them data of the
  // same section, outside the patch area.
  Bytes spare(10, 0);
  spare[0] = PatchAreaTag[0];
  spare[1] = PatchAreaTag[1];
  std::vector<std::size_t> spares;
  for (std::size_t at : Occurrences(program, from, to, spare))
    if (at + spare.size() <= area || at >= areaEnd) spares.push_back(at);
  EXPECT_EQ(1u, spares.size()) << "the spare area (\"ww\" and eight zero bytes) in the patch "
                                  "area's section";
}

}  // namespace
