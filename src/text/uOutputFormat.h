#pragma once
// Number, byte-size, duration and date texts.
//
// Number styles, passed as a byte:
//   0 plain: "." as decimal point, no grouping
//   1 "." as decimal point, "," between groups of 3
//   2 the user's locale (LocaleSettings)
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/uClock.h"

// The user's locale, read once by StartFormats; until then, and for every
// item the platform lacks, the defaults below.
struct TLocaleSettings {
  std::string NativeDigits = "0123456789";
  std::string DecimalSeparator = ".";
  int FractionDigits = 0;
  std::string ThousandSeparator = ",";
  int ThousandGroup = 3;   // first group size
  int ThousandGroup2 = 0;  // size of the further groups, 0 = same as the first
  std::string NegativeSign = "-";
  std::string PositiveSign = "+";
  int NegativeNumberMode = 1;  // 0 "(x)", 1 "-x", 2 "- x", 3 "x-", 4 "x -"
  int LeadingZero = 2;         // 1 = a "0" before the decimal separator
  std::string ListSeparator = ";";
  std::string TimeSeparator = ":";
};
extern TLocaleSettings LocaleSettings;

// Callers set these temporarily and restore them.
extern int Radix;                  // 2..36, default 10
extern bool UseThousandSeparator;  // default true

// Reads the user's locale into LocaleSettings. The program entry calls it
// once, before any window or log line is made.
void StartFormats();

constexpr std::string_view OutOf64BitRange = "Out of 64-bit range";

// N written in Radix and read as N / 10^|Decimals|. Positive Decimals show
// every fraction digit, negative ones "up to" that many.
std::string NumberText(int Decimals, uint8_t Style, int64_t N);
// Plain decimal for style 0, radix 10 and no decimals; otherwise NumberText.
std::string NumToStr(int64_t N, int Decimals, uint8_t Style);
std::string NumToStr(int32_t N, uint8_t Style);
// The digits of |N| fill a mask of "0"s from the right: ("0000", 12345) gives "2345".
std::string MaskedNumberText(std::string_view Mask, int64_t N);
// Decimal text of X without grouping: as many fraction digits as the value
// needs, no trailing zeros. The double form writes the shortest text that
// reads back as the same double.
std::string FloatText(uint8_t Style, long double X);
std::string FloatText(uint8_t Style, double X);
// "1 byte", "300 bytes", "1.5 KiB", "128 KiB" ...
std::string ByteSizeText(uint8_t Style, int64_t N);

// Duration modes: 0 seconds below a minute else as 1; 1 [h:]m:ss;
// 2 h:mm:ss; 3 hh:mm:ss; 4 years, weeks and days, then h:mm:ss.
std::string DurationText(int Mode, int Decimals, bool Pad, uint8_t Style, int64_t Milliseconds);
std::string DateText(uint8_t Style, TDateTime Value);
std::string TimeText(int Decimals, uint8_t Style, TDateTime Value);
std::string DateTimeText(int Decimals, uint8_t Style, TDateTime Value);
