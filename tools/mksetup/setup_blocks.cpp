#include "mksetup/setup_blocks.h"

#include <algorithm>

#include "mksetup/build_error.h"
#include "package/setup_layout.h"
#include "streamenc/stream_encoder.h"

namespace {

void PutBlockHeader(Bytes& out, uint16_t id, uint16_t flags, std::size_t size) {
  if (size > UINT32_MAX) throw BuildError("a block of the setup data exceeds 4 GB");
  PutU16(out, id);
  PutU16(out, flags);
  PutU32(out, uint32_t(size));
}

void PutFileTime(Bytes& out, const FileTime32& time) {
  PutU32(out, time.low);
  PutU32(out, time.high);
}

}  // namespace

Bytes PackStream(const uint8_t* data, std::size_t size) {
  Bytes packed = EncodeStream(data, size);
  if (ShouldStore(packed.size(), size)) return StoredStream(data, size);
  return packed;
}

Bytes BodyBlock(uint16_t id, const Bytes& body) {
  Bytes packed = EncodeStream(body.data(), body.size());
  Bytes block;
  if (4 + packed.size() < body.size()) {
    PutBlockHeader(block, id, BlockCompressed, 4 + packed.size());
    PutU32(block, uint32_t(body.size()));
    PutBytes(block, packed);
  } else {
    PutBlockHeader(block, id, 0, body.size());
    PutBytes(block, body);
  }
  return block;
}

Bytes RawU32Block(uint16_t id, uint32_t value) {
  Bytes block;
  PutBlockHeader(block, id, 0, 4);
  PutU32(block, value);
  return block;
}

Bytes RawU16Block(uint16_t id, uint16_t value) {
  Bytes block;
  PutBlockHeader(block, id, 0, 2);
  PutU16(block, value);
  return block;
}

Bytes TextBlock(uint16_t id, const std::string& text) {
  Bytes body;
  PutText(body, text);
  return BodyBlock(id, body);
}

Bytes StringGroupBody(const std::vector<std::string>& strings) {
  Bytes body;
  PutU16(body, uint16_t(strings.size()));
  for (const std::string& s : strings) PutText(body, s);
  return body;
}

Bytes StringGroupBlock(
    const std::array<std::optional<std::vector<std::string>>, ScriptGroupCount>& groups) {
  int count = 0;
  for (int i = 0; i < ScriptGroupCount; ++i)
    if (groups[i]) count = i + 1;
  if (count == 0) return Bytes();
  Bytes body;
  PutU16(body, uint16_t(count));
  for (int i = 0; i < count; ++i) {
    Bytes group = StringGroupBody(groups[i] ? *groups[i] : std::vector<std::string>());
    PutU32(body, uint32_t(group.size()));
    PutBytes(body, PackStream(group.data(), group.size()));
  }
  Bytes block;
  PutBlockHeader(block, BlockStringGroups, 0, body.size());
  PutBytes(block, body);
  return block;
}

Bytes TextStyleBody(const TextStyleSettings& style) {
  Bytes body;
  PutU32(body, style.shadowColor);
  PutU32(body, style.textColor);
  for (int32_t v : {style.height, style.width, style.escapement, style.orientation, style.weight})
    PutU32(body, uint32_t(v));
  for (uint8_t v : {style.italic, style.underline, style.strikeOut, style.charSet,
                    style.outPrecision, style.clipPrecision, style.quality, style.pitchAndFamily})
    PutU8(body, v);
  Bytes face(32, 0);
  std::copy(style.faceName.begin(), style.faceName.end(), face.begin());
  PutBytes(body, face);
  return body;
}

Bytes FileRecordBytes(const FileEntry& entry, const RecordValues& values) {
  Bytes r;
  PutU32(r, 0);  // recordLength, set below
  PutU16(r, entry.status);
  PutU16(r, entry.iconIndex);
  PutU8(r, entry.destinationKind);
  PutU8(r, entry.finalRole);
  PutU8(r, entry.sharedCount);
  PutU8(r, entry.installMode);
  PutU8(r, entry.registration);
  PutU8(r, entry.recordFlags);
  PutU32(r, values.checksum);
  PutU32(r, values.unpackedSize);
  PutU32(r, values.packedSize);
  if (entry.recordFlags & (FileCheckVersion | FileCheckLanguage)) {
    PutU32(r, values.version.fileVersionMS);
    PutU32(r, values.version.fileVersionLS);
    PutU32(r, values.version.reserved[0]);
    PutU32(r, values.version.reserved[1]);
    PutU32(r, values.version.language);
  }
  if (entry.recordFlags & FileHasTimes) {
    PutFileTime(r, values.times.creationTime);
    PutFileTime(r, values.times.lastAccessTime);
    PutFileTime(r, values.times.lastWriteTime);
  }
  for (const std::string* s :
       {&entry.destinationName, &entry.shortcutFolders, &entry.shortcutName,
        &entry.shortcutArguments, &entry.desktopShortcutName, &entry.desktopShortcutArguments})
    PutText(r, *s);
  SetU32(r, 0, uint32_t(r.size()));
  return r;
}
