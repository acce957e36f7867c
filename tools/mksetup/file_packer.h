// One file of the script read in pieces: its checks, its record's values
// and its packed stream. The file is never held whole: each piece is
// checksummed and fed to the encoder on the way, and the checks that look
// at its content read it through a mapping.
#pragma once

#include <atomic>
#include <cstdint>

#include "mksetup/packing_queue.h"
#include "mksetup/setup_blocks.h"
#include "mksetup/setup_script.h"

constexpr std::size_t SourcePiece = std::size_t(256) << 10;  // a multiple of 4: checksums chain

// Checks the file as the build always has (readable, below 4 GB, what its
// marks say, its version where a check needs it, its times), then puts
// its stream into out (none for an external file): compressed, or stored
// when that is not smaller, read a second time then. bytesRead grows by the
// source bytes as they are packed. The values' checksum is combined with
// integrity; packedSize is left to the caller. Throws BuildError, also when
// the file grows, shrinks or changes while it is read.
RecordValues PackSourceFile(const SetupScript& script, const FileEntry& f, uint32_t integrity,
                            PackedOutput& out, std::atomic<uint64_t>& bytesRead);
