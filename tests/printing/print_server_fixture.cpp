#include "print_server_fixture.hpp"

#include "console/cp437.hpp"

namespace taviro::testing {

std::unique_ptr<PrivatePrintServer> PrintServerTest::server_;

void PrintServerTest::SetUpTestSuite() {
  if (!PrivatePrintServer::missing_parts() && !server_)
    server_ = std::make_unique<PrivatePrintServer>();
}

void PrintServerTest::TearDownTestSuite() { server_.reset(); }

void PrintServerTest::SetUp() {
  if (auto missing = PrivatePrintServer::missing_parts()) GTEST_SKIP() << *missing;
  ASSERT_TRUE(server_) << "the private print server did not start";
  fresh_queue();
}

void PrintServerTest::TearDown() {
  if (!server_) return;
  for (const auto& name : queues_) server_->command({"lpadmin", "-x", name});
}

std::string PrintServerTest::fresh_queue() {
  static int counter = 0;
  const std::string name = "taviro" + std::to_string(++counter);
  outputs_.push_back(server_->add_queue(name));
  queues_.push_back(name);
  return name;
}

std::string cp437_to_utf8_keeping_line_ends(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      out += c;
    } else {
      append_utf8(out, static_cast<std::uint8_t>(c));
    }
  }
  return out;
}

}  // namespace taviro::testing
