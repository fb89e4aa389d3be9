#include "settings/settings.h"

namespace chv {

TSettings Settings;

TSettings DefaultSettings() {
  TSettings s;
  s.Volume = 50;
  s.Tempo = 50;
  s.Sound = "cricket";
  return s;
}

}  // namespace chv
