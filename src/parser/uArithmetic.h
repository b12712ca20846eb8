#pragma once
// The arithmetic library: the operators, comparisons, rounding, powers,
// logarithms, factorial and gamma (groups "Variable", "Conditional Tests",
// "Arithmetic", and "Physics" for C).

// Base raised to Exponent: an exponent of 0 gives 1, a base of 0 with a
// positive exponent 0, a whole exponent up to 2147483647 in magnitude is
// raised by squaring, any other by e^(Exponent ln Base).
long double Power(long double Base, long double Exponent);

void AddArithmeticFunctions();
