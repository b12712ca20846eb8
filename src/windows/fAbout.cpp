/*
 * Shows an about window with an animated picture, a grid of program facts or usage statistics, and
 * buttons. ExecuteAboutLogo creates or reuses the single window and loads the logo before showing
 * it. While the form is shown, its timer calls DTimer1Timer, which adds a spark and invalidates
 * the picture; ImageAboutFill then draws the frame and ages the sparks. GridMode decides which
 * rows the grid has: BuildGrid sizes the columns by asking DViewAboutGetData for the same texts
 * the grid later draws. Whatever changes GridMode must therefore call BuildGrid afterwards.
 */
#include "windows/fAbout.h"

#include <windows.h>

#include <algorithm>
#include <random>

#include "bitmap/uDBitmap.h"
#include "config/uDIniFile.h"
#include "config/uStart.h"
#include "files/uFile.h"
#include "files/uProjectInfo.h"
#include "kit/uDButton.h"
#include "kit/uDImage.h"
#include "kit/uDTimer.h"
#include "kit/uDView.h"
#include "kit/uDrawText.h"
#include "kit/uTranslateForm.h"
#include "platform/uClock.h"
#include "platform/uPlatformFile.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMonitor.h"
#include "windows/fSysInfo.h"

namespace {

// Null while no about window exists. The destructor clears it, so it does not dangle when
// something other than FreeAbout destroys the window.
TfAbout* Window = nullptr;
// The clock reading of the last system information refresh.
int64_t LastRefresh = 0;

// Position in pixels of the picture's bitmap. Life drops by 10 per drawn frame and, divided by 16,
// is also the opacity; Colour holds a TColor.
struct TSpark {
  int32_t X, Y, Life, Colour;
};
// Sparks outlive the window: they go only by falling out or dying.
std::vector<TSpark> Sparks;
// The fixed seed gives the same sequence in each run of the program.
std::minstd_rand Random(12345);

// Gives 0 to N - 1; N must be above zero, since it is the divisor.
int RandomBelow(int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); }

// Dark red through red and yellow to white, v 0..765.
TColor FireColor(int V) {
  // Each third of the range raises one channel: 300 gives (255, 45, 0), and 600 gives (255, 255,
  // 90), because 600 - 254 = 346 and 346 % 256 = 90.
  V = std::clamp(V, 0, 765);
  if (V < 256) return RGB(V, 0, 0);
  if (V < 511) return RGB(255, V - 255, 0);
  return RGB(255, 255, (V - 254) % 256);
}

// Must agree with the Labels table and the switch in DViewAboutGetData.
constexpr int StatisticsRows = 7;
constexpr int TitleEvents = 200;
const TGradientColors BackgroundColours = {RGB(24, 40, 88), RGB(88, 136, 200), RGB(232, 240, 252), RGB(120, 72, 160)};

TEffect Opacity(int Sixteenths) { return static_cast<TEffect>(std::clamp(Sixteenths, 0, 16)); }

}  // namespace

TfAbout* AboutWindow() { return Window; }

TfAbout::TfAbout(TComponent* Owner) : TDForm(Owner, "fAbout") {
  SetCaption("About");
  SetBorderIcons(biSystemMenu);
  SetPosition(poOwnerFormCenter);
  SetBounds(0, 0, ScaleToScreen(344), ScaleToScreen(480));

  ImageAbout = new TDImage(this, this, "ImageAbout");
  ImageAbout->SetDesignBounds(8, 8, 320, 180);
  ImageAbout->SetHotTrack(false);
  ButtonVersionInfo = new TDButton(this, this, "ButtonVersionInfo", "&Version Info");
  ButtonStatistics = new TDButton(this, this, "ButtonStatistics", "&Statistics");
  // The tag is the GridMode that a click selects; both tab buttons share one handler, which reads
  // it from Sender.
  ButtonStatistics->Tag = 1;
  DViewAbout = new TDView(this, this, "DViewAbout");
  DViewAbout->EnableZoom = true;
  // Below fewer rows than the grid has room for: the rows' own white, not a grey hole.
  DViewAbout->Color = clWindow;
  ButtonSysInfo = new TDButton(this, this, "ButtonSysInfo", "System &Info...");
  ButtonOk = new TDButton(this, this, "ButtonOk", "&OK");
  // OK is both default and cancel button, so Enter and Esc both close the window.
  SetDefaultButton(ButtonOk);
  SetCancelButton(ButtonOk);
  for (TDButton* button : {ButtonVersionInfo, ButtonStatistics}) {
    button->SetDesignBounds(0, 0, 73, 17);
    button->OnClick = [this](TComponent* Sender) {
      GridMode = static_cast<int>(Sender->Tag);
      BuildGrid();
    };
  }
  ButtonSysInfo->SetDesignBounds(0, 0, 97, 25);
  ButtonOk->SetDesignBounds(0, 0, 81, 25);
  ButtonSysInfo->OnClick = [this](TComponent*) {
    RefreshSysInfo();
    ShowSysInfo(this);
  };
  ButtonOk->OnClick = [this](TComponent*) {
    // ModalResult ends a modal loop; a modeless window has no such loop and must close itself.
    ModalResult = mrOk;
    if (!Modal()) Close();
  };

  Timer1 = new TDTimer(this, "Timer1");
  // Stays off until FormShow, so nothing is animated before the window is visible.
  Timer1->SetEnabled(false);
  Timer1->SetEventStep(esFrequency);
  Timer1->SetInterval(25);
  Timer1->SetActiveOnly(true);
  Timer1->OnTimer = [this](TComponent*) { DTimer1Timer(); };

  ImageAbout->OnFill = [this](TComponent*) { ImageAboutFill(); };
  ImageAbout->OnMouseMove = [this](TComponent*, unsigned, int X, int Y) {
    FMouseX = X;
    FMouseY = Y;
  };
  ImageAbout->OnMouseDown = [this](TComponent*, TMouseButton Button, unsigned, int, int) {
    ImageAboutMouseDown(static_cast<int>(Button));
  };
  DViewAbout->OnGetData = [this](TComponent*, std::string& Data, int Column, int Row, const TDRect&) {
    DViewAboutGetData(Data, Column, Row);
  };
  OnShow = [this](TComponent*) { FormShow(); };
  // Hidden by closing or after the modal loop: the animation stops.
  OnHide = [this](TComponent*) { Timer1->SetEnabled(false); };
  OnResize = [this](TComponent*) { FormResize(); };

  TranslateForm(this);
  SetBackground(baGradient);
  // Maps grid rows to the project values that have a text, so empty ones leave no blank row. It
  // must be filled before the first BuildGrid, which takes its row count from here.
  for (int i = 0; i < ProjectInfoCount; ++i)
    if (!GetProjectInfo(static_cast<TProjectInfoName>(i)).empty()) PresentValues.push_back(i);
  // The registration refers to this object, so the destructor has to undo it.
  if (MainIni) MainIni->RegisterRW(TRWOptions(this, &TfAbout::RWOptions));
  // The first layout gives the grid its width, which FitWidthToGrid then compares with the texts.
  FormResize();
  FitWidthToGrid();
}

void TfAbout::FitWidthToGrid() {
  const int shownMode = GridMode;
  int need = 0;
  // Builds the grid in both modes to find the wider one, so switching tabs later needs no wider
  // window.
  for (int mode : {0, 1}) {
    GridMode = mode;
    BuildGrid();
    need = std::max(need, FGridTextWidth);
  }
  GridMode = shownMode;
  const TRect bounds = BoundsRect();
  // The grid's frame and the window's margins come on top of its columns.
  const int extra = need + 2 - DViewAbout->ClientRect().Width();
  // Only ever widens, and not beyond the monitor's work area. With texts of 400 and a grid client
  // width of 326, extra is 400 + 2 - 326 = 76, so a window of 344 becomes 420.
  const int width = std::min(bounds.Width() + std::max(extra, 0), WorkAreaOf(Handle()).Width());
  if (width > bounds.Width()) SetBounds(bounds.Left, bounds.Top, width, bounds.Height());
  // Also rebuilds the grid in the restored mode, as the loop above left it in mode 1.
  FormResize();
}

TfAbout::~TfAbout() {
  if (MainIni) MainIni->UnregisterRW(TRWOptions(this, &TfAbout::RWOptions));
  if (Window == this) Window = nullptr;
}

void TfAbout::RWOptions(bool Save) {
  RWFormPos(*MainIni, this, Save);
  DViewAbout->RWOptions(*MainIni, Save);
  // Loaded settings may change the window's size, so the columns are measured and stretched again.
  if (!Save) BuildGrid();
}

TLResult TfAbout::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (Msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(LParam);
    info->ptMinTrackSize = {ScaleToScreen(344), ScaleToScreen(451)};
    return 0;
  }
  return TDForm::WndProc(Msg, WParam, LParam);
}

void TfAbout::FormShow() {
  LastRefresh = ClockTicks();
  Timer1->SetEnabled(true);
  // Called directly so that the first spark and frame need not wait for the timer.
  DTimer1Timer();
}

void TfAbout::FormResize() {
  const TRect client = ClientRect();
  const int gap = ScaleToScreen(8);
  const TRect ok = ButtonOk->BoundsRect(), tag = ButtonVersionInfo->BoundsRect();
  // Each button as wide as its translated caption needs, the two tabs alike.
  const int okWidth = CommonCaptionWidth({ButtonOk}, ScaleToScreen(81));
  const int sysInfoWidth = CommonCaptionWidth({ButtonSysInfo}, ScaleToScreen(97));
  const int tagWidth = CommonCaptionWidth({ButtonVersionInfo, ButtonStatistics}, ScaleToScreen(73));
  // The layout runs from the bottom up: buttons, grid, tabs on top of the grid, and the picture
  // takes what is left. With a client height of 441, a gap of 8 and buttons 25 high, buttonTop is
  // 408; a grid of 150 then starts at 250.
  const int buttonTop = client.Height() - gap - ok.Height();
  ButtonSysInfo->SetBounds(gap, buttonTop, sysInfoWidth, ok.Height());
  ButtonOk->SetBounds(client.Width() - gap - okWidth, buttonTop, okWidth, ok.Height());
  const int gridHeight = DViewAbout->PreferredHeight();
  const int gridTop = buttonTop - gap - gridHeight;
  DViewAbout->SetBounds(gap, gridTop, client.Width() - 2 * gap, gridHeight);
  ButtonVersionInfo->SetBounds(gap, gridTop - tag.Height(), tagWidth, tag.Height());
  ButtonStatistics->SetBounds(gap + tagWidth, gridTop - tag.Height(), tagWidth, tag.Height());
  // At least one pixel high, even when the window is too low for everything.
  ImageAbout->SetBounds(gap, gap, client.Width() - 2 * gap, std::max(1, gridTop - 2 * gap - tag.Height()));
  BuildGrid();
}

void TfAbout::BuildGrid() {
  ButtonVersionInfo->SetDown(GridMode == 0);
  ButtonStatistics->SetDown(GridMode == 1);
  DViewAbout->ScrollTo(0, 0);
  DViewAbout->SetColumnCount(0);
  DViewAbout->SetRowCount(GridMode == 1 ? StatisticsRows : static_cast<int>(PresentValues.size()));
  // Each column as wide as its longest text, so that nothing is cut; the
  // values take at least the rest of the grid's width, so that no empty
  // area is left beside them.
  const std::string captions[2] = {Translate("Item Name"), Translate("Value")};
  int widths[2] = {};
  for (int column = 0; column < 2; ++column) {
    widths[column] = DViewAbout->ColumnWidthFor(captions[column]);
    for (int row = 0; row < DViewAbout->RowCount(); ++row) {
      std::string text;
      DViewAboutGetData(text, column, row);
      widths[column] = std::max(widths[column], DViewAbout->ColumnWidthFor(text));
    }
  }
  // Taken before the value column is stretched; otherwise FitWidthToGrid would measure the present
  // window instead of the texts. Texts of 100 and 150 in a client width of 326 give 250 here,
  // while the value column becomes 226.
  FGridTextWidth = widths[0] + widths[1];
  widths[1] = std::max(widths[1], DViewAbout->ClientRect().Width() - widths[0]);
  for (int column = 0; column < 2; ++column) DViewAbout->AddColumn(captions[column], widths[column]);
  DViewAbout->DataChanged();
}

void TfAbout::DViewAboutGetData(std::string& Data, int Column, int Row) {
  if (GridMode != 1) {
    // A row out of range leaves Data as the caller passed it.
    if (Row < 0 || Row >= static_cast<int>(PresentValues.size())) return;
    const auto name = static_cast<TProjectInfoName>(PresentValues[static_cast<size_t>(Row)]);
    Data = Column == 0 ? Translate(AddSpaces(ProjectInfoKey(name))) : GetProjectInfo(name);
    return;
  }
  static const char* const Labels[StatisticsRows] = {"Run Count",      "Now Run Time",   "Total Run Time",
                                                     "I/O Read Count", "I/O Read Bytes", "I/O Write Count",
                                                     "I/O Write Bytes"};
  if (Row < 0 || Row >= StatisticsRows) return;
  if (Column == 0) {
    Data = Translate(Labels[Row]);
    return;
  }
  switch (Row) {
    case 0: Data = NumberText(0, 2, RunCount); break;
    case 1: Data = DurationText(4, 0, false, 2, static_cast<uint32_t>(TickCount()) - StartTick + 500); break;
    case 2: Data = DurationText(4, 3, false, 2, TotalRunTime()); break;
    case 3: Data = NumberText(0, 2, ReadCount); break;
    case 4: Data = ByteSizeText(2, ReadBytes); break;
    case 5: Data = NumberText(0, 2, WriteCount); break;
    case 6: Data = ByteSizeText(2, WriteBytes); break;
    default: break;
  }
}

void TfAbout::DTimer1Timer() {
  const int64_t now = ClockNow();
  // Refreshes the system information at most once per ClockFrequency ticks, however often the
  // timer fires, and only while that window is visible.
  if (now >= LastRefresh + ClockFrequency()) {
    if (FormVisible(SysInfoWindow())) {
      RefreshSysInfo();
      UpdateSysInfo();
    }
    LastRefresh = now;
  }
  // Born at the last mouse position over the picture, coloured between red and yellow. A life of
  // 160 to 270 ends in the 16th to 27th drawn frame.
  Sparks.push_back({FMouseX, FMouseY, 160 + RandomBelow(111), static_cast<int32_t>(FireColor(256 + RandomBelow(256)))});
  ImageAbout->Invalidate();
}

void TfAbout::ImageAboutFill() {
  TDBitmap& b = *ImageAbout->Bitmap();
  if (b.Empty()) return;
  const int W = b.Width(), H = b.Height();
  // At least 1, as F is a divisor below.
  const int64_t E = Timer1->ElapsedTicks(), F = std::max<int64_t>(1, ClockFrequency());
  b.Gradient(0, 0, W - 1, H - 1, Effect, BackgroundColours, 3, ef03, static_cast<int32_t>(E * 16 / F));

  // P runs through 0 to 127 in four times F ticks: fade in up to 32, full opacity up to 92, fade
  // out up to 124, then hidden. At P = 100 the opacity is 62 - 50 = 12.
  const int P = static_cast<int>((E * 32 / F) % 128);
  if (P <= 32) {
    LogoOpacity = static_cast<uint8_t>(P / 2);
    EffectStepped = false;
  } else if (P <= 92) {
    LogoOpacity = 16;
  } else if (P <= 124) {
    LogoOpacity = static_cast<uint8_t>(62 - P / 2);
  } else {
    LogoOpacity = 0;
    // Several frames can fall into the hidden phase; the flag lets only the first one step the
    // effect, and the next fade-in resets it.
    if (!EffectStepped) {
      Effect = static_cast<uint8_t>((Effect + 1) % 15);
      EffectStepped = true;
    }
  }
  if (LogoOpacity > 0 && Logo && !Logo->Empty())
    b.RotateDraw(Logo.get(), Effect, Opacity(LogoOpacity), static_cast<int>((E * 1024 / (8 * F)) % 1024));

  // No increment in the header: erasing moves the next spark to index i, which must then be
  // visited. After the erase, s no longer refers to the erased spark, hence the continue.
  for (size_t i = 0; i < Sparks.size();) {
    TSpark& s = Sparks[i];
    s.Life -= 10;
    s.Y += 2;
    s.X += RandomBelow(5) - 2;
    if (s.Y > H || s.Life <= 0) {
      Sparks.erase(Sparks.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    // A life of 250 gives opacity 15 for the spark and 7 for its border.
    const TEffect effect = Opacity(s.Life / 16);
    b.Bar(s.X, s.Y, s.X + 1, s.Y + 1, static_cast<TColor>(s.Colour), effect);
    b.Border(s.X - 1, s.Y - 1, s.X + 2, s.Y + 2, clBlack, clWhite, 1, Opacity(effect / 2));
    ++i;
  }

  if (Timer1->EventCount() < TitleEvents) {
    TCanvas& canvas = BitmapCanvas(b);
    canvas.Font.Name = "Times New Roman";
    canvas.Font.Style = fsBold;
    canvas.Font.Height = -24;
    canvas.Brush.Style = bsClear;
    EmbossText(canvas, TRect{16, 16, W - 16, H - 16}, GetProjectInfo(piProductName), RGB(192, 192, 192), clWhite,
               clBlack, taCenter, tlCenter);
  }
  // Three nested borders, each stronger than the one inside it.
  b.Border(2, 2, W - 3, H - 3, clBlack, clWhite, 1, ef04);
  b.Border(1, 1, W - 2, H - 2, clBlack, clWhite, 1, ef08);
  b.Border(0, 0, W - 1, H - 1, clBlack, clWhite, 1, ef12);
  if (ImageAbout->IsFocused()) b.BorderAll(clHighlight, clHighlight, 3, ef08);
}

void TfAbout::ImageAboutMouseDown(int Button) {
  // Dragging the picture moves the window.
  ReleaseCapture();
  // The capture is released first so that the system's move loop can take the mouse. The call
  // returns when the move has ended, so the effect changes after the drag.
  SendMessageW(Handle(), WM_SYSCOMMAND, 0xF012, 0);
  if (Button == mbLeft)
    Effect = static_cast<uint8_t>((Effect + 1) % 15);
  else if (Button == mbRight)
    Effect = static_cast<uint8_t>((Effect + 14) % 15);
}

void TfAbout::DrawDefaultLogo() {
  // The double remainder keeps the index within 0 to 4 even for a negative count: -3 gives 2.
  static constexpr int Types[5] = {0, 2, 4, 12, 15};
  Logo->SetSize(64, 64, clNone);
  Logo->Gradient(0, 0, 63, 63, Types[((RunCount % 5) + 5) % 5], {clBtnFace, clBlack, clBtnFace, clWhite}, 3, ef16, 0);
  Logo->Transparent = false;
}

void TfAbout::LoadLogo(const std::string& FileName) {
  if (!Logo) Logo = std::make_unique<TDBitmap>();
  if (FileName.empty()) {
    DrawDefaultLogo();
    return;
  }
  Logo->LoadFromFile(FileName);
  const TRect image = ImageAbout->ClientRect();
  const int w = Logo->Width(), h = Logo->Height();
  if (!Logo->Empty()) {
    // Scales by one step of two at most: in a picture area of 328 x 217, a logo of 100 x 100
    // becomes 200 x 200, and one of 600 x 400 becomes 300 x 200.
    if (w < image.Width() / 2.0 || h < image.Height() / 2.0)
      Logo->Resample(2 * w, 2 * h);
    else if (w > image.Width() || h > image.Height())
      Logo->Resample(w / 2, h / 2);
  }
  // A file that gave no picture ends with the drawn logo, as an empty name does.
  if (Logo->Empty()) DrawDefaultLogo();
}

std::string FindPicture(const std::string& Name) {
  // The order is the preference: the first extension found wins. The result is empty when there is
  // none.
  for (const char* ext : {"png", "gif", "jpg", "jpeg", "ico"}) {
    const std::string file = FormGraphicsFolder() + Name + "." + ext;
    if (FileExists(file)) return file;
  }
  return {};
}

std::string FindLogoFile() {
  std::string file = FindPicture("Logo");
  return file.empty() ? FindPicture(GetProjectInfo(piInternalName)) : file;
}

void ExecuteAbout(TForm* Owner, bool Modal) { ExecuteAboutLogo(Owner, FindLogoFile(), Modal); }

void ExecuteAboutLogo(TForm* Owner, const std::string& LogoFileName, bool Modal) {
  // An existing window is reused, and Owner then has no effect.
  if (!Window) Window = new TfAbout(Owner);
  Window->LoadLogo(LogoFileName);
  if (Modal) {
    // An earlier modeless call may have left the window topmost, so that is undone here.
    SetWindowPos(Window->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Window->ShowModal();
    FreeAbout();
    return;
  }
  SetWindowPos(Window->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ShowAndActivate(Window);
}

void FreeAbout() { FreeForm(Window); }
