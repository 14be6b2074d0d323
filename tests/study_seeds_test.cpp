// The seeds of a study: consecutive, except that a seed whose generator
// stream an earlier run of the study has is skipped.
#include "app/seeds.hpp"

#include <gtest/gtest.h>

#include <microag/engine/seed_time.hpp>

using namespace microag;

namespace {

// 8405762 gives the generator seed of 8405755: the closest such pair below
// twenty million.
TEST(StudySeeds, ASeedOfAnEarlierRunsStreamIsSkipped) {
  ASSERT_EQ(generatorSeed(8405755), generatorSeed(8405762));
  const StudySeedsTest s = chooseSeeds(8405755, 9);
  EXPECT_EQ(s.used, (std::vector<std::uint32_t>{8405755, 8405756, 8405757, 8405758, 8405759,
                                                8405760, 8405761, 8405763, 8405764}));
  ASSERT_EQ(s.skipped.size(), 1u);
  EXPECT_EQ(s.skipped[0].seed, 8405762u);
  EXPECT_EQ(s.skipped[0].equalTo, 8405755u);
}

TEST(StudySeeds, AStudyThatStartsPastTheEarlierSeedKeepsIt) {
  EXPECT_EQ(chooseSeeds(8405756, 7).used.back(), 8405762u);
  EXPECT_TRUE(chooseSeeds(8405756, 7).skipped.empty());
}

TEST(StudySeeds, TheSeedsEndAtTheLargest) {
  EXPECT_EQ(chooseSeeds(4294967294u, 5).used,
            (std::vector<std::uint32_t>{4294967294u, 4294967295u}));
}

TEST(StudySeeds, TheEntropySourceGivesDifferentSeeds) {
  // Two equal draws of 32 bits in a row would happen once in 2^32 tries.
  EXPECT_NE(randomSeed(), randomSeed());
}

}  // namespace
