// The default error report: an error that escapes a handler is shown in the
// error box and the program goes on.
#pragma once

#include <QApplication>
#include <string>

class TDialogs;
class QWidget;

// The message as the error box shows it: "." is appended when its last byte
// comes after "." (2E), so «... (pos 1)» stays and «... denied» gets one.
std::string WithFullStop(std::string message);

// Shows the exception being handled in the error box. Call it only from a
// catch block. Never throws.
void ReportCurrentException(TDialogs& dialogs, QWidget* owner) noexcept;

// The application object. Handlers are guarded where they are called; an
// error that still reaches the event loop ends up here, in the same error
// box, instead of ending the program.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Where errors that reach the event loop are shown.
  void SetReporter(TDialogs* dialogs, QWidget* owner);

 private:
  TDialogs* FDialogs = nullptr;
  QWidget* FOwner = nullptr;
};
