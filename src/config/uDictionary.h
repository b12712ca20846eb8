#pragma once
// The translation dictionary: one two-column CSV file per language in the
// languages folder (German.csv holds German: English text, translation).
// Texts are translated by replacing known English words and phrases, as whole
// words and regardless of case. The chosen language is stored in the
// configuration ("Options"/"Language"); its first default is the system's.
//
// The language in use is fixed when the dictionary first reads its setting:
// a language chosen later is stored and applies from the next start, so
// texts of one run never mix two languages.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/uDIniFile.h"
#include "text/uTranslate.h"

// English text, then its translation.
using TDictEntry = TStringPair;

class TDictionary {
 public:
  // Lists the languages of LanguagesDir (a full folder name; missing: none),
  // then registers its callback with Ini, which reads the stored language at
  // once (null: no configuration, the system language is used). SystemLanguage
  // is the system's language name in English ("German"). Installs itself as
  // the translator of Translate.
  TDictionary(std::string LanguagesDir, TDIniFile* Ini, std::string SystemLanguage);
  // Unregister, and removes itself as the translator.
  ~TDictionary();
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;

  // The text with every known English word or phrase replaced, and its "&"
  // marks removed, while a language is loaded; otherwise the text unchanged.
  std::string Translate(std::string_view Text);
  // index < 0: "English"; beyond the languages: "Unknown"; else its name.
  std::string LanguageName(int Index) const;
  int LanguageCount() const { return static_cast<int>(Languages.size()); }
  // The language texts are translated into during this run (-1 English).
  int RunLanguageIndex() const { return FRunLanguage; }
  // A choice from the menu: stored at the next save, applied from the next start.
  void ChooseLanguage(int Index);
  // The configuration callback.
  void RWOptions(bool Save);
  // Unregisters the callback, which stores the choice; the configuration no
  // longer reaches the dictionary. Once only.
  void Unregister();

  // The chosen language, an index into Languages; -1 English.
  int LanguageIndex = -1;
  // The .csv file names of the languages folder without extension.
  std::vector<std::string> Languages;
  // The system's language: -1 English, -2 no file matches.
  int SystemLanguageIndex = -2;
  std::vector<TDictEntry> Entries;
  // 0 not loaded, 1 load attempted, 2 loaded.
  uint8_t LoadState = 0;
  // Entry indexes in the order they are tried: the longest translation first.
  std::vector<int32_t> Order;
  // Told after the stored language was read (the menu checks its item).
  std::function<void()> OnLanguageRead;

 private:
  int IndexOf(std::string_view Name) const;
  void Load();

  std::string FLanguagesDir;
  std::string FSystemLanguage;
  TDIniFile* FIni;
  int FRunLanguage = -1;
  bool FRunLanguageFixed = false;
  TTranslator FPreviousTranslator;
};

// The program's dictionary, or null.
extern TDictionary* Dictionary;
