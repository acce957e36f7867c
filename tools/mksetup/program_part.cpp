#include "mksetup/program_part.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "mksetup/build_error.h"
#include "package/setup_layout.h"

std::size_t PatchProgramPart(Bytes& program, const std::string& name) {
  if (program.size() < 2 || program[0] != 'M' || program[1] != 'Z') {
    // A text file here is most likely the script, given in the program's place.
    std::size_t head = std::min<std::size_t>(program.size(), 4096);
    bool text = std::find(program.begin(), program.begin() + std::ptrdiff_t(head), uint8_t(0)) ==
                program.begin() + std::ptrdiff_t(head);
    throw ArgumentError(name +
                        (text ? ": this is a text file, perhaps the setup script, not the setup "
                                "program"
                              : ": this is not a Windows program (it does not begin with MZ)") +
                        "; " + ArgumentOrder + ProgramArgument);
  }
  const uint8_t pattern[6] = {PatchAreaTag[0],    PatchAreaTag[1],    PatchAreaMarker[0],
                              PatchAreaMarker[1], PatchAreaMarker[2], PatchAreaMarker[3]};
  std::vector<std::size_t> found;
  for (auto at = program.begin();;) {
    at = std::search(at, program.end(), std::begin(pattern), std::end(pattern));
    if (at == program.end()) break;
    found.push_back(std::size_t(at - program.begin()));
    ++at;
  }
  if (found.empty())
    throw BuildError(name + ": no patch area (tag \"ww\" and marker 67 54 29 48); "
                            "is this the setup program?");
  if (found.size() > 1)
    throw BuildError(name + ": the patch area's tag and marker occur " +
                     std::to_string(found.size()) + " times; exactly one is required");
  std::size_t area = found[0];
  if (area + PatchAreaSize > program.size())
    throw BuildError(name + ": the patch area is cut off by the end of the file");
  ByteView view(program);
  uint32_t existing;
  view.U32(area + PatchAreaOffsetField, &existing);
  if (existing != 0)
    throw ArgumentError(name + ": already carries setup data (its SetupDataOffset is " +
                        std::to_string(existing) + "), as a setup file that mksetup built does; " +
                        ArgumentOrder + ProgramArgument);
  if (program.size() > UINT32_MAX)
    throw BuildError(name + ": the program part must be smaller than 4 GB");
  SetU32(program, area + PatchAreaOffsetField, uint32_t(program.size()));
  return area;
}
