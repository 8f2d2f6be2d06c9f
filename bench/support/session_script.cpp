#include "support/session_script.hpp"

#include "support/bench_base.hpp"

namespace taviro::bench {

std::vector<Answer> session_answers(const SessionShape& shape) {
  std::vector<Answer> answers = {{Answer::key, ""}, {Answer::key, "n"}, {Answer::key, "n"}};
  answers.push_back({Answer::key, shape.species_list ? "y" : "n"});
  if (shape.species_list)
    for (int pause = 0; pause < 3; ++pause) answers.push_back({Answer::key, ""});
  answers.push_back({Answer::key, "n"});  // no missing-test evaluation
  answers.push_back({Answer::key, "n"});  // results test by test
  const std::vector<std::string> isolates = sample_isolates(shipped_base(), shape.isolates);
  for (int i = 0; i < shape.isolates; ++i) {
    answers.push_back({Answer::line, "STRAIN " + std::to_string(i + 1)});
    for (char result : isolates[static_cast<std::size_t>(i)]) answers.push_back({Answer::line, std::string(1, result)});
    answers.push_back({Answer::key, ""});  // the diagnosis stays until a key
    answers.push_back({Answer::key, shape.profiles ? "y" : "n"});
    if (shape.profiles) {
      for (int pause = 0; pause < 3; ++pause) answers.push_back({Answer::key, ""});
      answers.push_back({Answer::line, "7"});
      answers.push_back({Answer::key, "n"});  // no other species
    }
    const bool last = i + 1 == shape.isolates;
    answers.push_back({Answer::key, last ? "n" : "y"});
    if (!last) answers.push_back({Answer::key, "n"});  // no hardcopy for the next isolate
  }
  return answers;
}

std::string answer_lines(const std::vector<Answer>& answers) {
  std::string lines;
  for (const Answer& answer : answers) lines += answer.text + "\n";
  return lines;
}

void press_answers(testing::VirtualTerminal& terminal, const std::vector<Answer>& answers) {
  for (const Answer& answer : answers) {
    if (answer.kind == Answer::line) {
      terminal.line(answer.text);
    } else if (answer.text.empty()) {
      terminal.enter();
    } else {
      terminal.type(answer.text.substr(0, 1));
    }
  }
}

}  // namespace taviro::bench
