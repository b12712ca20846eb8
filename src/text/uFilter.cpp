/*
 * Decides whether a text matches a pattern, comparing both in the same normalised form. A change
 * of pattern or options runs Prepare, which caches the normalised pattern and its words; Matches
 * then normalises only the text it is given. OnChange fires after Prepare, so a handler already
 * sees the new matching.
 */
#include "text/uFilter.h"

#include "text/uCharset.h"

namespace {

// The words are views into Text, which must outlive them; runs of blanks give no empty words.
std::vector<std::string_view> SplitWords(std::string_view Text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < Text.size()) {
    size_t end = Text.find(' ', i);
    if (end == std::string_view::npos) end = Text.size();
    if (end > i) words.push_back(Text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

}  // namespace

void TFilter::SetPattern(std::string_view Value) {
  if (Value == FPattern) return;
  FPattern = Value;
  Prepare();
  if (OnChange) OnChange();
}

void TFilter::SetOptions(const TFindOptions& Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  Prepare();
  if (OnChange) OnChange();
}

// Clears both values before one Prepare, so OnChange fires once, not twice.
void TFilter::Reset() {
  if (FPattern.empty() && FOptions == TFindOptions{}) return;
  FPattern.clear();
  FOptions = {};
  Prepare();
  if (OnChange) OnChange();
}

std::string TFilter::Normalize(std::string_view Text) const {
  std::string s(Text);
  if (FOptions.IgnoreDiacritics) ConvertCharset(s, csWindows1250, csASCII);
  if (FOptions.IgnoreCase) s = UpperCaseText(s);
  return s;
}

void TFilter::Prepare() {
  FNormalized = Normalize(FPattern);
  FWords.clear();
  for (std::string_view w : SplitWords(FNormalized)) FWords.emplace_back(w);
}

bool TFilter::Matches(std::string_view Text) const {
  if (FNormalized.empty()) return true;
  const std::string text = Normalize(Text);
  if (text.starts_with(FNormalized)) return true;
  // A one-character pattern matches only at the start, even with Intelligent.
  if (!FOptions.Intelligent || FNormalized.size() == 1) return false;
  if (text.find(FNormalized) != std::string::npos) return true;
  // "t i m p" finds "this is my pen": each word begins the word in its place.
  if (FWords.size() < 2) return false;
  std::vector<std::string_view> words = SplitWords(text);
  if (words.size() < FWords.size()) return false;
  for (size_t i = 0; i < FWords.size(); ++i)
    if (!words[i].starts_with(FWords[i])) return false;
  return true;
}
