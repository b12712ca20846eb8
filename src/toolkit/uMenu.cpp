#include "toolkit/uMenu.h"

#include <windows.h>

#include <algorithm>

namespace {

// Command identifiers of menu items: unique in the process, and above the
// identifiers that dialog controls and system commands use.
unsigned NextCommand = 0x1000;

void AppendItems(HMENU Menu, const TMenuItem& Parent) {
  for (TMenuItem* item : Parent.Items()) {
    if (!item->Visible()) continue;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.wID = item->Command();
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    if (item->IsLine()) {
      info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
    } else {
      info.fType = MFT_STRING | (item->RadioItem ? MFT_RADIOCHECK : 0);
      info.fState = (item->Enabled() ? MFS_ENABLED : MFS_DISABLED) | (item->Checked() ? MFS_CHECKED : 0);
      info.dwTypeData = const_cast<char*>(item->Caption.c_str());
    }
    if (item->Count() > 0) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = CreatePopupMenu();
      AppendItems(info.hSubMenu, *item);
    }
    InsertMenuItemA(Menu, GetMenuItemCount(Menu), TRUE, &info);
  }
}

}  // namespace

TMenuItem::TMenuItem(TComponent* Owner, std::string Name, std::string Caption, TNotifyEvent OnClick)
    : TComponent(Owner, std::move(Name)), Caption(std::move(Caption)), OnClick(std::move(OnClick)),
      FCommand(NextCommand++) {}

TMenuItem::~TMenuItem() {
  for (TMenuItem* item : FItems) item->FParent = nullptr;
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->FParent) Item->FParent->Remove(Item);
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
  Changed();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TMenu* TMenuItem::Menu() const {
  const TMenuItem* item = this;
  while (item->FParent) item = item->FParent;
  return item->FMenu;
}

void TMenuItem::Click() {
  if (FEnabled && OnClick) OnClick(this);
}

void TMenuItem::SetCaption(const std::string& Value) {
  Caption = Value;
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  if (Value && RadioItem && FParent) {
    for (TMenuItem* sibling : FParent->FItems)
      if (sibling != this && sibling->RadioItem) sibling->FChecked = false;
  }
  FChecked = Value;
  Changed();
}

void TMenuItem::SetVisible(bool Value) {
  FVisible = Value;
  Changed();
}

void TMenuItem::Changed() {
  if (TMenu* menu = Menu()) menu->Rebuild();
}

TMenu::TMenu(TComponent* Owner, std::string Name, bool Popup)
    : TComponent(Owner, std::move(Name)), FPopup(Popup), FItems(new TMenuItem(this, {})) {
  FItems->FMenu = this;
}

TMenu::~TMenu() = default;

HMENU TMenu::Handle() {
  if (!FHandle) {
    FHandle.Reset(FPopup ? CreatePopupMenu() : CreateMenu());
    AppendItems(FHandle.Get(), *FItems);
  }
  return FHandle.Get();
}

void TMenu::Rebuild() {
  if (!FHandle) return;
  while (GetMenuItemCount(FHandle.Get()) > 0) DeleteMenu(FHandle.Get(), 0, MF_BYPOSITION);
  AppendItems(FHandle.Get(), *FItems);
}

TMenuItem* TMenu::FindItem(unsigned Command) const {
  if (!FHandle) return nullptr;
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!GetMenuItemInfoA(FHandle.Get(), Command, FALSE, &info)) return nullptr;
  return reinterpret_cast<TMenuItem*>(info.dwItemData);
}

bool TMenu::DispatchCommand(unsigned Command) {
  TMenuItem* item = FindItem(Command);
  if (!item) return false;
  item->Click();
  return true;
}

void TMainMenu::Rebuild() {
  TMenu::Rebuild();
  if (Window) DrawMenuBar(Window);
}

void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  HWND owner = Window ? Window : GetActiveWindow();
  // The owner must be the foreground window, or the menu does not close when
  // the user clicks elsewhere.
  if (owner) SetForegroundWindow(owner);
  UINT command = static_cast<UINT>(
      TrackPopupMenu(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, X, Y, 0, owner, nullptr));
  if (owner) PostMessageA(owner, WM_NULL, 0, 0);
  if (command) DispatchCommand(command);
}
