#pragma once
// Tests that read numbers through the evaluator need its function libraries
// registered, as the program entry does at start-up: without them even
// "-1" reads as the default.
#include <gtest/gtest.h>

#include "parser/uFunctions.h"

class FunctionLibrariesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartFunctions(); }
};
