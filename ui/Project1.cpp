// Program entry: the application with its title, the one window, the loop.
#include "Dialogs.h"
#include "ErrorReport.h"
#include "StartUp.h"
#include "Unit1.h"
#include "Widgets.h"
#include "base/TextMode.h"
#include "files/ExitSignals.h"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  if (const std::optional<int> status = StartUp::AnswerOptions(argc, argv)) return *status;
  if (const std::optional<std::string> problem = StartUp::DisplayProblem(argc, argv)) {
    std::fprintf(stderr, "quorvel: cannot open a display (%s); on a server use quorvel-cli\n",
                 problem->c_str());
    return 1;
  }
  TakeOverBrokenPipes();
  TakeOverProcessHelpers();
  DrawInWholeDevicePixels();
  TApplication application(argc, argv);
  // Texts are byte strings in the locale's codeset, for the engine too.
  std::setlocale(LC_ALL, "");
  QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
  SetApplicationTitle(QStringLiteral("Quorvel 1.0"));
  QApplication::setFont(WindowFont());
  // Chosen once, from the locale, by the same rule as the command line's.
  Form1 = new TForm1(LocaleTextMode());
  application.SetReporter(&Form1->Dialogs(), Form1);
  Form1->show();
  const int status = application.exec();
  application.SetReporter(nullptr, nullptr);
  delete Form1;
  Form1 = nullptr;
  return status;
}
