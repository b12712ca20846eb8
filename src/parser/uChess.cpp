#include "parser/uChess.h"

#include <array>
#include <cmath>
#include <limits>

#include "parser/uNamespace.h"

namespace {

constexpr char Group[] = "Chess";
using TArgs = std::span<const TVector>;

// Rating differences for the score fractions 1.00, 0.99 ... 0.50.
constexpr std::array<int, 51> Differences{765, 677, 589, 538, 501, 470, 444, 422, 401, 383, 368, 351, 336,
                                          322, 309, 296, 284, 273, 262, 251, 240, 230, 220, 211, 202, 193,
                                          184, 175, 166, 158, 149, 141, 133, 125, 117, 110, 102, 95,  87,
                                          80,  72,  65,  57,  50,  43,  36,  29,  21,  14,  7,   0};

// The rating difference that makes P the expected score.
int EloDiff(long double P) {
  if (P <= 0) return -Differences[0];
  if (P >= 1) return Differences[0];
  const auto Percent = static_cast<size_t>(RoundInt64(100 * P));
  return P >= 0.5L ? Differences[100 - Percent] : -Differences[Percent];
}

// The expected score, in hundredths, whose difference is nearest to D; the
// first of equally near ones.
long double InverseEloDiff(long double D) {
  long double Best = 0;
  long double BestDistance = std::numeric_limits<long double>::infinity();
  for (int i = 0; i <= 100; ++i) {
    const long double P = i / 100.0L;
    const long double Distance = std::fabs(EloDiff(P) - D);
    if (Distance < BestDistance) {
      Best = P;
      BestDistance = Distance;
    }
  }
  return Best;
}

TVector Elo(TArgs Args) {
  const size_t N = Args.size();
  if (N == 0) return {};
  if (N == 1) return SingleValue(EloDiff(FirstValue(Args[0])));
  long double Ratings = 0;
  for (const TVector& L : Args.first(N - 1)) Ratings += FirstValue(L);
  return SingleValue((Ratings + EloDiff(FirstValue(Args[N - 1]))) / (N - 1));
}

TVector ArcElo(TArgs Args) {
  long double D = 0;
  for (const TVector& L : Args) D += FirstValue(L);
  return SingleValue(InverseEloDiff(D));
}

// With an odd count (your rating, then pairs of opponent rating and result)
// the performance; with an even count (coefficient, your rating, pairs) the
// rating change. Opponents rated 0 or below do not count.
TVector Rating(TArgs Args) {
  const size_t N = Args.size();
  if (N < 3) return {};
  const bool Change = N % 2 == 0;
  const long double Coefficient = Change ? FirstValue(Args[0]) : 0;
  const long double Yours = FirstValue(Args[Change ? 1 : 0]);
  long double Opponents = 0, Results = 0;
  int64_t Games = 0;
  for (size_t i = Change ? 2 : 1; i + 1 < N; i += 2) {
    long double Opponent = FirstValue(Args[i]);
    if (!(Opponent > 0)) continue;
    // A far weaker opponent counts as 300 below your rating.
    if (Change && Opponent < Yours - 300) Opponent = Yours - 300;
    Opponents += Opponent;
    Results += FirstValue(Args[i + 1]);
    ++Games;
  }
  if (Games == 0) return {};
  const auto Average = static_cast<long double>(RoundInt64(Opponents / Games));
  if (!Change) return SingleValue(Average + EloDiff(Results / Games));
  const long double Expected = InverseEloDiff(Yours - Average);
  return SingleValue((Results - RoundInt64(Expected * Games * 100) / 100.0L) * RoundInt64(Coefficient));
}

}  // namespace

void AddChessFunctions() {
  const std::string Link = ArticleLink("Elo_rating_system");
  AddFunction(Group, "Elo", AnyArgCount, Elo, "Probably Elo difference for result <0..1>. " + Link);
  AddFunction(Group, "ArcElo", AnyArgCount, ArcElo, "Probably result <0..1> for Elo difference. " + Link);
  AddFunction(Group, "EloC", AnyArgCount, Rating,
              "([Coef.]; Your elo; 1st opponent elo; 1st opponent result; 2nd opponent elo; 2nd opponent "
              "result...)");
  AddFunction(Group, "EloDif", AnyArgCount, Rating,
              "Return elo difference (Coef.; Your elo; 1st opponent elo; 1st opponent result; 2nd opponent "
              "elo; 2nd opponent result...) " +
                  Link);
  AddFunction(Group, "EloPerfo", AnyArgCount, Rating,
              "Return Elo performance (Your elo; 1st opponent elo; 1st opponent result; 2nd opponent elo; 2nd "
              "opponent result...) " +
                  Link);
}
