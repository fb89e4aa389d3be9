#include "desktop/newsound/import_run.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <utility>

#include "control/new_sound.h"
#include "desktop/kit/translation.h"

namespace chv {

namespace {

// Enough of standard error for the reason of a failure, however much a broken run writes.
constexpr qsizetype kKeptErrorBytes = 16 * 1024;

// The last line of text that says something, without the " error:" chvtool puts before the
// reason: "PATH: REASON".
QString LastLine(const QByteArray& text) {
  const QList<QByteArray> lines = text.trimmed().split('\n');
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    QString line = QString::fromUtf8(it->trimmed());
    if (line.isEmpty()) continue;
    line.replace(QStringLiteral(": error: "), QStringLiteral(": "));
    return line;
  }
  return {};
}

}  // namespace

ImportRun::ImportRun(QString chvtool, QObject* parent)
    : QObject(parent), chvtool_(std::move(chvtool)) {}

ImportRun::~ImportRun() {
  Retire();
}

void ImportRun::Retire() {
  QProcess* process = std::exchange(process_, nullptr);
  if (!process) return;
  // Nobody listens to it any more.
  disconnect(process, nullptr, this, nullptr);
  // Later, not now: this may be called from one of the process's own signals.
  if (process->state() == QProcess::NotRunning) {
    process->deleteLater();
    return;
  }
  // A process is deleted only once it has ended: QProcess's destructor would wait for it on
  // this thread. Killed, it ends at once; the application takes it should the program end
  // first.
  process->setParent(QCoreApplication::instance());
  connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->kill();
}

bool ImportRun::Start(const std::string& recording, const std::string& out,
                      const std::string& kind) {
  if (Running()) return false;
  Retire();
  QStringList args;
  for (const std::string& a : ImportArguments(recording, out, kind))
    args << QString::fromStdString(a);
  errors_.clear();
  ended_ = false;

  auto* process = new QProcess(this);
  process_ = process;
  process->setProgram(chvtool_);
  process->setArguments(args);
  // Its own reading of the terminal and the session's signals: the program blocks its stop
  // signals on every thread (a descriptor takes them), and a child inherits that mask. And it
  // ends with the program, so that no import runs on for nobody.
  process->setChildProcessModifier([] {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
  });
  process->setStandardInputFile(QProcess::nullDevice());
  connect(process, &QProcess::readyReadStandardOutput, this, &ImportRun::ReadLines);
  connect(process, &QProcess::readyReadStandardError, this, [this] {
    errors_ += process_->readAllStandardError();
    if (errors_.size() > kKeptErrorBytes) errors_ = errors_.right(kKeptErrorBytes);
  });
  connect(process, &QProcess::finished, this, &ImportRun::Ended);
  connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart || ended_) return;
    ended_ = true;
    emit Finished(Outcome::Failed,
                  tr("%1 could not be started: %2").arg(chvtool_, process_->errorString()));
  });
  process->start(QIODevice::ReadOnly);
  return true;
}

void ImportRun::Cancel() {
  if (!Running()) return;
  // A kill, not a request: the import writes its sound only once it is whole, so nothing is
  // left half-written, and there is nothing for it to finish.
  Retire();
  ended_ = true;
  emit Finished(Outcome::Cancelled, {});
}

void ImportRun::ReadLines() {
  while (process_->canReadLine()) {
    const QByteArray raw = process_->readLine();
    const ImportLine line = ParseImportLine(std::string_view(raw.constData(), raw.size()));
    switch (line.type) {
      case ImportLine::Type::Progress:
        emit Progress(line.done, QString::fromStdString(line.stage));
        break;
      case ImportLine::Type::Found:
        emit Found(QString::fromStdString(line.kind), Tr(line.reason));
        break;
      case ImportLine::Type::Made:
        emit Made(QString::fromStdString(line.kind), line.samples, static_cast<int>(line.rate),
                  line.callsPerMinute);
        break;
      case ImportLine::Type::Other:
        break;
    }
  }
}

void ImportRun::Ended(int exitCode, QProcess::ExitStatus status) {
  ReadLines();
  if (ended_) return;
  ended_ = true;
  if (status == QProcess::NormalExit && exitCode == 0) {
    emit Finished(Outcome::Built, {});
  } else {
    errors_ += process_->readAllStandardError();
    QString why = LastLine(errors_);
    if (why.isEmpty())
      why = status == QProcess::CrashExit ? tr("the import ended abnormally")
                                          : tr("the import failed (status %1)").arg(exitCode);
    emit Finished(Outcome::Failed, why);
  }
}

}  // namespace chv
