#pragma once
// Answers every message box that opens while it lives (they are modal) and keeps their texts,
// as "caption: text".
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

namespace chv::test {

class BoxWatcher {
 public:
  BoxWatcher() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
        box->accept();
      }
    });
    timer_.start();
  }
  std::vector<std::string> shown;

 private:
  QTimer timer_;
};

}  // namespace chv::test
