// Deep nesting ends in a clean stack-exhaustion outcome on a thread with a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <iostream>
#include <stdexcept>
#include <vector>

#include "tarv_parser/private_stack.hpp"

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

// A parse on a private stack, started from a thread whose own stack is small.
struct PrivateJob {
  std::string src;
  std::size_t private_bytes;
  ParseOutcome out;
};

void run_private(PrivateJob& job) {
  struct Body {
    static void* run(void* p) {
      auto* j = static_cast<PrivateJob*>(p);
      auto toks = lex(j->src);
      tarv_parser::run_on_private_stack(j->private_bytes,
                                        [&] { j->out = parse_rule(toks, whole_list); });
      if (j->out.status == ParseOutcome::Status::Ok) j->out.message = j->out.root().name();
      return nullptr;
    }
  };
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, &Body::run, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(PrivateStack, NestingDeeperThanTheThreadsStackParsesOnIt) {
  // 5,000 levels do not fit in 256 KiB (the first test shows 100,000 do not); on a private
  // stack they parse, and far deeper input still ends cleanly when that stack runs out. They
  // take about 10 MiB here, so the private stack leaves a wide margin for other builds.
  PrivateJob fits{nested(5'000), std::size_t{64} << 20, {}};
  run_private(fits);
  EXPECT_EQ(fits.out.status, ParseOutcome::Status::Ok) << fits.out.message;
  EXPECT_EQ(fits.out.message, "SourceText");
  PrivateJob on_own{nested(5'000), 0, {}};
  Job plain{on_own.src, {}, {}};
  run_on_thread(plain, 256 * 1024);
  EXPECT_EQ(plain.out.status, ParseOutcome::Status::StackExhausted);

  PrivateJob deep{nested(1'000'000), std::size_t{4} << 20, {}};
  run_private(deep);
  EXPECT_EQ(deep.out.status, ParseOutcome::Status::StackExhausted);
  EXPECT_NE(deep.out.message.find("maximum recursion depth exceeded while parsing"), std::string::npos);
}

TEST(PrivateStack, SeveralThreadsAtOnceEachOnAStackOfItsOwn) {
  // Eight parses at the same time, each on a private stack of the module's size, all of them
  // reserved together: on a 32-bit address space too, input that fits parses and deeper input
  // ends cleanly on every thread.
  constexpr int kThreads = 8;
  std::vector<PrivateJob> jobs;
  for (int i = 0; i < kThreads; ++i)
    jobs.push_back({nested(i % 2 == 0 ? 5'000 : 200'000), std::size_t{64} << 20, {}});
  pthread_barrier_t ready;
  ASSERT_EQ(pthread_barrier_init(&ready, nullptr, kThreads), 0);
  struct Arg {
    PrivateJob* job;
    pthread_barrier_t* ready;
  };
  struct Body {
    static void* run(void* p) {
      auto* a = static_cast<Arg*>(p);
      auto toks = lex(a->job->src);
      pthread_barrier_wait(a->ready);
      tarv_parser::run_on_private_stack(a->job->private_bytes,
                                        [&] { a->job->out = parse_rule(toks, whole_list); });
      if (a->job->out.status == ParseOutcome::Status::Ok) a->job->out.message = a->job->out.root().name();
      return nullptr;
    }
  };
  std::vector<Arg> args;
  for (auto& j : jobs) args.push_back({&j, &ready});
  std::vector<pthread_t> threads(kThreads);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  for (int i = 0; i < kThreads; ++i) ASSERT_EQ(pthread_create(&threads[i], &attr, &Body::run, &args[i]), 0);
  for (pthread_t t : threads) pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  pthread_barrier_destroy(&ready);
  for (int i = 0; i < kThreads; ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(jobs[i].out.status, ParseOutcome::Status::Ok) << i << ": " << jobs[i].out.message;
      EXPECT_EQ(jobs[i].out.message, "SourceText");
    } else {
      EXPECT_EQ(jobs[i].out.status, ParseOutcome::Status::StackExhausted) << i;
    }
  }
}

TEST(PrivateStack, LimitFollowsTheStackAndExceptionsReachTheCaller) {
  const std::uintptr_t outside = current_thread_stack_limit();
  std::uintptr_t inside = 0;
  char* local = nullptr;
  tarv_parser::run_on_private_stack(1 << 20, [&] {
    char here;
    local = &here;
    inside = current_thread_stack_limit();
  });
  EXPECT_NE(inside, outside);
  // The limit lies below the frame that ran there, within the private stack's reserve.
  EXPECT_LT(inside, reinterpret_cast<std::uintptr_t>(local));
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(local) - inside, std::uintptr_t{1} << 20);
  EXPECT_EQ(current_thread_stack_limit(), outside);

  EXPECT_THROW(tarv_parser::run_on_private_stack(1 << 20, [] { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(current_thread_stack_limit(), outside);
  // Calls nest: an inner private stack has a limit of its own, the outer one's comes back.
  std::uintptr_t outer = 0, after_inner = 0;
  tarv_parser::run_on_private_stack(1 << 20, [&] {
    outer = current_thread_stack_limit();
    tarv_parser::run_on_private_stack(1 << 20, [] {});
    after_inner = current_thread_stack_limit();
  });
  EXPECT_EQ(outer, after_inner);
}

TEST(PrivateStack, AThreadReusesItsStackAfterDeepCallsAndExceptions) {
  const auto frame = [] {
    std::uintptr_t at = 0;
    tarv_parser::run_on_private_stack(std::size_t{64} << 20, [&] {
      char here;
      at = reinterpret_cast<std::uintptr_t>(&here);
    });
    return at;
  };
  const auto parse_here = [](std::string src) {
    const auto toks = lex(src);
    ParseOutcome out;
    tarv_parser::run_on_private_stack(std::size_t{64} << 20, [&] { out = parse_rule(toks, whole_list); });
    return out.status;
  };
  const std::uintptr_t first = frame();
  EXPECT_EQ(parse_here(nested(1'000'000)), ParseOutcome::Status::StackExhausted);
  EXPECT_THROW(tarv_parser::run_on_private_stack(std::size_t{64} << 20, [] { throw std::runtime_error("x"); }),
               std::runtime_error);
  EXPECT_EQ(frame(), first);
  EXPECT_EQ(parse_here(nested(5'000)), ParseOutcome::Status::Ok);
}

}  // namespace
