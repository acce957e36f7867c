// Dialog templates from a .res file (as windres -O res or rc.exe write it):
// a sequence of resources, each a header and its data, each DWORD aligned.
//
//   u32 DataSize, u32 HeaderSize,
//   TYPE  (0xFFFF + u16 ordinal, or a NUL-terminated UTF-16 name),
//   NAME  (the same), padding to a DWORD,
//   u32 DataVersion, u16 MemoryFlags, u16 LanguageId, u32 Version,
//   u32 Characteristics, then DataSize bytes of data at HeaderSize, padded.
//
// The data of a DIALOG or DIALOGEX resource (RT_DIALOG, type 5) is exactly
// the in-memory template that CreateDialogIndirectParamA takes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "mksetup/byte_buffer.h"

constexpr int TemplateCount = 9;          // templates 0 to 8
constexpr uint32_t MaxTemplateSize = 16384;  // the program's working copy

using DialogTemplates = std::array<std::optional<Bytes>, TemplateCount>;

// The RT_DIALOG resources numbered 0 to 8. Other resource types are
// skipped. Throws BuildError (message prefixed with where) on a malformed
// file, on a dialog named by a string or by a number above 8, on a number
// given twice, on a template larger than MaxTemplateSize, and on one that
// does not end inside its own data as the program walks it
// (DialogTemplateEndsInside).
DialogTemplates ReadDialogTemplates(const Bytes& res, const std::string& where);

// The TemplateBlock: nine u32 offsets from the block's start, then the
// templates, each starting on a DWORD boundary. A missing template's offset
// is the block's size, which the program treats as no template.
Bytes BuildTemplateBlock(const DialogTemplates& templates);
