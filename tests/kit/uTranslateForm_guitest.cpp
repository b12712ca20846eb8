// A real window in German: every kind of control the dictionary walks, the
// main window's caption kept, and the Language submenu with the system's
// language as its default, whose choice is stored for the next start.
#include "kit/uTranslateForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/uDIniFile.h"
#include "config/uDictionary.h"
#include "kit/uDButton.h"
#include "kit/uDForm.h"
#include "kit/uDLabel.h"
#include "kit/uDView.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "toolkit/uMenu.h"
#include "toolkit/uStdCtrls.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";

class TranslateFormTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // Each row holds the English text and its translation. The file is UTF-8, marked by Bom, and
    // its two-byte o-umlaut is what the check box test reads back as one byte.
    Dir.Write("German.csv", Bom +
                                "Find Text,Text suchen\nText:,&Text:\nWhole Words Only,Nur &ganze W\xC3\xB6rter\n"
                                "Cancel,Abbrechen\nOK,OK\nMessage,Meldung\nExtension,Erweiterung\n"
                                "Register,&Registrieren\nLanguage,&Sprache\nDefault,Standard\nOptions,&Optionen\n");
    Dir.Write("French.csv", "Cancel,Annuler\n");
  }
  ScratchDir Dir;
};

TEST_F(TranslateFormTest, TranslatesEveryKindOfControlButNotTheMainCaption) {
  TDictionary D(Dir.Path(), nullptr, "German");
  // TranslateForm takes no dictionary and uses this global one. It is cleared at the end because D
  // is a local object.
  Dictionary = &D;
  TDForm form(nullptr, "fFind");
  form.SetCaption("Find Text");
  auto* label = new TLabel(&form, &form, "LabelText", "&Text:");
  auto* drawn = new TDLabel(&form, &form, "LabelMessage", "Message");
  // The dictionary has this text without "&", so the mark is ignored in the search, and the
  // translation brings its own at another letter.
  auto* box = new TCheckBox(&form, &form, "CheckBoxWhole", "&Whole Words Only");
  auto* button = new TButton(&form, &form, "ButtonCancel", "Cancel");
  auto* kitButton = new TDButton(&form, &form, "ButtonOK", "OK");
  auto* combo = new TComboBox(&form, &form, "ComboBoxKind");
  combo->AddItem("Cancel");
  combo->AddItem("Register");
  // The text equals one of the items, and both must be translated alike or the box would show a
  // choice missing from its list.
  combo->SetText("Register");
  auto* view = new TDView(&form, &form, "DView");
  view->AddColumn("Extension", 40);
  auto* popup = new TPopupMenu(&form, "PopupMenu");
  auto* item = new TMenuItem(&form, "Register1", "Register");
  popup->Items()->Add(item);

  TranslateForm(&form);
  EXPECT_EQ(form.Caption(), "Text suchen");
  EXPECT_EQ(label->Text(), "&Text:");
  EXPECT_EQ(drawn->Caption(), "Meldung");
  EXPECT_EQ(box->Text(), "Nur &ganze W\xF6rter");  // read into the system code page
  EXPECT_EQ(button->Text(), "Abbrechen");
  EXPECT_EQ(kitButton->Caption(), "OK");
  EXPECT_EQ(combo->Items(), (std::vector<std::string>{"Abbrechen", "&Registrieren"}));
  EXPECT_EQ(combo->Text(), "&Registrieren");
  EXPECT_EQ(view->Columns[0].Caption, "Erweiterung");
  EXPECT_EQ(item->Caption, "&Registrieren");

  TDForm main(nullptr, "fMain");
  // "Options" has a translation in German.csv, so an unchanged caption means that this form's
  // caption was left out, not that the word was unknown.
  main.SetCaption("Options");
  TranslateForm(&main);
  EXPECT_EQ(main.Caption(), "Options");
  Dictionary = nullptr;
}

TEST_F(TranslateFormTest, LanguageMenuMarksTheSystemLanguageAndStoresTheChoice) {
  const std::string iniName = Dir.File("Typekeeper.ini");
  {
    // The inner block ends the first dictionary and ini file before the second pair opens the same
    // file, as a restart of the program would.
    TDIniFile ini(iniName);
    TDictionary D(Dir.Path(), &ini, "German");
    TDForm form(nullptr, "fMain");
    auto* options = new TMenuItem(&form, "Options1", "&Options");
    TMenuItem* language = BuildLanguageMenu(D, options);
    ASSERT_NE(language, nullptr);
    // English needs no file of its own; the other two entries come from the files in the folder.
    ASSERT_EQ(language->Count(), 3);
    // Each with its own access key.
    EXPECT_EQ(language->Items()[0]->Caption, "&English");
    EXPECT_EQ(language->Items()[1]->Caption, "&French");
    // "Standard" is the German for "Default", so the menu is itself translated. With no choice
    // stored yet, this entry is the checked one.
    EXPECT_EQ(language->Items()[2]->Caption, "&German (Standard)");
    EXPECT_TRUE(language->Items()[2]->Checked());

    // A click moves the check mark and stores the choice, but leaves the loaded texts alone.
    language->Items()[1]->Click();
    EXPECT_TRUE(language->Items()[1]->Checked());
    EXPECT_FALSE(language->Items()[2]->Checked());
    EXPECT_EQ(D.Translate("Cancel"), "Abbrechen");  // German until the next start
    D.Unregister();
  }
  TDIniFile ini(iniName);
  TDictionary D(Dir.Path(), &ini, "German");
  // The system language passed in is still German, so the stored choice takes precedence over it.
  EXPECT_EQ(D.LanguageName(D.LanguageIndex), "French");
  EXPECT_EQ(D.Translate("Cancel"), "Annuler");
}

TEST_F(TranslateFormTest, NoLanguageFilesNoMenu) {
  ScratchDir empty;
  // This folder does not exist, which must count as having no languages and not as an error.
  TDictionary D(empty.File("Languages"), nullptr, "German");
  TDForm form(nullptr, "fMain");
  auto* options = new TMenuItem(&form, "Options1", "&Options");
  EXPECT_EQ(BuildLanguageMenu(D, options), nullptr);
  // The parent menu must stay as it was, without an empty Language entry.
  EXPECT_EQ(options->Count(), 0);
}

}  // namespace
