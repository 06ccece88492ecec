#include "programs/duel/duel.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>
#include <string>

#include "programs/classic/square_game.h"
#include "programs/common/key_table.h"
#include "programs/console/key_read.h"
#include "rules/tile_rules.h"

namespace quon {
namespace {

struct player_state {
  std::string name;
  square_game game;
  int bombs_left = 5;
  int display_count = 0;
};

// A move that changes nothing spawns nothing, and still costs the turn.
void play_move(player_state& player, const square_move& chosen) {
  if (!move_and_spawn(player.game, chosen)) {
    std::cout << "Invalid move!";
  }
}

void display(player_state& player) {
  tile_rules::display_board(player.game.board, player.game.score, player.display_count,
                            player.bombs_left);
}

std::string shown_name(const player_state& player, const std::string& fallback) {
  return player.name.empty() ? fallback : player.name;
}

void announce_result(const player_state& first, const player_state& second) {
  const std::string first_name = shown_name(first, "Player 1");
  const std::string second_name = shown_name(second, "Player 2");
  std::cout << "\n\nTime is up!\n"
            << first_name << ": " << first.game.score << '\n'
            << second_name << ": " << second.game.score << '\n';
  if (first.game.score == second.game.score) {
    std::cout << "It's a draw!\n";
  } else {
    std::cout << (first.game.score > second.game.score ? first_name : second_name) << " wins!\n";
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
    if (const square_move* chosen = find_key(square_moves, event.code)) {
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

  set_up_two_tiles(first.game);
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
      set_up_two_tiles(second.game);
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
