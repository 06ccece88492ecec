// The hint's iterative deepening, alike for every board's search: depth 1 always, then one
// player move deeper at a time until the deadline, keeping the deepest search that finished.
#ifndef QUON_ENGINE_DEEPENING_H
#define QUON_ENGINE_DEEPENING_H

#include <algorithm>
#include <chrono>

namespace quon::engine::detail {

// Deepens state.root(board, depth) from 1 to max_depth within budget. Past chosen (the default
// strength's depth), a search is not started unless it could finish in the time left, taken as
// growth times the last one's; up to chosen only the deadline stops it, so that a hint is rarely
// weaker than autoplay's move. The state needs root(board, depth), next_generation(), and the
// members positions, timed, stopped and deadline that its search reads; the answer's positions
// count every search made for it.
template <class State, class Board>
auto deepen(State& state, Board board, std::chrono::milliseconds budget, int chosen, int max_depth,
            int growth) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  state.next_generation();
  state.positions = 0;
  state.timed = false;
  state.stopped = false;
  auto answer = state.root(board, 1);
  // Deeper searches share the generation: what a shallower one stored still holds for them.
  state.timed = true;
  state.deadline = deadline;
  auto last_took = std::chrono::steady_clock::duration::zero();
  for (int depth = 2; depth <= max_depth && answer.result == decltype(answer.result)::move;
       ++depth) {
    const auto started = std::chrono::steady_clock::now();
    if (started >= deadline || (depth > chosen && started + growth * last_took >= deadline)) {
      break;
    }
    const auto deeper = state.root(board, depth);
    if (state.stopped) {
      break;
    }
    answer = deeper;
    last_took = std::chrono::steady_clock::now() - started;
  }
  answer.positions = state.positions;
  return answer;
}

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_DEEPENING_H
