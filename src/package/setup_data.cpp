#include "package/setup_data.h"

uint32_t SetupDataOffset;
uint32_t SetupIntegrityValue;
uint32_t SetupFlags;
NonZeroStart<uint16_t, 0xFFFF> SetupStartPage;  // the whole wizard

uint8_t* FramePicture;
uint32_t FramePictureSize;
uint8_t* BackgroundPicture;
uint32_t BackgroundPictureSize;
char* BackgroundText;
uint8_t* BackgroundTextStyle;
uint32_t BackgroundTextStyleSize;
char* UninstallDisplayName;
uint32_t InstallDirRootIndex;
char* InstallDirRegKey;
char* InstallDirRegValue;
char* InstallDirIniFile;
char* InstallDirIniSection;
char* InstallDirIniKey;

uint8_t* StringGroups[StringGroupCount];
uint32_t StringGroupSizes[StringGroupCount];

uint8_t* DialogTemplates;
uint32_t DialogTemplatesSize;

uint8_t* FileListBlock;
uint32_t FileListSize;
uint32_t FileCount;
FileRecord* FirstFileRecord;
