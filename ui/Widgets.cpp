#include "Widgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// The delegate sees every user action on a check box before the model
// changes, so it is the one place that can tell a user's toggle from the
// program's.
class TCheckListBox::TDelegate : public QStyledItemDelegate {
 public:
  explicit TDelegate(TCheckListBox* list) : QStyledItemDelegate(list), FList(list) {}

  int Height = 13;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const double scale = FList->logicalDpiY() / 96.0;
    size.setHeight(static_cast<int>(std::lround(Height * scale)));
    return size;
  }

  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const QVariant before = index.data(Qt::CheckStateRole);
    const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
    if (handled && index.data(Qt::CheckStateRole) != before)
      emit FList->CheckToggled(FList->item(index.row()));
    return handled;
  }

 private:
  TCheckListBox* FList;
};

TCheckListBox::TCheckListBox(QWidget* parent)
    : QListWidget(parent), FDelegate(new TDelegate(this)) {
  setItemDelegate(FDelegate);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setSortingEnabled(false);
  // Files and folders dropped from a file manager: the list takes them in
  // itself, never as moved entries.
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  connect(this, &QAbstractItemView::clicked, this, [this] { emit UserClicked(); });
}

namespace {

QList<QByteArray> LocalPaths(const QMimeData* data) {
  QList<QByteArray> paths;
  if (data == nullptr) return paths;
  // The path's bytes, from its percent-encoding: decoding it as UTF-8
  // would turn a name in another codeset into replacement characters.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
      paths << QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return paths;
}

} // namespace

void TCheckListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TCheckListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TCheckListBox::dropEvent(QDropEvent* event) {
  const QList<QByteArray> paths = LocalPaths(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit PathsDropped(paths);
}

void TCheckListBox::SetItemHeight(int height) {
  FDelegate->Height = height;
  doItemsLayout();
}

int TCheckListBox::ItemHeight() const {
  return FDelegate->Height;
}

void TCheckListBox::keyPressEvent(QKeyEvent* event) {
  const int before = currentRow();
  QListWidget::keyPressEvent(event);
  if (currentRow() != before && currentRow() >= 0) emit UserClicked();
}

void TCheckListBox::mousePressEvent(QMouseEvent* event) {
  // A press in an entry's check box makes that entry current too, as a
  // press anywhere else on it does, so a toggle always has a current entry.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton) setCurrentIndex(index);
  QListWidget::mousePressEvent(event);
}

TClickLabel::TClickLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void TClickLabel::mousePressEvent(QMouseEvent* event) {
  FPressed = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  FPressed = false;
  QLabel::mouseReleaseEvent(event);
  if (click && isEnabled()) emit Clicked();
}

void TClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  // The toolkit's default treats the second press as a press, whose
  // release would open the folder a second time.
  FPressed = false;
  event->accept();
}

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

namespace {

// Lays text out in lines of at most width, one below the other; returns
// the height they take.
qreal LayOut(QTextLayout& layout, qreal width) {
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

} // namespace

void TStatusLine::SetMessage(const QString& message, const QString& path) {
  FMessage = message;
  FPath = path;
}

QString TStatusLine::WholeText() const {
  return FPath.isEmpty() ? FMessage : FMessage.arg(FPath);
}

void TStatusLine::Fit(int room, int height) {
  room = std::max(1, room);
  auto wrappedHeight = [this, room](const QString& text) {
    QTextLayout layout(text, font());
    return static_cast<int>(std::ceil(LayOut(layout, room)));
  };
  QString shown = WholeText();
  if (!FPath.isEmpty() && wrappedHeight(shown) > height) {
    // The folder part is shortened first, so the file's name stays whole;
    // only where even that is too long is the whole path shortened.
    const QFontMetrics metrics(font());
    const qsizetype slash = FPath.lastIndexOf(QLatin1Char('/'));
    QString folder = slash > 0 ? FPath.left(slash) : QString();
    QString name = slash > 0 ? FPath.mid(slash) : FPath;
    // Too little room even for the ellipsis still shows one.
    auto elide = [&metrics](const QString& text, int width) {
      const QString shortened = metrics.elidedText(text, Qt::ElideMiddle, width);
      return shortened.isEmpty() ? QString(QChar(0x2026)) : shortened;
    };
    auto shorten = [&](int width) {
      if (folder.isEmpty()) return FMessage.arg(elide(name, width));
      return FMessage.arg(elide(folder, width) + name);
    };
    if (!folder.isEmpty() && wrappedHeight(shorten(0)) > height) {
      name = FPath;
      folder.clear();
    }
    // The widest shortened part with which the message still fits.
    int fits = 0, tooWide = metrics.horizontalAdvance(folder.isEmpty() ? name : folder);
    while (fits + 1 < tooWide) {
      const int middle = (fits + tooWide) / 2;
      if (wrappedHeight(shorten(middle)) <= height)
        fits = middle;
      else
        tooWide = middle;
    }
    shown = shorten(fits);
  }
  setText(shown);
  const int oneLine = fontMetrics().horizontalAdvance(text()) + 1;
  const int width = std::min(oneLine, room);
  resize(width, heightForWidth(width));
}

int TStatusLine::heightForWidth(int width) const {
  QTextLayout layout(text(), font());
  return static_cast<int>(std::ceil(LayOut(layout, width)));
}

void TStatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  QTextLayout layout(text(), font());
  LayOut(layout, width());
  layout.draw(&painter, QPointF(0, 0));
}

TStyledLabel::TStyledLabel(QWidget* parent) : TClickLabel(parent) {}

void TStyledLabel::SetTextColor(const QColor& color) {
  FTextColor = color;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
  update();
}

void TStyledLabel::SetTextStyle(TTextStyle style) {
  FStyle = style;
  update();
}

void TStyledLabel::paintEvent(QPaintEvent* event) {
  if (FStyle == TTextStyle::Normal) {
    QLabel::paintEvent(event);
    return;
  }
  // The edge is the same text in white, one pixel off, under the real one.
  QPainter painter(this);
  const QRect area = contentsRect();
  const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  const QPoint offset = FStyle == TTextStyle::Recessed ? QPoint(1, 1) : QPoint(-1, -1);
  painter.setFont(font());
  painter.setPen(QColor(255, 255, 255));
  painter.drawText(area.translated(offset), flags, text());
  painter.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                             : palette().color(QPalette::Disabled, QPalette::WindowText));
  painter.drawText(area, flags, text());
}

TLinkLabel::TLinkLabel(const QColor& normal, const QColor& hot, QWidget* parent)
    : TStyledLabel(parent), FNormal(normal), FHot(hot) {
  setCursor(Qt::PointingHandCursor);
  SetTextColor(FNormal);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  SetTextColor(FHot);
  TStyledLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  SetTextColor(FNormal);
  TStyledLabel::leaveEvent(event);
}

void DrawInWholeDevicePixels() {
  // At a device pixel ratio of 1.5 a widget whose logical edge is odd ends
  // half way through a device pixel. Each widget paints its own rectangle,
  // rounded out to whole device pixels, so a child (the list's viewport, a
  // text box's page) paints over the one-pixel line of its parent's frame
  // on the shared pixel: the list's right and bottom lines and the boxes'
  // borders vanish or come out tinted. At a whole ratio every edge lies on
  // a device pixel.
  bool given = false;
  const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
  if (!given || factor <= 0) return;
  const double whole = std::max(1.0, std::floor(factor));
  if (whole == factor) return;
  qputenv("QT_SCALE_FACTOR", QByteArray::number(whole));
  if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
    qputenv("QT_FONT_DPI", QByteArray::number(static_cast<int>(std::lround(96 * factor / whole))));
}

TAnchors::TAnchors(QWidget* parent, QSize designSize, double scale)
    : QObject(parent), FParent(parent), FDesignSize(designSize), FScale(scale) {
  parent->installEventFilter(this);
}

void TAnchors::Place(QWidget* child, QRect designPlace, unsigned anchors) {
  FEntries.push_back({child, designPlace, anchors});
  child->setGeometry(PlaceFor(child, FParent->size()));
}

QRect TAnchors::PlaceFor(const QWidget* child, QSize parentSize) const {
  const auto found = std::find_if(FEntries.begin(), FEntries.end(),
                                  [child](const TEntry& e) { return e.Child == child; });
  if (found == FEntries.end()) return child->geometry();
  auto scaled = [this](int v) { return static_cast<int>(std::lround(v * FScale)); };
  // Edges are scaled, not sizes: at a fractional scale a rounded place plus
  // a rounded size can end a pixel past an edge that was shared at design
  // (Clear Selection's right edge and its panel's), and the parent then
  // cuts the control's frame line off.
  const QRect& design = found->Design;
  const QRect d(QPoint(scaled(design.left()), scaled(design.top())),
                QPoint(scaled(design.left() + design.width()) - 1,
                       scaled(design.top() + design.height()) - 1));
  // Each axis alone: keep the near edge, the far edge, both, or the middle.
  auto axis = [](int pos, int len, int delta, bool nearEdge, bool farEdge) {
    if (nearEdge && farEdge) return std::pair{pos, std::max(0, len + delta)};
    if (farEdge) return std::pair{pos + delta, len};
    if (nearEdge) return std::pair{pos, len};
    return std::pair{pos + delta / 2, len};
  };
  const unsigned a = found->Anchors;
  const auto [x, w] = axis(d.x(), d.width(), parentSize.width() - scaled(FDesignSize.width()),
                           a & akLeft, a & akRight);
  const auto [y, h] = axis(d.y(), d.height(), parentSize.height() - scaled(FDesignSize.height()),
                           a & akTop, a & akBottom);
  return QRect(x, y, w, h);
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FParent && event->type() == QEvent::Resize) Layout();
  return QObject::eventFilter(watched, event);
}

void TAnchors::SetAfterLayout(std::function<void()> adjust) {
  FAfterLayout = std::move(adjust);
  Layout();
}

void TAnchors::Layout() {
  for (const TEntry& e : FEntries) e.Child->setGeometry(PlaceFor(e.Child, FParent->size()));
  if (FAfterLayout) FAfterLayout();
}
