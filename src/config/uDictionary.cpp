/*
 * Lists the translation files of a folder, keeps the language choice in step with the
 * configuration and replaces English words in texts. The constructor scans the folder first,
 * because registering with the configuration calls RWOptions at once, and that looks the stored
 * name up in the list. The first such read fixes the run language. The CSV file is read when
 * Translate first needs it, and Translate then tries the entries in the sequence held by Order.
 */
#include "config/uDictionary.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "files/uCSVFile.h"
#include "files/uFiles.h"
#include "platform/uPlatformFile.h"
#include "text/uCharset.h"
#include "text/uStrings.h"

TDictionary* Dictionary = nullptr;

namespace {

constexpr std::string_view Section = "Options";
constexpr std::string_view Key = "Language";

bool IsAsciiWordChar(unsigned char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// A character beside a match that makes it part of a longer word ("File2x"),
// or of text beyond ASCII, which no English entry covers.
bool Joins(unsigned char C) { return IsAsciiWordChar(C) || C >= 128; }

}  // namespace

TDictionary::TDictionary(std::string LanguagesDir, TDIniFile* Ini, std::string SystemLanguage)
    : FLanguagesDir(WithDelim(std::move(LanguagesDir))), FSystemLanguage(std::move(SystemLanguage)), FIni(Ini) {
  if (DirExists(FLanguagesDir)) {
    std::vector<std::string> files;
    ListFiles(files, FLanguagesDir, true, false, false, true, {"csv"});
    for (const std::string& f : files) Languages.push_back(RemoveExt(f));
  }
  if (FIni) FIni->RegisterRW(TRWOptions(this, &TDictionary::RWOptions));
  else RWOptions(false);
  FPreviousTranslator = SetTranslator([this](std::string_view Text) { return Translate(Text); });
}

TDictionary::~TDictionary() {
  // The installed translator captures this, so it is taken out before the members it uses are
  // destroyed.
  SetTranslator(std::move(FPreviousTranslator));
  Unregister();
}

void TDictionary::Unregister() {
  // UnregisterRW calls RWOptions with Save true, which writes the name through FIni, so the
  // pointer is cleared only afterwards. A second call finds null and does nothing.
  if (FIni) FIni->UnregisterRW(TRWOptions(this, &TDictionary::RWOptions));
  FIni = nullptr;
}

int TDictionary::IndexOf(std::string_view Name) const {
  const std::string upper = UpperCaseText(Name);
  for (size_t i = 0; i < Languages.size(); ++i)
    if (UpperCaseText(Languages[i]) == upper) return static_cast<int>(i);
  return -1;
}

std::string TDictionary::LanguageName(int Index) const {
  if (Index < 0) return "English";
  if (Index >= LanguageCount()) return "Unknown";
  return Languages[static_cast<size_t>(Index)];
}

// With three languages 7 becomes 2 and -5 becomes -1; with none, every index becomes -1.
void TDictionary::ChooseLanguage(int Index) { LanguageIndex = std::clamp(Index, -1, LanguageCount() - 1); }

void TDictionary::RWOptions(bool Save) {
  if (Save) {
    std::string name = LanguageName(LanguageIndex);
    if (FIni) FIni->RWString(Section, Key, name, true);
    return;
  }
  if (FSystemLanguage == "English") SystemLanguageIndex = -1;
  else SystemLanguageIndex = IndexOf(FSystemLanguage) >= 0 ? IndexOf(FSystemLanguage) : -2;
  const std::string chosen = FIni ? FIni->ReadString(Section, Key, FSystemLanguage) : FSystemLanguage;
  // A name without a file gives -1, the same value as English, so a first read then leaves the run
  // untranslated.
  LanguageIndex = IndexOf(chosen);
  if (!FRunLanguageFixed) {
    FRunLanguage = LanguageIndex;
    FRunLanguageFixed = true;
  }
  // Still empty during the read that the constructor causes; only later reads reach a listener.
  if (OnLanguageRead) OnLanguageRead();
}

void TDictionary::Load() {
  if (LoadState != 0) return;
  // Set before the file is opened, so a missing file is tried once and not again for every text.
  LoadState = 1;
  if (FRunLanguage < 0) return;
  TCSVFile file(2);
  if (!file.Open(FLanguagesDir + Languages[static_cast<size_t>(FRunLanguage)] + ".csv")) return;
  std::vector<std::string> row;
  while (file.ReadRow(row))
    // An empty English text would match everywhere.
    if (!row.empty() && !row[0].empty()) Entries.push_back({row[0], row.size() > 1 ? row[1] : std::string()});
  // The longest translation first, so that a phrase is replaced before the
  // words in it; among equal ones the longer English text.
  Order.resize(Entries.size());
  std::iota(Order.begin(), Order.end(), 0);
  // The sort is stable: when both lengths are equal, the earlier row of the file is tried first.
  std::stable_sort(Order.begin(), Order.end(), [this](int32_t A, int32_t B) {
    const TDictEntry &a = Entries[static_cast<size_t>(A)], &b = Entries[static_cast<size_t>(B)];
    if (a.Value.size() != b.Value.size()) return a.Value.size() > b.Value.size();
    return a.Key.size() > b.Key.size();
  });
  LoadState = 2;
}

std::string TDictionary::Translate(std::string_view Text) {
  if (FRunLanguage < 0 || FRunLanguage >= LanguageCount()) return std::string(Text);
  Load();
  if (LoadState != 2) return std::string(Text);
  std::string text = RemoveAccelerators(Text);
  // Searched in place of text to ignore case. Offsets found here are used in text and translated
  // too, so every replacement is made in all three and they must stay equally long.
  std::string upper = UpperCaseText(text);
  // The bytes a translation put in: no later entry matches there, so a
  // translated word that happens to be English ("no", "file") stays.
  std::vector<bool> translated(text.size());
  for (int32_t i : Order) {
    const TDictEntry& e = Entries[static_cast<size_t>(i)];
    if (e.Value.empty()) continue;
    const std::string pattern = UpperCaseText(e.Key);
    size_t from = 0;
    while (from + 1 < text.size()) {
      const size_t p = upper.find(pattern, from);
      if (p == std::string::npos || p + 1 >= text.size()) break;
      const size_t end = p + pattern.size();
      // "file" inside "Profile" is refused because of the "o" before it, and "/file" because of
      // the slash.
      const bool alone = (p == 0 || (!Joins(text[p - 1]) && text[p - 1] != '/')) &&
                         (end >= text.size() || !Joins(text[end])) &&
                         std::find(translated.begin() + static_cast<long>(p), translated.begin() + static_cast<long>(end),
                                   true) == translated.begin() + static_cast<long>(end);
      if (!alone) {
        from = p + pattern.size();
        continue;
      }
      std::string translation = e.Value;
      const unsigned char first = text[p];
      // A capital that opens the text is kept: with "datei" for "file", "File" becomes "Datei",
      // while the same word further on becomes "datei".
      if (p == 0 && translation[0] != text[0] && first >= 'A' && first <= 'Z')
        translation[0] = UpperCaseText(translation.substr(0, 1))[0];
      text.replace(p, pattern.size(), translation);
      upper.replace(p, pattern.size(), UpperCaseText(translation));
      translated.erase(translated.begin() + static_cast<long>(p), translated.begin() + static_cast<long>(end));
      translated.insert(translated.begin() + static_cast<long>(p), translation.size(), true);
      from = p + translation.size();
    }
  }
  return text;
}
