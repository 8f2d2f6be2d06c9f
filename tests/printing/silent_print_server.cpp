#include "silent_print_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace taviro::testing {

SilentPrintServer::SilentPrintServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(stop_, O_CLOEXEC) != 0) {
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("cannot listen on the loopback address");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { take_connections(); });

  const std::string server = "127.0.0.1:" + std::to_string(port_);
  const std::vector<std::pair<const char*, std::optional<std::string>>> environment = {
      {"CUPS_SERVER", server},
      {"CUPS_SERVERROOT", home_.path().string()},
      {"HOME", home_.path().string()},
      {"LPDEST", std::nullopt},
      {"PRINTER", std::nullopt}};
  for (const auto& [name, value] : environment) {
    const char* old = std::getenv(name);
    saved_environment_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  cupsSetServer(nullptr);  // the client reads CUPS_SERVER afresh
}

SilentPrintServer::~SilentPrintServer() {
  for (const auto& [name, value] : saved_environment_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  cupsSetServer(nullptr);
  const char wake = 0;
  [[maybe_unused]] const ssize_t written = ::write(stop_[1], &wake, 1);
  acceptor_.join();
  for (int fd : accepted_) ::close(fd);
  ::close(listener_);
  ::close(stop_[0]);
  ::close(stop_[1]);
}

void SilentPrintServer::set_user_default(const std::string& name) const {
  std::filesystem::create_directories(home_.path() / ".cups");
  std::ofstream(home_.path() / ".cups" / "lpoptions") << "Default " << name << "\n";
}

void SilentPrintServer::take_connections() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return;
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) accepted_.push_back(fd);
    }
  }
}

}  // namespace taviro::testing
