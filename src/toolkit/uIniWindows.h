#pragma once
// The window toolkit's part of the configuration: windows and standard
// controls read from and written to a TDIniFile, with the stored names of the
// window states.
#include <string_view>

#include "config/uEnumType.h"

class TCheckBox;
class TComboBox;
class TDIniFile;
class TForm;

// "TWindowState": "wsNormal", "wsMinimized", "wsMaximized".
extern const TEnumType WindowStateType;

// Read or write, as the RW operations of TDIniFile: the window's placement in
// the section named after the window.
void RWFormPos(TDIniFile& Ini, TForm* Form, bool Save);
// A combo box's text and a check box's state, under the control's name
// without its kind ("ComboBoxLanguage" keeps "Language").
void RWComboBox(TDIniFile& Ini, std::string_view Section, TComboBox* Combo, bool Save);
void RWCheckBox(TDIniFile& Ini, std::string_view Section, TCheckBox* Box, bool Save);
