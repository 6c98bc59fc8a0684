// The window, the batch run and the command line write the same bytes for
// the same inputs in the same locale: each takes its text mode from the
// locale by the one rule, so none of them cleans text in a mode the others
// do not. A window that never set the mode once broke UTF-8 characters
// apart («声», E5 A3 B0, became E5 30) and missed full-width cuts.
#include "AbbrevEditor.h"
#include "Dialogs.h"
#include "ErrorReport.h"
#include "ScriptedDialogs.h"
#include "Unit1.h"
#include "base/TextMode.h"
#include "files/LineFile.h"
#include "run/BatchRun.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& content) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(content), content.size());
}

// Runs quorvel-cli with arguments as a user would, from the home folder of
// work (its own HOME and data folder, so no list of the machine's user is
// read), in UTF-8; the exit code, or -1 when it does not finish.
int RunCli(const QTemporaryDir& work, const QStringList& arguments) {
  QProcess cli;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("LC_ALL", "C.UTF-8");
  environment.insert("HOME", work.filePath("home"));
  environment.insert("XDG_DATA_HOME", work.filePath("home/data"));
  cli.setProcessEnvironment(environment);
  cli.setWorkingDirectory(work.filePath("home"));
  cli.start(QUORVEL_CLI, arguments);
  return cli.waitForFinished(30000) ? cli.exitCode() : -1;
}

bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)QString(decoder(bytes));
  return !decoder.hasError();
}

// One input, and what it becomes where the locale says UTF-8 (C.UTF-8, and
// C, whose high bytes are taken for UTF-8) and where it says GBK; an empty
// expectation is not checked.
struct TInput {
  const char* Name;
  QByteArray Text, InUtf8, InGbk;
};

const TInput Inputs[] = {
    {"fullwidth.txt",
     "\xEF\xBC\xA9\xEF\xBD\x94 \xEF\xBD\x92\xEF\xBD\x81\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x85\xEF\xBD"
     "\x84\xEF\xBC\x81 \xEF\xBC\xB7\xEF\xBD\x85 \xEF\xBD\x93\xEF\xBD\x94\xEF\xBD\x81\xEF\xBD\x99"
     "\xEF\xBD\x85\xEF\xBD\x84 \xEF\xBC\x88\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x93\xEF\xBD\x89\xEF\xBD"
     "\x84\xEF\xBD\x85\xEF\xBC\x89 all day.\n",
     "It rained!\r\nWe stayed ( inside ) all day.\r\n", ""},
    {"chinese.txt",
     "\xE4\xBB\x96\xE7\x9A\x84\xE5\xA3\xB0\xE9\x9F\xB3\xE5\xBE\x88\xE5\xA5\xBD\xE3\x80\x82 It was "
     "fine. We agreed.\n",
     "\xE4\xBB\x96\xE7\x9A\x84\xE5\xA3\xB0\xE9\x9F\xB3\xE5\xBE\x88\xE5\xA5\xBD. It was fine. \r\n"
     "We agreed.\r\n",
     ""},
    {"doublebyte.txt", "\xB0\xA3\xBB\xAF \xA3\xC9\xA3\xF4\xA3\xA1 Yes.\n",
     "\xB0\xA3\xBB\xAF \xA3\xC9\xA3\xF4\xA3\xA1 Yes.\r\n", "\xB0\xA3\xBB\xAF It!\r\nYes.\r\n"},
};

} // namespace

class TFrontEndsTest : public QObject {
  Q_OBJECT

  QTemporaryDir FLocales; // a GBK locale, built here
  bool FHaveGbk = false;

 private slots:
  void initTestCase() {
    const QByteArray build = "localedef -i zh_CN -f GBK '" + QFile::encodeName(FLocales.path()) +
                             "/zh_CN.GBK' > /dev/null 2>&1";
    FHaveGbk = std::system(build.constData()) == 0;
  }

  void theThreeWriteTheSameBytes_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
    QTest::newRow("C") << QByteArray("C");
    QTest::newRow("zh_CN.GBK") << QByteArray("zh_CN.GBK");
  }

  void theThreeWriteTheSameBytes() {
    QFETCH(QByteArray, locale);
    const bool gbk = locale.endsWith("GBK");
    if (gbk && !FHaveGbk) QSKIP("localedef cannot build zh_CN.GBK");
    QTemporaryDir work;
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    Write("abbrev.ini", "Mr.\n");
    for (const char* folder : {"window", "batch", "cli"}) {
      QVERIFY(QDir().mkdir(folder));
      for (const TInput& input : Inputs)
        Write(QString("%1/%2").arg(folder, input.Name), input.Text);
    }

    // The program's own start: the locale, then the mode from it.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    qputenv("LOCPATH", QFile::encodeName(FLocales.path()));
    QVERIFY(std::setlocale(LC_CTYPE, locale.constData()) != nullptr);
    const TTextMode mode = LocaleTextMode();

    auto dialogs = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs& script = *dialogs;
    {
      TForm1 form(mode, std::move(dialogs));
      script.Folders.push_back(QFile::encodeName(work.filePath("window")).toStdString());
      QTest::mouseClick(form.btnChoseText, Qt::LeftButton);
      QTest::mouseClick(form.btnSeg, Qt::LeftButton);
      QCOMPARE(script.Messages.size(), 1); // the completion message alone
    }

    auto abbreviations = std::make_shared<TAbbrevList>();
    abbreviations->Assign(ReadLineFile("abbrev.ini"));
    TBatchOptions options;
    options.Mode = mode;
    options.Abbreviations = abbreviations;
    for (const TInput& input : Inputs) options.Inputs.push_back(std::string("batch/") + input.Name);
    options.Jobs = 2;
    QVERIFY(TBatchRun(options, {}).Run());
    std::setlocale(LC_CTYPE, previous.c_str());

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", QString::fromLatin1(locale));
    cli.setProcessEnvironment(environment);
    QStringList arguments{"-q"};
    for (const TInput& input : Inputs) arguments << QString("cli/%1").arg(input.Name);
    cli.start(QUORVEL_CLI, arguments);
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    qunsetenv("LOCPATH");

    for (const TInput& input : Inputs) {
      const QString results = QString(input.Name).replace(".txt", ".seg");
      const QByteArray window = Read("window/" + results);
      QCOMPARE(Read("batch/" + results), window);
      QCOMPARE(Read("cli/" + results), window);
      const QByteArray& expected = gbk ? input.InGbk : input.InUtf8;
      if (!expected.isEmpty()) QCOMPARE(window, expected);
      if (!gbk && IsValidUtf8(input.Text)) QVERIFY2(IsValidUtf8(window), input.Name);
    }
    QVERIFY(QDir::setCurrent(old));
  }

  // A new user's first run, in a folder without a list: the window makes
  // abbrev.ini from the shipped entries, and the command line, finding no
  // list file, uses the same built-in list; so do the library and Python
  // (tests/library_test.sh, tests/python), each against the command line.
  void aNewUsersWindowCutsAsTheCommandLineWithoutAList() {
    QTemporaryDir work;
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const QByteArray text = "I met Mr. Smith today. Dr. Quill came at 5 P.M. with Mrs. Lee.\n"
                            "They left e.g. by the St. James gate. It ended!\n";
    for (const char* folder : {"window", "cli", "home"}) QVERIFY(QDir().mkdir(folder));
    Write("window/doors.txt", text);
    Write("cli/doors.txt", text);

    auto dialogs = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs& script = *dialogs;
    {
      TForm1 form(TTextMode::Utf8, std::move(dialogs));
      script.Folders.push_back(QFile::encodeName(work.filePath("window")).toStdString());
      QTest::mouseClick(form.btnChoseText, Qt::LeftButton);
      QTest::mouseClick(form.btnSeg, Qt::LeftButton);
      QCOMPARE(script.Messages.size(), 1);
    }

    QCOMPARE(RunCli(work, {"-q", work.filePath("cli/doors.txt")}), 0);

    const QByteArray window = Read("window/doors.seg");
    QCOMPARE(Read("cli/doors.seg"), window);
    QVERIFY2(window.startsWith("I met Mr. Smith today. \r\n"), window.constData());
    QVERIFY(QDir::setCurrent(old));
  }

  // The German and the Chinese paragraph every door cuts alike
  // (tests/fixtures): Segment Now! with the language chosen writes what
  // quorvel-cli -l writes, and the Abbreviations tab previews the same
  // sentences.
  void eachLanguageIsCutAsTheCommandLineCutsIt_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("German") << QByteArray("de");
    QTest::newRow("Chinese") << QByteArray("zh");
  }

  void eachLanguageIsCutAsTheCommandLineCutsIt() {
    QFETCH(QByteArray, code);
    const QByteArray text =
        Read(QStringLiteral(QUORVEL_FIXTURES "/language-%1.txt").arg(QString::fromLatin1(code)));
    QTemporaryDir work;
    const QString old = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    for (const char* folder : {"window", "cli", "home"}) QVERIFY(QDir().mkdir(folder));
    Write("window/text.txt", text);
    Write("cli/text.txt", text);

    QCOMPARE(RunCli(work, {"-q", "-l", QString::fromLatin1(code), work.filePath("cli/text.txt")}),
             0);
    const QByteArray expected = Read("cli/text.seg");

    auto dialogs = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs& script = *dialogs;
    TForm1 form(TTextMode::Utf8, std::move(dialogs));
    form.cbxLanguage->setCurrentIndex(form.cbxLanguage->findData(code));
    script.Folders.push_back(QFile::encodeName(work.filePath("window")).toStdString());
    QTest::mouseClick(form.btnChoseText, Qt::LeftButton);
    QTest::mouseClick(form.btnSeg, Qt::LeftButton);
    QCOMPARE(script.Messages.size(), 1);
    QCOMPARE(Read("window/text.seg"), expected);

    // The tab reads the list the run made, the shipped one, when shown.
    form.PageControl1->setCurrentWidget(form.tabAbbrev);
    form.tabAbbrev->memoSample->setPlainText(QString::fromUtf8(text));
    QCOMPARE(form.tabAbbrev->memoPreview->toPlainText().toUtf8().replace("\n", "\r\n") + "\r\n",
             expected);
    QVERIFY(QDir::setCurrent(old));
  }
};

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  std::setlocale(LC_ALL, "");
  SetApplicationTitle(QStringLiteral("Quorvel 1.0"));
  TFrontEndsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "frontends_test.moc"
