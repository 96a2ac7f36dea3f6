/*
 * Checks that a fixed-capacity string cuts stored text to its capacity, records the new length,
 * and overwrites just the characters given, so 300 characters become 255 in the largest one.
 */
#include "driver/short_string.h"

#include <gtest/gtest.h>

namespace adcrawl {
namespace {

TEST(ShortStringTest, StoreKeepsAtMostTheCapacityAndLeavesOldBytes) {
  ShortString<10> row;
  row.Store("ABCDEFGHIJKL");
  EXPECT_EQ(row.length, 10);
  EXPECT_EQ(row.Text(), "ABCDEFGHIJ");
  row.Store("XY");
  EXPECT_EQ(row.Text(), "XY");
  EXPECT_EQ(row.characters[2], 'C') << "bytes past the length stay";
  row.Store("");
  EXPECT_EQ(row.length, 0);
  ShortString<255> long_row;
  long_row.Store(std::string(300, 'Q'));
  EXPECT_EQ(long_row.length, 255);
}

}  // namespace
}  // namespace adcrawl
