// The terminal-colour rule and the per-stream decision kept for the process.
#include "tarv_parser/report/colour.hpp"

#include <cstring>

namespace tarv_parser::report {

bool colour_wanted(EnvLookup env, bool stream_is_terminal) {
  auto is = [](const char* v, const char* text) { return v && std::strcmp(v, text) == 0; };
  const char* force = env("CLICOLOR_FORCE");
  if (force && !is(force, "0")) return true;
  if (is(env("CLICOLOR"), "0")) return false;
  const char* no_color = env("NO_COLOR");
  if (no_color && *no_color) return false;
  const char* term = env("TERM");
  if (!term || is(term, "dumb")) return false;
  return stream_is_terminal;
}

bool ColourDecision::decide(Stream stream, bool stream_is_terminal, EnvLookup env) {
  std::atomic<std::int8_t>& slot = state_[static_cast<int>(stream)];
  std::int8_t known = slot.load(std::memory_order_acquire);
  if (known >= 0) return known == 1;
  const std::int8_t want = colour_wanted(env, stream_is_terminal) ? 1 : 0;
  // Two first reports racing: the one stored first decides for both.
  if (slot.compare_exchange_strong(known, want, std::memory_order_acq_rel)) return want == 1;
  return known == 1;
}

bool decide_colour(Stream stream, bool stream_is_terminal) {
  static ColourDecision process;
  return process.decide(stream, stream_is_terminal);
}

}  // namespace tarv_parser::report
