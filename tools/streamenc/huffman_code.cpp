#include "streamenc/huffman_code.h"

#include <cassert>
#include <functional>
#include <queue>
#include <utility>

std::vector<uint16_t> CanonicalCodes(const uint8_t* lengths, size_t count) {
  int lengthCount[16] = {};
  for (size_t s = 0; s < count; ++s) {
    assert(lengths[s] <= 15);
    ++lengthCount[lengths[s]];
  }
  lengthCount[0] = 0;
  uint32_t next[16] = {};
  uint32_t code = 0;
  for (int bits = 1; bits <= 15; ++bits) {
    code = (code + lengthCount[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<uint16_t> codes(count, 0);
  for (size_t s = 0; s < count; ++s) {
    if (lengths[s] != 0) codes[s] = uint16_t(next[lengths[s]]++);
  }
  return codes;
}

namespace {

// Plain Huffman code lengths of the used symbols, without a limit. Ties are
// broken by node number so that the result does not depend on the library.
std::vector<uint8_t> UnlimitedLengths(
    const std::vector<uint32_t>& frequencies) {
  size_t symbols = frequencies.size();
  std::vector<size_t> parent;
  using Entry = std::pair<uint64_t, size_t>;  // weight, node
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
  std::vector<size_t> leafNode(symbols, SIZE_MAX);
  for (size_t s = 0; s < symbols; ++s) {
    if (frequencies[s] == 0) continue;
    leafNode[s] = parent.size();
    queue.push({frequencies[s], parent.size()});
    parent.push_back(SIZE_MAX);
  }
  std::vector<uint8_t> lengths(symbols, 0);
  if (parent.size() == 1) {
    for (size_t s = 0; s < symbols; ++s) {
      if (leafNode[s] != SIZE_MAX) lengths[s] = 1;
    }
    return lengths;
  }
  while (queue.size() > 1) {
    Entry a = queue.top();
    queue.pop();
    Entry b = queue.top();
    queue.pop();
    size_t node = parent.size();
    parent.push_back(SIZE_MAX);
    parent[a.second] = node;
    parent[b.second] = node;
    queue.push({a.first + b.first, node});
  }
  for (size_t s = 0; s < symbols; ++s) {
    if (leafNode[s] == SIZE_MAX) continue;
    int depth = 0;
    for (size_t n = leafNode[s]; parent[n] != SIZE_MAX; n = parent[n]) ++depth;
    lengths[s] = uint8_t(depth > 255 ? 255 : depth);
  }
  return lengths;
}

}  // namespace

std::vector<uint8_t> HuffmanLengths(const std::vector<uint32_t>& frequencies,
                                    int maxBits) {
  assert(maxBits >= 1 && maxBits <= 15);
  // Flattening the frequencies until the tree is shallow enough always ends:
  // with all frequencies 1 the tree is balanced and fits when the used
  // symbols do.
  std::vector<uint32_t> weights = frequencies;
  for (;;) {
    std::vector<uint8_t> lengths = UnlimitedLengths(weights);
    bool fits = true;
    for (uint8_t length : lengths) fits = fits && length <= maxBits;
    if (fits) return lengths;
    for (uint32_t& w : weights) {
      if (w != 0) w = (w >> 1) | 1;
    }
  }
}
