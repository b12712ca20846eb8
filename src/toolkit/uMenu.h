#pragma once
// Menus: a main menu on a form's menu bar, popup menus, and their items.
// Items are components owned by the form; each knows its parent item and its
// subitems. The native menu is rebuilt from the items when they change.
#include <string>
#include <vector>

#include "toolkit/uControl.h"
#include "toolkit/uHandles.h"

class TMenu;

class TMenuItem : public TComponent {
 public:
  TMenuItem(TComponent* Owner, std::string Name, std::string Caption = {}, TNotifyEvent OnClick = {});
  ~TMenuItem() override;

  // Appends Item as the last subitem (or at Index).
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  void Remove(TMenuItem* Item);
  const std::vector<TMenuItem*>& Items() const { return FItems; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Parent() const { return FParent; }
  int IndexOf(const TMenuItem* Item) const;
  // The menu this item belongs to, through its parents.
  TMenu* Menu() const;

  void Click();
  // A separator line is an item with the caption "-".
  bool IsLine() const { return Caption == "-"; }

  void SetCaption(const std::string& Value);
  void SetEnabled(bool Value);
  void SetChecked(bool Value);
  void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  bool Checked() const { return FChecked; }
  bool Visible() const { return FVisible; }

  std::string Caption;
  bool RadioItem = false;
  TNotifyEvent OnClick;
  // The command identifier of the native item.
  unsigned Command() const { return FCommand; }

 private:
  friend class TMenu;
  void Changed();

  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item of a menu
  std::vector<TMenuItem*> FItems;
  bool FEnabled = true;
  bool FChecked = false;
  bool FVisible = true;
  unsigned FCommand;
};

class TMenu : public TComponent {
 public:
  TMenu(TComponent* Owner, std::string Name, bool Popup);
  ~TMenu() override;

  // The root item whose subitems are the menu's entries.
  TMenuItem* Items() const { return FItems; }
  // The native menu, built from the items on first use and after changes.
  HMENU Handle();
  // Finds the item with that command identifier and runs its click; false if
  // it is not one of ours.
  bool DispatchCommand(unsigned Command);
  TMenuItem* FindItem(unsigned Command) const;
  // Called when an item changes: rebuilds the native menu.
  virtual void Rebuild();

 protected:
  TOwnedMenu FHandle;
  bool FPopup;

 private:
  TMenuItem* FItems;
};

class TMainMenu : public TMenu {
 public:
  TMainMenu(TComponent* Owner, std::string Name) : TMenu(Owner, std::move(Name), false) {}
  void Rebuild() override;
  // The window whose menu bar shows this menu.
  HWND Window = nullptr;
};

class TPopupMenu : public TMenu {
 public:
  TPopupMenu(TComponent* Owner, std::string Name) : TMenu(Owner, std::move(Name), true) {}
  // Shows the menu at screen coordinates and runs the chosen item's click.
  void Popup(int X, int Y);
  // Runs before the menu shows: the place to enable and disable items.
  TNotifyEvent OnPopup;
  HWND Window = nullptr;  // receives the menu's messages; the active window when null
};
