#include "mksetup/setup_writer.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "mksetup/bmp_picture.h"
#include "mksetup/build_error.h"
#include "mksetup/input_files.h"
#include "mksetup/marked_files.h"
#include "mksetup/program_part.h"
#include "mksetup/res_reader.h"
#include "mksetup/setup_blocks.h"
#include "mksetup/setup_rules.h"
#include "mksetup/version_info.h"
#include "base/checksum.h"
#include "package/setup_layout.h"

namespace {

FileTime32 SplitFileTime(uint64_t time) { return FileTime32{uint32_t(time), uint32_t(time >> 32)}; }

// The version part of a record: each value as given, else from the source's
// version resource. A value that a check needs, or that the script asks to
// take from the source, must be there; others default to 0.
FileVersionPart ResolveVersionPart(const SetupScript& script, const FileEntry& f,
                                   const Bytes& content) {
  FileVersionPart part{};
  std::string whyNot;
  std::optional<VersionInfo> info;
  bool needVersion = f.versionSource == ValueSource::FromSource ||
                     (f.versionSource == ValueSource::Absent && (f.recordFlags & FileCheckVersion));
  bool needLanguage = f.languageSource == ValueSource::FromSource ||
                      (f.languageSource == ValueSource::Absent && (f.recordFlags & FileCheckLanguage));
  if (f.versionSource != ValueSource::Given || f.languageSource != ValueSource::Given)
    info = ReadVersionInfo(content, &whyNot);
  std::string source = "'" + f.source.path.string() + "'";

  if (f.versionSource == ValueSource::Given) {
    part.fileVersionMS = f.fileVersionMS;
    part.fileVersionLS = f.fileVersionLS;
  } else if (info && info->hasFileVersion) {
    part.fileVersionMS = info->fileVersionMS;
    part.fileVersionLS = info->fileVersionLS;
  } else if (needVersion) {
    throw BuildError(Located(script.fileName, f.versionLine ? f.versionLine : f.line,
                             "no file version in " + source + " (" +
                                 (info ? "no VS_FIXEDFILEINFO" : whyNot) +
                                 "); give Version=a.b.c.d"));
  }

  if (f.languageSource == ValueSource::Given) {
    part.language = f.language;
  } else if (info && info->language) {
    part.language = *info->language;
  } else if (needLanguage) {
    throw BuildError(Located(script.fileName, f.languageLine ? f.languageLine : f.line,
                             "no language in " + source + " (" +
                                 (info ? "no Translation entry" : whyNot) +
                                 "); give Language=0xNNNN"));
  }
  return part;
}

FileTimesPart ResolveTimesPart(const SetupScript& script, const FileEntry& f) {
  std::optional<uint64_t> sourceTime;
  uint64_t values[3];
  for (int i = 0; i < 3; ++i) {
    if (f.times[i].source == ValueSource::Given) {
      values[i] = f.times[i].value;
    } else {
      if (!sourceTime) sourceTime = LastWriteFileTime(f.source, script.fileName);
      values[i] = *sourceTime;
    }
  }
  return FileTimesPart{SplitFileTime(values[0]), SplitFileTime(values[1]), SplitFileTime(values[2])};
}

Bytes ReadPicture(const SetupScript& script, const ScriptPath& path) {
  std::string problem;
  std::optional<Bytes> picture = PrepareBmp(ReadInputFile(path, script.fileName, "picture"), &problem);
  if (!picture)
    throw BuildError(Located(script.fileName, path.line,
                             path.key + ": " + path.path.string() + ": " + problem));
  return std::move(*picture);
}

// The file list block's body and the streams of the files.
Bytes BuildFileList(const SetupScript& script, uint32_t integrity, SetupImage& image,
                    const ProgressFunction& progress) {
  BuildProgress done;
  done.files = script.files.size();
  for (const FileEntry& f : script.files) {
    std::error_code error;  // a file that cannot be read fails below
    uintmax_t size = std::filesystem::file_size(f.source.path, error);
    if (!error) done.bytes += size;
  }
  if (progress) progress(done);
  Bytes list;
  PutU32(list, uint32_t(script.files.size()));
  for (const FileEntry& f : script.files) {
    Bytes content = ReadInputFile(f.source, script.fileName, "source file");
    if (content.size() > UINT32_MAX)
      throw BuildError(Located(script.fileName, f.source.line,
                               "'" + f.source.path.string() + "' is 4 GB or larger"));
    CheckMarkedFile(script, f, content);
    RecordValues values;
    values.unpackedSize = uint32_t(content.size());
    values.checksum = ComputeChecksum(content.data(), values.unpackedSize, 0) ^ integrity;
    if (f.recordFlags & (FileCheckVersion | FileCheckLanguage))
      values.version = ResolveVersionPart(script, f, content);
    if (f.recordFlags & FileHasTimes) values.times = ResolveTimesPart(script, f);
    bool external = f.installMode == ExternalFile;
    if (!external) {
      Bytes stream = PackStream(content.data(), content.size());
      values.packedSize = uint32_t(stream.size());
      image.dataSize += stream.size();
      image.streams.push_back(std::move(stream));
    }
    PutBytes(list, FileRecordBytes(f, values));
    image.files.push_back({f.label, values.unpackedSize, values.packedSize, external});
    done.filesDone += 1;
    done.bytesDone += content.size();
    if (progress) progress(done);
  }
  return list;
}

}  // namespace

SetupImage BuildSetupImage(const SetupScript& script, Bytes program,
                           const std::string& programName, const ProgressFunction& progress) {
  SetupImage image;
  PatchProgramPart(program, programName);
  CheckScriptRules(script);
  image.setupDataOffset = uint32_t(program.size());
  image.integrityValue = ComputeChecksum(program.data(), image.setupDataOffset, 0);

  // Inputs other than the files first, so that their errors come before
  // the long work of packing.
  std::optional<Bytes> templateBlock, framePicture, backgroundPicture;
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
  Bytes fileList = BuildFileList(script, image.integrityValue, image, progress);

  Bytes& out = image.head;
  out = std::move(program);
  auto text = [&out](uint16_t id, const OptionalText& value) {
    if (value) PutBytes(out, TextBlock(id, *value));
  };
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
