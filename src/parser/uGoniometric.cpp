/*
 * Makes callbacks for the function table out of the long double functions of the C math library. A
 * call reads the first element of its list, computes, and passes the result through CheckedResult
 * before it becomes a one-element list. Further elements are ignored.
 */
#include "parser/uGoniometric.h"

#include <cmath>
#include <string>

#include "parser/uNamespace.h"

namespace {

constexpr char Group[] = "Goniometic";

// A scalar function of the first value; a NaN or an infinity from a finite
// argument is a fault.
template <long double (*F)(long double)>
TVector Scalar(const TVector& A) {
  // An empty list reads as 0, so Cos of it gives 1. CheckedResult needs X as well: a NaN that came
  // in is passed on, while ArcSin of 2 throws EInvalidOp.
  const long double X = FirstValue(A);
  return SingleValue(CheckedResult(F(X), X));
}

long double Sin(long double X) { return std::sin(X); }
long double Cos(long double X) { return std::cos(X); }
long double Tan(long double X) { return std::tan(X); }
long double ArcSin(long double X) { return std::asin(X); }
long double ArcCos(long double X) { return std::acos(X); }
long double Sinh(long double X) { return std::sinh(X); }
long double Cosh(long double X) { return std::cosh(X); }
long double Tanh(long double X) { return std::tanh(X); }
long double ArcSinh(long double X) { return std::asinh(X); }
long double ArcCosh(long double X) { return std::acosh(X); }
long double ArcTanh(long double X) {
  // The infinity of atanh at 1 comes from a finite argument, so CheckedResult would report it as
  // an overflow.
  if (std::fabs(X) == 1) throw EZeroDivide();  // the poles
  return std::atanh(X);
}

TVector PI() { return SingleValue(3.1415926535897932385L); }

}  // namespace

void AddGoniometricFunctions() {
  AddFunction(Group, "PI", 0, PI, ArticleLink("Pi"));
  // Each Scalar instance is a plain function of its own, which the table can hold as a TCallback1.
  AddFunction(Group, "Sin", 1, Scalar<Sin>, ArticleLink("Sine_and_cosine"));
  AddFunction(Group, "Cos", 1, Scalar<Cos>, ArticleLink("Sine_and_cosine"));
  AddFunction(Group, "Tan", 1, Scalar<Tan>, ArticleLink("Trigonometric_functions"));
  AddFunction(Group, "ArcSin", 1, Scalar<ArcSin>, ArticleLink("Inverse_trigonometric_functions"));
  AddFunction(Group, "ArcCos", 1, Scalar<ArcCos>, ArticleLink("Inverse_trigonometric_functions"));
  AddFunction(Group, "Sinh", 1, Scalar<Sinh>, ArticleLink("Hyperbolic_functions"));
  AddFunction(Group, "Cosh", 1, Scalar<Cosh>, ArticleLink("Hyperbolic_functions"));
  AddFunction(Group, "Tanh", 1, Scalar<Tanh>, ArticleLink("Hyperbolic_functions"));
  AddFunction(Group, "ArcSinh", 1, Scalar<ArcSinh>, ArticleLink("Inverse_hyperbolic_functions"));
  AddFunction(Group, "ArcCosh", 1, Scalar<ArcCosh>, ArticleLink("Inverse_hyperbolic_functions"));
  AddFunction(Group, "ArcTanh", 1, Scalar<ArcTanh>, ArticleLink("Inverse_hyperbolic_functions"));
}
