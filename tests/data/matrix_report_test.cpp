// The committed matrix report is what taviro-matrix makes of the committed data base with its
// default settings: a change of the data without `make matrix-report` shows here.
#include <gtest/gtest.h>

#include "data_files.hpp"
#include "tools/matrix_base.hpp"
#include "tools/matrix_report.hpp"

namespace taviro::tools {
namespace {

TEST(ShippedMatrixReport, IsCurrent) {
  ReferenceBase base = load_matrix(taviro::testing::data_directory());
  SimulationSettings settings;
  EXPECT_EQ(taviro::testing::read_data_file("MATRIX-REPORT.md"),
            matrix_report(base, analyse_matrix(base, settings), settings))
      << "run make matrix-report";
}

}  // namespace
}  // namespace taviro::tools
