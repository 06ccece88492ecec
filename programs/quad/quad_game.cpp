#include "programs/quad/quad_game.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <limits>

#include "programs/classic/square_game.h"
#include "programs/common/key_table.h"
#include "programs/console/key_read.h"
#include "rules/tile_rules.h"

namespace quon {
namespace {

struct game_state {
  square_game square;
  char player_name[50]{};  // up to 49 characters and the NUL
};

struct quad_move {
  int key;
  void (*apply)(int (*)[4], int&);
};

constexpr quad_move moves[] = {
    {'a', tile_rules::left_move},
    {'d', tile_rules::right_move},
    {'s', tile_rules::down_move},
    {'w', tile_rules::up_move},
};

constexpr int end_of_input = -1;

// The key's code (0..255), or end_of_input.
int next_key(quad_edition edition) {
  if (edition == quad_edition::line_keys) {
    // std::cin is tied to std::cout, so the extraction flushes the turn's output first.
    char key = 0;
    return std::cin >> key ? static_cast<unsigned char>(key) : end_of_input;
  }
  if (std::cin.eof()) {
    // A name read met the end of input. At a terminal that end is only the player's Ctrl-D, and
    // a key read would go on to wait for a key instead of ending the game.
    return end_of_input;
  }
  const console::key_event event = console::read_key();
  return event.status == console::key_status::key ? event.code : end_of_input;
}

// Reads one line into player_name in the terminal's line mode (echoed, sent with Enter). A
// longer line is cut at 49 characters and its rest dropped, so that it never turns into keys.
void read_player_name(char (&name)[50]) {
  constexpr std::streamsize room = sizeof name;
  std::cin.getline(name, room);
  if (std::cin.fail() && !std::cin.eof() && std::cin.gcount() == room - 1) {
    std::cin.clear();
    std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
}

void play_move(square_game& game, const quad_move& chosen) {
  if (!move_and_spawn(game, chosen.apply)) {
    std::cout << "Invalid move!\n";
  }
  tile_rules::display_4d_board(game.board, game.score);
}

void save_high_score(game_state& game) {
  std::cout << "enter your name \n";
  read_player_name(game.player_name);
  tile_rules::high_scores(game.player_name, game.square.score);
}

}  // namespace

int play_quad(quad_edition edition) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  game_state state;
  square_game& game = state.square;
  tile_rules::reset(&game.free_count, game.mask, game.board, game.free_cells);
  std::cout << "*****   4D Quon   ******\n\n\n";
  // A single tile to start with.
  tile_rules::generate_tile(&game.free_count, game.mask, game.board, game.free_cells);
  tile_rules::copy_board(game.board, game.previous_board);
  tile_rules::reset(&game.free_count, game.mask, game.board, game.free_cells);
  tile_rules::display_4d_board(game.board, game.score);

  for (;;) {
    std::cout << "Enter w, s, a, d ( x to exit): \n";
    const int key = next_key(edition);
    if (key == end_of_input || key == 'x') {
      return 0;
    }
    if (const quad_move* chosen = find_key(moves, key)) {
      play_move(game, *chosen);
    } else if (key == 'h' && edition == quad_edition::single_keys_with_high_scores) {
      save_high_score(state);
    } else {
      std::cout << "Invalid Input\n";
    }
    // previous_board equals the board here, so the copy the test leaves in it loses nothing.
    if (tile_rules::game_over_4d(game.board, game.previous_board, game.score)) {
      std::cout << "Game Over\n"
                << "Your Final Score Is :" << game.score << '\n';
      return 0;
    }
  }
}

}  // namespace quon
