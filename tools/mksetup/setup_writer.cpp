/*
 * Turns a checked script and the setup program's bytes into a SetupImage: the patched program
 * followed by the block chain, with the files' packed streams in a spool. Inputs other than the
 * files are read before packing, so their errors come first. BuildFileList then packs every file
 * through PackInOrder and encodes the records, and the blocks are appended last, in a fixed order.
 */
#include "mksetup/setup_writer.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <system_error>

#include "mksetup/bmp_picture.h"
#include "mksetup/build_error.h"
#include "mksetup/file_packer.h"
#include "mksetup/input_files.h"
#include "mksetup/program_part.h"
#include "mksetup/res_reader.h"
#include "mksetup/setup_blocks.h"
#include "mksetup/setup_rules.h"
#include "mksetup/shown_messages.h"
#include "base/checksum.h"
#include "package/setup_layout.h"

namespace {

// When PrepareBmp refuses the file, the error names the script line, the key, the path and
// PrepareBmp's reason.
Bytes ReadPicture(const SetupScript& script, const ScriptPath& path) {
  std::string problem;
  std::optional<Bytes> picture = PrepareBmp(ReadInputFile(path, script.fileName, "picture"), &problem);
  if (!picture)
    throw BuildError(Located(script.fileName, path.line,
                             path.key + ": " + path.path.string() + ": " + problem));
  return std::move(*picture);
}

// The file list block's body; the files' streams go into the image's spool.
Bytes BuildFileList(const SetupScript& script, const BuildOptions& options, SetupImage& image,
                    const ProgressFunction& progress) {
  // The totals come from the sizes on disk before packing, so the first report can show the whole
  // amount.
  BuildProgress shown;
  shown.files = script.files.size();
  for (const FileEntry& f : script.files) {
    std::error_code error;  // a file that cannot be read fails below
    uintmax_t size = std::filesystem::file_size(f.source.path, error);
    if (!error) shown.bytes += size;
  }
  if (progress) progress(shown);
  std::vector<RecordValues> values(script.files.size());
  std::atomic<uint64_t> bytesRead{0};
  // Each call fills only its own slot of values; bytesRead is shared with tick, hence atomic.
  auto pack = [&](std::size_t i, PackedOutput& out) {
    values[i] = PackSourceFile(script, script.files[i], image.integrityValue, out, bytesRead);
  };
  auto tick = [&](std::size_t filesDone) {
    shown.filesDone = filesDone;
    shown.bytesDone = bytesRead.load();
    if (progress) progress(shown);
  };
  // The spool has to exist before PackInOrder writes into it.
  image.data = std::make_unique<FileSpool>(options.output);
  std::vector<uint64_t> packedSizes;
  // PackInOrder returns the number of bytes it wrote, and packedSizes gets one size per file, in
  // list order.
  image.dataSize =
      PackInOrder(script.files.size(), options.jobs, pack, *image.data, &packedSizes, tick);

  Bytes list;
  // The body is the file count, then one record per file in script order.
  PutU32(list, uint32_t(script.files.size()));
  for (std::size_t i = 0; i < script.files.size(); ++i) {
    const FileEntry& f = script.files[i];
    bool external = f.installMode == ExternalFile;
    // A stored stream is 3 bytes a block longer than its file, so a file
    // just under 4 GB that does not compress packs to more than a record
    // holds.
    if (packedSizes[i] > UINT32_MAX)
      throw BuildError(Located(script.fileName, f.source.line,
                               "'" + f.source.path.string() + "' packs to " +
                                   std::to_string(packedSizes[i]) +
                                   " bytes, more than the 4294967295 that the setup records "
                                   "of a file; make it smaller or split it in two"));
    // The check above keeps this narrowing exact. Records are encoded only now because they need
    // the packed size.
    values[i].packedSize = uint32_t(packedSizes[i]);
    PutBytes(list, FileRecordBytes(f, values[i]));
    image.files.push_back({f.label, values[i].unpackedSize, values[i].packedSize, external});
  }
  return list;
}

}  // namespace

SetupImage BuildSetupImage(const SetupScript& script, Bytes program,
                           const std::string& programName, const BuildOptions& options,
                           const ProgressFunction& progress) {
  SetupImage image;
  // Patching comes first, so that the checksum and setupDataOffset describe the bytes that are
  // written.
  PatchProgramPart(program, programName);
  CheckScriptRules(script);
  // false says no continuation volumes are written, which is known here only when
  // options.noVolumes is set.
  if (options.noVolumes) CheckShownMessages(script, false);
  image.setupDataOffset = uint32_t(program.size());
  // This must be set before BuildFileList, as each file is packed with it.
  image.integrityValue = ComputeChecksum(program.data(), image.setupDataOffset, 0);

  // Inputs other than the files first, so that their errors come before
  // the long work of packing.
  std::optional<Bytes> templateBlock, framePicture, backgroundPicture;
  // Without a Templates key this stays default-constructed, and CheckShownTemplates still runs on
  // it.
  DialogTemplates templates;
  if (script.templates) {
    Bytes res = ReadInputFile(*script.templates, script.fileName, "dialog templates");
    templates = ReadDialogTemplates(
        res, Located(script.fileName, script.templates->line, script.templates->path.string()));
    templateBlock = BuildTemplateBlock(templates);
  }
  CheckShownTemplates(script, templates);
  if (script.framePicture) framePicture = ReadPicture(script, *script.framePicture);
  if (script.backgroundPicture) backgroundPicture = ReadPicture(script, *script.backgroundPicture);
  Bytes fileList = BuildFileList(script, options, image, progress);

  // head begins with the program bytes, so the chain starts at setupDataOffset; the order of the
  // PutBytes calls below is the order of the blocks.
  Bytes& out = image.head;
  out = std::move(program);
  // An absent text leaves no block at all.
  auto text = [&out](uint16_t id, const OptionalText& value) {
    if (value) PutBytes(out, TextBlock(id, *value));
  };
  // The flags, the string groups and the file list are always written; the other blocks only when
  // the script gives them.
  PutBytes(out, RawU32Block(BlockSetupFlags, script.setupFlags));
  text(BlockDefaultDir, script.defaultDir);
  text(BlockUninstallName, script.uninstallName);
  if (script.installDirRoot) PutBytes(out, RawU32Block(BlockInstallDirRoot, *script.installDirRoot));
  text(BlockInstallDirRegKey, script.regKey);
  text(BlockInstallDirRegValue, script.regValue);
  text(BlockInstallDirIniFile, script.iniFile);
  text(BlockInstallDirIniSection, script.iniSection);
  text(BlockInstallDirIniKey, script.iniKey);
  PutBytes(out, StringGroupBlock(script.stringGroups));
  if (templateBlock) PutBytes(out, BodyBlock(BlockTemplates, *templateBlock));
  if (framePicture) PutBytes(out, BodyBlock(BlockFramePicture, *framePicture));
  if (backgroundPicture) PutBytes(out, BodyBlock(BlockBackgroundPicture, *backgroundPicture));
  text(BlockBackgroundText, script.backgroundText);
  if (script.textStyle) PutBytes(out, BodyBlock(BlockTextStyle, TextStyleBody(*script.textStyle)));
  PutBytes(out, BodyBlock(BlockFileList, fileList));
  if (script.startPage) PutBytes(out, RawU16Block(BlockStartPage, *script.startPage));
  return image;
}
