#include "Dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace {

QString& Title() {
  static QString title;
  return title;
}

// Boxes stand in the middle of the screen the owner is on, not of the owner.
int RunCentred(QMessageBox& box, QWidget* owner) {
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  FitCaption(box);
  box.adjustSize();
  if (screen) {
    const QRect area = screen->availableGeometry();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  }
  return box.exec();
}

} // namespace

void FitCaption(QMessageBox& box) {
  // The title bar's font is the window manager's: the application's, a
  // little larger and bold, is a fair guess. The room beside the caption
  // holds the title bar's icon and three buttons.
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  const int room = 4 * QFontMetrics(font).height() + 48;
  const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + room;
  // A message box sizes itself to its text; a spacer across its grid is
  // the one width it keeps.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

const QString& ApplicationTitle() {
  return Title();
}
void SetApplicationTitle(const QString& title) {
  Title() = title;
}

std::optional<std::string> TQtDialogs::SelectFolder(QWidget* owner,
                                                    const std::string& initialFolder) {
  QFileDialog dialog(owner);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initialFolder)));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Only local folders come back: a choice without a file-system path
  // counts as a cancel.
  const QList<QUrl> urls = dialog.selectedUrls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  const QString path = urls.front().toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

std::optional<std::string> TQtDialogs::SaveFileName(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(QStringLiteral("Sentence Segment File (*.seg)"));
  if (!FLastSaveName.isEmpty()) dialog.selectFile(FLastSaveName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  FLastSaveName = files.front();
  return QFile::encodeName(FLastSaveName).toStdString();
}

void TQtDialogs::ShowMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  RunCentred(box, owner);
}

bool TQtDialogs::Confirm(QWidget* owner, const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                  QMessageBox::Yes | QMessageBox::No, owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  return RunCentred(box, owner) == QMessageBox::Yes;
}

void TQtDialogs::ShowError(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  RunCentred(box, owner);
}

bool TQtDialogs::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}
