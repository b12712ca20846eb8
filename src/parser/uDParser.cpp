/*
 * Reads user-typed numbers and durations and hands them back limited to the caller's range. A
 * reader sets up a parser with its separators and message list, then calls ReadNumber or
 * ReadDuration, which fetch the first token themselves. For numbers, the grammar methods call one
 * another from loosest to tightest binding and build a tree, which Evaluate then works out from
 * the leaves up. They all share one current token: whoever uses it must call NextToken before
 * returning, and a token left in place is the next method's to judge. Errors add a message and put
 * a null node in the tree, so reading goes on.
 */
#include "parser/uDParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "parser/uNamespace.h"
#include "text/uCharset.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"

namespace {

// The parser's copy of the character classes: "#" and "$" start a number.
constexpr uint8_t ccNumberStart = 7;
// Built once, on the first call, from a copy, so the shared CharClasses table keeps its own
// classes for the two changed characters.
const std::array<uint8_t, 256>& ParserClasses() {
  static const std::array<uint8_t, 256> Classes = [] {
    std::array<uint8_t, 256> C = CharClasses;
    C['#'] = C['$'] = ccNumberStart;
    return C;
  }();
  return Classes;
}

constexpr char NotByte = '\xAC';
constexpr int MaxExponent = 4932;
// Lies just below the largest 80-bit extended value, about 1.19e4932, so that a product can be
// tested before it is formed.
constexpr long double RangeLimit = 1.1e4932L;
constexpr size_t MaxDurationParts = 32;

bool IsOpening(TTokenKind K) { return K == tkParenOpen || K == tkSquareOpen || K == tkCurlyOpen; }
bool IsClosing(TTokenKind K) { return K == tkParenClose || K == tkSquareClose || K == tkCurlyClose; }
// Plus and minus are left out on purpose: ReadExpression handles a leading sign as an operator
// whose left side is missing.
bool StartsOperand(TTokenKind K) { return K == tkIdentifier || K == tkInteger || K == tkNot || IsOpening(K); }

// The general form with up to 15 significant digits and the user's decimal
// separator.
std::string GeneralText(long double X) {
  if (std::isnan(X)) return "NAN";
  if (std::isinf(X)) return X > 0 ? "INF" : "-INF";
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::general, 15);
  std::string Text(Buffer, Result.ptr);
  for (char& C : Text)
    if (C == 'e') C = 'E';
  // Comes last because to_chars writes "." whatever the locale is.
  ReplaceAll(Text, ".", LocaleSettings.DecimalSeparator);
  return Text;
}

std::string RangeText(long double R, long double Min, long double Max) {
  return "Value " + GeneralText(R) + " out of range " + GeneralText(Min) + ".." + GeneralText(Max);
}

// The scanner compares single bytes, so just the first byte of a locale separator is kept. An
// empty one stays empty, and ReadDigits then matches nothing against it.
void SetSeparators(TDParser& Parser, bool UseLocale) {
  if (UseLocale) {
    Parser.DecimalSeparator = LocaleSettings.DecimalSeparator.substr(0, 1);
    Parser.DigitSeparator = LocaleSettings.ThousandSeparator.substr(0, 1);
  } else {
    Parser.DecimalSeparator = ".";
    Parser.DigitSeparator = ",";
  }
}

// R rounded half to even into T's range; bounds that do not fit saturate.
template <class T>
T WholeValue(long double R, T Default) {
  // Must come first: a NaN fails both range comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(R)) return Default;
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Rounding before the range tests
  // means the value compared is the one that gets cast.
  R = std::nearbyint(R);
  if (R <= static_cast<long double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (R >= static_cast<long double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(R);
}

// Lets the text be written in units while the caller counts in fractions of them. With Min 0, Max
// 100 and Denominator 100 the text is limited to 0..1: "50%" reads as 0.5 and returns 50, while
// "2" is out of range, is limited to 1 and returns 100.
template <class T>
T EvalWhole(std::string_view Text, bool UseLocale, TParserMessages* Messages, T Min, T Default, T Max,
            T Denominator) {
  // A zero denominator would turn every bound into a division fault.
  const long double D = Denominator != 0 ? static_cast<long double>(Denominator) : 1;
  const long double R = EvalNumber(Text, UseLocale, Messages, Min / D, Default / D, Max / D);
  return WholeValue<T>(R * D, Default);
}

}  // namespace

// Works depth first: all arguments are evaluated, left to right, before the function is called. An
// absent child becomes an empty list but keeps its place, which is how the function for a unary
// minus gets two arguments. The recursion is as deep as the tree, which Adopt keeps within
// MaxHeight.
TVector Evaluate(const TNode* Node) {
  if (!Node) return {};
  if (Node->Children.empty() && Node->Name == "Number") return SingleValue(Node->Value);
  std::vector<TVector> Args;
  Args.reserve(Node->Children.size());
  for (const PNode& Child : Node->Children) Args.push_back(Evaluate(Child.get()));
  return CallFunction(Node->Name, Args);
}

// Keeps its own copy of the text, so the caller's buffer is needed just during construction.
// Nothing is scanned until the first NextToken.
TDParser::TDParser(std::string_view Text) : Text(Text) {}

// May still write to Messages, so the list has to outlive the parser or the pointer be set to null
// first. An exception leaving a destructor would end the program, hence the catch.
TDParser::~TDParser() {
  try {
    if (TokenKind != tkEnd || Position < Text.size()) AddMessage("Line too long, unused chars");
  } catch (...) {
    // Out of memory for one more message: the reading itself is done.
  }
}

void TDParser::AddMessage(std::string_view Message, const std::vector<std::string>& Args) {
  if (!Messages) return;
  std::string Line(Message);
  if (Args.size() >= 1) ReplaceAll(Line, "%1", Args[0]);
  if (Args.size() >= 2) ReplaceAll(Line, "%2", Args[1]);
  // Signed arithmetic is needed because Start can fall below zero: when a string is cut off by a
  // line end, LineStart has already moved past that end while TokenText still holds the string. In
  // "2 foo", with foo as the current token, End is 5 and Start is 2.
  const int64_t End = static_cast<int64_t>(Position) - static_cast<int64_t>(LineStart);
  const int64_t Start = End - static_cast<int64_t>(TokenText.size());
  const auto Column = [](int64_t C) { return static_cast<int32_t>(std::clamp<int64_t>(C, INT32_MIN, INT32_MAX)); };
  const auto LineNumber = static_cast<int32_t>(std::min<size_t>(LineCount, INT32_MAX));
  Messages->Add(0, LineNumber, mlError, std::move(Line), Column(std::max<int64_t>(0, End)),
                Column(std::max<int64_t>(0, Start)));
  // The flag is set before the closing message so that it is added once. Reading is not stopped by
  // it.
  if (!TooMany && Messages->Count() >= 100) {
    TooMany = true;
    Messages->Add(0, LineNumber, mlFatalError, "Compilation terminated; too many errors", Column(End),
                  Column(Start));
  }
}

// Scans to the next token, skipping blanks and comments. The scan state is a member, so it
// survives between calls. If the text runs out while blanks or comments are being skipped, the
// kind stays tkNone, and the call after that gives tkEnd.
void TDParser::NextToken() {
  TokenText.clear();
  TokenValue = 0;
  TokenKind = tkNone;
  if (Position >= Text.size()) {
    TokenKind = tkEnd;
    return;
  }
  const auto& Classes = ParserClasses();
  const size_t Length = Text.size();
  // Gives a zero byte past the end, so lookahead needs no bounds check of its own.
  const auto Next = [&](size_t Offset) { return Position + Offset < Length ? Text[Position + Offset] : '\0'; };
  const auto EndString = [&] {
    State = ssNormal;
    if (TokenText.size() == 1) TokenKind = tkChar;
  };
  while (Position < Length) {
    const char C = Text[Position];
    const uint8_t Class = Classes[static_cast<uint8_t>(C)];
    // Tested before the state, so lines are counted inside comments and strings too. A CR LF pair
    // counts as one line end. Brace and star comments run on across it, a line comment ends, and a
    // string is reported and closed.
    if (Class == ccLineEnd) {
      Position += (C == '\r' && Next(1) == '\n') ? 2 : 1;
      ++LineCount;
      LineStart = Position;
      if (State == ssLineComment) State = ssNormal;
      if (State == ssString) {
        AddMessage("Unterminated string");
        EndString();
        return;
      }
      continue;
    }
    switch (State) {
      case ssString:
        ++Position;
        if (C != Quote) {
          // A doubled quote stands for one quote character: 'it''s' gives it's. Position has
          // already moved past the first quote, so Next(0) looks at the second.
          TokenText += C;
        } else if (Next(0) == Quote) {
          TokenText += Quote;
          ++Position;
        } else {
          EndString();
          return;
        }
        continue;
      case ssLineComment:
        ++Position;
        continue;
      case ssBraceComment:
        ++Position;
        if (C == '}') State = ssNormal;
        continue;
      case ssStarComment:
        if (C == '*' && Next(1) == ')') {
          Position += 2;
          State = ssNormal;
        } else {
          ++Position;
        }
        continue;
      case ssNormal:
        break;
    }
    if (Class == ccBlank) {
      ++Position;
      continue;
    }
    if (StringsEnabled && C == Quote) {
      ++Position;
      State = ssString;
      TokenKind = tkString;
      continue;
    }
    // Has to precede the punctuation below, where "{" and "(" are opening brackets. With comments
    // disabled they are read as such.
    if (CommentsEnabled) {
      if (C == '{') {
        ++Position;
        State = ssBraceComment;
        continue;
      }
      if (C == '(' && Next(1) == '*') {
        Position += 2;
        State = ssStarComment;
        continue;
      }
      // The test for an empty LineComment matters: every text starts with an empty string, so
      // without it the rest of each line would be skipped.
      if (!LineComment.empty() && std::string_view(Text).substr(Position).starts_with(LineComment)) {
        Position += LineComment.size();
        State = ssLineComment;
        continue;
      }
    }
    if (Class == ccDigit || Class == ccNumberStart) {
      TokenKind = tkInteger;
      ReadNumberToken();
      return;
    }
    if (Class == ccLetter) {
      const size_t Start = Position;
      while (Position < Length && (Classes[static_cast<uint8_t>(Text[Position])] == ccLetter ||
                                   Classes[static_cast<uint8_t>(Text[Position])] == ccDigit))
        ++Position;
      TokenKind = tkIdentifier;
      TokenText = Text.substr(Start, Position - Start);
      return;
    }
    // Punctuation.
    TokenText = C;
    ++Position;
    switch (C) {
      case '!': TokenKind = tkFactorial; break;
      case '"': TokenKind = tkDoubleQuote; break;
      case '%': TokenKind = tkPercent; break;
      case '(': TokenKind = tkParenOpen; break;
      case ')': TokenKind = tkParenClose; break;
      case '[': TokenKind = tkSquareOpen; break;
      case ']': TokenKind = tkSquareClose; break;
      case '{': TokenKind = tkCurlyOpen; break;
      case '}': TokenKind = tkCurlyClose; break;
      case '^': TokenKind = tkPower; break;
      case '+': TokenKind = tkPlus; break;
      case '-': TokenKind = tkMinus; break;
      case '/': TokenKind = tkDivide; break;
      case ',': TokenKind = tkComma; break;
      case ';': TokenKind = tkSemicolon; break;
      case '.': TokenKind = tkPeriod; break;
      case '=': TokenKind = tkEqual; break;
      case '<': TokenKind = tkLess; break;
      case '>': TokenKind = tkGreater; break;
      case NotByte: TokenKind = tkNot; break;
      case '*':
        TokenKind = tkTimes;
        if (Next(0) == '*') {
          TokenKind = tkPower;
          TokenText += '*';
          ++Position;
        }
        break;
      case ':':
        TokenKind = tkColon;
        if (Next(0) == '=') {
          TokenKind = tkAssign;
          TokenText += '=';
          ++Position;
        }
        break;
      default: {
        char Hex[8];
        std::snprintf(Hex, sizeof Hex, "%02X", static_cast<unsigned>(static_cast<uint8_t>(C)));
        AddMessage(std::string("Illegal character in input file: '%1'") + " ($" + Hex + ")", {TokenText});
        continue;  // skipped; TokenText keeps the byte until a later token
      }
    }
    return;
  }
}

// Reads a prefix, the digits and an optional exponent as one token: #101 is 5, 0o17 is 15, 0x1F
// and $1F are 31.
void TDParser::ReadNumberToken() {
  const size_t Start = Position;
  const auto Next = [&](size_t Offset) { return Position + Offset < Text.size() ? Text[Position + Offset] : '\0'; };
  int Base = 10;
  const char First = Text[Position];
  if (First == '#') {
    Base = 2;
    ++Position;
  } else if (First == '$') {
    Base = 16;
    ++Position;
  } else if (First == '0') {
    const char Second = Next(1);
    if (Second == 'o' || Second == 'O') {
      Base = 8;
      Position += 2;
    } else if (Second == 'x' || Second == 'X') {
      Base = 16;
      Position += 2;
    } else {
      // A plain leading zero adds nothing to the value, so it is passed over and ReadDigits goes
      // on behind it: for 0.5 it starts at the decimal point.
      ++Position;
    }
  }
  const long double Mantissa = ReadDigits(Base);
  long double Value = Mantissa;
  // In base 16 the E is a digit, so no exponent is possible there. In the other bases the exponent
  // is decimal and counts powers of ten: #101E2 is 5 times 100, or 500.
  if (Base != 16 && (Next(0) == 'E' || Next(0) == 'e')) {
    ++Position;
    long double Exponent = ReadDigits(10);
    // Limiting the exponent first also keeps the cast to int64_t below within range.
    if (std::fabs(Exponent) > MaxExponent) {
      Exponent = std::copysign(static_cast<long double>(MaxExponent), Exponent);
      AddMessage("Exponent out of range.");
    }
    // F = 10^exponent; a negative whole exponent divides, with one rounding.
    const bool Whole = Exponent == std::trunc(Exponent);
    // Negative powers of ten have no exact binary form, so multiplying by one would round twice.
    // 25E-1 is computed as 25 / 10.
    const bool Divide = Whole && Exponent < 0;
    const long double F =
        Whole ? IntPower(10, static_cast<int64_t>(std::fabs(Exponent))) : std::pow(10.0L, Exponent);
    // The overflow test takes one of two forms so that it cannot overflow itself: for M above 1
    // the limit is divided, otherwise the product is small enough to form. 5E4932 gives 1e4932
    // against a limit of 2.2e4931, so it is reported and Value stays at the mantissa, 5.
    const long double M = std::fabs(Mantissa);
    if (Divide)
      Value = Mantissa / F;
    else if (Mantissa != 0 && F > 1 && ((M > 1 && F >= RangeLimit / M) || (M <= 1 && F * M >= RangeLimit)))
      AddMessage("Value out of range.");
    else
      Value = Mantissa * F;
  }
  TokenValue = Value;
  TokenText = Text.substr(Start, Position - Start);
}

// Group collects the number since the last colon, Total what came before it. Returns 0 when there
// are no digits, without a message.
long double TDParser::ReadDigits(int Base) {
  long double Total = 0, Group = 0, Divisor = 1;
  bool Fraction = false, Negative = false;
  const size_t Length = Text.size();
  if (Position < Length && (Text[Position] == '+' || Text[Position] == '-')) {
    Negative = Text[Position] == '-';
    ++Position;
  }
  const bool NoBreakDigitSeparator = DigitSeparator == "\xA0";
  for (; Position < Length; ++Position) {
    const char C = Text[Position];
    if (!Fraction && DecimalSeparator.size() == 1 && C == DecimalSeparator[0]) {
      Fraction = true;
      continue;
    }
    if (DigitSeparator != "." && C == '.') {
      Fraction = true;
      continue;
    }
    // Separators are skipped wherever they stand, with no check for groups of three. With "," as
    // the separator, 1,000 is 1000 and "2,3" is 23, so a comma between arguments needs a blank
    // after it; a semicolon does not.
    if ((DigitSeparator.size() == 1 && C == DigitSeparator[0]) || (NoBreakDigitSeparator && C == ' ')) {
      // A separator followed by a blank ends the number: "power(2, 3)".
      if (Position + 1 < Length && Text[Position + 1] == ' ') break;
      continue;
    }
    int Digit;
    if (C >= '0' && C <= '9') {
      Digit = C - '0';  // not compared with the base: #12 is 4
    } else if (C == ':') {
      // Each colon turns what has been read so far into sixtieths: in 1:30, Group 1 becomes Total
      // 60, and the 30 is added at the end to make 90.
      Total = (Total + Group) * 60;
      Group = 0;
      continue;
    } else if (Base == 16 && ((C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'))) {
      // Clearing bit 0x20 turns a lower-case letter into its capital, so f and F both give 15.
      Digit = (C & ~0x20) - 'A' + 10;
    } else {
      break;
    }
    if (Fraction) {
      // Each further digit weighs one Base less: 1.25 adds 2/10 and 5/100, and #1.1 is 1.5.
      Divisor *= Base;
      Group += Digit / Divisor;
    } else {
      Group = Group * Base + Digit;
    }
  }
  Total += Group;
  // The percent sign belongs to the number when it follows directly: 50% is 0.5.
  if (Position < Length && Text[Position] == '%') {
    ++Position;
    Total /= 100;
  }
  return Negative ? -Total : Total;
}

// The name is cut here, and both ReadCall's parameter check and Evaluate look the function up by
// the cut name.
PNode TDParser::MakeNode(std::string_view Name) {
  auto Node = std::make_unique<TNode>();
  Node->Name = Name.substr(0, TNode::MaxNameLength);
  return Node;
}

// Hands the child over to the parent. A null child is stored as well, so the positions and the
// number of arguments stay right. The height has to be limited apart from the nesting, since
// 1+1+1+... adds a level for each operator without any brackets. A child already MaxHeight high is
// dropped and null takes its place, which bounds the recursion of Evaluate and of freeing the
// tree.
void TDParser::Adopt(TNode& Parent, PNode Child) {
  if (Child && Child->Height >= MaxHeight) {
    if (!TooComplex) AddMessage("Expression too complex");
    TooComplex = true;
    Child.reset();
  }
  if (Child) Parent.Height = std::max(Parent.Height, Child->Height + 1);
  Parent.Children.push_back(std::move(Child));
}

// Comparisons and sums share one level and group from the left: 1+2<4 compares 3 with 4, but 1<2+3
// adds 3 to the result of 1<2.
PNode TDParser::ReadExpression(PNode Left) {
  // expression = [term] {("+" | "-" | "<" | ">" | "=" | "<=" | ">=") term}
  for (;;) {
    // ReadTerm can return null, as after an undeclared name, and the loop then tries again. It
    // still ends, because ReadPrimary uses up at least one token of every kind that StartsOperand
    // accepts.
    if (StartsOperand(TokenKind)) {
      if (Left) break;  // "1 2" reads as 1
      Left = ReadTerm();
      continue;
    }
    std::string_view Name;
    const TTokenKind Operator = TokenKind;
    switch (Operator) {
      case tkPlus: Name = "plus"; break;
      case tkMinus: Name = "minus"; break;
      case tkLess: Name = "Less"; break;
      case tkGreater: Name = "Greater"; break;
      case tkEqual: Name = "Equal"; break;
      default: return Left;
    }
    NextToken();
    // "<=" reaches this point as two tokens, so the "=" is looked for here and may have blanks
    // before it.
    if ((Operator == tkLess || Operator == tkGreater) && TokenKind == tkEqual) {
      Name = Operator == tkLess ? "LessOrEqual" : "GreaterOrEqual";
      NextToken();
    }
    PNode Node = MakeNode(Name);
    Adopt(*Node, std::move(Left));  // absent for unary plus and minus
    Adopt(*Node, ReadTerm());
    Left = std::move(Node);
  }
  return Left;
}

PNode TDParser::ReadTerm() {
  // term = factor {("*" | "/" | infix-function) factor}
  PNode Left = ReadFactor();
  for (;;) {
    // Holds a copy, because NextToken clears TokenText before the node is made.
    std::string Name;
    if (TokenKind == tkTimes)
      Name = "mul";
    else if (TokenKind == tkDivide)
      Name = "div";
    else if (TokenKind == tkIdentifier && FindFunction(TokenText, 2))
      Name = TokenText;  // used infix: 7 mod 3
    else
      return Left;
    NextToken();
    PNode Node = MakeNode(Name);
    Adopt(*Node, std::move(Left));
    Adopt(*Node, ReadFactor());
    Left = std::move(Node);
  }
}

// Binds tighter than a sign: -2^2 is the negative of 2^2. The exponent is a primary, so it may be
// a call or a bracket but has no sign of its own.
PNode TDParser::ReadFactor() {
  // factor = primary ["^" primary]
  PNode Base = ReadPrimary();
  if (TokenKind != tkPower) return Base;  // at most one power: 2^3^2 leaves ^2
  NextToken();
  PNode Node = MakeNode("power");
  Adopt(*Node, std::move(Base));
  Adopt(*Node, ReadPrimary());
  return Node;
}

// Passes over one operand without recursion, counting brackets instead, for use when the nesting
// limit has been reached. For sqrt(1+(2)) the name is followed by a bracket, so skipping goes on
// until Level is back at 0 after the last ")".
void TDParser::SkipOperand() {
  int Level = 0;
  for (;;) {
    const TTokenKind Kind = TokenKind;
    if (Kind == tkEnd) return;
    if (IsOpening(Kind)) {
      ++Level;
    } else if (IsClosing(Kind)) {
      // This bracket closes something opened before the operand, so it is left for the method that
      // opened it.
      if (Level == 0) return;
      --Level;
    }
    NextToken();
    // Kind is the token just passed and TokenKind the one after it: "not" still needs its operand,
    // and a name its bracket.
    const bool Continues = Kind == tkNot || (Kind == tkIdentifier && IsOpening(TokenKind));
    if (Level == 0 && !Continues) return;
  }
}

PNode TDParser::ReadPrimary() {
  // primary = (call | number | "(" expression ")" | "!" primary) ["!"]
  const TTokenKind Kind = TokenKind;
  // Numbers are let through at the limit because they cause no recursion.
  if (Nesting >= MaxNesting && (Kind == tkIdentifier || Kind == tkNot || IsOpening(Kind))) {
    if (!TooComplex) AddMessage("Expression too complex");
    TooComplex = true;
    SkipOperand();
    return nullptr;
  }
  // Undoes the count on every way out, including an exception.
  struct TNested {
    int& Depth;
    explicit TNested(int& D) : Depth(D) { ++Depth; }
    ~TNested() { --Depth; }
  } Nested(Nesting);

  PNode Result;
  if (Kind == tkIdentifier) {
    if (FindFunction(TokenText, AnyArgCount)) {
      Result = ReadCall();
    } else {
      AddMessage("Undeclared identifier '%1'", {TokenText});
      // Just the name is dropped. In "foo(2)" with foo unknown, ReadExpression finds the bracket
      // next and reads 2, with the message already recorded.
      NextToken();
    }
  } else if (Kind == tkInteger) {
    Result = MakeNode("Number");
    Result->Value = TokenValue;
    NextToken();
  } else if (IsOpening(Kind)) {
    NextToken();
    Result = ReadExpression(nullptr);
    if (!Result) AddMessage("Expression expected but '%1' found", {""});
    if (IsClosing(TokenKind))  // the kinds need not match
      NextToken();
    else
      AddMessage("'%1' expected but '%2' found", {")", TokenText});
  } else if (Kind == tkNot) {
    NextToken();
    Result = MakeNode("not");
    Adopt(*Result, ReadPrimary());
  } else {
    // Since the token stays, reading resumes at it: 2*-3 reports the "-", then ReadExpression
    // takes it as a subtraction.
    AddMessage("Expression expected but '%1' found", {TokenText});  // not consumed
  }
  // Applied before ReadFactor looks for a power, so 2^3! is 2^6, or 64.
  if (TokenKind == tkFactorial) {  // only one mark: 3!! leaves the second
    PNode Fact = MakeNode("fact");
    Adopt(*Fact, std::move(Result));
    Result = std::move(Fact);
    NextToken();
  }
  return Result;
}

PNode TDParser::ReadCall() {
  // call = name ["(" {expression | "," | ";"} ")"]
  PNode Node = MakeNode(TokenText);
  NextToken();
  if (IsOpening(TokenKind)) {
    NextToken();
    for (bool Open = true; Open;) {
      switch (TokenKind) {
        // tkNone means the text ran out while blanks or comments were skipped; the next call gives
        // tkEnd, which leaves the loop.
        case tkNone:
        case tkComma:
        case tkSemicolon:  // separators are optional and may repeat
          NextToken();
          break;
        case tkEnd:
          AddMessage("'%1' expected but '%2' found", {"')', ',' or expression", TokenText});
          return Node;
        case tkParenClose:
        case tkSquareClose:
        case tkCurlyClose:
          NextToken();
          Open = false;
          break;
        default: {
          PNode Argument = ReadExpression(nullptr);
          if (!Argument) {
            AddMessage("Expression expected but '%1' found", {TokenText});
            // Moves past a token that cannot start an expression, such as "^"; otherwise the loop
            // would meet it again without end. The null argument still counts as a parameter.
            NextToken();
          }
          Adopt(*Node, std::move(Argument));
        }
      }
    }
  }
  // The check comes after the arguments are read because their number is not known before. A
  // mismatch is reported, but the node stays in the tree.
  const size_t Count = Node->Children.size();
  if (!FindFunction(Node->Name, static_cast<int32_t>(std::min<size_t>(Count, INT32_MAX))))
    AddMessage("Illegal number of parameters (%1)", {std::to_string(Count)});
  return Node;
}

long double TDParser::ReadNumber(long double Min, long double Default, long double Max) {
  // number-text = "MIN" | "MAX" | expression
  NextToken();
  // The words come before any function name: max(1; 2) gives Max.
  const std::string Word = UpperCaseText(TokenText);
  if (Word == "MIN" || Word == "MAX") {
    NextToken();
    return Word == "MIN" ? Min : Max;
  }
  // Stays in force for an empty text or a result without values. It goes through the range check
  // below like any other value.
  long double R = Default;
  if (const PNode Tree = ReadExpression(nullptr)) {
    const TVector Values = Evaluate(Tree.get());
    if (!Values.empty()) R = Values[0];
  }
  if (Min > R) {
    AddMessage("%1", {RangeText(R, Min, Max)});
    R = Min;
  } else if (!(Max >= R)) {  // also a value that is not a number
    // Written as a negation because comparisons with NaN are false: it passes the Min test, fails
    // this one and becomes Max.
    AddMessage("%1", {RangeText(R, Min, Max)});
    R = Max;
  }
  return R;
}

// ReadDigits has already joined numbers whose colons touch them, so 1:30 arrives as one token of
// 90. The loop handles colons set apart by blanks: with "." and "," as separators, "1 : 30" gives
// the parts 1 and 30, weighted 60000 and 1000, and the same 90000.
uint32_t TDParser::ReadDuration(uint32_t Min, uint32_t Max) {
  // duration-text = number {":" number}   (seconds, minutes, hours, days counted from the right)
  std::array<long double, MaxDurationParts> Parts{};
  size_t Count = 0;
  NextToken();
  while (TokenKind != tkEnd) {
    if (TokenKind != tkInteger) {
      AddMessage("Expression expected but '%1' found", {""});
      break;
    }
    Parts[std::min(Count, MaxDurationParts - 1)] = TokenValue;  // later ones overwrite the last
    Count = std::min(Count + 1, MaxDurationParts);
    NextToken();
    if (TokenKind != tkColon) break;
    NextToken();
  }
  // Seconds, minutes, hours, days from the last number backwards.
  static constexpr long double Weights[] = {1000, 60000, 3600000, 86400000};
  long double Total = 0;
  for (size_t i = 0; i < std::size(Weights) && i < Count; ++i) Total += Parts[Count - 1 - i] * Weights[i];
  // Saturated to the signed range, then taken as unsigned: a negative total
  // becomes a large number.
  const auto R = static_cast<uint32_t>(WholeValue<int32_t>(Total, INT32_MAX));
  // There is no default here: an empty text counts as 0, which is reported and raised when Min is
  // above 0.
  if (R < Min) {
    AddMessage("%1", {RangeText(R, Min, Max)});
    return Min;
  }
  if (R > Max) {
    AddMessage("%1", {RangeText(R, Min, Max)});
    return Max;
  }
  return R;
}

long double EvalNumber(std::string_view Text, bool UseLocale, TParserMessages* Messages, long double Min,
                       long double Default, long double Max) {
  // Declared before the parser so that it is destroyed after it, as the parser keeps a pointer to
  // it.
  TParserMessages Private;
  TDParser Parser(Text);
  Parser.Messages = Messages ? Messages : &Private;
  SetSeparators(Parser, UseLocale);
  const long double R = Parser.ReadNumber(Min, Default, Max);
  if (!Messages) {
    // Hence "2 3" returns 2 without complaint when no list is given, while a caller's list
    // receives the message about unused characters when the parser is destroyed.
    Parser.Messages = nullptr;  // leftovers of a reading without a list are not reported
    if (Private.Count() > 0) throw EConvertError(Private.AsText());
  }
  return R;
}

int32_t EvalInteger(std::string_view Text, bool UseLocale, int32_t Min, int32_t Default, int32_t Max,
                    int32_t Denominator, TParserMessages* Messages) {
  return EvalWhole<int32_t>(Text, UseLocale, Messages, Min, Default, Max, Denominator);
}

uint32_t EvalCardinal(std::string_view Text, bool UseLocale, uint32_t Min, uint32_t Default, uint32_t Max,
                      uint32_t Denominator, TParserMessages* Messages) {
  return EvalWhole<uint32_t>(Text, UseLocale, Messages, Min, Default, Max, Denominator);
}

int64_t EvalInt64(std::string_view Text, bool UseLocale, TParserMessages* Messages, int64_t Min,
                  int64_t Default, int64_t Max, int64_t Denominator) {
  return EvalWhole<int64_t>(Text, UseLocale, Messages, Min, Default, Max, Denominator);
}

// The range 0..255 is enforced by EvalCardinal, so the cast loses nothing.
uint8_t EvalByte(std::string_view Text, bool UseLocale, uint8_t Default, TParserMessages* Messages) {
  return static_cast<uint8_t>(EvalCardinal(Text, UseLocale, 0, Default, 255, 1, Messages));
}

// Without a list, a value out of range is limited silently: "90" with a Max of 60000 returns
// 60000.
uint32_t EvalDuration(std::string_view Text, bool UseLocale, TParserMessages* Messages, uint32_t Min,
                      uint32_t Max) {
  TDParser Parser(Text);
  Parser.Messages = Messages;
  SetSeparators(Parser, UseLocale);
  return Parser.ReadDuration(Min, Max);
}
