#include "toolkit/uIniWindows.h"

#include <array>
#include <string_view>

#include "config/uDIniFile.h"
#include "text/uStrings.h"
#include "toolkit/uForm.h"
#include "toolkit/uMonitor.h"
#include "toolkit/uStdCtrls.h"

namespace {
constexpr std::array<std::string_view, 3> WindowStateNames{"wsNormal", "wsMinimized", "wsMaximized"};
// Placements beyond these come from an edited file; they would only overflow
// the arithmetic of bringing the window onto the screen.
constexpr int32_t MaxCoordinate = 32767;
}  // namespace

const TEnumType WindowStateType{"TWindowState", WindowStateNames};

void RWFormPos(TDIniFile& Ini, TForm* Form, bool Save) {
  if (!Form) return;
  const std::string& Section = Form->Name;
  if (!Save) {
    Form->SetDefaultMonitor(dmDesktop);
    Form->SetPosition(poDesigned);
  }
  const TBorderStyle Border = Form->BorderStyle();
  const bool Sizeable = Border == TBorderStyle::bsSizeable || Border == TBorderStyle::bsSizeToolWin;
  const TWindowState Current = Form->WindowState();
  TWindowState State = Current == wsMinimized ? wsNormal : Current;
  if (Sizeable) Ini.RWEnum(Section, WindowStateType, Save, State);
  // A maximised window keeps the bounds it had before it was maximised.
  if (Save && Current == wsMaximized) return;

  // The normal bounds: a minimised window's own bounds lie far off the screen.
  const TRect Bounds = Form->NormalBounds();
  int32_t Left = Bounds.Left, Top = Bounds.Top, Width = Bounds.Width(), Height = Bounds.Height();
  const TPosition Position = Form->Position();
  if (Position != poDefault && Position != poDefaultSizeOnly && Sizeable) {
    Ini.RWNumWithin(Section, "Width", Width, Save, 0, MaxCoordinate);
    Ini.RWNumWithin(Section, "Height", Height, Save, 0, MaxCoordinate);
  }
  if (Position == poDesigned || Position == poDefaultSizeOnly) {
    if (!Save) {
      const TRect Centred = Form->CenteredBounds(Width, Height);
      Left = Centred.Left;
      Top = Centred.Top;
    }
    Ini.RWNumWithin(Section, "Left", Left, Save, -MaxCoordinate, MaxCoordinate);
    Ini.RWNumWithin(Section, "Top", Top, Save, -MaxCoordinate, MaxCoordinate);
  }
  if (Save) return;
  // A placement stored on a larger or a disconnected monitor comes back
  // onto the screen.
  const TRect Wanted{Left, Top, Left + Width, Top + Height};
  const TRect Placed = MoveOntoWorkArea(Wanted, WorkAreaAt(Wanted));
  Form->SetBounds(Placed.Left, Placed.Top, Placed.Width(), Placed.Height());
  if (Sizeable) Form->SetWindowState(State);
}

void RWComboBox(TDIniFile& Ini, std::string_view Section, TComboBox* Combo, bool Save) {
  if (!Combo) return;
  // Loading must not look like the user's change.
  TNotifyEvent OnChange = std::move(Combo->OnChange);
  Combo->OnChange = nullptr;
  if (Combo->Style() == csDropDownList) {
    const int Index = Ini.RWNumDef(Section, ControlKey(Combo->Name), Save, Combo->ItemIndex(), Combo->ItemIndex());
    if (!Save && Index >= 0 && Index < Combo->ItemCount()) Combo->SetItemIndex(Index);
    Combo->OnChange = std::move(OnChange);
    return;
  }
  // An edit with a list of earlier entries keeps its text.
  const std::string Current = Combo->Text();
  std::string Text;
  Ini.RWStringDef(Section, ControlKey(Combo->Name), Text, Save, Current, Current);
  if (!Save && Text != Current) Combo->SetText(Text);
  Combo->OnChange = std::move(OnChange);
}

void RWCheckBox(TDIniFile& Ini, std::string_view Section, TCheckBox* Box, bool Save) {
  if (!Box) return;
  const bool Checked = Ini.RWBoolDef(Section, ControlKey(Box->Name), Save, Box->Checked(), Box->Checked());
  if (!Save) Box->SetChecked(Checked);
}
