// Captures what the code under test writes to std::cout for the object's lifetime.
#ifndef QUON_TESTS_SUPPORT_CAPTURE_H
#define QUON_TESTS_SUPPORT_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

namespace quon::testing {

class captured_output {
 public:
  captured_output() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~captured_output() { std::cout.rdbuf(previous_); }
  captured_output(const captured_output&) = delete;
  captured_output& operator=(const captured_output&) = delete;

  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* previous_;
};

}  // namespace quon::testing

#endif  // QUON_TESTS_SUPPORT_CAPTURE_H
