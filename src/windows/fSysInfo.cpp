/*
 * System facts are gathered in the record SysInfo and shown in a modal dialog of read-only fields.
 * StartSysInfo reads what stays fixed, RefreshSysInfo the values that change, and FillFields only
 * copies the record to the screen, so a refresh becomes visible with the next UpdateSysInfo or
 * ShowSysInfo. The dialog acts back on the measuring through its chosen block size. Window keeps
 * the one dialog after it is closed, to be shown again until it is freed.
 */
#include "windows/fSysInfo.h"

#include <windows.h>

#include <algorithm>
#include <exception>

#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uDTimer.h"
#include "kit/uDWinControl.h"
#include "kit/uTranslateForm.h"
#include "text/uOutputFormat.h"
#include "text/uSysInfoText.h"
#include "toolkit/uStdCtrls.h"

TSysInfo SysInfo;

namespace {

TfSysInfo* Window = nullptr;
TCPUUsage Usage;
// An exception in the measurement stops it for the rest of the run.
bool MeasurementFailed = false;
// Kept between the measurements of every second.
TMeasureBlock MeasureBlock;
constexpr int ClientWidth = 368;
// The column of the row names and where the fields begin.
constexpr int LabelLeft = 8, EditLeft = 112;
// The default block when no window chooses one: 64 KiB.
constexpr int DefaultBlockIndex = 14;

// Does nothing without CPUID or after an earlier failure; after a failure both results stay 0.
void MeasureCPUFrequency() {
  std::array<uint32_t, 4> regs{};
  if (MeasurementFailed || !CPUID(0, regs)) return;
  try {
    // The user's choice counts as long as the window exists, even while it is hidden.
    const int k = Window ? Window->BlockSizeIndex() : DefaultBlockIndex;
    const TClockMeasurement m = MeasureClock(k, ClockFrequency(), &ClockTicks, MeasureBlock);
    SysInfo.CPUFrequency = m.Frequency;
    SysInfo.MemoryScore = m.MemoryScore;
  } catch (const std::exception&) {
    MeasurementFailed = true;
    // The exception cut the measurement short, so the measuring priority is switched off here.
    SetMeasuringPriority(false);
    SysInfo.CPUFrequency = 0;
    SysInfo.MemoryScore = 0;
  }
}

std::string Hz(uint64_t N) { return NumberText(0, 2, static_cast<int64_t>(N)) + " Hz"; }
std::string Bytes(uint64_t N) { return ByteSizeText(2, static_cast<int64_t>(N)); }

}  // namespace

void StartSysInfo() {
  SysInfo.OSVersion = ReadOSVersion();
  std::array<uint32_t, 4> regs{};
  if (CPUID(0, regs)) {
    // The vendor text lies in EBX, EDX, ECX, in that order, hence the indexes 1, 3, 2: "Genu",
    // "ineI", "ntel".
    SysInfo.Vendor.assign(reinterpret_cast<const char*>(&regs[1]), 4);
    SysInfo.Vendor.append(reinterpret_cast<const char*>(&regs[3]), 4);
    SysInfo.Vendor.append(reinterpret_cast<const char*>(&regs[2]), 4);
    if (CPUID(1, regs)) {
      SysInfo.CPUSignature = regs[0];
      SysInfo.CPUMisc = regs[1];
    }
  }
  // Bits 16 to 23 of leaf 1's EBX: 0x00100800 gives 16. A zero there, or no CPUID at all, counts
  // as one processor.
  SysInfo.LogicalCPUs = static_cast<uint8_t>(std::max<uint32_t>(1, (SysInfo.CPUMisc >> 16) & 0xFF));
  SysInfo.CounterFrequency = static_cast<uint32_t>(ClockFrequency());
  SysInfo.CPUUsage = 0;
  // Gives the next call a sample to measure from.
  GetCPUUsage();
}

// Each successful reading becomes the start of the next span, so calls in quick succession measure
// only the short time between them.
int GetCPUUsage() {
  TCPUTimes times;
  // Missing data leaves the previous value.
  if (ReadCPUTimes(times)) SysInfo.CPUUsage = Usage.Sample(times);
  return SysInfo.CPUUsage;
}

// Usage is sampled before the clock is measured, so the load of this measurement falls into the
// next reading.
void RefreshSysInfo() {
  SysInfo.Memory = ReadMemoryStatus();
  GetCPUUsage();
  MeasureCPUFrequency();
}

std::string CPUToStr() { return CPUText(SysInfo.Vendor, SysInfo.CPUSignature, SysInfo.LogicalCPUs); }

TfSysInfo::TfSysInfo(TComponent* Owner) : TDForm(Owner, "fSysInfo") {
  SetCaption("System Info");
  SetBorderStyle(TBorderStyle::bsDialog);
  SetPosition(poOwnerFormCenter);
  // Wider than the classic 304 pixels: the system and processor texts of
  // today fit.
  SetClientSize(ClientWidth, 297);

  // 368 - 8 - 112 leaves 248 for a field, with a margin of 8 at the right.
  constexpr int EditWidth = ClientWidth - 8 - EditLeft, RowHeight = 21;
  // Three units lower than its field, so that the text lines up with the text inside the field.
  auto label = [](TLabel* Label, int Left, int Top, int Width) {
    Label->SetFont(MessageFont());
    Label->SetDesignBounds(Left, Top + 3, Width, 16);
  };
  auto edit = [this](const char* Name, int Left, int Top, int Width) {
    auto* e = new TDEdit(this, this, Name);
    e->SetReadOnly(true);
    e->SetDesignBounds(Left, Top, Width, RowHeight);
    return e;
  };
  auto bevel = [this](const char* Name, int Top) {
    (new TBevel(this, this, Name, bsTopLine))->SetDesignBounds(8, Top, ClientWidth - 16, 2);
  };
  label(new TLabel(this, this, "LabelOS", "OS Id"), LabelLeft, 8, 100);
  EditOS = edit("EditOS", EditLeft, 8, EditWidth);
  label(new TLabel(this, this, "LabelCPU", "CPU Id"), LabelLeft, 32, 100);
  EditCPU = edit("EditCPU", EditLeft, 32, EditWidth);
  bevel("Bevel1", 60);
  label(new TLabel(this, this, "LabelCPUUsage", "CPU Usage"), LabelLeft, 68, 100);
  EditCPUUsage = edit("EditCPUUsage", EditLeft, 68, EditWidth);
  label(new TLabel(this, this, "LabelCPUFrequency", "CPU Frequency"), LabelLeft, 92, 100);
  EditCPUFrequency = edit("EditCPUFrequency", EditLeft, 92, EditWidth);
  label(new TLabel(this, this, "LabelDuron", "AMD Duron Cmp"), LabelLeft, 116, 100);
  // 84 less than a full field: 80 for the size list beside it and a gap of 4.
  EditDuron = edit("EditDuron", EditLeft, 116, EditWidth - 84);
  ComboBoxSize = new TComboBox(this, this, "ComboBoxSize", csDropDownList);
  ComboBoxSize->SetFont(MessageFont());
  ComboBoxSize->SetDesignBounds(EditLeft + EditWidth - 80, 116, 80, 200);
  ComboBoxSize->SetDropDownCount(12);
  label(new TLabel(this, this, "LabelCounter", "M-Board Counter"), LabelLeft, 140, 100);
  EditCounter = edit("EditCounter", EditLeft, 140, EditWidth);
  bevel("Bevel2", 168);
  // Three columns with gaps of 4 fill exactly one field's width: the step is 252 / 3 = 84, the
  // width 80, and the last column ends at 112 + 168 + 80 = 360 like the fields above.
  constexpr int ColumnStep = (EditWidth + 4) / 3, ColumnWidth = ColumnStep - 4;
  label(new TLabel(this, this, "LabelUsed", "Used"), EditLeft, 174, ColumnWidth);
  label(new TLabel(this, this, "LabelFree", "Free"), EditLeft + ColumnStep, 174, ColumnWidth);
  label(new TLabel(this, this, "LabelTotal", "Total"), EditLeft + 2 * ColumnStep, 174, ColumnWidth);
  label(new TLabel(this, this, "LabelPhysical", "Physical Memory"), LabelLeft, 196, 100);
  edMU = edit("edMU", EditLeft, 196, ColumnWidth);
  edMF = edit("edMF", EditLeft + ColumnStep, 196, ColumnWidth);
  edMT = edit("edMT", EditLeft + 2 * ColumnStep, 196, ColumnWidth);
  label(new TLabel(this, this, "LabelCommit", "Commit Charge"), LabelLeft, 220, 100);
  edFU = edit("edFU", EditLeft, 220, ColumnWidth);
  edFF = edit("edFF", EditLeft + ColumnStep, 220, ColumnWidth);
  edFT = edit("edFT", EditLeft + 2 * ColumnStep, 220, ColumnWidth);
  bevel("Bevel3", 250);
  ButtonOk = new TDButton(this, this, "ButtonOk", "&OK");
  ButtonOk->SetDesignBounds(ClientWidth - 8 - 81, 262, 81, 25);
  ButtonOk->OnClick = [this](TComponent*) { ModalResult = mrOk; };
  SetDefaultButton(ButtonOk);
  // The same button for both roles: Enter and Escape each close the dialog.
  SetCancelButton(ButtonOk);

  // Block sizes from 4 bytes up to half the free memory; 64 KiB chosen.
  const uint64_t half = ReadMemoryStatus().AvailPhys / 2;
  // Item K stands for 2^(K+2) bytes, which is what BlockSizeIndex relies on: item 14 is 2^16.
  // Starting at another power would shift the measured size against the one shown.
  for (int i = 2; i < 30 && (uint64_t{1} << i) < half; ++i) ComboBoxSize->AddItem(Bytes(uint64_t{1} << i));
  // When little memory is free the list can be too short for this row; then none is chosen here.
  if (ComboBoxSize->ItemCount() > DefaultBlockIndex) ComboBoxSize->SetItemIndex(DefaultBlockIndex);
  TranslateForm(this);
  // After the translation, because it measures the captions as they will be shown.
  WidenLabelColumn();
  // Above every other window, the About window included.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Translated row names may need more than the design's column: it widens,
// and the fields, the lines, the button and the window grow or move along.
void TfSysInfo::WidenLabelColumn() {
  // Bounds are in screen pixels, while the constants and SetClientSize are in design units, hence
  // the conversions both ways.
  const int fieldsLeft = ScaleToScreen(EditLeft);
  int need = 0;
  for (TComponent* c : Components())
    if (auto* label = dynamic_cast<TLabel*>(c); label && label->BoundsRect().Left < fieldsLeft)
      need = std::max(need, label->BoundsRect().Left + label->CaptionFitWidth());
  // The widest row name plus a gap of 4 must end before the fields. Unscaled, a name ending at 130
  // gives 130 + 4 - 112 = 22, and the window grows from 368 to 390.
  const int extra = need + ScaleToScreen(4) - fieldsLeft;
  if (extra <= 0) return;
  SetClientSize(ClientWidth + ScaleToDesign(extra), 297);
  for (TComponent* c : Components()) {
    auto* control = dynamic_cast<TWinControl*>(c);
    if (!control) continue;
    const TRect r = control->BoundsRect();
    // Everything from the fields' column on moves right: fields, size list, column headings and
    // button. The pixel of tolerance allows for rounding in the scaling. Lines start further left
    // and are stretched instead.
    if (r.Left >= fieldsLeft - 1)
      SetWindowPos(control->Handle(), nullptr, r.Left + extra, r.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else if (dynamic_cast<TBevel*>(control))
      control->SetBounds(r.Left, r.Top, r.Width() + extra, r.Height());
    else if (dynamic_cast<TLabel*>(control))
      control->SetBounds(r.Left, r.Top, need - r.Left, r.Height());
  }
}

TfSysInfo::~TfSysInfo() {
  // Freed with its owner too.
  if (Window == this) Window = nullptr;
  // Up to 16 MiB for the largest block size; measurements without the window use 64 KiB.
  TMeasureBlock().swap(MeasureBlock);
}

// Without a chosen row the index is -1; it becomes 0, the 4-byte block.
int TfSysInfo::BlockSizeIndex() const { return std::max(0, ComboBoxSize->ItemIndex()); }

// Reads nothing from the system itself. Memory, clock and memory score come from RefreshSysInfo
// alone, so before its first run the record's starting values appear.
void TfSysInfo::FillFields() {
  const TSysInfo& s = SysInfo;
  EditOS->SetText(OSToStr(s.OSVersion));
  EditCPU->SetText(CPUToStr());
  // The record counts hundredths of a per cent: 1234 stands for 12.34 %.
  EditCPUUsage->SetText(NumberText(2, 2, s.CPUUsage) + "%");
  EditCPUFrequency->SetText(Hz(s.CPUFrequency));
  EditDuron->SetText(Hz(s.MemoryScore));
  EditCounter->SetText(Hz(s.CounterFrequency));
  const TMemoryStatus& m = s.Memory;
  edMU->SetText(Bytes(m.TotalPhys - m.AvailPhys));
  edMF->SetText(Bytes(m.AvailPhys));
  edMT->SetText(Bytes(m.TotalPhys));
  edFU->SetText(Bytes(m.TotalPageFile - m.AvailPageFile));
  edFF->SetText(Bytes(m.AvailPageFile));
  edFT->SetText(Bytes(m.TotalPageFile));
}

void ShowSysInfo(TForm* Owner) {
  if (!Window) {
    Window = new TfSysInfo(Owner);
    // For a top-level window this sets the owner window, which Windows keeps below it. It happens
    // only at creation, so a later call with another Owner keeps the first.
    if (Owner) SetWindowLongPtrW(Window->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner->Handle()));
  }
  Window->FillFields();
  Window->ShowModal();
}

void UpdateSysInfo() {
  // A hidden window can be skipped, since ShowSysInfo fills the fields before each showing.
  if (Window && Window->Visible()) Window->FillFields();
}

TfSysInfo* SysInfoWindow() { return Window; }

void FreeSysInfo() { FreeForm(Window); }
