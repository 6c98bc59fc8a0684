#include "ErrorReport.h"

#include "Dialogs.h"
#include "TextCodec.h"

#include <cstdio>
#include <exception>

std::string WithFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}

void ReportCurrentException(TDialogs& dialogs, QWidget* owner) noexcept {
  std::string message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  try {
    dialogs.ShowError(owner, FromText(WithFullStop(message)));
  } catch (...) {
    // The box itself failed (no memory, say): the message must not be lost.
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
      try {
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", WithFullStop(e.what()).c_str());
      } catch (...) {
        std::fprintf(stderr, "Unknown error.\n");
      }
    }
    return true;
  }
}
