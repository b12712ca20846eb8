#include "config/uFormPos.h"

#include <array>
#include <string_view>

#include "config/uDIniFile.h"
#include "toolkit/uForm.h"
#include "toolkit/uMonitor.h"

namespace {
constexpr std::array<std::string_view, 3> WindowStateNames{"wsNormal", "wsMinimized", "wsMaximized"};
}

const TEnumType WindowStateType{"TWindowState", WindowStateNames};

void TDIniFile::RWFormPos(TForm* Form, bool Save) {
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
  if (Sizeable) RWEnum(Section, WindowStateType, Save, State);
  // A maximised window keeps the bounds it had before it was maximised.
  if (Save && Current == wsMaximized) return;

  // The normal bounds: a minimised window's own bounds lie far off the screen.
  const TRect Bounds = Form->NormalBounds();
  int32_t Left = Bounds.Left, Top = Bounds.Top, Width = Bounds.Width(), Height = Bounds.Height();
  const TPosition Position = Form->Position();
  if (Position != poDefault && Position != poDefaultSizeOnly && Sizeable) {
    RWNum(Section, "Width", Width, Save);
    RWNum(Section, "Height", Height, Save);
  }
  if (Position == poDesigned || Position == poDefaultSizeOnly) {
    if (!Save) {
      const TRect Centred = Form->CenteredBounds(Width, Height);
      Left = Centred.Left;
      Top = Centred.Top;
    }
    RWNum(Section, "Left", Left, Save);
    RWNum(Section, "Top", Top, Save);
  }
  if (Save) return;
  // A placement stored on a larger or a disconnected monitor comes back
  // onto the screen.
  const TRect Wanted{Left, Top, Left + Width, Top + Height};
  const TRect Placed = MoveOntoWorkArea(Wanted, WorkAreaAt(Wanted));
  Form->SetBounds(Placed.Left, Placed.Top, Placed.Width(), Placed.Height());
  if (Sizeable) Form->SetWindowState(State);
}
