#include "Dialogs.h"

#include "TextCodec.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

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

std::vector<std::string> TQtDialogs::OpenTextFiles(QWidget* owner) {
  QFileDialog dialog(owner, QStringLiteral("Texts to Suggest Abbreviations from"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(
      {QStringLiteral("Text Files (*.txt *.TXT)"), QStringLiteral("All Files (*)")});
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  // In the locale's codeset, as the engine takes file names.
  for (const QString& file : dialog.selectedFiles())
    if (!file.isEmpty()) files.push_back(ToText(file));
  return files;
}

std::vector<size_t>
TQtDialogs::ChooseAbbreviations(QWidget* owner, const std::vector<TAbbrevCandidate>& candidates) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QStringLiteral("Suggested Abbreviations"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(
      QStringLiteral("Tick the abbreviations to add to the list (surest first):"), &dialog));
  auto* list = new QTreeWidget(&dialog);
  list->setRootIsDecorated(false);
  list->setAlternatingRowColors(true);
  list->setHeaderLabels({QStringLiteral("Abbreviation"), QStringLiteral("With Period"),
                         QStringLiteral("Without"), QStringLiteral("Example")});
  for (const TAbbrevCandidate& candidate : candidates) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, FromText(candidate.Entry));
    item->setCheckState(0, Qt::Unchecked);
    item->setText(1, QString::number(candidate.Count));
    item->setText(2, QString::number(candidate.Without));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(3, FromText(candidate.Example));
    item->setToolTip(3, item->text(3));
  }
  for (int column = 0; column < 3; ++column)
    list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // A click anywhere on a row ticks it, not only on its box.
  QObject::connect(list, &QTreeWidget::itemActivated, list, [](QTreeWidgetItem* item) {
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* add = buttons->addButton(QStringLiteral("Add"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  add->setEnabled(false);
  QObject::connect(list, &QTreeWidget::itemChanged, add, [list, add] {
    bool any = false;
    for (int i = 0; i < list->topLevelItemCount() && !any; ++i)
      any = list->topLevelItem(i)->checkState(0) == Qt::Checked;
    add->setEnabled(any);
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  const double scale = dialog.logicalDpiY() / 96.0;
  dialog.resize(static_cast<int>(640 * scale), static_cast<int>(400 * scale));
  std::vector<size_t> ticked;
  if (dialog.exec() != QDialog::Accepted) return ticked;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked) ticked.push_back(size_t(i));
  return ticked;
}
