#pragma once
// Checks of the definitions read from the definitions file: what would make
// a registration fail or harm the shell (errors, refused when registering)
// and what is likely a mistake (warnings, shown only). The machine is asked
// through TDefinitionProbe, so the checks themselves stay portable.
#include <functional>
#include <string>
#include <vector>

#include "definitions/uDefinition.h"

enum TDefinitionSeverity { dsWarning, dsError };

// The cell a problem lies in, as the grid's columns count them.
enum TDefinitionField { dfExtension, dfDescription, dfIcon, dfAction, dfCommand };

struct TDefinitionProblem {
  TDefinitionSeverity Severity;
  TDefinitionField Field;
  std::string Reason;  // translated, arguments filled in
};

struct TDefinitionProbe {
  // Environment variables expanded ("%SystemRoot%"); unknown ones stay.
  std::function<std::string(const std::string& Text)> Expand;
  // An absolute file name that exists, or a name found where programs are searched.
  std::function<bool(const std::string& Name)> FileFound;
};

// A definition with the problems its check found.
struct TCheckedDefinition : TDefinition {
  std::vector<TDefinitionProblem> Problems;
};

// The problems of each definition, in the order of Definitions; none when it
// is sound. Every action is checked.
std::vector<std::vector<TDefinitionProblem>> CheckDefinitions(const std::vector<TDefinition>& Definitions,
                                                              const TDefinitionProbe& Probe);
// The same, each definition's problems put in its Problems.
void CheckDefinitions(std::vector<TCheckedDefinition>& Definitions, const TDefinitionProbe& Probe);

// Whether any of Problems is an error.
bool HasDefinitionError(const std::vector<TDefinitionProblem>& Problems);
// Whether any of Problems is an error of the extension: one that cannot
// name the definition's keys, so that even unregistering is refused.
bool HasExtensionError(const std::vector<TDefinitionProblem>& Problems);
// The reasons, one per line, errors first.
std::string DefinitionReasons(const std::vector<TDefinitionProblem>& Problems);
// The reasons of the errors only, on one line.
std::string DefinitionErrors(const std::vector<TDefinitionProblem>& Problems);
