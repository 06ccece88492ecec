#include "programs/common/play_loop.h"

#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "game/daily.h"
#include "game/saved_files.h"
#include "game/share.h"
#include "programs/common/high_score_table.h"
#include "programs/common/words.h"
#include "rules/tile_rules.h"

namespace quon::one_player {
namespace {

constexpr int control_d = 0x04;

// The message's lines: a message may say two things, one a line.
std::vector<std::string> lines_of(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at <= message.size() && !message.empty()) {
    const std::size_t end = message.find('\n', at);
    lines.push_back(message.substr(at, end - at));
    if (end == std::string::npos) {
      break;
    }
    at = end + 1;
  }
  return lines;
}

// The turn's screen: the board, its status, the answer to the last action, and the keys line
// (the game's own unless another is given).
void show(game_face& face, terminal_screen& screen, std::string_view keys = {}) {
  if (screen.drawn()) {
    screen.write(face.view(), lines_of(face.message), keys.empty() ? face.screen_keys() : keys,
                 face.screen_keys());
    face.message.clear();
    return;
  }
  terminal_screen::start_plain();
  face.print();
  if (!face.message.empty()) {
    std::cout << face.message << '\n';
    face.message.clear();
  }
  std::cout << (keys.empty() ? face.keys() : std::string(keys)) << '\n';
}

// What the end shows: the last board, its best score and gain, whether its goal was reached.
struct last_board {
  const game::position& at;
  int best;
  int gain;
  bool goal;
};

last_board last_of(const game_face& face) {
  return {face.game.current(), face.game.best(), face.last_gain, face.game.goal_reached()};
}

// The words under the last board: the final score and, where it is ranked (a player's game on
// the log's board), how it ranks there.
std::vector<std::string> final_words(const game_face& face, int score, bool ranked) {
  std::vector<std::string> words = {std::string(say::game_over) + ' ' +
                                    std::string(say::final_score) + std::to_string(score) + '.'};
  if (!ranked || !face.with_log) {
    return words;
  }
  const high_score_table log = read_high_scores(face.on().score_log, 0, score);
  // Once recorded, this game's score is in the log itself: it is still a new best while no other
  // record there reaches it.
  const bool new_best =
      face.score_recorded
          ? log.records > 1 && read_high_scores(face.on().score_log, 0, score - 1).higher == 1
          : log.best_score && score > *log.best_score;
  if (new_best) {
    words.emplace_back(say::new_best);
  }
  if (log.records > 0) {
    words.push_back(say::rank(log.higher + 1, log.records + (face.score_recorded ? 0 : 1)));
  }
  return words;
}

// The last board, "Game over" after the pause, the final score. On the drawn screen the board
// stays where it was, with the end, the message, what more is said, and the keys that may follow.
void show_the_end(game_face& face, terminal_screen& screen, const settings& chosen,
                  const last_board& last, bool ranked, const std::vector<std::string>& more,
                  std::string_view keys) {
  if (screen.drawn()) {
    std::vector<std::string> words = final_words(face, last.at.score, ranked);
    words.insert(words.end(), more.begin(), more.end());
    for (std::string& line : lines_of(face.message)) {
      words.push_back(std::move(line));
    }
    face.message.clear();
    screen.write(face.view_of(last.at, last.best, last.gain, last.goal), words, keys,
                 face.screen_keys());
    return;
  }
  terminal_screen::start_plain();
  face.print(last.at);
  std::cout.flush();
  tile_rules::delay(chosen.game_over_pause);
  std::cout << '\n' << say::final_score << last.at.score << '\n';
  for (const std::string& line : more) {
    std::cout << line << '\n';
  }
}

std::uint32_t next_seed(const game_face& face, const settings& chosen) {
  const std::uint32_t last = face.game.seed();
  if (chosen.seeded) {
    return last + 1;
  }
  // Two games begun within one second must still differ.
  const auto now = static_cast<std::uint32_t>(std::time(nullptr));
  return now == last ? last + 1 : now;
}

// The offer of the saved game, when there is one: true when it was resumed; nothing when the
// input ended at the question.
std::optional<bool> offer_saved_game(game_face& face, terminal_screen& screen, std::uint32_t seed) {
  game::saved_game saved = game::read_saved_game(face.on(), seed);
  switch (saved.what) {
    case game::saved_game::found::nothing:
      return false;
    case game::saved_game::found::damaged:
      face.message = say::not_a_game(game::saved_game_file(face.on()));
      return false;
    case game::saved_game::found::game:
      break;
  }
  console::key_press answer{};
  const bool answered = screen.ask(say::resume, answer);
  std::cout << '\n';
  if (!answered) {
    return std::nullopt;
  }
  if (!pressed(answer, 'y') || !saved.game) {
    return false;
  }
  face.take_up(std::move(*saved.game));
  face.message = std::string(say::resumed) + (saved.lost.empty() ? "" : '\n' + saved.lost);
  return true;
}

enum class after_game { play_on, new_game, quit };

// Game over: the game kept once, the end shown, and what the player does next. Any other key is
// answered and ignored.
after_game game_over(game_face& face, terminal_screen& screen, const settings& chosen, bool& kept) {
  if (!kept) {
    kept = true;
    keep_game(chosen.program, face.game, played_by::player);
    game::blank_saved_game(face.on());
  }
  std::vector<std::string> more;
  if (face.game.day() != 0) {
    for (std::string& line : lines_of(game::share_text(face.game.to_record()))) {
      more.push_back(std::move(line));
    }
  }
  const char quit = face.quit_key();
  const std::string choices = say::game_over_choices(face.with_log, quit);
  show_the_end(face, screen, chosen, last_of(face), true, more, choices);
  for (;;) {
    // On the drawn screen the choices are its keys line.
    console::key_press key{};
    const bool answered = screen.ask(screen.drawn() ? "" : choices, key);
    if (!screen.drawn()) {
      std::cout << '\n';
    }
    if (!answered || pressed(key, quit) || pressed(key, 'x') || pressed(key, 'q')) {
      return after_game::quit;
    }
    if (pressed(key, 'n')) {
      return after_game::new_game;
    }
    if (pressed(key, 'u')) {
      face.undo();
      if (!face.game.over()) {
        return after_game::play_on;
      }
    } else if (face.with_log && (pressed(key, 'y') || pressed(key, 'h'))) {
      face.record();
    } else {
      face.message = say::game_over_keys(face.with_log, quit);
    }
    if (screen.drawn()) {
      show_the_end(face, screen, chosen, last_of(face), true, more, choices);
    } else if (!face.message.empty()) {
      std::cout << face.message << '\n';
      face.message.clear();
    }
  }
}

}  // namespace

bool pressed(const console::key_press& key, int code) {
  return key.status == console::key_status::key && key.code == code;
}

int play(game_face& face, terminal_screen& screen, const settings& chosen) {
  bool resumed = false;
  if (chosen.day == 0) {
    const std::optional<bool> offered = offer_saved_game(face, screen, face.game.seed());
    if (!offered) {
      return 0;
    }
    resumed = *offered;
  }
  if (!resumed) {
    face.game.start();
    face.game.set_day(chosen.day);
    if (chosen.day != 0) {
      face.message = say::daily_game(game::day_text(chosen.day));
    }
  }
  bool kept = false;
  for (;;) {
    if (face.game.over()) {
      switch (game_over(face, screen, chosen, kept)) {
        case after_game::quit:
          return 0;
        case after_game::new_game:
          face.start_new(next_seed(face, chosen));
          face.message = say::new_game;
          kept = false;
          continue;
        case after_game::play_on:
          break;
      }
    }
    show(face, screen);
    console::key_press key{};
    if (!screen.ask("", key)) {
      return 0;
    }
    if (face.act_on(key) == outcome::quit) {
      return 0;
    }
  }
}

bool stop_asked(std::chrono::milliseconds pause, std::string_view stop_keys,
                terminal_screen& screen) {
  const auto deadline = console::clock::now() + pause;
  if (!console::input_is_terminal()) {
    // Someone watches only a terminal, or a pipe fed at a chosen pace; otherwise the boards go
    // out in whole buffers.
    if (pause.count() > 0 || console::output_is_terminal()) {
      std::cout.flush();
    }
    while (console::redraw_wanted_before(deadline)) {
      screen.redraw();
      std::cout.flush();
    }
    return false;
  }
  for (;;) {
    const console::key_press key = console::read_key_press(deadline);
    if (key.status == console::key_status::timed_out) {
      return false;
    }
    if (key.status == console::key_status::end_of_input || key.code == control_d ||
        (key.code > 0 && stop_keys.find(static_cast<char>(key.code)) != std::string_view::npos)) {
      return true;
    }
    if (key.code == console::redraw_key) {
      screen.redraw();  // at once: the pause may be long, and the old screen broken
    }
  }
}

int autoplay(game_face& face, terminal_screen& screen, const settings& chosen,
             std::optional<int> depth, bool keep) {
  face.game.start();
  face.game.set_day(chosen.day);
  const std::string stop_keys = face.quit_key() == 'x' ? "x" : "xq";
  const std::string keys = console::input_is_terminal()
                               ? say::autoplay_at_terminal(face.quit_key() == 'x' ? "x" : "x or q")
                               : std::string(say::autoplay);
  for (;;) {
    show(face, screen, keys);
    if (stop_asked(chosen.pause, stop_keys, screen)) {
      return 0;
    }
    if (!face.play_computer_move(depth)) {
      // A game is over before the computer finds no move; only a board it cannot read gets here.
      std::cout << face.message << '\n';
      return 0;
    }
    if (face.game.over()) {
      // The computer's score ranks in no log.
      face.message.clear();
      show_the_end(face, screen, chosen, last_of(face), false, {}, "");
      if (keep) {
        keep_game(chosen.program, face.game, played_by::computer);
      }
      return 0;
    }
  }
}

int replay(game_face& face, terminal_screen& screen, const settings& chosen, std::size_t place) {
  const game::board& on = face.on();
  const std::string file = '"' + std::string(finished_games_file) + '"';
  const finished_games read = read_finished_games(finished_games_file, on, place);
  const auto refuse = [&](const std::string& why) {
    std::cerr << chosen.program << ": " << why << '\n';
    return 1;
  };
  if (!read.opened) {
    return refuse(file + " cannot be read: " + read.reason);
  }
  const std::string damaged = read.skipped > 0
                                  ? " (" + std::to_string(read.skipped) + " damaged line" +
                                        (read.skipped == 1 ? "" : "s") + " skipped)"
                                  : "";
  if (read.best.empty()) {
    return refuse("no finished game of " + std::string(on.called) + " is recorded in " + file +
                  " yet" + damaged);
  }
  if (place > read.best.size()) {
    return refuse("only " + std::to_string(read.best.size()) + " finished game" +
                  (read.best.size() == 1 ? "" : "s") + " of " + std::string(on.called) +
                  (read.best.size() == 1 ? " is" : " are") + " recorded in " + file + ", not " +
                  std::to_string(place) + damaged);
  }
  const finished_game& chosen_game = read.best[place - 1];
  const std::optional<game::playback> shown = game::playback::of(chosen_game.record);
  if (!shown) {
    return refuse(say::the_nth(place) + " game of " + file + " (score " +
                  std::to_string(chosen_game.record.end.score) +
                  ") does not play back to its recorded board and score; it is not shown");
  }
  face.take_up(game::session(on, chosen_game.record.source, chosen_game.record.seed));
  const std::string stop_keys = face.quit_key() == 'x' ? "x" : "xq";
  const std::string keys = console::input_is_terminal()
                               ? say::replay_at_terminal(face.quit_key() == 'x' ? "x" : "x or q")
                               : std::string(say::replay);
  face.message =
      say::watching(place, chosen_game.record.end.score, chosen_game.who == played_by::computer);
  // Each board as the game showed it: the start, then after each action but the last.
  game::position at = shown->start();
  int best = at.score;
  int gain = 0;
  int largest = game::largest_tile(at);
  const auto show_step = [&](std::string_view step_keys) {
    if (screen.drawn()) {
      screen.write(face.view_of(at, best, gain, largest >= on.goal_tile), lines_of(face.message),
                   step_keys, face.screen_keys());
      face.message.clear();
      return;
    }
    terminal_screen::start_plain();
    face.print(at);
    if (!face.message.empty()) {
      std::cout << face.message << '\n';
      face.message.clear();
    }
    std::cout << step_keys << '\n';
  };
  for (const game::played_step& step : shown->steps()) {
    show_step(keys);
    if (stop_asked(chosen.pause, stop_keys, screen)) {
      return 0;
    }
    at = step.after;
    best = step.best;
    gain = step.result.gain;
    largest = std::max(largest, game::largest_tile(at));
    face.message = say::replayed_action(on.shape, step.done);
  }
  // The end, as the game ended: its last board with the last action's gain; a game watched
  // again is ranked already.
  face.message.clear();
  show_the_end(face, screen, chosen, {at, best, gain, largest >= on.goal_tile}, false, {}, "");
  return 0;
}

}  // namespace quon::one_player
