#pragma once
// The About window: an animated picture (the logo fading and turning through
// the drawing effects, sparks falling from the pointer, a moving background)
// over a grid with the version information or this run's statistics. It
// opens the system information and refreshes it once a second.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/uDForm.h"

class TDBitmap;
class TDButton;
class TDImage;
class TDTimer;
class TDView;

class TfAbout : public TDForm {
 public:
  explicit TfAbout(TComponent* Owner);
  ~TfAbout() override;

  // Loads the logo from FileName, fitted to the picture; the default logo
  // when the name is empty or the file gives no picture.
  void LoadLogo(const std::string& FileName);
  // The grid's rows and columns for GridMode.
  void BuildGrid();
  // One animation step (also run once when the window shows).
  void DTimer1Timer();

  TDImage* ImageAbout;
  TDButton* ButtonVersionInfo;
  TDButton* ButtonStatistics;
  TDView* DViewAbout;
  TDButton* ButtonSysInfo;
  TDButton* ButtonOk;
  TDTimer* Timer1;

  std::unique_ptr<TDBitmap> Logo;
  // 0 version information, 1 statistics.
  int GridMode = 0;
  // The project values that are not empty, in their order.
  std::vector<int> PresentValues;
  // 0..14: the background pattern and the logo's way of turning.
  uint8_t Effect = 0;
  // Sixteenths.
  uint8_t LogoOpacity = 0;
  bool EffectStepped = false;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  void RWOptions(bool Save);
  void FormShow();
  void FormResize();
  void ImageAboutFill();
  void ImageAboutMouseDown(int Button);
  void DrawDefaultLogo();
  void DViewAboutGetData(std::string& Data, int Column, int Row);
  // Widens the window, within the work area, until the grid shows every
  // text of either mode in full.
  void FitWidthToGrid();

  int FMouseX = 0, FMouseY = 0;
  // The grid's columns as wide as their texts need, from the last BuildGrid.
  int FGridTextWidth = 0;
};

// Finds the logo and opens the About window: modally (freed when it closes)
// or on top of the others (only hidden when it closes, and reused).
void ExecuteAbout(TForm* Owner, bool Modal);
void ExecuteAboutLogo(TForm* Owner, const std::string& LogoFileName, bool Modal);
// The first of Name + ".png", ".gif", ".jpg", ".jpeg", ".ico" in the
// graphics folder, else empty.
std::string FindPicture(const std::string& Name);
// "Logo", else the internal name.
std::string FindLogoFile();
// The window, or null.
TfAbout* AboutWindow();
void FreeAbout();
