/*
 * Gets and sets one field of the settings record through a stored pointer to member, so code that
 * walks the key table need not name fields. Each accessor visits member_, and the alternative held
 * there picks TSettings, its TimerData or one of its Layers. IsText tells which pair of accessors
 * fits; the other pair reads 0 or an empty text and writes nothing.
 */
#include "settings/settings_keys.h"

namespace chv {

namespace {

// The using line merges the lambdas' call operators into one overload set; without it a call would
// be ambiguous.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

bool SettingField::IsText() const {
  return std::holds_alternative<std::string TSettings::*>(member_) ||
         std::holds_alternative<std::string TimerSettings::*>(member_) ||
         std::holds_alternative<LayerText>(member_);
}

// The generic lambda takes only what no exact overload matches, such as monostate.
int16_t SettingField::Number(const TSettings& s) const {
  return std::visit(Overloaded{[&](int16_t TSettings::*m) { return s.*m; },
                               [&](uint8_t TSettings::*m) { return static_cast<int16_t>(s.*m); },
                               [&](int16_t TimerSettings::*m) { return s.TimerData.*m; },
                               [&](LayerNumber l) { return s.Layers[l.index].*l.member; },
                               [](auto) { return int16_t{0}; }},
                    member_);
}

void SettingField::SetNumber(TSettings& s, int16_t value) const {
  std::visit(Overloaded{[&](int16_t TSettings::*m) { s.*m = value; },
                        [&](uint8_t TSettings::*m) { s.*m = static_cast<uint8_t>(value); },
                        [&](int16_t TimerSettings::*m) { s.TimerData.*m = value; },
                        [&](LayerNumber l) { s.Layers[l.index].*l.member = value; }, [](auto) {}},
             member_);
}

const std::string& SettingField::Text(const TSettings& s) const {
  // Static, because the caller gets a reference to it. The lambdas below spell out their reference
  // return type for the same reason: otherwise they would return copies.
  static const std::string kNone;
  return std::visit(
      Overloaded{
          [&](std::string TSettings::*m) -> const std::string& { return s.*m; },
          [&](std::string TimerSettings::*m) -> const std::string& { return s.TimerData.*m; },
          [&](LayerText l) -> const std::string& { return s.Layers[l.index].*l.member; },
          [](auto) -> const std::string& { return kNone; }},
      member_);
}

void SettingField::SetText(TSettings& s, std::string value) const {
  std::visit(
      Overloaded{[&](std::string TSettings::*m) { s.*m = std::move(value); },
                 [&](std::string TimerSettings::*m) { s.TimerData.*m = std::move(value); },
                 [&](LayerText l) { s.Layers[l.index].*l.member = std::move(value); }, [](auto) {}},
      member_);
}

}  // namespace chv
