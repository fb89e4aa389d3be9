#pragma once
// One import of a recording: `chvtool import --progress` as a child process, so that neither
// the decoders and measures it links (libsndfile with its codecs, aubio, FFTW, libsoxr,
// libebur128) nor its memory are ever part of the desktop program, a recording that crashes a
// decoder costs only the import, and a cancel is a kill. The program and its arguments go to
// the child as they are, never through a shell (control/new_sound.h); what it says as it goes
// is read line by line from its standard output, why it failed from its standard error.
#include <QObject>
#include <QProcess>
#include <QString>
#include <string>

namespace chv {

class ImportRun final : public QObject {
  Q_OBJECT
 public:
  // chvtool: the program's path.
  explicit ImportRun(QString chvtool, QObject* parent = nullptr);
  // Kills a run under way (nothing it wrote is used), without waiting for it to end.
  ~ImportRun() override;

  // Builds the sound of recording into out, of kind ("texture", "events"; empty: the kind
  // found). False when a run is under way already.
  bool Start(const std::string& recording, const std::string& out, const std::string& kind);
  // Ends the run under way at once: Finished(Cancelled) comes before it returns, and a new
  // run can start. The child is killed and left to end by itself: nothing waits for it.
  void Cancel();
  bool Running() const { return process_ && process_->state() != QProcess::NotRunning; }
  // The child's process id while it runs; 0 otherwise.
  qint64 ProcessId() const { return process_ ? process_->processId() : 0; }

  enum class Outcome { Built, Failed, Cancelled };

 signals:
  void Progress(double done, const QString& stage);
  // What the recording was taken for, and why.
  void Found(const QString& kind, const QString& why);
  void Made(const QString& kind, int samples, int rate, double callsPerMinute);
  // The run has ended; for a failure, why, in a line for the user.
  void Finished(chv::ImportRun::Outcome outcome, const QString& why);

 private:
  void ReadLines();
  void Ended(int exitCode, QProcess::ExitStatus status);
  // Lets go of the run's process: killed if it still runs, and deleted once it has ended.
  void Retire();

  QString chvtool_;
  QProcess* process_ = nullptr;  // the run's, one per run; null before the first
  QByteArray errors_;            // standard error, as far as it is kept
  bool ended_ = true;
};

}  // namespace chv
