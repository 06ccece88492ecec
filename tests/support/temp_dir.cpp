#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quon::testing {

scoped_temp_dir::scoped_temp_dir() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "quon-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  above_ = pattern;
  // Others may pass through, as into the folder below made by mkdtemp alone, so that a test that
  // opens the folder to another user still can.
  std::filesystem::permissions(above_, std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  path_ = above_ / "quon";
  std::filesystem::create_directory(path_);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
  std::filesystem::current_path(path_);
}

scoped_temp_dir::~scoped_temp_dir() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken write permission away; give it back so the tree can go.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(above_, ignored);
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace quon::testing
