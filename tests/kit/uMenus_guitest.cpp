// Menu drawing: shortcut names, the picture files an item name finds, the
// shading of few-colour pictures, items drawn into a bitmap read by their
// pixels, and a real popup menu of a form asking our handlers.
#include "kit/uMenus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmap/uDBitmap.h"
#include "kit/uDButton.h"
#include "kit/uDForm.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uMenu.h"

// After the kit's headers: windows.h brings macros of the same names (RGB).
#include <windows.h>

namespace {

TEST(MenuKeyName, NamesKeysWithModifiersInFront) {
  // Besides plain names, the table fixes three rules. The prefixes come out as Shift, Ctrl, Alt in
  // whatever order the flags were combined, because the flags are only bits of one number. A key
  // without a name gives "SC: " and the whole shortcut value, modifier bits included: scCtrl is
  // 0x4000, so scCtrl | 0xFF prints 16384 + 255 = 16639. Without a key the name is empty, even
  // when a modifier is set.
  const struct {
    uint16_t ShortCut;
    const char* Name;
  } cases[] = {
      {scAlt | VK_F4, "Alt+F4"},
      {scCtrl | scShift | 'S', "Shift+Ctrl+S"},
      {scShift | scCtrl | scAlt | VK_DELETE, "Shift+Ctrl+Alt+Del"},
      {VK_NUMPAD5, "Num 5"},
      {VK_F12, "F12"},
      {VK_F24, "F24"},
      {'7', "7"},
      {VK_OEM_4, "["},
      {VK_ESCAPE, "ESC"},
      {0xFF, "SC: 255"},
      {scCtrl | 0xFF, "Ctrl+SC: 16639"},
      {0, ""},
      {scCtrl, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyName(c.ShortCut), c.Name) << c.ShortCut;
}

TEST(MenuImages, AnItemNameFallsBackToItsNameCutAtCapitals) {
  ScratchDir dir;
  // One letter is not a picture, which is enough here because the search only needs a file of that
  // name to exist.
  dir.Write("Register.png", "x");
  // No RegisterAll.png exists, so the name is cut before the capital A and Register.png is found.
  EXPECT_EQ(FindMenuImage("RegisterAll", dir.Path()), dir.File("Register.png"));
  EXPECT_EQ(FindMenuImage("Register", dir.Path()), dir.File("Register.png"));
  EXPECT_EQ(FindMenuImage("Exit", dir.Path()), "");
  EXPECT_EQ(FindMenuImage("exit", dir.Path()), "");
  EXPECT_EQ(FindMenuImage("", dir.Path()), "");
  // The same name was looked up in vain above, so a miss must not be remembered.
  dir.Write("Exit.png", "x");
  EXPECT_EQ(FindMenuImage("Exit", dir.Path()), dir.File("Exit.png"));
}

TEST(MenuImages, FewColourPicturesAreShadedAndPhotographsAreNot) {
  TestApplication();
  ScratchDir dir;
  // LoadMenuImage reads from the Images folder below the form graphics folder, so the pictures go
  // there and not beside it.
  CreateDirectoryA(dir.File("Images").c_str(), nullptr);
  TDBitmap flat, photo;
  flat.SetSize(16, 16, RGB(128, 128, 128));
  photo.SetSize(16, 16, clBlack);
  // Red and green depend on x and y alone, which gives each of the 256 pixels its own colour, far
  // from the single grey of the flat picture.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) photo.Pixel(x, y) = ColorToPixel(RGB(x * 16, y * 16, 100 + x + y));
  ASSERT_TRUE(flat.SaveToFile(dir.File("Images\\Flat.png")));
  ASSERT_TRUE(photo.SaveToFile(dir.File("Images\\Photo.png")));
  // The graphics folder is a setting shared by the whole process, so the old one is kept and put
  // back at the end for the tests that follow.
  const std::string folder = FormGraphicsFolder();
  SetFormGraphicsFolder(dir.Path());

  TDBitmap loaded;
  LoadMenuImage(loaded, "Flat");
  ASSERT_EQ(loaded.Width(), 16);
  ASSERT_EQ(loaded.Height(), 16);
  // Lighter toward the top left, darker toward the bottom right.
  EXPECT_GT(GetRValue(PixelToColor(loaded.Pixel(0, 0))), 150);
  // The flat picture was 128 everywhere. The two limits, 150 and 110, leave a gap around it, so an
  // unshaded picture fails both checks.
  EXPECT_LT(GetRValue(PixelToColor(loaded.Pixel(15, 15))), 110);

  LoadMenuImage(loaded, "Photo");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(loaded.Pixel(x, y) & 0xFFFFFF, photo.Pixel(x, y) & 0xFFFFFF) << x << "," << y;

  TDBitmap untouched;
  LoadMenuImage(untouched, "Missing");
  EXPECT_TRUE(untouched.Empty());
  SetFormGraphicsFolder(folder);
}

// Items of a popup menu drawn into a bitmap, on the plain menu colour.
class MenuDrawTest : public testing::Test {
 protected:
  static constexpr int W = 200, H = 22;
  // The glyph box is centred in the item: (22 - 18) / 2 leaves 2 rows above it. The pixel
  // positions in the tests below are counted from here.
  static constexpr int Top = (H - 18) / 2;

  void SetUp() override {
    TestApplication();
    // The background setting outlives a test. It is off here so that empty parts of an item show
    // plain clMenu, and TearDown turns it on again.
    SetBackgroundOptions(false, clBtnFace);
    Menu = std::make_unique<TPopupMenu>(nullptr, "PopupMenuTest");
    Item = new TMenuItem(Menu.get(), "Save1", "&Save");
    Menu->Items()->Add(Item);
    Target.SetSize(W, H, clBlack);
    BitmapCanvas(Target).Font.AssignHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  }
  void TearDown() override { SetBackgroundOptions(true, clBtnFace); }

  // Starts from black each time, so nothing of an earlier state is left and a menu colour found
  // afterwards was painted by this call.
  const TDBitmap& Draw(unsigned State) {
    Target.SetSize(W, H, clBlack);
    Target.BarAll(clBlack, ef16);
    DrawMenuItem(Item, BitmapCanvas(Target), TRect{0, 0, W, H}, State);
    return Target;
  }
  TColor At(int X, int Y) const { return PixelToColor(Target.Pixel(X, Y)); }
  // Pixels of colour C right of the glyph.
  int TextPixels(TColor C, int* Rightmost = nullptr) const {
    // System colours such as clMenuText are indexes, while pixels hold real RGB values, so the
    // colour is resolved before comparing.
    const TColor rgb = ColorToRGB(C);
    int n = 0;
    // Starting at 22 keeps the picture, the check mark and its frames out of the count. Only exact
    // matches count, so blended edges of smoothed letters are ignored.
    for (int y = 0; y < H; ++y)
      for (int x = 22; x < W; ++x)
        if (At(x, y) == rgb) {
          ++n;
          // Rightmost is only ever raised: the caller sets a start value, which stays when no
          // pixel matches.
          if (Rightmost && x > *Rightmost) *Rightmost = x;
        }
    return n;
  }

  std::unique_ptr<TPopupMenu> Menu;
  TMenuItem* Item = nullptr;
  TDBitmap Target;
};

TEST_F(MenuDrawTest, BackgroundPictureAndShortcutTakeTheirPlaces) {
  TDBitmap& picture = Item->Bitmap();
  picture.SetSize(16, 16, RGB(255, 0, 0));
  Item->ShortCut = scCtrl | 'S';

  Draw(0);
  EXPECT_EQ(At(W - 3, H - 2), ColorToRGB(clMenu));
  // The picture at (1, Top + 1), 16 x 16.
  EXPECT_EQ(At(1, Top + 1), RGB(255, 0, 0));
  // Last pixel of the picture, 1 + 16 - 1 = 16 in both directions. The three checks after it look
  // just outside the left, right and top edges.
  EXPECT_EQ(At(16, Top + 16), RGB(255, 0, 0));
  EXPECT_NE(At(0, Top + 1), RGB(255, 0, 0));
  EXPECT_NE(At(17, Top + 16), RGB(255, 0, 0));
  EXPECT_NE(At(1, Top), RGB(255, 0, 0));
  // Caption and shortcut name in the menu's text colour; the name ends
  // 8 pixels before the right edge.
  int right = 0;
  EXPECT_GT(TextPixels(clMenuText, &right), 10);
  // With W = 200 the last text pixel lies between 184 and 189. A range is used because the blank
  // space beside the last letter depends on the font.
  EXPECT_LE(right, W - 11);
  EXPECT_GE(right, W - 16);

  Draw(odSelected);
  EXPECT_EQ(At(W - 3, H - 2), ColorToRGB(clHighlight));
  EXPECT_GT(TextPixels(clHighlightText), 10);
  EXPECT_EQ(TextPixels(clMenuText), 0);
}

TEST_F(MenuDrawTest, ACheckedItemGetsSunkenFramesAroundItsMark) {
  Item->SetChecked(true);
  Draw(0);
  // The outer frame (0, Top) .. (18, Top + 18): shadow above and left, light below and right.
  EXPECT_EQ(At(9, Top), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(0, Top + 9), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(18, Top + 9), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(At(9, Top + 18), ColorToRGB(clBtnHighlight));
  // The system's check mark lies inside it.
  int dark = 0;
  // Stays within the frame and left of column 17, so neither the frame lines nor the black letters
  // of the caption can be counted as the mark.
  for (int y = Top + 2; y < Top + 17; ++y)
    for (int x = 2; x < 17; ++x)
      if (At(x, y) == RGB(0, 0, 0)) ++dark;
  EXPECT_GT(dark, 5);

  Item->SetChecked(false);
  Draw(0);
  EXPECT_EQ(At(9, Top), ColorToRGB(clMenu));
}

TEST_F(MenuDrawTest, ADisabledItemIsGreyAlsoWhenSelected) {
  Item->SetEnabled(false);
  // The state passed never says disabled, so the grey must come from the item's own Enabled
  // setting, and it has to win over the selection's text colour.
  for (unsigned state : {0u, unsigned{odSelected}}) {
    Draw(state);
    EXPECT_GT(TextPixels(clBtnShadow), 10) << state;
    EXPECT_EQ(TextPixels(clMenuText), 0) << state;
  }
}

// Closes the menu of this thread once a drawing was asked for, or after 5 s.
std::vector<std::string>* PopupCalls = nullptr;
// A timer procedure gets no pointer of ours, so the tick count and the call list are globals. The
// list belongs to the running test: it is set before the timer starts and cleared after the timer
// is killed.
int PopupTicks = 0;
void CALLBACK CloseMenuWhenDrawn(HWND, UINT, UINT_PTR, DWORD) {
  bool drawn = ++PopupTicks > 50;
  for (const std::string& call : *PopupCalls) drawn = drawn || call.starts_with("draw");
  if (drawn) EndMenu();
}

TEST(MenuPopup, AFormHandsTheMenuMeasureAndDrawRequestsToTheItems) {
  TestApplication();
  TDForm form(nullptr, "fMenuTest");
  form.SetClientSize(200, 100);
  auto* menu = new TPopupMenu(&form, "PopupMenuTest");
  // Windows sends the measure and draw requests of a popup menu to its owner window, so the form
  // has to be that window.
  menu->Window = form.Handle();
  for (const char* name : {"Register1", "N1", "RegisterAll1"})
    menu->Items()->Add(new TMenuItem(&form, name, name[0] == 'N' ? "-" : name));
  PrepareMenu(menu);
  ASSERT_TRUE(menu->OwnerDraw());

  std::vector<std::string> calls;
  PopupCalls = &calls;
  for (TMenuItem* item : menu->Items()->Items()) {
    ASSERT_TRUE(item->OnMeasureItem && item->OnAdvancedDrawItem) << item->Name;
    // Replaces the handler that PrepareMenu installed, but still calls the kit's function, so the
    // real measuring runs and is also recorded.
    item->OnMeasureItem = [&calls](TMenuItem* I, TCanvas& C, int& Width, int& Height) {
      MeasureMenuItem(I, C, Width, Height);
      calls.push_back("measure " + I->Name);
      EXPECT_GT(Width, 22);
      EXPECT_GE(Height, 11);
    };
    item->OnAdvancedDrawItem = [&calls](TMenuItem* I, TCanvas& C, const TRect& R, unsigned State) {
      DrawMenuItem(I, C, R, State);
      calls.push_back("draw " + I->Name);
    };
  }
  menu->Rebuild();
  form.Show();
  // Popup does not return until the menu is closed. The timer has no window, and its messages are
  // dispatched by the menu's own message loop, which lets the callback end it.
  const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseMenuWhenDrawn);
  menu->Popup(50, 50);
  KillTimer(nullptr, timer);
  PopupCalls = nullptr;

  // Only the presence of each call is checked, since Windows may draw an item more than once.
  for (const char* name : {"Register1", "N1", "RegisterAll1"}) {
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("measure ") + name), calls.end()) << name;
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("draw ") + name), calls.end()) << name;
  }

  // The underlined letter of an owner-drawn item still chooses it.
  menu->Items()->Items()[2]->SetCaption("Register &All");
  auto menuChar = [&](char Key) {
    // Windows sends WM_MENUCHAR when it finds no access key itself, as with owner-drawn items. The
    // answer holds the action in the high word and the item's position in the low word: 'a'
    // matches "&All" at position 2, while 'q' matches nothing and gives 0, which ignores the key.
    return SendMessageA(form.Handle(), WM_MENUCHAR, MAKEWPARAM(Key, MF_POPUP),
                        reinterpret_cast<LPARAM>(menu->Handle()));
  };
  EXPECT_EQ(menuChar('a'), MAKELRESULT(2, MNC_EXECUTE));
  EXPECT_EQ(menuChar('q'), 0);
}

TEST(MenuToolbar, ItemsWithAPictureAndAClickBecomeButtonsThatClickTheItem) {
  TestApplication();
  TDForm panel(nullptr, "fToolbarTest");
  auto* menu = new TPopupMenu(&panel, "PopupMenuTest");
  std::vector<std::string> clicks;
  auto click = [&clicks](TComponent* Sender) { clicks.push_back(Sender->Name); };
  for (const char* name : {"Open1", "Exit1", "ViewLog1", "NoPicture1", "Sub1"}) {
    auto* item = new TMenuItem(&panel, name, std::string("&") + name, click);
    menu->Items()->Add(item);
    if (std::string(name) != "NoPicture1") item->Bitmap().SetSize(16, 16, clRed);
  }
  auto* open = static_cast<TMenuItem*>(panel.FindComponent("Open1"));
  open->ShortCut = scCtrl | 'O';
  open->Tag = 7;
  // The inner item makes Sub1 a submenu, although it has a picture and a click like the others.
  static_cast<TMenuItem*>(panel.FindComponent("Sub1"))->Add(new TMenuItem(&panel, "Inner1", "Inner", click));

  BuildToolbar(menu, &panel);
  std::vector<std::string> made;
  for (TComponent* c : panel.Components())
    if (dynamic_cast<TDButton*>(c) || c->Name.ends_with("Bevel")) made.push_back(c->Name);
  // Exit1 and ViewLog1 get no button although they have both a picture and a click. The list
  // follows the order of creation, so the bevel comes after the button.
  EXPECT_EQ(made, (std::vector<std::string>{"Open1I", "PopupMenuTestBevel"}));

  auto* button = static_cast<TDButton*>(panel.FindComponent("Open1I"));
  ASSERT_NE(button, nullptr);
  // The hint is the caption without its "&", followed by the shortcut's name in brackets.
  EXPECT_EQ(button->Hint(), "Open1 (Ctrl+O)");
  EXPECT_EQ(button->Tag, 7);
  button->Click();
  // The handler records its sender, so this name shows that the click went through the menu item
  // and not straight from the button, which would be "Open1I".
  EXPECT_EQ(clicks, std::vector<std::string>{"Open1"});
}

}  // namespace
