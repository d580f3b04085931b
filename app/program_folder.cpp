#include "app/program_folder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "app/dialogs.h"
#include "app/run_command.h"
#include "core/error.h"

namespace program_folder {
namespace {

const char kContext[] = "ProgramFolder";
const char kKey[] = "ProgramFolder";

QString tr(const char* text) { return QCoreApplication::translate(kContext, text); }

// The user's own settings, not the program folder's: they say where that is.
QSettings userSettings() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Voltaryn"),
                   QStringLiteral("Voltaryn"));
}

// The settings file of a new folder: every key a comment with its default,
// so that the program behaves as without the file until the user edits it.
const char kSettingsText[] =
    "; Settings of Voltaryn. A line starting with ';' is a comment: remove the ';'\n"
    "; to set a key.\n"
    "\n"
    "[Map]\n"
    "; Where the map pages load the map library from, with which key, and where\n"
    "; the map server serves the pages.\n"
    ";SdkHost=dapi.kakao.com\n"
    ";AppKey=\n"
    ";ServerUrl=http://localhost:8000/Map/\n"
    "\n"
    "[UI]\n"
    "; The language of the windows: ko or en (else the system's language).\n"
    ";Language=ko\n";

// Writes `content` into `path` unless a file is there; true when written.
bool writeNewFile(const QString& path, const QByteArray& content) {
  if (QFileInfo::exists(path)) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
    throw core::Error("Cannot write file \"" + QDir::toNativeSeparators(path).toStdString() +
                      "\". " + file.errorString().toStdString());
  }
  return true;
}

// The folder's path as the user reads it, with no trailing separator.
QString cleanFolder(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

// Asks for the folder, starting with `offered`; "" when the user declines.
QString askFolder(QWidget* parent, const QString& offered) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgProgramFolder"));
  dialog.setWindowTitle(QCoreApplication::applicationName());
  auto* note =
      new QLabel(tr("Voltaryn 은 차량 색인(Index_ID_Num_ANSI.txt), 데이터베이스(BigData.db)와 "
                    "설정(Voltaryn.ini)을 프로그램 폴더에 둡니다. 아직 프로그램 폴더가 없습니다: "
                    "아래 폴더를 만들어 쓸까요?"),
                 &dialog);
  note->setObjectName(QStringLiteral("lblProgramFolder"));
  note->setWordWrap(true);
  auto* path = new QLineEdit(QDir::toNativeSeparators(offered), &dialog);
  path->setObjectName(QStringLiteral("edProgramFolder"));
  path->setMinimumWidth(path->fontMetrics().horizontalAdvance(path->text()) + 40);
  auto* browse = new QPushButton(tr("찾아보기…"), &dialog);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, path] {
    const QString chosen =
        QFileDialog::getExistingDirectory(&dialog, tr("프로그램 폴더"), path->text());
    if (!chosen.isEmpty()) path->setText(QDir::toNativeSeparators(chosen));
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("이 폴더 쓰기"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("종료"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(path, &QLineEdit::textChanged, &dialog, [buttons](const QString& text) {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
  });
  auto* row = new QHBoxLayout;
  row->addWidget(path, 1);
  row->addWidget(browse);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(note);
  layout->addLayout(row);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return {};
  return cleanFolder(QDir::fromNativeSeparators(path->text().trimmed()));
}

// What the user is told about a folder made ready: where it is, what the
// files are for, and that it stays the program folder.
QString preparedText(const QString& folder, const QStringList& created) {
  QString text = tr("프로그램 폴더: %1").arg(QDir::toNativeSeparators(folder));
  text += QLatin1String("\n\n");
  text +=
      created.contains(QStringLiteral("Index_ID_Num_ANSI.txt"))
          ? tr("Index_ID_Num_ANSI.txt: 새로 만든 빈 차량 색인입니다. 차량마다 한 줄을 넣으세요.")
          : tr("Index_ID_Num_ANSI.txt: 있던 차량 색인을 그대로 씁니다.");
  text += QLatin1Char('\n');
  text += created.contains(QStringLiteral("Voltaryn.ini"))
              ? tr("Voltaryn.ini: 새로 만든 설정 파일입니다. 지도 서버([Map])와 창의 "
                   "언어([UI] Language)를 정합니다; 모든 값은 기본값의 주석입니다.")
              : tr("Voltaryn.ini: 있던 설정 파일을 그대로 씁니다.");
  text += QLatin1Char('\n');
  text += tr("BigData.db: 병합 표에서 voltaryn-cli load-db 로 만듭니다.");
  text += QLatin1String("\n\n");
  text +=
      tr("다음 시작에도 이 폴더를 씁니다. --home DIR 이나 VOLTARYN_HOME 이 주어지면 "
         "그 폴더가 우선합니다.");
  return text;
}

}  // namespace

QString remembered() { return userSettings().value(QLatin1String(kKey)).toString(); }

QStringList prepare(const QString& folder) {
  if (!QDir().mkpath(folder)) {
    throw core::Error("Cannot create folder \"" + QDir::toNativeSeparators(folder).toStdString() +
                      "\"");
  }
  const QDir dir(folder);
  QStringList created;
  // No line: a vehicle index without vehicles.
  if (writeNewFile(dir.filePath(QStringLiteral("Index_ID_Num_ANSI.txt")), {})) {
    created << QStringLiteral("Index_ID_Num_ANSI.txt");
  }
  if (writeNewFile(dir.filePath(QStringLiteral("Voltaryn.ini")), kSettingsText)) {
    created << QStringLiteral("Voltaryn.ini");
  }
  return created;
}

QString chooseForUser(QWidget* parent) {
  const QString known = remembered();
  if (!known.isEmpty() && QFileInfo(known).isDir()) return known;
  QString offered =
      known.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : known;
  for (;;) {
    const QString folder = askFolder(parent, offered);
    if (folder.isEmpty()) return {};
    QStringList created;
    // A folder that cannot be made is said, and asked for again.
    if (runCommand(parent, [&] { created = prepare(folder); })) {
      userSettings().setValue(QLatin1String(kKey), folder);
      dialogs::showInformation(parent, preparedText(folder, created));
      return folder;
    }
    offered = folder;
  }
}

}  // namespace program_folder
