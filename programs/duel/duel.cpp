#include "programs/duel/duel.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <string>

#include "programs/console/key_read.h"
#include "rules/tile_rules.h"

namespace quon {
namespace {

struct player_state {
  std::string name;
  tile_rules::board board{};
  tile_rules::board previous_board{};
  tile_rules::filled_mask mask{};
  tile_rules::free_cell_list free_cells{};
  int free_count = 0;
  int score = 0;
  int bombs_left = 5;
  int display_count = 0;
};

struct move {
  int key;
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

constexpr move moves[] = {
    {'a', tile_rules::collapse_l, tile_rules::merge_l},
    {'w', tile_rules::collapse_u, tile_rules::merge_u},
    {'d', tile_rules::collapse_r, tile_rules::merge_r},
    {'s', tile_rules::collapse_d, tile_rules::merge_d},
};

const move* find_move(int key) {
  for (const move& candidate : moves) {
    if (candidate.key == key) {
      return &candidate;
    }
  }
  return nullptr;
}

// Two tiles on two different cells: the reset between the spawns takes the first one's cell off
// the list.
void set_up_board(player_state& player) {
  for (auto& row : player.board) {
    for (int& cell : row) {
      cell = 0;
    }
  }
  tile_rules::reset(&player.free_count, player.mask, player.board, player.free_cells);
  tile_rules::generate_tile(player.free_count, player.mask, player.board, player.free_cells);
  tile_rules::reset(&player.free_count, player.mask, player.board, player.free_cells);
  tile_rules::generate_tile(player.free_count, player.mask, player.board, player.free_cells);
}

// A move that changes nothing spawns nothing, and still costs the turn.
void play_move(player_state& player, const move& chosen) {
  tile_rules::copy_board(player.board, player.previous_board);
  chosen.slide(player.board);
  chosen.merge(player.board, player.score);
  tile_rules::reset(&player.free_count, player.mask, player.board, player.free_cells);
  if (tile_rules::check_array(player.board, player.previous_board)) {
    tile_rules::generate_tile(player.free_count, player.mask, player.board, player.free_cells);
  } else {
    std::cout << "Invalid move!";
  }
}

void display(player_state& player) {
  tile_rules::display_board(player.board, player.score, player.display_count, player.bombs_left);
}

const std::string& shown_name(const player_state& player, const std::string& fallback) {
  return player.name.empty() ? fallback : player.name;
}

void announce_result(const player_state& first, const player_state& second) {
  const std::string first_name = shown_name(first, "Player 1");
  const std::string second_name = shown_name(second, "Player 2");
  std::cout << "\n\nTime is up!\n"
            << first_name << ": " << first.score << '\n'
            << second_name << ": " << second.score << '\n';
  if (first.score == second.score) {
    std::cout << "It's a draw!\n";
  } else {
    std::cout << (first.score > second.score ? first_name : second_name) << " wins!\n";
  }
  std::cout.flush();
}

enum class turn_end { moved, quit, time_up };

// Reads keys until one is a move, which it plays on the player's board. Player 1 is prompted
// before every read, player 2 never.
turn_end take_turn(player_state& player, bool prompted, console::clock::time_point deadline) {
  for (;;) {
    if (prompted) {
      std::cout << "Enter w, s, a, d ( x to exit): \n";
    }
    const console::key_event event = console::read_key(deadline);
    if (event.status == console::key_status::timed_out) {
      return turn_end::time_up;
    }
    if (event.status == console::key_status::end_of_input || event.code == 'x') {
      return turn_end::quit;
    }
    if (const move* chosen = find_move(event.code)) {
      play_move(player, *chosen);
      return turn_end::moved;
    }
    std::cout << "Invalid input!";
  }
}

}  // namespace

int play_duel(std::chrono::steady_clock::duration time_limit) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  player_state first;
  player_state second;
  second.display_count = 1;
  bool second_set_up = false;

  std::cout << "Enter name of Player 1\n";
  std::cin >> first.name;
  std::cout << '\n';
  std::cout << "Enter name of Player 2\n";
  std::cin >> second.name;
  // The rest of the name line must not turn into key presses.
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  std::cout << "\n\n";
  std::cout << "The multiplayer game has a total time limit of 6 minutes to make the game "
               "interesting and competitive. Thus, after 6 min, the player with the more score "
               "wins!!\n\n\n";
  const console::clock::time_point deadline = console::clock::now() + time_limit;

  set_up_board(first);
  for (;;) {
    std::cout << first.name << " to play\n";
    display(first);
    if (first.display_count < std::numeric_limits<int>::max()) {
      ++first.display_count;  // only 0 matters (the banner); never let a marathon overflow it
    }
    turn_end end = take_turn(first, true, deadline);
    if (end == turn_end::moved && !second_set_up) {
      // Player 2's board appears only after player 1's first move key, valid or not.
      second_set_up = true;
      std::cout << second.name << " to play";
      set_up_board(second);
    }
    if (end == turn_end::moved) {
      display(second);
      end = take_turn(second, false, deadline);
    }
    if (end == turn_end::time_up) {
      announce_result(first, second);
      return 0;
    }
    if (end == turn_end::quit) {
      return 0;
    }
  }
}

}  // namespace quon
