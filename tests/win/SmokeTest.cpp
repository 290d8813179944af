/*
 * Checks that a well-known Windows error code gets a non-empty description.
 */
#include "platform/Win.h"

#include <gtest/gtest.h>

TEST(SystemErrorText, DescribesFileNotFound)
{
    EXPECT_FALSE(ostrel::win::SystemErrorText(ERROR_FILE_NOT_FOUND).empty());
}
