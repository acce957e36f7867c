// What the setup-data loader fills once at start and every other part only
// reads. Every pointer names a heap block owned by the setup package; null
// means the block was absent.
#pragma once

#include <cstdint>

#include "base/nonzero_start.h"
#include "package/file_list.h"

constexpr int StringGroupCount = 9;

// Length of the program part, patched in by the building tool; 0 when the
// program carries no setup data.
uint32_t ReadSetupDataOffset();
extern uint32_t SetupDataOffset;
// Checksum of the first SetupDataOffset bytes of the setup file; every
// stored file checksum is combined with it.
extern uint32_t SetupIntegrityValue;

extern uint32_t SetupFlags;
// The start page (the name StartPage belongs to the GDI function).
// (StartPage is taken by the GDI function of that name.)
extern NonZeroStart<uint16_t, 0xFFFF> SetupStartPage;  // 0xFFFF: the whole wizard

// Pictures (whole BMP images), texts and the text style, with the size of
// each loaded body; texts always end with a terminator inside their block.
extern uint8_t* FramePicture;
extern uint32_t FramePictureSize;
extern uint8_t* BackgroundPicture;
extern uint32_t BackgroundPictureSize;
extern char* BackgroundText;
extern uint8_t* BackgroundTextStyle;
extern uint32_t BackgroundTextStyleSize;
extern char* UninstallDisplayName;
extern uint32_t InstallDirRootIndex;
extern char* InstallDirRegKey;
extern char* InstallDirRegValue;
extern char* InstallDirIniFile;
extern char* InstallDirIniSection;
extern char* InstallDirIniKey;

// String groups 0 to 8 and the size of each loaded group block.
extern uint8_t* StringGroups[StringGroupCount];
extern uint32_t StringGroupSizes[StringGroupCount];

// The TemplateBlock and its size.
extern uint8_t* DialogTemplates;
extern uint32_t DialogTemplatesSize;

// The FileList block, its record count and its first record.
extern uint8_t* FileListBlock;
extern uint32_t FileListSize;
extern uint32_t FileCount;
extern FileRecord* FirstFileRecord;

// Reads the setup data of the setup file SetupFilePath: 1 when it was read
// without error and is complete, else 0 (and string (6, 31) is shown when
// the data is incomplete).
int LoadSetupData();
// Releases every block the loader filled.
void FreeSetupData();
