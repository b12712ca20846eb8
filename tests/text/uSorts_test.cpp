/*
 * Checks both forms of SortIndex: one sorts a key array and moves an index array along with it,
 * the other orders indexes through a comparator. The first is compared with std::sort over
 * generated key sets, in both directions; short literal cases then pin unequal lengths and
 * stability. Both forms work in place, so the original order has to be kept separately to judge
 * the result.
 */
#include "text/uSorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Seeding with Count makes the keys for a kind and size the same on every run, so a failure can be
// repeated.
std::vector<uint32_t> KeySet(const char* Kind, size_t Count) {
  std::mt19937 Random(Count);
  std::vector<uint32_t> Keys(Count);
  for (size_t I = 0; I < Count; ++I) {
    const std::string K = Kind;
    if (K == "random") Keys[I] = Random();
    if (K == "few") Keys[I] = Random() % 4;
    if (K == "equal") Keys[I] = 7;
    if (K == "ascending") Keys[I] = uint32_t(I);
    if (K == "descending") Keys[I] = uint32_t(Count - I);
    // Neighbours lie the whole unsigned range apart; comparing them as signed numbers would put
    // 0xFFFFFFFF before 0.
    if (K == "extremes") Keys[I] = I % 2 ? 0xFFFFFFFFu : 0;
  }
  return Keys;
}

TEST(Sorts, EveryAlgorithmSortsKeysAndCarriesIndexes) {
  for (int Algorithm : {0, 1, 2, 3, 9})
    for (const char* Kind : {"random", "few", "equal", "ascending", "descending", "extremes"})
      for (size_t Count : {0, 1, 2, 3, 17, 1000})
        for (bool Reverse : {false, true}) {
          const std::vector<uint32_t> Original = KeySet(Kind, Count);
          std::vector<uint32_t> Keys = Original;
          std::vector<int32_t> Index(Count);
          std::iota(Index.begin(), Index.end(), 0);
          SortIndex(uint8_t(Algorithm), Reverse, Index, Keys);

          std::vector<uint32_t> Expected = Original;
          std::sort(Expected.begin(), Expected.end());
          if (Reverse) std::reverse(Expected.begin(), Expected.end());
          ASSERT_EQ(Keys, Expected) << int(Algorithm) << " " << Kind << " " << Count << " " << Reverse;
          // Each index still sits beside its own key, and each appears once.
          std::vector<bool> Seen(Count);
          for (size_t I = 0; I < Count; ++I) {
            // Among equal keys the indexes may come in any order here, so this form is not
            // required to be stable.
            ASSERT_EQ(Original[size_t(Index[I])], Keys[I]);
            ASSERT_FALSE(Seen[size_t(Index[I])]);
            Seen[size_t(Index[I])] = true;
          }
        }
}

TEST(Sorts, OnlyTheCommonLengthIsSorted) {
  // Three indexes against four keys: the last key, 0, stays at the end although it is the
  // smallest.
  std::vector<uint32_t> Keys = {3, 1, 2, 0};
  std::vector<int32_t> Index = {0, 1, 2};
  SortIndex(saQuick, false, Index, Keys);
  EXPECT_EQ(Keys, (std::vector<uint32_t>{1, 2, 3, 0}));
  EXPECT_EQ(Index, (std::vector<int32_t>{1, 2, 0}));
}

TEST(Sorts, ComparatorVariantIsStable) {
  const std::vector<std::string> Items = {"b", "a", "c", "a", "b", "a"};
  std::vector<int32_t> Index = {0, 1, 2, 3, 4, 5};
  auto ByText = [&](int32_t A, int32_t B) { return Items[size_t(A)].compare(Items[size_t(B)]); };
  SortIndex(false, Index, ByText);
  EXPECT_EQ(Index, (std::vector<int32_t>{1, 3, 5, 0, 4, 2}));
  SortIndex(true, Index, ByText);
  // Sorted again (stable, so equal items keep their order), then reversed.
  EXPECT_EQ(Index, (std::vector<int32_t>{2, 4, 0, 5, 3, 1}));
  std::vector<int32_t> Empty;
  SortIndex(false, Empty, ByText);
  EXPECT_TRUE(Empty.empty());
}

}  // namespace
