// The grid boards' players: each board's shape, evaluation and search settings, packing, and the
// searcher over whichever board it was made for.
#include "engine/grid_engine.h"

#include <bit>
#include <cstddef>

#include "engine/chance_search.h"
#include "engine/grid_board.h"

namespace quon::engine::grid {
namespace {

using detail::grid_weights;
using detail::search_settings;

// The cap as an exponent: the square boards' tiles of 2^20 stay side by side. The quadrant rules
// have none, so its cap lies past the largest exponent a cell holds.
constexpr int square_cap = std::countr_zero(static_cast<unsigned>(square_merge_cap));
constexpr int no_cap = 16;

// 3 x 3: a game ends below 2048, so 4 bits a cell (36 bits); tiny searches, so deep ones.
struct square_3 : detail::grid<3, 4, 3, square_cap> {
  static constexpr grid_weights weights{270.0F, 700.0F, 47.0F, 4.0F, 11.0F, 3.5F};
  static constexpr search_settings settings{200000, 6, 10, 4, 1.0e-3F};
  static constexpr int table_bits = 18;
};

struct square_5 : detail::grid<5, 5, 5, square_cap> {
  static constexpr grid_weights weights{270.0F, 700.0F, 47.0F, 4.0F, 11.0F, 3.5F};
  static constexpr search_settings settings{25000, 20, 6, 20, 1.0e-3F};
  static constexpr int table_bits = 18;
};

struct square_6 : detail::grid<6, 5, 6, square_cap> {
  static constexpr grid_weights weights{270.0F, 700.0F, 47.0F, 4.0F, 11.0F, 3.5F};
  static constexpr search_settings settings{20000, 40, 5, 40, 1.0e-3F};
  static constexpr int table_bits = 18;
};

struct square_7 : detail::grid<7, 5, 7, square_cap> {
  static constexpr grid_weights weights{270.0F, 700.0F, 47.0F, 4.0F, 11.0F, 3.5F};
  static constexpr search_settings settings{20000, 50, 5, 50, 1.0e-3F};
  static constexpr int table_bits = 17;
};

struct square_8 : detail::grid<8, 5, 8, square_cap> {
  static constexpr grid_weights weights{270.0F, 700.0F, 47.0F, 4.0F, 11.0F, 3.5F};
  static constexpr search_settings settings{20000, 60, 5, 60, 1.0e-3F};
  static constexpr int table_bits = 17;
};

// The quadrant board: four 2 x 2 boards in one 64-bit word, lines of two cells. A game lasts as
// long as the board has room, and no tile grows large in a 2 x 2 quadrant, so room and merges to
// come are the whole evaluation: a mass term made games shorter (172 points a game in place of
// 251, over 200 seeded games), and along two cells there is no order to keep.
struct quadrant : detail::grid<4, 4, 2, no_cap> {
  static constexpr grid_weights weights{270.0F, 300.0F, 0.0F, 4.0F, 0.0F, 3.5F};
  static constexpr search_settings settings{200000, 6, 12, 4, 1.0e-3F};
  static constexpr int table_bits = 18;
};

// Calls work with the board's policy type.
template <class Work>
auto with_board(board b, Work&& work) {
  switch (b) {
    case board::square_3:
      return work(square_3{});
    case board::square_5:
      return work(square_5{});
    case board::square_6:
      return work(square_6{});
    case board::square_7:
      return work(square_7{});
    case board::square_8:
      return work(square_8{});
    case board::quadrant:
      break;
  }
  return work(quadrant{});
}

template <int words>
struct packing {
  bool representable;
  detail::packed_board<words> packed;
  int cell;  // the first refused cell, when not representable (-1: cells of another count)
};

template <class Grid>
packing<Grid::words> pack(std::span<const int> cells) {
  detail::packed_board<Grid::words> packed{};
  if (cells.size() != static_cast<std::size_t>(Grid::cells)) {
    return {false, packed, -1};
  }
  constexpr unsigned most = Grid::highest < 30 ? Grid::highest : 30;
  for (int k = 0; k < Grid::cells; ++k) {
    const int value = cells[static_cast<std::size_t>(k)];
    if (value == 0) {
      continue;
    }
    // 1 is a power of two too, but exponent 0 means an empty cell.
    if (value < 2 || value > (1 << most) || !std::has_single_bit(static_cast<unsigned>(value))) {
      return {false, packed, k};
    }
    packed = Grid::with_tile(packed, k, static_cast<unsigned>(std::countr_zero(unsigned(value))));
  }
  return {true, packed, -1};
}

template <class Grid>
void unpack(const detail::packed_board<Grid::words>& packed, std::span<int> cells) {
  for (int k = 0; k < Grid::cells; ++k) {
    const unsigned e = Grid::exponent(packed, k);
    cells[static_cast<std::size_t>(k)] = e == 0 ? 0 : 1 << e;
  }
}

decision refused(int cell) { return {outcome::unrepresentable, direction::left, 0, 0, cell}; }

decision decision_of(const detail::root_answer& a) {
  return {a.result == detail::root_answer::outcome::move ? outcome::move : outcome::no_move,
          all_directions[a.direction], a.depth, a.positions, -1};
}

}  // namespace

std::optional<board> square_of_side(int side) {
  switch (side) {
    case 3:
      return board::square_3;
    case 5:
      return board::square_5;
    case 6:
      return board::square_6;
    case 7:
      return board::square_7;
    case 8:
      return board::square_8;
    default:
      return std::nullopt;
  }
}

int side_of(board b) {
  return with_board(b, []<class Board>(Board) { return Board::side; });
}

int largest_tile(board b) {
  return with_board(
      b, []<class Board>(Board) { return 1 << (Board::highest < 30 ? Board::highest : 30); });
}

moved move(board b, std::span<const int> cells, direction d, std::span<int> after) {
  return with_board(b, [&]<class Board>(Board) -> moved {
    const packing<Board::words> p = pack<Board>(cells);
    if (!p.representable || after.size() != cells.size()) {
      return {outcome::unrepresentable, false, 0, p.representable ? -1 : p.cell};
    }
    const auto& tables = detail::board_tables<Board>.get();
    const bool along_columns = d == direction::up || d == direction::down;
    const detail::packed_board<Board::words> from =
        along_columns ? Board::transpose(p.packed) : p.packed;
    bool beyond = false;
    std::uint64_t gain = 0;
    detail::packed_board<Board::words> result{};
    if (d == direction::right || d == direction::down) {
      result = Board::template move_rows<true>(tables, from, beyond, &gain);
    } else {
      result = Board::template move_rows<false>(tables, from, beyond, &gain);
    }
    if (beyond) {
      unpack<Board>(p.packed, after);
      return {outcome::move, true, 0, -1};
    }
    if (along_columns) {
      result = Board::transpose(result);
    }
    unpack<Board>(result, after);
    return {result == p.packed ? outcome::no_move : outcome::move, false, gain, -1};
  });
}

// The search of one board behind the searcher's one face.
struct searcher::state {
  explicit state(board b) : played(b) {}
  virtual ~state() = default;
  state(const state&) = delete;
  state& operator=(const state&) = delete;
  state(state&&) = delete;
  state& operator=(state&&) = delete;

  virtual decision decide(std::span<const int> cells, int depth) = 0;
  virtual decision decide(std::span<const int> cells) = 0;
  virtual decision hint(std::span<const int> cells, std::chrono::milliseconds budget,
                        int max_depth) = 0;
  virtual float value_after_move(std::span<const int> cells, int depth) = 0;

  const board played;
};

namespace {

template <class Board>
struct board_state final : searcher::state {
  board_state(board b, int table_bits)
      : state(b),
        search(static_cast<unsigned>(table_bits == 0 ? Board::table_bits
                                                     : std::clamp(table_bits, 8, 24))) {}

  decision decide(std::span<const int> cells, int depth) override {
    const packing<Board::words> p = pack<Board>(cells);
    return p.representable ? decision_of(search.decide(p.packed, depth)) : refused(p.cell);
  }

  decision decide(std::span<const int> cells) override {
    const packing<Board::words> p = pack<Board>(cells);
    return p.representable ? decision_of(search.default_strength(p.packed)) : refused(p.cell);
  }

  decision hint(std::span<const int> cells, std::chrono::milliseconds budget,
                int max_depth) override {
    const packing<Board::words> p = pack<Board>(cells);
    return p.representable ? decision_of(search.hint(p.packed, budget, max_depth))
                           : refused(p.cell);
  }

  float value_after_move(std::span<const int> cells, int depth) override {
    const packing<Board::words> p = pack<Board>(cells);
    return p.representable ? search.value_after_move(p.packed, depth) : 0.0F;
  }

  detail::chance_search<Board> search;
};

}  // namespace

searcher::searcher(board b, int table_bits)
    : state_(with_board(b, [&]<class Board>(Board) -> std::unique_ptr<state> {
        return std::make_unique<board_state<Board>>(b, table_bits);
      })) {}
searcher::~searcher() = default;
searcher::searcher(searcher&&) noexcept = default;
searcher& searcher::operator=(searcher&&) noexcept = default;

board searcher::played() const { return state_->played; }

decision searcher::decide(std::span<const int> cells, int depth) {
  return state_->decide(cells, depth);
}

decision searcher::decide(std::span<const int> cells) { return state_->decide(cells); }

decision searcher::hint(std::span<const int> cells, std::chrono::milliseconds budget,
                        int max_depth) {
  return state_->hint(cells, budget, max_depth);
}

float searcher::value_after_move(std::span<const int> cells, int depth) {
  return state_->value_after_move(cells, depth);
}

}  // namespace quon::engine::grid
