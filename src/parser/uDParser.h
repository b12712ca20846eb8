#pragma once
// The expression parser: numbers typed by the user or stored in the
// configuration may be expressions (2*16, 50%, $FF, 1:30, 7 mod 3, sqrt(2),
// MIN, MAX). A text is tokenized, read into a tree by recursive descent and
// evaluated by calling the functions of the namespace.
//
// Problems in the text never stop a reading: they become messages in the
// caller's list, or, without a list, an EConvertError. Floating-point faults
// inside the functions (ln of a negative number, overflow) are thrown as
// EMathError to the caller of the reader.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parser/uExtended.h"
#include "parser/uParserMsg.h"
#include "parser/uVector.h"

enum TTokenKind : uint8_t {
  tkNone,
  tkEnd,
  tkIdentifier,
  tkInteger,  // every number
  tkString,
  tkChar,  // a string of one character
  tkFactorial,
  tkDoubleQuote,
  tkPercent,
  tkParenOpen,
  tkParenClose,
  tkSquareOpen,
  tkSquareClose,
  tkCurlyOpen,
  tkCurlyClose,
  tkTimes,
  tkPower,  // ^ or **
  tkPlus,
  tkMinus,
  tkDivide,
  tkComma,
  tkSemicolon,
  tkPeriod,
  tkColon,
  tkAssign,  // :=
  tkEqual,
  tkLess,
  tkGreater,
  tkNot,  // byte 172
};

// A node of the expression tree: a number ("Number", Value) or a function
// called with its children; an absent child is null.
struct TNode;
using PNode = std::unique_ptr<TNode>;
struct TNode {
  static constexpr size_t MaxNameLength = 15;
  std::string Name;
  long double Value = 0;
  std::vector<PNode> Children;
  int32_t Height = 1;  // of the subtree
};

// The value list of a tree: empty for an absent node.
TVector Evaluate(const TNode* Node);

class TDParser {
 public:
  explicit TDParser(std::string_view Text);
  // Reports what the reading left unread ("Line too long, unused chars").
  ~TDParser();
  TDParser(const TDParser&) = delete;
  TDParser& operator=(const TDParser&) = delete;

  void NextToken();

  // The grammar. Each rule starts at the current token and leaves the first
  // token after what it read as the current one.
  PNode ReadExpression(PNode Left);
  PNode ReadTerm();
  PNode ReadFactor();
  PNode ReadPrimary();
  PNode ReadCall();

  // An expression, or the word MIN or MAX, limited to Min..Max; Default when
  // the text gives no value.
  long double ReadNumber(long double Min, long double Default, long double Max);
  // Colon-separated numbers as days:hours:minutes:seconds, in milliseconds.
  uint32_t ReadDuration(uint32_t Min, uint32_t Max);

  // Adds Message with "%1" and "%2" replaced, at the current token.
  void AddMessage(std::string_view Message, const std::vector<std::string>& Args = {});

  // Set by the readers; empty by default. A "." is a decimal point too
  // whenever DigitSeparator is not ".".
  std::string DecimalSeparator;
  std::string DigitSeparator;
  bool CommentsEnabled = false;  // "{...}", "(*...*)" and LineComment
  std::string LineComment = "//";
  bool StringsEnabled = false;
  char Quote = '\'';
  TParserMessages* Messages = nullptr;  // none: nothing is recorded

  // The current token.
  TTokenKind TokenKind = tkNone;
  std::string TokenText;
  long double TokenValue = 0;

  // 0-based position of the next byte, line ends passed and the position
  // after the last one.
  size_t Position = 0;
  size_t LineCount = 0;
  size_t LineStart = 0;

  // Deeper nesting of brackets, calls and "not", or a deeper tree, is
  // reported instead of read, so that no text can exhaust the stack.
  static constexpr int MaxNesting = 200;
  static constexpr int32_t MaxHeight = 1000;

 private:
  enum TScanState : uint8_t { ssNormal, ssString, ssLineComment, ssBraceComment, ssStarComment };

  void ReadNumberToken();
  long double ReadDigits(int Base);
  void SkipOperand();
  PNode MakeNode(std::string_view Name);
  void Adopt(TNode& Parent, PNode Child);

  std::string Text;
  TScanState State = ssNormal;
  bool TooMany = false;
  bool TooComplex = false;
  int Nesting = 0;
};

// The readers. Each reads Text with a parser of its own. UseLocale takes
// the user's decimal and digit-group separators, otherwise "." and ",".
// Messages is the caller's list, or null: then any message raises
// EConvertError (EvalDuration reports nothing).
long double EvalNumber(std::string_view Text, bool UseLocale, TParserMessages* Messages, long double Min,
                       long double Default, long double Max);
// The value times Denominator, rounded half to even; the bounds and the
// default are given in whole units.
int32_t EvalInteger(std::string_view Text, bool UseLocale, int32_t Min, int32_t Default, int32_t Max,
                    int32_t Denominator = 1, TParserMessages* Messages = nullptr);
uint32_t EvalCardinal(std::string_view Text, bool UseLocale, uint32_t Min, uint32_t Default, uint32_t Max,
                      uint32_t Denominator = 1, TParserMessages* Messages = nullptr);
int64_t EvalInt64(std::string_view Text, bool UseLocale, TParserMessages* Messages, int64_t Min,
                  int64_t Default, int64_t Max, int64_t Denominator = 1);
uint8_t EvalByte(std::string_view Text, bool UseLocale, uint8_t Default, TParserMessages* Messages = nullptr);
// Milliseconds: 1:30 is 90 000, 1:00:00 is 3 600 000, 1.5 is 1 500.
uint32_t EvalDuration(std::string_view Text, bool UseLocale, TParserMessages* Messages, uint32_t Min,
                      uint32_t Max);
