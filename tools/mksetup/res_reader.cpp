#include "mksetup/res_reader.h"

#include "mksetup/build_error.h"
#include "package/dialog_template_walk.h"

namespace {

constexpr uint16_t ResourceTypeDialog = 5;

constexpr char DamagedTemplate[] =
    " is damaged: read as Windows reads a dialog template, its items, texts or creation data "
    "run past its end, or an item has creation data that Windows versions step over "
    "differently (any in a DIALOG, an odd number of bytes in a DIALOGEX); the setup would not "
    "show it; compile the dialogs again with windres";

// A TYPE or NAME field: an ordinal or a UTF-16 string.
struct ResourceId {
  bool isOrdinal = false;
  uint16_t ordinal = 0;
  std::string name;  // the string, its characters cut to 8 bits (for messages)
};

// Reads the id at *at and moves *at behind it; false when it runs past the
// header.
bool ReadResourceId(const ByteView& header, std::size_t* at, ResourceId* id) {
  uint16_t first;
  if (!header.U16(*at, &first)) return false;
  if (first == 0xFFFF) {
    id->isOrdinal = true;
    if (!header.U16(*at + 2, &id->ordinal)) return false;
    *at += 4;
    return true;
  }
  for (;;) {
    uint16_t c;
    if (!header.U16(*at, &c)) return false;
    *at += 2;
    if (c == 0) return true;
    id->name.push_back(c < 0x80 ? char(c) : '?');
  }
}

[[noreturn]] void FailAt(const std::string& where, std::size_t offset,
                         const std::string& message) {
  throw BuildError(where + ": " + message + " (at offset " + std::to_string(offset) + ")");
}

}  // namespace

DialogTemplates ReadDialogTemplates(const Bytes& res, const std::string& where) {
  DialogTemplates templates;
  ByteView file(res);
  std::size_t at = 0;
  while (at < file.size()) {
    uint32_t dataSize, headerSize;
    if (!file.U32(at, &dataSize) || !file.U32(at + 4, &headerSize))
      FailAt(where, at, "not a .res file: truncated resource header");
    if (headerSize < 32 || !file.Has(at, headerSize))
      FailAt(where, at, "not a .res file: bad header size " + std::to_string(headerSize));
    ByteView header = file.Sub(at, headerSize);
    std::size_t idAt = 8;
    ResourceId type, name;
    if (!ReadResourceId(header, &idAt, &type) || !ReadResourceId(header, &idAt, &name) ||
        AlignFour(idAt) + 16 > headerSize)
      FailAt(where, at, "not a .res file: resource names run past the header");
    std::size_t dataAt = at + headerSize;
    if (!file.Has(dataAt, dataSize)) FailAt(where, at, "resource data runs past the end of the file");

    if (type.isOrdinal && type.ordinal == ResourceTypeDialog) {
      if (!name.isOrdinal)
        FailAt(where, at, "dialog \"" + name.name + "\" is named by a string; templates are numbered 0 to 8");
      if (name.ordinal >= TemplateCount)
        FailAt(where, at, "dialog " + std::to_string(name.ordinal) + " is not a template number 0 to 8");
      if (templates[name.ordinal])
        FailAt(where, at, "dialog " + std::to_string(name.ordinal) + " appears twice");
      if (dataSize > MaxTemplateSize)
        FailAt(where, at, "dialog " + std::to_string(name.ordinal) + " is " + std::to_string(dataSize) +
                     " bytes; a template may have at most " + std::to_string(MaxTemplateSize));
      if (dataSize < 18)
        FailAt(where, at, "dialog " + std::to_string(name.ordinal) + " is too short for a dialog template");
      // The program walks each template before Windows reads it, and
      // counts one that fails as a dialog that cannot be created.
      if (!DialogTemplateEndsInside(res.data() + dataAt, dataSize))
        FailAt(where, at, "dialog " + std::to_string(name.ordinal) + DamagedTemplate);
      templates[name.ordinal] = Bytes(res.begin() + dataAt, res.begin() + dataAt + dataSize);
    }
    at = AlignFour(dataAt + dataSize);
  }
  return templates;
}

Bytes BuildTemplateBlock(const DialogTemplates& templates) {
  Bytes block(TemplateCount * 4, 0);
  std::array<uint32_t, TemplateCount> offsets{};
  for (int i = 0; i < TemplateCount; ++i) {
    if (!templates[i]) continue;
    block.resize(AlignFour(block.size()), 0);
    offsets[i] = uint32_t(block.size());
    PutBytes(block, *templates[i]);
  }
  for (int i = 0; i < TemplateCount; ++i)
    SetU32(block, i * 4, templates[i] ? offsets[i] : uint32_t(block.size()));
  return block;
}
