/*
 * Byte-wise text helpers for searching, trimming, splitting, replacing and turning names into
 * captions. Letter case and character classes cover ASCII only. Positions handed in and out count
 * from 1, and a search returns 0 when nothing is found. ReadToChar and ReadLineAt move the
 * caller's Pos past the separator, ready for the next call, with Text.size() + 1 as the end.
 */
#include "text/uStrings.h"

#include <algorithm>

namespace {

// Everything starts as ccOther, which bytes from 128 on keep; the underscore counts as a letter.
constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> T{};
  for (auto& C : T) C = ccOther;
  for (int C = 'A'; C <= 'Z'; ++C) T[C] = ccLetter;
  for (int C = 'a'; C <= 'z'; ++C) T[C] = ccLetter;
  T['_'] = ccLetter;
  T['\t'] = ccBlank;
  T[' '] = ccBlank;
  T['\n'] = ccLineEnd;
  T['\r'] = ccLineEnd;
  for (int C = '0'; C <= '9'; ++C) T[C] = ccDigit;
  return T;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLower(char C) { return C >= 'a' && C <= 'z'; }
bool IsUpper(char C) { return C >= 'A' && C <= 'Z'; }
char ToUpper(char C) { return IsLower(C) ? static_cast<char>(C - 'a' + 'A') : C; }
char ToLower(char C) { return IsUpper(C) ? static_cast<char>(C - 'A' + 'a') : C; }

}  // namespace

const std::array<uint8_t, 256> CharClasses = MakeCharClasses();

size_t FindFrom(std::string_view Pattern, std::string_view Text, size_t From) {
  return FindFrom(Pattern, Text, From, Text.size());
}

// From and To bound where a match may start, and their order sets the direction: "a" in "banana"
// is found at 2 when searching from 1 to 6, and at 6 when searching from 6 to 1.
size_t FindFrom(std::string_view Pattern, std::string_view Text, size_t From, size_t To) {
  if (Pattern.empty() || Text.size() < Pattern.size()) return 0;
  // Start positions (0-based) where the whole pattern still fits in the text.
  const size_t Last = Text.size() - Pattern.size();
  const size_t A = From > 0 ? From - 1 : 0;
  const size_t B = To > 0 ? To - 1 : 0;
  if (To >= From) {
    for (size_t P = A; P <= std::min(B, Last); ++P)
      if (Text.compare(P, Pattern.size(), Pattern) == 0) return P + 1;
  } else {
    if (B > Last) return 0;
    // Tests B itself last, and still ends properly for the unsigned P when B is 0.
    for (size_t P = std::min(A, Last) + 1; P-- > B;)
      if (Text.compare(P, Pattern.size(), Pattern) == 0) return P + 1;
  }
  return 0;
}

std::string DeleteChars(std::string_view Text, char C) {
  std::string R;
  R.reserve(Text.size());
  for (char Ch : Text)
    if (Ch != C) R += Ch;
  return R;
}

std::string QuoteText(std::string_view Text) {
  std::string R;
  R.reserve(Text.size() + 2);
  R += '"';
  R += Text;
  R += '"';
  return R;
}

// Each end is handled alone, so an unpaired quote is removed too; inner quotes stay as they are.
std::string UnquoteText(std::string_view Text) {
  if (!Text.empty() && Text.front() == '"') Text.remove_prefix(1);
  if (!Text.empty() && Text.back() == '"') Text.remove_suffix(1);
  return std::string(Text);
}

std::string TrimBlanks(std::string_view Text) {
  auto Blank = [](char C) {
    return C == '\0' || C == '\t' || C == '\n' || C == '\v' || C == '\r' || C == ' ';
  };
  while (!Text.empty() && Blank(Text.front())) Text.remove_prefix(1);
  while (!Text.empty() && Blank(Text.back())) Text.remove_suffix(1);
  return std::string(Text);
}

std::string DeleteLastChars(std::string_view Text, size_t N) {
  // Limiting N keeps the unsigned subtraction from wrapping; a larger N gives an empty text.
  return std::string(Text.substr(0, Text.size() - std::min(N, Text.size())));
}

std::string StripTrailingDigits(std::string_view Text) {
  size_t L = Text.size();
  while (L > 0 && IsDigit(Text[L - 1])) --L;
  // "Edit_12" gives "Edit". The underscore goes only if digits followed it, so "Edit_" stays.
  if (L < Text.size() && L > 0 && Text[L - 1] == '_') --L;
  return std::string(Text.substr(0, L));
}

char FirstChar(std::string_view Text) { return Text.empty() ? '\0' : Text.front(); }
char LastChar(std::string_view Text) { return Text.empty() ? '\0' : Text.back(); }
char CharAt(std::string_view Text, size_t I) {
  return I >= 1 && I <= Text.size() ? Text[I - 1] : '\0';
}

std::string ReadToChar(std::string_view Text, size_t& Pos, char C) {
  if (Pos < 1) Pos = 1;
  if (Pos > Text.size()) {
    Pos = Text.size() + 1;
    return {};
  }
  const size_t Start = Pos - 1;
  size_t End = Text.find(C, Start);
  if (End == std::string_view::npos) End = Text.size();
  Pos = End + 2;
  // Without a separator, End + 2 lies one beyond the end position.
  if (Pos > Text.size() + 1) Pos = Text.size() + 1;
  return std::string(Text.substr(Start, End - Start));
}

std::string ReadLineAt(std::string_view Text, size_t& Pos) {
  if (Pos < 1) Pos = 1;
  if (Pos > Text.size()) {
    Pos = Text.size() + 1;
    return {};
  }
  const size_t Start = Pos - 1;
  size_t End = Text.find_first_of("\r\n", Start);
  if (End == std::string_view::npos) End = Text.size();
  size_t Next = End;
  if (Next < Text.size()) {
    if (Text[Next] == '\r' && Next + 1 < Text.size() && Text[Next + 1] == '\n')
      Next += 2;
    else
      Next += 1;
  }
  Pos = Next + 1;
  return std::string(Text.substr(Start, End - Start));
}

bool StartsWith(std::string_view Prefix, std::string_view Text) {
  return Text.substr(0, Prefix.size()) == Prefix;
}

bool SameTextAscii(std::string_view A, std::string_view B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) { return ToLower(X) == ToLower(Y); });
}

std::string LowerCaseAscii(std::string_view Text) {
  std::string R(Text);
  for (char& C : R) C = ToLower(C);
  return R;
}

std::string Capitalize(std::string_view Text) {
  std::string R(Text);
  for (size_t I = 0; I < R.size(); ++I) R[I] = I == 0 ? ToUpper(R[I]) : ToLower(R[I]);
  return R;
}

void ReplaceAll(std::string& Text, std::string_view Find, std::string_view Replacement) {
  if (Find.empty()) return;
  size_t P = 0;
  while ((P = Text.find(Find, P)) != std::string::npos) {
    Text.replace(P, Find.size(), Replacement);
    // Steps over the inserted text; otherwise replacing "a" by "aa" would never end.
    P += Replacement.size();
  }
}

// Works in one pass, so replacements are not searched again. With "ab" and "abc" to find, the text
// "abc" has only its "ab" replaced, as that match ends first. Of patterns ending at the same place
// the first listed wins.
void ReplaceMany(std::string& Text, const std::vector<std::string>& Finds,
                 const std::vector<std::string>& Replacements) {
  const size_t Count = std::min(Finds.size(), Replacements.size());
  std::string R;
  R.reserve(Text.size());
  size_t Copied = 0;  // text before this has been handled
  // The first pattern to complete is the one whose match ends first; a match
  // never reaches back into text already replaced.
  for (size_t End = 1; End <= Text.size(); ++End) {
    for (size_t K = 0; K < Count; ++K) {
      const std::string& F = Finds[K];
      if (F.empty() || F.size() > End - Copied) continue;
      const size_t Start = End - F.size();
      if (Text.compare(Start, F.size(), F) != 0) continue;
      R.append(Text, Copied, Start - Copied);
      R += Replacements[K];
      Copied = End;
      break;
    }
  }
  R.append(Text, Copied, std::string::npos);
  Text = std::move(R);
}

// A doubled & stands for a plain one and is skipped as a pair: "A && &B" gives 'B'.
char AcceleratorKey(std::string_view Text) {
  for (size_t I = 0; I + 1 < Text.size(); ++I)
    if (Text[I] == '&') {
      if (Text[I + 1] != '&') return Text[I + 1];
      ++I;
    }
  return 0;
}

// "Save && E&xit" becomes "Save & Exit"; a single & at the end is dropped.
std::string RemoveAccelerators(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '&') {
      R += Text[I];
    } else if (I + 1 < Text.size() && Text[I + 1] == '&') {
      R += '&';
      ++I;
    }
  }
  return R;
}

std::string AddSpaces(std::string_view Text) {
  std::string R;
  R.reserve(Text.size() + 4);
  for (size_t I = 0; I < Text.size(); ++I) {
    // Breaks only between a lower and an upper case letter: "FindNextURL" gives "Find Next URL".
    if (I > 0 && IsUpper(Text[I]) && IsLower(Text[I - 1])) R += ' ';
    R += Text[I];
  }
  return R;
}

std::string PluralS(int64_t N) { return N == 1 || N == -1 ? "" : "s"; }

void WithBackslash(std::string& Path) {
  // An empty path stays empty, since a lone backslash would mean the root.
  if (!Path.empty() && Path.back() != '\\') Path += '\\';
}

namespace {
std::string EnumName(std::string_view Name, bool Spaced) {
  // Drops a two-letter prefix, "saQuick" to "Quick". The limit covers shorter names, which end up
  // empty.
  Name.remove_prefix(std::min<size_t>(2, Name.size()));
  return Spaced ? AddSpaces(Name) : std::string(Name);
}
}  // namespace

void EnumNames(std::span<const std::string_view> ValueNames, std::vector<std::string>& Names,
               bool Spaced) {
  Names.clear();
  for (auto N : ValueNames) Names.push_back(EnumName(N, Spaced));
}

void EnumNames(std::span<const char* const> ValueNames, std::vector<std::string>& Names,
               bool Spaced) {
  Names.clear();
  // A null name gives an empty entry, so Names keeps the positions of ValueNames.
  for (const char* N : ValueNames) Names.push_back(EnumName(N ? N : "", Spaced));
}

std::string ControlKey(std::string_view Name) {
  // Upper serves only the comparison; the result is cut from Name and keeps its case: "ButtonOk"
  // gives "Ok". Without a known prefix the trailing digits go instead.
  std::string Upper(Name);
  for (char& C : Upper) C = ToUpper(C);
  for (std::string_view Prefix : {"DBUTTON", "BUTTON", "COMBOBOX", "EDIT", "MEMO"})
    if (StartsWith(Prefix, Upper)) return std::string(Name.substr(Prefix.size()));
  return StripTrailingDigits(Name);
}

std::string IdentifierText(std::string_view Text) {
  std::string R;
  for (char C : Text)
    if (CharClass(C) == ccLetter || CharClass(C) == ccDigit) R += C;
  // An empty result or one starting with a digit gets an N in front: "2nd row" gives "N2ndrow".
  if (R.empty() || IsDigit(R.front())) R.insert(R.begin(), 'N');
  return R;
}

uint32_t TextHash(std::string_view Text) {
  uint32_t H = 0;
  // Wraps modulo 2^32. The unsigned char makes bytes from 128 on count the same whether or not
  // char is signed.
  for (unsigned char C : Text) H = H * 31u + C;
  return H;
}

// Non-digits give 0 as well, so a caller has to tell them from '0' and check the value against its
// base, as letters reach 35.
int DigitValue(char C) {
  if (IsDigit(C)) return C - '0';
  if (IsUpper(C)) return C - 'A' + 10;
  if (IsLower(C)) return C - 'a' + 10;
  return 0;
}
