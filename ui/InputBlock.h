// Keeps a window deaf to its user for a while, yet painting.
#pragma once

#include <QObject>

class QWidget;

// While it exists, every click, key, wheel turn, drag and close request
// meant for the window (or any control on it) is dropped, not deferred:
// nothing the user does meanwhile reaches the window, then or later. Boxes
// and dialogs opened from the window are windows of their own and take
// input as usual.
class TInputBlock : public QObject {
 public:
  explicit TInputBlock(QWidget* window);
  ~TInputBlock() override;
  TInputBlock(const TInputBlock&) = delete;
  TInputBlock& operator=(const TInputBlock&) = delete;

  // Lets Qt handle what is pending: the window repaints, and input that
  // came in meanwhile is dropped.
  void LetPaint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* FWindow;
};
