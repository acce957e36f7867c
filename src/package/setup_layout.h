// The layout of a setup file: the program part, whose length stands in a
// patch area of the program's data, then the setup data as a chain of
// blocks, each a BlockHeader and its body, ending with the file-data block.
// Little-endian, byte-packed.
#pragma once

#include <cstdint>

// Patch area: tag "ww", marker, u32 SetupDataOffset, then eight zero bytes.
constexpr uint8_t PatchAreaTag[2] = {0x77, 0x77};
constexpr uint8_t PatchAreaMarker[4] = {0x67, 0x54, 0x29, 0x48};
constexpr uint32_t PatchAreaOffsetField = 6;  // offset of SetupDataOffset
constexpr uint32_t PatchAreaSize = 10;

// BlockHeader (8 bytes): u16 blockId, u16 blockFlags, u32 blockSize.
constexpr uint32_t BlockHeaderSize = 8;
constexpr uint16_t BlockCompressed = 1;  // blockFlags bit 0

enum BlockId : uint16_t {
  BlockSetupFlags = 0x1234,            // raw u32
  BlockDefaultDir = 0x1235,            // text
  BlockFramePicture = 0x1236,          // Picture
  BlockBackgroundPicture = 0x1237,     // Picture
  BlockUninstallName = 0x1238,         // text
  BlockBackgroundText = 0x1239,        // text
  BlockStringGroups = 0x123a,          // u16 count, then size + stream each
  BlockInstallDirRoot = 0x123c,        // raw u32
  BlockInstallDirRegKey = 0x123d,      // text
  BlockInstallDirRegValue = 0x123e,    // text
  BlockInstallDirIniFile = 0x123f,     // text
  BlockInstallDirIniSection = 0x1240,  // text
  BlockInstallDirIniKey = 0x1241,      // text
  BlockTemplates = 0x1242,             // TemplateBlock
  BlockFileList = 0x1243,              // FileList
  BlockStartPage = 0x1244,             // raw u16
  BlockTextStyle = 0x1246,             // TextStyle
  BlockFileData = 0x7f7f,              // u32 size, then volume 0's data
};

// SetupFlags bits.
enum SetupFlagBits : uint32_t {
  SetupFullScreen = 1 << 0,
  SetupDirEditable = 1 << 1,
  SetupDirToRegistry = 1 << 2,
  SetupDirToIni = 1 << 3,
};

constexpr uint16_t StartPageWholeWizard = 0xFFFF;
