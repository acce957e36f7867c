// The headers of a PE file (32- or 64-bit) as the tool reads them from the
// input files: the file header's machine and characteristics, the optional
// header's magic, the data directories and the section table. The file is
// outside input: every read is bounds-checked, and a damaged file gives a
// reason, never a read past its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mksetup/byte_buffer.h"

constexpr uint16_t PeMachineI386 = 0x014C;
constexpr uint16_t PeMagic32 = 0x010B;    // PE32
constexpr uint16_t PeMagic64 = 0x020B;    // PE32+
constexpr uint16_t PeFileIsDll = 0x2000;  // IMAGE_FILE_DLL
constexpr std::size_t PeExportDirectory = 0;
constexpr std::size_t PeResourceDirectory = 2;

struct PeSection {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

struct PeDataDirectory {
  uint32_t rva = 0, size = 0;
};

struct PeImage {
  uint16_t machine = 0;
  uint16_t characteristics = 0;
  uint16_t magic = 0;
  std::vector<PeDataDirectory> directories;  // as many as the header has, at most 16
  std::vector<PeSection> sections;
};

// True when the file begins with "MZ" and its e_lfanew points at the
// "PE\0\0" signature inside the file: a Windows program or DLL.
bool HasPeSignature(const ByteView& file);

// The file's headers; false with *whyNot ("not a PE file", "truncated PE
// header", "unknown PE optional header", "truncated section table").
bool ReadPeImage(const ByteView& file, PeImage* image, std::string* whyNot);

// The data directory of that index; rva 0 when the header has none.
PeDataDirectory PeDirectory(const PeImage& image, std::size_t index);

// The file bytes from rva to the end of its section's raw data (empty when
// the rva lies in no section's file data).
ByteView AtRva(const ByteView& file, const PeImage& image, uint32_t rva);

// What a PE file must be to do its job on the PC: a DLL that Windows loads
// into a 32-bit process, or a 32-bit program that it starts.
enum class PeRole { Dll, Program };

// What keeps the file from being a PE32 image for the i386 of that role, in
// words that follow the file's name ("is a 64-bit program (PE32+)"); empty
// when it is one, with its headers in *image.
std::string Win32ImageProblem(const ByteView& file, PeRole role, PeImage* image);

// Whether the export directory names the function: an entry of its name
// table with that exact name whose ordinal has a function address.
bool ExportsName(const ByteView& file, const PeImage& image, const std::string& name);
