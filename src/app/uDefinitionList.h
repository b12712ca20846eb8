#pragma once
// The program's definitions: the definitions file as last read, in the
// order of the file, each with the problems its check found on this machine.
// The window shows it and the scripted run works on it; neither owns it.
#include <string>
#include <vector>

#include "definitions/uDefinitionCheck.h"

extern std::vector<TCheckedDefinition> DefinitionList;

// Replaces the list by the definitions of the file, checked against each
// other and this machine (programs and icon files found, environment
// variables expanded); an unreadable file leaves it empty. Lines that cannot
// be definitions are left out and named in one warning.
void LoadDefinitionList(const std::string& FileName);
