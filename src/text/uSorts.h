#pragma once
// Index sorts: an array of indexes carried along with its keys, or ordered
// through a comparison of the indexed items.
#include <cstdint>
#include <functional>
#include <span>

enum TSortAlgorithm : uint8_t {
  saQuick = 0,  // middle pivot, not stable
  saHeap = 1,
  saInsertion = 2,
  saMerge = 3,  // stable
};

// Sorts Keys ascending and carries Index along (both of the same length;
// only the common length is sorted). With Reverse both arrays end reversed.
void SortIndex(uint8_t Algorithm, bool Reverse, std::span<int32_t> Index, std::span<uint32_t> Keys);

// Compare(A, B) < 0 when the item of index A goes before that of index B.
using TIndexCompare = std::function<int(int32_t A, int32_t B)>;
// Stable: indexes of equal items keep their order. With Reverse the result
// is reversed afterwards.
void SortIndex(bool Reverse, std::span<int32_t> Index, const TIndexCompare& Compare);
