/*
 * Sorts an index array together with its 32-bit keys, or through a comparison callback. The keyed
 * sorts work on the caller's arrays through TPairs, whose Swap moves an index and its key
 * together; MergeSort goes through a copy instead. Both SortIndex forms sort ascending first and
 * reverse afterwards, which also turns round the order of equal items.
 */
#include "text/uSorts.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TPairs {
  int32_t* Index;
  uint32_t* Keys;
  void Swap(size_t A, size_t B) {
    std::swap(Index[A], Index[B]);
    std::swap(Keys[A], Keys[B]);
  }
};

// Hoare partition around the middle key; recursion on the smaller part only,
// so the stack stays logarithmic even for adversarial keys.
void QuickSort(TPairs P, size_t Lo, size_t Hi) {
  while (Lo < Hi) {
    // The lower middle is never Hi, so J ends below Hi; both parts are then smaller than the range
    // and the loop ends.
    const uint32_t Pivot = P.Keys[Lo + (Hi - Lo) / 2];
    size_t I = Lo, J = Hi;
    for (;;) {
      while (P.Keys[I] < Pivot) ++I;
      while (P.Keys[J] > Pivot) --J;
      if (I >= J) break;
      P.Swap(I, J);
      ++I;
      --J;
    }
    // Lo..J and J+1..Hi
    if (J - Lo < Hi - J - 1) {
      QuickSort(P, Lo, J);
      Lo = J + 1;
    } else {
      QuickSort(P, J + 1, Hi);
      Hi = J;
    }
  }
}

void SiftDown(TPairs P, size_t Root, size_t Count) {
  for (;;) {
    size_t Child = 2 * Root + 1;
    if (Child >= Count) return;
    if (Child + 1 < Count && P.Keys[Child + 1] > P.Keys[Child]) ++Child;
    if (P.Keys[Root] >= P.Keys[Child]) return;
    P.Swap(Root, Child);
    Root = Child;
  }
}

void HeapSort(TPairs P, size_t Count) {
  // Items from Count / 2 on have no children, so building the heap starts just below them.
  for (size_t I = Count / 2; I-- > 0;) SiftDown(P, I, Count);
  for (size_t End = Count; End-- > 1;) {
    P.Swap(0, End);
    SiftDown(P, 0, End);
  }
}

// The strict comparison never swaps equal keys, so they keep their order.
void InsertionSort(TPairs P, size_t Count) {
  for (size_t I = 1; I < Count; ++I)
    for (size_t J = I; J > 0 && P.Keys[J - 1] > P.Keys[J]; --J) P.Swap(J - 1, J);
}

void MergeSort(TPairs P, size_t Count) {
  std::vector<std::pair<uint32_t, int32_t>> Items(Count);
  for (size_t I = 0; I < Count; ++I) Items[I] = {P.Keys[I], P.Index[I]};
  // Compares keys only; comparing whole pairs would order equal keys by index value.
  std::stable_sort(Items.begin(), Items.end(),
                   [](const auto& A, const auto& B) { return A.first < B.first; });
  for (size_t I = 0; I < Count; ++I) {
    P.Keys[I] = Items[I].first;
    P.Index[I] = Items[I].second;
  }
}

}  // namespace

void SortIndex(uint8_t Algorithm, bool Reverse, std::span<int32_t> Index, std::span<uint32_t> Keys) {
  const size_t Count = std::min(Index.size(), Keys.size());
  if (Count == 0) return;
  TPairs P{Index.data(), Keys.data()};
  switch (Algorithm) {
    case saHeap: HeapSort(P, Count); break;
    case saInsertion: InsertionSort(P, Count); break;
    case saMerge: MergeSort(P, Count); break;
    // Unknown algorithm values also get quick sort. Count - 1 relies on the zero check above.
    default: QuickSort(P, 0, Count - 1); break;
  }
  if (Reverse) {
    std::reverse(Index.begin(), Index.begin() + Count);
    std::reverse(Keys.begin(), Keys.begin() + Count);
  }
}

void SortIndex(bool Reverse, std::span<int32_t> Index, const TIndexCompare& Compare) {
  std::stable_sort(Index.begin(), Index.end(),
                   [&](int32_t A, int32_t B) { return Compare(A, B) < 0; });
  if (Reverse) std::reverse(Index.begin(), Index.end());
}
