// The few controls Qt has no exact match for, and the anchoring that keeps
// controls at their places as a window is resized.
#pragma once

#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

// A list of entries with check boxes. It tells apart what the user does
// from what the program does: CheckToggled comes only after the user toggled
// an entry's check box (a left click in the box, or the space bar on the
// current entry), UserClicked only when the user made an entry current with
// the mouse or the keys. Check marks and the current entry set by the
// program raise neither.
class TCheckListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TCheckListBox(QWidget* parent = nullptr);

  // The height of one entry at 96 dots per inch; it scales with the font.
  void SetItemHeight(int height);
  int ItemHeight() const;

 signals:
  void CheckToggled(QListWidgetItem* item);
  void UserClicked();
  // Local files and folders dropped onto the list, as paths in the order
  // they came, byte for byte as the URLs carry them (a file manager encodes
  // a name's bytes on disk, whatever the codeset); drops of anything else
  // are refused.
  void PathsDropped(const QList<QByteArray>& paths);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class TDelegate;
  TDelegate* FDelegate;
};

// A label that reports a left click made on it. A disabled label takes no
// clicks. A double click counts once: its first click is reported as it
// is released, and its second press is no click of its own.
class TClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TClickLabel(QWidget* parent = nullptr);

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool FPressed = false;
};

// The status line: plain text that keeps all of its words in whatever
// width it is given. Fit(room, height) makes it one line when the text fits
// in room, else room wide and as tall as the text wrapped into it: at
// blanks, and inside a word only where the word alone is wider than room (a
// long file name). A message that names a path ("%1" in it) and would be
// taller than height has the path shortened in its middle, so its end,
// the file's name, stays in sight.
class TStatusLine : public QLabel {
  Q_OBJECT
 public:
  explicit TStatusLine(QWidget* parent = nullptr);
  // The message to show at the next Fit, with the path for its "%1".
  void SetMessage(const QString& message, const QString& path = QString());
  // The message with its path whole, whatever is shown of it.
  QString WholeText() const;
  void Fit(int room, int height);
  // The text's height when wrapped into width, as it is drawn.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FMessage, FPath;
};

// A label drawn in one of the kit's text styles: flat, recessed (a light
// edge below and right, so the text looks engraved) or raised (a light edge
// above and left).
enum class TTextStyle { Normal, Recessed, Raised };

class TStyledLabel : public TClickLabel {
  Q_OBJECT
 public:
  explicit TStyledLabel(QWidget* parent = nullptr);
  void SetTextColor(const QColor& color);
  void SetTextStyle(TTextStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor FTextColor;
  TTextStyle FStyle = TTextStyle::Normal;
};

// A styled label that works as a link: a hand cursor, one colour at rest and
// another while the mouse is over it.
class TLinkLabel : public TStyledLabel {
  Q_OBJECT
 public:
  TLinkLabel(const QColor& normal, const QColor& hot, QWidget* parent = nullptr);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QColor FNormal, FHot;
};

// Makes the window draw in whole device pixels, to be called before the
// application is made. A fractional scale factor (QT_SCALE_FACTOR=1.5)
// becomes its whole part, and the rest the font's dots per inch, which the
// layout follows (TAnchors): the window then has the same size as at that
// factor, and no frame line is lost between two widgets' device pixels.
void DrawInWholeDevicePixels();

// Anchors of a control: the parent's edges whose distance it keeps.
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// Keeps the children of one parent at their places as the parent is
// resized. Each child has its place at the design size of the parent and
// its anchors: an anchored edge keeps its distance from the parent's edge,
// a control anchored to two opposite edges stretches, and one anchored to
// neither keeps its relative place. Places are design pixels at 96 dots per
// inch, scaled by the font's size against the design font.
class TAnchors : public QObject {
  Q_OBJECT
 public:
  TAnchors(QWidget* parent, QSize designSize, double scale);

  // Places child now and whenever the parent's size changes.
  void Place(QWidget* child, QRect designPlace, unsigned anchors);

  // The place child takes in a parent of the given size.
  QRect PlaceFor(const QWidget* child, QSize parentSize) const;

  // Runs after every layout, for places that depend on what the text
  // needs rather than on the parent's size alone.
  void SetAfterLayout(std::function<void()> adjust);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TEntry {
    QWidget* Child;
    QRect Design;
    unsigned Anchors;
  };
  void Layout();

  QWidget* FParent;
  std::function<void()> FAfterLayout;
  QSize FDesignSize;
  double FScale;
  std::vector<TEntry> FEntries;
};
