#pragma once
// The program in the user's language. At start-up InstallTranslations picks the language from
// the locale, as every Qt program does (QLocale::system(): $LANGUAGE, then $LC_ALL,
// $LC_MESSAGES and $LANG, read by Qt itself, so no system locale needs to be installed), and
// installs the program's translation (built in, :/i18n/chirrava_<lang>.qm) with Qt's own for
// the standard buttons (qtbase_<lang>.qm where Qt keeps its translations). English is the
// source: a language without a translation shows the program in English.
//
// The code below the desktop hands its texts on as UiText (platform/text/ui_text.h); Tr shows
// one in the installed language. Desktop code translates its own texts with tr() or, outside a
// QObject, QCoreApplication::translate.
#include <QLocale>
#include <QString>
#include <QStringList>

#include "platform/text/ui_text.h"

namespace chv {

// The languages the program is translated into, as "de", "fr", ...
QStringList ShippedLanguages();

// Removes whatever an earlier call installed, then installs the translations of the first of
// locale's languages that the program has (stopping at English, which needs none). Returns
// that language ("de"), or "" for English.
QString InstallTranslations(const QLocale& locale = QLocale::system());

// The language InstallTranslations installed; "" for English.
QString InstalledLanguage();

// text with each fixed part looked up in the installed translation.
QString Tr(const UiText& text);
// One fixed text, looked up; as QCoreApplication::translate, for texts given as pointers.
QString Tr(const char* context, const char* source);

}  // namespace chv
