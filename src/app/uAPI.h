#pragma once
// Opening a document, folder or web address with its associated program.
#include <string>

// Logs the request and opens FileName on a worker thread of its own; returns
// at once. A failure is asked about on the main thread with Retry/Ignore, and
// Retry calls the shell again; when the program is ending it is only logged.
void ShellOpen(const std::string& FileName, const std::string& Parameters = {});
// The same for a text file the user edits (the definitions, the log, the
// options): where its type has no program, the system's text editor opens it.
void ShellEdit(const std::string& FileName);

// The command line that opens FileName in the system's text editor, the
// notepad of the system folder, with the file as its one argument.
std::string TextEditorCommandLine(const std::string& FileName);
// Argument as one argument of a command line: in double quotes, with the
// backslashes before a quote and at its end doubled, and a quote escaped.
std::string QuoteArgument(const std::string& Argument);

// The system error code for a failing result of ShellExecuteA (32 or less).
// The shell's own codes for missing or incomplete associations, DDE and DLL
// failures are not system error codes and are mapped to the ones that are.
unsigned long ShellResultToErrorCode(intptr_t Result);

// The local home page beside the program: ExeDir + "ReadMe\index.html".
std::string LocalHomepageFileName();
// Open the local home page, or the program's page on the web (piWeb).
void OpenLocalHomepage();
void OpenWebHomepage();
