#pragma once
// The command-line parameters: a table of named parameters, each with a
// description and a handler. The process's command line and the one a second
// start hands over are split into tokens; each token goes to the first
// parameter whose name it starts with ("-Log=Debug", "/logdebug" and
// "-LOGDEBUG" all give "Debug" to "Log"). The same table makes the help text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Value: the token's text after the name; Index: the parameter's place in
// the table.
using TParamHandler = std::function<void(const std::string& Value, int Index)>;

// Appends a parameter; blanks are removed from Name. "--file" and "--number"
// name the parameters that take a bare file name or number.
void RegisterParam(std::string_view Name, std::string_view Description, TParamHandler Handler);
// Appends a switch: unlike a parameter it takes only "-Name" or "/Name",
// alone or followed by "=" and a value, never a longer or a bare word, and
// it goes before any parameter whose name the token merely starts with. Its
// handler gets the text after the name with the "=", so that "-Name" (no
// value) and "-Name=" (an empty one) differ.
void RegisterSwitch(std::string_view Name, std::string_view Description, TParamHandler Handler);
// Token (one of CommandLineTokens) is the switch Name; Rest gets the text
// after the name. The one test of a switch, for the table and for callers
// that must know before the table exists.
bool IsSwitchToken(std::string_view Token, std::string_view Name, std::string* Rest = nullptr);
// Empties the table (the end of the run, and tests).
void ClearParams();
// The tokens of Line that ReadCommandLine dispatches, in order: blanks
// outside double quotes part them, the quotes stay (a quote left open runs
// to the end of the line); the first (the program path) and one-character
// tokens are left out.
std::vector<std::string> CommandLineTokens(std::string_view Line);
// Dispatches every one of CommandLineTokens.
void ReadCommandLine(std::string_view Line);
// Dispatches one token. A handler's error is shown and the next token goes on.
void DispatchParam(std::string_view Token);
// "Parameter", "Description", a rule and one line per parameter: the name,
// a tab and the description, or with FixedPitch blanks that line the
// descriptions up after the longest name.
std::string ParametersText(bool FixedPitch = false);
// Shows ParametersText as an information message.
void ShowParameters();
// How a bare token becomes a file name for "--file" (the program's folders
// expand it); by default the token itself.
void SetParamFileExpander(std::function<std::string(std::string_view)> Expander);
