/*
 * Builds texts with their values and renders them. Render turns each argument into a string first,
 * nested texts included, and FillPlaceholders then puts those strings into the pattern; English()
 * is that path with a lookup that returns the source.
 */
#include "platform/text/ui_text.h"

#include <cstring>

namespace chv {

UiText UiText::Verbatim(std::string text) {
  UiText t;
  t.verbatim_ = std::move(text);
  return t;
}

UiText& UiText::Arg(UiText value) & {
  args_.push_back(std::move(value));
  return *this;
}

UiText&& UiText::Arg(UiText value) && {
  args_.push_back(std::move(value));
  return std::move(*this);
}

std::string UiText::English() const {
  return Render([](const char*, const char* source) { return std::string(source); });
}

std::string UiText::FillPlaceholders(std::string_view pattern,
                                     const std::vector<std::string>& values) {
  std::string out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // The length check keeps a final '%' from reading past the view. One digit counts: "%12" is
    // value 1 followed by "2".
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
      if (n < values.size()) {
        out += values[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

UiText PathAndReason(std::string_view path, UiText reason) {
  return CHV_TEXT("Files", "%1: %2").Arg(path).Arg(std::move(reason));
}

UiText OsReason(int err) {
  return UiText::Verbatim(std::strerror(err));
}

bool operator==(const UiText& a, const UiText& b) {
  auto same = [](const char* x, const char* y) {
    // Equal pointers cover two nulls, as in verbatim texts; strcmp matches equal literals stored
    // at different addresses.
    return x == y || (x && y && std::strcmp(x, y) == 0);
  };
  return same(a.context_, b.context_) && same(a.source_, b.source_) &&
         a.verbatim_ == b.verbatim_ && a.args_ == b.args_;
}

}  // namespace chv
