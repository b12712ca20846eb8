#pragma once
// The gamma function to the precision of the extended format.
//
// Like the library functions of C it raises the floating-point flags of
// its faults and returns: +inf with the division-by-zero flag at a pole
// (0, -1, -2 ...), +inf with the overflow flag beyond the range (X above
// about 1755.5), NaN with the invalid flag for -inf.
long double Gamma(long double X);
