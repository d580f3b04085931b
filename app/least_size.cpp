/*
 * Sets the widget's minimum to the design size or its content hint, whichever is larger, per side.
 */
#include "app/least_size.h"

#include <QWidget>

void setLeastSize(QWidget* widget, QSize design) {
  const QSize content = widget->minimumSizeHint();
  const int width = design.width() > 0 ? std::max(design.width(), content.width()) : 0;
  const int height = design.height() > 0 ? std::max(design.height(), content.height()) : 0;
  widget->setMinimumSize(width, height);
}
