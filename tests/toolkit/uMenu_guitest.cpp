// Menus and their items: freeing, and the native menu built from the items.
#include "toolkit/uMenu.h"

#include <gtest/gtest.h>

#include "support/TestApplication_win.h"

#include <windows.h>

namespace {

TEST(Menu, AMenuFreesTheItemsItOwns) {
  TestApplication();
  auto* menu = new TPopupMenu(nullptr, "PopupMenuOwn");
  auto* file = new TMenuItem(menu, "File1", "&File");
  menu->Items()->Add(file);
  file->Add(new TMenuItem(menu, "Open1", "&Open"));
  ASSERT_EQ(GetMenuItemCount(menu->Handle()), 1);
  // The items go after the menu's own parts: removing them changes no menu.
  delete menu;
}

TEST(Menu, OnlyItemsWithADrawHandlerOfAnOwnerDrawnMenuAreOwnerDrawn) {
  TestApplication();
  TPopupMenu menu(nullptr, "PopupMenuDrawn");
  auto* drawn = new TMenuItem(&menu, "Drawn1", "Drawn");
  auto* plain = new TMenuItem(&menu, "Plain1", "Plain");
  menu.Items()->Add(drawn);
  menu.Items()->Add(plain);
  drawn->OnAdvancedDrawItem = [](TMenuItem*, TCanvas&, const TRect&, unsigned) {};
  auto ownerDrawn = [&menu](int Index) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu.Handle(), static_cast<UINT>(Index), TRUE, &info);
    return (info.fType & MFT_OWNERDRAW) != 0;
  };
  EXPECT_FALSE(ownerDrawn(0));
  menu.SetOwnerDraw(true);
  EXPECT_TRUE(ownerDrawn(0));
  EXPECT_FALSE(ownerDrawn(1));
  // A change of caption keeps the drawing.
  drawn->SetCaption("Drawn again");
  EXPECT_TRUE(ownerDrawn(0));
}

// Access keys for captions made at run time, given one after another in one menu.
TEST(MenuAccessKeys, EachCaptionGetsAFreeLetterWordBeginningsFirst) {
  struct Case {
    const char* Caption;
    const char* Shown;
  };
  std::string taken;
  for (const Case& c : {Case{"English", "&English"}, Case{"Estonian", "E&stonian"}, Case{"Fatal Error", "&Fatal Error"},
                        Case{"Error", "E&rror"}, Case{"Set &Beep", "Set &Beep"},
                        Case{"\xC9"
                             "cole",
                             "\xC9"
                             "&cole"},
                        Case{"Eee", "Eee"}}) {
    EXPECT_EQ(WithAccessKey(c.Caption, taken), c.Shown) << c.Caption;
  }
  EXPECT_EQ(taken, "ESFRC");
}

}  // namespace
