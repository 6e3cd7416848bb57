// Reference outputs of fixed-seed generated flights: any change in the
// generator, the interpretation or the writers shows up as a diff here.
// After a deliberate change, regenerate them with `./dev golden` and review
// the diff before committing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/run_process.h"
#include "support/test_support.h"

namespace kavro::test {
namespace {

struct GoldenFlight {
  std::string name;
  std::vector<std::string> simulateArgs;
};

const std::vector<GoldenFlight> kGoldenFlights{
    {"v3-100hz",
     {"--seed", "7", "--rate", "100", "--version", "3", "--samples", "1500", "--standard-air"}},
    {"v1-20hz",
     {"--seed", "8", "--rate", "20", "--version", "1", "--samples", "700", "--standard-air"}},
};

void CompareOrUpdate(const std::string& goldenPath, const std::string& actual) {
  if (std::getenv("KAVRO_UPDATE_GOLDEN")) {
    WriteText(goldenPath, actual);
    return;
  }
  std::string expected = ReadText(goldenPath);
  ASSERT_FALSE(expected.empty()) << goldenPath << " is missing; run ./dev golden";
  EXPECT_TRUE(expected == actual) << goldenPath << " differs; run ./dev golden and review the diff";
}

TEST(Golden, GeneratedFlightsGiveTheReferenceSummaryAndExports) {
  TempDir dir;
  const std::string golden = std::string(KAVRO_TEST_DATA) + "/golden/";
  for (const auto& flight : kGoldenFlights) {
    SCOPED_TRACE(flight.name);
    std::string kdf = dir.file(flight.name + ".kdf");
    std::vector<std::string> simulate{"simulate", "-o", kdf};
    simulate.insert(simulate.end(), flight.simulateArgs.begin(), flight.simulateArgs.end());
    ASSERT_EQ(RunKavro(simulate).exitCode, 0);

    ProcessResult info = RunKavro({"info", kdf, "--json"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    CompareOrUpdate(golden + flight.name + ".json", info.out);

    std::string csv = dir.file(flight.name + ".csv");
    ASSERT_EQ(RunKavro({"export", "interpreted", kdf, "-o", csv}).exitCode, 0);
    CompareOrUpdate(golden + flight.name + ".csv", ReadText(csv));
  }
}

} // namespace
} // namespace kavro::test
