// A user at a terminal, for tests of code that asks on the console: a
// pseudo-terminal whose other end a thread reads, typing each answer once its
// prompt has shown, and keeping everything the terminal showed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace veltest {

class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ >= 0) out_ = fdopen(dup(slave_), "w");
  }
  ~Terminal() {
    if (user_.joinable()) user_.join();
    if (out_) std::fclose(out_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool Ok() const { return out_ != nullptr; }
  int InputFd() const { return slave_; }
  std::FILE* Output() const { return out_; }
  // Types each answer once its prompt has appeared after the previous one.
  void Type(std::vector<std::pair<std::string, std::string>> script) {
    user_ = std::thread([this, script] {
      size_t from = 0;
      for (const auto& [prompt, answer] : script) {
        size_t at;
        while ((at = screen_.find(prompt, from)) == std::string::npos)
          if (!ReadSome(30000)) return;  // the program stopped asking: the test fails
        from = at + prompt.size();
        if (write(master_, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) return;
      }
      while (ReadSome(0)) {
      }
    });
  }
  std::string Finish() {
    std::fflush(out_);
    if (user_.joinable()) user_.join();
    return screen_;
  }

 private:
  bool ReadSome(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    char buf[512];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    screen_.append(buf, static_cast<size_t>(n));
    return true;
  }
  int master_ = -1, slave_ = -1;
  std::FILE* out_ = nullptr;
  std::thread user_;
  std::string screen_;
};

}  // namespace veltest
