#pragma once
// Posted messages in a Qt program: a Message travels as a QEvent to the window it is posted
// to and is handled there, on the user-interface thread, in the order posted.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include "platform/messages/message.h"
#include "platform/ui/message_box.h"
#include "platform/ui/stderr_message_boxes.h"

class QWidget;

namespace chv {

class MessageEvent final : public QEvent {
 public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 1);
  explicit MessageEvent(const Message& m) : QEvent(kType), message(m) {}
  const Message message;
};

// Posts to one QObject, from any thread.
class QtMessagePoster final : public MessagePoster {
 public:
  explicit QtMessagePoster(QObject* target) : target_(target) {}
  void PostMessage(const Message& message) override {
    QCoreApplication::postEvent(target_, new MessageEvent(message));
  }

 private:
  QObject* target_;
};

// Message boxes with an OK button, owned by a window (or by none: task-modal).
class QtMessageBoxes final : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* owner) : owner_(owner) {}
  // Shown in the installed language (translation.h); unattended, in English.
  void Show(const UiText& text, const UiText& caption, MessageIcon icon) override;
  void SetOwner(QWidget* owner) { owner_ = owner; }

  // From now on nobody may be there to answer (a stop signal is ending the program: the
  // session is going, or the program was killed): a box is a line on standard error instead,
  // with the same text, and nothing waits for a click.
  void SetUnattended() { unattended_ = true; }

 private:
  QPointer<QWidget> owner_;
  bool unattended_ = false;
  StderrMessageBoxes stderr_{"chirrava"};
};

}  // namespace chv
