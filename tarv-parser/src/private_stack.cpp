// A private stack for one call: reserved with mmap, switched to with the C library's context
// calls, and told to AddressSanitizer so that it follows the switch.
#include "tarv_parser/private_stack.hpp"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <utility>

#include "tarv_parser/stack_limit.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define TARV_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARV_ASAN_FIBERS 1
#endif
#endif
#if defined(TARV_ASAN_FIBERS)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace tarv_parser {

namespace {

struct Job {
  void (*fn)(void*);
  void* arg;
  std::uintptr_t limit;
  std::exception_ptr error;
  ucontext_t caller;
  ucontext_t callee;
#if defined(TARV_ASAN_FIBERS)
  void* fake_stack = nullptr;
  const void* caller_bottom = nullptr;
  std::size_t caller_size = 0;
#endif
};

// makecontext passes int arguments only; the job travels through this instead.
thread_local Job* t_job = nullptr;

void entry() {
  Job* job = t_job;
#if defined(TARV_ASAN_FIBERS)
  __sanitizer_finish_switch_fiber(nullptr, &job->caller_bottom, &job->caller_size);
#endif
  {
    ScopedStackLimit limit(job->limit);
    try {
      job->fn(job->arg);
    } catch (...) {
      // Nothing may unwind past the bottom of this stack: the caller throws it again.
      job->error = std::current_exception();
    }
  }
#if defined(TARV_ASAN_FIBERS)
  __sanitizer_start_switch_fiber(nullptr, job->caller_bottom, job->caller_size);
#endif
  // Returning resumes the caller (uc_link).
}

class Mapping {
 public:
  explicit Mapping(std::size_t bytes) noexcept : size_(bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
  }
  ~Mapping() {
    if (base_ != nullptr) ::munmap(base_, size_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
  char* base() const noexcept { return base_; }

 private:
  char* base_;
  std::size_t size_;
};

// Runs the job on the stack [bottom, bottom + bytes); false when the switch could not be made
// (then nothing ran). Kept apart so that no local of the caller lives across the switch.
[[gnu::noinline]] bool switch_and_run(Job& job, char* bottom, std::size_t bytes) {
  if (::getcontext(&job.callee) != 0) return false;
  job.callee.uc_stack.ss_sp = bottom;
  job.callee.uc_stack.ss_size = bytes;
  job.callee.uc_link = &job.caller;
  ::makecontext(&job.callee, &entry, 0);
  Job* outer = std::exchange(t_job, &job);
#if defined(TARV_ASAN_FIBERS)
  __sanitizer_start_switch_fiber(&job.fake_stack, bottom, bytes);
#endif
  const int rc = ::swapcontext(&job.caller, &job.callee);
#if defined(TARV_ASAN_FIBERS)
  __sanitizer_finish_switch_fiber(job.fake_stack, nullptr, nullptr);
#endif
  t_job = outer;
  return rc == 0;
}


// The stack of the thread's last call, kept for its next one: mapping a stack and faulting in
// its first pages cost more than parsing a small file. After a call that went below the top
// kKeepResident bytes, the pages below them are given back, so a deep parse does not leave its
// stack committed.
class ThreadStack {
 public:
  static constexpr std::size_t kKeepResident = std::size_t{1} << 20;
  static constexpr std::size_t kProbeBytes = 4096;

  ThreadStack() = default;
  ThreadStack(const ThreadStack&) = delete;
  ThreadStack& operator=(const ThreadStack&) = delete;
  ~ThreadStack() {
    if (base_ != nullptr) ::munmap(base_, size_ + page_);
  }

  // The bottom of a stack of `size` bytes above a guard page; null when this thread's stack is
  // in use (a call made from inside a call) or none can be mapped.
  char* take(std::size_t size, std::size_t page) {
    if (busy_) return nullptr;
    if (base_ != nullptr && (size_ != size || page_ != page)) {
      ::munmap(base_, size_ + page_);
      base_ = nullptr;
    }
    if (base_ == nullptr) {
      void* p = ::mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
      if (p == MAP_FAILED) return nullptr;
      // An overflow past the checks faults on the guard page instead of writing below the stack.
      if (::mprotect(p, page, PROT_NONE) != 0) {
        ::munmap(p, size + page);
        return nullptr;
      }
      base_ = static_cast<char*>(p);
      size_ = size;
      page_ = page;
    }
    busy_ = true;
    return base_ + page_;
  }
  void give_back() noexcept {
    busy_ = false;
    if (size_ <= kKeepResident) return;
    // Clearing the range walks all its page-table entries, which once a deep call has made them
    // costs more than parsing a small file, as would any system call asking what is resident.
    // Instead: every byte below the kept top is zero before a call (fresh, or cleared), and a
    // call that went deeper wrote into the bytes just under the top on its way down (a frame
    // of this size would have to be skipped whole). Reading them maps at most the zero page.
    const auto* probe = reinterpret_cast<const std::uint64_t*>(base_ + page_ + size_ - kKeepResident - kProbeBytes);
    std::uint64_t any = 0;
    for (std::size_t i = 0; i < kProbeBytes / sizeof(std::uint64_t); ++i) any |= probe[i];
    if (any != 0) ::madvise(base_ + page_, size_ - kKeepResident, MADV_DONTNEED);
  }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t page_ = 0;
  bool busy_ = false;
};

thread_local ThreadStack t_stack;

// Runs the job on [bottom, bottom + size), then clears what AddressSanitizer left on it.
bool run_on(Job& job, char* bottom, std::size_t size) {
  const bool ran = switch_and_run(job, bottom, size);
#if defined(TARV_ASAN_FIBERS)
  // Frames left by an exception may leave their red zones marked; the next use of this
  // memory must start clean.
  __asan_unpoison_memory_region(bottom, size);
#endif
  return ran;
}

}  // namespace

void run_on_private_stack(std::size_t bytes, void (*fn)(void*), void* arg) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t size = (bytes + page - 1) / page * page;
  bool ran = false;
  Job job{fn, arg, 0, {}, {}, {}};
  if (char* bottom = t_stack.take(size, page)) {
    job.limit = reinterpret_cast<std::uintptr_t>(bottom) + stack_reserve(size);
    ran = run_on(job, bottom, size);
    t_stack.give_back();
  } else {
    Mapping map(size + page);
    if (map.base() != nullptr && ::mprotect(map.base(), page, PROT_NONE) == 0) {
      char* bottom = map.base() + page;
      job.limit = reinterpret_cast<std::uintptr_t>(bottom) + stack_reserve(size);
      ran = run_on(job, bottom, size);
    }
  }
  if (!ran) {
    fn(arg);
    return;
  }
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace tarv_parser
