#include "Unit1.h"

#include "AbbrevEditor.h"
#include "AboutInfo.h"
#include "ErrorReport.h"
#include "InputBlock.h"
#include "TextCodec.h"
#include "Widgets.h"
#include "base/Errors.h"
#include "base/RunTiming.h"
#include "cleanup/ComFunc.h"
#include "files/FolderListing.h"
#include "files/OutputNames.h"
#include "pattern/RegExpr.h"
#include "quorvel/version.h"
#include "run/RunPlan.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

TForm1* Form1 = nullptr;
std::int32_t SelectedCount = 0;

namespace {

// The window's places and sizes are design pixels at 96 dots per inch.
constexpr QSize DesignClientSize(772, 487);
constexpr QSize DesignPageSize(764, 459);
// The panel reaches down to the page's edge, below its row of controls, so
// that a status line too long for the row can wrap into a second and third
// line there.
constexpr QSize DesignPanelSize(526, 52);
constexpr QSize DesignGroupSize(209, 174);

const QColor Blue(0, 0, 255);
const QColor Navy(0, 0, 128);
const QColor Red(255, 0, 0);
const QColor Slate(51, 51, 153);

constexpr int RoleFullPath = Qt::UserRole;

// A font given by its character height in design pixels. Tahoma where the
// system has it; otherwise a sans-serif of similar width. Full-width and
// Chinese characters (the About page's colon, file names) come from a CJK
// font, as the Latin ones have none.
QFont DesignFont(const char* family, int pixels, bool bold = false) {
  QFont font;
  font.setFamilies({QString::fromLatin1(family), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC")});
  font.setPointSizeF(pixels * 72.0 / 96.0);
  font.setBold(bold);
  return font;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::WindowText, colour);
    pal.setColor(group, QPalette::ButtonText, colour);
    pal.setColor(group, QPalette::Text, colour);
  }
  widget->setPalette(pal);
}

// The folder that holds the program file.
std::string ProgramFolder() {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

std::string WorkingFolder() {
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "/";
}

// Where the folder and save dialogs open (DialogStartFolder).
std::string DialogFolder() {
  return DialogStartFolder(ProgramFolder(), WorkingFolder(), HomeFolder());
}

// A results path as the user can find it again: a relative name is taken
// from the working folder, where it was written.
std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) return path;
  const std::string folder = WorkingFolder();
  return folder.empty() ? path : folder + "/" + path;
}

std::string TrimmedText(const QString& text) {
  return std::string(TComFunc::Trim(ToText(text)));
}

const char AboutText[] =
    "This tool converts any loaded English plain text(s) into one sentence per line format. "
    "We have maximize our effort to ignore abbreviations like Dr., Mr., Mrs., B.C. as sentence "
    "final marks, but it is almost impossible to exhaust all exceptional and/or ad hoc "
    "abbreviations which might be deceptively recognized as sentence final position. We "
    "therefore allow users to customize the list of abbreviations named \"abbrev.ini\". In that "
    "case, the more abbreviations you add to the list, the less improper segmentations will be "
    "possible. Please note that alphanumeric strings in the list are case-sensitive. This tool "
    "is only happy with good English texts. Please keep your texts as clean as possible. Dirty "
    "texts with full-width, or non-Latin, characters will upset the software.\n\n"
    "Please cite the program as:";

} // namespace

QFont WindowFont() {
  return DesignFont("Tahoma", 11);
}

int CheckedCount(const TCheckListBox* list) {
  int n = 0;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) ++n;
  return n;
}

void SetAllChecked(TCheckListBox* list, bool checked) {
  for (int i = 0; i < list->count(); ++i)
    list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool RegMatch(std::string_view pattern, std::string_view text) {
  TRegExpr engine;
  engine.SetExpression(pattern);
  return engine.Exec(text);
}

TForm1::TForm1(TTextMode textMode, std::unique_ptr<TDialogs> dialogs, QWidget* parent)
    : QWidget(parent), FTextMode(textMode), FDialogs(std::move(dialogs)), FTickCount(TickCount) {
  setWindowTitle(QStringLiteral("Quorvel 1.0"));
  QIcon icon;
  for (int size : {16, 24, 32, 48})
    icon.addFile(QStringLiteral(":/quorvel/quorvel-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
  setFont(WindowFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);

  const double scale = logicalDpiY() / 96.0;
  resize(static_cast<int>(std::lround(DesignClientSize.width() * scale)),
         static_cast<int>(std::lround(DesignClientSize.height() * scale)));
  if (QScreen* s = screen()) move(s->geometry().topLeft());

  PageControl1 = new QTabWidget(this);
  tabSettings = new QWidget;
  tabAbout = new QWidget;
  tabAbbrev = new TAbbrevEditor(*FDialogs, FTextMode);
  PageControl1->addTab(tabSettings, QStringLiteral("Sentence Segmenter"));
  PageControl1->addTab(tabAbbrev, QStringLiteral("Abbreviations"));
  PageControl1->addTab(tabAbout, QStringLiteral("About"));
  PageControl1->setGeometry(rect());
  auto* pageFill = new TAnchors(this, size(), 1.0);
  pageFill->Place(PageControl1, rect(), akLeft | akTop | akRight | akBottom);

  BuildSettingsPage();
  BuildAboutPage();
  ConnectHandlers();
  setWindowState(Qt::WindowMaximized);
  FormCreate(this);
}

TForm1::~TForm1() = default;

void TForm1::BuildSettingsPage() {
  const double scale = logicalDpiY() / 96.0;
  auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  auto* page = new TAnchors(tabSettings, DesignPageSize, scale);

  btnChoseText = new QPushButton(QStringLiteral("Choose Text(s)"), tabSettings);
  page->Place(btnChoseText, {12, 12, 99, 23}, akLeft | akTop);

  lblDir = new TClickLabel(tabSettings);
  lblDir->move(scaled(117), scaled(17));
  lblDir->setCursor(Qt::PointingHandCursor);
  lblDir->setToolTip(QStringLiteral("Double click will open the folder"));

  clbFileList = new TCheckListBox(tabSettings);
  clbFileList->SetItemHeight(13);
  page->Place(clbFileList, {12, 40, 517, 361}, akLeft | akTop | akRight | akBottom);

  plSettings = new QFrame(tabSettings);
  plSettings->setFrameShape(QFrame::NoFrame);
  page->Place(plSettings, {3, 407, DesignPanelSize.width(), DesignPanelSize.height()},
              akLeft | akRight | akBottom);
  auto* panel = new TAnchors(plSettings, DesignPanelSize, scale);

  edtFileFilter = new QLineEdit(plSettings);
  panel->Place(edtFileFilter, {9, 2, 121, 21}, akLeft | akBottom);
  btnFilter = new QPushButton(QStringLiteral("Filter"), plSettings);
  btnFilter->setEnabled(false);
  panel->Place(btnFilter, {136, 2, 75, 22}, akLeft | akBottom);
  lblFileInfo = new TStatusLine(plSettings);
  lblFileInfo->move(scaled(226), scaled(6));
  SetTextColour(lblFileInfo, Blue);
  btnSelAll = new QPushButton(QStringLiteral("Select All"), plSettings);
  panel->Place(btnSelAll, {345, 2, 77, 23}, akRight | akBottom);
  btnClearSel = new QPushButton(QStringLiteral("Clear Selection"), plSettings);
  panel->Place(btnClearSel, {433, 2, 93, 23}, akRight | akBottom);

  // Over the folder label's strip, which it hides while a run shows it.
  ProgressBar1 = new QProgressBar(tabSettings);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFocusPolicy(Qt::NoFocus);
  ProgressBar1->hide();
  page->Place(ProgressBar1, {117, 14, 636, 20}, akLeft | akTop | akRight);

  GroupBox1 = new QGroupBox(QStringLiteral(" Settings "), tabSettings);
  page->Place(GroupBox1, {544, 40, DesignGroupSize.width(), DesignGroupSize.height()},
              akTop | akRight);
  auto* group = new TAnchors(GroupBox1, DesignGroupSize, scale);
  ckbOneFile = new QCheckBox(QStringLiteral("Save Results as One File"), GroupBox1);
  group->Place(ckbOneFile, {19, 22, 150, 17}, akLeft | akRight | akBottom);
  cbxLineNo = new QCheckBox(QStringLiteral("Add Line Numbers"), GroupBox1);
  group->Place(cbxLineNo, {19, 45, 117, 17}, akLeft | akTop);
  cbxSenTag = new QCheckBox(QStringLiteral("Add Begin/End Tags "), GroupBox1);
  group->Place(cbxSenTag, {20, 68, 137, 17}, akLeft | akTop);
  // The language comes first: it decides whether the box below it is the
  // user's to choose.
  lblLanguage = new QLabel(QStringLiteral("Language:"), GroupBox1);
  group->Place(lblLanguage, {20, 93, 56, 15}, akLeft | akTop);
  cbxLanguage = new QComboBox(GroupBox1);
  for (const std::string_view code : LanguageNames())
    cbxLanguage->addItem(QString::fromUtf8(LanguageTitle(code)),
                         QByteArray(code.data(), static_cast<qsizetype>(code.size())));
  group->Place(cbxLanguage, {80, 89, 109, 21}, akLeft | akTop);
  // Off by default: English is then cut by the rules as they have always
  // been.
  cbxExtended = new QCheckBox(QStringLiteral("Use Extended Rules"), GroupBox1);
  group->Place(cbxExtended, {20, 114, 137, 17}, akLeft | akTop);
  // Off by default too: texts whose lines are hard-wrapped are read as
  // paragraphs, which blank lines separate.
  cbxParagraphs = new QCheckBox(QStringLiteral("Join Hard-Wrapped Lines"), GroupBox1);
  group->Place(cbxParagraphs, {20, 137, 160, 17}, akLeft | akTop);

  btnSeg = new QPushButton(QStringLiteral("Segment Now!"), tabSettings);
  btnSeg->setFont(DesignFont("Tahoma", 19, true));
  SetTextColour(btnSeg, Blue);
  btnSeg->setEnabled(false);
  page->Place(btnSeg, {564, 372, 178, 61}, akRight | akBottom);

  QWidget::setTabOrder(btnChoseText, clbFileList);
  QWidget::setTabOrder(clbFileList, btnFilter);
  QWidget::setTabOrder(btnFilter, edtFileFilter);
  QWidget::setTabOrder(edtFileFilter, btnClearSel);
  QWidget::setTabOrder(btnClearSel, btnSelAll);
  QWidget::setTabOrder(btnSelAll, ckbOneFile);
  QWidget::setTabOrder(ckbOneFile, cbxLineNo);
  QWidget::setTabOrder(cbxLineNo, cbxSenTag);
  QWidget::setTabOrder(cbxSenTag, cbxLanguage);
  QWidget::setTabOrder(cbxLanguage, cbxExtended);
  QWidget::setTabOrder(cbxExtended, cbxParagraphs);
  QWidget::setTabOrder(cbxParagraphs, btnSeg);
}

void TForm1::BuildAboutPage() {
  const double scale = logicalDpiY() / 96.0;
  auto* page = new TAnchors(tabAbout, DesignPageSize, scale);
  auto styled = [this](int pixels, bool bold, const QColor& colour, TTextStyle style) {
    auto* label = new TStyledLabel(tabAbout);
    label->setFont(DesignFont("Tahoma", pixels, bold));
    label->SetTextColor(colour);
    label->SetTextStyle(style);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
  };

  Image1 = new QLabel(tabAbout);
  Image1->setPixmap(QPixmap(QStringLiteral(":/quorvel/quorvel-32.png")));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  page->Place(Image1, {8, 12, 37, 37}, akLeft | akTop);

  RzLabel1 = styled(15, false, Navy, TTextStyle::Recessed);
  RzLabel1->setWordWrap(true);
  RzLabel1->setText(
      QStringLiteral("Quorvel 1.0 was programmed by %1 and designed by %2. ")
          .arg(QString::fromUtf8(AboutInfo::Programmer), QString::fromUtf8(AboutInfo::Designer)) +
      QString::fromLatin1(AboutText));
  page->Place(RzLabel1, {51, 12, 693, 198}, akLeft | akTop | akRight);

  // The citation reads on from "Please cite the program as:".
  memoInfo = new QPlainTextEdit(tabAbout);
  memoInfo->setReadOnly(true);
  memoInfo->setFrameShape(QFrame::NoFrame);
  memoInfo->setFont(DesignFont("Arial", 15));
  memoInfo->setPlainText(QString::fromUtf8(AboutInfo::Citation));
  memoInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QPalette memoPal = memoInfo->palette();
  memoPal.setColor(QPalette::Base, QColor(250, 249, 250));
  for (auto group : {QPalette::Active, QPalette::Inactive})
    memoPal.setColor(group, QPalette::Text, Blue);
  memoInfo->setPalette(memoPal);
  page->Place(memoInfo, {59, 161, 542, 69}, akLeft | akTop);

  RzLabel5 = styled(15, false, Slate, TTextStyle::Recessed);
  RzLabel5->setWordWrap(true);
  page->Place(RzLabel5, {51, 231, 688, 36}, akLeft | akTop | akRight);

  RzLabel6 = styled(15, false, Slate, TTextStyle::Recessed);
  RzLabel6->setText(QStringLiteral("Bug reports will be highly appreciated and should be sent to") +
                    QString(44, QLatin1Char(' ')) + QStringLiteral(".\n   "));
  page->Place(RzLabel6, {51, 283, 717, 21}, akLeft | akTop);

  // Drawn over the run of blanks in RzLabel6, so the two read as one
  // sentence that ends in the address and the period.
  RzLabel2 = new TLinkLabel(Navy, Blue, tabAbout);
  RzLabel2->setFont(DesignFont("Tahoma", 15, true));
  RzLabel2->setText(QString::fromUtf8(AboutInfo::ContactAddress));
  page->Place(RzLabel2, {443, 283, 214, 18}, akLeft | akTop);

  RzLabel4 = styled(13, true, Red, TTextStyle::Raised);
  RzLabel4->setText(QStringLiteral("Version\uFF1A") + QStringLiteral(QUORVEL_VERSION " "));
  page->Place(RzLabel4, {15, 410, 109, 16}, akLeft | akBottom);

  RzLabel3 = styled(13, true, Blue, TTextStyle::Raised);
  RzLabel3->setText(QStringLiteral("Release Date: 2010-3-21\n\n "));
  page->Place(RzLabel3, {15, 428, 163, 48}, akLeft | akBottom);

  page->SetAfterLayout([this] { FitAboutTexts(); });
}

void TForm1::FitAboutTexts() {
  // The citation goes just below the about text's last line, and what
  // follows it moves down when the text needs more lines than at design.
  const QRect about = RzLabel1->geometry();
  const int textHeight = RzLabel1->heightForWidth(about.width());
  RzLabel1->resize(about.width(), std::max(about.height(), textHeight));
  const int designMemoBottom = memoInfo->y() + memoInfo->height();
  memoInfo->move(memoInfo->x(), std::max(memoInfo->y(), about.y() + textHeight));
  const int shift = std::max(0, memoInfo->y() + memoInfo->height() - designMemoBottom);
  for (QWidget* below : {static_cast<QWidget*>(RzLabel5), static_cast<QWidget*>(RzLabel6),
                         static_cast<QWidget*>(RzLabel2)})
    below->move(below->x(), below->y() + shift);

  // The address covers the run of blanks and ends at the period, so the two
  // labels read as one sentence.
  const QString text = RzLabel6->text();
  const QFontMetrics plain(RzLabel6->font());
  const int afterTo = plain.horizontalAdvance(text.left(text.indexOf(QLatin1String("to ")) + 3));
  const int period = plain.horizontalAdvance(text.left(text.indexOf(QLatin1Char('.'))));
  const int address = QFontMetrics(RzLabel2->font()).horizontalAdvance(RzLabel2->text());
  RzLabel2->setGeometry(RzLabel6->x() + std::max(afterTo, period - address - 1), RzLabel6->y(),
                        address + 2, RzLabel2->height());
}

template <class Handler> void TForm1::Dispatch(Handler&& handler) {
  try {
    handler();
  } catch (...) {
    ReportCurrentException(*FDialogs, this);
  }
}

template <class Sender, class Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)(QObject*)) {
  connect(sender, signal, this,
          [this, sender, handler] { Dispatch([&] { (this->*handler)(sender); }); });
}

void TForm1::ConnectHandlers() {
  Bind(RzLabel2, &TClickLabel::Clicked, &TForm1::RzLabel2Click);
  Bind(btnChoseText, &QPushButton::clicked, &TForm1::btnChoseTextClick);
  Bind(lblDir, &TClickLabel::Clicked, &TForm1::lblDirClick);
  Bind(clbFileList, &TCheckListBox::UserClicked, &TForm1::clbFileListClick);
  Bind(btnFilter, &QPushButton::clicked, &TForm1::btnFilterClick);
  Bind(clbFileList, &TCheckListBox::CheckToggled, &TForm1::clbFileListClickCheck);
  Bind(btnClearSel, &QPushButton::clicked, &TForm1::btnClearSelClick);
  Bind(edtFileFilter, &QLineEdit::textChanged, &TForm1::edtFileFilterChange);
  edtFileFilter->installEventFilter(this); // edtFileFilterKeyPress
  btnSelAll->installEventFilter(this);     // the status line's room
  Bind(btnSelAll, &QPushButton::clicked, &TForm1::btnSelAllClick);
  Bind(btnSeg, &QPushButton::clicked, &TForm1::btnSegClick);
  Bind(cbxLanguage, &QComboBox::currentIndexChanged, &TForm1::cbxLanguageChange);
  // The editor's preview follows the rule set; leaving its tab settles its
  // changes, and coming back reads the file again (a run may have made it).
  connect(cbxExtended, &QCheckBox::toggled, tabAbbrev, &TAbbrevEditor::SetExtendedRules);
  FLastTab = PageControl1->currentWidget();
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
    Dispatch([this, index] {
      if (FLastTab == tabAbbrev) tabAbbrev->SettleChanges();
      FLastTab = PageControl1->widget(index);
      if (FLastTab == tabAbbrev && !tabAbbrev->IsModified()) tabAbbrev->Load(/*report=*/true);
    });
  });
  connect(clbFileList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { Dispatch([this, item] { clbFileListDblClick(item); }); });
  connect(clbFileList, &TCheckListBox::PathsDropped, this,
          [this](const QList<QByteArray>& dropped) {
            std::vector<std::string> paths;
            for (const QByteArray& path : dropped) paths.push_back(path.toStdString());
            Dispatch([this, &paths] { clbFileListDragDrop(paths); });
          });
}

void TForm1::closeEvent(QCloseEvent* event) {
  Dispatch([this] { tabAbbrev->SettleChanges(); });
  QWidget::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A typed character reaches the filter box's handler before the box
  // itself; the key then goes on as it came.
  if (watched == edtFileFilter && event->type() == QEvent::KeyPress) {
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    char key = 0;
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter)
      key = '\r';
    else if (!keyEvent->text().isEmpty() && keyEvent->text().front().unicode() < 0x80)
      key = static_cast<char>(keyEvent->text().front().unicode());
    else if (!keyEvent->text().isEmpty())
      key = '?';
    if (key != 0) Dispatch([this, &key] { edtFileFilterKeyPress(edtFileFilter, key); });
  }
  // Select All moves with the panel's right edge: the status line's room
  // changes with it.
  if (watched == btnSelAll && event->type() == QEvent::Move) FitStatusLine();
  return QWidget::eventFilter(watched, event);
}

std::string TForm1::EntryPath(const QListWidgetItem* item) {
  return item->data(RoleFullPath).toByteArray().toStdString();
}

void TForm1::SetFolderLabel(std::string_view folder) {
  FDirText = folder;
  lblDir->setText(FromText(folder));
  lblDir->adjustSize();
}

void TForm1::SetStatusLine(int checked, int entries) {
  ShowStatus(
      QStringLiteral("%1 file(s) selected, %2 file(s) in the list.").arg(checked).arg(entries));
}

void TForm1::ShowStatus(const QString& text, const std::string& path) {
  lblFileInfo->SetMessage(text, path.empty() ? QString() : FromText(ShownName(path)));
  FitStatusLine();
}

void TForm1::FitStatusLine() {
  // The room runs from the label to Select All, less the gap that parts the
  // label from Filter on its left, and down to the panel's bottom edge.
  const int gap = lblFileInfo->x() - btnFilter->geometry().right() - 1;
  lblFileInfo->Fit(btnSelAll->x() - gap - lblFileInfo->x(),
                   plSettings->height() - lblFileInfo->y());
}

void TForm1::Recount() {
  const int n = CheckedCount(clbFileList);
  SelectedCount = n;
  SetStatusLine(n, clbFileList->count());
  btnSeg->setEnabled(n > 0);
}

int TForm1::IndexOfEntry(std::string_view path) const {
  const auto found = FEntryIndex.find(CaseBlindKey(path));
  return found == FEntryIndex.end() ? -1 : found->second;
}

void TForm1::AppendEntry(const std::string& path) {
  auto* item = new QListWidgetItem(FromText(path));
  item->setData(RoleFullPath, QByteArray::fromStdString(path));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Checked);
  clbFileList->addItem(item);
  FEntryIndex.emplace(CaseBlindKey(path), clbFileList->count() - 1);
}

void TForm1::ClearEntries() {
  clbFileList->clear();
  FEntryIndex.clear();
}

void TForm1::RzLabel2Click(QObject*) {
  QString link = QStringLiteral("mailto:");
  for (size_t i = 0; i < AboutInfo::MailAddresses.size(); ++i) {
    if (i > 0) link += QLatin1Char(';');
    link += QString::fromUtf8(AboutInfo::MailAddresses[i]);
  }
  FDialogs->OpenUrl(QUrl(link));
}

void TForm1::btnChoseTextClick(QObject*) {
  const bool hadEntries = clbFileList->count() > 0;
  if (const auto folder = FDialogs->SelectFolder(this, DialogFolder())) {
    const auto names = ListTextFiles(*folder);
    AddFiles(*folder, names.value_or(std::vector<std::string>{}));
  }
  EndAdding(hadEntries);
}

void TForm1::clbFileListDragDrop(const std::vector<std::string>& paths) {
  const bool hadEntries = clbFileList->count() > 0;
  // A dropped folder stands for its text files, as if chosen; a dropped
  // text file for itself. Anything else is passed over.
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const std::string& path : paths) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      groups.emplace_back(path, ListTextFiles(path).value_or(std::vector<std::string>{}));
    } else {
      const size_t slash = path.rfind('/');
      const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
      if (MatchesTextMask(name)) groups.push_back({FolderPart(path), {name}});
    }
  }
  if (groups.empty()) return;
  // One question for the whole drop, before its first file.
  AskToClear();
  for (const auto& [folder, names] : groups) AddEntries(folder, names);
  EndAdding(hadEntries);
}

void TForm1::AddFiles(const std::string& folder, const std::vector<std::string>& names) {
  // The question comes once the listing has started, whatever it found.
  AskToClear();
  AddEntries(folder, names);
}

void TForm1::AskToClear() {
  if (clbFileList->count() > 0 && FDialogs->Confirm(this, QStringLiteral("Clear the file list?")))
    ClearEntries();
}

void TForm1::AddEntries(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const int existing = IndexOfEntry(path);
    if (existing < 0) {
      AppendEntry(path);
      if (FDirText != folder) SetFolderLabel(folder);
    } else {
      FDialogs->ShowMessage(
          this, FromText("The file \"" + ShownName(path) + "\" has already in the list!"));
      clbFileList->setCurrentRow(existing);
      clbFileList->scrollToItem(clbFileList->item(existing));
    }
  }
}

void TForm1::EndAdding(bool hadEntries) {
  if (clbFileList->count() == 0) {
    // A choice that emptied the list leaves no stale count behind.
    if (hadEntries) Recount();
    return;
  }
  lblDir->setEnabled(true);
  plSettings->setEnabled(true);
  Recount();
}

void TForm1::lblDirClick(QObject*) {
  FDialogs->OpenUrl(FileUrl(FDirText));
}

void TForm1::clbFileListDblClick(QListWidgetItem* item) {
  // A double click that opens nothing says why in the status line, until
  // the next change of the list's ticks.
  const std::string path = EntryPath(item);
  const std::string name = path.substr(path.rfind('/') + 1);
  const auto found = FResults.find(path);
  struct stat info {};
  if (found == FResults.end()) {
    ShowStatus(QStringLiteral("No results for %1 yet: tick it and segment it first."), name);
    return;
  }
  const std::string results = found->second;
  if (stat(results.c_str(), &info) != 0) {
    ShowStatus(QStringLiteral("The results %1 are gone: segment it again."), results);
    return;
  }
  // The desktop's opener may find no program for the file only once it has
  // looked, after this handler; the window may be gone by then.
  const QString nothingOpens = QStringLiteral("No program is set up to open %1.");
  const QPointer<TForm1> form(this);
  if (FDialogs->OpenFile(results, [form, nothingOpens, results] {
        if (form) form->ShowStatus(nothingOpens, results);
      }))
    SetStatusLine(CheckedCount(clbFileList), clbFileList->count()); // no stale word of another
  else
    ShowStatus(nothingOpens, results);
}

void TForm1::clbFileListClick(QObject*) {
  const QListWidgetItem* current = clbFileList->currentItem();
  if (!current) return;
  SetFolderLabel(FolderPart(EntryPath(current)));
}

void TForm1::FormCreate(QObject*) {
  SetFolderLabel("");
  ShowStatus(QString());
  lblDir->setEnabled(false);
  plSettings->setEnabled(false);
}

void TForm1::btnFilterClick(QObject*) {
  if (clbFileList->count() == 0) return;
  SetAllChecked(clbFileList, false);
  const std::string pattern = TrimmedText(edtFileFilter->text());
  const int count = clbFileList->count();
  // Each match in turn becomes the current entry; only the last one stays
  // so, and nothing watches in between, so it is made current once.
  int lastMatch = -1;
  auto finish = [this, &lastMatch] {
    if (lastMatch >= 0) {
      clbFileList->setCurrentRow(lastMatch);
      clbFileList->scrollToItem(clbFileList->item(lastMatch));
      SetFolderLabel(FolderPart(EntryPath(clbFileList->item(lastMatch))));
    }
    Recount();
  };
  try {
    for (int i = 0; i < count; ++i) {
      QListWidgetItem* item = clbFileList->item(i);
      const bool matched = RegMatch(pattern, EntryPath(item));
      item->setCheckState(matched ? Qt::Checked : Qt::Unchecked);
      if (matched) lastMatch = i;
    }
  } catch (...) {
    // The count must not go stale behind the error box.
    finish();
    throw;
  }
  finish();
}

void TForm1::clbFileListClickCheck(QObject*) {
  if (!clbFileList->currentItem()) return;
  Recount();
}

void TForm1::btnClearSelClick(QObject*) {
  SetAllChecked(clbFileList, false);
  SelectedCount = 0;
  btnSeg->setEnabled(false);
  SetStatusLine(0, clbFileList->count());
}

void TForm1::edtFileFilterChange(QObject*) {
  btnFilter->setEnabled(!TrimmedText(edtFileFilter->text()).empty());
}

void TForm1::edtFileFilterKeyPress(QObject* source, char& key) {
  if (key == '\r' && !TrimmedText(edtFileFilter->text()).empty()) btnFilterClick(source);
}

void TForm1::btnSelAllClick(QObject*) {
  SetAllChecked(clbFileList, true);
  Recount();
}

std::string TForm1::ChosenLanguage() const {
  return cbxLanguage->currentData().toByteArray().toStdString();
}

void TForm1::cbxLanguageChange(QObject*) {
  const std::string code = ChosenLanguage();
  // Which languages take the extended rules is the run settings' to say.
  TRunSettings chosen;
  chosen.Language = code;
  ApplyLanguage(chosen, /*rulesGiven=*/false);
  const bool forced = chosen.Rules == TRuleSet::Extended;
  if (forced && !FExtendedForced) FExtendedChoice = cbxExtended->isChecked();
  if (forced != FExtendedForced) cbxExtended->setChecked(forced || FExtendedChoice);
  cbxExtended->setEnabled(!forced);
  FExtendedForced = forced;
  tabAbbrev->SetLanguage(code);
}

void TForm1::SetTickSource(std::function<std::uint32_t()> tickCount) {
  FTickCount = std::move(tickCount);
}

void TForm1::btnSegClick(QObject*) {
  const std::uint32_t startTick = FTickCount();
  // Read from the current directory at every run, so edits to the list
  // count from the next run on.
  auto showMessage = [this](const std::string& message) {
    FDialogs->ShowMessage(this, FromText(message));
  };
  auto segmenter = std::make_unique<TSentenceSegment>("abbrev.ini", FTextMode, showMessage);
  TRunSettings settings;
  settings.Rules = cbxExtended->isChecked() ? TRuleSet::Extended : TRuleSet::Specified;
  settings.Language = ChosenLanguage();
  ApplyLanguage(settings, /*rulesGiven=*/false);
  segmenter->SetRuleSet(settings.Rules);
  segmenter->SetLanguage(settings.Language);
  segmenter->SetParagraphs(cbxParagraphs->isChecked());
  ProgressBar1->setMaximum(SelectedCount);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  tabSettings->setEnabled(false);
  // Nothing the user does during the run may start or change anything,
  // then or later; the window still repaints between files.
  TInputBlock block(this);
  auto endRun = [this, &block] {
    block.LetPaint(); // input still pending is dropped, not replayed
    tabSettings->setEnabled(true);
  };
  try {
    // The run's plan: no results file may replace any input of the run,
    // through a link to it included, nor the results of an earlier input.
    settings.OneFile = ckbOneFile->isChecked();
    std::vector<int> rows;
    std::vector<std::string> inputs;
    for (int i = 0; i < clbFileList->count(); ++i)
      if (clbFileList->item(i)->checkState() == Qt::Checked) {
        rows.push_back(i);
        inputs.push_back(EntryPath(clbFileList->item(i)));
      }
    const TRunPlan plan = PlanRun(inputs, settings);
    segmenter->ProtectFiles(plan.Protected);
    FResults.clear();
    for (size_t k = 0; k < rows.size(); ++k) {
      QListWidgetItem* item = clbFileList->item(rows[k]);
      clbFileList->setCurrentRow(rows[k]);
      clbFileList->scrollToItem(item);
      ProgressBar1->setValue(ProgressBar1->value() + 1);
      block.LetPaint();
      segmenter->SegmentFile(inputs[k]);
      if (!settings.OneFile) {
        const TPlannedInput& planned = plan.Inputs[k];
        if (planned.SameResultsAs < 0) {
          if (segmenter->SaveResults(planned.Results, cbxLineNo->isChecked(),
                                     cbxSenTag->isChecked()))
            FResults[inputs[k]] = planned.Results;
        } else {
          showMessage(SaveResultsMessage(planned.Results) + "\n" +
                      ResultsHeldMessage(inputs[static_cast<size_t>(planned.SameResultsAs)]));
        }
        segmenter->ClearResults();
      }
    }
    const std::uint32_t endTick = FTickCount();
    std::string savedAs;
    if (settings.OneFile) {
      if (const auto name = FDialogs->SaveFileName(this, DialogFolder())) {
        const std::string results = OneFileTarget(*name);
        if (segmenter->SaveResults(results, cbxLineNo->isChecked(), cbxSenTag->isChecked())) {
          for (const std::string& input : inputs) FResults[input] = results;
          savedAs = AbsolutePath(results);
        }
      }
    }
    segmenter.reset();
    TByteBuffer::DrainPool(); // the run's large buffers go back to the system
    ProgressBar1->hide();
    // The one results file may lie in a folder the user never looked at:
    // the message says where it went.
    std::string message = CompletionMessage(SelectedCount, ElapsedSecondsText(startTick, endTick));
    if (!savedAs.empty()) message += "\nThe results are in \"" + ShownName(savedAs) + "\".";
    FDialogs->ShowMessage(this, FromText(message));
  } catch (...) {
    endRun();
    throw;
  }
  endRun();
}
