#pragma once
// Texts that a person reads: message boxes, menus, hints, the reasons in them. The code below
// the desktop cannot ask Qt for a translation, so it hands on what a translation needs: the
// English text as written here, with %1..%9 where values go, the context a translator finds it
// under, and the values. The desktop program translates the text and each value that is a text
// itself (desktop/kit/translation.h); everything else shows English().
//
// Marking: every text is written as CHV_TEXT(context, "English") or, where a plain string is
// wanted (tables of menu items and hints), as CHV_TRANSLATE_NOOP(context, "English"). Both
// are how lupdate finds the texts (the build tells it they are QT_TRANSLATE_NOOP): the context
// and the text must be string literals inside the macro, and a text must never be put together
// from pieces, so that a translator sees whole sentences and may move the values around.
#include <string>
#include <string_view>
#include <vector>

#define CHV_TRANSLATE_NOOP(context, text) text
#define CHV_TEXT(context, text) ::chv::UiText(context, text)

namespace chv {

class UiText {
 public:
  UiText() = default;
  // A fixed text: both are string literals (they are kept as pointers), marked as above.
  UiText(const char* context, const char* source) : context_(context), source_(source) {}
  // A value shown as it is in every language: a file name, an OS error, a number.
  static UiText Verbatim(std::string text);

  // The values for %1, %2, ... in order; a value may be a text that is translated itself.
  UiText& Arg(UiText value) &;
  UiText&& Arg(UiText value) &&;
  UiText& Arg(std::string_view verbatim) & { return Arg(Verbatim(std::string(verbatim))); }
  UiText&& Arg(std::string_view verbatim) && {
    return std::move(Arg(Verbatim(std::string(verbatim))));
  }

  bool IsVerbatim() const { return source_ == nullptr; }
  bool Empty() const { return IsVerbatim() && verbatim_.empty(); }
  const char* Context() const { return context_; }
  const char* Source() const { return source_; }
  const std::string& VerbatimText() const { return verbatim_; }
  const std::vector<UiText>& Args() const { return args_; }

  // The text in English: the source with every value in its place.
  std::string English() const;
  // The same with each fixed text looked up first: lookup(context, source) gives the text in
  // UTF-8, placeholders and all.
  template <class Lookup>
  std::string Render(const Lookup& lookup) const {
    if (IsVerbatim()) return verbatim_;
    std::vector<std::string> values;
    values.reserve(args_.size());
    for (const UiText& a : args_) values.push_back(a.Render(lookup));
    return FillPlaceholders(lookup(context_, source_), values);
  }

  // %1..%9 replaced by values[0..8] in one pass: a value's own "%2" stays as it is. A %n with
  // no value, and a '%' before anything else, stay as they are.
  static std::string FillPlaceholders(std::string_view pattern,
                                      const std::vector<std::string>& values);

  friend bool operator==(const UiText& a, const UiText& b);

 private:
  const char* context_ = nullptr;
  const char* source_ = nullptr;  // null: verbatim_
  std::string verbatim_;
  std::vector<UiText> args_;
};

// "PATH: REASON", the second line of every message about a file.
UiText PathAndReason(std::string_view path, UiText reason);
// The OS's own words for an errno value, shown as they are.
UiText OsReason(int err);

}  // namespace chv
