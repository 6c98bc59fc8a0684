// The window and its file list, driven through scripted dialogs under a real
// X server.
#include "AbbrevEditor.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "ScriptedDialogs.h"
#include "TextCodec.h"
#include "Unit1.h"
#include "Widgets.h"
#include "files/FolderListing.h"
#include "quorvel/version.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <clocale>
#include <cmath>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives a real TForm1 with simulated clicks, keys, drags and drops, then compares its labels,
// check marks and the global SelectedCount with what each test expects. Before each test or data
// row, init builds a fresh form around a TScriptedDialogs; a test queues its answers there, acts,
// and reads back the questions, messages, errors and opened addresses it recorded. Answers must be
// queued before the click that needs them, since the handlers run inside that click. A few tests
// open the real TQtDialogs instead and answer from a timer while the dialog blocks. Helpers at the
// top build expected strings, find pixels and switch the process locale for the tests on names
// that are not UTF-8.
std::string Bytes(const QString& s) {
  return QFile::encodeName(s).toStdString();
}

// Creates or empties the file and writes one short line. A failed QVERIFY2 returns from this
// helper only: the failure is recorded, but the calling test runs on. The parent folder must exist
// already, as opening a file makes no folders.
void Touch(const QString& path) {
  QFile file(path);
  QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
  file.write("Text.\n");
}

// The entries' paths and check marks, as "path" or "path [ ]".
QStringList Entries(const TForm1& form) {
  // Entries come out in list order, by the stored path and not by the text shown. An entry that is
  // not fully checked gets the " [ ]" suffix, so Entries(f).filter(" [ ]").size() counts the
  // unchecked ones in the tests below.
  QStringList out;
  for (int i = 0; i < form.clbFileList->count(); ++i) {
    const QListWidgetItem* item = form.clbFileList->item(i);
    out << QString::fromStdString(TForm1::EntryPath(item)) +
               (item->checkState() == Qt::Checked ? QString() : QStringLiteral(" [ ]"));
  }
  return out;
}

// The exact wording of the status line. Status(1, 2) gives "1 file(s) selected, 2 file(s) in the
// list."; the first arg fills the lowest marker, so the order n, m matters.
QString Status(int n, int m) {
  return QStringLiteral("%1 file(s) selected, %2 file(s) in the list.").arg(n).arg(m);
}

// Where a click toggles an entry's check box, as the style draws it.
QPoint CheckBoxCentre(TCheckListBox* list, int row) {
  // Builds the same kind of option an item view hands to its style, then asks the style for the
  // indicator's rectangle. The entry's rectangle is in viewport coordinates, so the point returned
  // must be clicked on list->viewport(), not on the list itself.
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualItemRect(list->item(row));
  // Without HasCheckIndicator the style lays out no check box and the rectangle comes back empty.
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = list->item(row)->text();
  option.font = list->font();
  option.fontMetrics = QFontMetrics(option.font);
  const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                                  list->viewport());
  return box.center();
}

// Whether box shows its frame on all four sides in a picture of top: the
// outermost device pixels half way along each side have the top side's
// colour, and it is not the colour just inside.
void VerifyFramedOnEverySide(QWidget* top, QWidget* box) {
  // The picture is in device pixels while widget places are in logical ones, so the box's place is
  // multiplied by the picture's ratio before pixels are read.
  const QImage shot = top->grab().toImage();
  const double scale = shot.devicePixelRatio();
  const QRectF place(QPointF(box->mapTo(top, QPoint(0, 0))) * scale, QSizeF(box->size()) * scale);
  // Rounds inwards so that the pixels tested lie wholly inside the box. At a scale of 1.5, a box
  // at x 11 with width 201 spans 16.5 to 318: left becomes 17 and right becomes 317. Rounding
  // outwards could read a neighbour's pixel.
  const int left = static_cast<int>(std::ceil(place.left())),
            top_ = static_cast<int>(std::ceil(place.top())),
            right = static_cast<int>(std::floor(place.right())) - 1,
            bottom = static_cast<int>(std::floor(place.bottom())) - 1;
  const int midX = (left + right) / 2, midY = (top_ + bottom) / 2;
  const QColor frame = shot.pixelColor(midX, top_);
  // This check gives the three after it their meaning: a box with no border would have one colour
  // everywhere, and its sides would all match each other. The inner sample is three pixels down,
  // past a thin frame line.
  QVERIFY2(frame != shot.pixelColor(midX, top_ + 3), qPrintable(box->objectName()));
  QCOMPARE(shot.pixelColor(left, midY), frame);
  QCOMPARE(shot.pixelColor(midX, bottom), frame);
  QCOMPARE(shot.pixelColor(right, midY), frame);
}

// Switches LC_CTYPE to zh_CN.GB18030 for as long as it lives: the system's
// (scripts/install-deps.sh makes it), else one built into a scratch folder.
class TGb18030Locale {
 public:
  // The name setlocale returns is copied into a string at once, because a later setlocale call may
  // overwrite the buffer it points to.
  TGb18030Locale() : FPrevious(std::setlocale(LC_CTYPE, nullptr)) {
    if (std::setlocale(LC_CTYPE, "zh_CN.GB18030")) {
      FActive = true;
      return;
    }
    // The fallback compiles the locale into the scratch folder. The path is quoted for the shell
    // and the output is thrown away, so the exit status is what tells success from failure.
    const QByteArray build = "localedef -i zh_CN -f GB18030 '" +
                             QFile::encodeName(FScratch.path()) +
                             "/zh_CN.GB18030' > /dev/null 2>&1";
    if (std::system(build.constData()) != 0) return;
    // The C library looks for compiled locales under LOCPATH, so the variable must be set before
    // the second setlocale call or the new locale is not found.
    qputenv("LOCPATH", QFile::encodeName(FScratch.path()));
    FActive = std::setlocale(LC_CTYPE, "zh_CN.GB18030") != nullptr;
  }
  // This body runs before the members are destroyed, so the process has left the scratch locale by
  // the time FScratch deletes the folder holding it.
  ~TGb18030Locale() {
    std::setlocale(LC_CTYPE, FPrevious.c_str());
    qunsetenv("LOCPATH");
  }
  bool Active() const { return FActive; }

 private:
  std::string FPrevious;
  QTemporaryDir FScratch;
  bool FActive = false;
};

// A macro and not a function, because QSKIP returns from the function it stands in: here that must
// be the test itself. The guard is declared in the test's own scope, so the locale stays switched
// until the test ends and is restored on every way out.
#define USE_GB18030_LOCALE(guard)                                                                  \
  TGb18030Locale guard;                                                                            \
  if (!guard.Active())                                                                             \
  QSKIP("zh_CN.GB18030 cannot be made here: localedef -i zh_CN -f GB18030 failed (the locales "    \
        "package is missing?)")

// "中文" and "中" in GB18030.
const std::string ChineseGb = "\xD6\xD0\xCE\xC4";
const std::string MiddleGb = "\xD6\xD0";

// Runs answer on the first modal dialog that opens, once the event loop
// shows it.
void WhenModalShown(QObject* context, std::function<void(QWidget*)> answer) {
  // Must be called before the dialog is opened, since opening it blocks the caller. The dialog
  // runs an event loop of its own, which keeps this timer firing every 10 ms until the answer
  // closes the dialog.
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, context, [poll, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog can be the active modal widget before it is on screen; the poll then waits for the
    // next tick.
    if (!modal || !modal->isVisible()) return;
    // Stopped before answering, because the answer may run events of its own and the timer would
    // then answer a second time. deleteLater is used because this function belongs to the timer's
    // own connection and is still running.
    poll->stop();
    poll->deleteLater();
    answer(modal);
  });
  poll->start(10);
}

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row. FRoot
// lives for the whole run: folders made under the same name in two tests are one folder, and the
// files of both add up in it.
class TWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir FRoot;
  // Replaced for each test and each data row, so no test sees the list or settings another one
  // left.
  std::unique_ptr<TForm1> FForm;
  // Borrowed from the form, which owns the dialogs. It dangles once FForm is reset, until the next
  // init sets it again.
  TScriptedDialogs* FDialogs = nullptr;

  // A fresh, shown window with scripted dialogs.
  TForm1& Form() { return *FForm; }
  TScriptedDialogs& Dialogs() { return *FDialogs; }

  // A folder under the test's root holding the given entries; a name
  // ending in "/" becomes a sub-folder.
  QString MakeFolder(const QString& name, const QStringList& entries) {
    // mkpath makes missing parents and is content with a folder that exists, so calling this again
    // with the same name only adds entries or rewrites them. A file inside a sub-folder needs that
    // sub-folder listed before it, as in "sub/" then "sub/deep.txt".
    const QString folder = FRoot.filePath(name);
    QDir().mkpath(folder);
    for (const QString& entry : entries) {
      if (entry.endsWith(QLatin1Char('/')))
        QDir().mkpath(folder + QLatin1Char('/') + entry);
      else
        Touch(folder + QLatin1Char('/') + entry);
    }
    return folder;
  }

  // A real drag over the list and a drop of the paths, as a file manager
  // sends them. True when the list took the drop.
  bool Drop(const QStringList& paths) {
    // Sends the two events by hand to the viewport, where an item view receives its drags. The
    // events hold only a pointer to data; sendEvent returns after they are handled, so the local
    // object lives long enough.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget* target = Form().clbFileList->viewport();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // A refused enter event means that no drop would follow in real use, so none is sent. True
    // says that the list accepted the drop, not that it added anything: a drop of a lone .doc file
    // returns true as well.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  void Choose(const QString& folder) {
    // Queues the folder that the dialog will give back, then clicks, and the whole choice is
    // finished when the click returns. When the list already has entries the program also asks
    // whether to clear it, so a Confirmations answer has to be queued before this call.
    Dialogs().Folders.push_back(Bytes(folder));
    QTest::mouseClick(Form().btnChoseText, Qt::LeftButton);
  }

 private slots:
  void init() {
    // SelectedCount is a global that outlives the form, so the count from the previous test is
    // cleared here.
    SelectedCount = 0;
    auto dialogs = std::make_unique<TScriptedDialogs>();
    // The plain pointer is taken before the move, as the unique_ptr is empty after it.
    FDialogs = dialogs.get();
    FForm = std::make_unique<TForm1>(LocaleTextMode(), std::move(dialogs));
    FForm->show();
    // Clicks, geometry and pictures need a window that is really on screen, so no test begins
    // before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  }

  void cleanup() {
    // Read before the form is destroyed, because the dialogs go with it. A dialog that came up
    // without a scripted answer fails the test here even when all of its own checks passed.
    QVERIFY2(Dialogs().Unexpected.isEmpty(), qPrintable(Dialogs().Unexpected.join(", ")));
    FForm.reset();
    // With the form gone no window may still be visible: a dialog left open could take the focus
    // or the clicks meant for the next test.
    for (QWidget* w : QApplication::topLevelWidgets())
      QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + " left open"));
  }

  void startsMaximisedOnTheSegmenterTab() {
    TForm1& f = Form();
    QCOMPARE(f.windowTitle(), QStringLiteral("Quorvel 1.0"));
    QVERIFY(f.windowState() & Qt::WindowMaximized);
    QCOMPARE(f.PageControl1->currentWidget(), f.tabSettings);
    QCOMPARE(f.PageControl1->tabText(0), QStringLiteral("Sentence Segmenter"));
    QCOMPARE(f.PageControl1->tabText(1), QStringLiteral("Abbreviations"));
    QCOMPARE(f.PageControl1->tabText(2), QStringLiteral("About"));
    QCOMPARE(f.lblDir->text(), QString());
    QCOMPARE(f.lblFileInfo->text(), QString());
    QCOMPARE(f.clbFileList->count(), 0);
    QCOMPARE(SelectedCount, 0);
    // Only Choose Text(s), the list, the settings and the tabs react.
    QVERIFY(f.btnChoseText->isEnabled());
    QVERIFY(f.clbFileList->isEnabled());
    QVERIFY(!f.lblDir->isEnabled());
    QVERIFY(!f.plSettings->isEnabled());
    QVERIFY(!f.edtFileFilter->isEnabled());
    QVERIFY(!f.btnSelAll->isEnabled());
    QVERIFY(!f.btnClearSel->isEnabled());
    // The button sits in the disabled panel, so isEnabled would be false whatever its own state.
    // isEnabledTo leaves the panel out and shows that the button itself is off, because the filter
    // box is still empty.
    QVERIFY(!f.btnFilter->isEnabledTo(f.plSettings));
    QVERIFY(!f.btnSeg->isEnabled());
    // isHidden reads the bar's own flag, so the result does not depend on whether its parents are
    // shown.
    QVERIFY(f.ProgressBar1->isHidden());
    for (QCheckBox* box :
         {f.ckbOneFile, f.cbxLineNo, f.cbxSenTag, f.cbxExtended, f.cbxParagraphs}) {
      QVERIFY(box->isEnabled());
      QVERIFY(!box->isChecked());
    }
    QVERIFY(f.cbxLanguage->isEnabled());
    QCOMPARE(f.ChosenLanguage(), "en");
    // The folder label's is the only tooltip.
    QCOMPARE(f.lblDir->toolTip(), QStringLiteral("Double click will open the folder"));
    // The search goes down through all descendants, so a tooltip added anywhere in the window
    // fails here and its text is printed.
    for (QWidget* w : f.findChildren<QWidget*>())
      if (w != f.lblDir) QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->toolTip()));
  }

  // The rows hold the exact captions, blanks and line breaks included, since a trailing blank is
  // easily lost in an edit. The member column is a key into the map that controlTexts builds.
  void controlTexts_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::newRow("btnChoseText") << "btnChoseText"
                                  << "Choose Text(s)";
    QTest::newRow("btnFilter") << "btnFilter"
                               << "Filter";
    QTest::newRow("btnSelAll") << "btnSelAll"
                               << "Select All";
    QTest::newRow("btnClearSel") << "btnClearSel"
                                 << "Clear Selection";
    QTest::newRow("GroupBox1: a blank at each end") << "GroupBox1"
                                                    << " Settings ";
    QTest::newRow("ckbOneFile") << "ckbOneFile"
                                << "Save Results as One File";
    QTest::newRow("cbxLineNo") << "cbxLineNo"
                               << "Add Line Numbers";
    QTest::newRow("cbxSenTag: ends in a blank") << "cbxSenTag"
                                                << "Add Begin/End Tags ";
    QTest::newRow("lblLanguage") << "lblLanguage"
                                 << "Language:";
    QTest::newRow("cbxExtended") << "cbxExtended"
                                 << "Use Extended Rules";
    QTest::newRow("cbxParagraphs") << "cbxParagraphs"
                                   << "Join Hard-Wrapped Lines";
    QTest::newRow("btnSeg") << "btnSeg"
                            << "Segment Now!";
    QTest::newRow("RzLabel4: full-width colon, trailing blank")
        << "RzLabel4" << QStringLiteral("Version\uFF1A" QUORVEL_VERSION " ");
    QTest::newRow("RzLabel3") << "RzLabel3"
                              << "Release Date: 2010-3-21\n\n ";
    // The run of blanks is built by count, as 44 blanks in a literal could not be checked by eye.
    QTest::newRow("RzLabel6: 44 blanks, period, break, three blanks")
        << "RzLabel6"
        << QStringLiteral("Bug reports will be highly appreciated and should be sent to") +
               QString(44, QLatin1Char(' ')) + QStringLiteral(".\n   ");
    QTest::newRow("RzLabel5: empty") << "RzLabel5"
                                     << "";
  }

  void controlTexts() {
    QFETCH(QString, member);
    QFETCH(QString, text);
    TForm1& f = Form();
    // Every row builds the whole map and looks up one key. at throws for a key that is not there,
    // so a new row needs a matching entry here.
    const std::map<QString, QString> texts = {
        {"btnChoseText", f.btnChoseText->text()},   {"btnFilter", f.btnFilter->text()},
        {"btnSelAll", f.btnSelAll->text()},         {"btnClearSel", f.btnClearSel->text()},
        {"GroupBox1", f.GroupBox1->title()},        {"ckbOneFile", f.ckbOneFile->text()},
        {"cbxLineNo", f.cbxLineNo->text()},         {"cbxSenTag", f.cbxSenTag->text()},
        {"cbxExtended", f.cbxExtended->text()},     {"btnSeg", f.btnSeg->text()},
        {"cbxParagraphs", f.cbxParagraphs->text()}, {"RzLabel4", f.RzLabel4->text()},
        {"RzLabel3", f.RzLabel3->text()},           {"RzLabel6", f.RzLabel6->text()},
        {"RzLabel5", f.RzLabel5->text()},           {"lblLanguage", f.lblLanguage->text()},
    };
    QCOMPARE(texts.at(member), text);
  }

  void aboutPage() {
    TForm1& f = Form();
    const QString about = f.RzLabel1->text();
    QVERIFY(about.startsWith(QStringLiteral("Quorvel 1.0 ")));
    QVERIFY(about.contains(QStringLiteral(
        "This tool converts any loaded English plain text(s) into one sentence per line format. "
        "We have maximize our effort to ignore abbreviations like Dr., Mr., Mrs., B.C. as")));
    QVERIFY(about.contains(QStringLiteral("named \"abbrev.ini\". In that case")));
    QVERIFY(about.endsWith(
        QStringLiteral("characters will upset the software.\n\nPlease cite the program as:")));
    QVERIFY(f.memoInfo->isReadOnly());
    QCOMPARE(f.memoInfo->toPlainText().count(QLatin1Char('\n')), 2); // three lines
    QVERIFY(!f.Image1->pixmap().isNull());
    QVERIFY(!f.windowIcon().isNull());
    // availableSizes lists the pictures the icon really carries, so each size must be present as
    // such and not merely be reachable by scaling.
    for (int size : {16, 24, 32, 48})
      QVERIFY(f.windowIcon().availableSizes().contains(QSize(size, size)));
  }

  // The Latin fonts have no full-width colon: one of the label's fallback
  // families must, or the page shows a box for it.
  void theFullWidthColonHasAFont() {
    const QFont font = Form().RzLabel4->font();
    bool drawn = false;
    for (const QString& family : font.families()) {
      QFont one(family);
      one.setPointSizeF(font.pointSizeF());
      // When a family is not installed, Qt quietly substitutes another one. Comparing the family
      // actually used with the one asked for keeps a substitute's glyph from counting. One fitting
      // family is enough, hence the |=.
      drawn |= QFontInfo(one).family() == family && QFontMetrics(one).inFontUcs4(0xFF1A);
    }
    QVERIFY2(drawn, qPrintable(font.families().join(QStringLiteral(", "))));
  }

  // «Can't load "abbrev.ini"!» alone made a box narrower than its caption.
  void aShortMessageLeavesRoomForTheCaption() {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QStringLiteral("Can't load \"a\"!"),
                    QMessageBox::Ok);
    // The order matters: FitCaption has to act on the box before adjustSize gives it its final
    // size. The width is then measured against the title in bold, with 100 pixels to spare beside
    // it.
    FitCaption(box);
    box.adjustSize();
    QFont caption = QApplication::font();
    caption.setBold(true);
    QVERIFY(box.width() > QFontMetrics(caption).horizontalAdvance(ApplicationTitle()) + 100);
  }

  // Run at 96 and at 144 dpi (QT_FONT_DPI), and at a scale factor of 1.5
  // (QT_SCALE_FACTOR): the list's frame and the sample boxes' borders show
  // on all four sides, as drawn in their pages (at a device pixel ratio of
  // 1.5 the list lost its right and bottom lines, the boxes their borders).
  void theFileListIsFramedOnEverySide() {
    TForm1& f = Form();
    // Whole device pixels, whatever the scale asked for.
    QCOMPARE(f.devicePixelRatioF(), std::floor(f.devicePixelRatioF()));
    // Eighty entries are more than the list can show at these window heights, so the frame is
    // checked on a list that scrolls.
    for (int i = 0; i < 80; ++i)
      f.clbFileList->addItem(QStringLiteral("/tmp/chapter%1.txt").arg(i));
    // Odd and even sizes: at a fractional scale the list's far edges fall
    // between device pixels in some of them.
    f.showNormal();
    for (const QSize size : {QSize(900, 600), QSize(901, 601), QSize(960, 600), QSize(961, 603)}) {
      f.resize(size);
      // Lets the new size reach the layouts before a picture is taken.
      QCoreApplication::processEvents();
      f.PageControl1->setCurrentWidget(f.tabSettings);
      VerifyFramedOnEverySide(&f, f.clbFileList);
      // No control ends past its parent's edge, which would cut its frame.
      for (QWidget* control : f.tabSettings->findChildren<QWidget*>())
        if (control->isVisibleTo(f.tabSettings) && control->parentWidget() == f.plSettings)
          QVERIFY2(f.plSettings->rect().contains(control->geometry()),
                   qPrintable(control->metaObject()->className()));
      // Each page is brought to the front before its picture is taken, because a page that is not
      // current is hidden and would not appear in it.
      f.PageControl1->setCurrentWidget(f.tabAbbrev);
      VerifyFramedOnEverySide(&f, f.tabAbbrev->memoSample);
      VerifyFramedOnEverySide(&f, f.tabAbbrev->memoPreview);
    }
    f.PageControl1->setCurrentWidget(f.tabSettings);
  }

  // The program's folder when the user can write there and it is none of
  // the system's; else the working folder, else home. Folders that do not
  // exist stand for ones the user cannot write to.
  void dialogsStartWhereTheUserCanWrite_data() {
    // P and W stand for the program's and the working folder, both made under the scratch root,
    // and H for home. P/gone and W/gone are never created, which makes them the folders that
    // cannot be written to.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a build folder") << "P"
                                    << "W"
                                    << "P";
    QTest::newRow("/usr/bin") << "/usr/bin"
                              << "W"
                              << "W";
    QTest::newRow("/usr/local/bin") << "/usr/local/bin"
                                    << "W"
                                    << "W";
    QTest::newRow("/usr itself") << "/usr"
                                 << "W"
                                 << "W";
    QTest::newRow("/bin") << "/bin"
                          << "W"
                          << "W";
    QTest::newRow("/sbin") << "/sbin"
                           << "W"
                           << "W";
    QTest::newRow("under /opt") << "/opt/quorvel/bin"
                                << "W"
                                << "W";
    QTest::newRow("a name that only begins like /usr") << "P/usrlocal"
                                                       << "W"
                                                       << "P/usrlocal";
    QTest::newRow("not writable") << "P/gone"
                                  << "W"
                                  << "W";
    QTest::newRow("system, working folder not writable") << "/usr/bin"
                                                         << "W/gone"
                                                         << "H";
    QTest::newRow("not writable either") << "P/gone"
                                         << "W/gone"
                                         << "H";
  }

  void dialogsStartWhereTheUserCanWrite() {
    QFETCH(QString, program);
    QFETCH(QString, working);
    QFETCH(QString, expected);
    // mkpath makes P on the way to P/usrlocal, so one call provides both program folders that the
    // rows expect to be writable.
    QVERIFY(QDir().mkpath(FRoot.filePath("P/usrlocal")));
    QVERIFY(QDir().mkpath(FRoot.filePath("W")));
    // Turns a row's short name into a path: "W/gone" becomes a path under the scratch root, "H"
    // the home folder given below, and "/usr/bin" stays as it is. The expected column goes through
    // the same function, so both sides of the comparison are spelled alike.
    auto real = [this](QString name) {
      if (name.startsWith(QLatin1Char('P')) || name.startsWith(QLatin1Char('W')))
        return Bytes(FRoot.filePath(name));
      return name == QLatin1String("H") ? std::string("/home/someone") : Bytes(name);
    };
    QCOMPARE(DialogStartFolder(real(program), real(working), "/home/someone"), real(expected));
  }

  // In a build, the program's folder is the user's: Choose Text(s) opens
  // there.
  void chooseOpensInTheProgramsFolder() {
    Choose(MakeFolder("any", {"a.txt"}));
    // One click must open exactly one folder dialog, and it starts at the folder this test program
    // runs from. That folder has to be writable and outside the system's folders for the first
    // choice to apply.
    QCOMPARE(Dialogs().FolderDialogsOpenedAt,
             std::vector<std::string>{Bytes(QCoreApplication::applicationDirPath())});
  }

  // The languages by their English names, English first and chosen, Auto
  // last; every one but English is cut by the extended rules, so while one
  // is chosen Use Extended Rules is checked and greyed, and English gives
  // the box back as the user left it.
  void theLanguageBoxTakesTheExtendedRulesForEveryLanguageButEnglish_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("leftOn");
    QTest::newRow("German, the box left off") << QByteArray("de") << false;
    QTest::newRow("Chinese, the box left on") << QByteArray("zh") << true;
    QTest::newRow("Auto, the box left off") << QByteArray("auto") << false;
  }

  void theLanguageBoxTakesTheExtendedRulesForEveryLanguageButEnglish() {
    QFETCH(QByteArray, code);
    QFETCH(bool, leftOn);
    TForm1& f = Form();
    QStringList titles;
    for (int i = 0; i < f.cbxLanguage->count(); ++i) titles << f.cbxLanguage->itemText(i);
    QCOMPARE(titles, QStringList({"English", "German", "French", "Spanish", "Portuguese", "Russian",
                                  "Chinese", "Japanese", "Auto"}));
    QCOMPARE(f.cbxLanguage->currentText(), QStringLiteral("English"));
    // Sets the user's own choice while English is current; the form has to remember it while the
    // box is forced on.
    f.cbxExtended->setChecked(leftOn);
    f.cbxLanguage->setCurrentIndex(f.cbxLanguage->findData(code));
    QCOMPARE(f.ChosenLanguage(), code.toStdString());
    QVERIFY(f.cbxExtended->isChecked());
    QVERIFY(!f.cbxExtended->isEnabled());
    // From one such language to another the box stays as it is.
    f.cbxLanguage->setCurrentIndex(f.cbxLanguage->findData(QByteArray("fr")));
    QVERIFY(f.cbxExtended->isChecked());
    QVERIFY(!f.cbxExtended->isEnabled());
    f.cbxLanguage->setCurrentIndex(0);
    QCOMPARE(f.ChosenLanguage(), "en");
    QCOMPARE(f.cbxExtended->isChecked(), leftOn);
    QVERIFY(f.cbxExtended->isEnabled());
    QVERIFY(Dialogs().Messages.isEmpty());
  }

  void tabOrder() {
    TForm1& f = Form();
    // Thirteen controls in the order Tab should visit them, compared as twelve neighbouring pairs.
    // Only the focus policy is looked at, not whether a control is enabled, so the test works
    // although most of them start greyed.
    const QList<QWidget*> expected = {f.btnChoseText, f.clbFileList, f.btnFilter,   f.edtFileFilter,
                                      f.btnClearSel,  f.btnSelAll,   f.ckbOneFile,  f.cbxLineNo,
                                      f.cbxSenTag,    f.cbxLanguage, f.cbxExtended, f.cbxParagraphs,
                                      f.btnSeg};
    // The next control the Tab key can reach; labels take no focus.
    auto next = [](QWidget* w) {
      // The focus chain is a ring through all widgets of the window, with labels and containers
      // among them. Stepping until one has the TabFocus bit always ends, as the start itself is
      // such a control.
      do w = w->nextInFocusChain();
      while (!(w->focusPolicy() & Qt::TabFocus));
      return w;
    };
    for (qsizetype i = 0; i + 1 < expected.size(); ++i)
      QCOMPARE(next(expected[i]), expected[i + 1]);
    QCOMPARE(f.ProgressBar1->focusPolicy(), Qt::NoFocus);
  }

  void resizeKeepsControlsAnchored() {
    TForm1& f = Form();
    f.setWindowState(Qt::WindowNoState);
    f.resize(772, 487);
    // The window manager applies the new state and size in its own time, so the test retries until
    // the size arrives instead of comparing at once.
    QTRY_COMPARE(f.size(), QSize(772, 487));
    QCOMPARE(f.geometry().topLeft(), f.screen()->geometry().topLeft());
    QTRY_COMPARE(f.PageControl1->size(), QSize(772, 487));
    // At the design size the controls anchored to the top left stand at
    // their design places.
    QCOMPARE(f.btnChoseText->geometry(), QRect(12, 12, 99, 23));
    QCOMPARE(f.clbFileList->pos(), QPoint(12, 40));
    QCOMPARE(f.ProgressBar1->pos(), QPoint(117, 14));
    QCOMPARE(f.lblDir->pos(), QPoint(117, 17));
    QCOMPARE(f.edtFileFilter->geometry(), QRect(9, 2, 121, 21));
    QCOMPARE(f.btnSelAll->size(), QSize(77, 23));
    QCOMPARE(f.btnSeg->size(), QSize(178, 61));
    QCOMPARE(f.GroupBox1->size(), QSize(209, 174));

    // read fills this by position, so the fields and the list of geometries there must keep the
    // same order.
    struct TPlace {
      QRect List, Bar, Panel, Group, Seg, SelAll, ClearSel, Filter, FilterBox;
    };
    auto read = [&f] {
      return TPlace{
          f.clbFileList->geometry(), f.ProgressBar1->geometry(), f.plSettings->geometry(),
          f.GroupBox1->geometry(),   f.btnSeg->geometry(),       f.btnSelAll->geometry(),
          f.btnClearSel->geometry(), f.btnFilter->geometry(),    f.edtFileFilter->geometry()};
    };
    const TPlace small = read();
    const QSize page = f.tabSettings->size();

    f.resize(1000, 700);
    QTRY_COMPARE(f.size(), QSize(1000, 700));
    // 228 and 213 are the growth from 772 x 487 to 1000 x 700. The page has to take up all of it,
    // and waiting for that ensures the layout is done before the places are read again.
    QTRY_COMPARE(f.tabSettings->size(), page + QSize(228, 213));
    const TPlace large = read();
    // The list grows both ways; the progress strip and the panel widen.
    QCOMPARE(large.List, small.List.adjusted(0, 0, 228, 213));
    QCOMPARE(large.Bar, small.Bar.adjusted(0, 0, 228, 0));
    QCOMPARE(large.Panel, small.Panel.adjusted(0, 213, 228, 213));
    // Settings to the top right, Segment Now! to the bottom right.
    QCOMPARE(large.Group, small.Group.translated(228, 0));
    QCOMPARE(large.Seg, small.Seg.translated(228, 213));
    // In the panel: Select All and Clear Selection keep to its right end,
    // the filter box and Filter to its left end.
    QCOMPARE(large.SelAll, small.SelAll.translated(228, 0));
    QCOMPARE(large.ClearSel, small.ClearSel.translated(228, 0));
    QCOMPARE(large.Filter, small.Filter);
    QCOMPARE(large.FilterBox, small.FilterBox);
  }

  // At the design size (and at 144 dpi, in the second run) the status line
  // shows every word: wrapped into the room left of Select All when one
  // line is too long for it, never under the buttons or cut by the panel.
  void theStatusLineShowsItsWholeText() {
    QStringList names;
    for (int i = 0; i < 12; ++i) names << QStringLiteral("chapter%1.txt").arg(i);
    const QString folder = MakeFolder("twelve", names);
    TForm1& f = Form();
    // The design size in this screen's pixels: the layout scales with its dpi.
    const double scale = f.logicalDpiY() / 96.0;
    f.setWindowState(Qt::WindowNoState);
    f.resize(QSize(772, 487) * scale);
    QTRY_COMPARE(f.size(), QSize(772, 487) * scale);
    Choose(folder);
    TStatusLine* line = f.lblFileInfo;
    // Checks that the label is high enough for its wrapped text, ends left of Select All and above
    // the panel's lower edge, and is not clipped by a parent. A failure inside returns from this
    // function only, so later checks still run.
    auto showsAll = [&](const QString& text) {
      QCOMPARE(line->text(), text);
      QVERIFY(line->height() >= line->heightForWidth(line->width()));
      QVERIFY(line->geometry().right() < f.btnSelAll->x());
      QVERIFY(line->geometry().bottom() < f.plSettings->height());
      // What the window shows of the label is all of it.
      QCOMPARE(line->visibleRegion().boundingRect(), line->rect());
    };
    showsAll(Status(12, 12));
    // Too long for one line here: it wraps, and takes the room it has.
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) > line->width());
    QVERIFY(line->height() > line->fontMetrics().height());
    // A double click's message, longer still (a click, then the second).
    const QRect entry = f.clbFileList->visualItemRect(f.clbFileList->item(0));
    // Near the right end of the entry, away from the check box, so that the clicks change no mark
    // and the count stays as it was.
    const QPoint at(entry.right() - 10, entry.center().y());
    QTest::mouseClick(f.clbFileList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(f.clbFileList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    showsAll(QStringLiteral("No results for chapter0.txt yet: tick it and segment it first."));
    // A wider window gives the room back: one line again.
    f.resize(QSize(1200, 487) * scale);
    QTRY_COMPARE(f.size(), QSize(1200, 487) * scale);
    QTest::mouseClick(f.btnClearSel, Qt::LeftButton);
    QCOMPARE(line->text(), Status(0, 12));
    QCOMPARE(line->height(), line->heightForWidth(line->width()));
    // The label is one pixel wider than its text and lower than two lines, so it has gone back to
    // a single line and does not keep the wrapped size.
    QCOMPARE(line->width(), line->fontMetrics().horizontalAdvance(line->text()) + 1);
    QVERIFY(line->height() < 2 * line->fontMetrics().height());
  }

  void chooseListsTextFilesOfEveryKind() {
    const QString folder =
        MakeFolder("mixed", {"b.txt", "A.TXT", ".hidden.txt", "notes.txt/", "readme.md",
                             "c.txt.bak", "sub/", "sub/deep.txt", ".txt"});
    // Nine entries go in and five come out. The other extensions and "sub" are left out, and
    // "sub/deep.txt" shows that the search does not go down into sub-folders.
    Choose(folder);
    TForm1& f = Form();
    QCOMPARE(Dialogs().FolderDialogsOpenedAt,
             std::vector<std::string>{Bytes(QCoreApplication::applicationDirPath())});
    QVERIFY(Dialogs().Questions.isEmpty());
    // Case-blind name order; the sub-folder named like a text file is listed.
    QCOMPARE(Entries(f), (QStringList{folder + "/.hidden.txt", folder + "/.txt", folder + "/A.TXT",
                                      folder + "/b.txt", folder + "/notes.txt"}));
    QCOMPARE(f.lblDir->text(), folder);
    QVERIFY(f.lblDir->isEnabled());
    QVERIFY(f.plSettings->isEnabled());
    QCOMPARE(f.lblFileInfo->text(), Status(5, 5));
    QCOMPARE(SelectedCount, 5);
    QVERIFY(f.btnSeg->isEnabled());
  }

  void chooseAgainWithNoReportsEveryListedFile() {
    const QString folder = MakeFolder("two", {"a.txt", "b.txt"});
    Choose(folder);
    TForm1& f = Form();
    f.clbFileList->item(0)->setCheckState(Qt::Unchecked);
    // Starts with no current entry, so that the row recorded during each box tells how far the
    // program has got.
    f.clbFileList->setCurrentRow(-1);
    Dialogs().Confirmations.push_back(false);
    int currentWhileShown = -2;
    QList<int> currents;
    // Runs while any box is open. The three values recorded below belong to the question, the
    // first message and the second message, in that order.
    Dialogs().WhileBoxShown = [&] { currents << f.clbFileList->currentRow(); };
    Choose(folder);
    QCOMPARE(Dialogs().Questions, QStringList{"Clear the file list?"});
    QCOMPARE(Dialogs().Messages,
             (QStringList{"The file \"" + folder + "/a.txt\" has already in the list!",
                          "The file \"" + folder + "/b.txt\" has already in the list!"}));
    // Each existing entry became current in turn, after its message.
    QCOMPARE(currents, (QList<int>{-1, -1, 0}));
    Q_UNUSED(currentWhileShown);
    QCOMPARE(f.clbFileList->currentRow(), 1);
    // A refused duplicate leaves the entry as it was: a.txt keeps its cleared mark, and the status
    // counts one of two.
    QCOMPARE(Entries(f), (QStringList{folder + "/a.txt [ ]", folder + "/b.txt"}));
    QCOMPARE(f.lblFileInfo->text(), Status(1, 2));
    QCOMPARE(SelectedCount, 1);
  }

  void aDroppedFolderIsListedAsIfChosen() {
    const QString folder = MakeFolder("dropped", {"b.txt", "A.TXT", "notes.doc", "sub/"});
    QVERIFY(Drop({folder}));
    TForm1& f = Form();
    QCOMPARE(Entries(f), (QStringList{folder + "/A.TXT", folder + "/b.txt"}));
    QCOMPARE(f.lblDir->text(), folder);
    QVERIFY(f.plSettings->isEnabled());
    QCOMPARE(f.lblFileInfo->text(), Status(2, 2));
    QCOMPARE(SelectedCount, 2);
    // Nothing was in the list, so there was nothing to clear and no question to ask.
    QVERIFY(Dialogs().Questions.isEmpty());
  }

  // One question per drop, then the same reports as Choose Text(s) gives;
  // dropped text files join the list, other files are passed over.
  void aDropOntoAListAsksOnceAndReportsWhatIsListed() {
    const QString folder = MakeFolder("first", {"a.txt"});
    const QString other = MakeFolder("other", {"c.txt", "d.doc"});
    Choose(folder);
    Dialogs().Confirmations.push_back(false);
    // One drop with a folder whose file is listed already, a new text file and a file of another
    // kind. The single No answers for all three, so asking once per path would need answers that
    // are not queued.
    QVERIFY(Drop({folder, other + "/c.txt", other + "/d.doc"}));
    QCOMPARE(Dialogs().Questions, QStringList{"Clear the file list?"});
    QCOMPARE(Dialogs().Messages,
             QStringList{"The file \"" + folder + "/a.txt\" has already in the list!"});
    TForm1& f = Form();
    QCOMPARE(Entries(f), (QStringList{folder + "/a.txt", other + "/c.txt"}));
    QCOMPARE(f.lblFileInfo->text(), Status(2, 2));
    // Yes clears the list first.
    Dialogs().Confirmations.push_back(true);
    QVERIFY(Drop({other + "/c.txt"}));
    QCOMPARE(Entries(f), QStringList{other + "/c.txt"});
    // Nothing to take: no question, nothing changes.
    QVERIFY(Drop({other + "/d.doc"}));
    // The count stays at two, for the earlier No and Yes. A drop with nothing to add leaves the
    // list alone and does not ask first.
    QCOMPARE(Dialogs().Questions.size(), 2);
    QCOMPARE(Entries(f), QStringList{other + "/c.txt"});
  }

  void chooseAgainWithYesRebuildsTheList() {
    const QString folder = MakeFolder("again", {"a.txt", "b.txt"});
    Choose(folder);
    TForm1& f = Form();
    // Clears all marks first, so the checked entries afterwards prove that the list was built anew
    // and not merely kept.
    QTest::mouseClick(f.btnClearSel, Qt::LeftButton);
    Dialogs().Confirmations.push_back(true);
    Choose(folder);
    QVERIFY(Dialogs().Messages.isEmpty());
    QCOMPARE(Entries(f), (QStringList{folder + "/a.txt", folder + "/b.txt"}));
    QCOMPARE(f.lblFileInfo->text(), Status(2, 2));
    QVERIFY(f.btnSeg->isEnabled());
  }

  void aPathDifferingOnlyInCaseCountsAsListed() {
    // Needs a file system that tells case apart, so that both files exist. Order decides which one
    // stays: A.txt is listed first, and a.txt is then refused with the same message as an exact
    // duplicate.
    const QString folder = MakeFolder("case", {"a.txt", "A.txt"});
    Choose(folder);
    QCOMPARE(Entries(Form()), QStringList{folder + "/A.txt"});
    QCOMPARE(Dialogs().Messages,
             QStringList{"The file \"" + folder + "/a.txt\" has already in the list!"});
  }

  void cancelOnFirstUseChangesNothing() {
    // An empty optional is how the script plays the user pressing Cancel.
    Dialogs().Folders.push_back(std::nullopt);
    QTest::mouseClick(Form().btnChoseText, Qt::LeftButton);
    TForm1& f = Form();
    QVERIFY(!f.lblDir->isEnabled());
    QVERIFY(!f.plSettings->isEnabled());
    QCOMPARE(f.lblFileInfo->text(), QString());
    QVERIFY(Dialogs().Questions.isEmpty());
  }

  void cancelWithEntriesRecounts() {
    Choose(MakeFolder("recount", {"a.txt", "b.txt", "c.txt"}));
    TForm1& f = Form();
    f.clbFileList->item(1)->setCheckState(Qt::Unchecked); // the program's own: no recount yet
    QCOMPARE(f.lblFileInfo->text(), Status(3, 3));
    // Changes the marks without a recount, so SelectedCount still says 3 on the next line while no
    // entry is checked. That stale count is what the cancelled dialog has to put right, giving 0
    // of 3.
    SetAllChecked(f.clbFileList, false);
    QCOMPARE(SelectedCount, 3);
    Dialogs().Folders.push_back(std::nullopt);
    QTest::mouseClick(f.btnChoseText, Qt::LeftButton);
    // The folder dialog comes before the question about clearing, so cancelling it ends the choice
    // without a question.
    QVERIFY(Dialogs().Questions.isEmpty());
    QCOMPARE(f.lblFileInfo->text(), Status(0, 3));
    QCOMPARE(SelectedCount, 0);
    QVERIFY(!f.btnSeg->isEnabled());
  }

  void aChoiceThatEmptiesTheListRecounts() {
    Choose(MakeFolder("full", {"a.txt"}));
    const QString empty = MakeFolder("empty", {"readme.md"});
    Dialogs().Confirmations.push_back(true);
    Choose(empty);
    TForm1& f = Form();
    QCOMPARE(f.clbFileList->count(), 0);
    QCOMPARE(SelectedCount, 0);
    // An emptied list reads as 0 of 0, unlike a window in which nothing was ever chosen, where the
    // status line is blank.
    QCOMPARE(f.lblFileInfo->text(), Status(0, 0));
    QVERIFY(!f.btnSeg->isEnabled());
  }

  void theQuestionComesEvenWhenTheFolderCannotBeRead() {
    const QString folder = MakeFolder("kept", {"a.txt"});
    Choose(folder);
    Dialogs().Confirmations.push_back(false);
    // This folder was never made. The question is asked before the folder is read, so it needs its
    // answer even though nothing can be added; No keeps the old entry.
    Choose(FRoot.filePath("gone"));
    QCOMPARE(Dialogs().Questions, QStringList{"Clear the file list?"});
    QCOMPARE(Entries(Form()), QStringList{folder + "/a.txt"});
  }

  void selectAllAndClearSelection() {
    Choose(MakeFolder("sel", {"a.txt", "b.txt", "c.txt"}));
    TForm1& f = Form();
    QTest::mouseClick(f.btnClearSel, Qt::LeftButton);
    QCOMPARE(Entries(f).filter(" [ ]").size(), 3);
    QCOMPARE(f.lblFileInfo->text(), Status(0, 3));
    QCOMPARE(SelectedCount, 0);
    QVERIFY(!f.btnSeg->isEnabled());
    QTest::mouseClick(f.btnSelAll, Qt::LeftButton);
    QCOMPARE(Entries(f).filter(" [ ]").size(), 0);
    QCOMPARE(f.lblFileInfo->text(), Status(3, 3));
    QCOMPARE(SelectedCount, 3);
    QVERIFY(f.btnSeg->isEnabled());
  }

  void filter_data() {
    // Patterns are matched against the whole path. "texts" therefore selects all three files,
    // because it is the name of the folder that filter makes for them.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("checked"); // names of the checked entries
    QTest::newRow("case-sensitive") << "abc" << QStringList{"abc.txt"};
    QTest::newRow("inline modifier turns case off")
        << "(?i)abc" << QStringList{"ABC2.txt", "abc.txt"};
    QTest::newRow("matches in the folder part")
        << "texts" << QStringList{"ABC2.txt", "abc.txt", "note.txt"};
    QTest::newRow("blanks at the ends are ignored") << "  note  " << QStringList{"note.txt"};
    QTest::newRow("blanks inside must match") << "no te" << QStringList{};
    QTest::newRow("anchored at the end of the path") << "C2\\.txt$" << QStringList{"ABC2.txt"};
  }

  void filter() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, checked);
    const QString folder = MakeFolder("texts", {"abc.txt", "ABC2.txt", "note.txt"});
    Choose(folder);
    TForm1& f = Form();
    // Gives the no-match rows a known current entry to hold on to.
    f.clbFileList->setCurrentRow(0);
    const QString labelBefore = f.lblDir->text();
    f.edtFileFilter->setText(pattern);
    QVERIFY(f.btnFilter->isEnabled());
    QTest::mouseClick(f.btnFilter, Qt::LeftButton);
    // Works out the expected marks from the list itself, so the rows need not follow its order.
    // For "(?i)abc" two of three entries match and note.txt sorts last, so lastMatch is 1
    // whichever of the two comes first.
    QStringList expected;
    int lastMatch = -1;
    for (int i = 0; i < f.clbFileList->count(); ++i) {
      const QString path = QString::fromStdString(TForm1::EntryPath(f.clbFileList->item(i)));
      const bool on = checked.contains(path.section('/', -1));
      expected << path + (on ? QString() : QStringLiteral(" [ ]"));
      if (on) lastMatch = i;
    }
    QCOMPARE(Entries(f), expected);
    QCOMPARE(SelectedCount, checked.size());
    QCOMPARE(f.lblFileInfo->text(), Status(static_cast<int>(checked.size()), 3));
    QCOMPARE(f.btnSeg->isEnabled(), !checked.isEmpty());
    if (lastMatch >= 0) {
      // The last match becomes the current entry, and the folder label follows it.
      QCOMPARE(f.clbFileList->currentRow(), lastMatch);
      QCOMPARE(f.lblDir->text(), folder);
    } else {
      // No match: the current entry and the folder label stay as they were.
      QCOMPARE(f.clbFileList->currentRow(), 0);
      QCOMPARE(f.lblDir->text(), labelBefore);
    }
    QVERIFY(Dialogs().Errors.isEmpty());
  }

  void enterInTheFilterBoxFilters() {
    Choose(MakeFolder("enter", {"one.txt", "two.txt"}));
    TForm1& f = Form();
    QTest::keyClicks(f.edtFileFilter, QStringLiteral("two"));
    QTest::keyClick(f.edtFileFilter, Qt::Key_Return);
    QCOMPARE(Entries(f).filter(" [ ]").size(), 1);
    QCOMPARE(SelectedCount, 1);
    QCOMPARE(f.edtFileFilter->text(), QStringLiteral("two"));
  }

  void blanksOnlyFilterDoesNothing() {
    Choose(MakeFolder("blank", {"one.txt", "two.txt"}));
    TForm1& f = Form();
    f.clbFileList->item(0)->setCheckState(Qt::Unchecked);
    QTest::keyClicks(f.edtFileFilter, QStringLiteral("   "));
    // Blanks do not count as a pattern, so the button stays off. Enter must do nothing as well:
    // the single cleared mark from above is still the only one.
    QVERIFY(!f.btnFilter->isEnabled());
    QTest::keyClick(f.edtFileFilter, Qt::Key_Return);
    QCOMPARE(Entries(f).filter(" [ ]").size(), 1);
    f.edtFileFilter->setText(QStringLiteral(" x "));
    QVERIFY(f.btnFilter->isEnabled());
    f.edtFileFilter->clear();
    QVERIFY(!f.btnFilter->isEnabled());
  }

  void filterOnAnEmptyListDoesNothing() {
    TForm1& f = Form();
    // Calls the handlers directly, because the panel is disabled while the list is empty and
    // clicks or keys would not reach them.
    f.btnFilterClick(f.btnFilter);
    char enter = '\r';
    // "*" alone is not a valid pattern, so an empty error list shows that the handler returns
    // before it compiles anything.
    f.edtFileFilter->setText(QStringLiteral("*"));
    f.edtFileFilterKeyPress(f.edtFileFilter, enter);
    QVERIFY(Dialogs().Errors.isEmpty());
    QCOMPARE(f.lblFileInfo->text(), QString());
  }

  void invalidPatternIsReportedAndRecounted() {
    Choose(MakeFolder("bad", {"a.txt", "b.txt"}));
    TForm1& f = Form();
    f.clbFileList->setCurrentRow(0);
    QString statusWhileShown;
    // Captures the status line while the error box is still open. It already says 0 of 2, so the
    // marks are cleared and counted before the user sees the message.
    Dialogs().WhileBoxShown = [&] { statusWhileShown = f.lblFileInfo->text(); };
    f.edtFileFilter->setText(QStringLiteral("*.txt"));
    QTest::mouseClick(f.btnFilter, Qt::LeftButton);
    // The message ends in ")", so no full stop is added.
    QCOMPARE(Dialogs().Errors, QStringList{"TRegExpr(comp): ?+*{ Follows Nothing (pos 1)"});
    QCOMPARE(Entries(f).filter(" [ ]").size(), 2);
    QCOMPARE(statusWhileShown, Status(0, 2));
    QCOMPARE(SelectedCount, 0);
    QVERIFY(!f.btnSeg->isEnabled());
    // The window goes on.
    f.edtFileFilter->setText(QStringLiteral("/a\\.txt"));
    QTest::keyClick(f.edtFileFilter, Qt::Key_Enter);
    QCOMPARE(SelectedCount, 1);
  }

  void catastrophicPatternEndsInAnError() {
    // A run of n letters can be split among the nested repeats in 2 to the power n - 1 ways, and
    // the "!" after them makes each attempt fail. With 240 letters the search could never finish,
    // so the engine has to give up with an error. The name comes to 245 bytes, within the usual
    // limit of 255.
    const QString name = QString(240, QLatin1Char('a')) + QStringLiteral("!.txt");
    Choose(MakeFolder("slow", {name}));
    TForm1& f = Form();
    f.edtFileFilter->setText(QStringLiteral("(a+)+$"));
    QTest::mouseClick(f.btnFilter, Qt::LeftButton);
    QCOMPARE(Dialogs().Errors.size(), 1);
    QVERIFY2(Dialogs().Errors[0].startsWith(QStringLiteral("TRegExpr(exec): ")),
             qPrintable(Dialogs().Errors[0]));
    QVERIFY(Dialogs().Errors[0].endsWith(QLatin1Char('.')));
    QCOMPARE(SelectedCount, 0);
  }

  void checkToggledByMouseAndSpaceBar() {
    Choose(MakeFolder("toggle", {"a.txt", "b.txt"}));
    TForm1& f = Form();
    TCheckListBox* list = f.clbFileList;
    // Counts the user's toggles: two clicks and one space bar make three. The mark set by the
    // program at the end must leave it at three, and the status line with it.
    QSignalSpy toggles(list, &TCheckListBox::CheckToggled);
    // Entry 1 is cleared first, then entry 0, then entry 1 is checked again by the space bar, so
    // the status goes from two to one, to none and back to one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, 1));
    QCOMPARE(toggles.size(), 1);
    QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(f.lblFileInfo->text(), Status(1, 2));
    QCOMPARE(SelectedCount, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CheckBoxCentre(list, 0));
    QCOMPARE(f.lblFileInfo->text(), Status(0, 2));
    QVERIFY(!f.btnSeg->isEnabled());
    // The space bar toggles the current entry.
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(f.lblFileInfo->text(), Status(1, 2));
    QVERIFY(f.btnSeg->isEnabled());
    // A mark set by the program raises nothing.
    list->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(toggles.size(), 3);
    QCOMPARE(f.lblFileInfo->text(), Status(1, 2));
  }

  void clickInTheListShowsTheEntrysFolder() {
    const QString one = MakeFolder("one", {"a.txt"});
    const QString two = MakeFolder("two", {"b.txt"});
    Choose(one);
    Dialogs().Confirmations.push_back(false);
    Choose(two);
    TForm1& f = Form();
    QCOMPARE(f.lblDir->text(), two);
    const QRect first = f.clbFileList->visualItemRect(f.clbFileList->item(0));
    // The middle of the entry lies away from its check box, so the click makes it current and
    // shows its folder without changing its mark.
    QTest::mouseClick(f.clbFileList->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(f.lblDir->text(), one);
    QCOMPARE(f.clbFileList->item(0)->checkState(), Qt::Checked); // not the check box
    f.clbFileList->setFocus();
    // Moving with the arrow keys counts as a click in the list and updates the folder label too.
    QTest::keyClick(f.clbFileList, Qt::Key_Down);
    QCOMPARE(f.lblDir->text(), two);
    // Making an entry current from the program raises no click.
    f.clbFileList->setCurrentRow(0);
    QCOMPARE(f.lblDir->text(), two);
  }

  void folderLabelOpensTheFolderOnceEnabled() {
    TForm1& f = Form();
    // The label is disabled until a folder has been chosen, so this click must open nothing.
    QTest::mouseClick(f.lblDir, Qt::LeftButton);
    QVERIFY(Dialogs().OpenedUrls.empty());
    const QString folder = MakeFolder("open me", {"a.txt"});
    Choose(folder);
    QTest::mouseClick(f.lblDir, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(Dialogs().OpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
  }

  // The tooltip speaks of a double click, a single click opens the folder:
  // a double click opens it once, not twice. As the toolkit delivers one:
  // press, release, press, double click, release.
  void aDoubleClickOnTheFolderLabelOpensItOnce() {
    TForm1& f = Form();
    const QString folder = MakeFolder("open me once", {"a.txt"});
    Choose(folder);
    const QPoint at(2, 2);
    QTest::mousePress(f.lblDir, Qt::LeftButton, {}, at);
    QTest::mouseRelease(f.lblDir, Qt::LeftButton, {}, at);
    QTest::mousePress(f.lblDir, Qt::LeftButton, {}, at);
    QTest::mouseDClick(f.lblDir, Qt::LeftButton, {}, at);
    QTest::mouseRelease(f.lblDir, Qt::LeftButton, {}, at);
    QCOMPARE(Dialogs().OpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
  }

  // The same through the X server, with a real double click.
  void aRealDoubleClickOnTheFolderLabelOpensItOnce() {
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool.isEmpty(), "xdotool is needed to click through the X server");
    // Synthetic clicks go through an X server only, so other platforms skip the test. A missing
    // xdotool fails it instead, as the check above comes first.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("real input needs an X server");
    TForm1& f = Form();
    const QString folder = MakeFolder("open me by X", {"a.txt"});
    Choose(folder);
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The double click is over once its last release has reached the label.
    struct TReleases : QObject {
      int Count = 0;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++Count;
        return false;
      }
    } releases;
    f.lblDir->installEventFilter(&releases);
    const QPoint at = f.lblDir->mapToGlobal(QPoint(3, f.lblDir->height() / 2));
    // Two clicks of button 1, 40 ms apart, sent at the label's place on the screen. execute waits
    // for the tool to end and gives its exit status, which must be 0.
    QCOMPARE(
        QProcess::execute(xdotool, {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                    "click", "--repeat", "2", "--delay", "40", "1"}),
        0);
    QTRY_COMPARE(releases.Count, 2);
    QCOMPARE(Dialogs().OpenedUrls, std::vector<QUrl>{QUrl::fromLocalFile(folder)});
  }

  void contactLabelMailsAndLightsUp() {
    TForm1& f = Form();
    f.PageControl1->setCurrentWidget(f.tabAbout);
    const QColor navy(0, 0, 128), blue(0, 0, 255);
    QCOMPARE(f.RzLabel2->palette().color(QPalette::WindowText), navy);
    // Enter and leave are sent by hand, so the colours do not depend on where the real pointer
    // happens to be.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(f.RzLabel2, &enter);
    QCOMPARE(f.RzLabel2->palette().color(QPalette::WindowText), blue);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.RzLabel2, &leave);
    QCOMPARE(f.RzLabel2->palette().color(QPalette::WindowText), navy);
    QTest::mouseClick(f.RzLabel2, Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(Dialogs().OpenedUrls,
             std::vector<QUrl>{QUrl("mailto:quorvel@example.org;bugs@example.org")});
  }

  void errorReportFullStop_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("ends in ')': as it is")
        << QByteArray("bad (pos 1)") << QByteArray("bad (pos 1)");
    QTest::newRow("ends in a letter: full stop")
        << QByteArray("Permission denied") << QByteArray("Permission denied.");
    QTest::newRow("ends in '.': as it is") << QByteArray("Done.") << QByteArray("Done.");
    // The rows either side of '.' pin down the rule: a stop is added when the last byte is greater
    // than '.'. In ASCII '-' is 45, '.' is 46 and '/' is 47, so "a -" stays and "a/" gains a stop.
    QTest::newRow("ends in '-' (below '.'): as it is") << QByteArray("a -") << QByteArray("a -");
    QTest::newRow("ends in '/' (just above '.'): full stop")
        << QByteArray("a/") << QByteArray("a/.");
    // The last byte is 186 when read as unsigned, which is above 46, so a stop follows. Read as a
    // signed char it would be -70 and the text would stay bare.
    QTest::newRow("ends in a high byte: full stop")
        << QByteArray("\xA3\xBA") << QByteArray("\xA3\xBA.");
    QTest::newRow("empty: nothing added") << QByteArray() << QByteArray();
  }

  void errorReportFullStop() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(WithFullStop(message.toStdString())), shown);
  }

  void anErrorReachingTheEventLoopIsReported() {
    // An object whose event handling fails, outside any guarded handler:
    // with an error of its own, out of memory, and with something that is
    // no error type at all.
    struct TFailing : QObject {
      bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("Out of luck");
        if (e->type() == QEvent::User + 1) throw std::bad_alloc();
        if (e->type() == QEvent::User + 2) throw 42;
        return QObject::event(e);
      }
    } failing;
    // Valid because main creates a TApplication and not a plain QApplication.
    auto* app = static_cast<TApplication*>(QApplication::instance());
    app->SetReporter(&Dialogs(), &Form());
    // Adding 0 turns the first value into an int like the others, as the loop's list needs one
    // type.
    for (int type : {QEvent::User + 0, QEvent::User + 1, QEvent::User + 2}) {
      QEvent event(static_cast<QEvent::Type>(type));
      QApplication::sendEvent(&failing, &event);
    }
    // The reporter borrows the dialogs and the form, and both are destroyed in cleanup while the
    // application lives on, so it is cleared before the test ends.
    app->SetReporter(nullptr, nullptr);
    QCOMPARE(Dialogs().Errors,
             (QStringList{"Out of luck.", "Cannot allocate memory.", "Unknown error."}));
  }

  void folderPart_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("folder");
    QTest::newRow("file in a folder") << QByteArray("/t/a.txt") << QByteArray("/t");
    QTest::newRow("file under the root keeps the root") << QByteArray("/a.txt") << QByteArray("/");
    // A folder "/" joined to a file name with another "/" gives a path with two slashes; the
    // folder part must come back as the root and not as an empty string.
    QTest::newRow("root chosen as the folder") << QByteArray("//a.txt") << QByteArray("/");
    QTest::newRow("deep") << QByteArray("/x/y z/b.TXT") << QByteArray("/x/y z");
  }

  void folderPart() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, folder);
    QCOMPARE(QByteArray::fromStdString(FolderPart(path.toStdString())), folder);
  }

  void textsFollowTheLocalesCodeset() {
    // A code-page-936 locale, built into a scratch folder.
    QTemporaryDir locales;
    const QByteArray build = "localedef -i zh_CN -f GBK '" + QFile::encodeName(locales.path()) +
                             "/zh_CN.GBK' > /dev/null 2>&1";
    if (std::system(build.constData()) != 0) QSKIP("localedef cannot build zh_CN.GBK");
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    QVERIFY(std::setlocale(LC_CTYPE, "zh_CN.GBK") != nullptr);
    // All conversions run while the GBK locale is active and their results are compared only after
    // the old one is restored. A failing comparison returns from the test at once, and this way it
    // cannot leave the locale switched for later tests.
    const std::string middle = ToText(QString::fromUtf8("\xE4\xB8\xAD.txt"));
    const QString back = FromText("\xD6\xD0.txt");
    // The literal is split because a hex escape takes in every hex digit that follows, and 'a' is
    // one. 0xFF begins no character in this codeset, so it becomes the replacement character while
    // the 'a' after it survives.
    const QString broken = FromText("\xFF"
                                    "a");
    // An emoji has no code in GBK, so a question mark takes its place and the letter behind it is
    // kept.
    const std::string unmapped = ToText(QString::fromUtf8("\xF0\x9F\x98\x80x"));
    std::setlocale(LC_CTYPE, previous.c_str());
    qunsetenv("LOCPATH");
    QCOMPARE(QByteArray::fromStdString(middle), QByteArray("\xD6\xD0.txt"));
    QCOMPARE(back, QString::fromUtf8("\xE4\xB8\xAD.txt"));
    QCOMPARE(broken, QString::fromUtf8("\xEF\xBF\xBD"
                                       "a")); // shown, never changed
    QCOMPARE(QByteArray::fromStdString(unmapped), QByteArray("?x"));
  }

  // A folder named in a GB18030 locale's bytes: the folder dialog shows it
  // by name and with its sub-folders, and gives back its bytes.
  void theFolderDialogTakesANameInTheLocalesCodeset() {
    USE_GB18030_LOCALE(locale);
    const std::string root = Bytes(FRoot.path());
    const std::string chinese = root + "/" + ChineseGb;
    // Made with the system call and raw bytes, because Qt's own functions would encode the name as
    // UTF-8.
    QCOMPARE(::mkdir(chinese.c_str(), 0755), 0);
    QCOMPARE(::mkdir((chinese + "/inner").c_str(), 0755), 0);
    QStringList shown, inside;
    // Set up first, as SelectFolder does not return until the dialog closes. The captured lists
    // are filled in by then, so capturing by reference is sound here.
    WhenModalShown(this, [&](QWidget* dialog) {
      auto* tree = dialog->findChild<QTreeWidget*>(QStringLiteral("folders"));
      if (!tree) {
        // Closes the dialog before failing: QFAIL leaves only this function, and SelectFolder
        // would go on waiting.
        static_cast<QDialog*>(dialog)->reject();
        QFAIL("the folder dialog reads names as UTF-8");
      }
      QTreeWidgetItem* at = tree->currentItem();
      QVERIFY(at);
      // Expanded before its children are counted, so the names read are those an opened folder
      // shows to the user.
      at->setExpanded(true);
      for (int i = 0; i < at->childCount(); ++i) shown << at->child(i)->text(0);
      for (int i = 0; i < at->childCount(); ++i)
        if (at->child(i)->text(0) == QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87")) {
          // The current item is what accept hands back, so SelectFolder must return the Chinese
          // folder in its original bytes.
          tree->setCurrentItem(at->child(i));
          at->child(i)->setExpanded(true);
          for (int k = 0; k < at->child(i)->childCount(); ++k)
            inside << at->child(i)->child(k)->text(0);
        }
      static_cast<QDialog*>(dialog)->accept();
    });
    TQtDialogs dialogs;
    const auto chosen = dialogs.SelectFolder(&Form(), root);
    QVERIFY(shown.contains(QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87")));
    QCOMPARE(inside, QStringList{"inner"});
    QCOMPARE(chosen, std::optional<std::string>(chinese));
  }

  // A file named in GB18030 bytes, dropped from a file manager (which
  // percent-encodes the name's bytes): the entry is the file on disk.
  void aDroppedFileNamedInTheLocalesCodesetKeepsItsBytes() {
    USE_GB18030_LOCALE(locale);
    const std::string path = Bytes(FRoot.path()) + "/" + MiddleGb + ".txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    QMimeData data;
    // Drop is not used here because it takes QString paths, which QUrl would encode as UTF-8.
    // FileUrl carries the bytes on disk.
    data.setUrls({FileUrl(path)});
    QWidget* target = Form().clbFileList->viewport();
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCOMPARE(Form().clbFileList->count(), 1);
    // The entry keeps two forms: the path in the bytes that open the file, and a text decoded by
    // the locale for the eye. D6 D0 stays in the path and is shown as one Chinese character.
    QCOMPARE(TForm1::EntryPath(Form().clbFileList->item(0)), path);
    QCOMPARE(Form().clbFileList->item(0)->text(),
             FRoot.path() + QString::fromUtf8("/\xE4\xB8\xAD.txt"));
  }

  // A one-file name typed in Chinese is written in the locale's bytes.
  void aOneFileNameTypedInChineseIsInTheLocalesCodeset() {
    USE_GB18030_LOCALE(locale);
    WhenModalShown(this, [](QWidget* dialog) {
      auto* save = qobject_cast<QFileDialog*>(dialog);
      QVERIFY(save);
      save->selectFile(QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87"));
      // Goes through QDialog because accept is protected in QFileDialog and public in its base
      // class.
      static_cast<QDialog*>(save)->accept();
    });
    TQtDialogs dialogs;
    const std::string root = Bytes(FRoot.path());
    QCOMPARE(dialogs.SaveFileName(&Form(), root),
             std::optional<std::string>(root + "/" + ChineseGb));
  }

  void textMask_data() {
    // Only the end of the name decides, in either case, and the dot is part of it: "atxt" and
    // "a.txt.bak" are out while ".txt" is in. Bytes above 127 earlier in the name must not disturb
    // the match.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("lower") << QByteArray("a.txt") << true;
    QTest::newRow("upper") << QByteArray("A.TXT") << true;
    QTest::newRow("mixed") << QByteArray("a.tXt") << true;
    QTest::newRow("the extension alone") << QByteArray(".txt") << true;
    QTest::newRow("double extension") << QByteArray("a.txt.txt") << true;
    QTest::newRow("other extension") << QByteArray("a.txt.bak") << false;
    QTest::newRow("no dot") << QByteArray("atxt") << false;
    QTest::newRow("high bytes in the name") << QByteArray("\xe6\x96\x87.txt") << true;
  }

  void textMask() {
    QFETCH(QByteArray, name);
    QFETCH(bool, listed);
    QCOMPARE(MatchesTextMask(name.toStdString()), listed);
  }
};

int main(int argc, char** argv) {
  // Qt fixes its handling of scale factors while the application object is built, so this has to
  // come first. theFileListIsFramedOnEverySide checks its effect as a whole device pixel ratio.
  DrawInWholeDevicePixels();
  TApplication application(argc, argv);
  // Takes the locale from the environment before any form is made, because init passes
  // LocaleTextMode() to each of them. It is also the locale that the tests which switch LC_CTYPE
  // go back to.
  std::setlocale(LC_ALL, "");
  SetApplicationTitle(QStringLiteral("Quorvel 1.0"));
  // Built after the application and destroyed before it, as the widgets it holds need one
  // throughout.
  TWindowTest test;
  // Gives back the number of failed tests, so the exit status is 0 only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
