#pragma once
// Window placement in the configuration: the window toolkit's part of
// TDIniFile (its RWFormPos is defined here) and the stored names of the
// window states.
#include "config/uEnumType.h"

// "TWindowState": "wsNormal", "wsMinimized", "wsMaximized".
extern const TEnumType WindowStateType;
