#pragma once
// A text filter: a pattern with the find options, matched against texts
// after both are normalised. The find window edits it; the grid shows the
// rows that have a matching cell.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TFindOptions {
  bool IgnoreCase = true;
  bool IgnoreDiacritics = true;
  // Stored with the others; it does not change the matching.
  bool WholeWords = false;
  // A longer pattern may occur anywhere, or match word beginnings.
  bool Intelligent = true;
  bool operator==(const TFindOptions&) const = default;
};

class TFilter {
 public:
  const std::string& Pattern() const { return FPattern; }
  const TFindOptions& Options() const { return FOptions; }
  // Each raises OnChange when the value changed.
  void SetPattern(std::string_view Value);
  void SetOptions(const TFindOptions& Value);
  // Empty pattern and default options.
  void Reset();
  bool Empty() const { return FPattern.empty(); }
  // Text matches the pattern (always true for an empty pattern).
  bool Matches(std::string_view Text) const;
  // The text as the options compare it.
  std::string Normalize(std::string_view Text) const;

  std::function<void()> OnChange;

 private:
  void Prepare();
  std::string FPattern;
  TFindOptions FOptions;
  std::string FNormalized;
  std::vector<std::string> FWords;
};
