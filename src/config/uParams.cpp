/*
 * Keeps a table of named handlers and sends command-line text to them. Registration order decides
 * which ordinary parameter wins when several names fit a token. ReadCommandLine cuts a line into
 * tokens, and DispatchParam tries each against the switches, then the ordinary parameters, then
 * the bare file or number entry, and warns when nothing takes it. The table is shared by the whole
 * program, so parameters have to be registered before a line is read.
 */
#include "config/uParams.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <vector>

#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "platform/uPlatformFile.h"
#include "text/uCharset.h"

namespace {

struct TParam {
  std::string Name;
  std::string Description;
  TParamHandler Handler;
  bool Switch = false;
};

std::vector<TParam> Params;
// Places in Params of "--file" and "--number", or -1 while they are not registered.
int FileParam = -1;
int NumberParam = -1;
std::function<std::string(std::string_view)> FileExpander;

// Each end is handled by itself, so an unpaired quote goes too. DispatchParam relies on this:
// -Log="a b" first loses its last quote, and the value, still starting with a quote, loses that
// one in the second call.
std::string_view WithoutOuterQuotes(std::string_view Text) {
  if (!Text.empty() && Text.front() == '"') Text.remove_prefix(1);
  if (!Text.empty() && Text.back() == '"') Text.remove_suffix(1);
  return Text;
}

// The handler runs from its place in Params, so it must not register or clear parameters.
void CallHandler(int Index, const std::string& Value) {
  try {
    Params[static_cast<size_t>(Index)].Handler(Value, Index);
  } catch (const std::exception& E) {
    ExceptionMsg(E);
  }
}

}  // namespace

void RegisterParam(std::string_view Name, std::string_view Description, TParamHandler Handler) {
  std::string name;
  for (char c : Name)
    if (c != ' ') name += c;
  const int index = static_cast<int>(Params.size());
  if (name == "--file") FileParam = index;
  if (name == "--number") NumberParam = index;
  Params.push_back({std::move(name), std::string(Description), std::move(Handler)});
}

void RegisterSwitch(std::string_view Name, std::string_view Description, TParamHandler Handler) {
  RegisterParam(Name, Description, std::move(Handler));
  Params.back().Switch = true;
}

bool IsSwitchToken(std::string_view Token, std::string_view Name, std::string* Rest) {
  Token = WithoutOuterQuotes(Token);
  if (Token.size() < 2 || (Token.front() != '-' && Token.front() != '/')) return false;
  Token.remove_prefix(1);
  if (Token.size() < Name.size() || UpperCaseText(Token.substr(0, Name.size())) != UpperCaseText(Name)) return false;
  Token.remove_prefix(Name.size());
  // For the switch "Log", "-Logger" leaves "ger" and is refused, while "-log=x" leaves "=x" and
  // passes.
  if (!Token.empty() && Token.front() != '=') return false;
  if (Rest) *Rest = std::string(Token);
  return true;
}

void ClearParams() {
  Params.clear();
  // These places would point into an emptied table. The file expander stays set.
  FileParam = NumberParam = -1;
}

void SetParamFileExpander(std::function<std::string(std::string_view)> Expander) { FileExpander = std::move(Expander); }

std::vector<std::string> CommandLineTokens(std::string_view Line) {
  std::vector<std::string> tokens;
  bool quoted = false;
  int token = 0;
  size_t start = 0;
  for (size_t i = 0; i < Line.size(); ++i) {
    if (Line[i] == '"') quoted = !quoted;
    const bool last = i + 1 == Line.size();
    if ((Line[i] == ' ' && !quoted) || last) {
      // A blank that parts tokens is left out, but a last character belonging to the token is
      // kept: in "p -x" the end is 4, which gives "-x".
      const size_t end = last && !(Line[i] == ' ' && !quoted) ? i + 1 : i;
      // Piece 0 is the program path. The length test also drops the empty pieces between repeated
      // blanks.
      if (token > 0 && end - start >= 2) tokens.emplace_back(Line.substr(start, end - start));
      ++token;
      start = i + 1;
    }
  }
  return tokens;
}

void ReadCommandLine(std::string_view Line) {
  MainLogAdd("Reading command line: " + std::string(Line), mlInformation);
  for (const std::string& token : CommandLineTokens(Line)) DispatchParam(token);
}

void DispatchParam(std::string_view Token) {
  std::string rest;
  for (size_t i = 0; i < Params.size(); ++i)
    if (Params[i].Switch && IsSwitchToken(Token, Params[i].Name, &rest)) {
      CallHandler(static_cast<int>(i), rest);
      return;
    }
  Token = WithoutOuterQuotes(Token);
  if (Token.empty()) return;
  const bool switched = Token.front() == '-' || Token.front() == '/';
  if (switched) {
    Token.remove_prefix(1);
    if (Token.empty()) return;
  }
  const std::string upper = UpperCaseText(Token);
  for (size_t i = 0; i < Params.size(); ++i) {
    if (Params[i].Switch) continue;
    const std::string name = UpperCaseText(Params[i].Name);
    if (upper.compare(0, name.size(), name) != 0) continue;
    // Cut from Token and not from upper, so that the value keeps its case.
    std::string_view value = Token.substr(name.size());
    if (!value.empty() && value.front() == '=') value.remove_prefix(1);
    CallHandler(static_cast<int>(i), std::string(WithoutOuterQuotes(value)));
    return;
  }
  const std::string token(Token);
  // With "--file" registered, a bare token that matched no name is taken as a file name even when
  // it starts with a digit.
  if (FileParam >= 0 && !switched) {
    const std::string file = FileExpander ? FileExpander(token) : token;
    // The expanded name serves only this test and the warning; the handler gets the unexpanded
    // token.
    if (PathExists(file))
      CallHandler(FileParam, token);
    else
      Warning("Command line file %1 not found.", {file});
  } else if (NumberParam >= 0 && !switched && std::isdigit(static_cast<unsigned char>(token.front()))) {
    CallHandler(NumberParam, token);
  } else {
    Warning("Illegal %1 command line parameter.", {token});
  }
}

std::string ParametersText(bool FixedPitch) {
  // A tab parts the columns where the reader lines them up (the message
  // window); blanks do it for a fixed-pitch reader (the console).
  size_t width = std::string_view("Parameter").size();
  // No name is longer than width, so the subtraction in row cannot wrap and the gap is at least
  // two blanks.
  for (const TParam& param : Params) width = std::max(width, param.Name.size());
  auto row = [&](std::string_view Name, std::string_view Description) {
    const std::string gap = FixedPitch ? std::string(width + 2 - Name.size(), ' ') : "\t";
    return std::string(Name) + gap + std::string(Description) + "\n";
  };
  std::string text = row("Parameter", "Description") + std::string(78, '-') + "\n";
  for (const TParam& param : Params) text += row(param.Name, param.Description);
  return text;
}

void ShowParameters() { Information(ParametersText()); }
