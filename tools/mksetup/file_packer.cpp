/*
 * Packs one source file for the setup and returns its record's values. PackSourceFile opens the
 * source as an InputFile and first runs the checks that need its content, through one mapping. It
 * then resolves the version and times parts and reads the file in SourcePiece pieces with
 * ReadPieces, which checksums each piece and passes it on. A Packer collects the encoder's output
 * and hands it to PackedOutput. When the compressed stream is not worth keeping, the output is
 * restarted and the file is read again as stored pieces.
 */
#include "mksetup/file_packer.h"

#include <optional>
#include <string>

#include "base/checksum.h"
#include "mksetup/build_error.h"
#include "mksetup/input_files.h"
#include "mksetup/mapped_file.h"
#include "mksetup/marked_files.h"
#include "mksetup/version_info.h"
#include "package/setup_layout.h"
#include "streamenc/piece_encoder.h"
#include "streamenc/stream_encoder.h"

namespace {

// Splits a 64-bit FILETIME into its low and high 32-bit halves, low first: 0x0000000500000007
// gives {7, 5}.
FileTime32 SplitFileTime(uint64_t time) { return FileTime32{uint32_t(time), uint32_t(time >> 32)}; }

// The version part of a record: each value as given, else from the source's
// version resource. A value that a check needs, or that the script asks to
// take from the source, must be there; others default to 0.
FileVersionPart ResolveVersionPart(const SetupScript& script, const FileEntry& f,
                                   const ByteView& content) {
  FileVersionPart part{};
  std::string whyNot;
  std::optional<VersionInfo> info;
  // A Given value never needs the resource. An Absent one needs it only when the record's check
  // uses it.
  bool needVersion = f.versionSource == ValueSource::FromSource ||
                     (f.versionSource == ValueSource::Absent && (f.recordFlags & FileCheckVersion));
  bool needLanguage = f.languageSource == ValueSource::FromSource ||
                      (f.languageSource == ValueSource::Absent && (f.recordFlags & FileCheckLanguage));
  // The resource is read only if some value is not Given; if reading fails, whyNot keeps the
  // reader's reason.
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
    // Points at the Version= line when there is one, else at the entry's line. If the resource was
    // read but has no fixed info, that is said; otherwise the reader's reason is given.
    throw BuildError(Located(script.fileName, f.versionLine ? f.versionLine : f.line,
                             "no file version in " + source + " (" +
                                 (info ? "no VS_FIXEDFILEINFO" : whyNot) +
                                 "); give Version=a.b.c.d"));
  }

  // A value that is not needed and not found stays 0 from part{}.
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
  // The source's write time is looked up at most once and shared by every one of the three times
  // that is not Given.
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

// A source that did not hold still while the build read it.
[[noreturn]] void ThrowChanged(const SetupScript& script, const FileEntry& f,
                               const std::string& how) {
  throw BuildError(Located(script.fileName, f.source.line,
                           f.source.key + ": '" + f.source.path.string() + "' " + how +
                               "; build again when nothing writes to it"));
}

// Reads the whole file in pieces, each handed to use; the file's checksum.
// Throws when the file ends before the size it had when it was opened, or
// goes on past it.
template <typename Use>
uint32_t ReadPieces(const SetupScript& script, const FileEntry& f, const InputFile& in,
                    PackedOutput& out, Bytes& buffer, Use use) {
  auto changed = [&](const std::string& how) { ThrowChanged(script, f, how); };
  uint32_t checksum = 0;
  uint64_t size = in.size();
  for (uint64_t at = 0;;) {
    std::size_t got = in.ReadAt(at, buffer.data(), buffer.size());
    // Since at + got never passes size here, size - at cannot underflow. For example, with size
    // 100, at 100 and got 5, 5 > 0 throws.
    if (got > size - at)
      changed("grew while it was read: it had " + std::to_string(size) +
              " bytes when it was opened, and more came after them");
    // ReadAt returns 0 only at the file's end, so ending short of the opened size means it shrank.
    if (got == 0) {
      if (at < size)
        changed("shrank while it was read: it ended after " + std::to_string(at) + " of the " +
                std::to_string(size) + " bytes it had when it was opened");
      return checksum;
    }
    out.Poll();
    // Every piece but the last is a full buffer, because ReadAt returns fewer bytes only at the
    // end.
    checksum = ComputeChecksum(buffer.data(), uint32_t(got), checksum);
    use(buffer.data(), got);
    at += got;
  }
}

// Feeds the pieces to the encoder and hands its output on in pieces of
// about SourcePiece bytes.
template <typename Encoder>
class Packer {
 public:
  explicit Packer(PackedOutput& out) : out_(out) {}
  void Feed(const uint8_t* data, std::size_t size) {
    encoder_.Feed(data, size, &produced_);
    // Output is passed on only once SourcePiece bytes have gathered, so every handed piece but the
    // last is at least that big.
    if (produced_.size() >= SourcePiece) Hand();
  }
  uint64_t Finish() {
    // Finish always hands what is left, even a small or empty remainder.
    encoder_.Finish(&produced_);
    Hand();
    return encoder_.streamBytes();
  }

 private:
  void Hand() {
    out_.Put(std::move(produced_));
    // Resets the buffer to empty whatever the move left in it, so the next Feed starts afresh.
    produced_ = Bytes();
  }
  PackedOutput& out_;
  Encoder encoder_;
  Bytes produced_;
};

}  // namespace

RecordValues PackSourceFile(const SetupScript& script, const FileEntry& f, uint32_t integrity,
                            PackedOutput& out, std::atomic<uint64_t>& bytesRead) {
  InputFile in(f.source, script.fileName, "source file");
  // unpackedSize is stored in 32 bits.
  if (in.size() > UINT32_MAX)
    throw BuildError(Located(script.fileName, f.source.line,
                             "'" + f.source.path.string() + "' is 4 GB or larger"));
  RecordValues values;
  values.unpackedSize = uint32_t(in.size());
  bool versionPart = f.recordFlags & (FileCheckVersion | FileCheckLanguage);
  // One mapping serves both the mark checks and the version lookup.
  if (HasContentMarks(f) || versionPart) {
    MappedFile content(in);
    CheckMarkedFile(script, f, content.view());
    if (versionPart) values.version = ResolveVersionPart(script, f, content.view());
  }
  if (f.recordFlags & FileHasTimes) values.times = ResolveTimesPart(script, f);

  Bytes buffer(SourcePiece);
  uint32_t checksum;
  if (f.installMode == ExternalFile) {
    // An external file gets no stream, but it is still read in full for its checksum and the byte
    // count.
    checksum = ReadPieces(script, f, in, out, buffer, [&](const uint8_t*, std::size_t n) {
      bytesRead += n;
    });
  } else {
    Packer<PieceEncoder> packed(out);
    checksum = ReadPieces(script, f, in, out, buffer, [&](const uint8_t* data, std::size_t n) {
      packed.Feed(data, n);
      bytesRead += n;
    });
    // A second read is needed because the pieces were never kept. It does not add to bytesRead
    // again, so each source byte is counted once.
    if (ShouldStore(packed.Finish(), in.size())) {
      out.Restart();
      Packer<StoredPieces> stored(out);
      uint32_t again = ReadPieces(script, f, in, out, buffer, [&](const uint8_t* data, std::size_t n) {
        stored.Feed(data, n);
      });
      stored.Finish();
      // ReadPieces already catches a change of size; this catches bytes that changed between the
      // two readings.
      if (again != checksum)
        ThrowChanged(script, f,
                     "changed while it was read: a second reading, to store it, gave other bytes");
    }
  }
  values.checksum = checksum ^ integrity;
  return values;
}
