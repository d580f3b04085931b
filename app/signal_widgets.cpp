/*
 * Turns a double click on a list's empty space, and each key release in an edit box that is not an
 * auto-repeat, into signals.
 */
#include "app/signal_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const bool blank = itemAt(event->position().toPoint()) == nullptr;
  QListWidget::mouseDoubleClickEvent(event);
  if (blank) emit blankDoubleClicked();
}

void KeyUpLineEdit::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  // Auto-repeat releases are skipped, so a held key emits once, when it is finally let go.
  if (!event->isAutoRepeat()) emit keyReleased();
}
