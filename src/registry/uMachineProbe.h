#pragma once
// The definition checks' questions to this machine: environment variables
// expanded as the shell expands them, and programs looked up as the shell
// starts them.
#include "definitions/uDefinitionCheck.h"

// Names are looked up as the shell starts programs: an absolute name as it
// is, any other along the search path or among the registered paths. A file
// names many rows' programs, so each name is looked up once per probe.
TDefinitionProbe MachineProbe();
