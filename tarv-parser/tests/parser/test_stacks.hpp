// Stack sizes for tests that bound how deep input may nest, and running a test body on a
// thread with a stack of a given size.
#pragma once
#include <pthread.h>

#include <cstddef>

// GCC tells of AddressSanitizer with __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARV_TEST_ASAN 1
#endif
#endif

namespace test_stacks {

// Instrumented frames are several times larger (red zones, checks), so the stacks grow with them.
#if defined(TARV_TEST_ASAN)
inline constexpr std::size_t kStackFactor = 8;
#else
inline constexpr std::size_t kStackFactor = 1;
#endif
inline constexpr std::size_t kNormalStack = (8u << 20) * kStackFactor;
inline constexpr std::size_t kSmallStack = (256u << 10) * kStackFactor;

// Instrumented runs take several times as long: long loops over random or corpus input take
// every kRoundStride-th round there (the plain legs take every round).
#if defined(TARV_TEST_ASAN)
inline constexpr int kRoundStride = 8;
#else
inline constexpr int kRoundStride = 1;
#endif

// Runs `fn` on a thread of its own with a stack of `bytes`; false when no thread could be made.
template <class F>
bool on_stack(std::size_t bytes, F fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t t;
  auto body = +[](void* p) -> void* {
    (*static_cast<F*>(p))();
    return nullptr;
  };
  const bool made = pthread_create(&t, &attr, body, &fn) == 0;
  if (made) pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  return made;
}

}  // namespace test_stacks
