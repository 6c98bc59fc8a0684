// Program entry: the application with its title, the one window, the loop.
#include "Dialogs.h"
#include "ErrorReport.h"
#include "TextMode.h"
#include "Unit1.h"

#include <clocale>

int main(int argc, char** argv) {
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
