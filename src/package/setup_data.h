// What the setup-data loader fills once at start and every other part only
// reads. Every pointer names a heap block owned by the setup package; null
// means the block was absent.
#pragma once

#include <cstdint>

#include "package/file_list.h"

constexpr int StringGroupCount = 9;

// String groups 0 to 8 and the size of each loaded group block.
extern uint8_t* StringGroups[StringGroupCount];
extern uint32_t StringGroupSizes[StringGroupCount];

// The TemplateBlock and its size.
extern uint8_t* DialogTemplates;
extern uint32_t DialogTemplatesSize;

// The FileList block, its record count and its first record.
extern uint8_t* FileListBlock;
extern uint32_t FileCount;
extern FileRecord* FirstFileRecord;
