/*
 * Draws menus in the program's own style and turns their items into tool buttons. PrepareMenu
 * hangs MeasureMenuItem and DrawMenuItem on the items and gives them pictures found by name; the
 * menu then calls these handlers when it needs an item's size or look. Their numbers belong
 * together: room added in measuring is room used in drawing. The drawing works in one shared set
 * of bitmaps, made on first use and dropped by FinishMenus. BuildToolbar skips items without a
 * picture, so it has to run after PrepareMenu for items whose picture comes from a file.
 */
#include "kit/uMenus.h"

#include <array>
#include <exception>
#include <memory>
#include <string_view>

#include "bitmap/uDBitmap.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "kit/uDButton.h"
#include "kit/uDForm.h"
#include "kit/uDLabel.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uMenu.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#define OEMRESOURCE
#include <windows.h>

namespace {

constexpr int GlyphSize = 16;

// The buffers every item is drawn with: made on first use, freed by FinishMenus.
struct TMenuDrawing {
  // The item is composed here and copied to the menu once, so it does not flicker.
  TDBitmap Item;
  // A copy of the item's picture, so that tinting it leaves the item's own bitmap unchanged.
  TDBitmap Glyph;
  // The system's check mark, keyed on its white.
  TDBitmap CheckMark;
  bool CheckMarkLoaded = false;
};
std::unique_ptr<TMenuDrawing> Drawing;

// The reference holds until FinishMenus; a call after that makes a new set.
TMenuDrawing& Buffers() {
  if (!Drawing) {
    Drawing = std::make_unique<TMenuDrawing>();
    Drawing->Glyph.SetSize(GlyphSize, GlyphSize, clMenu);
  }
  return *Drawing;
}

const TDBitmap& CheckMark() {
  TMenuDrawing& d = Buffers();
  if (!d.CheckMarkLoaded) {
    // Set before the attempt, so a failed load is not repeated at the next checked item.
    d.CheckMarkLoaded = true;
    TOwnedBitmap mark(LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_CHECK)));
    if (mark && AssignBitmap(d.CheckMark, mark.Get())) {
      d.CheckMark.Transparent = true;
      d.CheckMark.TransparentColor = clWhite;
    }
  }
  return d.CheckMark;
}

// An entry of a menu bar rather than of a drop-down list.
bool IsMenuBarEntry(const TMenuItem* Item) {
  // The menu's root item has no parent, so an entry directly under it has a parent without one.
  // Popup items sit at the same depth, hence the test for TMainMenu.
  const TMenuItem* parent = Item->Parent();
  return parent && !parent->Parent() && dynamic_cast<TMainMenu*>(Item->Menu());
}

// An item named "Open1" looks for the picture "Open". Items that already have a bitmap keep it,
// and separator lines get the handlers but no picture.
void PrepareItem(TMenuItem* Item) {
  Item->OnMeasureItem = MeasureMenuItem;
  Item->OnAdvancedDrawItem = DrawMenuItem;
  if (!Item->IsLine() && !Item->HasBitmap()) LoadMenuImage(Item->Bitmap(), StripTrailingDigits(Item->Name));
}

void PrepareItems(TMenuItem* Parent) {
  for (TMenuItem* item : Parent->Items()) {
    PrepareItem(item);
    PrepareItems(item);
  }
}

// Caption in T over its shadow S, and the shortcut's name at the right.
void DrawCaption(TCanvas& Canvas, TMenuItem* Item, int Left, int Width, int Height, TColor T, TColor S) {
  const std::string key = KeyName(Item->ShortCut);
  // The shadow goes first and the caption over it, one pixel up and left: with Left 21 the shadow
  // starts at x 22, y 1 and the text at x 21, y 0.
  for (int pass = 0; pass < 2; ++pass) {
    const int shift = pass == 0 ? 0 : 1;
    Canvas.Font.Color = pass == 0 ? S : T;
    TRect r{Left + 1 - shift, 1 - shift, Width - 1 - shift, Height - shift};
    Canvas.DrawTextIn(Item->Caption, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    if (key.empty()) continue;
    r = TRect{Left + 1 - shift, 1 - shift, Width - 1 - shift - 8, Height - shift};
    Canvas.DrawTextIn(key, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  }
}

// Items that make no tool button: commands with a window of their own, the
// end of the program, and the View items.
bool ToolbarItem(const TMenuItem* Item) {
  static constexpr std::array<std::string_view, 9> Excluded = {"Exit1",       "Register1",         "Unregister1",
                                                               "DeleteFile1", "ShowSplashScreen1", "PrinterSetup1",
                                                               "Typekeeper1", "Sounds1",           "RegisterStartup1"};
  if (Item->Name.empty() || !Item->Visible() || Item->Count() > 0 || !Item->OnClick || !Item->HasBitmap()) return false;
  for (std::string_view name : Excluded)
    if (Item->Name == name) return false;
  return !StartsWith("View", Item->Name);
}

// Left is the running x position shared by the groups: a button takes 22 pixels and the separator
// 7, so three buttons from 0 put the separator at 66 and the next group at 73. A group without
// buttons takes no room.
void AddToolButtons(const std::vector<TMenuItem*>& Items, const std::string& GroupName, TWinControl* Panel, int& Left) {
  int added = 0;
  const auto* form = dynamic_cast<const TDForm*>(Panel);
  for (TMenuItem* item : Items) {
    if (!ToolbarItem(item)) continue;
    // The click handler keeps a bare pointer to the item, so the item must outlive the button's
    // last click.
    auto* button = new TDButton(Panel, Panel, item->Name + "I", "");
    try {
      std::string hint = Translate(RemoveAccelerators(item->Caption));
      if (item->ShortCut) hint += " (" + KeyName(item->ShortCut) + ")";
      button->SetHint(hint);
      button->SetDesignBounds(Left, 0, 22, 22);
      button->SetColor(form ? form->Color : clBtnFace);
      button->SetHighlight(hlNone);
      button->Tag = item->Tag;
      button->SetGlyph(&item->Bitmap());
      // Through the item, so that its handler sees the item as the sender.
      button->OnClick = [item](TComponent*) { item->Click(); };
    } catch (const std::exception& E) {
      // The bar goes on without this button.
      ExceptionMsg(E, button);
      // Left has not moved yet, so the next button takes this place.
      delete button;
      continue;
    }
    Left += 22;
    ++added;
  }
  if (added == 0) return;
  // The group separator: a thin sunken strip.
  auto* bevel = new TDLabel(Panel, Panel, GroupName + "Bevel");
  bevel->SetBevelOuter(bvLowered);
  bevel->SetDesignBounds(Left, 0, 7, 22);
  Left += 7;
}

// A main menu is split into its entries, one group each, without Help1. It is tested before TMenu,
// because a main menu is a TMenu too and would otherwise be read as one flat list. Lists deeper
// down are not visited.
void BuildToolbarAt(TComponent* Menu, TWinControl* Panel, int& Left) {
  if (auto* main = dynamic_cast<TMainMenu*>(Menu)) {
    for (TMenuItem* entry : main->Items()->Items())
      if (entry->Name != "Help1") BuildToolbarAt(entry, Panel, Left);
  } else if (auto* popup = dynamic_cast<TMenu*>(Menu)) {
    AddToolButtons(popup->Items()->Items(), Menu->Name, Panel, Left);
  } else if (auto* item = dynamic_cast<TMenuItem*>(Menu)) {
    AddToolButtons(item->Items(), Menu->Name, Panel, Left);
  }
}

}  // namespace

// Handlers and pictures are set before the menu is rebuilt or switched to owner drawing, so they
// are in place when sizes are asked for. Given a menu item, it prepares the subitems but not the
// item itself.
void PrepareMenu(TComponent* Component) {
  if (auto* menu = dynamic_cast<TMenu*>(Component)) {
    const bool bar = dynamic_cast<TMainMenu*>(menu) != nullptr;
    for (TMenuItem* item : menu->Items()->Items()) {
      // The bar's entries keep the system's drawing; their lists are ours.
      if (!bar) PrepareItem(item);
      PrepareItems(item);
    }
    if (menu->OwnerDraw())
      menu->Rebuild();
    else
      menu->SetOwnerDraw(true);
  } else if (auto* item = dynamic_cast<TMenuItem*>(Component)) {
    PrepareItems(item);
    if (TMenu* owner = item->Menu()) owner->Rebuild();
  }
}

// A round cuts off at least one letter, so the search ends: "OpenURL" is tried as OpenURL, OpenUR,
// OpenU and Open, and the last cut leaves nothing.
std::string FindMenuImage(std::string Name, const std::string& Folder) {
  while (!Name.empty()) {
    const std::string file = Folder + Name + ".png";
    if (FileExists(file)) return file;
    const size_t upper = Name.find_last_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (upper == std::string::npos) break;
    Name.erase(upper);
  }
  return {};
}

void LoadMenuImage(TDBitmap& Bitmap, const std::string& Name) {
  const std::string file = FindMenuImage(Name, FormGraphicsFolder() + "Images\\");
  if (file.empty()) return;
  // Loaded aside, so that a file that cannot be read or is empty leaves Bitmap as it was.
  TDBitmap picture;
  if (!picture.LoadFromFile(file) || picture.Empty()) return;
  // Flat icons get a light from the top left; photographs stay as they are.
  if (picture.CountColors(16) < 16)
    picture.Gradient(0, 0, picture.Width() - 1, picture.Height() - 1, 12, {clWhite, clBlack, clWhite, clBlack}, 3, ef06,
                     0);
  if (picture.Width() != GlyphSize || picture.Height() != GlyphSize) picture.Resample(GlyphSize, GlyphSize);
  Bitmap.CopyFrom(&picture);
}

// The 22 pixels hold the picture column, since DrawMenuItem starts the caption at 16 + 5 = 21; a
// menu bar entry gets none. A separator is 5 + 6 = 11 high, and an item with a text height of 15
// gets 20.
void MeasureMenuItem(TMenuItem* Item, TCanvas& Canvas, int& Width, int& Height) {
  Width = (IsMenuBarEntry(Item) ? 0 : 22) + Canvas.TextWidth(RemoveAccelerators(Item->Caption));
  if (Item->ShortCut) Width += Canvas.TextWidth(KeyName(Item->ShortCut)) + 8;
  if (Item->Count() > 0) Width += 8;
  Height = 5 + (Item->IsLine() ? 6 : Canvas.TextHeight("Wg"));
}

// The layers go on in order: background, selection, picture or mark, frame, caption. A separator
// ends after the background and its two lines.
void DrawMenuItem(TMenuItem* Item, TCanvas& Canvas, const TRect& Rect, unsigned State) {
  const int w = Rect.Width(), h = Rect.Height();
  if (w <= 0 || h <= 0) return;
  TMenuDrawing& d = Buffers();
  TDBitmap& b = d.Item;
  b.SetSize(w, h, clMenu);
  TCanvas& text = BitmapCanvas(b);
  text.Font = Canvas.Font;
  text.Brush.Style = bsSolid;

  // The background; with the texture each item takes its slice of one
  // top-to-bottom shading over the whole list.
  if (!BackgroundTexture()) {
    b.Bar(0, 0, w - 1, h - 1, clMenu, ef16);
  } else {
    // The shading runs from 81920 down to 49152 over the list, in n steps by index. With 4 items
    // the first goes from 81920 to 73728, the second on to 65536, and the last ends at 49152. An
    // item's bottom and the next one's top come from the same formula, so the slices meet. An item
    // not found under a parent keeps clMenu for both.
    TColor top = clMenu, bottom = clMenu;
    const TMenuItem* parent = Item->Parent();
    const int n = parent ? parent->Count() : 0, i = parent ? parent->IndexOf(Item) : -1;
    if (n > 0 && i >= 0) {
      top = ScaleColor(clMenu, 81920 - i * 32768 / n);
      bottom = ScaleColor(clMenu, 81920 - (i + 1) * 32768 / n);
    }
    b.Gradient(0, 0, w - 1, h - 1, 12, {ScaleColor(clMenu, 81920), ScaleColor(clMenu, 49152), top, bottom}, 3, ef16, 0);
  }

  if (Item->IsLine()) {
    b.Line(0, 4, w - 1, 4, clBtnShadow, ef16);
    b.Line(0, 5, w - 1, 5, clBtnHighlight, ef16);
    BlitTo(b, Canvas.Handle(), Rect.Left, Rect.Top);
    return;
  }

  const bool selected = State & odSelected;
  const bool disabled = (State & (odDisabled | odGrayed)) || !Item->Enabled();
  const bool inactive = State & odInactive;
  TColor t, s;
  if (selected) {
    if (!BackgroundTexture())
      b.Bar(0, 0, w - 1, h - 1, clHighlight, ef16);
    else
      b.Gradient(0, 0, w - 1, h - 1, 12,
                 {ScaleColor(clHighlight, 87381), ScaleColor(clHighlight, 43690), ScaleColor(clHighlight, 87381),
                  ScaleColor(clHighlight, 43690)},
                 3, ef16, 0);
  }
  // Disabled is tested before selected: such an item still gets the selection bar, but not the
  // selection's text colours.
  if (disabled) {
    t = clBtnShadow;
    s = clBtnHighlight;
  } else if (selected) {
    t = clHighlightText;
    s = MixColors(clHighlightText, clHighlight);
  } else {
    t = inactive ? clGrayText : clMenuText;
    s = WeightedMix(t, clMenu, 3 * 4096, 13 * 4096);
  }

  int g = GlyphSize;
  // Centres the 18-pixel frame: in an item 20 high it starts at row 1 and the picture at row 2.
  const int top = (h - 18) / 2;
  // A picture takes the place of the radio dot or check mark; the frame below then shows that such
  // an item is checked.
  if (Item->HasBitmap()) {
    d.Glyph.CopyFrom(&Item->Bitmap());
    if (disabled || inactive) d.Glyph.Bar(0, 0, d.Glyph.Width() - 1, d.Glyph.Height() - 1, clMenu, ef12);
    b.DrawBitmap(1, top + 1, &d.Glyph, ef16);
    g = d.Glyph.Width();
  } else if (Item->RadioItem) {
    HDC dc = static_cast<HDC>(b.DC());
    const COLORREF c = ColorToRGB(t);
    TOwnedGdi<HPEN> pen(CreatePen(PS_SOLID, 1, c));
    TOwnedBrush brush(Item->Checked() ? CreateSolidBrush(c) : nullptr);
    // Declared after the pen and the brush, so the selections end before them: a GDI object must
    // not be deleted while it is selected into a device context.
    TSelectObject selectPen(dc, pen.Get());
    TSelectObject selectBrush(dc, brush ? static_cast<HGDIOBJ>(brush.Get()) : GetStockObject(NULL_BRUSH));
    Ellipse(dc, 7, 7, h - 7, h - 7);
    // GDI may queue its calls; the ellipse has to be in the bitmap before other drawing follows.
    GdiFlush();
  } else if (Item->Checked()) {
    b.DrawBitmap(4, top + 3, &CheckMark(), ef16);
  }
  if (Item->Checked()) {
    b.Border(1, top + 1, 17, top + 17, clBtnShadow, clBtnHighlight, 1, ef06);
    b.Border(0, top, 18, top + 18, clBtnShadow, clBtnHighlight, 1, ef16);
  }

  text.Font.Style = Item->Default() ? fsBold : 0;
  // A filled brush would paint a box behind the text, hiding the background and, in the second
  // pass, the shadow.
  text.Brush.Style = bsClear;
  DrawCaption(text, Item, g + 5, w, h, t, s);
  BlitTo(b, Canvas.Handle(), Rect.Left, Rect.Top);
}

// The low byte is the key. Names in the table go first; then digits and letters stand for
// themselves, 96 to 105 give "Num 0" to "Num 9", and 112 to 135 give "F1" to "F24". Any other key
// shows the whole ShortCut as a number, modifiers included.
std::string KeyName(uint16_t ShortCut) {
  const int key = ShortCut & 0xFF;
  if (key == 0) return {};
  struct TNamed {
    uint8_t Key;
    const char* Name;
  };
  static constexpr TNamed Named[] = {
      {1, "L. Button"},  {2, "R. Button"},    {3, "Cancel"},       {4, "M.Button"},      {8, "BkSp"},
      {9, "Tab"},        {12, "Clear"},       {13, "Enter"},       {16, "Shift"},        {17, "Ctrl"},
      {18, "Alt"},       {19, "Pause"},       {20, "Caps Lock"},   {21, "Kana"},         {23, "Junja"},
      {24, "Final"},     {25, "Hanja"},       {27, "ESC"},         {28, "Convert"},      {29, "Nonconvert"},
      {30, "Accept"},    {31, "Mode Change"}, {32, "Space"},       {33, "PgUp"},         {34, "PgDn"},
      {35, "End"},       {36, "Home"},        {37, "Left"},        {38, "Up"},           {39, "Right"},
      {40, "Down"},      {41, "Select"},      {42, "Print"},       {43, "Execute"},      {44, "Print Screen"},
      {45, "Ins"},       {46, "Del"},         {47, "Help"},        {91, "L.Win"},        {92, "R.Win"},
      {93, "Apps"},      {106, "Num *"},      {107, "Num +"},      {108, "Separator"},   {109, "Num -"},
      {110, "Num ,"},    {111, "Num /"},      {144, "Num Lock"},   {145, "Scroll Lock"}, {160, "L. Shift"},
      {161, "R. Shift"}, {162, "L. Control"}, {163, "R. Control"}, {164, "L. Alt"},      {165, "R. Alt"},
      {170, "Search"},   {172, "WWW"},        {180, "Mail"},       {186, ";"},           {187, "="},
      {188, ","},        {189, "-"},          {190, "."},          {191, "/"},           {192, "~"},
      {219, "["},        {220, "\\"},         {221, "]"},          {222, "'"},           {229, "Process Key"},
      {246, "Attn"},     {247, "CRSEL"},      {248, "EXSEL"},      {249, "EREOF"},       {250, "Play"},
      {251, "Zoom"},     {252, "Noname"},     {253, "PA1"},        {254, "OEM Clear"}};
  std::string name;
  for (const TNamed& n : Named)
    if (n.Key == key) name = n.Name;
  if (name.empty()) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
      name = std::string(1, static_cast<char>(key));
    else if (key >= 96 && key <= 105)
      name = "Num " + std::to_string(key - 96);
    else if (key >= 112 && key <= 135)
      name = "F" + std::to_string(key - 111);
    else
      name = "SC: " + std::to_string(ShortCut);
  }
  // A prefix goes in front of what is there, so the tests run in reverse of the shown order: Alt
  // first, Shift last, for "Shift+Ctrl+Alt+F1".
  if (ShortCut & scAlt) name = "Alt+" + name;
  if (ShortCut & scCtrl) name = "Ctrl+" + name;
  if (ShortCut & scShift) name = "Shift+" + name;
  return name;
}

// The position starts at 0 in each call, so a second menu on the same Panel would lie over the
// first one's buttons.
void BuildToolbar(TComponent* Menu, TWinControl* Panel) {
  int left = 0;
  BuildToolbarAt(Menu, Panel, left);
}

// Does nothing when no buffers were made; a later draw builds them again.
void FinishMenus() { Drawing.reset(); }
