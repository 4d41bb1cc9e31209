// Errors' storage: a short list of freed errors per thread, as a parse makes and drops them
// one by one.
#include "tarv_parser/error.hpp"

#include <new>

namespace tarv_parser::error {

namespace {

struct FreeError {
  FreeError* next;
};

// At most this many freed errors wait for reuse; the rest go back at once.
constexpr std::size_t kKeep = 256;

struct FreeList {
  FreeError* head = nullptr;
  std::size_t count = 0;
  ~FreeList() {
    while (head) {
      FreeError* next = head->next;
      ::operator delete(head);
      head = next;
    }
  }
};

thread_local FreeList t_free;

}  // namespace

void* VerboseError::operator new(std::size_t size) {
  if (size == sizeof(VerboseError) && t_free.head) {
    FreeError* e = t_free.head;
    t_free.head = e->next;
    --t_free.count;
    return e;
  }
  return ::operator new(size);
}

void VerboseError::operator delete(void* p) noexcept {
  if (p == nullptr) return;
  if (t_free.count < kKeep) {
    auto* e = static_cast<FreeError*>(p);
    e->next = t_free.head;
    t_free.head = e;
    ++t_free.count;
    return;
  }
  ::operator delete(p);
}

}  // namespace tarv_parser::error
