#include "package/setup_data.h"

uint8_t* StringGroups[StringGroupCount];
uint32_t StringGroupSizes[StringGroupCount];

uint8_t* DialogTemplates;
uint32_t DialogTemplatesSize;

uint8_t* FileListBlock;
uint32_t FileCount;
FileRecord* FirstFileRecord;
