#pragma once
// A window with a help topic of its own: F1 pressed anywhere in it opens that topic (the one
// of the command that opens the window) rather than the contents. The topic is kept on the
// window itself, so that the program's one F1 handler finds it from whichever widget has the
// keyboard.
#include <QVariant>
#include <QWidget>

namespace chv {

inline constexpr char kHelpTopicProperty[] = "chirravaHelpTopic";

inline void SetHelpTopic(QWidget& window, int command) {
  window.setProperty(kHelpTopicProperty, command);
}

// The topic of the window widget is in; 0 when it has none.
inline int HelpTopicOf(const QWidget& widget) {
  const QWidget* window = widget.window();
  return window ? window->property(kHelpTopicProperty).toInt() : 0;
}

}  // namespace chv
