#pragma once
// A test that works in a fresh temporary folder (tests/temp_folder.h), which
// is its current directory for the test's lifetime. Figure files are written
// by the tests themselves, byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/temp_folder.h"

class ScratchDir : public ::testing::Test {
 protected:
  // Writes bytes as the whole file name in the scratch directory.
  static void WriteFile(const std::string& name, const std::string& bytes) { WriteBytes(name, bytes); }

  TempFolder folder_{TempFolder::Enter::Yes};
  const std::filesystem::path dir_ = folder_.path();
};
