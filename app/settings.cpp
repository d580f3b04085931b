#include "app/settings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QWidget>

#include "core/text/paths.h"

namespace app_settings {

QString statePath() {
  return QString::fromStdString(core::programFolder()) + QStringLiteral("Voltaryn_state.ini");
}

QVariant value(const QString& key, const QVariant& fallback) {
  // Opened per call: the program folder can change (tests point it at a
  // temporary folder), and the file is small.
  const QSettings settings(statePath(), QSettings::IniFormat);
  return settings.value(key, fallback);
}

void setValue(const QString& key, const QVariant& value) {
  QSettings settings(statePath(), QSettings::IniFormat);
  settings.setValue(key, value);
}

void saveCheck(const QString& key, const QAbstractButton* box) { setValue(key, box->isChecked()); }

void restoreCheck(const QString& key, QAbstractButton* box) {
  const QVariant saved = value(key);
  if (saved.isValid()) box->setChecked(saved.toBool());
}

void saveComboText(const QString& key, const QComboBox* box) { setValue(key, box->currentText()); }

void restoreComboText(const QString& key, QComboBox* box) {
  const QVariant saved = value(key);
  if (!saved.isValid()) return;
  const int item = box->findText(saved.toString(), Qt::MatchExactly);
  if (item >= 0) {
    box->setCurrentIndex(item);
  } else if (box->isEditable()) {
    box->setEditText(saved.toString());
  }
}

void saveSplitter(const QString& key, const QSplitter* splitter) {
  setValue(key, splitter->saveState());
}

void restoreSplitter(const QString& key, QSplitter* splitter) {
  const QVariant saved = value(key);
  if (saved.isValid()) splitter->restoreState(saved.toByteArray());
}

void saveWindowSize(const QString& key, const QWidget* window) {
  if (window->isWindow()) setValue(key, window->size());
}

void restoreWindowSize(const QString& key, QWidget* window) {
  const QSize saved = value(key).toSize();
  if (window->isWindow() && saved.isValid()) window->resize(saved);
}

QString openFolder() {
  const QString saved = value(QStringLiteral("Open/Folder")).toString();
  if (!saved.isEmpty() && QFileInfo(saved).isDir()) return saved;
  return QString::fromStdString(core::programFolder());
}

void rememberOpenFolder(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  setValue(QStringLiteral("Open/Folder"), QFileInfo(chosenFile).absolutePath());
}

QString listFileFilter() {
  return QCoreApplication::translate("app_settings",
                                     "목록 파일 (*_List*.csv Auto_Collect.txt Result_Merge.txt)");
}

}  // namespace app_settings
