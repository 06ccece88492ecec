// A game's record: the acceptance rule for stored games, the encodings and their refusals, the
// replay, and the page's stored games of the previous format.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/record.h"
#include "game/replay.h"
#include "game/session.h"

namespace quon::game_record_test {

using game::action;
using game::board;
using game::position;
using game::record;
using game::session;
using game::spawn_source;

const board& square() { return game::first_board(); }
const board& hex() { return *game::board_named("hexagon"); }

// The row and column (from 1) of a board's cell.
std::pair<int, int> place_of(const board& on, int cell) {
  int row = 0;
  while (cell >= on.shape.row_lengths[static_cast<std::size_t>(row)]) {
    cell -= on.shape.row_lengths[static_cast<std::size_t>(row)];
    ++row;
  }
  return {row + 1, cell + 1};
}

// A record's line as its words (the mark, the head's numbers, the actions), and back.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  for (std::istringstream in(line); !in.eof();) {
    words.emplace_back();
    in >> words.back();
  }
  return words;
}

std::string line_of(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    line += (line.empty() ? "" : " ") + word;
  }
  return line;
}

// A game of every kind of action the board has, ended over or not.
session played_game(const board& on, spawn_source source, std::uint32_t seed) {
  session s(on, source, seed);
  s.start();
  for (int k = 0; k < 300 && !s.over(); ++k) {
    s.act(action::move((k * 5 + k / 7) % s.shape().direction_count()));
    if (k % 50 == 10) {
      s.act(action::undo());
    }
    if (k == 30 && on.bomb != nullptr) {
      for (int cell = 0; cell < on.shape.cell_count(); ++cell) {
        const auto [row, column] = place_of(on, cell);
        if (!s.act(action::bomb(row, column)).refused()) {
          break;
        }
      }
      for (int cell = 0; cell < on.shape.cell_count(); ++cell) {
        const auto [row, column] = place_of(on, cell);
        if (!s.act(action::magic(2, row, column)).refused()) {
          break;
        }
      }
    }
  }
  return s;
}

TEST(GameRecord, EncodingsRoundTripAndReplayToTheSameGame) {
  for (const board* on : game::boards()) {
    for (const spawn_source source : {spawn_source::continuous, spawn_source::per_spawn}) {
      SCOPED_TRACE(std::string(on->name) +
                   (source == spawn_source::continuous ? " continuous" : " per spawn"));
      // The largest seed: both of its halves in a stored record are 0xFFFF.
      const record made = played_game(*on, source, UINT32_MAX).to_record();
      // Games of the small boards (3x3, the quadrant's) are short.
      ASSERT_GT(made.actions.size(), 20U);
      const std::vector<int> ints = game::encode_ints(made);
      for (const int value : ints) {
        ASSERT_GE(value, 0);
      }
      // About six bits a move, after a head of two positions.
      EXPECT_LT(ints.size(), 2 * static_cast<std::size_t>(on->shape.cell_count()) + 30 +
                                 made.actions.size() / 3);
      const std::optional<record> from_ints = game::decode_ints(ints);
      const std::optional<record> from_line = game::decode_line(game::encode_line(made));
      if (!from_ints || !from_line) {
        FAIL() << "a record that does not decode";
      }
      EXPECT_EQ(game::encode_ints(*from_ints), ints);
      EXPECT_EQ(game::encode_line(*from_line), game::encode_line(made));
      const std::optional<session> again = game::replay(*from_line);
      if (!again) {
        FAIL() << "a record that does not play back";
      }
      EXPECT_EQ(again->current(), made.end);
      EXPECT_EQ(again->undo_steps(), played_game(*on, source, UINT32_MAX).undo_steps());

      // A game just started, before its first action (the page keeps it so).
      session fresh(*on, source, 5);
      fresh.start();
      const record unplayed = fresh.to_record();
      const std::optional<record> fresh_ints = game::decode_ints(game::encode_ints(unplayed));
      const std::optional<record> fresh_line = game::decode_line(game::encode_line(unplayed));
      if (!fresh_ints || !fresh_line) {
        FAIL() << "a game just started does not decode";
      }
      EXPECT_TRUE(fresh_ints->actions.empty());
      EXPECT_EQ(game::encode_line(*fresh_line), game::encode_line(unplayed));
    }
  }
}

// Bombs can clear a board's last tiles, which ends the game on a bare board: its record must
// still be kept and played back, though no stored game may start from such a board.
TEST(GameRecord, AGameBombedBareIsRecordedAndReplayed) {
  session s(square(), spawn_source::per_spawn, 11);
  s.start();
  for (int cell = 0; cell < 16; ++cell) {
    if (s.cells()[static_cast<std::size_t>(cell)] != 0) {
      ASSERT_FALSE(s.act(action::bomb(cell / 4 + 1, cell % 4 + 1)).refused());
    }
  }
  ASSERT_TRUE(s.over());
  const record made = s.to_record();
  for (const std::optional<record>& decoded :
       {game::decode_ints(game::encode_ints(made)), game::decode_line(game::encode_line(made))}) {
    if (!decoded) {
      FAIL() << "a game bombed bare does not decode";
    }
    const std::optional<session> again = game::replay(*decoded);
    if (!again) {
      FAIL() << "a game bombed bare does not play back";
    }
    EXPECT_EQ(again->current(), s.current());
  }
  record bare_start = made;
  bare_start.start = made.end;
  EXPECT_FALSE(game::decode_line(game::encode_line(bare_start)));
}

TEST(GameRecord, DamagedRecordsAreRefused) {
  const record made = played_game(square(), spawn_source::per_spawn, 3).to_record();
  const std::vector<int> ints = game::encode_ints(made);
  const std::string line = game::encode_line(made);

  // Cut short, one too many, every value out of range: refused, never a crash.
  EXPECT_FALSE(game::decode_ints(std::span(ints).first(ints.size() - 1)));
  std::vector<int> longer = ints;
  longer.push_back(0);
  EXPECT_FALSE(game::decode_ints(longer));
  EXPECT_FALSE(game::decode_ints({}));
  session fresh(square(), spawn_source::per_spawn, 3);
  fresh.start();
  record four_left = fresh.to_record();
  const std::vector<int> unplayed = game::encode_ints(four_left);
  EXPECT_FALSE(game::decode_ints(std::vector<int>(unplayed.begin(), unplayed.end() - 1)))
      << "a head without its count of actions";
  // Four moves of direction 0 pack to 0: bit 24 alone above them.
  four_left.actions.assign(4, action::move(0));
  std::vector<int> above = game::encode_ints(four_left);
  ASSERT_EQ(above.back(), 0);
  above.back() = 1 << 24;
  EXPECT_FALSE(game::decode_ints(above));
  for (std::size_t k = 0; k < ints.size(); ++k) {
    // A bit above a packed action's four codes would otherwise be dropped unseen.
    for (const int bad : {-1, INT_MAX, 1 << 24, ints[k] | 1 << 24}) {
      std::vector<int> damaged = ints;
      damaged[k] = bad;
      const std::optional<record> decoded = game::decode_ints(damaged);
      if (decoded) {
        // A value that still decodes must not replay to the recorded game.
        EXPECT_FALSE(game::replay(*decoded) && game::encode_ints(*decoded) == ints) << k;
      }
    }
  }
  EXPECT_FALSE(game::decode_line(line.substr(0, line.size() / 2) + "!"));
  std::string other_mark = line;
  other_mark[10] = 'x';
  EXPECT_FALSE(game::decode_line(other_mark));
  std::string no_space = line;
  no_space.erase(line.find(" A"), 1);
  EXPECT_FALSE(game::decode_line(no_space));
  std::vector<std::string> too_large = words_of(line);
  too_large[4] = "99999999999";  // the seed's lower half
  EXPECT_FALSE(game::decode_line(line_of(too_large)));
  // Actions after the last one: a move one of the board's directions, a bomb a cell of the board,
  // magic a power of two from 2 to 2^20 and a cell; one cut short is refused.
  struct tail_case {
    std::string_view codes;
    bool accepted;
  };
  const tail_case tails[] = {
      {"3", true},    {"4", false},  {"9", false},  {"70", true},  {"7F", true},
      {"7G", false},  {"7", false},  {"810", true}, {"8KF", true}, {"8L0", false},
      {"800", false}, {"81", false}, {"8", false},
  };
  for (const tail_case& tail : tails) {
    EXPECT_EQ(game::decode_line(line + std::string(tail.codes)).has_value(), tail.accepted)
        << tail.codes;
  }
  EXPECT_FALSE(game::decode_line("quon-record 2 0 1 99999999999999999999"));
  EXPECT_FALSE(game::decode_line("quon-record 3 99 1 0 0 0 0 1 0"));  // no such board
  EXPECT_FALSE(game::decode_line(""));

  // A record whose moves were changed decodes, but does not play back to its end.
  record altered = made;
  std::swap(altered.actions[5], altered.actions[6]);
  if (altered.actions[5] != altered.actions[6]) {
    EXPECT_FALSE(game::replay(altered));
  }
  record wrong_end = made;
  wrong_end.end.score += 4;
  EXPECT_FALSE(game::replay(wrong_end));
  record wrong_flag = made;
  wrong_flag.finished = !made.finished;
  EXPECT_FALSE(game::replay(wrong_flag));
  record wrong_start = made;
  wrong_start.start.cells[0] = wrong_start.start.cells[0] == 0 ? 2 : 0;
  wrong_start.start.cells[15] = 2;
  EXPECT_FALSE(game::replay(wrong_start));
  record refused_action = made;  // an undo before anything to undo
  refused_action.actions.insert(refused_action.actions.begin(), action::undo());
  EXPECT_FALSE(game::replay(refused_action));
  EXPECT_FALSE(game::replay(record{}));  // on no board
  // Resumed from a position of another board, ending where a square session stands before it
  // starts.
  record elsewhere = fresh.to_record();
  elsewhere.new_game = false;
  elsewhere.start = game::empty_position(hex());
  elsewhere.start.cells[0] = 2;
  elsewhere.end = game::empty_position(square());
  elsewhere.finished = false;
  elsewhere.facts.hints = -1;
  EXPECT_FALSE(game::replay(elsewhere));
}

// A record holds up to max_record_actions actions, each of up to three codes; one more is refused.
TEST(GameRecord, ARecordHoldsItsMostActionsAndNoMore) {
  session fresh(square(), spawn_source::per_spawn, 3);
  fresh.start();
  record longest = fresh.to_record();
  longest.actions.assign(game::max_record_actions, action::magic(2, 1, 1));
  record one_more = longest;
  one_more.actions.assign(game::max_record_actions + 1, action::move(0));
  for (const record* r : {&longest, &one_more}) {
    const bool accepted = r == &longest;
    const std::optional<record> from_ints = game::decode_ints(game::encode_ints(*r));
    const std::optional<record> from_line = game::decode_line(game::encode_line(*r));
    EXPECT_EQ(from_ints.has_value(), accepted);
    EXPECT_EQ(from_line.has_value(), accepted);
    if (accepted && from_ints && from_line) {
      EXPECT_EQ(from_ints->actions.size(), game::max_record_actions);
      EXPECT_EQ(from_line->actions.size(), game::max_record_actions);
    }
  }
}

// One rule for stored games on every face: tiles 0 or 2 to 2^20, a tile at least, score and
// counts in range.
TEST(GameRecord, OneAcceptanceRule) {
  position p = game::empty_position(square());
  p.bombs_left = 5;
  p.magic_left = 1;
  EXPECT_FALSE(game::acceptable(p));  // no tile on the board
  p.cells[3] = 2;
  EXPECT_TRUE(game::acceptable(p));
  struct change {
    int cell;
    int value;
    bool accepted;
  };
  const change changes[] = {{0, 1 << 20, true}, {0, 1 << 21, false}, {0, 3, false},
                            {0, 1, false},      {0, -2, false},      {15, 4, true}};
  for (const change& c : changes) {
    position changed = p;
    changed.cells[static_cast<std::size_t>(c.cell)] = c.value;
    EXPECT_EQ(game::acceptable(changed), c.accepted) << c.value;
  }
  struct counts_case {
    int bombs;
    int magic;
    int score;
    bool accepted;
  };
  const counts_case counts_cases[] = {{6, 1, 0, false},     {5, -1, 0, false}, {5, 2, 0, false},
                                      {-1, 1, 0, false},    {5, 1, -1, false}, {0, 0, 0, true},
                                      {5, 1, INT_MAX, true}};
  for (const counts_case& c : counts_cases) {
    position counts = p;
    counts.bombs_left = c.bombs;
    counts.magic_left = c.magic;
    counts.score = c.score;
    EXPECT_EQ(game::acceptable(counts), c.accepted)
        << c.bombs << " bombs, " << c.magic << " magic, score " << c.score;
  }

  // A board without power-ups holds none.
  for (const board* on : game::boards()) {
    if (on->bomb != nullptr) {
      continue;
    }
    position none = game::empty_position(*on);
    none.cells[0] = 2;
    EXPECT_TRUE(game::acceptable(none)) << on->name;
    none.bombs_left = 1;
    EXPECT_FALSE(game::acceptable(none)) << on->name;
    none.bombs_left = 0;
    none.magic_left = 1;
    EXPECT_FALSE(game::acceptable(none)) << on->name;
  }
  position on_hex = game::empty_position(hex());
  on_hex.cells[18] = 2;
  on_hex.bombs_left = 1;  // the hexagon has no bombs
  session refused(hex(), spawn_source::per_spawn, 1);
  EXPECT_FALSE(refused.resume(on_hex));
  EXPECT_FALSE(game::acceptable(position{}));  // on no board
  // A sound position of the other board is no game of this one.
  on_hex.bombs_left = 0;
  session on_square(square(), spawn_source::per_spawn, 1);
  EXPECT_FALSE(on_square.resume(on_hex));
  EXPECT_TRUE(refused.resume(on_hex));
}

// A record keeps what the statistics need without a replay, and a replay holds it to the game; a
// record of the format before them reads as its last board tells, its hints unknown.
TEST(GameRecord, FactsTravelWithTheRecordAndAreHeldToTheGame) {
  session s = played_game(square(), spawn_source::continuous, 21);
  s.note_hint();
  s.set_day(20270102);
  record made = s.to_record();
  made.facts.ended_at = 1798848000U;  // 2027-01-01, past 2^31 in neither half
  const std::optional<record> read = game::decode_line(game::encode_line(made));
  if (!read) {
    FAIL() << "a record with its facts does not decode";
  }
  EXPECT_EQ(read->facts, made.facts);
  EXPECT_EQ(read->facts.hints, 1);
  EXPECT_GE(read->facts.best_tile, game::largest_tile(made.end));
  const std::optional<session> again = game::replay(*read);
  if (!again) {
    FAIL() << "a record with its facts does not play back";
  }
  EXPECT_EQ(again->hints(), 1);
  EXPECT_EQ(again->day(), 20270102);

  for (const int hints : {0, 1}) {
    for (const auto lie : {+[](record& r) { r.facts.best_tile *= 2; },
                           +[](record& r) { r.facts.best_score += 4; }}) {
      record lying = made;
      lying.facts.hints = hints;
      lie(lying);
      EXPECT_FALSE(game::replay(lying)) << hints << " hints";
    }
  }
  // Hints from -1 (not known); a day of the calendar from 1970 to 9999, or none.
  struct facts_case {
    int hints;
    int day;
    bool accepted;
  };
  const facts_case facts_cases[] = {
      {-1, 0, true},        {-2, 0, false},        {0, 19700101, true},  {0, 19691231, false},
      {0, 99991231, true},  {0, 100000101, false}, {0, 20271231, true},  {0, 20271301, false},
      {0, 20270031, false}, {0, 20270131, true},   {0, 20270132, false}, {0, 20270101, true},
      {0, 20270100, false},
  };
  for (const facts_case& c : facts_cases) {
    record told = made;
    told.facts.hints = c.hints;
    told.facts.day = c.day;
    EXPECT_EQ(game::decode_line(game::encode_line(told)).has_value(), c.accepted)
        << c.hints << " hints, day " << c.day;
  }

  // The same game in the earlier format: version 2, and no facts in its head (the six numbers
  // after the mark, the version and eight more).
  std::vector<std::string> words = words_of(game::encode_line(made));
  words[1] = "2";
  words.erase(words.begin() + 10, words.begin() + 16);
  const std::string earlier = line_of(words);
  const std::optional<record> old = game::decode_line(earlier);
  if (!old) {
    FAIL() << "a record of the earlier format does not decode: " << earlier.substr(0, 80);
  }
  EXPECT_EQ(old->facts,
            (game::record_facts{-1, made.end.score, game::largest_tile(made.end), 0, 0}));
  EXPECT_TRUE(game::replay(*old));
}

// A playback is the record played once: each step is the game as the record's replay leaves it
// after that action.
TEST(GameRecord, APlaybackStepsThroughTheGameItChecked) {
  const record made = played_game(hex(), spawn_source::continuous, 8).to_record();
  const std::optional<game::playback> shown = game::playback::of(made);
  if (!shown) {
    FAIL() << "a sound record has no playback";
  }
  ASSERT_EQ(shown->steps().size(), made.actions.size());
  EXPECT_EQ(shown->start(), made.start);
  EXPECT_EQ(shown->steps().back().after, made.end);
  int best = 0;
  for (std::size_t k = 0; k < made.actions.size(); ++k) {
    EXPECT_EQ(shown->steps()[k].done, made.actions[k]);
    best = std::max(best, shown->steps()[k].after.score);
    EXPECT_EQ(shown->steps()[k].best, best);
  }
  record wrong_end = made;
  wrong_end.end.score += 2;
  EXPECT_FALSE(game::playback::of(wrong_end));
}

// The page's stored game of the previous format resumes at its current position.
TEST(GameRecord, VersionOneStoredGamesResumeWhereTheyStood) {
  // Square: version, seed, spawns, score, bombs, magic, 16 cells, two undo steps.
  std::vector<int> on_square = {1, -5, 40, 120, 3, 0, 2, 0, 0, 0,  0, 4,
                                0, 0,  0,  0,   8, 0, 0, 0, 0, 16, 2};
  for (int step = 0; step < 2; ++step) {
    for (int k = 0; k < 16; ++k) {
      on_square.push_back(k == 0 ? 2 : 0);
    }
    on_square.insert(on_square.end(), {100, 4, 1});
  }
  const std::optional<record> migrated = game::decode_version_1(square(), on_square);
  if (!migrated) {
    FAIL() << "a version-1 game that does not decode";
  }
  std::optional<session> s = game::replay(*migrated);
  if (!s) {
    FAIL() << "a version-1 game that does not play back";
  }
  EXPECT_EQ(s->score(), 120);
  EXPECT_EQ(s->bombs_left(), 3);
  EXPECT_EQ(s->magic_left(), 0);
  EXPECT_EQ(s->cells()[5], 4);
  EXPECT_EQ(s->seed(), static_cast<std::uint32_t>(-5));
  EXPECT_EQ(s->spawns(), 40U);
  EXPECT_TRUE(s->act(action::undo()).why == game::refusal::nothing_to_undo);
  // It goes on as the page would have: the next spawn from the stored seed and count.
  ASSERT_TRUE(s->act(action::move(square().shape.direction_named("right"))).changed);
  EXPECT_EQ(s->spawns(), 41U);

  // Hexagon: version, seed, spawns, score, 19 cells, no steps.
  std::vector<int> on_hex = {1, 9, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                             0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0};
  EXPECT_TRUE(game::decode_version_1(hex(), on_hex));
  // Refused as any damaged game: an empty board, a wrong step count, a bad tile.
  std::vector<int> empty = on_hex;
  empty[4] = 0;
  empty[22] = 0;
  EXPECT_FALSE(game::decode_version_1(hex(), empty));
  std::vector<int> steps = on_hex;
  steps.back() = 1;
  EXPECT_FALSE(game::decode_version_1(hex(), steps));
  std::vector<int> tile = on_hex;
  tile[5] = 6;
  EXPECT_FALSE(game::decode_version_1(hex(), tile));
  EXPECT_FALSE(game::decode_version_1(square(), on_hex));
  // Spawns from 0, version 1 only, every step's tiles checked, the count of steps there.
  std::vector<int> no_spawns = on_hex;
  no_spawns[2] = 0;
  EXPECT_TRUE(game::decode_version_1(hex(), no_spawns));
  no_spawns[2] = -1;
  EXPECT_FALSE(game::decode_version_1(hex(), no_spawns));
  std::vector<int> version_2 = on_hex;
  version_2[0] = 2;
  EXPECT_FALSE(game::decode_version_1(hex(), version_2));
  std::vector<int> first_step = on_square;
  first_step[23] = 6;  // the first step's first cell
  EXPECT_FALSE(game::decode_version_1(square(), first_step));
  EXPECT_FALSE(game::decode_version_1(hex(), std::vector<int>(on_hex.begin(), on_hex.end() - 1)));

  // The page kept at most 100 steps: a game with all of them resumes, one with more is damaged.
  for (const int kept : {100, 101}) {
    std::vector<int> full = on_hex;
    full.back() = kept;
    for (int step = 0; step < kept; ++step) {
      full.insert(full.end(), on_hex.begin() + 4, on_hex.begin() + 23);
      full.push_back(0);
    }
    EXPECT_EQ(game::decode_version_1(hex(), full).has_value(), kept == 100) << kept;
  }
}

}  // namespace quon::game_record_test
