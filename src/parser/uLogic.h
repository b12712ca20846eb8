#pragma once
// The logic library (group "Logic"): false, true and the bitwise folds shl,
// shr, and, or, xor, xnor, nor over signed 64-bit values.
void AddLogicFunctions();
