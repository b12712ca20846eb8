#pragma once
// The command-line parameters: a table of named parameters, each with a
// description and a handler. The process's command line and the one a second
// start hands over are split into tokens; each token goes to the first
// parameter whose name it starts with ("-Log=Debug", "/logdebug" and
// "-LOGDEBUG" all give "Debug" to "Log"). The same table makes the help text.
#include <functional>
#include <string>
#include <string_view>

// Value: the token's text after the name; Index: the parameter's place in
// the table.
using TParamHandler = std::function<void(const std::string& Value, int Index)>;

// Appends a parameter; blanks are removed from Name. "--file" and "--number"
// name the parameters that take a bare file name or number.
void RegisterParam(std::string_view Name, std::string_view Description, TParamHandler Handler);
// Empties the table (the end of the run, and tests).
void ClearParams();
// Dispatches every token but the first (the program path); one-character
// tokens are ignored.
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
