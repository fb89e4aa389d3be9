#include "desktop/kit/translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace chv {

namespace {

struct Installed {
  std::unique_ptr<QTranslator> program;
  std::unique_ptr<QTranslator> qt;
  QString language;
};

Installed& Current() {
  static Installed installed;
  return installed;
}

constexpr char kProgramTranslations[] = ":/i18n";

void Remove(std::unique_ptr<QTranslator>& translator) {
  if (translator) QCoreApplication::removeTranslator(translator.get());
  translator.reset();
}

// The names a translation of uiLanguage ("de-Latn-AT") may have, most specific first: "de_AT",
// then "de".
QStringList NamesFor(const QString& uiLanguage) {
  const QLocale locale(uiLanguage);
  QStringList names{locale.name()};
  const QString language = QLocale::languageToCode(locale.language());
  if (!names.contains(language)) names << language;
  return names;
}

}  // namespace

QStringList ShippedLanguages() {
  QStringList languages;
  for (const QString& file :
       QDir(QString::fromLatin1(kProgramTranslations))
           .entryList({QStringLiteral("chirrava_*.qm")}, QDir::Files, QDir::Name)) {
    languages << file.mid(9, file.size() - 9 - 3);
  }
  return languages;
}

QString InstallTranslations(const QLocale& locale) {
  Installed& now = Current();
  Remove(now.program);
  Remove(now.qt);
  now.language.clear();
  const QStringList shipped = ShippedLanguages();
  for (const QString& uiLanguage : locale.uiLanguages()) {
    // The user's first language that is English, or that we have, wins: "en:de" is English.
    if (QLocale(uiLanguage).language() == QLocale::English) return {};
    for (const QString& name : NamesFor(uiLanguage)) {
      // By its exact name: QTranslator would also take a shorter one for a longer, and the
      // name found is the one the help topics are looked up by.
      if (!shipped.contains(name)) continue;
      auto program = std::make_unique<QTranslator>();
      if (!program->load(QStringLiteral("%1/chirrava_%2.qm")
                             .arg(QString::fromLatin1(kProgramTranslations), name)))
        continue;
      QCoreApplication::installTranslator(program.get());
      now.program = std::move(program);
      now.language = name;
      // Qt's own texts: the standard buttons, the file dialog. Missing (the translations
      // package is not installed) leaves them in English, and the program's texts translated.
      auto qt = std::make_unique<QTranslator>();
      if (qt->load(QLocale(name), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        now.qt = std::move(qt);
      }
      return name;
    }
  }
  return {};
}

QString InstalledLanguage() {
  return Current().language;
}

QString Tr(const char* context, const char* source) {
  return QCoreApplication::translate(context, source);
}

QString Tr(const UiText& text) {
  return QString::fromStdString(text.Render([](const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
  }));
}

}  // namespace chv
