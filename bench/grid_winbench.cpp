// Fills a grid with many rows of five columns (the last one empty) and prints
// the time of DataChanged (hiding empty columns and a two-level sort in the
// locale's order) and of one full paint, next to sorting the same texts by
// the same two levels with std::stable_sort and plain byte comparison. Then
// one description becomes a megabyte long, and the paint and DataChanged are
// timed again against the plain ones.
//
//   grid_winbench [rows [rounds]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "kit/uDView.h"
#include "platform/uCollation.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"

#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

// Extension-like, description-like and number texts with many repeats, as a
// definitions list has them.
std::vector<std::vector<std::string>> MakeRows(int Count) {
  static const char* const Words[] = {"Text", "Picture", "Document", "Archive", "Sound", "Video", "Settings",
                                      "Source", "Web", "Data", "Font", "Program"};
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  std::vector<std::vector<std::string>> rows(static_cast<size_t>(Count));
  for (auto& r : rows) {
    std::string ext = ".";
    for (int i = 0, n = 2 + static_cast<int>(next() % 3); i < n; ++i) ext += static_cast<char>('a' + next() % 26);
    r = {ext, std::string(Words[next() % 12]) + " " + Words[next() % 12], std::to_string(next() % 1000),
         "C:\\Program Files\\" + std::string(Words[next() % 12]) + "\\app.exe", ""};
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  TApplication app;
  app.Initialize();
  TForm form(nullptr, "fBench");
  form.SetBounds(0, 0, 1040, 760);
  auto* grid = new TDView(&form, &form, "Grid");
  grid->SetBounds(0, 0, 1000, 700);
  auto rows = MakeRows(count);
  long long asked = 0;
  grid->OnGetData = [&](TComponent*, std::string& Data, int Col, int Row, const TDRect&) {
    ++asked;
    Data = rows[static_cast<size_t>(Row)][static_cast<size_t>(Col)];
  };
  for (const char* caption : {"Extension", "Description", "Size", "Program", "Note"}) grid->AddColumn(caption, 150);
  grid->SortBy = {1, 0};
  grid->SortBySwap = {false, true};
  grid->SetRowCount(count);
  form.Show();

  double changed = 1e30, paint = 1e30, baseline = 1e30, sortOnly = 1e30, hideOnly = 1e30;
  long long askedPerChange = 0;
  for (int round = 0; round < rounds; ++round) {
    asked = 0;
    auto t0 = Clock::now();
    grid->DataChanged();
    changed = std::min(changed, Ms(Clock::now() - t0));
    askedPerChange = asked;
    t0 = Clock::now();
    grid->FilterAndSort();
    sortOnly = std::min(sortOnly, Ms(Clock::now() - t0));
    t0 = Clock::now();
    grid->HideEmptyColumns();
    hideOnly = std::min(hideOnly, Ms(Clock::now() - t0));

    t0 = Clock::now();
    grid->Invalidate();
    UpdateWindow(grid->Handle());
    paint = std::min(paint, Ms(Clock::now() - t0));

    // The same two levels over the same texts: fetch, then one stable sort.
    t0 = Clock::now();
    std::vector<std::string> first(rows.size()), second(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      first[i] = rows[i][1];
      second[i] = rows[i][0];
    }
    std::vector<int32_t> index(rows.size());
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(), [&](int32_t a, int32_t b) {
      if (int c = first[static_cast<size_t>(a)].compare(first[static_cast<size_t>(b)])) return c < 0;
      return second[static_cast<size_t>(b)] < second[static_cast<size_t>(a)];
    });
    baseline = std::min(baseline, Ms(Clock::now() - t0));
  }

  // The locale's part: one collation key per distinct text of the two levels.
  std::set<std::string> texts;
  for (const auto& r : rows) texts.insert(r[0]), texts.insert(r[1]);
  double keysOnly = 1e30;
  for (int round = 0; round < rounds; ++round) {
    auto t0 = Clock::now();
    size_t bytes = 0;
    for (const std::string& t : texts) bytes += CollationKey(t).size();
    keysOnly = std::min(keysOnly, Ms(Clock::now() - t0) + (bytes == 0 ? 1 : 0));
  }

  // The first row shown gets a description of a megabyte.
  const size_t longRow = static_cast<size_t>(grid->RowOrder()[0]);
  while (rows[longRow][1].size() < (1u << 20)) rows[longRow][1] += " and a description that goes on";
  double longChanged = 1e30, longPaint = 1e30;
  for (int round = 0; round < rounds; ++round) {
    auto t0 = Clock::now();
    grid->DataChanged();
    longChanged = std::min(longChanged, Ms(Clock::now() - t0));
    grid->ScrollTo(0, grid->DisplayIndexOf(static_cast<int>(longRow)) * grid->RowHeight());
    t0 = Clock::now();
    grid->Invalidate();
    UpdateWindow(grid->Handle());
    longPaint = std::min(longPaint, Ms(Clock::now() - t0));
  }

  std::printf("Grid of %d rows, 5 columns (one empty), sorted by two levels; best of %d rounds\n", count, rounds);
  std::printf("  DataChanged            %9.1f ms  (%lld cells asked)\n", changed, askedPerChange);
  std::printf("    of which the sort      %9.1f ms\n", sortOnly);
  std::printf("    of which hiding        %9.1f ms\n", hideOnly);
  std::printf("  collation keys alone   %9.1f ms  (%zu distinct texts)\n", keysOnly, texts.size());
  std::printf("  one full paint         %9.1f ms\n", paint);
  std::printf("  std::stable_sort bytes %9.1f ms  (baseline)\n", baseline);
  std::printf("  DataChanged / baseline %9.2f\n", changed / baseline);
  std::printf("With one cell of 1 MB\n");
  std::printf("  DataChanged            %9.1f ms  (%.2f of the plain one)\n", longChanged, longChanged / changed);
  std::printf("  one full paint         %9.1f ms  (%.2f of the plain one)\n", longPaint, longPaint / paint);
  return 0;
}
