#pragma once
// Base of every window of the program: the system message font, the window
// icon from the graphics folder, a background painted from a back buffer
// (plain, or the textured gradient), placement kept on the work area, and
// full-screen mode. Plus the small window functions used across the program.
#include <functional>
#include <memory>
#include <string>

#include "bitmap/uColors.h"
#include "toolkit/uForm.h"
#include "toolkit/uHandles.h"

class TDBitmap;

enum TBackground { baNone, baUser, baStandard, baGradient, baOpenGL, baOpenGLBitmap };

// The global options the kit reads when painting (the window texture and
// the window colour); the common options store and load them. A change
// repaints every open window of the program with the new background.
bool BackgroundTexture();
TColor BackgroundColor();
void SetBackgroundOptions(bool Texture, TColor Colour);
// Where windows find their icons ("<name>.ico") and the background texture
// ("Form.png" ...), with a final separator; set by the program at start.
const std::string& FormGraphicsFolder();
void SetFormGraphicsFolder(const std::string& Folder);

class TDForm : public TForm {
 public:
  TDForm(TComponent* Owner, std::string Name);
  ~TDForm() override;

  // Sets the window text only when it changed.
  void SetCaption(const std::string& Value);
  TDBitmap* BackBitmap() const { return FBackBitmap.get(); }
  TBackground Background() const { return FBackground; }
  void SetBackground(TBackground Value);
  void UpdateBackground(bool Force);
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value);
  // Moves the window so that it lies on the work area of its monitor.
  void KeepOnWorkArea();
  // Re-runs the size handling with the current size.
  void Relayout();
  // The background options changed from OldColour: the window and its
  // self-drawn controls that showed that colour take the new one, and all
  // is drawn again.
  void BackgroundOptionsChanged(TColor OldColour);

  TColor Color = clBtnFace;
  // The background as a brush, aligned to Child, for controls that show it through.
  HBRUSH ChildBackground(TWinControl* Child, HDC DC) override;
  // With baUser before, otherwise after the background is copied to the window.
  std::function<void(TDForm* Sender, HDC DC)> OnPaint;
  // The client area changed size.
  TNotifyEvent OnResize;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  void Paint();
  void ApplyFullScreen(bool On);
  void LoadWindowIcon();

  std::unique_ptr<TDBitmap> FBackBitmap;
  TOwnedIcon FBigIcon, FSmallIcon;
  // Made from FBackBitmap when a control asks, dropped when it changes.
  TOwnedBrush FBackBrush;
  TBackground FBackground = baGradient;
  TColor FLastBackgroundColor;
  bool FFullScreen = false;
  // Style and placement saved when full screen starts.
  long FSavedStyle = 0;
  std::unique_ptr<struct tagWINDOWPLACEMENT> FSavedPlacement;
};

// The active form of the program, else the main form.
TForm* ActiveForm();
bool FormVisible(const TForm* Form);
// Closes and frees Form and clears the reference.
template <class T>
void FreeForm(T*& Form) {
  if (!Form) return;
  T* form = Form;
  Form = nullptr;
  form->Close();
  delete form;
}
// Centred over the active form when there is one other than Form, else in the
// work area of Form's monitor.
void CenterForm(TForm* Form);
// Shows Form when hidden; else brings it to the front as the foreground window.
void ShowAndActivate(TForm* Form);
void ShowTaskbar(bool Show);
// Widens Combo to end 8 design pixels before the form's right edge.
void FitComboWidth(const TForm* Form, TWinControl* Combo);
