#pragma once
// The dictionary's walk over windows and menus, and its "Language" submenu.
// Windows are translated once, after they are built; nothing changes while
// the run's language is English.
class TComponent;
class TDictionary;
class TForm;
class TMenuItem;

// The window's caption (not that of the main window "fMain"), then every
// component it owns.
void TranslateForm(TForm* Form);
// By kind: a self-drawn label's caption; the text of a label, check box or
// button; a menu's items; a window; a combo box's items (the text stays on the
// same item); a grid's column captions. Menu items are reached through their menu.
void TranslateComponent(TComponent* Component);
// Every subitem's caption, recursively.
void TranslateMenu(TMenuItem* Item);
// Adds "Language" to Parent with a radio item per language, English first and
// the system's marked "(Default)"; a click chooses the language for the next
// start. Nothing when there are no language files. Returns the submenu or null.
TMenuItem* BuildLanguageMenu(TDictionary& Dictionary, TMenuItem* Parent);
