#pragma once
// The window toolkit's part of the configuration: TDIniFile's operations on
// windows and standard controls (RWFormPos, RWComboBox, RWCheckBox) are
// defined here, with the stored names of the window states.
#include "config/uEnumType.h"

// "TWindowState": "wsNormal", "wsMinimized", "wsMaximized".
extern const TEnumType WindowStateType;
