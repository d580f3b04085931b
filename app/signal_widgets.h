#ifndef VOLTARYN_APP_SIGNAL_WIDGETS_H_
#define VOLTARYN_APP_SIGNAL_WIDGETS_H_

#include <QLineEdit>
#include <QListWidget>

// Widgets that report, as a signal, an event for which Qt has none, so that
// the views connect to it instead of filtering events.

// A list box that also reports a double click on its empty space below the
// last item (itemDoubleClicked covers the items).
class ListBox : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;

 signals:
  void blankDoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// An edit box that reports every key released in it, also keys that leave
// the text as it is; a held key that repeats is released once.
class KeyUpLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 signals:
  void keyReleased();

 protected:
  void keyReleaseEvent(QKeyEvent* event) override;
};

#endif  // VOLTARYN_APP_SIGNAL_WIDGETS_H_
