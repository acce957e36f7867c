// The blocks of the setup data's chain, each a BlockHeader (u16 id, u16
// flags, u32 size) and its body, and the bodies that have a layout of their
// own: string groups, the TextStyle and the file records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mksetup/byte_buffer.h"
#include "mksetup/setup_script.h"
#include "package/file_list.h"

// The file's data compressed with EncodeStream, or a stored stream when
// compressing does not pay (ShouldStore).
Bytes PackStream(const uint8_t* data, std::size_t size);

// A block whose body the program loads with LoadBlockBody: compressed
// (flags bit 0, u32 unpacked size and a stream) when that is smaller than
// the plain body, else plain.
Bytes BodyBlock(uint16_t id, const Bytes& body);

// A block that the program reads raw: always plain.
Bytes RawU32Block(uint16_t id, uint32_t value);
Bytes RawU16Block(uint16_t id, uint16_t value);

// A text block: the text and a NUL, through BodyBlock.
Bytes TextBlock(uint16_t id, const std::string& text);

// The string-group block: u16 group count, then per group its u32 unpacked
// size and its stream. Groups up to the last one present; a group absent
// before it is written empty (count 0). Empty when no group is present.
Bytes StringGroupBlock(
    const std::array<std::optional<std::vector<std::string>>, ScriptGroupCount>& groups);

// A StringGroup: u16 count, then the NUL-terminated strings.
Bytes StringGroupBody(const std::vector<std::string>& strings);

// The 68-byte TextStyle: shadow colour, text colour, LOGFONTA.
Bytes TextStyleBody(const TextStyleSettings& style);

// What a file record holds besides the script's fields.
struct RecordValues {
  uint32_t checksum = 0;  // already combined with the integrity value
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
  FileVersionPart version{};
  FileTimesPart times{};
};

// One FileRecord: fixed part, optional version and times parts (by the
// entry's flags), six strings; recordLength set.
Bytes FileRecordBytes(const FileEntry& entry, const RecordValues& values);
