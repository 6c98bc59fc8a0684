/*
 * Drops input events on their way to one window. The constructor puts the filter on the
 * application object, where it sees an event before its receiver; the destructor takes it off.
 * Input still queued by then is delivered normally, so LetPaint has to run once more just before.
 */
#include "InputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::NonClientAreaMouseButtonPress:
  case QEvent::NonClientAreaMouseButtonRelease:
  case QEvent::NonClientAreaMouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::ContextMenu:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
  case QEvent::TabletPress:
  case QEvent::TabletRelease:
  case QEvent::DragEnter:
  case QEvent::DragMove:
  case QEvent::Drop:
  case QEvent::InputMethod:
  case QEvent::Close:
    return true;
  default:
    return false;
  }
}

} // namespace

TInputBlock::TInputBlock(QWidget* window) : FWindow(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

TInputBlock::~TInputBlock() {
  QCoreApplication::instance()->removeEventFilter(this);
}

void TInputBlock::LetPaint() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TInputBlock::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type())) return false;
  // True ends the event here. window() climbs to the top-level widget, so a button in FWindow
  // matches and a dialog opened from it does not.
  if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window() == FWindow;
  if (watched->isWindowType()) return watched == FWindow->windowHandle();
  return false;
}
