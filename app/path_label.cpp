#include "app/path_label.h"

#include <QPainter>
#include <QStyle>

void PathLabel::paintEvent(QPaintEvent* event) {
  const QRect area = contentsRect();
  if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
  style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                        shown, foregroundRole());
}
