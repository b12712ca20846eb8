/*
 * Offers aggregates that treat each argument list as one sample. Sum adds the lists position by
 * position, so averages and variances keep a list shape, while Min and Max rank whole lists by the
 * sum of their elements. The other means and deviations are built from these and the vector
 * helpers, where a divisor is the sum of a list and a one-element list therefore acts as a scalar.
 * Random alone keeps state, one generator per thread.
 */
#include "parser/uStatistics.h"

#include <cmath>
#include <random>

#include "parser/uArithmetic.h"
#include "parser/uNamespace.h"

namespace {

constexpr char Group[] = "Statistics";
using TArgs = std::span<const TVector>;

TVector CountOf(TArgs Args) { return SingleValue(static_cast<long double>(Args.size())); }

TVector Sum(TArgs Args) {
  // The empty list is a neutral start, since VectorAdd keeps the longer operand.
  TVector S;
  for (const TVector& L : Args) S = VectorAdd(S, L);
  return S;
}

TVector Avg(TArgs Args) {
  if (Args.empty()) return {};
  // Missing positions count as 0: (2, 4) and (6) add up to (8, 4) and average to (4, 2).
  return DivBySum(Sum(Args), CountOf(Args));
}

// The first list whose sum is the least; equal sums keep the earlier list.
TVector Min(TArgs Args) {
  if (Args.empty()) return {};
  const TVector* Current = &Args[0];
  // Current points into Args, so only the list finally chosen is copied.
  for (const TVector& L : Args.subspan(1))
    if (VectorSum(*Current) - VectorSum(L) > 0) Current = &L;
  return *Current;
}

// Equal sums keep the earlier list, as in Min, but the negated test moves on to the later list
// when the difference is NaN.
TVector Max(TArgs Args) {
  if (Args.empty()) return {};
  const TVector* Current = &Args[0];
  for (const TVector& L : Args.subspan(1))
    if (!(VectorSum(*Current) - VectorSum(L) >= 0)) Current = &L;
  return *Current;
}

TVector AvgG(TArgs Args) {
  if (Args.empty()) return {};
  TVector Product = Args[0];
  // Later lists enter by their sums, and only the first element reaches the root: 2 and 8 give 16,
  // whose square root is 4.
  for (const TVector& L : Args.subspan(1)) Product = MulBySum(Product, L);
  return SingleValue(Power(FirstValue(Product), 1.0L / Args.size()));
}

TVector AvgH(TArgs Args) {
  if (Args.empty()) return {};
  TVector Reciprocals;
  // For 2 and 6 the reciprocals add up to 2/3, and 2 over 2/3 gives 3. A list with sum 0 adds an
  // infinity, which makes the mean 0.
  for (const TVector& L : Args) Reciprocals = VectorAdd(Reciprocals, DivBySum(SingleValue(1), L));
  return DivBySum(CountOf(Args), Reciprocals);
}

// The mean absolute deviation.
TVector Dx(TArgs Args) {
  if (Args.size() <= 1) return {};
  const TVector Mean = Avg(Args);
  TVector Q = SingleValue(0);
  // Only the first element of a deviation counts: 1, 2 and 6 have mean 3 and deviations 2, 1 and
  // 3, so the result is 6 / 3 = 2.
  for (const TVector& L : Args) Q = VectorAdd(Q, SingleValue(std::fabs(FirstValue(VectorSub(L, Mean)))));
  return DivBySum(Q, CountOf(Args));
}

// The population variance.
TVector Variance0(TArgs Args) {
  if (Args.size() <= 1) return {};
  const TVector Mean = Avg(Args);
  TVector Q;
  for (const TVector& L : Args) {
    TVector D = VectorSub(L, Mean);
    // Squaring by position gives one variance per position: (1, 10) and (3, 14) have mean (2, 12)
    // and variances (1, 4).
    for (long double& V : D) V *= V;
    Q = VectorAdd(Q, D);
  }
  return DivBySum(Q, CountOf(Args));
}

// The population standard deviation.
TVector Ex(TArgs Args) {
  TVector R = Variance0(Args);
  for (long double& V : R) V = std::sqrt(V);
  return R;
}

// The coefficient of variation: standard deviation over mean.
TVector VarianceCoef(TArgs Args) { return DivBySum(Ex(Args), Avg(Args)); }

// The population skewness: third central moment over the cubed standard
// deviation.
TVector Skew(TArgs Args) {
  if (Args.empty()) return {};
  const TVector Mean = Avg(Args);
  TVector Cubes;
  for (const TVector& L : Args) Cubes = VectorAdd(Cubes, SingleValue(Power(FirstValue(VectorSub(L, Mean)), 3)));
  // Equal arguments leave 0 over 0 here, which DivBySum turns into 0.
  return DivBySum(DivBySum(Cubes, CountOf(Args)), SingleValue(Power(FirstValue(Ex(Args)), 3)));
}

std::mt19937_64& Generator() {
  // Each thread seeds its own engine on first use, so draws need no lock.
  thread_local std::mt19937_64 Engine{std::random_device{}()};
  return Engine;
}

TVector Random(TArgs Args) {
  if (Args.empty()) {
    // The largest draw is one less than the divisor, so the result can be 0 but never 1.
    std::uniform_int_distribution<int32_t> R(0, 2147483646);
    return SingleValue(R(Generator()) / 2147483647.0L);
  }
  const int64_t Count = RoundInt64(FirstValue(Args[0]));
  if (Count <= 0) return SingleValue(0);  // no range to draw from
  // Both bounds are inclusive: a Count of 6 draws 0 to 5.
  std::uniform_int_distribution<int64_t> R(0, Count - 1);
  return SingleValue(static_cast<long double>(R(Generator())));
}

}  // namespace

void AddStatisticsFunctions() {
  AddFunction(Group, "Count", AnyArgCount, CountOf, ArticleLink("Counting"));
  AddFunction(Group, "Sum", AnyArgCount, Sum, ArticleLink("Summation"));
  AddFunction(Group, "Avg", AnyArgCount, Avg, ArticleLink("Arithmetic_mean"));
  AddFunction(Group, "Min", AnyArgCount, Min, ArticleLink("Maximum_and_minimum"));
  AddFunction(Group, "Max", AnyArgCount, Max, ArticleLink("Maximum_and_minimum"));
  AddFunction(Group, "AvgG", AnyArgCount, AvgG, ArticleLink("Geometric_mean"));
  AddFunction(Group, "AvgH", AnyArgCount, AvgH, ArticleLink("Harmonic_mean"));
  AddFunction(Group, "dx", AnyArgCount, Dx, ArticleLink("Average_absolute_deviation"));
  AddFunction(Group, "Variance0", AnyArgCount, Variance0, ArticleLink("Variance"));
  AddFunction(Group, "ex", AnyArgCount, Ex, ArticleLink("Standard_deviation"));
  AddFunction(Group, "VarianceCoef", AnyArgCount, VarianceCoef);
  AddFunction(Group, "Skew", AnyArgCount, Skew, ArticleLink("Skewness"));
  // Registered for any count because it takes none or one; further arguments are ignored.
  AddFunction(Group, "Random", AnyArgCount, Random, ArticleLink("Random_number_generation"));
}
