// Parts shared by the item rules of design elements, classes and packages.
#pragma once
#include <tuple>
#include <utility>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::item_parts {

using namespace ::tarv_parser::parser::grammar;
using namespace ::tarv_parser::parser::rules;

// One form of an attributed choice: the variant it gives and its part.
template <class V, class P>
struct AttributedForm {
  V variant;
  P part;
};
template <class V, class T>
constexpr auto form(V variant, T&& part) {
  return AttributedForm<V, lifted_t<T>>{variant, lift(std::forward<T>(part))};
}

// { attribute_instance } ( form | form | ... ): the attribute list is read once,
// then the forms are tried in order from the position after it; the node of
// the form that succeeds holds the list and the form's node. When every form
// fails the list is dropped with them (the caller rewinds).
// Like `alt`, the fast pass refuses at once the forms whose rules could not start at the token
// after the list (first::ChoiceTable).
template <class... Forms>
struct AttributedChoice : Part {
  std::tuple<Forms...> forms;
  Result<Piece> operator()(TokenStream& s) const {
    TARV_TRY(attrs, attribute_instance_vec_parser(s));
    const std::uint64_t admitted =
        grammar::detail::admitted_alternatives<AttributedChoice, decltype(Forms::part)...>(this, s);
    return std::apply(
        [&](const auto&... f) {
          const auto each = std::make_tuple([&](TokenStream& st) -> Result<Piece> {
            auto r = f.part(st);
            if (!r.ok()) return std::move(r).take_failure();
            return build(st, f.variant, attrs, r.value());
          }...);
          return combinators::detail::alt_all<Result<Piece>>(s, each, admitted,
                                                             std::index_sequence_for<Forms...>{});
        },
        forms);
  }
  first::FirstSet first(const first::FirstCx& cx) const {
    std::apply([&](const Forms&... f) { grammar::detail::record_alternatives(this, cx, f.part...); }, forms);
    first::FirstSet r = cx.of(first::key_of(&attribute_instance_vec_parser));
    first::FirstSet either;
    std::apply([&](const auto&... f) { (either.unite(grammar::detail::first_of(f.part, cx)), ...); }, forms);
    r.then(either);
    return r;
  }
};
template <class... Forms>
constexpr auto attributed(Forms... forms) {
  return AttributedChoice<Forms...>{{}, {forms...}};
}

// A token that is matched (and expected on failure) but adds nothing to the
// span of the node around it.
struct SilentToken : Part {
  TokenKind kind;
  Result<Piece> operator()(TokenStream& s) const {
    auto r = utils::token(s, kind);
    if (!r.ok()) return std::move(r).take_failure();
    return Piece();
  }
  first::FirstSet first(const first::FirstCx&) const { return first::FirstSet::token(kind); }
};
constexpr SilentToken silent(TokenKind kind) { return {{}, kind}; }

// Rules reached from more than one item grammar at the same position: a
// generate block's item is tried as a module, an interface and a checker item,
// and each of them reaches these again. Remembered by position, nesting stays
// linear in depth.
inline constexpr MemoRule kCheckerDeclaration{"checker declaration"};
inline constexpr auto checker_declaration_once = memo(kCheckerDeclaration, checker_declaration_parser);

}  // namespace tarv_parser::parser::source_text::item_parts
