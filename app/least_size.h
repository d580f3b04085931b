#ifndef VOLTARYN_APP_LEAST_SIZE_H_
#define VOLTARYN_APP_LEAST_SIZE_H_

#include <QSize>

class QWidget;

// Makes `design` (a width or height of 0 leaves that side alone) the least
// size of `widget`, or what its content needs where that is more, so that a
// layout never squeezes a caption. A minimum size set once would hide the
// content's own needs from the layout; call again after the widget's text,
// items or language change.
void setLeastSize(QWidget* widget, QSize design);

#endif  // VOLTARYN_APP_LEAST_SIZE_H_
