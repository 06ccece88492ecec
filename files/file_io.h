// What the game files share: building a file's text in a fixed buffer, putting it in the file's
// place so that a crash or a full disk never leaves half of it, appending one record to a log in
// one piece, and reading a number the way "%d" reads one, without its undefined behaviour.
#ifndef QUON_FILES_FILE_IO_H
#define QUON_FILES_FILE_IO_H

#include <sys/uio.h>

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace quon::files {

// The whole text of a saved game, built before any of it reaches the disk. The longest, 20
// numbers of up to 11 characters each with a separator, needs 240 bytes.
struct file_text {
  char bytes[256];
  std::size_t length = 0;
  bool fits = true;  // false once something did not fit; such a text is never written

  void add(int value);  // as "%d" writes it
  void add(char c);
  std::string_view view() const { return {bytes, length}; }
};

// Makes text the whole content of the file `name`, following symbolic links to the file they
// lead to where the kernel would follow them: a link in a sticky, world-writable folder (/tmp)
// that neither this user nor the folder's owner owns is not followed, and nothing is written. The
// text goes to a new file in the target's folder, flushed to the disk, which is renamed over the
// target only when all of it is there (and then the folder is flushed), so the target holds its old
// content or the new, never a mix. The new file has no name until it is complete where the file
// system allows, so a process killed while writing leaves nothing behind. A replaced file keeps its
// permission bits (and its owner, where the process may give it away); a new one gets 0666 less the
// umask. Where no new file can be made in the folder (no write permission) the target is rewritten
// in place; so is anything but a regular file (a device). On any failure writes "Could not create
// output file." and a line end, and leaves no new file.
void replace_file(const char* name, std::string_view text);
// The same for a built text; one that did not fit its buffer is reported and never written.
void replace_file(const char* name, const file_text& text);

// Appends the parts, together one record, to the end of the file `name` (created when missing)
// in one system call, so that records appended by other processes at the same moment are never
// mixed with it; flushed to the disk before it returns. False when the record could not be
// written whole; then nothing of it is left in the file and the records before it are untouched.
bool append_record(const char* name, const iovec* parts, int part_count);

// Hands all of text to the open file, however many calls the system takes for it; false on an
// error, with errno set.
bool write_all(int file, std::string_view text);

// Whether the open file or folder is on the disk, as far as the system can tell (true where there
// is nothing to flush).
bool synced(int file);

// Reads the next value as "%d" would: white space skipped, an optional sign, decimal digits. On
// success stores it and leaves the stream just after the digits, so what follows is judged by the
// next read. Nothing is stored when there is no number, or when it does not fit an int.
bool read_int(std::FILE* file, int& value);

}  // namespace quon::files

#endif  // QUON_FILES_FILE_IO_H
