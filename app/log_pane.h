#ifndef VOLTARYN_APP_LOG_PANE_H_
#define VOLTARYN_APP_LOG_PANE_H_

#include <QDateTime>
#include <QPlainTextEdit>

class LogTimeMargin;

// A message log: the lines as they came, each with the time it came shown
// beside it in a margin at the left. The text holds only the lines, so
// what the pipeline writes reads the same as in its files and on the
// command line; timedText() puts each line after its time, for a saved log.
class LogPane : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit LogPane(QWidget* parent);

  // Appends `text` (one line, or several joined by '\n') at the end, each
  // of its lines stamped with `time`.
  void appendLine(const QString& text, const QDateTime& time);
  // Every line after its date and time, "2021-03-02 14:05:09  <line>"; a
  // line that came without a time gets blanks of that width. Lines joined
  // by '\n', without a last one.
  QString timedText() const;
  // The margin that shows the times (objectName "<log>Times").
  QWidget* timeMargin() const;

  // The margin's drawing, called by the margin.
  void paintTimes(QPaintEvent* event);
  int marginWidth() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void placeMargin();

  LogTimeMargin* margin_;
};

#endif  // VOLTARYN_APP_LOG_PANE_H_
