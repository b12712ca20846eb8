/*
 * Writes numbers, byte sizes, durations and dates as text in one of three styles. Scaled integers
 * go through FormatNumber, which splits the digits at the decimal point, and then Compose, which
 * adds the style's digits, groups, separator and sign; FloatText joins that path at either step.
 * The formatters share the globals LocaleSettings, Radix and UseThousandSeparator, so a text
 * depends on their values at the moment of the call. StartFormats has to run before style 2 can
 * follow the user's locale.
 */
#include "text/uOutputFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/uLocale.h"
#include "text/uInputFormat.h"
#include "text/uTranslate.h"

TLocaleSettings LocaleSettings;
int Radix = 10;
bool UseThousandSeparator = true;

namespace {

constexpr char DigitChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();


// The unit words of durations ("day", "weeks" ...) in the user's language.
std::string TranslateWord(const std::string& Word) { return Translate(Word); }

// The subtraction is unsigned, so the lowest int64_t gives 2^63 instead of overflowing.
uint64_t Magnitude(int64_t N) { return N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N); }

// A base outside 2..36 falls back to 10, which keeps DigitsOf inside DigitChars and away from a
// division by zero.
int ValidRadix(int Base) { return Base >= 2 && Base <= 36 ? Base : 10; }

std::string DigitsOf(uint64_t V, int Base) {
  std::string R;
  do {
    R += DigitChars[V % unsigned(Base)];
    V /= unsigned(Base);
  } while (V != 0);
  return std::string(R.rbegin(), R.rend());
}

// Works from the right: the first group has First digits, the others Further. With sizes 3 and 2,
// 1234567 becomes 12,34,567. A first size of 0 or an empty separator leaves the digits ungrouped.
std::string Grouped(const std::string& Digits, uint8_t Style) {
  if (Style == 0) return Digits;
  const bool Locale = Style == 2;
  const std::string& Sep = Locale ? LocaleSettings.ThousandSeparator : std::string(",");
  const int First = Locale ? LocaleSettings.ThousandGroup : 3;
  const int Further = Locale && LocaleSettings.ThousandGroup2 > 0 ? LocaleSettings.ThousandGroup2 : First;
  if (First <= 0 || Sep.empty()) return Digits;
  std::string R;
  size_t End = Digits.size();
  size_t Size = size_t(First);
  while (End > Size) {
    R.insert(0, Sep + Digits.substr(End - Size, Size));
    End -= Size;
    Size = size_t(Further);
  }
  R.insert(0, Digits.substr(0, End));
  return R;
}

const std::string& DecimalSeparatorOf(uint8_t Style) {
  static const std::string Point = ".";
  return Style == 2 ? LocaleSettings.DecimalSeparator : Point;
}

std::string WithSign(std::string X, bool Negative, uint8_t Style) {
  if (!Negative) return X;
  if (Style != 2) return "-" + X;
  const std::string& S = LocaleSettings.NegativeSign;
  switch (LocaleSettings.NegativeNumberMode) {
    case 0: return "(" + X + ")";
    case 2: return S + " " + X;
    case 3: return X + S;
    case 4: return X + " " + S;
    default: return S + X;
  }
}

// The number from its ASCII integer and fraction digits, in the style:
// native digits, leading zero, groups, decimal separator and sign.
std::string Compose(std::string IntPart, std::string Fraction, bool Negative, uint8_t Style, bool Group) {
  if (Style > 2) Style = 0;
  const bool LeadingZero = Style != 2 || LocaleSettings.LeadingZero == 1;
  // Only style 2 may leave out the zero, and not when there is no fraction either: ".5" is
  // possible, an empty text is not.
  if (IntPart.empty() && (LeadingZero || Fraction.empty())) IntPart = "0";
  // Digits are replaced before the separators go in, so no separator is touched.
  if (Style == 2 && LocaleSettings.NativeDigits.size() == 10)
    for (std::string* Part : {&IntPart, &Fraction})
      for (char& C : *Part)
        if (C >= '0' && C <= '9') C = LocaleSettings.NativeDigits[size_t(C - '0')];
  std::string R = Group ? Grouped(IntPart, Style) : IntPart;
  if (!Fraction.empty()) R += DecimalSeparatorOf(Style) + Fraction;
  return WithSign(std::move(R), Negative, Style);
}

// NumberText without the range check, in the given base.
std::string FormatNumber(int Decimals, uint8_t Style, int64_t N, int Base, bool Group) {
  // Widened before the negation, so the lowest int does not overflow. 64 digits is also the
  // longest a magnitude gets, in base 2.
  const size_t D = static_cast<size_t>(std::min(Decimals < 0 ? -int64_t(Decimals) : int64_t(Decimals), int64_t(64)));
  std::string Digits = DigitsOf(Magnitude(N), ValidRadix(Base));
  // Zeros fill up the fraction: 5 with 2 decimals becomes "05" and is written as 0.05, the integer
  // part being left empty for Compose.
  if (Digits.size() < D) Digits.insert(0, D - Digits.size(), '0');
  std::string Fraction = Digits.substr(Digits.size() - D);
  if (Decimals < 0)
    while (!Fraction.empty() && Fraction.back() == '0') Fraction.pop_back();
  return Compose(Digits.substr(0, Digits.size() - D), std::move(Fraction), N < 0, Style, Group);
}

// round(V * 10^Decimals / 2^Shift), half up, for V < 2^63 and Decimals 0..2,
// one decimal digit at a time so that nothing overflows.
uint64_t ScaledRound(uint64_t V, int Shift, int Decimals) {
  const uint64_t Mask = (uint64_t(1) << Shift) - 1;
  // 1536 with Shift 10 and 2 decimals: first 1, rest 512; then digit 5, rest 0; then digit 0, so
  // the result is 150.
  uint64_t Result = V >> Shift;
  uint64_t Rest = V & Mask;
  for (int I = 0; I < Decimals; ++I) {
    Rest *= 10;  // Rest < 2^60, so this fits
    Result = Result * 10 + (Rest >> Shift);
    Rest &= Mask;
  }
  if (Rest >= (uint64_t(1) << (Shift - 1))) ++Result;
  return Result;
}

std::string Padded(uint64_t V, size_t Width, char Fill = '0') {
  std::string S = std::to_string(V);
  if (S.size() < Width) S.insert(0, Width - S.size(), Fill);
  return S;
}

std::string TwoDigits(uint64_t V) { return Padded(V, 2); }

}  // namespace

void StartFormats() {
  // Filled as a local and assigned at the end; an item that is missing or unusable keeps its
  // default.
  TLocaleSettings S;
  auto Text = [](TLocaleItem Item, std::string& Target, bool AllowEmpty) {
    if (auto V = LocaleItem(Item); V && (AllowEmpty || !V->empty())) Target = *V;
  };
  auto Number = [](TLocaleItem Item, int& Target) {
    if (auto V = LocaleItem(Item); V && !V->empty() && (*V)[0] >= '0' && (*V)[0] <= '9')
      Target = TextToInt(*V);
  };
  // Compose picks native digits by byte index, so only a text of ten bytes will do.
  if (auto V = LocaleItem(TLocaleItem::NativeDigits); V && V->size() == 10) S.NativeDigits = *V;
  Text(TLocaleItem::DecimalSeparator, S.DecimalSeparator, false);
  Number(TLocaleItem::FractionDigits, S.FractionDigits);
  Text(TLocaleItem::ThousandSeparator, S.ThousandSeparator, true);
  if (auto V = LocaleItem(TLocaleItem::Grouping); V && !V->empty()) {
    size_t Pos = 1;
    S.ThousandGroup = ReadIntAt(*V, Pos);
    // "3;2;0" gives 3 and 2: the first read stops at the semicolon, and ++Pos steps over it before
    // the second. Without a semicolon the further size is 0, the same as the first.
    S.ThousandGroup2 = Pos <= V->size() && (*V)[Pos - 1] == ';' ? (++Pos, ReadIntAt(*V, Pos)) : 0;
  }
  Text(TLocaleItem::NegativeSign, S.NegativeSign, false);
  Text(TLocaleItem::PositiveSign, S.PositiveSign, true);
  Number(TLocaleItem::NegativeNumberMode, S.NegativeNumberMode);
  Number(TLocaleItem::LeadingZero, S.LeadingZero);
  Text(TLocaleItem::ListSeparator, S.ListSeparator, false);
  Text(TLocaleItem::TimeSeparator, S.TimeSeparator, false);
  LocaleSettings = std::move(S);
}

std::string NumberText(int Decimals, uint8_t Style, int64_t N) {
  // Both ends of the range stand for an overflow here and are not written as numbers.
  if (N == Int64Min || N == Int64Max) return std::string(OutOf64BitRange);
  if (Style == 0 && Radix == 10 && Decimals == 0) return std::to_string(N);
  return FormatNumber(Decimals, Style, N, Radix, UseThousandSeparator);
}

std::string NumToStr(int64_t N, int Decimals, uint8_t Style) {
  // This shortcut comes before the range check in NumberText, so in the plain form the two extreme
  // values are written as digits.
  if (Style == 0 && Radix == 10 && Decimals == 0) return std::to_string(N);
  return NumberText(Decimals, Style, N);
}

std::string NumToStr(int32_t N, uint8_t Style) { return NumToStr(int64_t(N), 0, Style); }

std::string MaskedNumberText(std::string_view Mask, int64_t N) {
  if (N == Int64Min || N == Int64Max) return std::string(OutOf64BitRange);
  const std::string Digits = DigitsOf(Magnitude(N), ValidRadix(Radix));
  std::string R(Mask);
  // Unused zeros of the mask stay, and digits that find no place are dropped: ("00:00", 123) gives
  // "01:23". The minus sign goes in front and takes no place of the mask.
  size_t Next = Digits.size();  // digits still to place, from the right
  for (size_t I = R.size(); I-- > 0;) {
    if (R[I] != '0') continue;  // other mask characters are kept as they are
    if (Next > 0) R[I] = Digits[--Next];
  }
  return N < 0 ? "-" + R : R;
}

namespace {

// Fixed-point digits of A (no sign) split at the point.
std::string FixedDigits(std::to_chars_result R, char* Buffer, std::string& Fraction) {
  std::string S(Buffer, R.ptr);
  const size_t Point = S.find('.');
  Fraction = Point == std::string::npos ? "" : S.substr(Point + 1);
  return S.substr(0, Point);
}

}  // namespace

// Multiplies A by the base until its fraction is negligible, counts the steps in K and lets
// FormatNumber put the point back: 0.5 becomes 5 with K = 1. A starting fraction of at most
// 5.6e-18 counts as zero.
std::string FloatText(uint8_t Style, long double X) {
  if (std::isnan(X)) return "NaN";
  if (std::isinf(X)) return X < 0 ? "-INF" : "INF";
  const int Base = ValidRadix(Radix);
  long double A = std::fabs(X);
  // Beyond the 64-bit range a value has no fraction worth writing: its whole
  // decimal digits are written instead.
  if (A >= 9223372036854775806.0L) {
    char Buffer[5000];  // room for the largest extended value
    std::string Fraction;
    const std::string Int =
        FixedDigits(std::to_chars(Buffer, std::end(Buffer), A, std::chars_format::fixed, 0), Buffer, Fraction);
    return Compose(Int, Fraction, X < 0, Style, false);
  }
  // Below this limit A can be multiplied once more and still fit in int64_t.
  const long double Limit = 9223372036854775807.0L / Base;
  long double Threshold = 5.6e-18L;
  int K = 0;
  while (A < Limit && A - std::floor(A) > Threshold) {
    A *= Base;
    Threshold *= Base;
    ++K;
  }
  const int64_t Scaled = static_cast<int64_t>(std::llround(A));
  // "Up to" K decimals drops the trailing zeros and a bare separator.
  return FormatNumber(-K, Style, X < 0 ? -Scaled : Scaled, Base, false);
}

// Non-finite values and other bases go to the extended form. The cast there picks that overload;
// without it the function would call itself without end.
std::string FloatText(uint8_t Style, double X) {
  // A double widened to extended carries its binary rounding error into
  // digits the extended algorithm writes (1.2 would become
  // 1.199999999999999956). The shortest decimal that reads back as the same
  // double is the same text wherever that algorithm gives a clean result.
  if (!std::isfinite(X) || ValidRadix(Radix) != 10) return FloatText(Style, static_cast<long double>(X));
  char Buffer[400];
  std::string Fraction;
  std::string Int =
      FixedDigits(std::to_chars(Buffer, std::end(Buffer), std::fabs(X), std::chars_format::fixed), Buffer, Fraction);
  if (Int == "0" && !Fraction.empty()) Int.clear();  // the leading zero is the style's choice
  return Compose(Int, Fraction, X < 0, Style, false);
}

// Shows up to three significant digits below 100 units: two decimals under 10, one under 100, none
// above. 1536 gives "1.5 KiB" in style 0. The base is fixed at 10, whatever Radix says.
std::string ByteSizeText(uint8_t Style, int64_t N) {
  static const char Units[] = "KMGTPE";
  const uint64_t M = Magnitude(N);
  std::string R;
  if (M < 1024) {
    R = FormatNumber(0, Style, int64_t(M), 10, UseThousandSeparator) + " byte" + (M == 1 ? "" : "s");
  } else {
    int K = 1;
    while (K < 6 && M >= (uint64_t(1) << (10 * (K + 1)))) ++K;
    const int Shift = 10 * K;
    // With K = 6, M is at most 8 units, so the first test decides and 100 << 60, too big for 64
    // bits, is not reached.
    const int Decimals = M < (uint64_t(10) << Shift) ? 2 : M < (uint64_t(100) << Shift) ? 1 : 0;
    R = FormatNumber(-Decimals, Style, int64_t(ScaledRound(M, Shift, Decimals)), 10, UseThousandSeparator) + " " + Units[K - 1] + "iB";
  }
  return N < 0 ? "-" + R : R;
}

std::string DurationText(int Mode, int Decimals, bool Pad, uint8_t Style, int64_t Milliseconds) {
  const bool Locale = Style == 2;
  const std::string TimeSep = Locale ? LocaleSettings.TimeSeparator : ":";
  const std::string DecimalSep = Locale ? LocaleSettings.DecimalSeparator : ".";
  std::string ListSep = Locale ? LocaleSettings.ListSeparator : ";";
  if (ListSep.empty() || ListSep.back() != ' ') ListSep += ' ';

  std::string R;
  if (Milliseconds < 0) R = "-";
  uint64_t Ms = Magnitude(Milliseconds);
  if (Mode < 0 || Mode > 4) Mode = 1;
  if (Mode == 0 && Ms >= 60000) Mode = 1;

  uint64_t Seconds = Ms / 1000;
  const uint64_t Fraction = Ms % 1000;
  if (Mode == 0) {
    R += std::to_string(Seconds);
  } else {
    uint64_t Hours = Seconds / 3600;
    const uint64_t Minutes = Seconds / 60 % 60;
    Seconds %= 60;
    if (Mode == 4) {
      uint64_t Days = Hours / 24;
      Hours %= 24;
      // Zero counts are left out. Each part ends in the list separator because the clock time
      // still follows.
      auto Part = [&](uint64_t Count, const char* Word) {
        if (Count >= 1) R += std::to_string(Count) + " " + TranslateWord(std::string(Word) + (Count == 1 ? "" : "s")) + ListSep;
      };
      // A year is 365 days and the rest is split into weeks: 400 days give 1 year and 5 weeks.
      Part(Days / 365, "year");
      Days %= 365;
      Part(Days / 7, "week");
      Part(Days % 7, "day");
    }
    bool HoursWritten = true;
    if (Mode == 3) {
      R += TwoDigits(Hours);
    } else if (Mode == 1 && Hours == 0) {
      HoursWritten = false;
      if (Pad) R += ' ';
    } else {
      R += Padded(Hours, Pad ? 2 : 1, ' ');
    }
    if (HoursWritten) R += TimeSep;
    if (Minutes > 9 || HoursWritten || Mode >= 2)
      R += TwoDigits(Minutes);
    else
      R += Padded(Minutes, Pad ? 2 : 1, ' ');
    R += TimeSep + TwoDigits(Seconds);
  }

  const int Places = Decimals < 0 ? -Decimals : Decimals;
  if (Places >= 1 && Places <= 3) {
    static const uint64_t Divisors[] = {0, 100, 10, 1};
    // Cuts instead of rounding and keeps leading zeros: 45 ms at two places is "04".
    std::string F = Padded(Fraction / Divisors[Places], size_t(Places));
    // With negative Decimals a whole second shows no fraction; otherwise Pad keeps the fixed
    // width, and without Pad trailing zeros go. 45 ms at one place then ends up empty and loses
    // its separator too.
    if (Decimals < 0) {
      if (Fraction == 0)
        F.clear();
      else if (!Pad)
        while (!F.empty() && F.back() == '0') F.pop_back();
    }
    if (!F.empty()) R += DecimalSep + F;
  }
  return R;
}

// A Value of 0 means no date and gives an empty text.
std::string DateText(uint8_t Style, TDateTime Value) {
  if (Value == 0) return {};
  const TDateTimeParts P = DecodeDateTime(Value);
  if (Style == 2) return LocaleDateText(P).value_or("unknown");
  return Padded(uint64_t(P.Year), 4) + "-" + TwoDigits(uint64_t(P.Month)) + "-" + TwoDigits(uint64_t(P.Day));
}

// Styles 0 and 1 rebuild the milliseconds of the day and use the hh:mm:ss layout of DurationText;
// in style 2 Decimals has no effect.
std::string TimeText(int Decimals, uint8_t Style, TDateTime Value) {
  const TDateTimeParts P = DecodeDateTime(Value);
  if (Style == 2) return LocaleTimeText(P).value_or("unknown");
  const int64_t Ms = ((int64_t(P.Hour) * 60 + P.Minute) * 60 + P.Second) * 1000 + P.Millisecond;
  return DurationText(3, Decimals, false, Style, Ms);
}

std::string DateTimeText(int Decimals, uint8_t Style, TDateTime Value) {
  if (Value == 0) return {};
  if (Style == 2) return LocaleDateTimeText(DecodeDateTime(Value)).value_or("unknown");
  return DateText(Style, Value) + " " + TimeText(Decimals, Style, Value);
}
