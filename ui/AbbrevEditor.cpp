#include "AbbrevEditor.h"

#include "Dialogs.h"
#include "ErrorReport.h"
#include "TextCodec.h"
#include "base/Errors.h"
#include "files/FileLayer.h"
#include "files/InputFile.h"
#include "files/LineFile.h"
#include "rules/AbbrevList.h"
#include "rules/BuiltInLists.h"
#include "run/LearnAbbrev.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <cerrno>
#include <sys/stat.h>

namespace {

// The file the next run reads: in the folder the window runs in.
constexpr char ListFile[] = "abbrev.ini";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// What each entry of the list carries besides the text it shows.
constexpr int RoleBytes = Qt::UserRole;       // the line as the file held it
constexpr int RoleEnd = Qt::UserRole + 1;     // its line end, as the file held it
constexpr int RoleEdited = Qt::UserRole + 2;  // edited or added: its text is what counts
constexpr int RoleEscaped = Qt::UserRole + 3; // shown escaped, and read back so

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = Utf8At(bytes, at).second;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// A few sentences of each language, with the abbreviations and the
// numbers a period follows that must not end them, and the language's own
// end marks and quotes.
struct TSample {
  std::string_view Code;
  const char* Text;
};
constexpr TSample Samples[] = {
    {"en", "Mr. and Mrs. Pellow drove to St. Ives with their dog. Dr. Fenwick came along for a "
           "week! Did he swim? No, he read."},
    {"de", "Frau Dr. Berger kommt am 3. Oktober nach Bonn. Sie bringt z. B. Karten und Pläne "
           "mit. Wer holt sie ab? Herr Prof. Lange, wie immer."},
    {"fr", "M. Durand arrive lundi avec Mme Petit. Ils visitent p. ex. le musée et la "
           "cathédrale. Qui les accompagne ? Le Dr Martin, bien sûr !"},
    {"es", "El Sr. García llegó con la Sra. López a las diez. Trajeron libros, mapas, etc., para "
           "la clase. ¿Quién los recibió? La Dra. Ruiz, como siempre."},
    {"pt", "O Sr. Almeida chegou com a Sra. Costa às nove horas. Trouxeram livros, mapas etc. "
           "para a aula. Quem os recebeu? A Dra. Lima, como sempre."},
    {"ru", "Доктор Смирнов живёт на ул. Пушкина в г. Твери. Он собирает старые карты, книги и "
           "т. п. для музея. Кто ему помогает? Его сестра, как всегда."},
    {"zh", "李老师说：「今天就讲到这里。」同学们陆续离开了教室。明天还上课吗？当然上！"},
    {"ja", "田中さんは「また明日。」と言って帰った。明日は雨だろうか？きっと晴れるよ！"},
};

// The engine's learner, as the tab's source of suggestions.
class TLearnerSuggester : public TAbbrevSuggester {
 public:
  explicit TLearnerSuggester(TTextMode mode) : FLearner(mode) {}
  void Add(std::string_view text) override { FLearner.Add(text); }
  std::vector<TAbbrevCandidate> Candidates(const TAbbrevList& known) const override {
    return FLearner.Candidates(&known);
  }

 private:
  TAbbrevLearner FLearner;
};

// Hands a file's content to the suggester as a run reads it. Throws
// EFOpenError when the file cannot be opened or read.
void FeedFile(const Text& fileName, TTextMode mode, TAbbrevSuggester& suggester) {
  FeedFileLines(fileName, mode, [&suggester](std::string_view text) { suggester.Add(text); });
}

bool IsHexDigit(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

} // namespace

TAbbrevEditor::TAbbrevEditor(TDialogs& dialogs, TTextMode mode, QWidget* parent)
    : QWidget(parent), FDialogs(dialogs), FMode(mode),
      FMakeSuggester([](TTextMode textMode) -> std::unique_ptr<TAbbrevSuggester> {
        return std::make_unique<TLearnerSuggester>(textMode);
      }) {
  lblAbbrevFile = new QLabel(this);
  lblAbbrevFile->setWordWrap(true);
  lstAbbrev = new QListWidget(this);
  btnAbbrevAdd = new QPushButton(QStringLiteral("Add"), this);
  btnAbbrevRemove = new QPushButton(QStringLiteral("Remove"), this);
  btnAbbrevSave = new QPushButton(QStringLiteral("Save"), this);
  btnAbbrevSuggest = new QPushButton(QStringLiteral("Suggest from Texts\u2026"), this);
  memoSample = new QPlainTextEdit(this);
  memoSample->setPlaceholderText(QStringLiteral("Type or paste a sample text here."));
  memoPreview = new QPlainTextEdit(this);
  memoPreview->setReadOnly(true);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lblAbbrevFile, 0, 0, 1, 3);
  grid->addWidget(lstAbbrev, 1, 0, 3, 3);
  grid->addWidget(btnAbbrevAdd, 4, 0);
  grid->addWidget(btnAbbrevRemove, 4, 1);
  grid->addWidget(btnAbbrevSave, 4, 2);
  grid->addWidget(btnAbbrevSuggest, 5, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Sample text:"), this), 0, 3);
  grid->addWidget(memoSample, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Its sentences, one per line:"), this), 2, 3);
  grid->addWidget(memoPreview, 3, 3, 3, 1);
  grid->setColumnStretch(3, 2);

  connect(btnAbbrevAdd, &QPushButton::clicked, this, [this] {
    QListWidgetItem* item = AddItem({}, FLineEnd);
    {
      const QSignalBlocker quiet(lstAbbrev);
      item->setData(RoleEdited, true);
    }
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
  connect(btnAbbrevSuggest, &QPushButton::clicked, this, [this] { SuggestFromTexts(); });
  connect(lstAbbrev, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (FLoading) return;
    {
      const QSignalBlocker quiet(lstAbbrev);
      item->setData(RoleEdited, true);
    }
    Changed();
  });
  connect(memoSample, &QPlainTextEdit::textChanged, this, [this] { UpdatePreview(); });
  FSample = SampleText(FLanguage);
  memoSample->setPlainText(FSample);
  Load();
}

QString TAbbrevEditor::SampleText(std::string_view code) {
  QString text;
  for (const TSample& sample : Samples)
    if (sample.Code == code) return QString::fromUtf8(sample.Text);
  // Auto: a line in each of three languages, each found on its own.
  for (const std::string_view each : {"en", "de", "zh"})
    text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + SampleText(each);
  return text;
}

void TAbbrevEditor::SetLanguage(const std::string& code) {
  FLanguage = code;
  const QString shown = memoSample->toPlainText();
  if (shown.isEmpty() || shown == FSample) {
    FSample = SampleText(code);
    const QSignalBlocker quiet(memoSample);
    memoSample->setPlainText(FSample);
  }
  UpdatePreview();
}

QListWidgetItem* TAbbrevEditor::AddItem(const QByteArray& bytes, const QByteArray& end) {
  // Shown as text where the bytes are text of the list's encoding and come
  // back the same; else escaped, so that nothing is lost by showing it.
  const std::string_view raw = View(bytes);
  bool plain = true;
  for (const char c : raw)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') plain = false;
  QString shown = FUtf8 ? QString::fromUtf8(bytes) : FromText(raw);
  const bool escaped = !plain || Encoded(shown) != raw;
  if (escaped) {
    shown.clear();
    for (size_t at = 0; at < raw.size(); ++at) {
      const auto byte = static_cast<unsigned char>(raw[at]);
      if (raw[at] == '\\') {
        shown += QStringLiteral("\\\\");
        continue;
      }
      if (byte >= 0x20 && byte < 0x7F) {
        shown += QLatin1Char(raw[at]);
        continue;
      }
      if (const auto [point, length] = Utf8At(raw, at); FUtf8 && length > 0 && point > 0x9F) {
        shown += QString::fromUtf8(raw.data() + at, static_cast<qsizetype>(length));
        at += length - 1;
        continue;
      }
      static constexpr char Hex[] = "0123456789ABCDEF";
      shown += QStringLiteral("\\x");
      shown += QLatin1Char(Hex[byte >> 4]);
      shown += QLatin1Char(Hex[byte & 15]);
    }
  }
  auto* item = new QListWidgetItem(shown, lstAbbrev);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setData(RoleBytes, bytes);
  item->setData(RoleEnd, end);
  item->setData(RoleEdited, false);
  item->setData(RoleEscaped, escaped);
  return item;
}

std::string TAbbrevEditor::Encoded(const QString& text) const {
  if (!FUtf8) return ToText(text);
  const QByteArray utf8 = text.toUtf8();
  return std::string(View(utf8));
}

void TAbbrevEditor::Load(bool report) {
  FLoading = true;
  lstAbbrev->clear();
  FUnreadable = false;
  FShipped = false;
  FByteOrderMark.clear();
  FLineEnd = "\r\n";
  std::string reason;
  TByteBuffer content;
  try {
    content = ReadListBytes(ListFile);
  } catch (const EFileError& e) {
    // A list that is there but cannot be read must not be replaced by what
    // the editor shows.
    struct stat info {};
    FUnreadable = stat(ListFile, &info) == 0 || !IsMissing(errno);
    FShipped = !FUnreadable;
    reason = SysErrorText(e.ErrorCode());
  }
  // No list yet: the next run makes one from the shipped list, byte for
  // byte, and uses it; the editor shows and edits just that.
  std::string_view bytes = FShipped ? std::string_view(ShippedAbbreviations) : content.View();
  if (bytes.starts_with(ByteOrderMark)) {
    FByteOrderMark = QByteArray(ByteOrderMark.data(), ByteOrderMark.size());
    bytes.remove_prefix(ByteOrderMark.size());
  }
  bool ascii = true;
  for (const char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  FUtf8 = FMode == TTextMode::Utf8 || (!ascii && IsValidUtf8(bytes));
  // Each line with its own end (CR LF, LF or a lone CR), blank ones too;
  // a NUL is a byte of its line here, kept as it is.
  bool endSeen = false;
  for (size_t at = 0; at < bytes.size();) {
    size_t stop = at;
    while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r') ++stop;
    size_t next = stop;
    if (next < bytes.size())
      next += bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n' ? 2 : 1;
    const QByteArray end(bytes.data() + stop, static_cast<qsizetype>(next - stop));
    if (!endSeen && !end.isEmpty()) {
      FLineEnd = end;
      endSeen = true;
    }
    AddItem(QByteArray(bytes.data() + at, static_cast<qsizetype>(stop - at)), end);
    at = next;
  }
  lblAbbrevFile->setText(
      QStringLiteral("Abbreviations in \"%1\":").arg(FromText(ShownName(FullPath(ListFile)))) +
      (FUnreadable ? QStringLiteral("\nIt cannot be read: %1").arg(FromText(reason)) : QString()) +
      (FShipped ? QStringLiteral("\nNot there yet: this is the shipped list, which the next "
                                 "run writes there; Save writes it with your changes.")
                : QString()));
  lstAbbrev->setEnabled(!FUnreadable);
  btnAbbrevAdd->setEnabled(!FUnreadable);
  btnAbbrevRemove->setEnabled(!FUnreadable);
  btnAbbrevSuggest->setEnabled(!FUnreadable);
  FLoading = false;
  FModified = false;
  btnAbbrevSave->setEnabled(false);
  UpdatePreview();
  if (FUnreadable && report)
    FDialogs.ShowMessage(this, FromText(LoadFailureMessage(ListFile) + "\n" + reason));
}

std::optional<std::string> TAbbrevEditor::LineOf(const QListWidgetItem* item) const {
  if (!item->data(RoleEdited).toBool())
    return std::string(View(item->data(RoleBytes).toByteArray()));
  const QString text = item->text();
  std::string line;
  if (!item->data(RoleEscaped).toBool()) {
    line = Encoded(text);
  } else {
    // Read back as shown: \\ is a backslash, \xHH a byte, the rest text.
    QString run;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const bool escape = text[i] == QLatin1Char('\\') && i + 1 < text.size();
      if (escape && text[i + 1] == QLatin1Char('\\')) {
        line += Encoded(run) + '\\';
        run.clear();
        ++i;
      } else if (escape && text[i + 1] == QLatin1Char('x') && i + 3 < text.size() &&
                 IsHexDigit(text[i + 2]) && IsHexDigit(text[i + 3])) {
        line += Encoded(run) + static_cast<char>(text.mid(i + 2, 2).toUInt(nullptr, 16));
        run.clear();
        i += 3;
      } else {
        run += text[i];
      }
    }
    line += Encoded(run);
  }
  const std::string_view entry = TrimBlanks(line);
  if (entry.empty()) return std::nullopt;
  return std::string(entry);
}

std::string TAbbrevEditor::FileBytes() const {
  std::string bytes(View(FByteOrderMark));
  bool open = false; // the last line written has no line end
  for (int i = 0; i < lstAbbrev->count(); ++i) {
    const QListWidgetItem* item = lstAbbrev->item(i);
    const std::optional<std::string> line = LineOf(item);
    if (!line) continue;
    // A line that ended the file without a line end gets one when another
    // follows it.
    if (open) bytes += View(FLineEnd);
    bytes += *line;
    const QByteArray end = item->data(RoleEnd).toByteArray();
    bytes += View(end);
    open = end.isEmpty();
  }
  return bytes;
}

std::vector<std::string> TAbbrevEditor::Entries() const {
  std::string bytes = FileBytes();
  if (std::string_view(bytes).starts_with(ByteOrderMark)) bytes.erase(0, ByteOrderMark.size());
  return LinesOf(bytes).ToVector();
}

bool TAbbrevEditor::Save() {
  if (FUnreadable) {
    FDialogs.ShowMessage(this, FromText(LoadFailureMessage(ListFile)));
    return false;
  }
  try {
    WriteFileBytes(ListFile, FileBytes());
  } catch (...) {
    FDialogs.ShowMessage(this, QStringLiteral("Can't save \"abbrev.ini\", please check whether "
                                              "the folder is writable!\n") +
                                   FromText(FailureReason()));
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

void TAbbrevEditor::SuggestFromTexts() {
  if (FUnreadable) return;
  const std::vector<std::string> files = FDialogs.OpenTextFiles(this);
  if (files.empty()) return;
  const std::vector<std::string> entries = Entries();
  TLineList known;
  for (const std::string& entry : entries) known.Add(entry);
  std::vector<TAbbrevCandidate> candidates;
  std::vector<std::string> failed;
  {
    // Read on the window's thread: a large text keeps the window busy for
    // as long as it takes, and the cursor says so.
    struct TBusy {
      TBusy() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // shows it
      }
      ~TBusy() { QApplication::restoreOverrideCursor(); }
    } busy;
    const std::unique_ptr<TAbbrevSuggester> suggester = FMakeSuggester(FMode);
    for (const std::string& file : files) {
      try {
        FeedFile(file, FMode, *suggester);
      } catch (const EFileError&) {
        // Shown in the error box once the cursor is back; the other files
        // still count.
        failed.push_back(WithFullStop(CurrentFailureText()));
      }
    }
    candidates = suggester->Candidates(TAbbrevList(std::move(known)));
  }
  for (const std::string& message : failed) FDialogs.ShowError(this, FromText(message));
  if (failed.size() == files.size()) return; // nothing was read
  if (candidates.empty()) {
    FDialogs.ShowMessage(this, QStringLiteral("The texts chosen suggest no abbreviation that the "
                                              "list does not hold already."));
    return;
  }
  const std::vector<size_t> ticked = FDialogs.ChooseAbbreviations(this, candidates);
  QListWidgetItem* added = nullptr;
  {
    const QSignalBlocker quiet(lstAbbrev);
    for (const size_t at : ticked) {
      if (at >= candidates.size()) continue;
      added = AddItem({}, FLineEnd);
      added->setText(FromText(candidates[at].Entry));
      added->setData(RoleEdited, true);
    }
  }
  if (added == nullptr) return;
  lstAbbrev->setCurrentItem(added);
  lstAbbrev->scrollToItem(added);
  Changed();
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
  TLineList entries;
  for (const std::string& entry : Entries()) entries.Add(entry);
  TAbbrevList list;
  list.Assign(std::move(entries));
  TSentenceSegment segmenter(list, FMode);
  // The rules a run would take: every language but English takes the
  // extended ones, whatever the check box says.
  TRunSettings settings;
  settings.Rules = FExtended ? TRuleSet::Extended : TRuleSet::Specified;
  settings.Language = FLanguage;
  ApplyLanguage(settings, /*rulesGiven=*/false);
  segmenter.SetRuleSet(settings.Rules);
  segmenter.SetLanguage(settings.Language);
  segmenter.SegmentBytes(ToText(memoSample->toPlainText()));
  QStringList sentences;
  for (const std::string& sentence : segmenter.SentenceList().ToVector())
    sentences << FromText(sentence);
  memoPreview->setPlainText(sentences.join(QLatin1Char('\n')));
}
