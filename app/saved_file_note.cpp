/*
 * Builds a hidden row with a caption, a PathLabel and two buttons. showSaved stores the file's
 * absolute native path in path_ and reveals the row. Each click on a button later opens that
 * stored path, or its folder, through desktop_open and shows an error box when nothing opens it.
 * The captions come from retranslateUi and are set again on every language change.
 */
#include "app/saved_file_note.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>

#include "app/desktop_open.h"
#include "app/dialogs.h"
#include "app/path_label.h"

SavedFileNote::SavedFileNote(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlSaved"));
  lblSaved = new QLabel(this);
  lblSaved->setObjectName(QStringLiteral("lblSaved"));
  lblSavedPath = new PathLabel(this);
  lblSavedPath->setObjectName(QStringLiteral("lblSavedPath"));
  // Plain text means a path holding markup characters is shown as written.
  lblSavedPath->setTextFormat(Qt::PlainText);
  btnOpenSaved = new QToolButton(this);
  btnOpenSaved->setObjectName(QStringLiteral("btnOpenSaved"));
  btnOpenSavedFolder = new QToolButton(this);
  btnOpenSavedFolder->setObjectName(QStringLiteral("btnOpenSavedFolder"));
  connect(btnOpenSaved, &QToolButton::clicked, this, &SavedFileNote::openFile);
  connect(btnOpenSavedFolder, &QToolButton::clicked, this, &SavedFileNote::openFolder);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  line->addWidget(lblSaved);
  line->addWidget(lblSavedPath, 1);
  line->addWidget(btnOpenSaved);
  line->addWidget(btnOpenSavedFolder);
  retranslateUi();
  // The row stays hidden until showSaved is first called.
  setVisible(false);
}

void SavedFileNote::showSaved(const QString& path) {
  // A relative path becomes absolute here, so the label, the tooltip and both buttons all use the
  // same full path.
  path_ = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  lblSavedPath->setPath(path_);
  setVisible(true);
}

void SavedFileNote::openFile() {
  if (!desktop_open::openUrl(QUrl::fromLocalFile(path_))) {
    dialogs::showError(this, tr("%1 을 열 프로그램이 없습니다.").arg(path_));
  }
}

void SavedFileNote::openFolder() {
  // The folder is derived from the stored file path at the moment of the click.
  const QString folder = QFileInfo(path_).absolutePath();
  if (!desktop_open::openUrl(QUrl::fromLocalFile(folder))) {
    dialogs::showError(this, tr("%1 을 열 수 없습니다.").arg(QDir::toNativeSeparators(folder)));
  }
}

void SavedFileNote::retranslateUi() {
  lblSaved->setText(tr("저장함:"));
  btnOpenSaved->setText(tr("열기"));
  btnOpenSaved->setToolTip(tr("파일을 엽니다"));
  btnOpenSavedFolder->setText(tr("폴더 열기"));
  btnOpenSavedFolder->setToolTip(tr("파일이 있는 폴더를 엽니다"));
}

void SavedFileNote::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslateUi();
  // The base class still receives every change event.
  QWidget::changeEvent(event);
}
