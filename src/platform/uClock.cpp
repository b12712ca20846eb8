/*
 * Converts between calendar fields and a day number with a time fraction. EncodeDateTime and
 * DecodeDateTime go through days since 1970 and shift them by Epoch, the number for 1899-12-30.
 * Below zero the fraction still counts forward within its day, so both directions treat the sign
 * specially.
 */
#include "platform/uClock.h"

#include <cmath>

namespace {

constexpr int64_t MsPerDay = 86400000;

// Days from 0000-03-01 based civil calendar arithmetic (proleptic Gregorian).
int64_t DaysFromCivil(int64_t Y, int M, int D) {
  // Years start in March, which puts the leap day last; January and February belong to the
  // previous year.
  Y -= M <= 2;
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const int64_t YearOfEra = Y - Era * 400;
  const int64_t DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int64_t DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  // 1970-01-01 has Era 4 and DayOfEra 135080: 584388 + 135080 - 719468 = 0.
  return Era * 146097 + DayOfEra - 719468;  // days since 1970-01-01
}

void CivilFromDays(int64_t Z, int& Y, int& M, int& D) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const int64_t DayOfEra = Z - Era * 146097;
  // Takes out the leap days before dividing by 365; the last term keeps day 146096 in year 399.
  const int64_t YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
  const int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
  const int64_t MP = (5 * DayOfYear + 2) / 153;
  D = static_cast<int>(DayOfYear - (153 * MP + 2) / 5 + 1);
  M = static_cast<int>(MP < 10 ? MP + 3 : MP - 9);
  Y = static_cast<int>(YearOfEra + Era * 400 + (M <= 2));
}

const int64_t Epoch = DaysFromCivil(1899, 12, 30);
const int64_t FirstDay = DaysFromCivil(1, 1, 1) - Epoch;
const int64_t LastDay = DaysFromCivil(9999, 12, 31) - Epoch;

bool IsLeap(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

int DaysInMonth(int Y, int M) {
  static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return M == 2 && IsLeap(Y) ? 29 : Days[M - 1];
}

}  // namespace

TDateTime Now() { return EncodeDateTime(LocalNowParts()); }

// The month is tested before DaysInMonth uses it as a table index.
bool IsValidDateTime(const TDateTimeParts& P) {
  return P.Year >= 1 && P.Year <= 9999 && P.Month >= 1 && P.Month <= 12 && P.Day >= 1 &&
         P.Day <= DaysInMonth(P.Year, P.Month) && P.Hour >= 0 && P.Hour <= 23 && P.Minute >= 0 &&
         P.Minute <= 59 && P.Second >= 0 && P.Second <= 59 && P.Millisecond >= 0 && P.Millisecond <= 999;
}

TDateTime EncodeDateTime(const TDateTimeParts& P) {
  if (!IsValidDateTime(P)) return 0;
  const int64_t Day = DaysFromCivil(P.Year, P.Month, P.Day) - Epoch;
  // 1899-12-29 06:00 has Day -1 and Time 0.25, and is encoded as -1.25.
  const double Time = (((P.Hour * 60.0 + P.Minute) * 60.0 + P.Second) * 1000.0 + P.Millisecond) / MsPerDay;
  // Before the epoch the day counts down but the time of day still counts up.
  return Day >= 0 ? Day + Time : Day - Time;
}

TDateTimeParts DecodeDateTime(TDateTime Value) {
  TDateTimeParts P;
  if (std::isnan(Value)) return P;
  int64_t Day;
  int64_t Ms;
  if (Value >= double(LastDay + 1)) {
    Day = LastDay;
    Ms = MsPerDay - 1;
  } else if (Value <= double(FirstDay) - 1) {
    // Values between FirstDay - 1 and FirstDay are times within the first day, so clamping starts
    // a whole day lower.
    Day = FirstDay;
    Ms = 0;
  } else {
    const double Whole = std::trunc(Value);
    Day = static_cast<int64_t>(Whole);
    Ms = std::llround(std::fabs(Value - Whole) * MsPerDay);
    // Rounding reached midnight. The next day is Day + 1 for negative values too, as the time runs
    // forward there.
    if (Ms >= MsPerDay) {
      Ms = 0;
      ++Day;
    }
    if (Day > LastDay) {
      Day = LastDay;
      Ms = MsPerDay - 1;
    }
  }
  CivilFromDays(Day + Epoch, P.Year, P.Month, P.Day);
  P.Millisecond = static_cast<int>(Ms % 1000);
  P.Second = static_cast<int>(Ms / 1000 % 60);
  P.Minute = static_cast<int>(Ms / 60000 % 60);
  P.Hour = static_cast<int>(Ms / 3600000);
  return P;
}
