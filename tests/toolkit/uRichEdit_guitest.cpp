// The rich-text view shows tab-separated text as a table: in a proportional
// font, what follows the tabs starts in one column however wide the text
// before them is drawn.
#include "toolkit/uRichEdit.h"

#include <richedit.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/TestApplication_win.h"
#include "toolkit/uForm.h"

namespace {

POINTL PositionOf(TRichEdit& Edit, size_t Index) {
  POINTL point{};
  SendMessageA(Edit.Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), static_cast<LPARAM>(Index));
  return point;
}

TEST(RichEdit, TabSeparatedColumnsLineUpAfterTheWidestFirstColumn) {
  TestApplication();
  TForm form(nullptr, "fTable");
  auto* edit = new TRichEdit(&form, &form, "Edit");
  edit->SetBounds(0, 0, 600, 200);
  // "Unregister" is drawn wider than a default tab stop, "Log" narrower, and
  // a line without a tab takes no part.
  const std::string text = "Parameter\tDescription\n------\nLog\tLevel\nUnregister\tRemoves\nWWWWWWWWWWWWW\tWide\n";
  edit->SetText(text);
  const long column = PositionOf(*edit, text.find("Description")).x;
  for (const char* second : {"Level", "Removes", "Wide"}) {
    EXPECT_EQ(PositionOf(*edit, text.find(second)).x, column) << second;
  }
  // After the widest text before a tab.
  EXPECT_GT(column, PositionOf(*edit, text.find("\tWide")).x);
}

}  // namespace
