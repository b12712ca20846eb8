#pragma once
// The program-wide table of named functions that expressions call. The
// function libraries fill it at start-up (StartFunctions); afterwards it is
// only read, from any thread.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "parser/uExtended.h"
#include "parser/uVector.h"

// A callback takes exactly ArgCount lists, or with ArgCount -1 the whole
// sequence of argument lists, and returns the result list.
using TCallback0 = TVector (*)();
using TCallback1 = TVector (*)(const TVector& A);
using TCallback2 = TVector (*)(const TVector& A, const TVector& B);
using TCallback3 = TVector (*)(const TVector& A, const TVector& B, const TVector& C);
using TCallbackN = TVector (*)(std::span<const TVector> Args);
using TCallback =
    std::variant<std::monostate, TCallback0, TCallback1, TCallback2, TCallback3, TCallbackN>;

constexpr int32_t AnyArgCount = -1;

struct TFunction {
  std::string Name;
  std::string Group;
  int32_t ArgCount = 0;  // 0..3, or AnyArgCount
  TCallback Callback;
  std::string Description;
};

// Registers a function; a name registered again (in any letter case)
// replaces the entry. The callback's kind must match ArgCount.
void AddFunction(std::string_view Group, std::string_view Name, int32_t ArgCount, TCallback Callback,
                 std::string_view Description = {});
// The entry of that name (without regard to case) whose ArgCount equals the
// requested one, or where either is AnyArgCount; null otherwise.
const TFunction* FindFunction(std::string_view Name, int32_t ArgCount);
// Calls the function that takes that many lists. Without one (or without a
// callback) the result is the empty list. A floating-point fault inside the
// function is thrown as EMathError.
TVector CallFunction(std::string_view Name, std::span<const TVector> Args);

// The description of most functions: a link to the encyclopedia article.
std::string ArticleLink(std::string_view Article);

size_t FunctionCount();
// Empties the table at program end.
void ClearFunctions();
