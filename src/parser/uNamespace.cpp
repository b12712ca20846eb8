/*
 * Keeps the named functions in one hash table and calls them by name. A call looks up the entry,
 * clears the floating-point flags, runs the callback chosen by its variant index and turns flags
 * raised meanwhile into exceptions. The table has no lock, so it must be filled before several
 * threads read it and emptied after they are done.
 */
#include "parser/uNamespace.h"

#include <cassert>
#include <unordered_map>

#include "text/uCharset.h"

namespace {

// Keyed by the upper-case name.
std::unordered_map<std::string, TFunction>& Table() {
  static std::unordered_map<std::string, TFunction> Functions;
  return Functions;
}

// The cases follow the order of the alternatives in TCallback; a change there must be repeated
// here and in CallFunction.
constexpr int32_t ArgCountOf(const TCallback& Callback) {
  switch (Callback.index()) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return AnyArgCount;
  }
}

}  // namespace

void AddFunction(std::string_view Group, std::string_view Name, int32_t ArgCount, TCallback Callback,
                 std::string_view Description) {
  assert(std::holds_alternative<std::monostate>(Callback) || ArgCountOf(Callback) == ArgCount);
  Table().insert_or_assign(UpperCaseText(Name), TFunction{std::string(Name), std::string(Group), ArgCount,
                                                          Callback, std::string(Description)});
}

const TFunction* FindFunction(std::string_view Name, int32_t ArgCount) {
  const auto& Functions = Table();
  const auto Found = Functions.find(UpperCaseText(Name));
  if (Found == Functions.end()) return nullptr;
  const TFunction& F = Found->second;
  if (F.ArgCount == ArgCount || F.ArgCount == AnyArgCount || ArgCount == AnyArgCount) return &F;
  return nullptr;
}

TVector CallFunction(std::string_view Name, std::span<const TVector> Args) {
  const TFunction* F = FindFunction(Name, static_cast<int32_t>(Args.size()));
  if (!F) return {};
  // Flags left by earlier arithmetic on this thread would otherwise be blamed on this function.
  ClearFloatFaults();
  TVector Result;
  // FindFunction has matched the argument count, so a callback registered with its own count finds
  // the lists it indexes.
  switch (F->Callback.index()) {
    case 1: Result = std::get<TCallback0>(F->Callback)(); break;
    case 2: Result = std::get<TCallback1>(F->Callback)(Args[0]); break;
    case 3: Result = std::get<TCallback2>(F->Callback)(Args[0], Args[1]); break;
    case 4: Result = std::get<TCallback3>(F->Callback)(Args[0], Args[1], Args[2]); break;
    case 5: Result = std::get<TCallbackN>(F->Callback)(Args); break;
    default: return {};
  }
  RaiseFloatFaults();
  return Result;
}

std::string ArticleLink(std::string_view Article) {
  return "https://en.wikipedia.org/wiki/" + std::string(Article);
}

size_t FunctionCount() { return Table().size(); }

void ClearFunctions() { Table().clear(); }
