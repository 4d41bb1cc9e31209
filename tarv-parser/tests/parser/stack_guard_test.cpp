// Deep nesting ends in a clean stack-exhaustion outcome on a thread with a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <iostream>

#include "toy_grammar.hpp"

namespace {

using namespace toy;

Result<Piece> whole_list(TokenStream& s) {
  TARV_TRY(l, list(s));
  if (!s.at_end()) return backtrack_here(s);
  return l;
}

struct Job {
  std::string src;
  ParseOptions options;
  ParseOutcome out;
};

void* run(void* p) {
  auto* job = static_cast<Job*>(p);
  auto toks = lex(job->src);
  job->out = parse_rule(toks, whole_list, job->options);
  // The tree borrows the tokens; keep only what the checks read.
  if (job->out.status == ParseOutcome::Status::Ok) job->out.message = job->out.root().name();
  return nullptr;
}

void run_on_thread(Job& job, std::size_t stack_bytes) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, run, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

std::string nested(int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

TEST(StackGuard, DeepNestingOnASmallStackFailsCleanly) {
  for (bool memo : {true, false}) {
    Job job{nested(100'000), {memo, true}, {}};
    run_on_thread(job, 256 * 1024);
    ASSERT_EQ(job.out.status, ParseOutcome::Status::StackExhausted) << job.out.message;
    std::cout << job.out.message << "\n";
    EXPECT_NE(job.out.message.find("maximum recursion depth exceeded while parsing"), std::string::npos);
    EXPECT_NE(job.out.message.find("t.sv, byte offset "), std::string::npos) << job.out.message;
  }
}

TEST(StackGuard, ModestNestingStillParsesOnASmallStack) {
  Job job{nested(30), {}, {}};
  run_on_thread(job, 1024 * 1024);
  EXPECT_EQ(job.out.status, ParseOutcome::Status::Ok) << job.out.message;
}

TEST(StackGuard, DeepNestingParsesOnALargeStack) {
  Job job{nested(10'000), {}, {}};
  run_on_thread(job, 256u * 1024 * 1024);
  ASSERT_EQ(job.out.status, ParseOutcome::Status::Ok) << job.out.message;
  EXPECT_EQ(job.out.message, "SourceText");
}

TEST(StackGuard, LimitIsBelowTheCurrentFrame) {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  EXPECT_LT(current_thread_stack_limit(), here);
  EXPECT_EQ(current_thread_stack_limit(), current_thread_stack_limit());
}

}  // namespace
