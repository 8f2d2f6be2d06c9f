#pragma once
// The three standard descriptors made sure of before anything else opens a file. A program
// started with one of them closed (`taviro <&-`) would otherwise hand that number to the next
// file it opens: the signal wake pipe would become its keyboard and the run would wait for ever,
// or a data base file or the print service's connection would receive the transcript.
namespace taviro::platform {

// Opens /dev/null on each of standard input, output and error that is not open: a closed input
// is an input that has ended, a closed output one that takes everything and keeps nothing.
void open_missing_standard_streams();

}  // namespace taviro::platform
