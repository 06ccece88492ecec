// Preloaded into a program under test at a pseudo-terminal: the window is resized at the worst
// moment for a key read, just as the program starts to wait for its first key, after any look it
// took at whether the window changed. QUON_RESIZE_AT_WAIT holds the new size as COLUMNSxROWS; the
// first read, poll or ppoll of standard input at a terminal resizes it (the kernel then sends
// SIGWINCH) and goes on as the C library's own call.
#include <dlfcn.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

bool resized = false;

void resize_before_the_first_wait(int file) {
  const char* size = std::getenv("QUON_RESIZE_AT_WAIT");
  if (resized || file != STDIN_FILENO || size == nullptr || isatty(STDIN_FILENO) != 1) {
    return;
  }
  resized = true;
  const char* const end = size + std::strlen(size);
  unsigned short columns = 0;
  unsigned short rows = 0;
  const auto [by, columns_error] = std::from_chars(size, end, columns);
  if (columns_error != std::errc{} || by == end || *by != 'x') {
    return;
  }
  const auto [rows_end, rows_error] = std::from_chars(by + 1, end, rows);
  if (rows_error == std::errc{} && rows_end == end) {
    const winsize window{rows, columns, 0, 0};
    ioctl(STDIN_FILENO, TIOCSWINSZ, &window);
  }
}

template <class Function>
Function* next_definition(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

bool includes_standard_input(const pollfd* files, nfds_t count) {
  for (nfds_t k = 0; k < count; ++k) {
    if (files[k].fd == STDIN_FILENO) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The parameters keep names of their own: clang-tidy would compare them with the C library's.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t read(int file, void* bytes, size_t count) {
  resize_before_the_first_wait(file);
  static auto* const real = next_definition<ssize_t(int, void*, size_t)>("read");
  return real(file, bytes, count);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int poll(pollfd* files, nfds_t count, int timeout) {
  if (includes_standard_input(files, count)) {
    resize_before_the_first_wait(STDIN_FILENO);
  }
  static auto* const real = next_definition<int(pollfd*, nfds_t, int)>("poll");
  return real(files, count, timeout);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int ppoll(pollfd* files, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (includes_standard_input(files, count)) {
    resize_before_the_first_wait(STDIN_FILENO);
  }
  static auto* const real =
      next_definition<int(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
  return real(files, count, timeout, mask);
}
