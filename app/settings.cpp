/*
 * Keeps window state in Voltaryn_state.ini in the program folder. value and setValue open that
 * file on each call. The save and restore pairs store check states, combo texts, splitter shares,
 * window sizes and the last open folder under their keys. A restore leaves the widget as it is
 * when the key is missing or unusable. Splitter sizes are stored as fractions and applied only
 * once the splitter has a real size, by a one-shot SharesOnShow filter.
 */
#include "app/settings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QWidget>
#include <numeric>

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
  // A missing key gives an invalid QVariant, so the box keeps its current state.
  if (saved.isValid()) box->setChecked(saved.toBool());
}

void saveComboText(const QString& key, const QComboBox* box) { setValue(key, box->currentText()); }

void restoreComboText(const QString& key, QComboBox* box) {
  const QVariant saved = value(key);
  if (!saved.isValid()) return;
  // The match must be exact. A text that is no longer among the items is put back only into an
  // editable combo.
  const int item = box->findText(saved.toString(), Qt::MatchExactly);
  if (item >= 0) {
    box->setCurrentIndex(item);
  } else if (box->isEditable()) {
    box->setEditText(saved.toString());
  }
}

namespace {

// The splitter's length for its panes, without the handles.
int paneLength(const QSplitter* splitter) {
  const int length =
      splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
  // For example, a width of 600 with 3 panes and 5-pixel handles leaves 590.
  return length - (splitter->count() - 1) * splitter->handleWidth();
}

// Gives a splitter its saved shares once it is shown at its size: before
// that its length is not yet the window's.
class SharesOnShow : public QObject {
 public:
  SharesOnShow(QSplitter* splitter, QList<double> shares)
      : QObject(splitter), splitter_(splitter), shares_(std::move(shares)) {
    splitter->installEventFilter(this);
  }

 protected:
  // The filter always returns false, so the splitter still handles every Show and Resize itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool sized = event->type() == QEvent::Show || event->type() == QEvent::Resize;
    if (watched != splitter_ || !sized || !splitter_->isVisible() || paneLength(splitter_) <= 0)
      return false;
    QList<int> sizes;
    // For example, shares 0.25 and 0.75 of 600 pixels give 150 and 450.
    for (const double share : shares_) sizes << qRound(share * paneLength(splitter_));
    // QSplitter keeps each pane at least its minimum size.
    splitter_->setSizes(sizes);
    splitter_->removeEventFilter(this);
    // deleteLater is used because this runs inside the object's own eventFilter call.
    deleteLater();
    return false;
  }

 private:
  QSplitter* splitter_;
  QList<double> shares_;
};

}  // namespace

void saveSplitter(const QString& key, const QSplitter* splitter) {
  const QList<int> sizes = splitter->sizes();
  // The sum is accumulated as a double so that each division yields a fraction.
  const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
  // Empty or all-zero sizes store nothing, which also avoids dividing by zero.
  if (total <= 0) return;
  QStringList shares;
  // For example, sizes 150 and 450 are stored as "0.2500 0.7500".
  for (const int size : sizes) shares << QString::number(size / total, 'f', 4);
  setValue(key, shares.join(QLatin1Char(' ')));
}

void restoreSplitter(const QString& key, QSplitter* splitter) {
  const QStringList texts = value(key).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // A saved count that differs from the current pane count is ignored.
  if (texts.size() != splitter->count()) return;
  QList<double> shares;
  for (const QString& text : texts) {
    bool ok = false;
    const double share = text.toDouble(&ok);
    // One unreadable, zero, negative or over-1 share discards the whole entry.
    if (!ok || share <= 0 || share > 1) return;
    shares << share;
  }
  // The filter is parented to the splitter and deletes itself after it has applied the shares.
  new SharesOnShow(splitter, shares);
}

void saveWindowSize(const QString& key, const QWidget* window) {
  // Only a top-level window's size is stored.
  if (window->isWindow()) setValue(key, window->size());
}

void restoreWindowSize(const QString& key, QWidget* window) {
  const QSize saved = value(key).toSize();
  if (window->isWindow() && saved.isValid()) window->resize(saved);
}

QString openFolder() {
  const QString saved = value(QStringLiteral("Open/Folder")).toString();
  // A saved folder that has since disappeared falls back to the program folder.
  if (!saved.isEmpty() && QFileInfo(saved).isDir()) return saved;
  return QString::fromStdString(core::programFolder());
}

void rememberOpenFolder(const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  // The folder of the chosen file is stored, not the file itself.
  setValue(QStringLiteral("Open/Folder"), QFileInfo(chosenFile).absolutePath());
}

QString listFileFilter() {
  return QCoreApplication::translate("app_settings",
                                     "목록 파일 (*_List*.csv Auto_Collect.txt Result_Merge.txt)");
}

}  // namespace app_settings
