// The main program of the dashboard.
#include <exception>
#include <string>
#include <vector>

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
  app::ReleaseStartUpMemory();
  ui::Application->Run();
}

// The program: its command line, then the main sequence and its last resort.
int RunProgram(int argc, char** argv) {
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

}  // namespace

#if defined(_WIN32)
#include "base/windows_text.h"

// Windows hands the arguments over in UTF-16; the program goes by UTF-8 throughout.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(base::Utf8FromWide(argv[i]));
  }
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return RunProgram(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return RunProgram(argc, argv); }
#endif
