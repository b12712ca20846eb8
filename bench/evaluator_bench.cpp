// Evaluations per second of typical texts read through EvalNumber, next to
// muparser parsing and evaluating the same expressions in the same run; and
// the gamma function next to the C library's, with its accuracy measured
// against quadruple precision where the compiler offers it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "parser/uDParser.h"
#include "parser/uFunctions.h"
#include "parser/uGamma.h"

#ifdef TK_HAVE_MUPARSER
#include <muParser.h>
#endif
#ifdef TK_HAVE_QUADMATH
#include <quadmath.h>
#endif

namespace {

using TClock = std::chrono::steady_clock;

// Runs F repeatedly for about a fifth of a second; calls per second.
template <class F>
double Rate(F&& Call) {
  long long Calls = 0;
  const auto Start = TClock::now();
  double Seconds = 0;
  do {
    for (int i = 0; i < 64; ++i) Call();
    Calls += 64;
    Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
  } while (Seconds < 0.2);
  return Calls / Seconds;
}

volatile long double Sink;

struct TText {
  const char* Name;
  std::string Ours;
  std::string Theirs;  // muparser's spelling of the same expression
};

}  // namespace

int main() {
  StartFunctions();
  std::string Sum = "1", SumTheirs = "1";
  for (int i = 2; i <= 200; ++i) Sum += "+" + std::to_string(i);
  const std::vector<TText> Texts = {
      {"2*16", "2*16", "2*16"},
      {"1:30", "1:30", "1*60+30"},
      {"sqrt(2)+3*4^2", "sqrt(2)+3*4^2", "sqrt(2)+3*4^2"},
      {"Avg(1;2;3;4;5)", "Avg(1;2;3;4;5)", "avg(1,2,3,4,5)"},
      {"200-term sum", Sum, Sum},
  };
  std::printf("%-16s %14s %14s %8s\n", "text", "EvalNumber/s", "muparser/s", "ratio");
  for (const TText& T : Texts) {
    const double Ours = Rate([&] { Sink = EvalNumber(T.Ours, false, nullptr, -1e30L, 0, 1e30L); });
#ifdef TK_HAVE_MUPARSER
    mu::Parser Parser;
    const double Theirs = Rate([&] {
      Parser.SetExpr(T.Theirs);
      Sink = Parser.Eval();
    });
    std::printf("%-16s %14.0f %14.0f %8.2f\n", T.Name, Ours, Theirs, Ours / Theirs);
#else
    std::printf("%-16s %14.0f %14s %8s\n", T.Name, Ours, "-", "-");
#endif
  }

  // Gamma over the whole range of arguments.
  std::mt19937_64 Random(1);
  std::vector<long double> Args;
  for (int i = 0; i < 20000; ++i) {
    const int Range = i % 4;
    const long double U = std::uniform_real_distribution<double>(0, 1)(Random);
    Args.push_back(Range == 0 ? 0.5L + 19.5L * U : Range == 1 ? 20 + 1735 * U : Range == 2 ? -1750 + 1750.5L * U : 0.5L + 2 * U);
  }
  size_t Next = 0;
  const double OursGamma = Rate([&] { Sink = Gamma(Args[Next++ % Args.size()]); });
  const double LibGamma = Rate([&] { Sink = std::tgamma(Args[Next++ % Args.size()]); });
  std::printf("\n%-16s %14s %14s %8s\n", "gamma", "Gamma/s", "tgammal/s", "ratio");
  std::printf("%-16s %14.0f %14.0f %8.2f\n", "-1750..1755", OursGamma, LibGamma, OursGamma / LibGamma);

#ifdef TK_HAVE_QUADMATH
  // Errors in units of 2^-63 of the value (one ulp of the extended format
  // at a power of two).
  double OursWorst = 0, LibWorst = 0, OursSum = 0, LibSum = 0;
  for (long double X : Args) {
    const __float128 Reference = tgammaq(static_cast<__float128>(X));
    if (Reference == 0 || fabsq(Reference) > static_cast<__float128>(1e4930L)) continue;
    const __float128 Ulp = fabsq(Reference) * static_cast<__float128>(0x1p-63L);
    const double Ours = static_cast<double>(fabsq(static_cast<__float128>(Gamma(X)) - Reference) / Ulp);
    const double Lib = static_cast<double>(fabsq(static_cast<__float128>(std::tgamma(X)) - Reference) / Ulp);
    OursWorst = std::max(OursWorst, Ours);
    LibWorst = std::max(LibWorst, Lib);
    OursSum += Ours;
    LibSum += Lib;
  }
  std::printf("\nrelative error in 2^-63 (quadruple-precision reference, %zu arguments)\n", Args.size());
  std::printf("%-16s %10s %10s\n", "", "worst", "mean");
  std::printf("%-16s %10.2f %10.3f\n", "Gamma", OursWorst, OursSum / Args.size());
  std::printf("%-16s %10.2f %10.3f\n", "tgammal", LibWorst, LibSum / Args.size());
#endif
  return 0;
}
