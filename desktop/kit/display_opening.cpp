#include "desktop/kit/display_opening.h"

#include <unistd.h>

#include <QMessageLogger>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace chv {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

std::mutex heldLock;
std::vector<HeldMessage> held;
const char* programName = "";

QString FirstLine(const QString& text) {
  return text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  const std::lock_guard lock(heldLock);
  if (type != QtFatalMsg) {
    held.push_back({type, context.category ? context.category : "", text});
    return;
  }
  // Qt's own reason comes as a warning just before its advice ("Reinstalling the application
  // may fix this problem"), which says nothing about this machine.
  QString reason = FirstLine(text);
  for (auto it = held.rbegin(); it != held.rend(); ++it)
    if (it->type != QtDebugMsg && it->type != QtInfoMsg && !FirstLine(it->text).isEmpty()) {
      reason = FirstLine(it->text);
      break;
    }
  ReportNoDisplay(programName, reason.toLocal8Bit().toStdString());
  std::fflush(nullptr);
  // Nothing of the program runs yet: there is nothing to close, and the exit handlers of
  // libraries caught half-way through their start are better not run.
  ::_exit(1);
}

}  // namespace

bool DisplayToTry(std::string& why) {
  if (Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
  why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

void ReportNoDisplay(const char* program, const std::string& reason) {
  std::fprintf(stderr, "%s: no display can be opened: %s\n", program, reason.c_str());
}

DisplayOpening::DisplayOpening(const char* program) {
  programName = program;
  previous_ = qInstallMessageHandler(Hold);
}

DisplayOpening::~DisplayOpening() {
  Opened();
}

void DisplayOpening::Opened() {
  if (open_) return;
  open_ = true;
  qInstallMessageHandler(previous_);
  std::vector<HeldMessage> messages;
  {
    const std::lock_guard lock(heldLock);
    messages.swap(held);
  }
  for (const HeldMessage& m : messages) {
    const QMessageLogger log(nullptr, 0, nullptr, m.category.c_str());
    const QByteArray text = m.text.toUtf8();
    switch (m.type) {
      case QtDebugMsg:
        log.debug("%s", text.constData());
        break;
      case QtInfoMsg:
        log.info("%s", text.constData());
        break;
      case QtWarningMsg:
        log.warning("%s", text.constData());
        break;
      default:
        log.critical("%s", text.constData());
        break;
    }
  }
}

}  // namespace chv
