// The real dialogs of the Abbreviations tab's Suggest from Texts…: the
// open dialog for its texts and the list of what they suggest.
#include "Dialogs.h"
#include "TextCodec.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Runs the modal dialogs that ask for text files and then for which of the candidates to keep.
// Each builds its dialog on the stack, blocks in exec and answers with a plain vector, so
// cancelling gives the same empty result as choosing nothing. The chooser answers with positions
// in the vector it was given, not with entries, so they mean something only against that same
// vector in the same order.
std::vector<std::string> TQtDialogs::OpenTextFiles(QWidget* owner) {
  QFileDialog dialog(owner, QStringLiteral("Texts to Suggest Abbreviations from"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(
      {QStringLiteral("Text Files (*.txt *.TXT)"), QStringLiteral("All Files (*)")});
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  // Back to the bytes on disk: the toolkit's dialog read each name as
  // UTF-8, whatever the locale's codeset.
  for (const QString& file : dialog.selectedFiles())
    if (!file.isEmpty()) files.push_back(QFile::encodeName(file).toStdString());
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
  // Rows are appended in the order of the candidates and the list is never sorted, so row i stays
  // candidate i. The result relies on this; turning on sorting would return the wrong positions.
  for (const TAbbrevCandidate& candidate : candidates) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, FromText(candidate.Entry));
    item->setCheckState(0, Qt::Unchecked);
    item->setText(1, QString::number(candidate.Count));
    item->setText(2, QString::number(candidate.Without));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(3, FromText(candidate.Example));
    // The last column is not sized to its contents, so a long example may be cut short; the
    // tooltip holds it whole.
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
  // Matches the rows, which all start unticked. The handler below is connected after they are
  // filled, so it has not run yet.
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
  // Sizes are meant for 96 dpi: at 144 the scale is 1.5 and the dialog opens at 960 by 600.
  const double scale = dialog.logicalDpiY() / 96.0;
  dialog.resize(static_cast<int>(640 * scale), static_cast<int>(400 * scale));
  std::vector<size_t> ticked;
  if (dialog.exec() != QDialog::Accepted) return ticked;
  // With rows 0 and 2 ticked this gives {0, 2}, ascending and without duplicates.
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->checkState(0) == Qt::Checked) ticked.push_back(size_t(i));
  return ticked;
}
