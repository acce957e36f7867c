/*
 * Finds a PE file's version resource and reads its file version and the language of its first
 * translation. ReadVersionInfo walks three levels of the resource directory with
 * FindResourceEntry: the version type, then the first name, then the first language. It turns the
 * leaf's data RVA into a view and hands it to ParseVersionBlob. That parser reads nodes with
 * ReadVersionNode, each bounded by its parent's end, so a damaged length stops the walk instead of
 * reading past it.
 */
#include "mksetup/version_info.h"

#include "mksetup/pe_image.h"

namespace {

constexpr uint32_t ResourceTypeVersion = 16;
constexpr uint32_t FixedFileInfoSignature = 0xFEEF04BD;
// Set in an entry's name word when the name is a string, and in its offsetToData when it leads to
// a further directory rather than to a data entry.
constexpr uint32_t SubdirectoryBit = 0x80000000;

// One level of the resource tree: the offsetToData of the entry with the
// id (or of the first entry when id is absent); false when there is none.
bool FindResourceEntry(const ByteView& resources, uint32_t directory,
                       std::optional<uint32_t> id, uint32_t* offsetToData) {
  uint16_t named, ids;
  if (!resources.U16(std::size_t(directory) + 12, &named) ||
      !resources.U16(std::size_t(directory) + 14, &ids))
    return false;
  // Named entries come before ID entries; each entry takes 8 bytes after the 16-byte directory
  // header, whose counts are at offsets 12 and 14. With no id, the first entry of either kind is
  // taken.
  for (uint32_t i = 0; i < uint32_t(named) + ids; ++i) {
    std::size_t at = std::size_t(directory) + 16 + std::size_t(i) * 8;
    uint32_t name;
    if (!resources.U32(at, &name) || !resources.U32(at + 4, offsetToData)) return false;
    if (!id || (!(name & SubdirectoryBit) && name == *id)) return true;
  }
  return false;
}

// A node of the version resource: u16 wLength, u16 wValueLength, u16 wType,
// a UTF-16 key, padding, the value, padding, the children.
struct VersionNode {
  std::size_t end = 0;  // behind the node's last byte
  std::string key;
  std::size_t valueAt = 0;
  uint16_t valueLength = 0;
};

bool ReadVersionNode(const ByteView& blob, std::size_t at, std::size_t limit, VersionNode* node) {
  uint16_t length, type;
  // A node shorter than its own 6-byte header, or running past its parent's limit, is refused.
  if (!blob.U16(at, &length) || !blob.U16(at + 2, &node->valueLength) ||
      !blob.U16(at + 4, &type) || length < 6 || at + length > limit)
    return false;
  node->end = at + length;
  node->key.clear();
  std::size_t p = at + 6;
  for (;;) {
    uint16_t c;
    if (p + 2 > node->end || !blob.U16(p, &c)) return false;
    p += 2;
    if (c == 0) break;
    // Only ASCII keys are compared below, so any other UTF-16 unit becomes '?'.
    node->key.push_back(c < 0x80 ? char(c) : '?');
  }
  node->valueAt = AlignFour(p);
  return true;
}

// Reads VS_FIXEDFILEINFO and the first translation from the version blob.
bool ParseVersionBlob(const ByteView& blob, VersionInfo* info, std::string* whyNot) {
  VersionNode root;
  if (!ReadVersionNode(blob, 0, blob.size(), &root) || root.key != "VS_VERSION_INFO") {
    *whyNot = "damaged version resource";
    return false;
  }
  uint32_t signature;
  // The fixed info is optional: a short value or a wrong signature leaves hasFileVersion false
  // without failing the parse.
  if (root.valueLength >= 52 && blob.U32(root.valueAt, &signature) &&
      signature == FixedFileInfoSignature && root.valueAt + 52 <= root.end &&
      blob.U32(root.valueAt + 8, &info->fileVersionMS) &&
      blob.U32(root.valueAt + 12, &info->fileVersionLS))
    info->hasFileVersion = true;

  std::size_t child = AlignFour(root.valueAt + root.valueLength);
  VersionNode node;
  while (child < root.end && ReadVersionNode(blob, child, root.end, &node)) {
    if (node.key == "VarFileInfo") {
      VersionNode var;
      std::size_t inner = node.valueAt;  // VarFileInfo has no value of its own
      while (inner < node.end && ReadVersionNode(blob, inner, node.end, &var)) {
        uint16_t language;
        if (var.key == "Translation" && var.valueLength >= 4 &&
            var.valueAt + 4 <= var.end && blob.U16(var.valueAt, &language)) {
          info->language = language;
          return true;
        }
        inner = AlignFour(var.end);
      }
    }
    child = AlignFour(node.end);
  }
  // A blob without a Translation entry still succeeds, with language left absent.
  return true;
}

}  // namespace

std::optional<VersionInfo> ReadVersionInfo(const ByteView& file, std::string* whyNot) {
  PeImage image;
  if (!ReadPeImage(file, &image, whyNot)) return std::nullopt;
  PeDataDirectory directory = PeDirectory(image, PeResourceDirectory);
  if (directory.rva == 0 || directory.size == 0) {
    *whyNot = "no resources";
    return std::nullopt;
  }
  ByteView resources = AtRva(file, image, directory.rva);
  uint32_t typeEntry, nameEntry, languageEntry, dataRva, dataSize;
  if (!FindResourceEntry(resources, 0, ResourceTypeVersion, &typeEntry) ||
      !(typeEntry & SubdirectoryBit) ||
      !FindResourceEntry(resources, typeEntry & ~SubdirectoryBit, std::nullopt, &nameEntry) ||
      !(nameEntry & SubdirectoryBit) ||
      !FindResourceEntry(resources, nameEntry & ~SubdirectoryBit, std::nullopt, &languageEntry) ||
      (languageEntry & SubdirectoryBit) || !resources.U32(languageEntry, &dataRva) ||
      !resources.U32(std::size_t(languageEntry) + 4, &dataSize)) {
    *whyNot = "no version resource";
    return std::nullopt;
  }
  ByteView blob = AtRva(file, image, dataRva);
  // The entry's size must fit within the view AtRva returns, or the blob is refused rather than
  // read short.
  if (blob.size() < dataSize) {
    *whyNot = "version resource runs past its section";
    return std::nullopt;
  }
  VersionInfo info;
  if (!ParseVersionBlob(blob.Sub(0, dataSize), &info, whyNot)) return std::nullopt;
  return info;
}
