// Tables that the engines build by the first call that needs them, never before main: a program
// that never asks an engine pays nothing at start-up, and no static initialiser elsewhere can find
// them unbuilt.
#ifndef QUON_ENGINE_BUILT_ONCE_H
#define QUON_ENGINE_BUILT_ONCE_H

#include <atomic>

namespace quon::engine::detail {

// Holds tables of static storage, zeroes until built by build (answering true). A global of this
// type is constant-initialised: its tables are left to the loader, which costs nothing until they
// are first touched.
template <class Tables, bool (*build)(Tables&)>
class built_once {
 public:
  constexpr built_once() = default;
  built_once(const built_once&) = delete;
  built_once& operator=(const built_once&) = delete;

  // The tables, built by the first call (safe from any thread). Once built, a call costs one
  // load and a branch.
  const Tables& get() {
    if (!built_.load(std::memory_order_acquire)) {
      build_now();
    }
    return tables_;
  }

 private:
  [[gnu::noinline]] void build_now() {
    // A function-local static is built once even when threads race to it; the flag then spares
    // every later call the guard.
    static const bool built = build(tables_);
    built_.store(built, std::memory_order_release);
  }

  Tables tables_{};
  std::atomic<bool> built_{false};
};

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_BUILT_ONCE_H
