/*
 * Checks how texts are translated through a folder of CSV files, one for each language and named
 * after it. Constructing a dictionary lists the files and settles the language, either from the
 * stored choice or from the system language passed in; the entries are read later, when a text is
 * first translated. While a dictionary exists, the free function Translate works through it, so
 * the tests use blocks to control its lifetime. A newly chosen language goes into the
 * configuration and takes effect with the next dictionary.
 */
#include "config/uDictionary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/uDIniFile.h"
#include "files/uFiles.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

const std::string Bom = "\xEF\xBB\xBF";

// A languages folder with one language, "Test".
struct Languages {
  ScratchDir Dir;
  // The entries are built to collide: "Close" is also the start of "Close Program" and of the
  // translation of "Exit", and "Save as" has an empty translation.
  Languages() {
    Dir.Write("Test.csv", Bom +
                              "# English, translation\n"
                              "File,soubor\n"
                              "Close,Shut\n"
                              "Close Program,End the program\n"
                              "Exit,Close it\n"
                              "Save as,\n");
  }
};

TEST(TDictionary, TranslatesWholeWordsLongestTranslationFirst) {
  Languages L;
  // Without a configuration there is no stored choice, so the system language "Test" selects
  // Test.csv.
  TDictionary D(L.Dir.Path(), nullptr, "Test");
  struct Case {
    const char* Text;
    // "Exit" shows the single pass: it becomes "Close it", and the new "Close" is not turned into
    // "Shut". A match needs a word boundary on both sides, where digits, the underscore and a
    // slash before the word count as part of it.
    const char* Expected;
  } Cases[] = {
      {"&File", "Soubor"},                     // accelerator dropped, capital kept at the start
      {"File", "Soubor"},
      {"file", "soubor"},
      {"Open File", "Open soubor"},            // only the start keeps its capital
      {"File, file.", "Soubor, soubor."},      // punctuation stays, every match is replaced
      {"Profile", "Profile"},                  // a letter before
      {"File2x", "File2x"},                    // a digit after
      {"2File", "2File"},
      {"File_x", "File_x"},
      {"a/File", "a/File"},                    // part of a path
      {"Close Program", "End the program"},    // the longer translation is tried first
      {"Close", "Shut"},
      {"Exit", "Close it"},                    // a translation is not translated again
      {"Save &as", "Save as"},                 // an empty translation is skipped, "&" still dropped
      {"R&&D", "R&D"},
      {"F", "F"},
  };
  for (const Case& C : Cases) EXPECT_EQ(D.Translate(C.Text), C.Expected) << C.Text;
  // The free function goes through the dictionary while it exists.
  EXPECT_EQ(Translate("&File"), "Soubor");
}

TEST(TDictionary, EnglishKeepsTextsAndAcceleratorsAsWritten) {
  Languages L;
  {
    TDictionary D(L.Dir.Path(), nullptr, "English");
    // -1 stands for the built-in English, which needs no file. Numbers from 0 up are positions in
    // the list of files, and -2 means that the system language has no file.
    EXPECT_EQ(D.SystemLanguageIndex, -1);
    EXPECT_EQ(D.LanguageIndex, -1);
    EXPECT_EQ(Translate("&File"), "&File");
  }
  // No dictionary: no translator.
  {
    TDictionary D(L.Dir.Path(), nullptr, "Test");
  }
  EXPECT_EQ(Translate("&File"), "&File");
}

TEST(TDictionary, SystemLanguageIsTheFirstDefault) {
  ScratchDir Dir;
  Dir.Write("French.csv", "File,Fichier\n");
  Dir.Write("German.csv", Bom + "File,Datei\nDefault,Standard\n");
  TDIniFile Ini(Dir.File("Typekeeper.ini"));
  TDictionary D(Dir.File("Missing"), nullptr, "Italian");
  EXPECT_EQ(D.LanguageCount(), 0);
  EXPECT_EQ(D.SystemLanguageIndex, -2);

  TDictionary German(Dir.Path(), &Ini, "German");
  ASSERT_EQ(German.LanguageCount(), 2);
  EXPECT_EQ(German.LanguageName(-1), "English");
  EXPECT_EQ(German.LanguageName(1), "German");
  // The files are French at 0 and German at 1, so 2 lies past the end and is answered with a name
  // instead of a failure.
  EXPECT_EQ(German.LanguageName(2), "Unknown");
  EXPECT_EQ(German.SystemLanguageIndex, 1);
  EXPECT_EQ(German.LanguageIndex, 1);
  EXPECT_EQ(German.Translate("File"), "Datei");
}

TEST(TDictionary, ChosenLanguageIsStoredAndAppliesFromTheNextStart) {
  ScratchDir Dir;
  Dir.Write("German.csv", "File,Datei\n");
  const std::string IniName = Dir.File("Typekeeper.ini");
  {
    TDIniFile Ini(IniName);
    TDictionary D(Dir.Path(), &Ini, "English");
    EXPECT_EQ(D.LanguageIndex, -1);
    EXPECT_EQ(D.Translate("File"), "File");
    // Index 0 is German, the only file. The choice is stored by name, so adding another language
    // file later does not change its meaning.
    D.ChooseLanguage(0);
    EXPECT_EQ(D.Translate("File"), "File");  // this run stays English
    EXPECT_EQ(D.Translate("&File"), "&File");
  }
  EXPECT_NE(ScratchDir::Read(IniName).find("Language=German"), std::string::npos);
  {
    TDIniFile Ini(IniName);
    TDictionary D(Dir.Path(), &Ini, "English");
    // The stored German wins over the system language, which is still given as English.
    EXPECT_EQ(D.LanguageIndex, 0);
    EXPECT_EQ(D.Translate("File"), "Datei");
    D.ChooseLanguage(-1);
    EXPECT_EQ(D.Translate("File"), "Datei");  // this run stays German
  }
  EXPECT_NE(ScratchDir::Read(IniName).find("Language=English"), std::string::npos);
}

TEST(TDictionary, UnreadableLanguageFileLeavesEnglishAfterOneMessage) {
  ScratchDir Dir;
  const std::string Name = Dir.Write("German.csv", "File,Datei\n");
  LogCapture Log;
  ScriptedPresenter Presenter;
  TDictionary D(Dir.Path(), nullptr, "German");
  ASSERT_EQ(D.LanguageIndex, 0);
  // The constructor has found the file but not read its entries, so deleting it now makes the
  // first translation fail. The language stays selected, while texts come back as written, with
  // their "&".
  ASSERT_TRUE(DeleteFileLogged(Name));
  EXPECT_EQ(D.Translate("&File"), "&File");
  EXPECT_EQ(D.Translate("&File"), "&File");  // one attempt per run
  EXPECT_EQ(D.LoadState, 1);
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].find("German.csv"), std::string::npos);
  EXPECT_NE(Log.Text().find("German.csv"), std::string::npos);
}

}  // namespace
