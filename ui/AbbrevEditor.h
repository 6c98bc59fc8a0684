// The Abbreviations tab: the list in "abbrev.ini" (the file the next run
// reads) with add, remove and edit in place, and a sample text whose
// sentences, as the list being edited and the rule set would cut them, are
// shown as the user types. Save writes the file through the same safe
// writer as the results; the window asks before unsaved changes are left.
#pragma once

#include "base/TextMode.h"
#include "files/LineFile.h"

#include <QWidget>
#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDialogs;

class TAbbrevEditor : public QWidget {
  Q_OBJECT
 public:
  TAbbrevEditor(TDialogs& dialogs, TTextMode mode, QWidget* parent = nullptr);

  QListWidget* lstAbbrev;
  QPushButton* btnAbbrevAdd;
  QPushButton* btnAbbrevRemove;
  QPushButton* btnAbbrevSave;
  QPlainTextEdit* memoSample;
  QPlainTextEdit* memoPreview;

  // Reads the list from the file again, dropping unsaved changes; a file
  // that is not there reads as an empty list.
  void Load();
  // Writes the list (entries trimmed, empty ones left out, one per line).
  // False when it could not be written, or when the file is there but
  // could not be read (it is never replaced then); the user has been told
  // why.
  bool Save();
  bool IsModified() const { return FModified; }
  // Before the tab is left or the window closed: with unsaved changes,
  // asks whether to save them, and saves or drops them as answered.
  void SettleChanges();
  // The rule set the preview cuts by: the Use Extended Rules check box's.
  void SetExtendedRules(bool on);
  // The entries as they stand in the editor, trimmed, without empty ones.
  std::vector<std::string> Entries() const;

 private:
  TLineList EntryList() const;
  void UpdatePreview();
  void Changed();

  TDialogs& FDialogs;
  TTextMode FMode;
  bool FExtended = false;
  bool FModified = false;
  bool FLoading = false;
  bool FUnreadable = false; // the file is there but could not be read
};
