/*
 * Builds the Open With dialog over a list of programs for one document, each item keeping under
 * kCommandRole the argument list that opens the document with that program. Applications for the
 * document's type come first, then a bold heading and the others; entries whose Exec line
 * CommandFor gives no command for are left out. OK or activating a selectable item stores that
 * item's command and accepts; Other program... stores a chosen file with the document path and
 * accepts. Headings and the no-programs notice carry no flags, so they can be neither chosen nor
 * accepted.
 */
#include "about/open_with_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include "platform/form_style.h"

namespace wrenly {
namespace {

constexpr QSize kIconSize(24, 24);
// Qt::UserRole is the first data role Qt leaves to applications.
constexpr int kCommandRole = Qt::UserRole;

QStringList ToQStringList(const std::vector<std::string>& Words) {
  QStringList list;
  for (const std::string& word : Words) {
    list.append(QString::fromStdString(word));
  }
  return list;
}

// The entry's own icon, by theme name or file; failing that the theme's sign for a program,
// and failing that an empty square, so the names stay in one column.
QIcon ApplicationIcon(const std::string& Name) {
  const QString name = QString::fromStdString(Name);
  QIcon icon;
  // An absolute path is read as an icon file, any other non-empty name as a theme icon; an empty
  // name goes straight to the fallbacks.
  if (QDir::isAbsolutePath(name)) {
    icon = QIcon(name);
  } else if (!name.isEmpty()) {
    icon = QIcon::fromTheme(name);
  }
  if (icon.isNull()) {
    icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
  }
  if (icon.isNull()) {
    QPixmap blank(kIconSize);
    blank.fill(Qt::transparent);
    icon = QIcon(blank);
  }
  return icon;
}

QString ChooseProgramFile(QWidget* Parent) {
  // The file dialog starts in /usr/bin; cancelling it returns an empty string, which OtherBtnClick
  // takes as no choice.
  return QFileDialog::getOpenFileName(Parent, QStringLiteral("Other program"),
                                      QStringLiteral("/usr/bin"));
}

}  // namespace

TOpenWithFrm::TOpenWithFrm(const std::string& DocumentPath, const TApplicationChoice& Programs,
                           QWidget* Parent)
    : QDialog(Parent), BrowseForProgram(ChooseProgramFile), documentPath_(DocumentPath) {
  setObjectName(QStringLiteral("OpenWithFrm"));
  setWindowTitle(QStringLiteral("Open With"));
  setFont(FormFont());
  MakeSizeableDialog(this, QSize(380, 420));

  const QString fileName = QFileInfo(QString::fromStdString(DocumentPath)).fileName();
  // Only the file's name is shown, not its directory.
  PromptLbl = new QLabel(QStringLiteral("Choose the program to open \"%1\" with:").arg(fileName));
  PromptLbl->setObjectName(QStringLiteral("PromptLbl"));
  // Plain text, so a file name that looks like markup shows as written.
  PromptLbl->setTextFormat(Qt::PlainText);
  PromptLbl->setWordWrap(true);

  ProgramList = new QListWidget;
  ProgramList->setObjectName(QStringLiteral("ProgramList"));
  // The prompt names the list to screen readers. Not as the prompt's buddy: a buddy would take an
  // "&" in the file's name for a mnemonic, and the prompt would show it otherwise.
  ProgramList->setAccessibleName(PromptLbl->text());
  ProgramList->setIconSize(kIconSize);
  AddPrograms(Programs.ForType);
  // The heading is added only when both groups are non-empty, so a single group shows without one.
  if (!Programs.ForType.empty() && !Programs.Others.empty()) {
    auto* heading = new QListWidgetItem(QStringLiteral("Other programs"), ProgramList);
    heading->setFlags(Qt::NoItemFlags);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
  }
  AddPrograms(Programs.Others);
  // The notice keeps the list from ever being empty, so item(0) below always exists.
  if (ProgramList->count() == 0) {
    auto* none = new QListWidgetItem(
        QStringLiteral("No programs were found; choose one with \"Other program...\"."),
        ProgramList);
    none->setFlags(Qt::NoItemFlags);
  }
  // Row 0 is made current only when it can be chosen: if every application for the type was left
  // out, the heading is row 0, no row is current and OK stays disabled.
  if (ProgramList->item(0)->flags() & Qt::ItemIsSelectable) {
    ProgramList->setCurrentRow(0);
  }

  OtherBtn = new QPushButton(QStringLiteral("Other program..."));
  OtherBtn->setObjectName(QStringLiteral("OtherBtn"));
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OtherBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PromptLbl);
  layout->addWidget(ProgramList);
  layout->addLayout(buttons);

  connect(ProgramList, &QListWidget::currentRowChanged, this, &TOpenWithFrm::UpdateOKBtn);
  connect(ProgramList, &QListWidget::itemActivated, this, &TOpenWithFrm::OKBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &TOpenWithFrm::OKBtnClick);
  connect(OtherBtn, &QPushButton::clicked, this, &TOpenWithFrm::OtherBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Called once by hand because setCurrentRow ran before the signal was connected.
  UpdateOKBtn();
  ProgramList->setFocus();
}

void TOpenWithFrm::AddPrograms(const std::vector<TDesktopApplication>& Apps) {
  for (const TDesktopApplication& app : Apps) {
    const std::optional<std::vector<std::string>> command = CommandFor(app.Exec, documentPath_);
    if (!command) {
      continue;
    }
    auto* item = new QListWidgetItem(ApplicationIcon(app.Icon), QString::fromStdString(app.Name),
                                     ProgramList);
    item->setData(kCommandRole, ToQStringList(*command));
  }
}

void TOpenWithFrm::UpdateOKBtn() {
  const QListWidgetItem* item = ProgramList->currentItem();
  // OK is enabled only while the current item is a program, never a heading or the notice.
  OKBtn->setEnabled(item != nullptr && (item->flags() & Qt::ItemIsSelectable));
}

void TOpenWithFrm::OKBtnClick() {
  const QListWidgetItem* item = ProgramList->currentItem();
  // The same test guards activation, which can reach a heading or the notice as well as the
  // button.
  if (item == nullptr || !(item->flags() & Qt::ItemIsSelectable)) {
    return;
  }
  command_ = item->data(kCommandRole).toStringList();
  accept();
}

void TOpenWithFrm::OtherBtnClick() {
  // With no BrowseForProgram set, the answer is empty and the dialog stays open.
  const QString program = BrowseForProgram ? BrowseForProgram(this) : QString();
  if (program.isEmpty()) {
    return;
  }
  // The program file is the command's only word before the document path, which goes as one
  // argument.
  command_ = QStringList{program, QString::fromStdString(documentPath_)};
  accept();
}

}  // namespace wrenly
