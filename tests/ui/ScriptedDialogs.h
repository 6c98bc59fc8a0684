// Dialogs that answer from a script and record what the window asked, so a
// test drives the window without ever waiting on a real modal box.
#pragma once

#include "Dialogs.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TScriptedDialogs : public TDialogs {
 public:
  // Answers, taken in order. A question with no answer left is recorded as
  // unexpected and answered with a cancel or No.
  std::deque<std::optional<std::string>> Folders;
  std::deque<std::optional<std::string>> SaveNames;
  std::deque<bool> Confirmations;
  std::deque<std::vector<std::string>> TextFiles; // chosen in the open dialog
  std::deque<std::vector<size_t>> Ticks;          // ticked among the suggestions

  // What the window showed or asked, in order.
  std::vector<std::string> FolderDialogsOpenedAt;
  int SaveDialogsOpened = 0;
  std::vector<std::string> SaveDialogsOpenedAt;
  QStringList Messages;
  QStringList Questions;
  std::vector<std::vector<TAbbrevCandidate>> SuggestionsShown;
  QStringList Errors;
  std::vector<QUrl> OpenedUrls;
  bool OpensUrls = true; // whether the desktop has an application for them
  // Whether the desktop's opener starts but then finds no program for a
  // file, which it tells only after OpenFile has returned.
  bool FindsNoProgramLater = false;
  QStringList Unexpected;

  // Runs while a box is up, to look at the window behind it.
  std::function<void()> WhileBoxShown;

  std::vector<std::string> OpenTextFiles(QWidget*) override {
    if (WhileBoxShown) WhileBoxShown();
    return TakeList(TextFiles, "open dialog");
  }
  std::vector<size_t> ChooseAbbreviations(QWidget*,
                                          const std::vector<TAbbrevCandidate>& shown) override {
    SuggestionsShown.push_back(shown);
    if (WhileBoxShown) WhileBoxShown();
    return TakeList(Ticks, "suggestions");
  }
  std::optional<std::string> SelectFolder(QWidget*, const std::string& initialFolder) override {
    FolderDialogsOpenedAt.push_back(initialFolder);
    return Take(Folders, "folder dialog");
  }
  std::optional<std::string> SaveFileName(QWidget*, const std::string& initialFolder) override {
    ++SaveDialogsOpened;
    SaveDialogsOpenedAt.push_back(initialFolder);
    if (WhileBoxShown) WhileBoxShown();
    return Take(SaveNames, "save dialog");
  }
  void ShowMessage(QWidget*, const QString& text) override {
    Messages << text;
    if (WhileBoxShown) WhileBoxShown();
  }
  bool Confirm(QWidget*, const QString& question) override {
    Questions << question;
    if (WhileBoxShown) WhileBoxShown();
    if (Confirmations.empty()) {
      Unexpected << QStringLiteral("confirmation: ") + question;
      return false;
    }
    const bool answer = Confirmations.front();
    Confirmations.pop_front();
    return answer;
  }
  void ShowError(QWidget*, const QString& text) override {
    Errors << text;
    if (WhileBoxShown) WhileBoxShown();
  }
  bool OpenUrl(const QUrl& url) override {
    OpenedUrls.push_back(url);
    return OpensUrls;
  }
  bool OpenFile(const std::string& path, std::function<void()> nothingOpens) override {
    OpenedUrls.push_back(FileUrl(path));
    if (OpensUrls && FindsNoProgramLater) QTimer::singleShot(0, std::move(nothingOpens));
    return OpensUrls;
  }

 private:
  std::optional<std::string> Take(std::deque<std::optional<std::string>>& answers,
                                  const char* what) {
    if (answers.empty()) {
      Unexpected << QString::fromLatin1(what);
      return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  template <class T>
  std::vector<T> TakeList(std::deque<std::vector<T>>& answers, const char* what) {
    if (answers.empty()) {
      Unexpected << QString::fromLatin1(what);
      return {};
    }
    std::vector<T> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};
