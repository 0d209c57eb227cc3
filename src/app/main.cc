// The main program of the dashboard.
#include <exception>

#include "app/command_line.h"
#include "app/start_up.h"
#include "app/unit2.h"
#include "platform/native_platform.h"
#include "ui/application.h"
#include "ui/last_resort.h"

namespace {

// The main sequence: the whole of what the program itself does.
void MainSequence() {
  ui::Application->Initialize();
  ui::Application->MainFormOnTaskBar = true;
  ui::Application->CreateForm(Form2);
  ui::Application->Run();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto exit_code = app::HandleCommandLine(argc, argv)) return *exit_code;
  ui::Application->SetPlatformFactory(&platform::CreateNativePlatform);
  // A failure that escapes the main sequence means the main window couldn't be built:
  // it is reported as a last resort and the program ends with exit code 1.
  try {
    app::StartUp();
    MainSequence();
  } catch (const std::exception& failure) {
    ui::ShowLastResortError(*ui::Application, failure);
    return 1;
  }
  return 0;
}
