// Packs the files on several threads and writes their streams into the
// spool in list order, so that the data does not depend on the number of
// threads.
//
// Workers take the files in list order. The file at the head of the line
// (the first one not yet written whole) has its bytes written to the spool
// by the calling thread as they come; a later file's bytes wait in memory,
// all such files together up to WaitingBudget, beyond which their workers
// wait until their file is at the head. The head's own worker never waits
// for that budget, only for the spool to take HeadBudget bytes, so the line
// always moves. An error of a file is raised when that file reaches the
// head, after those before it are written: the same error whatever the
// number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "mksetup/byte_buffer.h"
#include "mksetup/file_spool.h"

constexpr std::size_t WaitingBudget = std::size_t(8) << 20;
constexpr std::size_t HeadBudget = std::size_t(2) << 20;

// Where the packing of one file puts its stream.
class PackedOutput {
 public:
  virtual ~PackedOutput() = default;
  // The next bytes of the stream; may wait for memory to be given back.
  virtual void Put(Bytes bytes) = 0;
  // Drops every byte put so far for this file: its stream starts again.
  virtual void Restart() = 0;
  // Ends the packing (by an exception of its own) when the build has
  // stopped; called between pieces of the source.
  virtual void Poll() = 0;
};

using PackFunction = std::function<void(std::size_t index, PackedOutput& out)>;

// Runs pack for the files 0 to count - 1 on jobs threads (at most one per
// file), their streams back to back from offset 0 of the spool;
// packedSizes[i] is file i's stream size. tick is called on the calling
// thread with the number of files written, as they are written and at least
// ten times a second in between. Returns the data's size. Rethrows the
// first file's error in list order.
uint64_t PackInOrder(std::size_t count, unsigned jobs, const PackFunction& pack, FileSpool& spool,
                     std::vector<uint64_t>* packedSizes,
                     const std::function<void(std::size_t filesDone)>& tick);
