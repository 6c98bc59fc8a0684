#include "ErrorReport.h"

#include "Dialogs.h"
#include "TextCodec.h"
#include "base/Errors.h"

#include <QGuiApplication>
#include <cstdio>
#include <exception>

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void ReportCurrentException(TDialogs& dialogs, QWidget* owner) noexcept {
  const std::string message = CurrentFailureText();
  try {
    dialogs.ShowError(owner, FromText(WithFullStop(message)));
  } catch (...) {
    // The box itself failed (no memory, say): the message must not be lost.
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

namespace {

// Qt draws in whole device pixels only when the scale is whole: at 1.5 (144
// dpi, say) frames lose their right and bottom lines. The fraction goes into
// the logical DPI instead, which the window's layout and fonts scale by.
int& WithWholePixels(int& argc) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
  return argc;
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(WithWholePixels(argc), argv) {}

void TApplication::SetReporter(TDialogs* dialogs, QWidget* owner) {
  FDialogs = dialogs;
  FOwner = owner;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (FDialogs) {
      ReportCurrentException(*FDialogs, FOwner);
    } else {
      std::fprintf(stderr, "%s\n", CurrentFailureText().c_str());
    }
    return true;
  }
}
