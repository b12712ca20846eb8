#pragma once
// The trigonometric library (group "Goniometic"): PI, the circular and
// hyperbolic functions and their inverses, in radians.
void AddGoniometricFunctions();
