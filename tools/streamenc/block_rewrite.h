// Writes one block parsed from zlib's output again in our block layout.
#pragma once

#include "streamenc/deflate_parser.h"
#include "streamenc/stream_writer.h"

// Writes block with the same type, final flag, symbols and, for a dynamic
// block, the same code lengths, their run-length items and code-length code;
// only the order in which the code-length code lengths are sent changes.
// Aborts with a message if a dynamic block has more than 286 literal/length
// or 30 distance codes, which our layout cannot carry.
void RewriteBlock(StreamWriter& writer, const DeflateBlock& block);
