// Every modal exchange the window has with its user, and the shell requests,
// behind one interface. The window holds one; tests install a scripted one,
// so no test ever waits on a real dialog.
#pragma once

#include "rules/AbbrevLearner.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  // The open dialog for the texts the Abbreviations tab learns from:
  // several files may be chosen at once. Their paths, in the order given,
  // or none when the user cancelled.
  virtual std::vector<std::string> OpenTextFiles(QWidget* owner) = 0;

  // The suggested abbreviations, each with its count and an example and a
  // tick box, none ticked. The positions in candidates of those ticked when
  // the user chose Add, in list order; none when the user cancelled.
  virtual std::vector<size_t>
  ChooseAbbreviations(QWidget* owner, const std::vector<TAbbrevCandidate>& candidates) = 0;

  // The folder dialog, opened on initialFolder. The chosen folder's path,
  // or nothing when the user cancelled. A returned path is never empty.
  virtual std::optional<std::string> SelectFolder(QWidget* owner,
                                                  const std::string& initialFolder) = 0;

  // The save dialog for a run's one results file, opened on initialFolder
  // (or on the name accepted last). The name accepted, as a Text in the
  // locale's codeset, or nothing when the user cancelled.
  virtual std::optional<std::string> SaveFileName(QWidget* owner,
                                                  const std::string& initialFolder) = 0;

  // The plain message box: the text, OK only, no icon, the application's
  // title as caption. Returns when the user closed it.
  virtual void ShowMessage(QWidget* owner, const QString& text) = 0;

  // The confirmation box: "Confirm", a question icon, Yes and No with Yes
  // the default. True only for Yes.
  virtual bool Confirm(QWidget* owner, const QString& question) = 0;

  // The error box of the default error report: the text as given, an error
  // icon, OK only, the application's title as caption.
  virtual void ShowError(QWidget* owner, const QString& text) = 0;

  // Asks the desktop to open a folder or a mail link; false when nothing
  // could open it (the caller says so where it matters).
  virtual bool OpenUrl(const QUrl& url) = 0;

  // Asks the desktop to open the file at path (a Text, byte for byte) with
  // its default program. False when no opener could be started. The
  // desktop's opener may find no program for the file only later; then
  // nothingOpens runs, on the window's thread, after this has returned.
  virtual bool OpenFile(const std::string& path, std::function<void()> nothingOpens) = 0;
};

// The real dialogs: QFileDialog, QMessageBox and QDesktopServices.
class TQtDialogs : public TDialogs {
 public:
  // The Abbreviations tab's (AbbrevDialogs.cpp).
  std::vector<std::string> OpenTextFiles(QWidget* owner) override;
  std::vector<size_t> ChooseAbbreviations(QWidget* owner,
                                          const std::vector<TAbbrevCandidate>& candidates) override;
  std::optional<std::string> SelectFolder(QWidget* owner,
                                          const std::string& initialFolder) override;
  std::optional<std::string> SaveFileName(QWidget* owner,
                                          const std::string& initialFolder) override;
  void ShowMessage(QWidget* owner, const QString& text) override;
  bool Confirm(QWidget* owner, const QString& question) override;
  void ShowError(QWidget* owner, const QString& text) override;
  bool OpenUrl(const QUrl& url) override;
  // Runs xdg-open on the file's URL, whose exit status 3 or 4 says that no
  // program is set up for the file; without xdg-open, the toolkit's opener.
  bool OpenFile(const std::string& path, std::function<void()> nothingOpens) override;

 private:
  QString FLastSaveName; // the save dialog offers the name accepted last
};

// The file URL of a path given as bytes: every byte outside the unreserved
// ASCII ones percent-encoded, so a name in the locale's codeset reaches the
// opener as it is on disk.
QUrl FileUrl(const std::string& path);

// The folder to start a dialog in: the program's folder, as the window
// always did, unless the user cannot write there or it is one of the
// system's folders (/bin, /sbin, anything under /usr or /opt); then the
// working folder when it can be written to, else home. All three are
// Texts.
std::string DialogStartFolder(const std::string& programFolder, const std::string& workingFolder,
                              const std::string& home);

// Widens a message box to show its whole caption in the title bar, beside
// the title bar's buttons: a short text would make a box whose caption a
// window manager cuts to "Qu… .0".
class QMessageBox;
void FitCaption(QMessageBox& box);

// The application's title: the caption of the window, of the plain message
// box and of the error box.
const QString& ApplicationTitle();
void SetApplicationTitle(const QString& title);
