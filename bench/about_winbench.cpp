// Prints the time to render one frame of the About window's picture (the
// background gradient blended over the last frame, the turning logo, the
// sparks, the title and the frames) next to a plain copy of a bitmap of the
// same size, and their ratio. The window runs its own timer for a while
// first, so that the logo is fully shown and sparks are falling.
//
//   about_winbench [frames [logo file]]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bitmap/uDBitmap.h"
#include "kit/uDImage.h"
#include "kit/uDTimer.h"
#include "toolkit/uApplication.h"
#include "windows/fAbout.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const std::string logo = argc > 2 ? argv[2] : "";
  TApplication app;
  app.Initialize();
  SendMessageA(app.Handle(), WM_ACTIVATEAPP, TRUE, 0);
  ExecuteAboutLogo(nullptr, logo, false);
  TfAbout& about = *AboutWindow();
  // Into the part of the fade cycle where the logo is fully drawn.
  const auto warm = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < warm) app.HandleMessage();
  about.Timer1->SetEnabled(false);
  TDImage& image = *about.ImageAbout;
  const TDBitmap& picture = *image.Bitmap();
  std::printf("picture %d x %d, logo %d x %d, opacity %d/16, %lld timer events before\n", picture.Width(),
              picture.Height(), about.Logo ? about.Logo->Width() : 0, about.Logo ? about.Logo->Height() : 0,
              about.LogoOpacity, static_cast<long long>(about.Timer1->EventCount()));

  auto start = Clock::now();
  for (int i = 0; i < frames; ++i) image.Render();
  const double render = Ms(Clock::now() - start) / frames;

  TDBitmap copy;
  copy.SetSize(picture.Width(), picture.Height(), clNone);
  start = Clock::now();
  for (int i = 0; i < frames; ++i) copy.DrawBitmap(0, 0, &picture, ef16);
  const double plain = Ms(Clock::now() - start) / frames;

  std::printf("About frame  %8.3f ms\nplain copy   %8.3f ms\nratio        %8.1f\n", render, plain,
              plain > 0 ? render / plain : 0.0);
  std::printf("a frame every 40 ms: %.1f %% of the time\n", render * 100 / 40);
  FreeAbout();
  return 0;
}
