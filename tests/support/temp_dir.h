// A fresh temporary directory that is the working directory for the object's lifetime, so that
// tests of the game files never see each other's files or the developer's. It is named quon, in
// a folder of its own, so that it can stand for a player's data folder ($XDG_DATA_HOME/quon):
// see program_runner.h.
#ifndef QUON_TESTS_SUPPORT_TEMP_DIR_H
#define QUON_TESTS_SUPPORT_TEMP_DIR_H

#include <filesystem>
#include <string>

namespace quon::testing {

class scoped_temp_dir {
 public:
  scoped_temp_dir();
  ~scoped_temp_dir();
  scoped_temp_dir(const scoped_temp_dir&) = delete;
  scoped_temp_dir& operator=(const scoped_temp_dir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path above_;  // what mkdtemp made
  std::filesystem::path path_;
};

// The whole content of a file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& content);

}  // namespace quon::testing

#endif  // QUON_TESTS_SUPPORT_TEMP_DIR_H
