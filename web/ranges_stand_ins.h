// Debian's Emscripten (3.1.6) ships libc++ 14, which has the ranges library's concepts and views
// but none of its algorithms. The game core uses a few of them; for the page's build only, this
// header (force-included into the core's sources by web/CMakeLists.txt) stands in for exactly
// those, over the iterator algorithms, and is empty wherever the library has them.
#ifndef QUON_WEB_RANGES_STAND_INS_H
#define QUON_WEB_RANGES_STAND_INS_H

#ifdef __cplusplus
#include <algorithm>
#include <iterator>
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {
inline constexpr auto all_of = [](auto&& range, auto predicate) {
  return std::all_of(std::begin(range), std::end(range), predicate);
};
inline constexpr auto any_of = [](auto&& range, auto predicate) {
  return std::any_of(std::begin(range), std::end(range), predicate);
};
inline constexpr auto max_element = [](auto&& range) {
  return std::max_element(std::begin(range), std::end(range));
};
inline constexpr auto equal = [](auto&& first, auto&& second) {
  return std::equal(std::begin(first), std::end(first), std::begin(second), std::end(second));
};
inline constexpr auto find = [](auto&& range, const auto& value) {
  return std::find(std::begin(range), std::end(range), value);
};
inline constexpr auto fill = [](auto&& range, const auto& value) {
  std::fill(std::begin(range), std::end(range), value);
};
}  // namespace std::ranges
#endif
#endif

#endif  // QUON_WEB_RANGES_STAND_INS_H
