// Turns the bytes a terminal sends into the keys a player pressed: an arrow key is one key,
// whatever control sequence carries it. Pure logic over a byte source, so that a table of byte
// strings can test it without a terminal.
#ifndef QUON_PROGRAMS_CONSOLE_KEY_DECODER_H
#define QUON_PROGRAMS_CONSOLE_KEY_DECODER_H

#include <utility>

#include "programs/console/key_read.h"

namespace quon::console {

class key_decoder {
 public:
  // next(false) is the next byte, waited for as long as the caller allows; next(true) a byte that
  // could continue an escape sequence, which a terminal sends at once, so the source waits for it
  // only briefly and answers timed_out when none came.
  template <class NextByte>
  key_press decode(NextByte&& next) {
    const key_event first = std::exchange(has_pending_, false) ? pending_ : next(false);
    if (first.status != key_status::key || first.code != escape) {
      return {first.status, first.code, arrow::none};
    }
    const key_event second = next(true);
    if (second.status == key_status::key && second.code == '[') {
      return control_sequence(next);
    }
    if (second.status == key_status::key && second.code == 'O') {
      // Application-cursor mode: ESC O and exactly one more byte.
      const key_event third = next(true);
      if (third.status == key_status::key) {
        return key_for_final_byte(third.code);
      }
      keep(third);
      return unknown_sequence();
    }
    // A lone ESC is a key of its own, and so is whatever followed it.
    keep(second);
    return {key_status::key, escape, arrow::none};
  }

 private:
  static constexpr int escape = 0x1b;

  static key_press unknown_sequence() { return {key_status::key, -1, arrow::none}; }

  static key_press key_for_final_byte(int code) {
    switch (code) {
      case 'A':
        return {key_status::key, -1, arrow::up};
      case 'B':
        return {key_status::key, -1, arrow::down};
      case 'C':
        return {key_status::key, -1, arrow::right};
      case 'D':
        return {key_status::key, -1, arrow::left};
      default:
        return unknown_sequence();
    }
  }

  // After ESC [: parameter and intermediate bytes, then one final byte. Only the bare ESC [ A..D
  // are arrows; with parameters (a modifier held down) they are keys this game does not know.
  template <class NextByte>
  key_press control_sequence(NextByte& next) {
    bool has_parameters = false;
    for (;;) {
      const key_event byte = next(true);
      if (byte.status != key_status::key) {
        keep(byte);
        return unknown_sequence();
      }
      if (byte.code >= 0x40 && byte.code <= 0x7e) {
        return has_parameters ? unknown_sequence() : key_for_final_byte(byte.code);
      }
      if (byte.code < 0x20 || byte.code > 0x3f) {
        keep(byte);  // cannot belong to the sequence: the next key
        return unknown_sequence();
      }
      has_parameters = true;
    }
  }

  // A byte or the end of input read past the key being decoded belongs to the next call.
  void keep(const key_event& event) {
    if (event.status != key_status::timed_out) {
      pending_ = event;
      has_pending_ = true;
    }
  }

  key_event pending_{key_status::timed_out, 0};
  bool has_pending_ = false;
};

}  // namespace quon::console

#endif  // QUON_PROGRAMS_CONSOLE_KEY_DECODER_H
