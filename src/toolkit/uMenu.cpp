/*
 * Keeps native Win32 menus in step with a tree of item objects. A change made through an item's
 * methods climbs to the root item, whose menu then empties and refills its native handle; until
 * Handle() has first been called there is nothing to refill. Each native entry carries its item's
 * command identifier and a pointer to the item, and that pair leads commands, measuring, drawing
 * and key presses back to the item's handlers. The pointers do not own the items, so an item has
 * to leave its parent before it is freed.
 */
#include "toolkit/uMenu.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "bitmap/uDBitmap.h"
#include "platform/win32/uWideText_win32.h"
#include "text/uStrings.h"
#include "toolkit/uCanvas.h"

namespace {

// Command identifiers of menu items: unique in the process, and above the
// identifiers that dialog controls and system commands use.
unsigned NextCommand = 0x1000;

// Fills one native level and calls itself for submenus. Hidden items are skipped, so a native
// position can be lower than the item's index in Items().
void AppendItems(HMENU Menu, const TMenuItem& Parent, bool OwnerDraw) {
  for (TMenuItem* item : Parent.Items()) {
    if (!item->Visible()) continue;
    // Declared out here because info.dwTypeData points into it until InsertMenuItemW has copied
    // the text.
    std::wstring caption;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.wID = item->Command();
    info.dwItemData = reinterpret_cast<ULONG_PTR>(item);
    const UINT ownerDraw = OwnerDraw && item->OnAdvancedDrawItem ? MFT_OWNERDRAW : 0;
    if (item->IsLine()) {
      info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
      info.fType = MFT_SEPARATOR | ownerDraw;
    } else {
      info.fType = (ownerDraw ? ownerDraw : MFT_STRING) | (item->RadioItem ? MFT_RADIOCHECK : 0) |
                   (item->Break ? MFT_MENUBARBREAK : 0);
      info.fState = (item->Enabled() ? MFS_ENABLED : MFS_DISABLED) | (item->Checked() ? MFS_CHECKED : 0) |
                    (item->Default() ? MFS_DEFAULT : 0);
      if (!ownerDraw) {
        caption = Wide(item->Caption);
        info.dwTypeData = caption.data();
      } else {
        info.fMask &= ~static_cast<UINT>(MIIM_STRING);
      }
    }
    if (item->Count() > 0) {
      info.fMask |= MIIM_SUBMENU;
      // The submenu belongs to the entry it is attached to: deleting that entry, or destroying the
      // whole menu, destroys it too.
      info.hSubMenu = CreatePopupMenu();
      AppendItems(info.hSubMenu, *item, OwnerDraw);
    }
    InsertMenuItemW(Menu, GetMenuItemCount(Menu), TRUE, &info);
  }
}

// The system's menu font, made once.
HFONT MenuFont() {
  static TOwnedFont font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return TOwnedFont();
    return TOwnedFont(CreateFontIndirectW(&metrics.lfMenuFont));
  }();
  return font.Get();
}

}  // namespace

TMenuItem::TMenuItem(TComponent* Owner, std::string Name, std::string Caption, TNotifyEvent OnClick)
    : TComponent(Owner, std::move(Name)),
      Caption(std::move(Caption)),
      OnClick(std::move(OnClick)),
      FCommand(NextCommand++) {}

TDBitmap& TMenuItem::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TDBitmap>();
  return *FBitmap;
}

bool TMenuItem::HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

// The subitems stay alive without a parent. Remove makes the parent's menu rebuild, so no native
// entry keeps a pointer to this item.
TMenuItem::~TMenuItem() {
  for (TMenuItem* item : FItems) item->FParent = nullptr;
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  // Leaving the old parent comes before the clamp, since it may be this same item: moving one of
  // three subitems to index 3 leaves two, and the index becomes 2.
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

// Caption is also a public field; assigning it directly leaves the native text as it was until the
// next rebuild.
void TMenuItem::SetCaption(const std::string& Value) {
  Caption = Value;
  Changed();
}

void TMenuItem::SetEnabled(bool Value) {
  FEnabled = Value;
  Changed();
}

void TMenuItem::SetChecked(bool Value) {
  // Radio items under one parent form one group. Their flags are cleared directly, so the whole
  // switch costs a single rebuild.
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

void TMenuItem::SetDefault(bool Value) {
  FDefault = Value;
  Changed();
}

void TMenuItem::Changed() {
  if (TMenu* menu = Menu()) menu->Rebuild();
}

TMenu::TMenu(TComponent* Owner, std::string Name, bool Popup)
    : TComponent(Owner, std::move(Name)), FPopup(Popup), FItems(new TMenuItem(this, {})) {
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  // Items this menu owns are freed after it, last-created first: their
  // changes must no longer reach it.
  FItems->FMenu = nullptr;
}

HMENU TMenu::Handle() {
  if (!FHandle) {
    FHandle.Reset(FPopup ? CreatePopupMenu() : CreateMenu());
    AppendItems(FHandle.Get(), *FItems, FOwnerDraw);
  }
  return FHandle.Get();
}

// Empties the handle instead of replacing it, so a window already using it keeps a valid menu.
// Submenus are destroyed and made anew, so their handles do not last.
void TMenu::Rebuild() {
  if (!FHandle) return;
  while (GetMenuItemCount(FHandle.Get()) > 0) DeleteMenu(FHandle.Get(), 0, MF_BYPOSITION);
  AppendItems(FHandle.Get(), *FItems, FOwnerDraw);
}

void TMenu::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Rebuild();
}

// Searching by command rather than by position also reaches into submenus.
TMenuItem* TMenu::FindItem(unsigned Command) const {
  if (!FHandle) return nullptr;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!GetMenuItemInfoW(FHandle.Get(), Command, FALSE, &info)) return nullptr;
  return reinterpret_cast<TMenuItem*>(info.dwItemData);
}

bool TMenu::OwnerDrawMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  if (!FOwnerDraw || !FHandle) return false;
  // The item data is only trusted when the command is one of this menu's.
  auto ours = [this](unsigned Command, ULONG_PTR Data) {
    TMenuItem* item = FindItem(Command);
    return item && reinterpret_cast<ULONG_PTR>(item) == Data ? item : nullptr;
  };
  switch (Msg) {
    case WM_MEASUREITEM: {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
      TMenuItem* item = mi->CtlType == ODT_MENU ? ours(mi->itemID, mi->itemData) : nullptr;
      if (!item || !item->OnMeasureItem) return false;
      TCanvas canvas;
      canvas.Font.AssignHandle(MenuFont());
      int width = 0, height = 0;
      item->OnMeasureItem(item, canvas, width, height);
      // A negative size would wrap in the unsigned field: -1 would become 4294967295.
      mi->itemWidth = static_cast<UINT>(std::max(width, 0));
      mi->itemHeight = static_cast<UINT>(std::max(height, 0));
      Result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
      TMenuItem* item = di->CtlType == ODT_MENU ? ours(di->itemID, di->itemData) : nullptr;
      if (!item || !item->OnAdvancedDrawItem) return false;
      TCanvas canvas(di->hDC);
      canvas.Font.AssignHandle(MenuFont());
      const TRect rect{di->rcItem.left, di->rcItem.top, di->rcItem.right, di->rcItem.bottom};
      item->OnAdvancedDrawItem(item, canvas, rect, di->itemState);
      Result = TRUE;
      return true;
    }
    case WM_MENUCHAR: {
      // Owner-drawn items carry no text the system could search for the
      // underlined letter: the first of ours that marks the key is chosen.
      // The key comes as a UTF-16 unit; the captions are the program's text.
      HMENU menu = reinterpret_cast<HMENU>(LParam);
      const std::string typed = Narrow(std::wstring(1, static_cast<wchar_t>(LOWORD(WParam))));
      if (typed.size() != 1) return false;
      const int key = std::toupper(static_cast<unsigned char>(typed[0]));
      const int count = GetMenuItemCount(menu);
      for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        TMenuItem* item = ours(info.wID, info.dwItemData);
        if (!item) return false;
        if (std::toupper(static_cast<unsigned char>(AcceleratorKey(item->Caption))) == key) {
          // The low word is the entry's position and the high word tells the system to choose it,
          // so i has to count native entries, not Items().
          Result = MAKELRESULT(i, MNC_EXECUTE);
          return true;
        }
      }
      return false;
    }
    default: return false;
  }
}

// True means the command was recognised: a disabled item still gives true, although Click does
// nothing.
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
  // Runs before Handle(), so what the handler changes is already in the menu shown.
  if (OnPopup) OnPopup(this);
  HWND owner = Window ? Window : GetActiveWindow();
  // The owner must be the foreground window, or the menu does not close when
  // the user clicks elsewhere.
  if (owner) SetForegroundWindow(owner);
  // Returns only once the menu has closed, with the chosen command instead of a WM_COMMAND
  // message, or 0 when nothing was chosen.
  UINT command = static_cast<UINT>(
      TrackPopupMenu(Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, X, Y, 0, owner, nullptr));
  // The empty message makes the owner's message loop turn once more, without which the next popup
  // may vanish as soon as it shows.
  if (owner) PostMessageW(owner, WM_NULL, 0, 0);
  if (command) DispatchCommand(command);
}

// With Taken "S", "Save As" skips its S and becomes "Save &As", leaving "SA". "Save" then finds no
// free word beginning, and the second pass marks the v: "Sa&ve".
std::string WithAccessKey(std::string_view Caption, std::string& Taken) {
  std::string caption(Caption);
  auto free = [&](size_t i) {
    const unsigned char c = static_cast<unsigned char>(caption[i]);
    // Bytes from 128 up are refused, so the mark cannot split a multi-byte character.
    return c < 128 && std::isalpha(c) && Taken.find(static_cast<char>(std::toupper(c))) == std::string::npos;
  };
  auto mark = [&](size_t i) {
    Taken += static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i])));
    caption.insert(i, 1, '&');
    return caption;
  };
  // A key the caption already has is not added to Taken.
  if (caption.find('&') != std::string::npos) return caption;
  for (size_t i = 0; i < caption.size(); ++i)
    if ((i == 0 || caption[i - 1] == ' ') && free(i)) return mark(i);
  for (size_t i = 0; i < caption.size(); ++i)
    if (free(i)) return mark(i);
  return caption;
}
