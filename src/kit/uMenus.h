#pragma once
// The program's look of menus: every item of a popup menu and of the
// drop-down lists of a main menu is drawn by us (gradient background, a
// 16 x 16 picture from the graphics folder's Images, a shadowed caption, the
// shortcut's name at the right), the names of shortcut keys, and tool
// buttons made from a menu's items.
#include <cstdint>
#include <string>

class TCanvas;
class TComponent;
class TDBitmap;
class TMenuItem;
class TWinControl;
struct TRect;

// A main or popup menu: owner-drawn, with the handlers below and pictures on
// all its items but the entries of a menu bar; a menu item: the same for its
// subitems, all levels down. Once per menu; a second call only adds what is new.
void PrepareMenu(TComponent* Component);
// The picture FindMenuImage finds for Name in FormGraphicsFolder() + "Images\",
// shaded when it has few colours, as 16 x 16 into Bitmap; Bitmap is left
// alone when there is none.
void LoadMenuImage(TDBitmap& Bitmap, const std::string& Name);
// Folder + Name + ".png"; when that does not exist, Name is cut before its
// last upper-case letter and tried again ("RegisterAll": RegisterAll.png,
// then Register.png). Empty when nothing is found.
std::string FindMenuImage(std::string Name, const std::string& Folder);
// Handlers of an owner-drawn item (TMenuItem::OnMeasureItem, OnAdvancedDrawItem).
void MeasureMenuItem(TMenuItem* Item, TCanvas& Canvas, int& Width, int& Height);
void DrawMenuItem(TMenuItem* Item, TCanvas& Canvas, const TRect& Rect, unsigned State);
// "Shift+Ctrl+Alt+" and the key's name; empty for key 0.
std::string KeyName(uint16_t ShortCut);
// A 22 x 22 TDButton on Panel for each item of Menu (a menu or an item) that
// has a picture and a click and is meant for a tool bar, then a separator.
void BuildToolbar(TComponent* Menu, TWinControl* Panel);
// Frees the shared drawing buffers (made when first needed).
void FinishMenus();
