#pragma once
// The colour dialog: one colour picked by its red, green and blue values, by
// hue, lightness and saturation, by dragging over six colour strips, from 36
// basic swatches or a menu of the system colours, or by going back to the
// previous or default colour; it also shows the colour reduced to a chosen
// bit depth. The window is made on first use and kept for later calls.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bitmap/uColors.h"
#include "kit/uDForm.h"
#include "parser/uParserMsg.h"

class TComboBox;
class TDButton;
class TDEdit;
class TDImage;
class TDLabel;
class THint;
class TMenuItem;
class TPopupMenu;

class TfGColor : public TDForm {
 public:
  explicit TfGColor(TComponent* Owner);
  ~TfGColor() override;

  // What GetColor does before the modal loop: the caller's colours shown.
  void Prepare(std::string_view Caption, TColor Colour, TColor Default);

  // The colour being edited (maybe a system colour or clNone), its resolved
  // value without the high byte, and that value's packed hue, lightness and
  // saturation. The three always describe the same colour.
  TColor CurrentColor = clBlack;
  uint32_t CurrentRGB = 0;
  uint32_t CurrentHLS = HueGrey;
  TColor PreviousColor = clBlack;
  TColor DefaultColor = clBlack;

  // The swatch the frame shows round, -1 when the colour is none of them.
  int FramedSwatch() const { return FFramedSwatch; }
  // The parser's messages of an edit's last text, shown as its tip.
  std::string EditHint(const TDEdit* Edit) const;

  // By tag: R, G, B, H, L, S; and the whole colour as one number.
  std::array<TDLabel*, 6> Labels{};
  TDLabel* LabelRGB;
  std::array<TDEdit*, 6> Edits{};
  TDEdit *EditR, *EditG, *EditB, *EditH, *EditL, *EditS, *EditRGBA;
  // The strips, by the same tags, and the frames they sit in.
  std::array<TDImage*, 6> Images{};
  std::array<TDLabel*, 6> Panels{};
  // Of R, G and B.
  std::array<TDButton*, 3> InvertButtons{};
  TDLabel *LabelDefault, *LabelPrevious, *LabelCurrent, *LabelNowXBit, *LabelFormat;
  TDButton *PanelDefaultColor, *PanelPrevious, *PanelCurrent, *PanelNowBitColor;
  TComboBox *ComboBoxBitDepth, *ComboBoxNF;
  std::array<TDLabel*, BasicColorCount> Swatches{};
  TDButton *ButtonOk, *ButtonCancel, *ButtonApply;
  TPopupMenu* PopupMenu1;
  // The system colours by index, and None last.
  std::array<TMenuItem*, 26> ColorItems{};

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  void SetColor(TColor C);
  bool SetRGB(uint32_t V);
  bool SetHLS(uint32_t P);
  void ShowColorButton(TDButton* Button, TColor C);
  void UpdateAll();
  void UpdateView();
  void UpdateEdits(const TDEdit* Sender);
  int BitDepth() const;
  void EditChange(TDEdit* Edit);
  void ImageFill(TDImage* Image);
  void ImageMouseMove(TDImage* Image, int X);
  void ButtonRGBAClick(int Channel);
  void ColorClick(TMenuItem* Item);
  void AdvancedDraw(TMenuItem* Item, class TCanvas& Canvas, const TRect& Rect, unsigned State);
  void PickColor(TColor C);
  void FormPaint(HDC DC);
  TRect SwatchFrame(int Swatch) const;
  void BuildColorMenu();
  void RWOptions(bool Save);

  TParserMessages Messages;
  std::array<std::unique_ptr<THint>, 7> FHints;
  // Set while the edits are filled from the colour: their changes are ours.
  bool FFilling = false;
  // The strip the left button went down on, while it is down.
  TDImage* FDragImage = nullptr;
  TColor FReducedColor = clBlack;
  int FFramedSwatch = -1;
};

// The dialog, made on first use.
TfGColor& ColorDialog();

// Shows the dialog modally; on OK stores the chosen colour (which may be a
// system colour or clNone) into Color and returns true.
bool GetColor(std::string_view Caption, TColor& Color, TColor DefaultColor);
