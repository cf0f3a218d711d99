// SPDX-License-Identifier: GPL-3.0-or-later
// The effect table, piece by piece on a recording surface, and the whole
// picture in place after the last step on real images.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Switchpic.h"
#include "SwitchpicFixtures.h"

namespace pictura {
namespace {

using Piece = RecordingSurface::Piece;
using Kind = RecordingSurface::Kind;

Piece copyPiece(int x, int y, int w, int h)
{
    return {Kind::Copy, QRect(x, y, w, h), QRect(x, y, w, h)};
}

// The pieces slot index draws on one step.
std::vector<Piece> piecesOf(int index, int W, int H, int step, bool phase = false)
{
    RecordingSurface surface;
    effectRoutine(index)(surface, EffectStep{W, H, step, phase});
    return surface.pieces;
}

StepResult resultOf(int index, int W, int H, int step, bool phase = false)
{
    RecordingSurface surface;
    return effectRoutine(index)(surface, EffectStep{W, H, step, phase});
}

TEST(SwitchpicEffects, BoxFromCentreGrowsAsTuned)
{
    EXPECT_EQ(piecesOf(14, 800, 600, 1), std::vector<Piece>{copyPiece(398, 299, 4, 3)});
    EXPECT_EQ(piecesOf(14, 800, 600, 2), std::vector<Piece>{copyPiece(396, 297, 8, 6)});
    EXPECT_EQ(piecesOf(14, 800, 600, 3), std::vector<Piece>{copyPiece(394, 296, 12, 9)});
}

TEST(SwitchpicEffects, SlidesTakeTheirSourceFromTheFarSide)
{
    // Step 1 of the slide from the left shows the picture's right 4 columns.
    const std::vector<Piece> expected{{Kind::Copy, QRect(0, 0, 4, 600), QRect(796, 0, 4, 600)}};
    EXPECT_EQ(piecesOf(0, 800, 600, 1), expected);
    // On 1366 x 768 the last step shows the whole picture, not shifted.
    const std::vector<Piece> last{{Kind::Copy, QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 768)}};
    EXPECT_EQ(piecesOf(0, 1366, 768, 342), last);
    // The tiled diagonal's rows stand at a = trunc(2s - 2 - k*W/H). Where k*W/H
    // is an odd whole number a jumps from exactly -1 to 1 and the first tile
    // column draws the piece at -1 so that column 0 is covered: on 1000 x 400
    // (k = 2, 2.5k = 5) at step 3.
    const auto coversColumn0 = [](const std::vector<Piece>& pieces, int row) {
        return std::any_of(pieces.begin(), pieces.end(), [row](const Piece& p) {
            return p.dst.left() <= 0 && p.dst.right() >= 0 && p.dst.top() == row;
        });
    };
    EXPECT_TRUE(coversColumn0(piecesOf(20, 1000, 400, 3), 2));
    // A position of -1 only after truncation draws nothing: on 1000 x 300,
    // step 7, row 4 stands at trunc(12 - 13.3) = -1 and reaches 0 next step.
    EXPECT_FALSE(coversColumn0(piecesOf(20, 1000, 300, 7), 4));
    EXPECT_TRUE(coversColumn0(piecesOf(20, 1000, 300, 8), 4));

    // A corner slide on 1280 x 720: the vertical travel ends at step 240,
    // the horizontal one at 320.
    EXPECT_EQ(piecesOf(21, 1280, 720, 240)[0].dst, QRect(0, 0, 960, 720));
    EXPECT_EQ(piecesOf(21, 1280, 720, 241)[0].src, QRect(1280 - 964, 0, 964, 720));
    EXPECT_EQ(resultOf(21, 1280, 720, 319), StepResult::Continue);
    EXPECT_EQ(resultOf(21, 1280, 720, 320), StepResult::Finished);
}

TEST(SwitchpicEffects, VerticalBlindsDrawOnEveryFourthStep)
{
    for (int step : {1, 2, 3, 5, 199}) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(piecesOf(12, 1024, 768, step).empty());
    }
    const auto fourth = piecesOf(12, 1024, 768, 4);
    ASSERT_EQ(fourth.size(), 21u);  // blinds at 0, 50, ..., 1000
    EXPECT_EQ(fourth.front(), copyPiece(0, 0, 1, 768));
    EXPECT_EQ(fourth.back(), copyPiece(1000, 0, 1, 768));
    // The last step draws the last column of every blind and ends.
    const auto last = piecesOf(12, 1024, 768, 200);
    EXPECT_EQ(last.front(), copyPiece(49, 0, 1, 768));
    EXPECT_EQ(resultOf(12, 1024, 768, 200), StepResult::Finished);
}

TEST(SwitchpicEffects, StretchRisingStartsWithTheBottomBandOverTheScreen)
{
    const std::vector<Piece> expected{
        copyPiece(0, 600, 800, 50),
        {Kind::Stretch, QRect(0, 0, 800, 600), QRect(0, 550, 800, 50)},
    };
    EXPECT_EQ(piecesOf(41, 800, 600, 1), expected);
}

TEST(SwitchpicEffects, CombDownRunsTwoPasses)
{
    auto blocksAt = [](int firstX, int y) {
        std::vector<Piece> blocks;
        for (int x = firstX; x < 800; x += 12)
            blocks.push_back(copyPiece(x, y, 6, 6));
        return blocks;
    };
    EXPECT_EQ(piecesOf(25, 800, 600, 1), blocksAt(0, 0));
    EXPECT_EQ(piecesOf(25, 800, 600, 100), blocksAt(0, 594));
    EXPECT_EQ(resultOf(25, 800, 600, 99), StepResult::Continue);
    EXPECT_EQ(resultOf(25, 800, 600, 100), StepResult::EndOfPass);
    EXPECT_EQ(piecesOf(25, 800, 600, 1, true), blocksAt(6, 0));
    EXPECT_EQ(resultOf(25, 800, 600, 100, true), StepResult::Finished);
}

TEST(SwitchpicEffects, CombVerticalInThenOut)
{
    const auto first = piecesOf(33, 800, 600, 1);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], copyPiece(0, 0, 6, 6));
    EXPECT_EQ(first[1], copyPiece(0, 597, 6, 6));
    EXPECT_EQ(first[2], copyPiece(12, 0, 6, 6));
    const auto second = piecesOf(33, 800, 600, 1, true);
    EXPECT_EQ(second[0], copyPiece(6, 297, 6, 6));
    EXPECT_EQ(second[1], copyPiece(6, 303, 6, 6));
    EXPECT_EQ(second[2], copyPiece(18, 297, 6, 6));
}

TEST(SwitchpicEffects, DiagonalEdgeFirstRows)
{
    const auto pieces = piecesOf(16, 800, 600, 1);
    ASSERT_EQ(pieces.size(), 600u);
    EXPECT_EQ(pieces[0], copyPiece(0, 0, 6, 1));
    EXPECT_EQ(pieces[1], copyPiece(-1, 1, 6, 1));
    EXPECT_EQ(pieces[3], copyPiece(-4, 3, 6, 1));
    EXPECT_EQ(resultOf(16, 800, 600, 267), StepResult::Continue);
    EXPECT_EQ(resultOf(16, 800, 600, 268), StepResult::Finished);
}

TEST(SwitchpicEffects, SplitDiagonalHalvesMeetAtTheCentreColumn)
{
    for (int index : {68, 69}) {
        for (int step = 1; step <= 260; step += 7) {
            for (const Piece& p : piecesOf(index, 1001, 657, step)) {
                SCOPED_TRACE(testing::Message() << index << " step " << step);
                const bool left = p.dst.left() < 500;
                EXPECT_TRUE(left ? p.dst.left() + p.dst.width() <= 500 : p.dst.left() >= 500);
            }
        }
    }
}

TEST(SwitchpicEffects, RotatingLineFirstSteps)
{
    const auto first = piecesOf(62, 800, 600, 1);
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(first[0], copyPiece(0, 0, 800, 1));
    EXPECT_EQ(first[1], copyPiece(57, 1, 743, 1));
    EXPECT_EQ(first[2], copyPiece(114, 2, 686, 1));
    EXPECT_EQ(piecesOf(62, 800, 600, 2).size(), 28u);
    // On step 90 every row starts at 0; step 91 copies every row whole.
    for (const Piece& p : piecesOf(62, 800, 600, 90))
        EXPECT_EQ(p.dst.left(), 0);
    EXPECT_EQ(resultOf(62, 800, 600, 90), StepResult::Continue);
    EXPECT_EQ(resultOf(62, 800, 600, 91), StepResult::Finished);
    // The bottom-left pivot starts at the bottom row and ends with the top row too.
    EXPECT_EQ(piecesOf(64, 800, 600, 1)[0], copyPiece(0, 599, 800, 1));
    const auto last = piecesOf(64, 800, 600, 91);
    ASSERT_EQ(last.size(), 600u);
    EXPECT_EQ(last.back().dst.top(), 0);
    EXPECT_GE(last.back().dst.left() + last.back().dst.width(), 800);
}

TEST(SwitchpicEffects, TwinSlotsDrawTheSamePieces)
{
    for (int step : {1, 17, 100}) {
        for (bool phase : {false, true}) {
            EXPECT_EQ(piecesOf(59, 1024, 768, step, phase), piecesOf(58, 1024, 768, step, phase));
            EXPECT_EQ(piecesOf(61, 1024, 768, step, phase), piecesOf(54, 1024, 768, step, phase));
        }
    }
}

// Steps of every slot on 800 x 600 and 1024 x 768, both passes together.
struct StepCounts {
    int index;
    int at800;
    int at1024;
};

constexpr std::array<StepCounts, kEffectCount> kStepCounts{{
    {0, 200, 256},  {1, 200, 256},  {2, 200, 256},  {3, 200, 256},  {4, 134, 171},
    {5, 134, 171},  {6, 100, 128},  {7, 101, 129},  {8, 200, 256},  {9, 201, 257},
    {10, 151, 193}, {11, 150, 192}, {12, 200, 200}, {13, 200, 200}, {14, 200, 256},
    {15, 200, 256}, {16, 268, 343}, {17, 267, 342}, {18, 268, 343}, {19, 268, 343},
    {20, 93, 93},   {21, 200, 256}, {22, 200, 256}, {23, 200, 256}, {24, 200, 256},
    {25, 200, 256}, {26, 200, 256}, {27, 200, 256}, {28, 200, 256}, {29, 268, 342},
    {30, 268, 342}, {31, 268, 342}, {32, 268, 342}, {33, 200, 256}, {34, 268, 342},
    {35, 200, 256}, {36, 200, 256}, {37, 200, 256}, {38, 200, 256}, {39, 134, 171},
    {40, 100, 128}, {41, 13, 17},   {42, 13, 17},   {43, 11, 14},   {44, 11, 14},
    {45, 100, 128}, {46, 134, 171}, {47, 200, 256}, {48, 268, 342}, {49, 268, 342},
    {50, 268, 342}, {51, 268, 342}, {52, 268, 342}, {53, 268, 342}, {54, 268, 342},
    {55, 268, 342}, {56, 268, 342}, {57, 268, 342}, {58, 200, 256}, {59, 200, 256},
    {60, 268, 342}, {61, 268, 342}, {62, 91, 91},   {63, 91, 91},   {64, 91, 91},
    {65, 91, 91},   {66, 268, 343}, {67, 267, 342}, {68, 201, 257}, {69, 200, 256},
}};

TEST(SwitchpicEffects, StepCountsOfTheTables)
{
    for (const StepCounts& c : kStepCounts) {
        SCOPED_TRACE(testing::Message() << "slot " << c.index << " (" << effectName(c.index) << ")");
        EXPECT_EQ(effectStepCount(c.index, 800, 600), c.at800);
        EXPECT_EQ(effectStepCount(c.index, 1024, 768), c.at1024);
    }
    EXPECT_EQ(effectStepCount(0, 1366, 768), 342);
    EXPECT_EQ(effectStepCount(20, 1366, 768), 108);
    EXPECT_EQ(effectStepCount(12, 1920, 1080), 200);
    EXPECT_EQ(effectStepCount(21, 1280, 720), 320);
}

// Every slot, run through the engine on real images, leaves exactly the new
// picture on the screen, at the common screen sizes and an odd one.
class SwitchpicEverySlot : public testing::TestWithParam<int> {};

TEST_P(SwitchpicEverySlot, EndsWithTheWholePictureInPlace)
{
    const int index = GetParam();
    // The common screen sizes, an odd one, and sizes where the effects as
    // first tuned left a column or row of the old picture: odd sides whose
    // half is a multiple of 3 (4, 6, 46) or of 4 (14, 45), edges whose ratio
    // times a row is a whole number (16 to 19, 66 to 69), and a ratio that
    // makes the tiled diagonal's rows jump over column 0 (20), a strip
    // wider than six times its height (66); and a screen-saver preview.
    const QSize sizes[] = {{800, 600}, {1024, 768}, {1366, 768}, {1280, 720}, {1920, 1080},
                           {1001, 657}, {601, 451}, {642, 486}, {696, 525}, {768, 581},
                           {720, 480}, {640, 80}, {152, 112}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(testing::Message() << "slot " << index << " at " << size.width() << "x" << size.height());
        const QImage picture = test::makeNewPicture(size.width(), size.height());
        QImage screen = test::makeOldPicture(size.width(), size.height());
        TransitionEngine engine;
        engine.setTimerEnabled(false);
        engine.forceEffect(index);
        ASSERT_TRUE(engine.StartTransition(size.width(), size.height(), screen, picture));
        const int steps = engine.runToEnd();
        EXPECT_FALSE(engine.running());
        EXPECT_EQ(steps, effectStepCount(index, size.width(), size.height()));
        const auto diff = test::firstDifference(screen, picture);
        EXPECT_FALSE(diff.has_value()) << "old pixel left at " << diff->x() << "," << diff->y();
    }
}

INSTANTIATE_TEST_SUITE_P(AllSlots, SwitchpicEverySlot, testing::Range(0, kEffectCount),
                         [](const testing::TestParamInfo<int>& info) {
                             return "slot" + std::to_string(info.param);
                         });

} // namespace
} // namespace pictura
