#pragma once
// Menus: a main menu on a form's menu bar, popup menus, and their items.
// Items are components owned by the form; each knows its parent item and its
// subitems. The native menu is rebuilt from the items when they change.
// An owner-drawn menu measures and draws its items through their handlers;
// the form the menu shows on hands it the system's requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/uControl.h"
#include "toolkit/uHandles.h"

class TCanvas;
class TDBitmap;
class TMenu;
class TMenuItem;

// A shortcut: the virtual key in the low byte, and these modifier bits.
enum TShortCutModifier : uint16_t { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// The state of an item being drawn (the system's ODS_ bits).
enum TOwnerDrawState : unsigned {
  odSelected = 0x1,
  odGrayed = 0x2,
  odDisabled = 0x4,
  odChecked = 0x8,
  odFocused = 0x10,
  odDefault = 0x20,
  odInactive = 0x80,
  odNoAccel = 0x100
};

// Canvas: the menu font on a measuring DC; Width and Height come in as 0.
using TMenuMeasureItemEvent = std::function<void(TMenuItem* Sender, TCanvas& Canvas, int& Width, int& Height)>;
// Canvas: the menu's DC with the menu font; State: TOwnerDrawState bits.
using TMenuDrawItemEvent = std::function<void(TMenuItem* Sender, TCanvas& Canvas, const TRect& Rect, unsigned State)>;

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
  // The menu's default item (the system draws it bold).
  void SetDefault(bool Value);
  bool Default() const { return FDefault; }
  bool Enabled() const { return FEnabled; }
  bool Checked() const { return FChecked; }
  bool Visible() const { return FVisible; }

  std::string Caption;
  bool RadioItem = false;
  // The item starts a new column of its menu.
  bool Break = false;
  TNotifyEvent OnClick;
  // Shown beside the caption by an owner-drawn menu (TShortCutModifier bits
  // over a virtual key); 0: none. It is not a keyboard accelerator.
  uint16_t ShortCut = 0;
  // The item's picture, empty until one is given; made on first use.
  TDBitmap& Bitmap();
  bool HasBitmap() const;
  // Used when the item's menu is owner-drawn; an item without a draw
  // handler keeps the system's drawing.
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnAdvancedDrawItem;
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
  bool FDefault = false;
  unsigned FCommand;
  std::unique_ptr<TDBitmap> FBitmap;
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
  // Items with a draw handler are drawn by it instead of the system.
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR sent to the window the menu
  // shows on: true (with Result) when they concern an item of this menu.
  bool OwnerDrawMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result);

 protected:
  TOwnedMenu FHandle;
  bool FPopup;
  bool FOwnerDraw = false;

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

// Caption with an access key ("&") on its first letter that Taken does not
// hold yet, word beginnings first; the letter goes into Taken (upper case).
// For captions made at run time (a list of names); a caption that has its
// key already, or whose letters are all taken, comes back as it is.
std::string WithAccessKey(std::string_view Caption, std::string& Taken);
