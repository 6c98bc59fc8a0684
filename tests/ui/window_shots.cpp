// Renders the window's tabs to PNG files, with the list filled from a
// sample folder, the settings again with German chosen, then the window
// during and after a run over it:
//   window_shots SAMPLE_FOLDER OUTPUT_FOLDER
#include "AbbrevEditor.h"
#include "ErrorReport.h"
#include "ScriptedDialogs.h"
#include "Unit1.h"
#include "Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  std::setlocale(LC_ALL, "");
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_shots SAMPLE_FOLDER OUTPUT_FOLDER\n");
    return 2;
  }
  SetApplicationTitle(QStringLiteral("Quorvel 1.0"));
  auto scripted = std::make_unique<TScriptedDialogs>();
  TScriptedDialogs& dialogs = *scripted;
  dialogs.Folders.push_back(std::string(argv[1]));
  TForm1 form(LocaleTextMode(), std::move(scripted));
  form.setWindowState(Qt::WindowNoState);
  // The design size (in this screen's pixels: the layout scales with its
  // dpi), where the status line wraps beside its buttons.
  form.resize(QSize(772, 487) * (form.logicalDpiY() / 96.0));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.btnChoseTextClick(form.btnChoseText);
  form.clbFileList->item(1)->setCheckState(Qt::Unchecked);
  form.clbFileList->setCurrentRow(2);
  form.btnSelAllClick(form.btnSelAll);
  form.clbFileList->item(1)->setCheckState(Qt::Unchecked);
  form.clbFileListClickCheck(form.clbFileList);
  form.edtFileFilter->setText(QStringLiteral("chapter"));

  const QDir out(QString::fromLocal8Bit(argv[2]));
  const struct {
    QWidget* Tab;
    const char* Name;
  } shots[] = {{form.tabSettings, "window-segmenter.png"},
               {form.tabAbbrev, "window-abbreviations.png"},
               {form.tabAbout, "window-about.png"}};
  auto take = [&](QWidget* tab, const char* name) {
    form.PageControl1->setCurrentWidget(tab);
    QTest::qWait(50);
    const QString file = out.filePath(QString::fromLatin1(name));
    if (!form.grab().save(file)) {
      std::fprintf(stderr, "window_shots: cannot write %s\n", qPrintable(file));
      return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
  };
  for (const auto& shot : shots)
    if (!take(shot.Tab, shot.Name)) return 1;
  form.cbxLanguage->setCurrentIndex(form.cbxLanguage->findData(QByteArray("de")));
  if (!take(form.tabSettings, "window-language.png")) return 1;
  form.cbxLanguage->setCurrentIndex(form.cbxLanguage->findData(QByteArray("en")));

  // A run, caught as its third file starts, and the window after it.
  form.PageControl1->setCurrentWidget(form.tabSettings);
  form.cbxLineNo->setChecked(true);
  bool saved = true;
  auto shoot = [&](const char* name) {
    const QString file = out.filePath(QString::fromLatin1(name));
    saved = form.grab().save(file) && saved;
    std::printf("%s\n", qPrintable(file));
  };
  QObject::connect(form.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
    if (value == 3) shoot("window-running.png");
  });
  form.btnSegClick(form.btnSeg);
  QTest::qWait(50);
  shoot("window-after-run.png");
  if (!saved) std::fprintf(stderr, "window_shots: cannot write the run's pictures\n");
  return saved ? 0 : 1;
}
