// What the game files share: creating a file with the system's own failure message, and reading
// a number the way "%d" reads one, without its undefined behaviour.
#ifndef QUON_FILES_FILE_IO_H
#define QUON_FILES_FILE_IO_H

#include <cstdio>

namespace tile_rules::detail {

// Opened for writing in text mode, created or emptied; nullptr, after writing "Could not create
// output file." and a line end, when that is not possible.
std::FILE* create_file(const char* name);

// Reads the next value as "%d" would: white space skipped, an optional sign, decimal digits. On
// success stores it and leaves the stream just after the digits, so what follows is judged by the
// next read. Nothing is stored when there is no number, or when it does not fit an int.
bool read_int(std::FILE* file, int& value);

}  // namespace tile_rules::detail

#endif  // QUON_FILES_FILE_IO_H
