// Multi-level decoding tables of canonical prefix codes.
//
// A table of b bits has 2^b HuffmanEntry slots, allocated zero-filled with one
// extra header entry in front; the header's subTable links the next table
// allocated for the same code, so a code is released by walking that chain
// from its root. A code longer than a table's bits continues in a sub-table
// linked from the entry that its first bits select.
#pragma once

#include <cstdint>

// HuffmanEntry, field by field:
//   operation  16 literal (and every symbol of an all-simple code)
//              15 end of block
//              0-14 length or distance: that many extra bits follow
//              17-32 link to a sub-table of (operation - 16) bits
//              InvalidCode: no symbol
//   codeBits   the bits of the code that this entry's table covers; in a
//              link, the bits of the table that holds the link
//   value      literal, symbol, base length or base distance
//   subTable   in a link: the first entry of the sub-table
struct HuffmanEntry {
  uint8_t operation;
  uint8_t codeBits;
  union {
    uint16_t value;
    HuffmanEntry* subTable;
  };
};

// In the 32-bit program an entry takes 8 bytes: a dynamic literal/length root
// of 9 bits is 4 KB.
static_assert(sizeof(void*) != 4 || sizeof(HuffmanEntry) == 8,
              "entry layout of the 32-bit program");

constexpr uint8_t OperationLiteral = 16;
constexpr uint8_t OperationEndOfBlock = 15;
constexpr uint8_t OperationLinkBase = 16;  // link: 16 + sub-table bits
constexpr uint8_t InvalidCode = 100;

constexpr uint32_t MaxCodeLength = 16;

// Results of BuildHuffmanTable.
enum HuffmanBuildResult : int {
  HuffmanComplete = 0,        // complete, longest code 1 bit, or no codes
  HuffmanIncomplete = 1,      // free patterns, longest code above 1 bit; built
  HuffmanOversubscribed = 2,  // nothing allocated
  HuffmanNoMemory = 3,        // tables made so far released
};

// Builds the tables of the code given by lengths[0..count) (0 = no code).
// Symbols below simpleCount are simple (operation 16 below 256, 15 from 256
// on, value = symbol); the others take bases[s - simpleCount] and the low 8
// bits of extras[s - simpleCount] as operation. *rootBits: the requested root
// bits in, the root table's bits out (0 when the code has no codes, and then
// *root is null). When there are more than 256 symbols, no table reaches
// beyond the end-of-block code (symbol 256), so decoding it never looks at
// bits behind it.
int BuildHuffmanTable(const uint32_t* lengths, uint32_t count,
                      uint32_t simpleCount, const uint16_t* bases,
                      const uint16_t* extras, HuffmanEntry** root,
                      uint32_t* rootBits);

// Releases every table of the chain that starts at root; null does nothing.
void FreeHuffmanTable(HuffmanEntry* root);

// Entries (headers included) of all tables alive now, and the most alive at
// once since the last reset: how much table memory a decode needs.
extern uint32_t HuffmanEntriesLive;
extern uint32_t HuffmanEntriesPeak;
