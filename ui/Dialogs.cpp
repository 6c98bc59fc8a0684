#include "Dialogs.h"

#include "TextCodec.h"
#include "files/FolderListing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <unistd.h>

namespace {

constexpr int RolePath = Qt::UserRole;

// The folder dialog for a locale whose codeset is not UTF-8. The toolkit's
// own reads every name as UTF-8, so a folder named in the locale's codeset
// can be neither shown nor entered there; this one walks folders by their
// bytes and shows their names through the locale's codeset. The typed path
// is taken in the locale's codeset too.
class TTextFolderDialog : public QDialog {
 public:
  TTextFolderDialog(QWidget* owner, const std::string& initialFolder) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Select a Folder"));
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("folders"));
    FTree->setHeaderHidden(true);
    FPath = new QLineEdit(this);
    FPath->setObjectName(QStringLiteral("path"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTree);
    layout->addWidget(FPath);
    layout->addWidget(buttons);
    resize(480, 420);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { Fill(item); });
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
      if (!item) return;
      FChosen = Path(item);
      FPath->setText(FromText(FChosen));
      FShown = FPath->text();
    });

    auto* root = new QTreeWidgetItem(FTree, QStringList{QStringLiteral("/")});
    root->setData(0, RolePath, QByteArray("/"));
    root->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // Open the way down to the initial folder, hidden folders on it included.
    QTreeWidgetItem* at = root;
    root->setExpanded(true);
    std::string walked;
    size_t start = 1;
    while (start < initialFolder.size()) {
      const size_t end = std::min(initialFolder.find('/', start), initialFolder.size());
      const std::string name = initialFolder.substr(start, end - start);
      start = end + 1;
      if (name.empty()) continue;
      walked += "/" + name;
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < at->childCount() && !next; ++i)
        if (Path(at->child(i)) == walked) next = at->child(i);
      if (!next) next = Add(at, name);
      at = next;
      at->setExpanded(true);
    }
    FTree->setCurrentItem(at);
  }

  // The folder chosen, as a Text: the one selected, or the path typed.
  std::string Chosen() const { return FPath->text() == FShown ? FChosen : ToText(FPath->text()); }

 private:
  static std::string Path(const QTreeWidgetItem* item) {
    return item->data(0, RolePath).toByteArray().toStdString();
  }

  QTreeWidgetItem* Add(QTreeWidgetItem* parent, const std::string& name) {
    const std::string parentPath = Path(parent);
    const std::string path = (parentPath == "/" ? "" : parentPath) + "/" + name;
    auto* item = new QTreeWidgetItem(parent, QStringList{FromText(name)});
    item->setData(0, RolePath, QByteArray::fromStdString(path));
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
  }

  // Lists an item's sub-folders once, when it is first opened; hidden ones
  // stay out, as in the toolkit's dialog.
  void Fill(QTreeWidgetItem* item) {
    if (item->data(0, RolePath + 1).toBool()) return;
    item->setData(0, RolePath + 1, true);
    std::vector<std::string> present;
    for (int i = 0; i < item->childCount(); ++i) present.push_back(Path(item->child(i)));
    const auto names = ListFolders(Path(item));
    if (!names) return;
    const std::string parentPath = Path(item) == "/" ? "" : Path(item);
    for (const std::string& name : *names)
      if (!name.starts_with('.') &&
          std::find(present.begin(), present.end(), parentPath + "/" + name) == present.end())
        Add(item, name);
    if (item->childCount() == 0)
      item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  }

  QTreeWidget* FTree;
  QLineEdit* FPath;
  std::string FChosen;
  QString FShown; // the path as shown for FChosen: an edit makes it a typed one
};

QString& Title() {
  static QString title;
  return title;
}

// Boxes stand in the middle of the screen the owner is on, not of the owner.
int RunCentred(QMessageBox& box, QWidget* owner) {
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  FitCaption(box);
  box.adjustSize();
  if (screen) {
    const QRect area = screen->availableGeometry();
    box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
  }
  return box.exec();
}

} // namespace

void FitCaption(QMessageBox& box) {
  // The title bar's font is the window manager's: the application's, a
  // little larger and bold, is a fair guess. The room beside the caption
  // holds the title bar's icon and three buttons.
  QFont font = QApplication::font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.2);
  const int room = 4 * QFontMetrics(font).height() + 48;
  const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) + room;
  // A message box sizes itself to its text; a spacer across its grid is
  // the one width it keeps.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

const QString& ApplicationTitle() {
  return Title();
}
void SetApplicationTitle(const QString& title) {
  Title() = title;
}

std::optional<std::string> TQtDialogs::SelectFolder(QWidget* owner,
                                                    const std::string& initialFolder) {
  if (!TextsAreUtf8()) {
    TTextFolderDialog dialog(owner, initialFolder);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    std::string chosen = dialog.Chosen();
    if (chosen.empty()) return std::nullopt;
    return chosen;
  }
  QFileDialog dialog(owner);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initialFolder)));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Only local folders come back: a choice without a file-system path
  // counts as a cancel.
  const QList<QUrl> urls = dialog.selectedUrls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return std::nullopt;
  const QString path = urls.front().toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

std::optional<std::string> TQtDialogs::SaveFileName(QWidget* owner,
                                                    const std::string& initialFolder) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(QStringLiteral("Sentence Segment File (*.seg)"));
  const QString initial = QDir::cleanPath(FromText(initialFolder));
  if (!FLastSaveName.isEmpty())
    dialog.selectFile(FLastSaveName);
  else
    dialog.setDirectory(initial);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
  FLastSaveName = files.front();
  // The name typed is the user's text, written in the locale's codeset like
  // every other name. In the folder the dialog opened on, that folder's own
  // bytes stand, whatever showing them made of them.
  const QFileInfo chosen(FLastSaveName);
  if (QDir::cleanPath(chosen.path()) == initial && !initialFolder.empty())
    return (initialFolder.ends_with('/') ? initialFolder : initialFolder + "/") +
           ToText(chosen.fileName());
  return ToText(FLastSaveName);
}

void TQtDialogs::ShowMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  RunCentred(box, owner);
}

bool TQtDialogs::Confirm(QWidget* owner, const QString& question) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                  QMessageBox::Yes | QMessageBox::No, owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  return RunCentred(box, owner) == QMessageBox::Yes;
}

void TQtDialogs::ShowError(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  RunCentred(box, owner);
}

bool TQtDialogs::OpenUrl(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

bool TQtDialogs::OpenFile(const std::string& path, std::function<void()> nothingOpens) {
  const QUrl url = FileUrl(path);
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  // Without a desktop of its own, xdg-open runs the program it finds and
  // waits for it: a shell waits in its place and passes on its status, so
  // that ending the window never ends the program the user opened.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(QStringLiteral("/bin/sh"));
  process->setArguments({QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" & wait $!"), opener,
                         QString::fromLatin1(url.toEncoded())});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process,
                   [process, nothingOpens](int code, QProcess::ExitStatus status) {
                     // 3: no program is set up for the file; 4: the one set up failed.
                     if (status == QProcess::NormalExit && (code == 3 || code == 4) && nothingOpens)
                       nothingOpens();
                     process->deleteLater();
                   });
  process->start();
  if (process->waitForStarted()) return true;
  delete process;
  return false;
}

QUrl FileUrl(const std::string& path) {
  const QByteArray bytes = QByteArray::fromStdString(path).toPercentEncoding("/");
  return QUrl::fromEncoded("file://" + bytes, QUrl::StrictMode);
}

std::string DialogStartFolder(const std::string& programFolder, const std::string& workingFolder,
                              const std::string& home) {
  auto under = [](const std::string& folder, std::string_view root) {
    return folder.starts_with(root) && (folder.size() == root.size() || folder[root.size()] == '/');
  };
  const bool system = programFolder == "/bin" || programFolder == "/sbin" ||
                      under(programFolder, "/usr") || under(programFolder, "/opt");
  if (!programFolder.empty() && !system && access(programFolder.c_str(), W_OK) == 0)
    return programFolder;
  if (!workingFolder.empty() && access(workingFolder.c_str(), W_OK) == 0) return workingFolder;
  return home;
}
