// The whole Draw on thousands of seeded point sets, once by the program and once
// by the x87 reference (the drawing's arithmetic as it was written in long
// double): the mapping, the points entered by presses, every curve sample, the
// step, the fault and every image byte must agree bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "draw_bench.h"
#include "draw_digests.h"
#include "draw_sets.h"
#include "fnv_digest.h"
#include "outcome.h"
#include "x87_draw.h"

// The reference does its arithmetic in long double, so the build stops unless long double has the
// 64-bit significand of the x87 80-bit format.
static_assert(LDBL_MANT_DIG == 64, "the reference needs long double in the x87 80-bit format");

namespace lagrange::testing {
namespace {

// Compares representations rather than using ==, so +0 and -0 count as different and two NaNs with
// the same bits count as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// These strings become the keys of the outcome counts, so the endings checked at the end of the
// test must be spelled exactly as messageFor spells them.
std::string NameOf(std::optional<FloatingPointFault> fault) {
    return fault ? FloatingPointError::messageFor(*fault) : "no fault";
}

// Compares the drawing with the reference; returns false after reporting the
// first differences.
bool ExpectSameDrawing(const Graph2D& graph, const X87Drawing& reference, const std::string& what) {
    // Every check reports through differ and clears same; the point and sample loops stop at the
    // first difference, so one bad set does not flood the log.
    bool same = true;
    const auto differ = [&](const std::string& detail) {
        ADD_FAILURE() << what << ": " << detail;
        same = false;
    };
    for (const auto& [mine, theirs, name] : {std::tuple{graph.KX, reference.KX, "KX"}, std::tuple{graph.KY, reference.KY, "KY"},
                                            std::tuple{graph.OX, reference.OX, "OX"}, std::tuple{graph.OY, reference.OY, "OY"},
                                            std::tuple{graph.Step, reference.Step, "Step"}}) {
        if (!SameBits(mine, theirs)) differ(std::string(name) + " " + Hex(mine) + ", x87 " + Hex(theirs));
    }
    if (graph.PointCount != reference.PointCount) differ("point count");
    // If the point counts differ, same is already false and this loop does not run, so it never
    // indexes past the shorter array.
    for (std::size_t k = 0; k < static_cast<std::size_t>(graph.PointCount) && same; ++k) {
        if (!SameBits(graph.Points[k].x, reference.Points[k].x) || !SameBits(graph.Points[k].y, reference.Points[k].y)) {
            differ("point " + std::to_string(k) + " (" + Hex(graph.Points[k].x) + ", " + Hex(graph.Points[k].y) + "), x87 (" +
                   Hex(reference.Points[k].x) + ", " + Hex(reference.Points[k].y) + ")");
        }
    }
    for (std::size_t k = 0; k < graph.Curve.size() && same; ++k) {
        if (!SameBits(graph.Curve[k].x, reference.Curve[k].x) || !SameBits(graph.Curve[k].y, reference.Curve[k].y)) {
            differ("sample " + std::to_string(k) + " (" + Hex(graph.Curve[k].x) + ", " + Hex(graph.Curve[k].y) + "), x87 (" +
                   Hex(reference.Curve[k].x) + ", " + Hex(reference.Curve[k].y) + ")");
        }
    }
    const std::vector<std::uint8_t>& image = graph.Image().Bytes();
    if (image.size() != reference.Image.size()) {
        differ("image size");
    } else {
        // std::mismatch runs only once the sizes are equal, so the reference range is long enough.
        // For a stride of 500, byte 1234 is reported as column 234, row 2.
        const auto first = std::mismatch(image.begin(), image.end(), reference.Image.begin());
        if (first.first != image.end()) {
            const auto at = first.first - image.begin();
            differ("image byte " + std::to_string(at) + " (column " + std::to_string(at % graph.Image().Stride()) + ", row " +
                   std::to_string(at / graph.Image().Stride()) + ") is " + std::to_string(*first.first) + ", x87 " +
                   std::to_string(*first.second));
        }
    }
    return same;
}

class DrawAgainstX87 : public ::testing::TestWithParam<int> {};

TEST_P(DrawAgainstX87, EveryDrawAgrees) {
    const int slice = GetParam();
    const std::vector<DrawSet> sets = MakeDrawSets(kDrawSeed, kDrawSetCount);
    // Checks the generated sets first, so a platform that builds different sets is told apart from
    // one that draws them differently.
    ASSERT_EQ(DigestOf(sets), kDrawSetsDigest)
        << "digest of the point sets 0x" << std::hex << DigestOf(sets) << ", committed 0x" << kDrawSetsDigest
        << ": the sets themselves differ here";
    // Each instance checks per consecutive sets, starting at slice * per.
    const int per = kDrawSetCount / kDrawSlices;
    DrawBench bench;
    FnvDigest digest;
    int differing = 0;
    std::map<std::string, int> outcomes;
    for (int i = slice * per; i < (slice + 1) * per; ++i) {
        const DrawSet& set = sets[static_cast<std::size_t>(i)];
        const std::string what = "set " + std::to_string(i) + " (" + set.kind + ", " + std::to_string(set.N) + " points)";

        bench.Reset(set);
        // The reference shares the bench's image and graph, so it starts from the state Reset
        // left.
        X87Drawing reference(bench.graph.Image(), bench.graph);
        const auto windowFault = FaultOf([&] { reference.SetWindow(set.xMin, set.xMax, set.yMin, set.yMax); });
        ASSERT_FALSE(windowFault) << what;
        bench.Press(set);
        // Replays the same presses in the same order, so both sides enter the same points.
        for (const PixelPoint& press : set.presses) reference.SetPoint(press.x, press.y);

        const std::optional<FloatingPointFault> fault = bench.Draw(set);
        const std::optional<FloatingPointFault> x87Fault = FaultOf([&] { reference.ComputeAndDrawCurve(set.N); });
        // Counts the endings by the reference's fault, so the coverage check below does not depend
        // on the program agreeing with it.
        ++outcomes[NameOf(x87Fault)];

        bool same = true;
        if (fault != x87Fault) {
            ADD_FAILURE() << what << ": " << NameOf(fault) << ", x87 " << NameOf(x87Fault);
            same = false;
        }
        if (!ExpectSameDrawing(bench.graph, reference, what)) same = false;
        // Gives up after the tenth differing set; by then the slice digest cannot match either.
        if (!same && ++differing >= 10) break;
        AddDrawToDigest(digest, bench.graph, fault);
    }
    EXPECT_EQ(differing, 0) << "sets whose Draw differs from the x87 unit";
    // The digest covers the drawing and fault of every set in the slice, in order, and is compared
    // with the committed value for this slice.
    EXPECT_EQ(digest.Value(), kDrawDigests[slice])
        << "slice " << slice << ": digest of the drawings 0x" << std::hex << digest.Value() << ", committed 0x"
        << kDrawDigests[slice];
    // The sets lead to every ending a Draw can have.
    for (const char* ending : {"no fault", "Floating point division by zero", "Invalid floating point operation",
                               "Floating point overflow"}) {
        // operator[] inserts a zero count for a missing ending, so the summary also lists endings
        // that never occurred.
        EXPECT_GT(outcomes[ending], 0) << "no set of slice " << slice << " ends with: " << ending;
    }
    std::string summary = "slice " + std::to_string(slice) + ":";
    for (const auto& [ending, count] : outcomes) summary += " " + ending + " " + std::to_string(count) + ";";
    // Records the outcome counts in the test report and also prints them to standard output.
    RecordProperty("outcomes", summary);
    std::printf("%s\n", summary.c_str());
}

// Runs one test instance per slice, from 0 to kDrawSlices - 1.
INSTANTIATE_TEST_SUITE_P(Sets, DrawAgainstX87, ::testing::Range(0, kDrawSlices));

}  // namespace
}  // namespace lagrange::testing
