#include "programs/solo/score_record.h"

#include <iostream>

#include "programs/common/high_score_table.h"

namespace quon::solo {
namespace {

// The library asks for the name, cut to what its buffer holds, and says "High Score saved" or
// why not; its answer is whether the record is in the log, whatever other games append.
bool record_score(int score) {
  char name[longest_record_name + 1] = {};
  return tile_rules::record_high_score(name, score);
}

}  // namespace

one_player::outcome record(solo_state& state) {
  state.message = record_score(state.game.score()) ? say::recorded : say::not_recorded;
  return one_player::outcome::play_on;
}

void offer_to_record(int score) {
  std::cout << say::record;
  console::key_press answer{};
  const bool answered = one_player::next_key(answer);
  std::cout << '\n';
  if (answered && one_player::pressed(answer, 'y')) {
    record_score(score);
  }
  std::cout.flush();
}

std::optional<int> best_in_log() { return read_high_scores(high_score_log, 0).best_score; }

std::vector<std::string> solo_state::final_words() {
  std::vector<std::string> words;
  if (!ranks_at_end) {
    return words;
  }
  const high_score_table log = read_high_scores(high_score_log, 0, game.score());
  if (log.best_score && game.score() > *log.best_score) {
    words.emplace_back(say::new_best);
  }
  if (log.records > 0) {
    words.push_back(say::rank(log.higher + 1, log.records + 1));
  }
  return words;
}

}  // namespace quon::solo
