// Where quon and quon_hex keep their files: one folder of the player's, as the XDG base
// directory convention has it, whatever folder a game is started from. The library writes its
// files under fixed names in the working directory; the program makes this folder its working
// directory once, at start, so that every file it reads or writes lies there.
#ifndef QUON_PROGRAMS_COMMON_DATA_FOLDER_H
#define QUON_PROGRAMS_COMMON_DATA_FOLDER_H

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quon::data_folder {

// $XDG_DATA_HOME/quon where XDG_DATA_HOME is an absolute path, else $HOME/.local/share/quon
// where HOME is one; nothing where neither is (unset, empty or relative: the convention has a
// relative XDG_DATA_HOME ignored). Either argument may be null, for a variable that is not set.
std::optional<std::string> choose(const char* xdg_data_home, const char* home);

// Makes the folder chosen from the environment the working directory, making it first, and any
// missing folder above it, with mode 0700 (the umask applies). Files named in `files` that an
// earlier version left in the folder it was started in are moved into it, each only where the
// data folder has nothing of that name yet: renamed, or on another file system copied, flushed
// and then removed, so that a failure leaves the old file where it was. Where there is no data
// folder, or it cannot be made or entered, the working directory stays the folder started in.
// Returns what the player is to be told, one line each, each beginning with the program's name.
std::vector<std::string> enter(std::string_view program, std::span<const char* const> files);

}  // namespace quon::data_folder

#endif  // QUON_PROGRAMS_COMMON_DATA_FOLDER_H
