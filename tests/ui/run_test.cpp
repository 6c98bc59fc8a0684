// Segment Now! end to end: real files in a temporary folder, the window
// driven through scripted dialogs under a real X server.
#include "AbbrevEditor.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "ScriptedDialogs.h"
#include "Unit1.h"
#include "Widgets.h"
#include "files/LineFile.h"
#include "rules/AbbrevList.h"
#include "rules/BuiltInLists.h"
#include "run/RunSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <clocale>
#include <csignal>
#include <deque>
#include <initializer_list>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

std::string Bytes(const QString& s) {
  return QFile::encodeName(s).toStdString();
}

void Write(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
  QCOMPARE(file.write(content), content.size());
}

// The file's bytes; "<missing>" when there is no regular file there.
QByteArray Read(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// The save message, and the system's reason on a line of its own.
QString SaveMessage(const QString& name, const char* reason) {
  return QStringLiteral(
             "Can't save results to \"%1\", please check whether the folder is writable!\n%2")
      .arg(name, QString::fromUtf8(reason));
}

QString Completion(int files, const char* seconds) {
  return QStringLiteral("I've just segmented %1 file(s), and it costs %2 second(s) only!")
      .arg(files)
      .arg(QString::fromLatin1(seconds));
}

// What the completion message adds when one results file was written.
QString SavedIn(const QString& path) {
  return QStringLiteral("\nThe results are in \"%1\".").arg(path);
}

// Two sentences, the text of most inputs here.
const QByteArray Rained = "It rained. We stayed home.\n";

// What the window showed as each file started.
struct TStep {
  int Position;
  int CurrentRow;
  bool BarShown;
  bool TabEnabled;
  bool operator==(const TStep&) const = default;
};

// Suggestions set by the test, whatever the texts: what the tab gives the
// learner, and what the learner gives back, without its judgement.
struct TSetSuggester : TAbbrevSuggester {
  std::string& Fed;
  std::vector<std::string>& Known;
  std::vector<TAbbrevCandidate> Answer;
  TSetSuggester(std::string& fed, std::vector<std::string>& known,
                std::vector<TAbbrevCandidate> answer)
      : Fed(fed), Known(known), Answer(std::move(answer)) {}
  void Add(std::string_view text) override { Fed += text; }
  std::vector<TAbbrevCandidate> Candidates(const TAbbrevList& known) const override {
    Known.clear();
    for (size_t i = 0; i < known.Count(); ++i) Known.emplace_back(known[i]);
    return Answer;
  }
};

const QString NothingSuggested =
    QStringLiteral("The texts chosen suggest no abbreviation that the list does not hold already.");

} // namespace

namespace QTest {
template <> char* toString(const TStep& s) {
  return qstrdup(QStringLiteral("{bar %1%2, row %3, tab %4}")
                     .arg(s.Position)
                     .arg(s.BarShown ? "" : " hidden")
                     .arg(s.CurrentRow)
                     .arg(s.TabEnabled ? "enabled" : "disabled")
                     .toUtf8()
                     .constData());
}
} // namespace QTest

class TRunTest : public QObject {
  Q_OBJECT

  QByteArray FStartDir;
  std::unique_ptr<QTemporaryDir> FWork; // the current directory of a test
  std::unique_ptr<TForm1> FForm;
  TScriptedDialogs* FDialogs = nullptr;
  std::deque<std::uint32_t> FTicks;
  int FTicksRead = 0;
  QList<TStep> FSteps;
  std::string FFed;                // the text the suggester was given
  std::vector<std::string> FKnown; // the entries it was told to leave out

  TForm1& Form() { return *FForm; }
  TScriptedDialogs& Dialogs() { return *FDialogs; }
  QString Path(const QString& name) const { return FWork->filePath(name); }

  // The folder "corpus" of the test's directory, holding the files given.
  QString Corpus(std::initializer_list<std::pair<const char*, QByteArray>> files) {
    const QString corpus = Path("corpus");
    QDir().mkpath(corpus);
    for (const auto& [name, content] : files) Write(corpus + "/" + name, content);
    return corpus;
  }

  // Adds the folder's text files to the list, checked, and unchecks the rows
  // given; then recounts.
  void List(const QString& folder, std::initializer_list<int> unchecked = {}) {
    Dialogs().Folders.push_back(Bytes(folder));
    QTest::mouseClick(Form().btnChoseText, Qt::LeftButton);
    for (int row : unchecked) Form().clbFileList->item(row)->setCheckState(Qt::Unchecked);
    Form().clbFileList->setCurrentRow(0);
    Form().clbFileListClickCheck(Form().clbFileList);
  }

  // Clicks Segment Now! as the user would.
  void ClickSegmentNow() {
    QVERIFY(Form().btnSeg->isEnabled());
    QTest::mouseClick(Form().btnSeg, Qt::LeftButton);
  }

  // A real double click on an entry's text: a click, then the second one
  // (QTest's double click alone sets no pressed entry in the view).
  void DoubleClick(int row) {
    TCheckListBox* list = Form().clbFileList;
    const QRect place = list->visualItemRect(list->item(row));
    const QPoint at(place.right() - 10, place.center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  // The Abbreviations tab, shown.
  TAbbrevEditor& Editor() {
    Form().PageControl1->setCurrentWidget(Form().tabAbbrev);
    return *Form().tabAbbrev;
  }

  QString Preview() { return Editor().memoPreview->toPlainText(); }

  // Suggest from Texts… offers these, whatever the texts chosen hold.
  void Suggesting(std::vector<TAbbrevCandidate> answer) {
    Form().tabAbbrev->SetSuggester([this, answer](TTextMode) {
      return std::make_unique<TSetSuggester>(FFed, FKnown, answer);
    });
  }

  // Types text into the entry being edited in place, and ends the edit.
  void TypeEntry(const QString& text) {
    QLineEdit* edit = nullptr;
    for (auto* child : Form().tabAbbrev->lstAbbrev->viewport()->findChildren<QLineEdit*>())
      if (child->isVisible()) edit = child;
    QVERIFY(edit != nullptr);
    edit->insert(text); // as typed, letters beyond ASCII too
    QTest::keyClick(edit, Qt::Key_Return);
  }

  void VerifyIdleAfterRun() {
    QVERIFY(!Form().ProgressBar1->isVisible());
    QVERIFY(Form().tabSettings->isEnabled());
    QVERIFY(Dialogs().Errors.isEmpty());
  }

 private slots:
  void initTestCase() { FStartDir = QDir::currentPath().toLocal8Bit(); }

  void init() {
    FWork = std::make_unique<QTemporaryDir>();
    QVERIFY(FWork->isValid());
    QVERIFY(::chdir(QFile::encodeName(FWork->path()).constData()) == 0);
    Write(Path("abbrev.ini"), "Mr.\r\n");
    SelectedCount = 0;
    FTicks = {1000, 2250};
    FTicksRead = 0;
    FSteps.clear();
    FFed.clear();
    FKnown.clear();
    auto dialogs = std::make_unique<TScriptedDialogs>();
    FDialogs = dialogs.get();
    FForm = std::make_unique<TForm1>(LocaleTextMode(), std::move(dialogs));
    FForm->SetTickSource([this] {
      ++FTicksRead;
      if (FTicks.empty()) return std::uint32_t{0};
      const std::uint32_t tick = FTicks.front();
      FTicks.pop_front();
      return tick;
    });
    connect(FForm->ProgressBar1, &QProgressBar::valueChanged, this, [this](int value) {
      if (value == 0) return;
      FSteps << TStep{value, Form().clbFileList->currentRow(), Form().ProgressBar1->isVisible(),
                      Form().tabSettings->isEnabled()};
    });
    FForm->setWindowState(Qt::WindowNoState);
    FForm->resize(900, 600);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  }

  void cleanup() {
    QVERIFY2(Dialogs().Unexpected.isEmpty(), qPrintable(Dialogs().Unexpected.join(", ")));
    FForm.reset();
    QVERIFY(::chdir(FStartDir.constData()) == 0);
    FWork.reset();
  }

  void perFileModeSegmentsEachCheckedFileBesideIt() {
    const QString corpus =
        Corpus({{"a.txt", "Nobody rang the bell. Some days the tower stays quiet.\n"},
                {"b.txt", "Skipped. Never read.\n"},
                {"c.txt", "I saw Mr. Smith at home. He waved.\r\n"},
                {"c.seg", "an older result, longer than the new one\r\n"}});
    // 0.75 s before the tick counter wraps, 0.5 s after it.
    FTicks = {0xFFFFFD12u, 500};
    List(corpus, {1});
    // A second folder, not checked: the folder label shows it, and selecting
    // the entries of the run does not change that.
    const QString other = Path("other");
    QDir().mkpath(other);
    Write(other + "/x.txt", "Not read.\n");
    Dialogs().Confirmations.push_back(false);
    List(other, {3});
    Form().cbxLineNo->setChecked(true);

    ClickSegmentNow();

    QCOMPARE(Read(corpus + "/a.seg"),
             "1.\tNobody rang the bell. \r\n2.\tSome days the tower stays quiet.\r\n");
    QCOMPARE(Read(corpus + "/b.seg"), "<missing>");
    QCOMPARE(Read(other + "/x.seg"), "<missing>");
    QCOMPARE(Form().lblDir->text(), other);
    QCOMPARE(Read(corpus + "/c.seg"), "1.\tI saw Mr. Smith at home. \r\n2.\tHe waved.\r\n");
    QCOMPARE(Form().ProgressBar1->maximum(), 2);
    QCOMPARE(FSteps, (QList<TStep>{{1, 0, true, false}, {2, 2, true, false}}));
    QCOMPARE(Form().clbFileList->currentRow(), 2);
    QVERIFY(Form().clbFileList->item(2)->isSelected());
    QCOMPARE(FTicksRead, 2);
    QCOMPARE(Dialogs().Messages, QStringList{Completion(2, "1.25")});
    QCOMPARE(Dialogs().SaveDialogsOpened, 0);
    VerifyIdleAfterRun();
  }

  void extendedRulesAreTheCheckBoxsAndOnlyThen() {
    const QString corpus = Corpus({{"a.txt", "Wait. Sit down. [Read item 6.] Then we voted.\n"}});
    List(corpus);
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/a.seg"),
             "Wait. Sit down. \r\n[ Read item 6. \r\n] Then we voted.\r\n");
    Form().cbxExtended->setChecked(true);
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/a.seg"),
             "Wait.\r\nSit down.\r\n[ Read item 6. ]\r\nThen we voted.\r\n");
    Form().cbxExtended->setChecked(false);
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/a.seg"),
             "Wait. Sit down. \r\n[ Read item 6. \r\n] Then we voted.\r\n");
  }

  // Join Hard-Wrapped Lines reads each text as paragraphs, as the command
  // line's --paragraphs does: a sentence then spans line ends.
  void joinHardWrappedLinesReadsParagraphs() {
    const QString corpus =
        Corpus({{"a.txt", "It was late when we\nleft the house. Then\nit rained.\n"}});
    List(corpus);
    QVERIFY(!Form().cbxParagraphs->isChecked());
    Form().cbxParagraphs->setChecked(true);
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/a.seg"),
             "It was late when we left the house. \r\nThen it rained.\r\n");
    Form().cbxParagraphs->setChecked(false);
  }

  void aDoubleClickOpensTheResultsOfTheLastRun() {
    const QString corpus = Corpus({{"a.txt", Rained}, {"b.txt", Rained}});
    Write(corpus + "/c.txt", Rained);
    List(corpus, {1});
    DoubleClick(0); // no run yet: nothing to open, and the status line says why
    QVERIFY(Dialogs().OpenedUrls.empty());
    QCOMPARE(Form().lblFileInfo->text(),
             QStringLiteral("No results for a.txt yet: tick it and segment it first."));
    ClickSegmentNow();
    DoubleClick(0);
    DoubleClick(1); // not in the run
    QCOMPARE(Dialogs().OpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(corpus + "/a.seg")});
    Dialogs().OpensUrls = false; // no opener for .seg files
    DoubleClick(0);
    QCOMPARE(Form().lblFileInfo->text(),
             QStringLiteral("No program is set up to open %1/a.seg.").arg(corpus));
    Dialogs().OpensUrls = true;
    // An opener that starts, and only then finds no program for the file:
    // the message comes when it knows, and no older one stands meanwhile.
    Dialogs().FindsNoProgramLater = true;
    DoubleClick(1);
    DoubleClick(0);
    QCOMPARE(Form().lblFileInfo->text(),
             QStringLiteral("2 file(s) selected, 3 file(s) in the list."));
    QTRY_COMPARE(Form().lblFileInfo->text(),
                 QStringLiteral("No program is set up to open %1/a.seg.").arg(corpus));
    Dialogs().FindsNoProgramLater = false;
    QFile::remove(corpus + "/a.seg");
    DoubleClick(0);
    QCOMPARE(Form().lblFileInfo->text(),
             QStringLiteral("The results %1/a.seg are gone: segment it again.").arg(corpus));
    // In one-file mode every entry of the run opens the one file.
    Form().ckbOneFile->setChecked(true);
    Dialogs().SaveNames.push_back(Bytes(Path("all")));
    ClickSegmentNow();
    DoubleClick(2);
    QCOMPARE(Dialogs().OpenedUrls.back(), QUrl::fromLocalFile(Path("all.seg")));
  }

  // The real opener: xdg-open, given the file's URL, byte for byte. Its
  // status 3 (no program is set up for the file) and 4 (the program failed)
  // are reported once it has ended; other endings are not the window's to
  // tell.
  void theOpenerReportsAFileNoProgramOpens_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reported");
    QTest::newRow("opened") << 0 << false;
    QTest::newRow("no such file") << 2 << false;
    QTest::newRow("no program set up") << 3 << true;
    QTest::newRow("the program failed") << 4 << true;
  }

  void theOpenerReportsAFileNoProgramOpens() {
    QFETCH(int, status);
    QFETCH(bool, reported);
    const QString bin = Path("bin");
    QVERIFY(QDir().mkpath(bin));
    Write(bin + "/xdg-open", QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.url\"\nexit %1\n")
                                 .arg(status)
                                 .toUtf8());
    QVERIFY(QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    TQtDialogs dialogs;
    bool told = false;
    const bool started = dialogs.OpenFile(Bytes(Path("a b.seg")), [&told] { told = true; });
    qputenv("PATH", path);
    QVERIFY(started);
    // The opener has ended when its process is gone.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
    QCOMPARE(told, reported);
    QCOMPARE(Read(bin + "/xdg-open.url"), "file://" + QFile::encodeName(Path("a%20b.seg")));
  }

  // At the design size a message about a long path still fits the status
  // line: the path is shortened in its middle, so the file's name shows;
  // a wider window shows the path whole again.
  void aLongPathInTheStatusLineIsShortenedInItsMiddle() {
    const QString deep = Path("texts of the spring term/first drafts sent in by the class");
    QVERIFY(QDir().mkpath(deep));
    Write(deep + "/chapter.txt", Rained);
    List(deep);
    ClickSegmentNow();
    QVERIFY(QFile::remove(deep + "/chapter.seg"));
    TForm1& f = Form();
    const double scale = f.logicalDpiY() / 96.0;
    f.setWindowState(Qt::WindowNoState);
    f.resize(QSize(772, 487) * scale);
    QTRY_COMPARE(f.size(), QSize(772, 487) * scale);
    DoubleClick(0);
    TStatusLine* line = f.lblFileInfo;
    const QString whole =
        QStringLiteral("The results %1 are gone: segment it again.").arg(deep + "/chapter.seg");
    QCOMPARE(line->WholeText(), whole);
    QVERIFY2(line->text().contains(QChar(0x2026)), qPrintable(line->text()));
    QVERIFY2(line->text().endsWith(QStringLiteral("/chapter.seg are gone: segment it again.")),
             qPrintable(line->text()));
    QVERIFY(line->text().startsWith(QStringLiteral("The results /")));
    QCOMPARE(line->height(), line->heightForWidth(line->width()));
    QVERIFY(line->geometry().bottom() < f.plSettings->height());
    QVERIFY(line->geometry().right() < f.btnSelAll->x());
    QCOMPARE(line->visibleRegion().boundingRect(), line->rect());
    // Fitted again as the room changes.
    f.resize(QSize(1600, 487) * scale);
    QTRY_COMPARE(line->text(), whole);
  }

  void theEditorPreviewsTheListBeingEdited() {
    TAbbrevEditor& e = Editor();
    QCOMPARE(e.lstAbbrev->count(), 1);
    QCOMPARE(e.lstAbbrev->item(0)->text(), QStringLiteral("Mr."));
    QVERIFY(!e.btnAbbrevSave->isEnabled());
    e.memoSample->clear(); // the language's sample, replaced as typed
    QTest::keyClicks(e.memoSample, QStringLiteral("I saw Mr. Smith at home. He waved."));
    QCOMPARE(Preview(), QStringLiteral("I saw Mr. Smith at home. \nHe waved."));
    // Removed, the abbreviation ends a sentence at once, before any save.
    e.lstAbbrev->setCurrentRow(0);
    QTest::mouseClick(e.btnAbbrevRemove, Qt::LeftButton);
    QCOMPARE(Preview(), QStringLiteral("I saw Mr. \nSmith at home. \nHe waved."));
    QVERIFY(e.btnAbbrevSave->isEnabled());
    // Added again.
    QTest::mouseClick(e.btnAbbrevAdd, Qt::LeftButton);
    e.lstAbbrev->item(0)->setText(QStringLiteral("Mr."));
    QCOMPARE(Preview(), QStringLiteral("I saw Mr. Smith at home. \nHe waved."));
    // The preview cuts by the rule set the check box chooses.
    e.memoSample->setPlainText(QStringLiteral("Stop. Go on."));
    QCOMPARE(Preview(), QStringLiteral("Stop. Go on."));
    Form().cbxExtended->setChecked(true);
    QCOMPARE(Preview(), QStringLiteral("Stop.\nGo on."));
  }

  // The sample is the chosen language's until the user writes another,
  // which then stays; the preview cuts by the language, and so by the
  // extended rules for any but English, whatever the box was left at.
  void theEditorsSampleAndPreviewFollowTheLanguage() {
    TAbbrevEditor& e = Editor();
    QComboBox* language = Form().cbxLanguage;
    QCOMPARE(e.memoSample->toPlainText(), TAbbrevEditor::SampleText("en"));
    QVERIFY(!Preview().isEmpty());
    QStringList shown;
    for (const char* code : {"de", "fr", "es", "pt", "ru", "zh", "ja", "auto", "en"}) {
      language->setCurrentIndex(language->findData(QByteArray(code)));
      shown << e.memoSample->toPlainText();
      QCOMPARE(shown.back(), TAbbrevEditor::SampleText(code));
    }
    QCOMPARE(shown.removeDuplicates(), 0); // each language its own
    QCOMPARE(TAbbrevEditor::SampleText("auto").count(QLatin1Char('\n')), 2); // a line of three
    e.memoSample->setPlainText(QStringLiteral("Stop. Go on."));
    QCOMPARE(Preview(), QStringLiteral("Stop. Go on."));
    language->setCurrentIndex(language->findData(QByteArray("de")));
    QCOMPARE(e.memoSample->toPlainText(), QStringLiteral("Stop. Go on."));
    QCOMPARE(Preview(), QStringLiteral("Stop.\nGo on."));
    language->setCurrentIndex(0);
    QCOMPARE(Preview(), QStringLiteral("Stop. Go on."));
    // Emptied, the sample is the language's again at the next choice.
    e.memoSample->clear();
    language->setCurrentIndex(language->findData(QByteArray("ja")));
    QCOMPARE(e.memoSample->toPlainText(), TAbbrevEditor::SampleText("ja"));
  }

  void theEditorSavesTheListTheNextRunReads() {
    TAbbrevEditor& e = Editor();
    QTest::mouseClick(e.btnAbbrevAdd, Qt::LeftButton);
    TypeEntry(QStringLiteral("  rained. "));
    QTest::mouseClick(e.btnAbbrevAdd, Qt::LeftButton);
    TypeEntry(QString()); // left empty: not written
    QTest::mouseClick(e.btnAbbrevSave, Qt::LeftButton);
    QCOMPARE(Read(Path("abbrev.ini")), "Mr.\r\nrained.\r\n");
    QVERIFY(!e.IsModified());
    QCOMPARE(e.lstAbbrev->count(), 2);
    const QString corpus = Corpus({{"a.txt", Rained}});
    Form().PageControl1->setCurrentWidget(Form().tabSettings);
    List(corpus);
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/a.seg"), "It rained. We stayed home.\r\n");
    QVERIFY(Dialogs().Questions.isEmpty());
  }

  void unsavedChangesAreSettledBeforeTheyAreLeft() {
    // Leaving the tab: No drops the changes.
    TAbbrevEditor& e = Editor();
    e.lstAbbrev->item(0)->setText(QStringLiteral("Dr."));
    Dialogs().Confirmations.push_back(false);
    Form().PageControl1->setCurrentWidget(Form().tabSettings);
    QCOMPARE(Dialogs().Questions, QStringList{"Save the changes to the abbreviation list?"});
    QCOMPARE(Read(Path("abbrev.ini")), "Mr.\r\n");
    QCOMPARE(Editor().lstAbbrev->item(0)->text(), QStringLiteral("Mr."));
    // Yes saves them.
    e.lstAbbrev->item(0)->setText(QStringLiteral("Dr."));
    Dialogs().Confirmations.push_back(true);
    Form().PageControl1->setCurrentWidget(Form().tabAbout);
    QCOMPARE(Read(Path("abbrev.ini")), "Dr.\r\n");
    // Closing the window asks too.
    Editor().lstAbbrev->item(0)->setText(QStringLiteral("Prof."));
    Dialogs().Confirmations.push_back(true);
    Form().close();
    QCOMPARE(Dialogs().Questions.size(), 3);
    QCOMPARE(Read(Path("abbrev.ini")), "Prof.\r\n");
    // Nothing changed: no question.
    Form().show();
    Editor();
    Form().PageControl1->setCurrentWidget(Form().tabSettings);
    QCOMPARE(Dialogs().Questions.size(), 3);
  }

  // A list that cannot be written is reported, with the reason; the edits
  // stay.
  void aListThatCannotBeSavedIsReported() {
    TAbbrevEditor& e = Editor();
    e.lstAbbrev->item(0)->setText(QStringLiteral("Dr."));
    QVERIFY(QFile::remove(Path("abbrev.ini")));
    QVERIFY(QDir().mkpath(Path("abbrev.ini")));
    QTest::mouseClick(e.btnAbbrevSave, Qt::LeftButton);
    QCOMPARE(Dialogs().Messages, QStringList{"Can't save \"abbrev.ini\", please check whether "
                                             "the folder is writable!\nIs a directory"});
    QVERIFY(e.IsModified());
    QCOMPARE(e.lstAbbrev->item(0)->text(), QStringLiteral("Dr."));
    QVERIFY(QDir().rmdir(Path("abbrev.ini")));
  }

  // A list that is there but cannot be read is reported as the tab opens,
  // with the reason, and the tab offers nothing to save over it.
  void aListThatCannotBeReadIsReportedWhenTheTabOpens() {
    QVERIFY(QFile::remove(Path("abbrev.ini")));
    QVERIFY(QFile::link("/proc/self/mem", Path("abbrev.ini"))); // every read fails
    TAbbrevEditor& e = Editor();
    QCOMPARE(Dialogs().Messages, QStringList{"Can't load \"abbrev.ini\"!\nInput/output error"});
    QVERIFY(e.lblAbbrevFile->text().contains(QStringLiteral("Input/output error")));
    QVERIFY(!e.btnAbbrevAdd->isEnabled());
    QVERIFY(!e.btnAbbrevSave->isEnabled());
    QVERIFY(!e.lstAbbrev->isEnabled());
    Form().PageControl1->setCurrentWidget(Form().tabSettings);
    QVERIFY(Dialogs().Questions.isEmpty());
    QVERIFY(QFileInfo(Path("abbrev.ini")).isSymLink());
    QVERIFY(QFile::remove(Path("abbrev.ini")));
  }

  // The tab keeps what it did not change: its byte-order mark, line ends,
  // blank lines, blanks, and entries that are not text of the locale's
  // codeset (Latin-1 and GBK bytes under UTF-8), shown escaped. Only what
  // the user edits or adds is written anew, in the list's encoding.
  void theTabKeepsWhatItDidNotChange() {
    const QByteArray original = "\xEF\xBB\xBFMr.\r\nDr. \n\r\ncaf\xE9.\r\n\xD6\xD0.\rSt.";
    Write(Path("abbrev.ini"), original);
    TAbbrevEditor& e = Editor();
    QVERIFY(e.lblAbbrevFile->text().contains(Path("abbrev.ini")));
    QCOMPARE(e.lstAbbrev->count(), 6);
    QCOMPARE(e.lstAbbrev->item(1)->text(), QStringLiteral("Dr. "));
    QCOMPARE(e.lstAbbrev->item(3)->text(), QStringLiteral("caf\\xE9."));
    QCOMPARE(e.lstAbbrev->item(4)->text(), QStringLiteral("\\xD6\\xD0."));
    // Nothing touched: the same bytes.
    QCOMPARE(QByteArray::fromStdString(e.FileBytes()), original);
    // An entry added, one edited (its escapes read back), one removed.
    QTest::mouseClick(e.btnAbbrevAdd, Qt::LeftButton);
    TypeEntry(QStringLiteral("Zoë."));
    e.lstAbbrev->item(3)->setText(QStringLiteral("caf\\xE9s."));
    e.lstAbbrev->setCurrentRow(0);
    QTest::mouseClick(e.btnAbbrevRemove, Qt::LeftButton);
    QTest::mouseClick(e.btnAbbrevSave, Qt::LeftButton);
    QCOMPARE(Read(Path("abbrev.ini")),
             QByteArray("\xEF\xBB\xBF"
                        "Dr. \n\r\ncaf\xE9s.\r\n\xD6\xD0.\rSt.\r\nZo\xC3\xAB.\r\n"));
    QVERIFY(Dialogs().Messages.isEmpty());
  }

  // With no list there yet, the tab shows the list the next run will make
  // and use, the shipped one, and cuts its sample by it; nothing is
  // written until a save, which writes the shipped list with the edits.
  void withNoListTheTabShowsAndSavesTheShippedOne() {
    QVERIFY(QFile::remove(Path("abbrev.ini")));
    TAbbrevEditor& e = Editor();
    const TAbbrevList& shipped = *ShippedAbbrevList();
    std::vector<std::string> entries;
    for (size_t i = 0; i < shipped.Count(); ++i) entries.emplace_back(shipped[i]);
    QVERIFY(e.ShowsShippedList());
    QCOMPARE(e.Entries(), entries);
    QCOMPARE(e.lstAbbrev->item(0)->text(), QStringLiteral("Mr."));
    QVERIFY(e.lblAbbrevFile->text().contains(QStringLiteral("Not there yet")));
    QVERIFY(!e.btnAbbrevSave->isEnabled());
    e.memoSample->setPlainText(QStringLiteral("Dr. Jones met the team. They left."));
    QCOMPARE(Preview(), QStringLiteral("Dr. Jones met the team. \nThey left."));
    QCOMPARE(Read(Path("abbrev.ini")), "<missing>");
    // One entry added, one removed: the rest of the shipped list stays.
    QTest::mouseClick(e.btnAbbrevAdd, Qt::LeftButton);
    TypeEntry(QStringLiteral("approx."));
    e.lstAbbrev->setCurrentRow(0);
    QTest::mouseClick(e.btnAbbrevRemove, Qt::LeftButton);
    QTest::mouseClick(e.btnAbbrevSave, Qt::LeftButton);
    const QByteArray written = QByteArray(ShippedAbbreviations).mid(4) + "approx.\n";
    QVERIFY(QByteArray(ShippedAbbreviations).startsWith("Mr.\n"));
    QCOMPARE(Read(Path("abbrev.ini")), written);
    QVERIFY(!e.ShowsShippedList());
    QCOMPARE(e.lstAbbrev->count(), int(entries.size()));
    QVERIFY(Dialogs().Messages.isEmpty());
  }

  // The texts chosen are read whole, one after another; a file that is not
  // there is reported as a run reports it, and the others still count. Only
  // the candidates ticked are added, and only as unsaved edits.
  void suggestFromTextsAddsOnlyTheTickedCandidates() {
    const QString corpus = Corpus({{"a.txt", "\xEF\xBB\xBFSee fig. 3 first.\r\nThen go."},
                                   {"b.txt", "Ask the dept. head.\n"}});
    Suggesting({{"Sgt.", 9, 0, 3.0, "Ask Sgt. Hale"},
                {"dept.", 4, 1, 2.0, "the dept. head"},
                {"Insp.", 2, 0, 1.0, "then Insp. Moss"}});
    Dialogs().TextFiles.push_back(
        {Bytes(corpus + "/a.txt"), Bytes(Path("gone.txt")), Bytes(corpus + "/b.txt")});
    Dialogs().Ticks.push_back({0, 2});
    TAbbrevEditor& e = Editor();
    e.memoSample->setPlainText(QStringLiteral("Ask Sgt. Hale at the dept. Insp. Moss came."));
    QCOMPARE(Preview(), QStringLiteral("Ask Sgt. \nHale at the dept. \nInsp. Moss came."));

    QTest::mouseClick(e.btnAbbrevSuggest, Qt::LeftButton);

    const std::string first = LocaleTextMode() == TTextMode::Utf8 ? "" : "\xEF\xBB\xBF";
    QCOMPARE(FFed, first + "See fig. 3 first.\r\nThen go.\nAsk the dept. head.\n");
    QCOMPARE(Dialogs().Errors,
             QStringList{QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                             .arg(Path("gone.txt"))});
    QCOMPARE(FKnown, std::vector<std::string>{"Mr."});
    QCOMPARE(Dialogs().SuggestionsShown.size(), size_t{1});
    QCOMPARE(Dialogs().SuggestionsShown[0].size(), size_t{3});
    QCOMPARE(e.Entries(), (std::vector<std::string>{"Mr.", "Sgt.", "Insp."}));
    QCOMPARE(Preview(), QStringLiteral("Ask Sgt. Hale at the dept. \nInsp. Moss came."));
    QVERIFY(e.btnAbbrevSave->isEnabled());
    QCOMPARE(Read(Path("abbrev.ini")), "Mr.\r\n");
    // Cancelled, the suggestions add nothing; the list given to leave out
    // holds the entries being edited.
    Dialogs().TextFiles.push_back({Bytes(corpus + "/b.txt")});
    Dialogs().Ticks.push_back({});
    QTest::mouseClick(e.btnAbbrevSuggest, Qt::LeftButton);
    QCOMPARE(FKnown, (std::vector<std::string>{"Mr.", "Sgt.", "Insp."}));
    QCOMPARE(e.lstAbbrev->count(), 3);
    QTest::mouseClick(e.btnAbbrevSave, Qt::LeftButton);
    QCOMPARE(Read(Path("abbrev.ini")), "Mr.\r\nSgt.\r\nInsp.\r\n");
  }

  // Texts with no period give the learner nothing to suggest, whatever its
  // judgement: the tab says so. A cancelled open dialog reads nothing.
  void suggestFromTextsSaysWhenThereIsNothingToAdd() {
    const QString corpus = Corpus({{"a.txt", "It rained all day\nand we stayed home\n"}});
    Dialogs().TextFiles.push_back({});
    Dialogs().TextFiles.push_back({Bytes(corpus + "/a.txt")});
    TAbbrevEditor& e = Editor();
    QTest::mouseClick(e.btnAbbrevSuggest, Qt::LeftButton);
    QVERIFY(Dialogs().Messages.isEmpty());
    QTest::mouseClick(e.btnAbbrevSuggest, Qt::LeftButton);
    QCOMPARE(Dialogs().Messages, QStringList{NothingSuggested});
    QVERIFY(Dialogs().SuggestionsShown.empty());
    QVERIFY(!e.IsModified());
    QVERIFY(Dialogs().Errors.isEmpty());
  }

  void anInputWithoutSentencesStillGetsItsResultsFile() {
    const QString corpus = Corpus({{"blank.txt", "   \r\n\t\n\n"}, {"blank.seg", "stale\r\n"}});
    List(corpus);
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/blank.seg"), QByteArray());
    QCOMPARE(Dialogs().Messages, QStringList{Completion(1, "1.25")});
  }

  void oneFileModeWritesEverySentenceOnceNamed_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "out"
                                  << "out.seg";
    QTest::newRow("ends in .seg") << "out.seg"
                                  << "out.seg";
    QTest::newRow("upper-case extension") << "out.SEG"
                                          << "out.SEG.seg";
    QTest::newRow("folder named .seg") << "x.seg/out"
                                       << "x.seg/out.seg";
  }

  void oneFileModeWritesEverySentenceOnceNamed() {
    QFETCH(QString, given);
    QFETCH(QString, written);
    QDir().mkpath(Path("x.seg"));
    Write(Path("out.seg"), "an existing file is replaced without a question\r\n");
    const QString corpus = Corpus({{"1.txt", Rained}, {"2.txt", "Did it stop? Not yet!\n"}});
    List(corpus);
    Form().ckbOneFile->setChecked(true);
    Form().cbxLineNo->setChecked(true);
    Form().cbxSenTag->setChecked(true);
    Dialogs().SaveNames.push_back(Bytes(Path(given)));
    bool barShownAtDialog = false, tabEnabledAtDialog = true;
    int positionAtDialog = -1;
    Dialogs().WhileBoxShown = [&] {
      if (Dialogs().SaveDialogsOpened != 1 || !Dialogs().Messages.isEmpty()) return;
      barShownAtDialog = Form().ProgressBar1->isVisible();
      tabEnabledAtDialog = Form().tabSettings->isEnabled();
      positionAtDialog = Form().ProgressBar1->value();
      QCOMPARE(FTicksRead, 2); // the time stops before the dialog
    };

    ClickSegmentNow();

    QCOMPARE(Read(Path(written)), "1.\t<s>It rained. </s>\r\n"
                                  "2.\t<s>We stayed home.</s>\r\n"
                                  "3.\t<s>Did it stop?</s>\r\n"
                                  "4.\t<s>Not yet!</s>\r\n");
    QCOMPARE(Read(corpus + "/1.seg"), "<missing>");
    QVERIFY(barShownAtDialog);
    QVERIFY(!tabEnabledAtDialog);
    QCOMPARE(positionAtDialog, 2);
    QCOMPARE(Dialogs().Messages, QStringList{Completion(2, "1.25") + SavedIn(Path(written))});
    // The dialog opens in the program's folder, which the user can write to.
    QCOMPARE(Dialogs().SaveDialogsOpenedAt,
             std::vector<std::string>{Bytes(QCoreApplication::applicationDirPath())});
    VerifyIdleAfterRun();
  }

  void oneFileModeCancelledWritesNothing() {
    const QString corpus = Corpus({{"a.txt", Rained}});
    List(corpus);
    Form().ckbOneFile->setChecked(true);
    Dialogs().SaveNames.push_back(std::nullopt);
    const QStringList before =
        QDir(FWork->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ClickSegmentNow();

    QCOMPARE(QDir(FWork->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(QDir(corpus).entryList(QDir::Files), QStringList{"a.txt"});
    QCOMPARE(Dialogs().Messages, QStringList{Completion(1, "1.25")});
    VerifyIdleAfterRun();
  }

  void aRunWithNothingChecked_data() {
    QTest::addColumn<bool>("oneFile");
    QTest::newRow("per file") << false;
    QTest::newRow("one file") << true;
  }

  // The button is disabled then; the handler itself does not ask.
  void aRunWithNothingChecked() {
    QFETCH(bool, oneFile);
    const QString corpus = Corpus({{"a.txt", Rained}});
    List(corpus, {0});
    QCOMPARE(SelectedCount, 0);
    Form().ckbOneFile->setChecked(oneFile);
    if (oneFile) Dialogs().SaveNames.push_back(Bytes(Path("none")));

    Form().btnSegClick(Form().btnSeg);

    QCOMPARE(QDir(corpus).entryList(QDir::Files), QStringList{"a.txt"});
    QCOMPARE(Read(Path("none.seg")), oneFile ? QByteArray() : QByteArray("<missing>"));
    QCOMPARE(Dialogs().SaveDialogsOpened, oneFile ? 1 : 0);
    QVERIFY(FSteps.isEmpty());
    QCOMPARE(Dialogs().Messages, QStringList{Completion(0, "1.25") +
                                             (oneFile ? SavedIn(Path("none.seg")) : QString())});
    VerifyIdleAfterRun();
  }

  void anUnreadableInputEndsTheRun_data() {
    QTest::addColumn<bool>("oneFile");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("reason");
    QTest::newRow("per file, now a folder") << false << "folder"
                                            << "Is a directory";
    QTest::newRow("per file, removed") << false << "nothing"
                                       << "No such file or directory";
    QTest::newRow("one file, removed") << true << "nothing"
                                       << "No such file or directory";
  }

  // The second of three files goes between listing and the run.
  void anUnreadableInputEndsTheRun() {
    QFETCH(bool, oneFile);
    QFETCH(QString, replacement);
    QFETCH(QString, reason);
    const QString corpus = Corpus({{"a.txt", Rained}, {"b.txt", Rained}, {"c.txt", Rained}});
    List(corpus);
    Form().ckbOneFile->setChecked(oneFile);
    QVERIFY(QFile::remove(corpus + "/b.txt"));
    if (replacement == "folder") QVERIFY(QDir().mkdir(corpus + "/b.txt"));
    bool tabEnabledAtError = false;
    Dialogs().WhileBoxShown = [&] { tabEnabledAtError = Form().tabSettings->isEnabled(); };

    ClickSegmentNow();

    QCOMPARE(Dialogs().Errors,
             QStringList{QStringLiteral("Cannot open file \"%1/b.txt\". %2.").arg(corpus, reason)});
    QVERIFY(tabEnabledAtError);
    QVERIFY(Dialogs().Messages.isEmpty());
    QCOMPARE(Dialogs().SaveDialogsOpened, 0);
    QCOMPARE(Read(corpus + "/a.seg"),
             oneFile ? QByteArray("<missing>") : "It rained. \r\nWe stayed home.\r\n");
    QCOMPARE(Read(corpus + "/c.seg"), "<missing>");
    QVERIFY(Form().ProgressBar1->isVisible());
    QCOMPARE(Form().ProgressBar1->value(), 2);
    QCOMPARE(Form().clbFileList->currentRow(), 1);
    QVERIFY(Form().tabSettings->isEnabled());
  }

  // Results that cannot be written are reported file by file; the run goes
  // on and counts every checked file.
  void unwritableResultsAreReportedAndTheRunGoesOn() {
    const QString corpus = Corpus({{"a.txt", Rained}, {"b.txt", Rained}, {"c.txt", Rained}});
    QVERIFY(QDir().mkdir(corpus + "/a.seg"));
    QVERIFY(QFile::link("/dev/full", corpus + "/b.seg"));
    List(corpus);

    ClickSegmentNow();

    QCOMPARE(Dialogs().Messages,
             (QStringList{SaveMessage(corpus + "/a.seg", "Is a directory"),
                          SaveMessage(corpus + "/b.seg", "No space left on device"),
                          Completion(3, "1.25")}));
    QCOMPARE(Read(corpus + "/c.seg"), "It rained. \r\nWe stayed home.\r\n");
    VerifyIdleAfterRun();
  }

  // A results name that leads to an input of the run, its own or another
  // one, through a symbolic or a hard link, is refused: every input stays
  // as it was.
  void resultsNeverReplaceAnInput() {
    const QString corpus =
        Corpus({{"a.txt", Rained}, {"b.txt", Rained}, {"c.txt", "Keep me. Intact.\n"}});
    QVERIFY(QFile::link(corpus + "/a.txt", corpus + "/a.seg"));
    QCOMPARE(::link(QFile::encodeName(corpus + "/c.txt").constData(),
                    QFile::encodeName(corpus + "/b.seg").constData()),
             0);
    List(corpus);

    ClickSegmentNow();

    QCOMPARE(Dialogs().Messages,
             (QStringList{SaveMessage(corpus + "/a.seg", "It is an input of the run"),
                          SaveMessage(corpus + "/b.seg", "It is an input of the run"),
                          Completion(3, "1.25")}));
    QCOMPARE(Read(corpus + "/a.txt"), Rained);
    QCOMPARE(Read(corpus + "/c.txt"), "Keep me. Intact.\n");
    QCOMPARE(Read(corpus + "/c.seg"), "Keep me. \r\nIntact.\r\n");
    VerifyIdleAfterRun();
  }

  // The same folder listed twice, once through a link to it: the second
  // input's results are the first's file, and are not written over it.
  void resultsThatAreAnEarlierInputsAreNotWrittenAgain() {
    const QString corpus = Corpus({{"a.txt", Rained}});
    QVERIFY(QFile::link(corpus, Path("again")));
    List(corpus);
    Dialogs().Confirmations.push_back(false);
    List(Path("again"));
    QCOMPARE(Form().clbFileList->count(), 2);

    ClickSegmentNow();

    QCOMPARE(Dialogs().Messages,
             (QStringList{
                 SaveMessage(Path("again/a.seg"), QStringLiteral("It holds the results of \"%1\"")
                                                      .arg(corpus + "/a.txt")
                                                      .toUtf8()
                                                      .constData()),
                 Completion(2, "1.25")}));
    QCOMPARE(Read(corpus + "/a.seg"), "It rained. \r\nWe stayed home.\r\n");
    VerifyIdleAfterRun();
  }

  // A disk that fills up while results are saved: the earlier results stay
  // whole (they were once emptied first), and nothing is left beside them.
  void aFailedSaveKeepsTheEarlierResults() {
    QByteArray text;
    while (text.size() < 200000) text += Rained;
    const QString corpus = Corpus({{"a.txt", text}, {"a.seg", "EARLIER RESULTS.\r\n"}});
    List(corpus);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const rlimit small{4096, old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);

    ClickSegmentNow();

    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(Dialogs().Messages, (QStringList{SaveMessage(corpus + "/a.seg", "File too large"),
                                              Completion(1, "1.25")}));
    QCOMPARE(Read(corpus + "/a.seg"), "EARLIER RESULTS.\r\n");
    QCOMPARE(QDir(corpus).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.seg", "a.txt"}));
    VerifyIdleAfterRun();
  }

  void unwritableOneFileIsReportedBeforeTheCompletion() {
    const QString corpus = Corpus({{"a.txt", Rained}});
    Write(Path("plain"), "a regular file\n");
    List(corpus);
    Form().ckbOneFile->setChecked(true);
    Dialogs().SaveNames.push_back(Bytes(Path("plain/out")));

    ClickSegmentNow();

    QCOMPARE(Dialogs().Messages, (QStringList{SaveMessage(Path("plain/out.seg"), "Not a directory"),
                                              Completion(1, "1.25")}));
    VerifyIdleAfterRun();
  }

  // The list is read from the current directory at every run: created
  // with the shipped entries when missing (an empty one made behind the
  // user's back would cut «Dr. Fenwick» apart), and a change counts from
  // the next run.
  void theAbbreviationFileIsReadAtEveryRun() {
    QVERIFY(QFile::remove(Path("abbrev.ini")));
    const QString corpus = Corpus({{"a.txt", "He met Dr. Fenwick there.\n"}});
    List(corpus);

    ClickSegmentNow();
    QCOMPARE(Read(Path("abbrev.ini")), QByteArray(ShippedAbbreviations));
    QCOMPARE(Read(corpus + "/a.seg"), "He met Dr. Fenwick there.\r\n");

    Write(Path("abbrev.ini"), "Mr.\n");
    ClickSegmentNow();
    QCOMPARE(Read(corpus + "/a.seg"), "He met Dr. \r\nFenwick there.\r\n");
    QCOMPARE(Dialogs().Messages.size(), 2);
    VerifyIdleAfterRun();
  }

  void anAbbreviationFileThatCannotBeCreatedStopsTheRunBeforeItStarts_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a link into a regular file") << "link"
                                                << "Not a directory";
    // A folder of that name is no abbreviation file, and none can be made.
    QTest::newRow("a folder of that name") << "folder"
                                           << "Is a directory";
  }

  void anAbbreviationFileThatCannotBeCreatedStopsTheRunBeforeItStarts() {
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QVERIFY(QFile::remove(Path("abbrev.ini")));
    Write(Path("plain"), "a regular file\n");
    if (obstacle == "link")
      QVERIFY(QFile::link(Path("plain/abbrev.ini"), Path("abbrev.ini"))); // dangling
    else
      QVERIFY(QDir().mkdir(Path("abbrev.ini")));
    const QString corpus = Corpus({{"a.txt", Rained}});
    List(corpus);

    ClickSegmentNow();

    QCOMPARE(Dialogs().Errors,
             QStringList{
                 QStringLiteral("Cannot create file \"%1\". %2.").arg(Path("abbrev.ini"), reason)});
    QVERIFY(Dialogs().Messages.isEmpty());
    QVERIFY(FSteps.isEmpty());
    QVERIFY(!Form().ProgressBar1->isVisible());
    QVERIFY(Form().tabSettings->isEnabled());
    QCOMPARE(QDir(corpus).entryList(QDir::Files), QStringList{"a.txt"});
  }

  void anUnreadableAbbreviationFileIsReportedAndTheRunGoesOn() {
    QVERIFY(QFile::remove(Path("abbrev.ini")));
    // Opens like any file, and every read of it fails.
    QVERIFY(QFile::link("/proc/self/mem", Path("abbrev.ini")));
    const QString corpus = Corpus({{"a.txt", "He met Mr. Fenwick there.\n"}});
    List(corpus);

    ClickSegmentNow();

    QCOMPARE(Dialogs().Messages,
             (QStringList{QStringLiteral("Can't load \"abbrev.ini\"!"), Completion(1, "1.25")}));
    QCOMPARE(Read(corpus + "/a.seg"), "He met Mr. \r\nFenwick there.\r\n");
    VerifyIdleAfterRun();
  }

  // Clicks made while a run works are dropped, not kept for later: they
  // neither start a second run nor change a setting. The clicks are real X
  // input, made while the first file is being segmented.
  void clicksDuringARunAreDropped() {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool.isEmpty(), "xdotool is needed to click through the X server");
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("real input needs an X server");
    const QString corpus = Corpus({{"a.txt", Rained}, {"b.txt", Rained}});
    List(corpus);
    Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Form()));
    auto centre = [](QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    const QPoint segmentNow = centre(Form().btnSeg), oneFile = centre(Form().ckbOneFile);
    int clickRuns = 0;
    connect(Form().ProgressBar1, &QProgressBar::valueChanged, this, [&](int value) {
      if (value != 1 || clickRuns++ > 0) return;
      QStringList args;
      for (const QPoint& p : {segmentNow, oneFile})
        args << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "click"
             << "1";
      QCOMPARE(QProcess::execute(xdotool, args), 0);
      // The file takes a while yet; the clicks reach the program meanwhile.
      QThread::msleep(300);
    });

    ClickSegmentNow();
    // Whatever the clicks were going to start would start now: a fixed
    // wait, since what is shown here is that nothing happens.
    QTest::qWait(300);

    QCOMPARE(clickRuns, 1);
    QCOMPARE(Dialogs().Messages, QStringList{Completion(2, "1.25")});
    QCOMPARE(FTicksRead, 2);
    QVERIFY(!Form().ckbOneFile->isChecked());
    // Once the run is over, clicks count again.
    QCOMPARE(QProcess::execute(xdotool, {"mousemove", QString::number(oneFile.x()),
                                         QString::number(oneFile.y()), "click", "1"}),
             0);
    QTRY_VERIFY(Form().ckbOneFile->isChecked());
  }

  // The real save dialog: one file type, no default extension, no
  // overwrite question, and the name accepted last offered again.
  void theSaveDialogOffersTheNameAcceptedLast() {
    TQtDialogs dialogs;
    const QString first = Path("first");
    QStringList offered;
    bool checked = false;
    auto answer = [&](const QString& name) {
      QTimer::singleShot(0, this, [&, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), QStringList{"Sentence Segment File (*.seg)"});
        QCOMPARE(dialog->defaultSuffix(), QString());
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        offered << dialog->selectedFiles().value(0);
        dialog->selectFile(name);
        static_cast<QDialog*>(dialog)->accept();
        checked = true;
      });
    };
    answer(first);
    QCOMPARE(dialogs.SaveFileName(&Form(), Bytes(Path(""))),
             std::optional<std::string>(Bytes(first)));
    QVERIFY(checked);
    checked = false;
    answer(Path("second"));
    QCOMPARE(dialogs.SaveFileName(&Form(), Bytes(Path(""))),
             std::optional<std::string>(Bytes(Path("second"))));
    QVERIFY(checked);
    QCOMPARE(offered.value(1), first);
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  std::setlocale(LC_ALL, "");
  SetApplicationTitle(QStringLiteral("Quorvel 1.0"));
  TRunTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "run_test.moc"
