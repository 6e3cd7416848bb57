#pragma once

#include <cstdint>
#include <string>

namespace kavro::test {

// Writes a generated flight data file (a short recording, so that tests
// stay quick) with the rocket name and launch date given.
void WriteFlightFile(const std::string& path, uint64_t seed, const std::string& rocket = "Demo",
                     const std::string& launchDate = "", int version = 3);

// Writes one generated flight in each format the program reads into the
// folder: three flight data file versions, an old CSV export, a pre-0.98
// file and a Tessik flight with its calibration file. Returns how many
// flights that is.
int WriteFlightInEveryFormat(const std::string& folder);

} // namespace kavro::test
