// The quadrant game's loop, shared by quon_4d and quon_4d_scores, which differ only in how a
// key is read and in the high-score key h.
#ifndef QUON_PROGRAMS_QUAD_QUAD_GAME_H
#define QUON_PROGRAMS_QUAD_QUAD_GAME_H

namespace quon {

enum class quad_edition {
  // quon_4d: keys are the non-blank chars of typed lines, sent with Enter.
  line_keys,
  // quon_4d_scores: one key per press, unechoed, no Enter; h appends name and score to
  // " highscores4d.txt ".
  single_keys_with_high_scores,
};

// Plays one game on standard input and output, from the banner to x, game over or the end of
// input. Seeds std::rand from the clock first. Returns the exit status.
int play_quad(quad_edition edition);

}  // namespace quon

#endif  // QUON_PROGRAMS_QUAD_QUAD_GAME_H
