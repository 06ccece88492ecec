// The hint's iterative deepening, alike for every board's search: from a first answer (depth 1,
// or the default strength's decision), one player move deeper at a time until the deadline,
// keeping the deepest search that finished.
#ifndef QUON_ENGINE_DEEPENING_H
#define QUON_ENGINE_DEEPENING_H

#include <algorithm>
#include <chrono>

namespace quon::engine::detail {

// Deepens state.root(board, depth) from answer, a search to answer.depth that took last_took, up
// to max_depth before deadline. Past chosen, a search is not started unless it could finish in
// the time left, taken as growth times the last one's; up to chosen only the deadline stops it.
// The state needs root(board, depth) and the members positions, timed, stopped and deadline that
// its search reads; the searches share the state's generation, so that what a shallower one
// stored still holds for them. The answer's positions count every search made for it.
template <class State, class Board, class Answer>
Answer deepen_from(State& state, Board board, Answer answer,
                   std::chrono::steady_clock::time_point deadline,
                   std::chrono::steady_clock::duration last_took, int chosen, int max_depth,
                   int growth) {
  state.timed = true;
  state.deadline = deadline;
  for (int depth = answer.depth + 1;
       depth <= max_depth && answer.result == decltype(answer.result)::move; ++depth) {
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

// Deepens from depth 1 (always searched) to max_depth within budget; up to chosen (the default
// strength's depth) only the deadline stops it, so that a hint is rarely weaker than autoplay's
// move. The state also needs next_generation().
template <class State, class Board>
auto deepen(State& state, Board board, std::chrono::milliseconds budget, int chosen, int max_depth,
            int growth) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  state.next_generation();
  state.positions = 0;
  state.timed = false;
  state.stopped = false;
  return deepen_from(state, board, state.root(board, 1), deadline,
                     std::chrono::steady_clock::duration::zero(), chosen, max_depth, growth);
}

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_DEEPENING_H
