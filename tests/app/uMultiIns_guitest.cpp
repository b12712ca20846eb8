// Single instance inside this process: the name of a program file, and what
// the first instance does with a command line handed over to it.
#include "app/uMultiIns.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "config/uParams.h"
#include "platform/uEnvironment.h"
#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"

namespace {

TEST(SingleInstance, TheNameIsTheTrueCasePathWithoutBackslashes) {
  std::string exe = ExecutablePath();  // the test program, which exists
  std::string lower = exe;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::string expected = exe;
  std::erase(expected, '\\');
  expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
  EXPECT_EQ(InstanceName(exe), expected);
  EXPECT_EQ(InstanceName(lower), expected);
  EXPECT_EQ(InstanceName("C:\\Tools\\Typekeeper.exe"), "C:ToolsTypekeeper.exe");
}

// What the parameter's handler saw when the command line came.
struct THandover {
  std::string CommandLine;
  int ModalLoops = 0;
  bool MainVisible = false;
};
THandover Handover;
int ModalLoops = 0;
TForm* Dialog = nullptr;

// The program's first showing: the main window opens a window modally from
// its OnShow, and a second start hands its command line over meanwhile.
TEST(SingleInstance, ASecondStartBringsTheModalWindowForwardWithoutOpeningItAgain) {
  TApplication& app = TestApplication();
  ASSERT_TRUE(InitInstance());  // the first instance of this test program
  struct Finish {
    ~Finish() {
      ClearParams();
      FinishInstance();
    }
  } finish;
  RegisterParam("Test", "A parameter of the test", [](const std::string& Value, int) {
    Handover = {Value, ModalLoops, IsWindowVisible(Application->MainForm()->Handle()) != 0};
    Dialog->ModalResult = mrCancel;
  });
  auto main = std::make_unique<TForm>(&app, "fMainOfTest");
  ASSERT_EQ(app.MainForm(), main.get());
  auto dialog = std::make_unique<TForm>(nullptr, "fDialogOfTest");
  Dialog = dialog.get();
  Handover = {};
  ModalLoops = 0;
  dialog->OnShow = [](TComponent*) { ++ModalLoops; };
  // As the program does: showing the main window opens the modal window.
  main->OnShow = [](TComponent*) { Dialog->ShowModal(); };
  UINT message = RegisterWindowMessageA(InstanceName(ExecutablePath()).c_str());
  PostMessageA(app.Handle(), message, GlobalAddAtomA("Typekeeper.exe -Test=Handed"), 0);
  // A modal loop left open must not hang the run.
  UINT_PTR guard = SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
    KillTimer(nullptr, Id);
    if (ModalForm()) ModalForm()->ModalResult = mrCancel;
  });
  main->Show();
  KillTimer(nullptr, guard);

  EXPECT_EQ(Handover.CommandLine, "Handed");
  EXPECT_EQ(Handover.ModalLoops, 1);
  EXPECT_FALSE(Handover.MainVisible);
  EXPECT_EQ(ModalForm(), nullptr);
  dialog.reset();
  main.reset();
  EXPECT_EQ(app.MainForm(), nullptr);
}

}  // namespace
