#include "AbbrevEditor.h"

#include "Dialogs.h"
#include "TextCodec.h"
#include "base/Errors.h"
#include "files/FileLayer.h"
#include "files/LineFile.h"
#include "rules/ComFunc.h"
#include "rules/unSentenceSegment.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The file the next run reads: in the folder the window runs in.
constexpr char ListFile[] = "abbrev.ini";

} // namespace

TAbbrevEditor::TAbbrevEditor(TDialogs& dialogs, TTextMode mode, QWidget* parent)
    : QWidget(parent), FDialogs(dialogs), FMode(mode) {
  lstAbbrev = new QListWidget(this);
  btnAbbrevAdd = new QPushButton(QStringLiteral("Add"), this);
  btnAbbrevRemove = new QPushButton(QStringLiteral("Remove"), this);
  btnAbbrevSave = new QPushButton(QStringLiteral("Save"), this);
  memoSample = new QPlainTextEdit(this);
  memoSample->setPlaceholderText(QStringLiteral("Type or paste a sample text here."));
  memoPreview = new QPlainTextEdit(this);
  memoPreview->setReadOnly(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Abbreviations in \"abbrev.ini\":"), this), 0, 0, 1, 3);
  grid->addWidget(lstAbbrev, 1, 0, 3, 3);
  grid->addWidget(btnAbbrevAdd, 4, 0);
  grid->addWidget(btnAbbrevRemove, 4, 1);
  grid->addWidget(btnAbbrevSave, 4, 2);
  grid->addWidget(new QLabel(QStringLiteral("Sample text:"), this), 0, 3);
  grid->addWidget(memoSample, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Its sentences, one per line:"), this), 2, 3);
  grid->addWidget(memoPreview, 3, 3, 2, 1);
  grid->setColumnStretch(3, 2);

  connect(btnAbbrevAdd, &QPushButton::clicked, this, [this] {
    auto* item = new QListWidgetItem(QString(), lstAbbrev);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    lstAbbrev->setCurrentItem(item);
    lstAbbrev->editItem(item);
    Changed();
  });
  connect(btnAbbrevRemove, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = lstAbbrev->currentItem()) {
      delete item;
      Changed();
    }
  });
  connect(btnAbbrevSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(lstAbbrev, &QListWidget::itemChanged, this, [this] { Changed(); });
  connect(memoSample, &QPlainTextEdit::textChanged, this, [this] { UpdatePreview(); });
  Load();
}

void TAbbrevEditor::Load() {
  FLoading = true;
  lstAbbrev->clear();
  TLineList lines;
  FUnreadable = false;
  try {
    lines = ReadLineFile(ListFile);
  } catch (const EFileError&) {
    // No list yet: the editor starts empty, and Save makes one. A list that
    // is there but cannot be read must not be replaced by what the editor
    // shows.
    struct stat info {};
    FUnreadable = stat(ListFile, &info) == 0 || !IsMissing(errno);
  }
  for (size_t i = 0; i < lines.Count(); ++i) {
    auto* item = new QListWidgetItem(FromText(lines[i]), lstAbbrev);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  FLoading = false;
  FModified = false;
  btnAbbrevSave->setEnabled(false);
  UpdatePreview();
}

std::vector<std::string> TAbbrevEditor::Entries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < lstAbbrev->count(); ++i) {
    const std::string entry(TComFunc::Trim(ToText(lstAbbrev->item(i)->text())));
    if (!entry.empty()) entries.push_back(entry);
  }
  return entries;
}

TLineList TAbbrevEditor::EntryList() const {
  TLineList lines;
  for (const std::string& entry : Entries()) lines.Add(entry);
  return lines;
}

bool TAbbrevEditor::Save() {
  if (FUnreadable) {
    FDialogs.ShowMessage(this, FromText(LoadFailureMessage(ListFile)));
    return false;
  }
  try {
    WriteLineFile(ListFile, EntryList());
  } catch (const std::exception&) {
    FDialogs.ShowMessage(this, QStringLiteral("Can't save \"abbrev.ini\", please check whether "
                                              "the folder is writable!"));
    return false;
  }
  Load();
  return true;
}

void TAbbrevEditor::SettleChanges() {
  if (!FModified) return;
  if (FDialogs.Confirm(this, QStringLiteral("Save the changes to the abbreviation list?"))) {
    if (Save()) return;
  }
  Load();
}

void TAbbrevEditor::SetExtendedRules(bool on) {
  FExtended = on;
  UpdatePreview();
}

void TAbbrevEditor::Changed() {
  if (FLoading) return;
  FModified = true;
  btnAbbrevSave->setEnabled(true);
  UpdatePreview();
}

void TAbbrevEditor::UpdatePreview() {
  TAbbrevList list;
  list.Assign(EntryList());
  TSentenceSegment segmenter(list, FMode);
  segmenter.SetRuleSet(FExtended ? TRuleSet::Extended : TRuleSet::Specified);
  segmenter.SegmentBytes(ToText(memoSample->toPlainText()));
  QStringList sentences;
  for (const std::string& sentence : segmenter.SentenceList().ToVector())
    sentences << FromText(sentence);
  memoPreview->setPlainText(sentences.join(QLatin1Char('\n')));
}
