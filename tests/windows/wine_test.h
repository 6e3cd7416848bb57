#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows/wine_prefix.h"

namespace kavro::test {

inline std::string KavroExePath() {
  return WindowsBuildFile("KAVRO_EXE", "kavro.exe");
}

// A test of kavro.exe under Wine. Without Wine or without kavro.exe it
// fails and says what is missing: this program runs only where the Windows
// build is wanted.
class WineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kavroExe))
        << kavroExe << " is missing: ./dev test-windows builds it (the windows preset)";
    try {
      prefix = &SharedWinePrefix();
    } catch (const std::exception& error) {
      FAIL() << "no Wine prefix: " << error.what();
    }
  }

  ProcessResult KavroExe(std::vector<std::string> args) const {
    return prefix->Run(kavroExe, std::move(args));
  }

  const std::string kavroExe = KavroExePath();
  WinePrefix* prefix = nullptr;
};

} // namespace kavro::test
