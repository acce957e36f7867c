#include "decompress/huffman_table.h"

#include "base/memory.h"

uint32_t HuffmanEntriesLive;
uint32_t HuffmanEntriesPeak;

namespace {

// Allocates a zero-filled table of 2^bits entries behind a header entry and
// returns its first entry; one try, no heap compaction. The header keeps the
// table's bits in its codeBits.
HuffmanEntry* AllocateTable(uint32_t bits) {
  uint32_t entries = (1u << bits) + 1;
  HuffmanEntry* block =
      static_cast<HuffmanEntry*>(AllocOnce(entries * sizeof(HuffmanEntry)));
  if (block == nullptr) return nullptr;
  block->codeBits = uint8_t(bits);
  HuffmanEntriesLive += entries;
  if (HuffmanEntriesLive > HuffmanEntriesPeak) HuffmanEntriesPeak = HuffmanEntriesLive;
  return block + 1;
}

HuffmanEntry*& NextInChain(HuffmanEntry* table) { return table[-1].subTable; }

}  // namespace

void FreeHuffmanTable(HuffmanEntry* root) {
  while (root != nullptr) {
    HuffmanEntry* next = NextInChain(root);
    HuffmanEntriesLive -= (1u << root[-1].codeBits) + 1;
    FreeBlock(root - 1);
    root = next;
  }
}

int BuildHuffmanTable(const uint32_t* lengths, uint32_t count,
                      uint32_t simpleCount, const uint16_t* bases,
                      const uint16_t* extras, HuffmanEntry** root,
                      uint32_t* rootBits) {
  // The end-of-block code's length; 16 (never limiting) without symbol 256.
  uint32_t endOfBlockBits = count > 256 ? lengths[256] : MaxCodeLength;

  uint32_t codesOfLength[MaxCodeLength + 1] = {};
  for (uint32_t s = 0; s < count; ++s) codesOfLength[lengths[s]]++;
  if (codesOfLength[0] == count) {  // no codes at all
    *root = nullptr;
    *rootBits = 0;
    return HuffmanComplete;
  }

  uint32_t shortest = 1, longest = MaxCodeLength;
  while (codesOfLength[shortest] == 0) ++shortest;
  while (codesOfLength[longest] == 0) --longest;
  uint32_t limit = *rootBits;  // bits of any one table
  if (limit < shortest) limit = shortest;
  if (limit > longest) limit = longest;

  // Over-subscription test; unused patterns of the longest length become
  // free codes, placed like codes but without a symbol.
  int32_t patterns = 1 << shortest;
  for (uint32_t j = shortest; j < longest; ++j) {
    patterns -= codesOfLength[j];
    if (patterns < 0) return HuffmanOversubscribed;
    patterns <<= 1;
  }
  patterns -= codesOfLength[longest];
  if (patterns < 0) return HuffmanOversubscribed;
  uint32_t freeCodes = uint32_t(patterns);
  codesOfLength[longest] += freeCodes;

  // Symbols with a code in canonical order: by length, then by symbol.
  uint16_t sorted[320];
  uint32_t offsets[MaxCodeLength + 2] = {};
  for (uint32_t k = 1; k <= MaxCodeLength; ++k)
    offsets[k + 1] = offsets[k] + codesOfLength[k] - (k == longest ? freeCodes : 0);
  uint32_t symbolsWithCode = offsets[MaxCodeLength + 1];
  for (uint32_t s = 0; s < count; ++s)
    if (lengths[s] != 0) sorted[offsets[lengths[s]]++] = uint16_t(s);

  // Levels of open tables: bits, first entry and the code prefix at opening.
  uint32_t levelBits[MaxCodeLength + 1];
  HuffmanEntry* levelTable[MaxCodeLength + 1];
  uint32_t levelPrefix[MaxCodeLength + 1];
  int level = -1;
  uint32_t covered = 0;  // bits covered by the levels above the current one
  uint32_t code = 0;     // current code, bit-reversed
  uint32_t next = 0;     // next symbol of sorted[]
  HuffmanEntry* lastTable = nullptr;
  *root = nullptr;

  for (uint32_t k = shortest; k <= longest; ++k) {
    for (uint32_t left = codesOfLength[k]; left > 0; --left) {
      // Open tables down to the one that holds codes of length k.
      while (k > covered + (level >= 0 ? levelBits[level] : 0)) {
        if (level >= 0) covered += levelBits[level];
        ++level;
        uint32_t z = longest - covered < limit ? longest - covered : limit;
        uint32_t j = k - covered;
        uint32_t f = 1u << j;
        if (f > left && j < z) {
          f -= left;
          for (;;) {
            if (++j == z) break;
            f <<= 1;
            if (f <= codesOfLength[covered + j]) break;
            f -= codesOfLength[covered + j];
          }
        }
        if (covered + j > endOfBlockBits && covered < endOfBlockBits)
          j = endOfBlockBits - covered;  // end exactly where end-of-block ends
        HuffmanEntry* table = AllocateTable(j);
        if (table == nullptr) {
          FreeHuffmanTable(*root);
          *root = nullptr;
          return HuffmanNoMemory;
        }
        if (lastTable == nullptr)
          *root = table;
        else
          NextInChain(lastTable) = table;
        lastTable = table;
        levelBits[level] = j;
        levelTable[level] = table;
        levelPrefix[level] = code & ((1u << covered) - 1);
        if (level > 0) {
          uint32_t upperBits = levelBits[level - 1];
          HuffmanEntry& link =
              levelTable[level - 1][levelPrefix[level] >> (covered - upperBits)];
          link.operation = uint8_t(OperationLinkBase + j);
          link.codeBits = uint8_t(upperBits);
          link.subTable = table;
        }
      }

      HuffmanEntry entry = {};
      entry.codeBits = uint8_t(k - covered);
      if (next >= symbolsWithCode) {
        entry.operation = InvalidCode;
      } else {
        uint32_t s = sorted[next++];
        if (s < simpleCount) {
          entry.operation = s < 256 ? OperationLiteral : OperationEndOfBlock;
          entry.value = uint16_t(s);
        } else {
          entry.operation = uint8_t(extras[s - simpleCount]);
          entry.value = bases[s - simpleCount];
        }
      }
      uint32_t size = 1u << levelBits[level];
      for (uint32_t i = code >> covered; i < size; i += 1u << (k - covered))
        levelTable[level][i] = entry;

      // Bit-reversed increment of the k-bit code.
      uint32_t bit = 1u << (k - 1);
      while (code & bit) {
        code ^= bit;
        bit >>= 1;
      }
      code ^= bit;

      // Back up to the level whose prefix the new code has.
      while ((code & ((1u << covered) - 1)) != levelPrefix[level]) {
        --level;
        covered -= levelBits[level];
      }
    }
  }
  *rootBits = levelBits[0];
  return freeCodes != 0 && longest > 1 ? HuffmanIncomplete : HuffmanComplete;
}
