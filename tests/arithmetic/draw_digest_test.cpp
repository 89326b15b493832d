// The Draw over the seeded point sets on any processor: the digest of what it
// leaves in the drawing must be the committed one, which the x87 Draw test
// proves to be the x87 unit's.
#include <gtest/gtest.h>

#include <cstdint>

#include "draw_bench.h"
#include "draw_digests.h"
#include "draw_sets.h"
#include "fnv_digest.h"

namespace lagrange::testing {
namespace {

class DrawDigest : public ::testing::TestWithParam<int> {};

TEST_P(DrawDigest, MatchesTheX87Drawing) {
    const int slice = GetParam();
    const std::vector<DrawSet> sets = MakeDrawSets(kDrawSeed, kDrawSetCount);
    ASSERT_EQ(DigestOf(sets), kDrawSetsDigest)
        << "digest of the point sets 0x" << std::hex << DigestOf(sets) << ", committed 0x" << kDrawSetsDigest
        << ": the sets themselves differ here";
    const int per = kDrawSetCount / kDrawSlices;
    DrawBench bench;
    FnvDigest digest;
    for (int i = slice * per; i < (slice + 1) * per; ++i) {
        const DrawSet& set = sets[static_cast<std::size_t>(i)];
        bench.Reset(set);
        bench.Press(set);
        AddDrawToDigest(digest, bench.graph, bench.Draw(set));
    }
    EXPECT_EQ(digest.Value(), kDrawDigests[slice])
        << "slice " << slice << ": digest of the drawings 0x" << std::hex << digest.Value() << ", committed 0x"
        << kDrawDigests[slice];
}

INSTANTIATE_TEST_SUITE_P(Sets, DrawDigest, ::testing::Range(0, kDrawSlices));

}  // namespace
}  // namespace lagrange::testing
