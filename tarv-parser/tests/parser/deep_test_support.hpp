// Deep input on threads of a given stack size, for the grammar checks.
#pragma once
#include <pthread.h>

#include <cstdio>
#include <string>

#include "grammar_test_support.hpp"
#include "test_stacks.hpp"

namespace deep_test {

using namespace grammar_test;

// Parsing deep input on a thread of a given stack size: it must end in a
// result or the clean stack-exhausted outcome, never a crash.
struct DeepJob {
  std::string rule;
  std::string src;
  ParseOptions options;
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  std::uint32_t end = 0;
  std::string message;
};

inline void* run_deep(void* p) {
  auto* job = static_cast<DeepJob*>(p);
  auto toks = lex(job->src);
  ParseOutcome o = parse_rule(toks, find_rule(job->rule + "_parser"), job->options);
  job->status = o.status;
  job->end = o.end;
  job->message = o.message;
  return nullptr;
}

using test_stacks::kNormalStack;
using test_stacks::kSmallStack;

inline DeepJob run_deep_on_thread(std::string rule, std::string src, std::size_t stack_bytes, bool memo = true) {
  DeepJob job;
  job.rule = std::move(rule);
  job.src = std::move(src);
  job.options.memo = memo;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t t;
  if (pthread_create(&t, &attr, run_deep, &job) == 0) pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  return job;
}

inline std::string nest(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// A 50,000-deep nest ends cleanly on both stacks, with and without memo; a
// 40-deep one parses whole on the normal stack, and on a small stack either
// parses or ends as cleanly (each level of a call costs some kilobytes).
inline void expect_depth_handled(const std::string& rule, const std::string& open, const std::string& inner,
                                 const std::string& close) {
  for (std::size_t stack : {kNormalStack, kSmallStack}) {
    for (bool memo : {true, false}) {
      DeepJob job = run_deep_on_thread(rule, nest(50'000, open, inner, close), stack, memo);
      EXPECT_EQ(job.status, ParseOutcome::Status::StackExhausted) << rule << " " << open << ": " << job.message;
      EXPECT_NE(job.message.find("maximum recursion depth exceeded while parsing"), std::string::npos)
          << job.message;
    }
  }
  const std::string modest = nest(40, open, inner, close);
  DeepJob job = run_deep_on_thread(rule, modest, kNormalStack);
  EXPECT_EQ(job.status, ParseOutcome::Status::Ok) << rule << " " << open << ": " << job.message;
  EXPECT_EQ(job.end, lex(modest).size()) << rule << " " << open;
  job = run_deep_on_thread(rule, modest, kSmallStack);
  EXPECT_TRUE(job.status == ParseOutcome::Status::Ok || job.status == ParseOutcome::Status::StackExhausted)
      << rule << " " << open << ": " << job.message;
}

}  // namespace deep_test
