// What a program started in this environment shows its user in: the language InstallTranslations
// chose ("" for English) on the first line, then Qt's own word for a Cancel button and the
// program's text of the tray's Exit item, as the translations give them.
#include <QCoreApplication>
#include <cstdio>

#include "desktop/kit/translation.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString language = chv::InstallTranslations();
  const QString lines[] = {
      language,
      QCoreApplication::translate("QPlatformTheme", "Cancel"),
      QCoreApplication::translate("chv::TrayIcon", "E&xit Chirrava"),
  };
  for (const QString& line : lines) std::printf("%s\n", line.toUtf8().constData());
  return 0;
}
