#pragma once
// A print server that takes connections and never answers: a listening socket on the loopback
// address, at a port the kernel chooses. The test process's print client is pointed at it
// (CUPS_SERVER) and kept away from the user's and the system's own choices, as with the private
// print server; the old environment is put back when it goes.
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/test_run.hpp"

namespace taviro::testing {

class SilentPrintServer {
 public:
  SilentPrintServer();
  ~SilentPrintServer();
  SilentPrintServer(const SilentPrintServer&) = delete;
  SilentPrintServer& operator=(const SilentPrintServer&) = delete;

  int port() const { return port_; }
  // Names a default destination in the user's lpoptions, which the client then asks about.
  void set_user_default(const std::string& name) const;

 private:
  void take_connections();

  int listener_ = -1;
  int stop_[2] = {-1, -1};  // a pipe whose write end wakes the accepting thread to end
  int port_ = 0;
  std::vector<int> accepted_;  // held open, unanswered, until the server goes
  std::thread acceptor_;
  TempDirectory home_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_environment_;
};

}  // namespace taviro::testing
