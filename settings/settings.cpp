#include "settings/settings.h"

namespace chv {

TSettings Settings;

}  // namespace chv
