// The main window: the file list with its check marks and filter, the run
// settings, Segment Now!, and the About page.
//
// The window holds no segmentation logic; it drives the engine. Every
// handler runs to its end on the window's thread and updates the controls it
// affects itself. An error that escapes a handler is shown by the default
// error report (the error box) and the window keeps the state the handler
// had reached. Every modal exchange goes through the TDialogs the window
// holds.
#pragma once

#include "Dialogs.h"
#include "base/TextMode.h"

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TAbbrevEditor;
class TAnchors;
class TCheckListBox;
class TClickLabel;
class TLinkLabel;
class TStyledLabel;
class TStatusLine;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  // The window with every control in its initial state; FormCreate has run.
  // It opens maximised when shown; restored, its client area is 772 × 487 at
  // the screen's top-left corner. Its runs clean text in the given mode,
  // which the program takes from its locale (LocaleTextMode), as the
  // command line does.
  explicit TForm1(TTextMode textMode,
                  std::unique_ptr<TDialogs> dialogs = std::make_unique<TQtDialogs>(),
                  QWidget* parent = nullptr);
  ~TForm1() override;

  TDialogs& Dialogs() { return *FDialogs; }

  // The controls, in their order of declaration.
  QTabWidget* PageControl1;
  QWidget* tabSettings;
  QWidget* tabAbout;
  QPushButton* btnChoseText;
  TClickLabel* lblDir;
  TCheckListBox* clbFileList;
  QLabel* Image1;
  TStyledLabel* RzLabel1;
  QPlainTextEdit* memoInfo;
  TStyledLabel* RzLabel5;
  TLinkLabel* RzLabel2;
  TStyledLabel* RzLabel3;
  TStyledLabel* RzLabel4;
  TStyledLabel* RzLabel6;
  QFrame* plSettings;
  QPushButton* btnFilter;
  QLineEdit* edtFileFilter;
  QPushButton* btnClearSel;
  QProgressBar* ProgressBar1;
  QPushButton* btnSelAll;
  QGroupBox* GroupBox1;
  QCheckBox* ckbOneFile;
  QCheckBox* cbxLineNo;
  QCheckBox* cbxSenTag;
  QCheckBox* cbxExtended;
  QCheckBox* cbxParagraphs;
  QPushButton* btnSeg;
  TStatusLine* lblFileInfo;
  // Beyond the controls above: the Abbreviations tab, between the two,
  // and the text's language, above Use Extended Rules: "English" (the
  // default), the other languages by their English names, and "Auto"
  // (the language found line by line, or paragraph by paragraph); each
  // entry's data is its code (run/RunSettings.h).
  TAbbrevEditor* tabAbbrev;
  QLabel* lblLanguage;
  QComboBox* cbxLanguage;

  // The event handlers, in their order of declaration. Each takes the
  // control that raised the event; edtFileFilterKeyPress also the typed
  // character, which it passes on unchanged.
  void RzLabel2Click(QObject* source);
  void btnChoseTextClick(QObject* source);
  void lblDirClick(QObject* source);
  void clbFileListClick(QObject* source);
  void FormCreate(QObject* source);
  void btnFilterClick(QObject* source);
  void clbFileListClickCheck(QObject* source);
  void btnClearSelClick(QObject* source);
  void edtFileFilterChange(QObject* source);
  void edtFileFilterKeyPress(QObject* source, char& key);
  void btnSelAllClick(QObject* source);
  // Every language but English is cut by the extended rules: while one is
  // chosen, Use Extended Rules is checked and greyed; English gives the
  // box back as the user left it. The Abbreviations tab's sample and
  // preview follow the language.
  void cbxLanguageChange(QObject* source);
  // The code of the language chosen: "en", "de", ..., or "auto".
  std::string ChosenLanguage() const;
  // The run: segments every checked entry in list order with one segmenter
  // made from "abbrev.ini" in the current directory, cutting by the
  // language chosen and the rules it takes, by the run plan every
  // door shares (run/RunPlan.h: results names, protected inputs, clashes).
  // Per file, the results go beside each input as soon as it is done; with
  // "Save Results as One File", into the one file named in the save dialog
  // after the last input (OneFileTarget; a cancel writes nothing).
  // The bar counts each file as it starts; the settings tab stays disabled
  // and the window takes no input until the completion message is closed.
  // An input that cannot be read ends the run there: the bar stays at that
  // file, the tab is enabled again, EFOpenError leaves the handler and no
  // completion message is shown. Unwritable results are reported by the
  // segmenter and the run goes on. So are, per file, results that would be
  // the same file as an earlier input's (through a link to the folder, say):
  // that input is segmented, but its results are not written over the
  // earlier ones.
  void btnSegClick(QObject* source);

  // Files and folders dropped onto the file list: a folder is taken as if
  // chosen with Choose Text(s), a text file (a name ending in .txt) as one
  // of a chosen folder's files; the question whether to clear the list
  // comes once per drop, and a file listed already is reported as there.
  void clbFileListDragDrop(const std::vector<std::string>& paths);

  // A double click on an entry after a run opens the results written for
  // it (the one results file, in one-file mode) with the desktop's
  // default application; before, or for an entry without results, nothing.
  void clbFileListDblClick(QListWidgetItem* item);

  // Where a run reads its millisecond ticks (the steady clock by default).
  void SetTickSource(std::function<std::uint32_t()> tickCount);

  // The full path an entry stands for, byte for byte as it was built.
  static std::string EntryPath(const QListWidgetItem* item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Unsaved changes to the abbreviation list are settled first.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildSettingsPage();
  void BuildAboutPage();
  void FitAboutTexts();
  void ConnectHandlers();
  // Runs a handler; an error that escapes it goes to the error box.
  template <class Handler> void Dispatch(Handler&& handler);
  // Connects a control's signal to a handler, through Dispatch.
  template <class Sender, class Signal>
  void Bind(Sender* sender, Signal signal, void (TForm1::*handler)(QObject*));

  // Adds the text files names of folder as Choose Text(s) does: the
  // question first when the list holds entries, then each file, or a report
  // when it is listed already. EndAdding then brings the controls in line.
  void AddFiles(const std::string& folder, const std::vector<std::string>& names);
  void AskToClear();
  void AddEntries(const std::string& folder, const std::vector<std::string>& names);
  void EndAdding(bool hadEntries);

  void SetFolderLabel(std::string_view folder);
  void SetStatusLine(int checked, int entries);
  // Shows text in the status line: on one line where it fits left of
  // Select All, else wrapped at its blanks into that room, down to the
  // panel's edge. A path (a Text) stands for the text's "%1", shortened in
  // its middle where the whole would not fit.
  void ShowStatus(const QString& text, const std::string& path = std::string());
  void FitStatusLine();
  // Counts the check marks into SelectedCount and brings the status line and
  // Segment Now! in line with them.
  void Recount();
  int IndexOfEntry(std::string_view path) const;
  void AppendEntry(const std::string& path);
  void ClearEntries();

  TTextMode FTextMode;
  std::unique_ptr<TDialogs> FDialogs;
  std::function<std::uint32_t()> FTickCount;
  std::string FDirText; // the folder label's text as a Text
  // Each entry's case-blind key, to find an entry already listed at once.
  std::unordered_map<std::string, int> FEntryIndex;
  QWidget* FLastTab = nullptr; // the tab shown before the current one
  // Use Extended Rules as the user left it for English, while another
  // language checks and greys it.
  bool FExtendedForced = false;
  bool FExtendedChoice = false;
  // The results the last run wrote, by the entry's path.
  std::unordered_map<std::string, std::string> FResults;
};

// The one window of the program.
extern TForm1* Form1;

// The number of checked entries, as last counted by a handler of the file
// list. A run reads it.
extern std::int32_t SelectedCount;

// The number of checked entries of list; 0 for an empty list.
int CheckedCount(const TCheckListBox* list);

// Sets every entry's check mark to checked, first to last. Raises no
// check-toggled event.
void SetAllChecked(TCheckListBox* list, bool checked);

// The window's font; the boxes use it too.
QFont WindowFont();

// Whether pattern matches somewhere in text, with a fresh pattern engine
// and its default modifiers. Raises ERegExpr for an invalid pattern or a
// search that exceeds the engine's limits.
bool RegMatch(std::string_view pattern, std::string_view text);
