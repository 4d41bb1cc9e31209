// Whether report output to a stream gets colour: decided once per stream, at
// the first report printed to it, and kept for the rest of the process.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace tarv_parser::report {

enum class Stream : std::uint8_t { Stdout = 0, Stderr = 1 };

// Reads an environment variable; null when unset.
using EnvLookup = const char* (*)(const char* name);
inline const char* process_env(const char* name) { return std::getenv(name); }

// CLICOLOR_FORCE set to anything but "0" (empty included) forces colour.
// Otherwise colour needs CLICOLOR unset or not "0", NO_COLOR unset or empty,
// TERM set and not "dumb", and the stream to be a terminal.
bool colour_wanted(EnvLookup env, bool stream_is_terminal);

class ColourDecision {
 public:
  // The decision for `stream`: made from the environment and `stream_is_terminal`
  // at the first call for that stream; later calls return it unchanged.
  bool decide(Stream stream, bool stream_is_terminal, EnvLookup env = &process_env);

 private:
  std::atomic<std::int8_t> state_[2] = {-1, -1};  // -1 undecided, else 0 or 1
};

// The process's decision, shared by every report printed.
bool decide_colour(Stream stream, bool stream_is_terminal);

}  // namespace tarv_parser::report
