// The program as a process:
//   - start-up to its first screen on a terminal (a pseudo-terminal, 80 x 25), against a C++
//     program that only prints one screen; both are timed from the start of the process to
//     the arrival of their screen;
//   - a whole scripted session of 1,000 isolates in stream mode (answers one per line on
//     standard input, the record on standard output), in isolates per second;
//   - the bytes the program writes to a real terminal for a scripted session, typed one answer
//     at a time as the screen settles, against the bytes of the record of the same session in
//     stream mode.
#include <benchmark/benchmark.h>

#include <chrono>

#include "support/child_process.hpp"
#include "support/session_script.hpp"

namespace taviro::bench {
namespace {

double seconds_to_screen(const std::string& program, std::string_view last_text) {
  PtyChild child(program, TAVIRO_DATA_DIR);
  if (!child.wait_for(last_text)) return -1;
  const double seconds = Seconds(std::chrono::steady_clock::now() - child.started()).count();
  child.kill_and_reap();
  return seconds;
}

void BM_StartUpToFirstScreen(benchmark::State& state) {
  double program = 0, yardstick = 0, rounds = 0;
  for (auto _ : state) {
    // The notice box of the title screen is drawn in one frame with the rest of the screen.
    const double a = seconds_to_screen(TAVIRO_BINARY, "asked to contribute");
    const double b = seconds_to_screen(ONE_SCREEN_BINARY, "end of the screen");
    if (a < 0 || b < 0) {
      state.SkipWithError("no first screen within 10 seconds");
      return;
    }
    program += a;
    yardstick += b;
    ++rounds;
  }
  state.counters["ms_taviro"] = program * 1e3 / rounds;
  state.counters["ms_one_screen"] = yardstick * 1e3 / rounds;
  state.counters["ratio"] = program / yardstick;
}
BENCHMARK(BM_StartUpToFirstScreen)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

int completed_isolates(const std::string& record) {
  int count = 0;
  for (std::size_t at = 0; (at = record.find("*COMPUTER ANALYSIS COMPLETED FOR STRAIN # ", at)) != std::string::npos; ++at)
    ++count;
  return count;
}

void BM_StreamSessionOf1000Isolates(benchmark::State& state) {
  constexpr int isolates = 1000;
  const std::string input = answer_lines(session_answers({.isolates = isolates}));
  for (auto _ : state) {
    const Finished run = run_redirected(TAVIRO_BINARY, TAVIRO_DATA_DIR, input);
    if (!run.ended || completed_isolates(run.output) != isolates ||
        run.output.find("PERFORMED ON ") == std::string::npos || run.output.find("*Break*") != std::string::npos) {
      state.SkipWithError("the session did not go through every isolate to the normal end");
      return;
    }
    state.SetIterationTime(run.elapsed.count());
    state.counters["isolates_per_second"] = isolates / run.elapsed.count();
    state.counters["output_bytes"] = static_cast<double>(run.output.size());
    state.counters["cpu_ms"] = cpu_seconds(run.usage) * 1e3;
  }
}
BENCHMARK(BM_StreamSessionOf1000Isolates)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_TerminalBytesOfTheProgram(benchmark::State& state) {
  const std::vector<Answer> answers = session_answers({.isolates = 2, .species_list = true, .profiles = true});
  for (auto _ : state) {
    PtyChild child(TAVIRO_BINARY, TAVIRO_DATA_DIR);
    if (!child.wait_for("asked to contribute")) {
      state.SkipWithError("no title screen");
      return;
    }
    for (const Answer& answer : answers) {
      child.read_until_quiet(std::chrono::milliseconds(30), std::chrono::seconds(2));
      if (answer.kind == Answer::line) {
        child.send(answer.text + "\r");
      } else {
        child.send(answer.text.empty() ? std::string("\r") : answer.text.substr(0, 1));
      }
    }
    if (!child.read_to_end(std::chrono::seconds(10)) || child.output().find("PERFORMED ON ") == std::string::npos) {
      state.SkipWithError("the session did not end normally on the terminal");
      return;
    }
    const Finished record = run_redirected(TAVIRO_BINARY, TAVIRO_DATA_DIR, answer_lines(answers));
    if (!record.ended || record.output.find("PERFORMED ON ") == std::string::npos) {
      state.SkipWithError("the session did not end normally in stream mode");
      return;
    }
    const auto terminal = static_cast<double>(child.output().size());
    const auto transcript = static_cast<double>(record.output.size());
    state.counters["terminal_bytes"] = terminal;
    state.counters["record_bytes"] = transcript;
    state.counters["ratio"] = terminal / transcript;
  }
}
BENCHMARK(BM_TerminalBytesOfTheProgram)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace taviro::bench
