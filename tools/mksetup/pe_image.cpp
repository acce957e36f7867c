/*
 * Reads a PE file's headers through ByteView reads that return false when they fail.
 * HasPeSignature checks MZ and the PE signature at the offset stored at 0x3C. ReadPeImage fills in
 * the machine, characteristics, magic, data directories and section table. AtRva turns an RVA into
 * file bytes through the sections. ExportsName walks the export directory with such views.
 * Win32ImageProblem combines these checks into the reason a file is not a 32-bit i386 program or
 * DLL.
 */
#include "mksetup/pe_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t PeSignature = 0x00004550;  // "PE\0\0"
constexpr uint32_t MaxDirectories = 16;

}  // namespace

bool HasPeSignature(const ByteView& file) {
  uint16_t mz;
  uint32_t peAt, signature;
  return file.U16(0, &mz) && mz == 0x5A4D && file.U32(0x3C, &peAt) && file.U32(peAt, &signature) &&
         signature == PeSignature;
}

bool ReadPeImage(const ByteView& file, PeImage* image, std::string* whyNot) {
  if (!HasPeSignature(file)) {
    *whyNot = "not a PE file";
    return false;
  }
  uint32_t peAt;
  file.U32(0x3C, &peAt);
  // The COFF header follows the 4-byte signature: machine at 0, section count at 2, optional
  // header size at 16, characteristics at 18, and the optional header's magic at 20.
  std::size_t coff = std::size_t(peAt) + 4;
  uint16_t sectionCount, optionalSize;
  if (!file.U16(coff, &image->machine) || !file.U16(coff + 2, &sectionCount) ||
      !file.U16(coff + 16, &optionalSize) || !file.U16(coff + 18, &image->characteristics) ||
      !file.U16(coff + 20, &image->magic)) {
    *whyNot = "truncated PE header";
    return false;
  }
  std::size_t optional = coff + 20;
  std::size_t countAt, directoriesAt;
  if (image->magic == PeMagic32) {
    // The offsets, within the optional header, of the directory count and of the first directory
    // for PE32 and PE32+.
    countAt = 92, directoriesAt = 96;
  } else if (image->magic == PeMagic64) {
    countAt = 108, directoriesAt = 112;
  } else {
    *whyNot = "unknown PE optional header";
    return false;
  }
  // The directories that both the count and the optional header's size hold.
  uint32_t directoryCount = 0;
  // A failed read leaves the count at 0: no directories.
  file.U32(optional + countAt, &directoryCount);
  directoryCount = std::min(directoryCount, MaxDirectories);
  for (uint32_t i = 0; i < directoryCount; ++i) {
    std::size_t at = directoriesAt + std::size_t(i) * 8;
    PeDataDirectory d;
    // A directory beyond optionalSize ends the list: for PE32 with optionalSize 112, directories 0
    // (96..104) and 1 (104..112) are read, and 2 (ending at 120) is not.
    if (at + 8 > optionalSize || !file.U32(optional + at, &d.rva) ||
        !file.U32(optional + at + 4, &d.size))
      break;
    image->directories.push_back(d);
  }
  // The section table starts after the optional header's declared size; entries are 40 bytes, with
  // virtual size, address, raw size and raw offset at 8, 12, 16 and 20.
  std::size_t table = optional + optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    PeSection s;
    std::size_t at = table + std::size_t(i) * 40;
    if (!file.U32(at + 8, &s.virtualSize) || !file.U32(at + 12, &s.virtualAddress) ||
        !file.U32(at + 16, &s.rawSize) || !file.U32(at + 20, &s.rawOffset)) {
      *whyNot = "truncated section table";
      return false;
    }
    image->sections.push_back(s);
  }
  return true;
}

PeDataDirectory PeDirectory(const PeImage& image, std::size_t index) {
  return index < image.directories.size() ? image.directories[index] : PeDataDirectory{};
}

ByteView AtRva(const ByteView& file, const PeImage& image, uint32_t rva) {
  for (const PeSection& s : image.sections) {
    // Only raw bytes are matched: with address 0x1000 and raw size 0x200, rva 0x11FF is found, but
    // 0x1200 falls through to the next section.
    if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize) continue;
    uint32_t into = rva - s.virtualAddress;
    return file.Sub(std::size_t(s.rawOffset) + into, s.rawSize - into);
  }
  // An empty view, so every read through it fails.
  return ByteView(nullptr, 0);
}

bool ExportsName(const ByteView& file, const PeImage& image, const std::string& name) {
  PeDataDirectory directory = PeDirectory(image, PeExportDirectory);
  if (directory.rva == 0) return false;
  ByteView exports = AtRva(file, image, directory.rva);
  uint32_t functionCount, nameCount, functionsRva, namesRva, ordinalsRva;
  // The export directory's function count, name count and the RVAs of the function, name and
  // ordinal tables.
  if (!exports.U32(20, &functionCount) || !exports.U32(24, &nameCount) ||
      !exports.U32(28, &functionsRva) || !exports.U32(32, &namesRva) ||
      !exports.U32(36, &ordinalsRva))
    return false;
  ByteView names = AtRva(file, image, namesRva);
  ByteView ordinals = AtRva(file, image, ordinalsRva);
  ByteView functions = AtRva(file, image, functionsRva);
  // Each name needs four bytes of the name table: the views bound the walk.
  for (uint32_t i = 0; i < nameCount; ++i) {
    uint32_t nameRva;
    uint16_t ordinal;
    if (!names.U32(std::size_t(i) * 4, &nameRva) || !ordinals.U16(std::size_t(i) * 2, &ordinal))
      return false;
    ByteView text = AtRva(file, image, nameRva);
    // The name must match and be followed by a NUL inside the view, so "DllRegisterServerEx" does
    // not match.
    if (text.size() <= name.size() || std::memcmp(text.data(), name.data(), name.size()) != 0 ||
        text.data()[name.size()] != 0)
      continue;
    uint32_t address;
    // The first matching name decides: its ordinal indexes the function table, and address 0
    // counts as no export.
    return ordinal < functionCount && functions.U32(std::size_t(ordinal) * 4, &address) &&
           address != 0;
  }
  return false;
}

std::string Win32ImageProblem(const ByteView& file, PeRole role, PeImage* image) {
  bool dll = role == PeRole::Dll;
  if (!HasPeSignature(file))
    return std::string(dll ? "is not a Windows DLL" : "is not a 32-bit Windows program") +
           " (it does not begin with MZ and a PE header)";
  std::string whyNot;
  if (!ReadPeImage(file, image, &whyNot)) return "has a damaged PE header (" + whyNot + ")";
  if (bool(image->characteristics & PeFileIsDll) != dll)
    return dll ? "is a program, not a DLL" : "is a DLL, not a program";
  // Checked after the DLL flag, so a 64-bit DLL passed as a program is reported as a DLL.
  if (image->magic != PeMagic32)
    return std::string("is a 64-bit ") + (dll ? "module" : "program") + " (PE32+)";
  if (image->machine != PeMachineI386) {
    char machine[8];
    // Four hex digits cover any 16-bit machine value, which fits the buffer along with "0x" and
    // the terminator.
    std::snprintf(machine, sizeof machine, "0x%04X", unsigned(image->machine));
    return std::string("is built for another processor than the i386 (machine ") + machine + ")";
  }
  return "";
}
