// What a hint may take by default, on every board's computer player and in every face.
#ifndef QUON_ENGINE_HINT_BUDGET_H
#define QUON_ENGINE_HINT_BUDGET_H

#include <chrono>

namespace quon::engine {

// Answered before a player feels a wait, with room to spare on a busy machine or in the page's
// WebAssembly, and long enough that a hint nearly always searches at least as deep as the default
// strength, whose decisions rarely take a tenth of it.
inline constexpr std::chrono::milliseconds hint_budget{100};

}  // namespace quon::engine

#endif  // QUON_ENGINE_HINT_BUDGET_H
