/*
 * Folds lists of numbers bitwise as signed 64-bit integers. Each operator callback hands its
 * operation to Fold, which keeps the first argument as an accumulator list and applies the first
 * value of every later argument to its elements. Values are rounded to integers on the way in and
 * stored back as extended numbers.
 */
#include "parser/uLogic.h"

#include "parser/uNamespace.h"

namespace {


using TBitOperation = int64_t (*)(int64_t Value, int64_t K);

// Shift counts are taken modulo 256; 64 bits or more shift everything out.
int64_t ShiftLeft(int64_t Value, int64_t K) {
  // Only the low byte of K counts: 257 shifts by 1, and -1 becomes 255 and gives 0. The test for
  // 64 is needed because C++ leaves such a shift of a 64-bit value undefined.
  const unsigned Count = static_cast<uint64_t>(K) & 0xFF;
  return Count >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(Value) << Count);
}
int64_t ShiftRight(int64_t Value, int64_t K) {
  const unsigned Count = static_cast<uint64_t>(K) & 0xFF;
  // Shifting the unsigned value brings in zeros from the left, so -1 shifted by 1 gives
  // 9223372036854775807.
  return Count >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(Value) >> Count);
}
int64_t BitAnd(int64_t Value, int64_t K) { return Value & K; }
int64_t BitOr(int64_t Value, int64_t K) { return Value | K; }
int64_t BitXor(int64_t Value, int64_t K) { return Value ^ K; }
// Inverts all 64 bits, so equal operands give -1, not 1.
int64_t BitXnor(int64_t Value, int64_t K) { return ~(Value ^ K); }

// The first list, unchanged, with every further argument folded into each
// element.
TVector Fold(std::span<const TVector> Args, TBitOperation Operation, bool Complement = false) {
  if (Args.empty()) return {};
  // A lone argument skips the loop and is not even rounded: 2.5 stays 2.5.
  TVector Acc = Args[0];
  for (size_t i = 1; i < Args.size(); ++i) {
    const int64_t K = RoundInt64(FirstValue(Args[i]));
    for (long double& V : Acc) V = static_cast<long double>(Operation(RoundInt64(V), K));
    // Each step ends with its own complement and shrinks the accumulator to one element: nor(1, 2,
    // 4) is ~(1|2) = -4, then ~(-4|4) = 3.
    if (Complement) Acc = SingleValue(static_cast<long double>(~RoundInt64(FirstValue(Acc))));
  }
  return Acc;
}

TVector False() { return SingleValue(0); }
TVector True() { return SingleValue(1); }
TVector Shl(std::span<const TVector> Args) { return Fold(Args, ShiftLeft); }
TVector Shr(std::span<const TVector> Args) { return Fold(Args, ShiftRight); }
TVector And(std::span<const TVector> Args) { return Fold(Args, BitAnd); }
TVector Or(std::span<const TVector> Args) { return Fold(Args, BitOr); }
TVector Xor(std::span<const TVector> Args) { return Fold(Args, BitXor); }
TVector Xnor(std::span<const TVector> Args) { return Fold(Args, BitXnor); }
TVector Nor(std::span<const TVector> Args) { return Fold(Args, BitOr, true); }

}  // namespace

void AddLogicFunctions() {
  AddFunction("Logic", "false", 0, False, ArticleLink("Boolean_data_type"));
  AddFunction("Logic", "true", 0, True, ArticleLink("Boolean_data_type"));
  AddFunction("Logic", "shl", AnyArgCount, Shl, ArticleLink("Bitwise_operation#Bit_shifts"));
  AddFunction("Logic", "shr", AnyArgCount, Shr, ArticleLink("Bitwise_operation#Bit_shifts"));
  AddFunction("Logic", "and", AnyArgCount, And, ArticleLink("Bitwise_operation#AND"));
  AddFunction("Logic", "or", AnyArgCount, Or, ArticleLink("Bitwise_operation#OR"));
  AddFunction("Logic", "xor", AnyArgCount, Xor, ArticleLink("Bitwise_operation#XOR"));
  AddFunction("Logic", "xnor", AnyArgCount, Xnor, ArticleLink("XNOR_gate"));
  AddFunction("Logic", "nor", AnyArgCount, Nor, ArticleLink("NOR_gate"));
}
