#pragma once
// The program's icon: the one the application was given, else the installed icon theme's,
// else the sizes built into the program's resources, else the rendered sizes beside the
// program (share/icons/hicolor next to bin/, as installed and as in the build tree). Null when
// none is found.
#include <QIcon>

namespace chv {

inline constexpr const char* kIconName = "org.chirrava.chirrava";

QIcon ProgramIcon();

}  // namespace chv
