#include "app/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <memory>

#include "core/error.h"

std::optional<Language> parseLanguage(const QString& text) {
  const QString name = text.trimmed().toLower();
  if (name == QLatin1String("ko")) return Language::Korean;
  if (name == QLatin1String("en")) return Language::English;
  return std::nullopt;
}

namespace {

Language named(const QString& text) {
  if (const auto language = parseLanguage(text)) return *language;
  throw core::Error("Unknown language: " + text.toStdString() + " (use ko or en)");
}

// The translators in use; replaced on every switch.
std::unique_ptr<QTranslator>& programTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::unique_ptr<QTranslator>& qtTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

void replace(std::unique_ptr<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
  if (slot) QCoreApplication::removeTranslator(slot.get());
  slot = std::move(next);
  if (slot) QCoreApplication::installTranslator(slot.get());
}

}  // namespace

Language chooseLanguage(const QString& option, const QString& setting, const QLocale& system) {
  if (!option.trimmed().isEmpty()) return named(option);
  if (!setting.trimmed().isEmpty()) return named(setting);
  return system.language() == QLocale::Korean ? Language::Korean : Language::English;
}

QString languageSetting(const QString& programFolder) {
  const QSettings ini(programFolder + QStringLiteral("Voltaryn.ini"), QSettings::IniFormat);
  return ini.value(QStringLiteral("UI/Language")).toString();
}

namespace {

Language& installedLanguage() {
  static Language language = Language::Korean;
  return language;
}

}  // namespace

Language currentLanguage() { return installedLanguage(); }

void installLanguage(Language language) {
  const QString code = language == Language::English ? QStringLiteral("en") : QStringLiteral("ko");
  // The program's own texts are Korean; only English needs a translation.
  std::unique_ptr<QTranslator> program;
  if (language == Language::English) {
    program = std::make_unique<QTranslator>();
    if (!program->load(QStringLiteral(":/i18n/voltaryn_en.qm"))) program.reset();
  }
  // Qt's texts (Yes, No, Cancel, the file dialog) follow the same language
  // where Qt's translations are installed; Qt's source texts are English.
  std::unique_ptr<QTranslator> qt;
  if (language == Language::Korean) {
    qt = std::make_unique<QTranslator>();
    if (!qt->load(QStringLiteral("qtbase_") + code,
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      qt.reset();
  }
  installedLanguage() = language;
  replace(programTranslator(), std::move(program));
  replace(qtTranslator(), std::move(qt));
  // The windows hear of the change now, not at the next turn of the loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
