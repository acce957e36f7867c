/*
 * Sends a parsed deflate block back through StreamWriter. Stored and fixed blocks take one call
 * each; a dynamic block is written as its header, then its code-length description, then its
 * symbols.
 */
#include "streamenc/block_rewrite.h"

#include "streamenc/deflate_tables.h"
#include "streamenc/require.h"

void RewriteBlock(StreamWriter& writer, const DeflateBlock& block) {
  switch (block.type) {
    case DeflateStored:
      writer.StoredBlock(block.stored, block.final);
      break;
    case DeflateFixed:
      writer.FixedBlock(block.symbols, block.final);
      break;
    case DeflateDynamic:
      // The parser keeps counts up to 288 and 32, so the limits are checked here, before any bit
      // of the block is written.
      STREAMENC_REQUIRE(block.distLengths.size() <= DistanceCodeCount,
                        "dynamic block with more than 30 distance codes");
      STREAMENC_REQUIRE(
          block.litlenLengths.size() <= 286,
          "dynamic block with more than 286 literal/length codes");
      writer.BlockHeader(DynamicBlockType, block.final);
      writer.DynamicHeader(int(block.litlenLengths.size()),
                           int(block.distLengths.size()),
                           block.codeLengthLengths, block.codeLengthSymbols);
      writer.Symbols(block.symbols, block.litlenLengths, block.distLengths);
      break;
  }
}
