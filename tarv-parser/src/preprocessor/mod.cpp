// The directive driver: the token iterator, both modes of the directive loop, and recovery.
#include <utility>

#include "handlers.hpp"
#include "tarv_syntax/pages.hpp"

namespace tarv_parser::preprocessor {

// The queue must not be empty. The token is copied into last_ before the pop destroys its entry,
// so the returned pointer holds until last_ is next overwritten.
const SpannedToken* TokenIterator::next_queued() {
  last_ = queue_.front().token;
  last_depth_ = queue_.front().depth;
  queue_.pop_front();
  return &last_;
}

// Reading into a local leaves `out` as it was when the source has ended.
bool TokenIterator::next_from_source(SpannedToken& out) {
  SpannedToken t;
  if (!source_.next(t)) return false;
  out = t;
  return true;
}

// A token fetched here is parked in the queue, so the next read still returns it. It gets depth 0
// because it comes from the input and not from an expansion. last_ is left alone, and null means
// the input has ended.
const SpannedToken* TokenIterator::peek() {
  if (queue_.empty()) {
    Queued q{{}, 0};
    if (lexed_ != nullptr ? !lexed_->next(q.token) : !source_.next(q.token)) return nullptr;
    queue_.push_back(q);
  }
  return &queue_.front().token;
}

// Pushing to the front in reverse keeps the expansion in order and ahead of what was queued: with
// x waiting, the expansion a b pushes b, then a, and is read as a b x. Each token carries `depth`,
// which last_depth() reports once it is read.
void TokenIterator::prepend_tokens(std::vector<SpannedToken>& expansion, std::uint32_t depth) {
  for (auto it = expansion.rbegin(); it != expansion.rend(); ++it) {
    queue_.push_front(Queued{*it, depth});
  }
}

namespace {

using lexer::tokens::KeywordStandard;

// Counts one nested run of the directive loop for its lifetime.
class RunGuard {
 public:
  // The destructor takes the count back on every way out, exceptions included, so the depth stays
  // balanced.
  explicit RunGuard(PreprocessorState& s) noexcept : s_(s) { ++s_.run_depth; }
  ~RunGuard() { --s_.run_depth; }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  PreprocessorState& s_;
};

// When keyword_replace holds for the set in force, the token goes out as a plain identifier with
// the same span, so later stages do not see a keyword.
void append(Tokens& out, const SpannedToken& t, KeywordStandard standard) {
  if (t.token.keyword_replace(standard)) {
    out.push_back(SpannedToken{Token::with_text(TokenKind::SimpleIdentifier, t.token.as_str()),
                               t.span});
  } else {
    out.push_back(t);
  }
}

// What the directive loop does with a token of each kind.
enum class Action : std::uint8_t { Append = 0, Drop, Handle };

// The table is built at compile time and starts out as Append, so a kind not named below goes to
// the output. A kind marked Handle also needs a case in handle(), which otherwise throws
// InternalError.
constexpr auto kActions = [] {
  struct Table { Action a[lexer::tokens::kTokenKindCount] = {}; } t;
  for (TokenKind k : {TokenKind::OnelineComment, TokenKind::BlockComment, TokenKind::Newline}) {
    t.a[static_cast<std::uint32_t>(k)] = Action::Drop;
  }
  for (TokenKind k :
       {TokenKind::DirUnderscoreFile, TokenKind::DirUnderscoreLine, TokenKind::DirBeginKeywords,
        TokenKind::DirCelldefine, TokenKind::DirDefaultNettype, TokenKind::DirDefine,
        TokenKind::DirElse, TokenKind::DirElsif, TokenKind::DirEndKeywords,
        TokenKind::DirEndcelldefine, TokenKind::DirEndif, TokenKind::DirIfdef,
        TokenKind::DirIfndef, TokenKind::DirInclude, TokenKind::DirLine,
        TokenKind::DirNounconnectedDrive, TokenKind::DirResetall, TokenKind::DirTimescale,
        TokenKind::DirUnconnectedDrive, TokenKind::DirUndef, TokenKind::DirUndefineall,
        TokenKind::TextMacro}) {
    t.a[static_cast<std::uint32_t>(k)] = Action::Handle;
  }
  return t;
}();

// One directive or macro use of the directive loop. `t` is a copy: the handlers read on.
Result handle(TokenIterator& it, Tokens& out, PreprocessorState& state, PreprocessorCache& cache,
              const SpannedToken t) {
  switch (t.token.kind) {
    case TokenKind::DirUnderscoreFile:
      out.push_back({Token::with_text(TokenKind::StringLiteral,
                                      state.get_line_directive_file(t.span)),
                     t.span});
      return std::nullopt;
    case TokenKind::DirUnderscoreLine:
      out.push_back({Token::with_text(TokenKind::UnsignedNumber,
                                      state.get_line_directive_line(t.span, cache)),
                     t.span});
      return std::nullopt;
    case TokenKind::DirBeginKeywords:
      return keywords::preprocess_keyword_standard(it, out, state, cache, t.span);
    case TokenKind::DirCelldefine: state.add_cell_define(true, t.span); return std::nullopt;
    case TokenKind::DirDefaultNettype:
      return implicit_nettype::preprocess_default_nettype(it, state, cache, t.span);
    case TokenKind::DirDefine: return define::preprocess_define(it, state, cache, t.span);
    // Closing directives are returned as errors because that ends the current run. A caller
    // waiting for that kind takes it as its normal end, as preprocess_keyword_standard does with
    // EndKeywords; if no caller claims it, run() records it as an error.
    case TokenKind::DirElse: return PE::Else{t.span};
    case TokenKind::DirElsif: return PE::Elsif{t.span};
    case TokenKind::DirEndKeywords: return PE::EndKeywords{t.span};
    case TokenKind::DirEndcelldefine: state.add_cell_define(false, t.span); return std::nullopt;
    case TokenKind::DirEndif: return PE::Endif{t.span};
    case TokenKind::DirIfdef:
      return conditional_compilation::preprocess_ifdef(it, out, state, cache, t.span, true);
    case TokenKind::DirIfndef:
      return conditional_compilation::preprocess_ifdef(it, out, state, cache, t.span, false);
    case TokenKind::DirInclude:
      return include::preprocess_include(it, out, state, cache, cache.retain_span(t.span));
    case TokenKind::DirLine: return line::preprocess_line(it, state, cache, t.span);
    case TokenKind::DirNounconnectedDrive:
      unconnected::preprocess_nounconnected_drive(state, t.span);
      return std::nullopt;
    case TokenKind::DirResetall: state.reset_all(t.span); return std::nullopt;
    case TokenKind::DirTimescale: return timescale::preprocess_timescale(it, state, cache, t.span);
    case TokenKind::DirUnconnectedDrive:
      return unconnected::preprocess_unconnected_drive(it, state, t.span);
    case TokenKind::DirUndef: return define::preprocess_undefine(it, state, t.span);
    case TokenKind::DirUndefineall: state.undefineall(); return std::nullopt;
    case TokenKind::TextMacro:
      // last_depth() still belongs to this macro token, as nothing has been read since.
      return text_macro::preprocess_macro(it, state, cache, t, it.last_depth());
    default: throw InternalError("Token without a directive handler");
  }
}

// An empty result means the input ended; any other result comes from a handler and stops the loop
// with the iterator just behind what that handler read.
Result dispatch(TokenIterator& it, Tokens& out, PreprocessorState& state,
                PreprocessorCache& cache) {
  // Plain tokens go straight from the iterator into the output; the rest are rare.
  while (const SpannedToken* t = it.next_ref_skipping_trivia()) {
    switch (kActions.a[t->token.number()]) {
      case Action::Append:
        append(out, *t, state.keyword_standard);
        // Comparing addresses limits the hand-over to the list that preprocess_into registered.
        // Any other list belongs to a caller that still needs it whole.
        if (out.size() >= PreprocessorState::kSinkPiece && &out == state.sink_list) [[unlikely]] {
          state.sink->take(out);
          out.clear();
        }
        break;
      case Action::Drop: break;
      case Action::Handle:
        if (Result r = handle(it, out, state, cache, *t)) return r;
        break;
    }
  }
  return std::nullopt;
}

// Matching opener of a closing bracket.
TokenKind opener_of(TokenKind close) noexcept {
  switch (close) {
    case TokenKind::EParen: return TokenKind::Paren;
    case TokenKind::EBracket: return TokenKind::Bracket;
    default: return TokenKind::Brace;
  }
}

// Collection mode: a `define body (B), a parameter default (D) or a macro argument (A).
Result collect(TokenIterator& it, Tokens& out, PreprocessorState& state,
               PreprocessorCache& cache) {
  const bool args = state.in_macro_arguments;
  const bool body_only = !args && !state.in_define_default;
  // Holds the open brackets, so that a comma inside them stays part of the value. For a, {b, c})
  // the first comma ends one argument; the second finds Brace on the stack and is kept, and the
  // final parenthesis finds the stack empty and ends the list.
  std::vector<TokenKind> stack;
  SpannedToken t;
  while (it.next(t)) {
    switch (t.token.kind) {
      case TokenKind::Paren:
      case TokenKind::Bracket:
      case TokenKind::Brace:
        if (!body_only) stack.push_back(t.token.kind);
        out.push_back(t);
        break;
      case TokenKind::EParen:
      case TokenKind::EBracket:
      case TokenKind::EBrace:
        if (body_only) {
          out.push_back(t);
        } else if (stack.empty()) {
          // EndOfArgument carries the token, which lets the caller tell a comma from the closing
          // parenthesis. A stray ] or } cannot end an argument and is an error.
          if (is(t, TokenKind::EParen)) return PE::EndOfArgument{t};
          return PE::IncompleteMacroWithToken{t.token, t.span};
        } else {
          TokenKind open = stack.back();
          stack.pop_back();
          // Text such as (a] fails here: the popped Paren is not the Bracket that ] calls for.
          if (open != opener_of(t.token.kind)) return PE::IncompleteMacroWithToken{t.token, t.span};
          out.push_back(t);
        }
        break;
      case TokenKind::Comma:
        if (!body_only && stack.empty()) return PE::EndOfArgument{t};
        out.push_back(t);
        break;
      case TokenKind::Bslash: {
        // Macro arguments may span lines, so a backslash has no continuation role there and is
        // kept.
        if (args) {
          out.push_back(t);
          break;
        }
        SpannedToken n;
        if (!it.next(n)) {
          out.push_back(t);
        } else if (is(n, TokenKind::Newline)) {
          // A line continuation: both go.
        } else if (is(n, TokenKind::Bslash)) {
          // Two backslashes in a row leave one.
          out.push_back(t);
        } else {
          out.push_back(t);
          out.push_back(n);
        }
        break;
      }
      case TokenKind::OnelineComment:
        // A line comment ending in a backslash continues the line, so the token after it is
        // dropped; otherwise its Newline would end the body or default. At the end of the input
        // there is nothing to drop.
        if (!args && !t.token.text().empty() && t.token.text().back() == '\\') {
          SpannedToken dropped;
          it.next(dropped);
        }
        break;
      case TokenKind::BlockComment: break;
      case TokenKind::TextMacro:
        if (body_only) {
          out.push_back(t);
        } else if (Result r = text_macro::preprocess_macro(it, state, cache, t, it.last_depth())) {
          return r;
        }
        break;
      case TokenKind::Newline:
        // A Newline ends a body or a default, but inside macro arguments it is kept as an ordinary
        // token.
        if (!args) return PE::EndOfLine{t.span};
        out.push_back(t);
        break;
      default: out.push_back(t); break;
    }
  }
  return std::nullopt;
}

// Drops raw tokens up to and including the first Newline not escaped by a `\`;
// false when the input ended first.
bool skip_line(TokenIterator& it) {
  SpannedToken t;
  while (it.next(t)) {
    if (is(t, TokenKind::Newline)) return true;
    if (is(t, TokenKind::Bslash)) {
      // Peeking leaves any other token for the loop to judge. When a line ends in a backslash, its
      // Newline is consumed here and skipping goes on to the end of the following line.
      const SpannedToken* p = it.peek();
      if (p != nullptr && is(*p, TokenKind::Newline)) it.next(t);
    }
  }
  return false;
}

// After these errors the rest of the line is likely to be leftover operands, which would be taken
// for source text. After the other kinds the loop resumes at the very next token.
bool skips_line(E::PreprocessorErrorKind k) noexcept {
  using K = E::PreprocessorErrorKind;
  switch (k) {
    case K::InvalidDefineParameter:
    case K::InvalidDefineArgument:
    case K::IncompleteDirective:
    case K::IncompleteDefine:
    case K::DuplicateMacroParameter:
    case K::NoDefaultAfterDefault:
    case K::VerboseError: return true;
    default: return false;
  }
}

// Counts the Newline tokens of a source whose text is not at hand, so that
// `__LINE__ and `line can still number its lines.
class LineNotingSource final : public TokenSource {
 public:
  LineNotingSource(TokenSource& inner, PreprocessorState& state) : inner_(inner), state_(state) {}
  // The end of the token's span is passed on; note_newline derives the position of the newline
  // byte from it.
  bool next(SpannedToken& out) override {
    if (!inner_.next(out)) return false;
    if (is(out, TokenKind::Newline)) state_.note_newline(out.span.file, out.span.end);
    return true;
  }

 private:
  TokenSource& inner_;
  PreprocessorState& state_;
};

}  // namespace

Result preprocess_helper(TokenIterator& it, Tokens& out, PreprocessorState& state,
                         PreprocessorCache& cache) {
  // The guard comes before the test, so a run counts itself: kMaxRunDepth nested runs pass and the
  // next one fails.
  RunGuard guard(state);
  if (state.run_depth > kMaxRunDepth || state.stack_exhausted()) {
    // The limit has no token of its own, so the error is placed at the last one read.
    const SpannedToken& at = it.last();
    return E::verbose(&at.token, at.span,
                      tarv_parser::error::Expectation::of_label(E::kNestingDepthLabel));
  }
  // The mode is chosen once, on entry, so a caller has to set its flag before the call.
  if (state.in_define_body || state.in_define_default || state.in_macro_arguments) {
    return collect(it, out, state, cache);
  }
  return dispatch(it, out, state, cache);
}

// Success with `out` empty means the input ended. A macro use is handed to preprocess_macro and
// reading goes on, so the operand is the first token found after that. Only block comments are
// skipped; a Newline is returned.
Result preprocess_single(TokenIterator& it, PreprocessorState& state, PreprocessorCache& cache,
                         std::optional<SpannedToken>& out) {
  out.reset();
  SpannedToken t;
  while (it.next(t)) {
    if (is(t, TokenKind::BlockComment)) continue;
    if (is(t, TokenKind::TextMacro)) {
      if (Result r = text_macro::preprocess_macro(it, state, cache, t, it.last_depth())) return r;
      continue;
    }
    out = t;
    return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// The directive loop over a whole source, into `out`; false when anything but warnings was
// recorded (the errors are then in `state.errors`).
bool run(TokenSource& source, PreprocessorState& state, PreprocessorCache& cache, Tokens& out,
         std::string_view& text) {
  std::string_view file;
  const bool has_text = source.source_text(file, text);
  // With the text registered, get_slice can cut from it and lines can be counted from it. Without
  // it, the wrapper below notes each Newline as it is read.
  if (has_text) state.included_files.emplace(file, text);
  if (state.stack_limit == nullptr) state.stack_limit = PreprocessorState::thread_stack_limit();
  LineNotingSource noting(source, state);
  TokenIterator it(has_text ? source : static_cast<TokenSource&>(noting));
  for (;;) {
    // Each pass continues on the same iterator, so queued tokens survive an error and one call can
    // report several errors.
    Result r = preprocess_helper(it, out, state, cache);
    if (!r) break;
    using K = E::PreprocessorErrorKind;
    const K kind = r->kind();
    if (r->is_warning()) throw InternalError("Shouldn't need to recover from warnings");
    // These two are signals from collect to the code that started it and must not get this far.
    if (kind == K::EndOfLine || kind == K::EndOfArgument) {
      throw InternalError("Tried to recover from an internal error");
    }
    // NoEndKeywords means the input has run out, and past the depth limit no recovery is tried, so
    // these errors end the run.
    const bool stop = kind == K::NoEndif || kind == K::NoEndKeywords || r->is_depth_limit();
    const bool skip = !stop && skips_line(kind);
    // `stop` and `skip` are worked out beforehand because the error is moved away here.
    state.err(std::move(*r));
    if (stop) return false;
    if (skip && !skip_line(it)) return false;
  }
  // Handlers may have recorded errors without returning them, so the whole list decides. Warnings
  // alone do not fail the run.
  for (const auto& e : state.errors) {
    if (!e.is_warning()) return false;
  }
  return true;
}

}  // namespace

std::optional<Tokens> preprocess(TokenSource& source, PreprocessorState& state,
                                 PreprocessorCache& cache) {
  std::string_view text;
  std::string_view file;
  Tokens out;
  // Dense code has about one token per three bytes. Reserving a little more
  // saves the regrowth copies, which touched twice the memory in all; pages
  // reserved but never written cost nothing.
  if (source.source_text(file, text)) {
    // For 3000 bytes this reserves 1216 slots, against about 1000 expected tokens.
    out.reserve(text.size() / 5 * 2 + 16);
    tarv_syntax::advise_huge_pages(out.data(), out.capacity() * sizeof(out[0]));
  }
  if (!run(source, state, cache, out, text)) return std::nullopt;
  return out;
}

// Pieces reach the sink while the run is still going, so a false result does not mean that the
// sink got nothing.
bool preprocess_into(TokenSource& source, PreprocessorState& state, PreprocessorCache& cache,
                     TokenSink& sink) {
  Tokens out;
  // Size is tested only after a plain token is appended, so the spare slots take what handlers add
  // in between.
  out.reserve(PreprocessorState::kSinkPiece + 64);
  state.sink = &sink;
  state.sink_list = &out;
  struct Reset {
    PreprocessorState& s;
    // Both pointers refer to objects that may not outlive this call, so they are cleared on every
    // exit, exceptions included.
    ~Reset() { s.sink = nullptr, s.sink_list = nullptr; }
  } reset{state};
  std::string_view text;
  if (!run(source, state, cache, out, text)) return false;
  // Hands over the tail that never reached a full piece; it may be empty.
  sink.take(out);
  return true;
}

}  // namespace tarv_parser::preprocessor
