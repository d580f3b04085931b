#ifndef VOLTARYN_APP_LANGUAGE_H_
#define VOLTARYN_APP_LANGUAGE_H_

#include <QLocale>
#include <QString>
#include <optional>

// The language of the user interface. The program is written in Korean;
// English comes from a translation. Texts of the data (regions, usages, list
// items) and the lines of the message log are shown as they are.
enum class Language { Korean, English };

// "ko" or "en", without regard to case and blanks; nothing for other texts.
std::optional<Language> parseLanguage(const QString& text);

// The language to start in: the --lang option if given, else the setting,
// else Korean on a Korean system and English elsewhere. Throws core::Error
// "Unknown language: <text> (use ko or en)" for an option or setting that
// names no language.
Language chooseLanguage(const QString& option, const QString& setting, const QLocale& system);

// The setting: key Language of section [UI] in "Voltaryn.ini" in
// `programFolder`; empty when the file or the key is missing.
QString languageSetting(const QString& programFolder);

// Switches the running application to `language`: the program's and Qt's own
// texts (standard boxes and dialogs). Every window gets a LanguageChange
// event and sets its captions anew. Needs a QCoreApplication.
void installLanguage(Language language);

// The language last installed; Korean before any.
Language currentLanguage();

#endif  // VOLTARYN_APP_LANGUAGE_H_
