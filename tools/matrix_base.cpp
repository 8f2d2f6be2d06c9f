#include "tools/matrix_base.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/clock.hpp"
#include "console/console.hpp"
#include "console/printer.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"
#include "database/built_in_constants.hpp"
#include "database/load_reference_base.hpp"

namespace taviro::tools {
namespace {

// A terminal that shows nothing: the tools want the loader's tables, not its screen.
class QuietTerminal final : public Terminal {
 public:
  void open() override {}
  void close(const Screen&) override {}
  void present(const Screen&) override {}
  KeyWait read_key(std::optional<std::chrono::milliseconds>) override { return {KeyWait::Status::end_of_input, {}}; }
  bool live_keyboard() const override { return false; }
  void transcript_char(std::uint8_t) override {}
  void transcript_line_end() override {}
  void transcript_break() override {}
  void bell() override {}
  void report(std::string_view) override {}
  bool redirected() const override { return true; }
};

}  // namespace

ReferenceBase load_matrix(const std::filesystem::path& directory, int species_count, int test_count) {
  using namespace std::string_view_literals;
  const std::array<BuiltInConstant, 5> values = {
      "TVRORG.dat"sv, "TVRTES.dat"sv, "TVRDAT.dat"sv,
      static_cast<std::int16_t>(species_count), static_cast<std::int16_t>(test_count)};
  BuiltInConstants constants(values);
  QuietTerminal terminal;
  FixedClock clock{LocalTime{}};
  NoPrinter printer;
  Console console(terminal, clock, printer);
  ReferenceBase base;
  load_reference_base(console, constants, base, directory);
  return base;
}

}  // namespace taviro::tools
