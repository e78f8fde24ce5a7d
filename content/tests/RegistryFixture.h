// A fixture that leaves the process-wide id registry empty around each test.
#pragma once

#include <gtest/gtest.h>

#include "content/ContentElement.h"

namespace game::testing {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ContentElement::ClearRegistry(); }
    void TearDown() override { ContentElement::ClearRegistry(); }
};

}  // namespace game::testing
