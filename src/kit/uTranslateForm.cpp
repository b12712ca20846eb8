/*
 * Replaces the captions of built windows and menus by their translations and offers the languages
 * as a submenu. TranslateForm hands a window's components to TranslateComponent, which picks the
 * treatment by type and goes back to TranslateForm for a window among them. Texts are overwritten
 * in place, so a second pass would look up texts that are already translated.
 */
#include "kit/uTranslateForm.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/uDictionary.h"
#include "kit/uDButton.h"
#include "kit/uDLabel.h"
#include "kit/uDView.h"
#include "text/uTranslate.h"
#include "toolkit/uForm.h"
#include "toolkit/uMenu.h"
#include "toolkit/uStdCtrls.h"

namespace {

// An index below 0 is English, the language the captions are written in.
bool Translating() { return Dictionary && Dictionary->RunLanguageIndex() >= 0; }

void TranslateText(TWinControl* Control) { Control->SetText(Translate(Control->Text())); }

void TranslateItems(TComboBox* Combo) {
  // Text and choice are read before ClearItems, which empties the list they belong to.
  const std::string text = Combo->Text();
  const int selected = Combo->ItemIndex();
  const std::vector<std::string> items = Combo->Items();
  std::string shown = text;
  Combo->ClearItems();
  for (const std::string& item : items) {
    const std::string translated = Translate(item);
    if (item == text) shown = translated;
    Combo->AddItem(translated);
  }
  // A list keeps its choice; an edit box its text, translated when it is an item.
  if (selected >= 0)
    Combo->SetItemIndex(selected);
  else if (shown != text)
    Combo->SetText(shown);
}

}  // namespace

void TranslateForm(TForm* Form) {
  if (!Form || !Translating()) return;
  if (Form->Name != "fMain") Form->SetCaption(Translate(Form->Caption()));
  for (TComponent* component : Form->Components()) TranslateComponent(component);
}

void TranslateComponent(TComponent* C) {
  if (!Translating()) return;
  // The first matching type wins, so a type derived from another in this chain has to stand before
  // it.
  if (auto* label = dynamic_cast<TDLabel*>(C))
    label->SetCaption(Translate(label->Caption()));
  else if (auto* plain = dynamic_cast<TLabel*>(C))
    TranslateText(plain);
  else if (auto* menu = dynamic_cast<TMenu*>(C))
    TranslateMenu(menu->Items());
  else if (auto* box = dynamic_cast<TCheckBox*>(C))
    TranslateText(box);
  else if (auto* form = dynamic_cast<TForm*>(C))
    TranslateForm(form);
  else if (auto* drawn = dynamic_cast<TDButton*>(C))
    drawn->SetCaption(Translate(drawn->Caption()));
  else if (auto* button = dynamic_cast<TButton*>(C))
    TranslateText(button);
  else if (auto* combo = dynamic_cast<TComboBox*>(C))
    TranslateItems(combo);
  else if (auto* view = dynamic_cast<TDView*>(C)) {
    // A translated caption may need a wider column than the English one had
    // (room for the sort mark included).
    for (TColumn& column : view->Columns) {
      column.Caption = Translate(column.Caption);
      // Widths only grow: 40 becomes 55 when the caption needs 55, while 80 stays. A width of 0 is
      // left at 0.
      if (column.Width > 0) column.Width = std::max(column.Width, view->HeaderWidthFor(column.Caption));
    }
    view->LayoutColumns();
    view->Invalidate();
  }
}

void TranslateMenu(TMenuItem* Item) {
  if (!Item) return;
  for (TMenuItem* sub : Item->Items()) {
    sub->SetCaption(Translate(sub->Caption));
    TranslateMenu(sub);
  }
}

TMenuItem* BuildLanguageMenu(TDictionary& D, TMenuItem* Parent) {
  if (D.LanguageCount() == 0 || !Parent) return nullptr;
  auto* language = new TMenuItem(Parent->Owner(), "Language1", "L&anguage");
  Parent->Add(language);
  std::string keys;
  // Index -1 is English; its item is named "Language0" and has the Tag -1.
  for (int i = -1; i < D.LanguageCount(); ++i) {
    std::string caption = WithAccessKey(D.LanguageName(i), keys);
    if (i == D.SystemLanguageIndex) caption += " (" + Translate("Default") + ")";
    auto* item = new TMenuItem(Parent->Owner(), "Language" + std::to_string(i + 1), caption, [&D](TComponent* Sender) {
      auto* chosen = static_cast<TMenuItem*>(Sender);
      chosen->SetChecked(true);
      D.ChooseLanguage(static_cast<int>(chosen->Tag));
    });
    item->Tag = i;
    item->RadioItem = true;
    language->Add(item);
  }
  auto checkCurrent = [&D, language] {
    for (TMenuItem* item : language->Items())
      if (item->Tag == D.LanguageIndex) item->SetChecked(true);
  };
  checkCurrent();
  // The dictionary now holds a pointer to the submenu, and the items hold a reference to D, so
  // neither may call the other once that one is gone.
  D.OnLanguageRead = checkCurrent;
  return language;
}
