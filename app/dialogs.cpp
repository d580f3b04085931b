/*
 * Routes every blocking box and file dialog of the program through one of two process-wide hooks.
 * While the matching hook is empty, the real QMessageBox or QFileDialog is shown. The box
 * functions share `hook()` and the two file dialogs share `fileHook()`, so one test hook answers
 * every kind of box and the other answers both dialogs. LiveQuestion keeps a pointer to its box
 * only while `ask()` has it open, so `reword()` can change the text that is on screen.
 */
#include "app/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <utility>

namespace dialogs {
namespace {

// A function-local static, built on first use, so there is one hook per process whatever the order
// in which files are initialised.
Hook& hook() {
  static Hook instance;
  return instance;
}

FileHook& fileHook() {
  static FileHook instance;
  return instance;
}

}  // namespace

void setFileHook(FileHook h) { fileHook() = std::move(h); }

QString saveFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter) {
  // The hook gets only the caption and start; the filter and parent never reach it.
  if (fileHook()) return fileHook()(caption, start);
  return QFileDialog::getSaveFileName(parent, caption, start, filter);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& start,
                     const QString& filter) {
  if (fileHook()) return fileHook()(caption, start);
  return QFileDialog::getOpenFileName(parent, caption, start, filter);
}

void setHook(Hook h) { hook() = std::move(h); }

void showError(QWidget* parent, const QString& message) {
  if (hook()) {
    hook()(Kind::Error, message);
    return;
  }
  QMessageBox::critical(parent, QApplication::applicationName(), message);
}

bool askYesNo(QWidget* parent, const QString& question, bool defaultYes) {
  // The kind tells the hook which button is the default: Question when Yes is, RiskyQuestion when
  // No is.
  if (hook()) return hook()(defaultYes ? Kind::Question : Kind::RiskyQuestion, question);
  return QMessageBox::question(parent, QApplication::applicationName(), question,
                               QMessageBox::Yes | QMessageBox::No,
                               defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

LiveQuestion::LiveQuestion(QWidget* parent, QString question)
    : parent_(parent), question_(std::move(question)) {}

LiveQuestion::~LiveQuestion() = default;

bool LiveQuestion::ask() {
  // The hook sees the text as it stands at this call, including any earlier `reword()`.
  if (hook()) return hook()(Kind::RiskyQuestion, question_);
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question_,
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::No);
  // `box_` points at this stack object only while `exec()` runs; it is reset before the box is
  // destroyed, so a later `reword()` only stores the text.
  box_ = &box;
  const bool yes = box.exec() == QMessageBox::Yes;
  box_ = nullptr;
  return yes;
}

void LiveQuestion::reword(const QString& question) {
  question_ = question;
  if (box_ != nullptr) box_->setText(question);
}

void showInformation(QWidget* parent, const QString& text) {
  if (hook()) {
    hook()(Kind::Information, text);
    return;
  }
  QMessageBox::information(parent, QApplication::applicationName(), text);
}

bool askOkCancel(QWidget* parent, const QString& question) {
  if (hook()) return hook()(Kind::Confirmation, question);
  return QMessageBox::question(parent, QApplication::applicationName(), question,
                               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

}  // namespace dialogs
