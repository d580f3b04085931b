#ifndef VOLTARYN_TESTS_APP_UI_CHECKS_H_
#define VOLTARYN_TESTS_APP_UI_CHECKS_H_

// Checks over a whole widget tree, for the desktop tests: controls that are
// cut or overlap, and texts in the wrong language.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitterHandle>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace ui_checks {

// The controls of a view: visible widgets that carry a name of their own
// (Qt's inner parts are unnamed or named "qt_...").
inline QList<QWidget*> namedControls(QWidget* root) {
  QList<QWidget*> controls;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !w->isVisibleTo(root)) continue;
    if (qobject_cast<QSplitterHandle*>(w)) continue;
    controls.append(w);
  }
  return controls;
}

inline QString describe(const QWidget* w, const QWidget* root) {
  const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
  return QStringLiteral("%1 (%2,%3 %4x%5)")
      .arg(w->objectName())
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// Lets the layouts take the pass that they have asked for. A combo box that
// adjusts to its contents resizes itself to its size hint from a timer
// shortly after its items change, then asks its parent's layout for a new
// pass through a posted LayoutRequest; until that event is handled the box
// can overlap its neighbour. The event is handled before the window paints,
// so the settled state is what the user sees. Under load the timer can fire
// just before a check, which then saw the step between.
inline void settleLayouts() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

// Every named control that lies partly outside `root`, is smaller than the
// least size that shows its content, or overlaps a named sibling, once the
// layouts have settled.
inline QStringList layoutFaults(QWidget* root) {
  settleLayouts();
  QStringList faults;
  const QList<QWidget*> controls = namedControls(root);
  for (QWidget* w : controls) {
    const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    if (!root->rect().contains(r)) faults << "outside the window: " + describe(w, root);
    const bool showsText =
        qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QLineEdit*>(w) ||
        (qobject_cast<QLabel*>(w) && w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored);
    const QSize least = w->minimumSizeHint();
    if (showsText && (w->width() < least.width() || w->height() < least.height()))
      faults << QStringLiteral("cut: %1, needs %2x%3")
                    .arg(describe(w, root))
                    .arg(least.width())
                    .arg(least.height());
    for (QWidget* other : controls) {
      if (other <= w || other->parentWidget() != w->parentWidget()) continue;
      if (w->geometry().intersects(other->geometry()))
        faults << "overlap: " + describe(w, root) + " and " + describe(other, root);
    }
  }
  return faults;
}

inline bool hasHangul(const QString& text) {
  static const QRegularExpression hangul(
      QStringLiteral("[\\x{1100}-\\x{11FF}\\x{3130}-\\x{318F}"
                     "\\x{AC00}-\\x{D7AF}]"));
  return text.contains(hangul);
}

// Texts in Hangul anywhere in the tree under `root` (root included): window
// titles, tool tips, captions, combo-box items and edit texts. `isData` says
// which combo-box items are data, which are shown as they are.
inline QStringList hangulTexts(QWidget* root,
                               const std::function<bool(QComboBox*, int item)>& isData) {
  QStringList found;
  const auto check = [&](QWidget* w, const char* what, const QString& text) {
    if (hasHangul(text)) found << QStringLiteral("%1 %2: %3").arg(w->objectName(), what, text);
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    check(w, "window title", w->windowTitle());
    check(w, "tool tip", w->toolTip());
    check(w, "status tip", w->statusTip());
    check(w, "what's this", w->whatsThis());
    if (auto* label = qobject_cast<QLabel*>(w)) check(w, "text", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) check(w, "text", button->text());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) check(w, "placeholder", edit->placeholderText());
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < box->count(); ++i)
        if (!isData(box, i)) check(w, "item", box->itemText(i));
      if (box->isEditable() && !isData(box, box->currentIndex()))
        check(w, "edit text", box->currentText());
    }
  }
  return found;
}

}  // namespace ui_checks

#endif  // VOLTARYN_TESTS_APP_UI_CHECKS_H_
