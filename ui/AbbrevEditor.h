// The Abbreviations tab: the list in "abbrev.ini" (the file the next run
// reads, its full path shown) with add, remove and edit in place, and a
// sample text whose sentences, as the list being edited, the rule set and
// the language would cut them, are shown as the user types. The sample
// starts as a short text of the language chosen, with abbreviations at
// work, and follows the language until the user changes it. Save writes the file through
// the same safe writer as the results; the window asks before unsaved
// changes are left.
//
// The tab keeps what it did not change: the file is held as its own bytes,
// line by line with each line's end, its blank lines and a byte-order mark,
// and an entry the user did not edit is written back byte for byte. An
// edited or added entry is trimmed (a blank around an entry keeps it from
// ever matching) and written in the list's encoding: UTF-8 in a UTF-8 (or
// C) locale and for a list that is UTF-8, else the locale's codeset. An
// entry the tab cannot show as text (bytes that are no character there,
// control bytes) is shown escaped, \xHH and \\, and an edit of it is read
// back the same way. A list that is there but cannot be read is reported
// when the tab opens, with the reason, and cannot be saved over.
//
// With no list there yet, the tab shows the list the next run will use:
// the shipped one, as the run writes it when it makes the file. Edits to
// it are edits of that file's bytes, so a save writes the shipped entries
// and the user's changes, never the changes alone.
//
// Suggest from Texts… learns abbreviations from text files the user
// chooses (TAbbrevLearner), offers those the list does not hold yet, with
// their counts and an example each, and adds the ones ticked as entries,
// unsaved like any other edit.
#pragma once

#include "base/TextMode.h"
#include "files/LineFile.h"
#include "rules/AbbrevLearner.h"

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class TAbbrevList;
class TDialogs;

// Where the tab's suggestions come from: the chosen texts are handed to
// Add in pieces of whole lines, file after file (each ending in a line
// end), then Candidates gives those the list being edited does not hold.
// The engine's learner; a test may put its own in (SetSuggester).
class TAbbrevSuggester {
 public:
  virtual ~TAbbrevSuggester() = default;
  virtual void Add(std::string_view text) = 0;
  virtual std::vector<TAbbrevCandidate> Candidates(const TAbbrevList& known) const = 0;
};

class TAbbrevEditor : public QWidget {
  Q_OBJECT
 public:
  TAbbrevEditor(TDialogs& dialogs, TTextMode mode, QWidget* parent = nullptr);

  QLabel* lblAbbrevFile;
  QListWidget* lstAbbrev;
  QPushButton* btnAbbrevAdd;
  QPushButton* btnAbbrevRemove;
  QPushButton* btnAbbrevSave;
  QPushButton* btnAbbrevSuggest;
  QPlainTextEdit* memoSample;
  QPlainTextEdit* memoPreview;

  // Reads the list from the file again, dropping unsaved changes; a file
  // that is not there reads as the shipped list, whose bytes the next run
  // would write there, and is not written by reading. One that is there but cannot
  // be read leaves the tab empty and unable to save; with report, the user
  // is told why («Can't load "abbrev.ini"!» and the system's reason on a
  // line of its own).
  void Load(bool report = false);
  // Writes the list. False when it could not be written, or when the file
  // is there but could not be read (it is never replaced then); the user
  // has been told why.
  bool Save();
  bool IsModified() const { return FModified; }
  // Before the tab is left or the window closed: with unsaved changes,
  // asks whether to save them, and saves or drops them as answered.
  void SettleChanges();
  // The rule set the preview cuts by: the Use Extended Rules check box's.
  void SetExtendedRules(bool on);
  // The language the preview cuts by (a code of run/RunSettings.h, or
  // "auto"), which takes the extended rules for every language but
  // English. A sample the user has not changed (or emptied) becomes the
  // language's own; one the user wrote stays.
  void SetLanguage(const std::string& code);
  // The sample the tab shows for a language: "auto" has a line of English,
  // German and Chinese each.
  static QString SampleText(std::string_view code);
  // The entries as the next run would read them from the list being edited.
  std::vector<std::string> Entries() const;
  // The bytes Save would write.
  std::string FileBytes() const;
  // Whether the list shown is the shipped one, no file being there yet.
  bool ShowsShippedList() const { return FShipped; }

  // Suggest from Texts…: asks for text files, reads them in the window's
  // text mode (a file that cannot be read is shown in the error box, and
  // the others are still read), and offers what they suggest; the entries
  // ticked are added at the end of the list, unsaved. No suggestion at all
  // is said in a message. The files are read on the window's thread, under
  // a busy cursor.
  void SuggestFromTexts();
  using TMakeSuggester = std::function<std::unique_ptr<TAbbrevSuggester>(TTextMode)>;
  // Replaces the engine's learner as the source of suggestions.
  void SetSuggester(TMakeSuggester make) { FMakeSuggester = std::move(make); }

 private:
  // An item's line as the file would hold it: its own bytes when it was not
  // edited, else its text in the list's encoding; nothing for an edited
  // item left empty.
  std::optional<std::string> LineOf(const QListWidgetItem* item) const;
  QListWidgetItem* AddItem(const QByteArray& bytes, const QByteArray& end);
  std::string Encoded(const QString& text) const;
  void UpdatePreview();
  void Changed();

  TDialogs& FDialogs;
  TTextMode FMode;
  bool FExtended = false;
  std::string FLanguage = "en";
  QString FSample; // the language's sample, as the tab last set it
  bool FModified = false;
  bool FLoading = false;
  bool FUnreadable = false;  // the file is there but could not be read
  bool FShipped = false;     // no file there: the shipped list is shown
  bool FUtf8 = true;         // the list's encoding: UTF-8, or the locale's codeset
  QByteArray FByteOrderMark; // as the file began, kept
  QByteArray FLineEnd;       // for added entries: the file's first line end, or CR LF
  TMakeSuggester FMakeSuggester;
};
