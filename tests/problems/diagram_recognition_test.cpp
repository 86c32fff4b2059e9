#include "problems/diagram_recognition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/fen.h"
#include "problems/chess_problem.h"

namespace {

constexpr int kSquare = 48;
constexpr uint8_t kWhite = 255;
constexpr uint8_t kGrey = 160;
constexpr uint8_t kBlack = 0;

// Silhouettes in square coordinates: rectangles [x0, x1] x [y0, y1], inclusive.
struct TPart {
    int x0, x1, y0, y1;
};
// A narrow head, a body and a foot that stay within half the square's width.
const std::vector<TPart> kPawn = {{22, 25, 10, 16}, {18, 29, 17, 36}, {14, 33, 37, 40}};
// A block narrower than half a square from its top.
const std::vector<TPart> kRook = {{18, 29, 12, 36}};
// A block wider than six tenths of a square.
const std::vector<TPart> kQueen = {{8, 39, 12, 36}};

// A diagram picture in grey values: a board of 8 x kSquare pixels at (margin, margin), light
// squares `light`, dark squares `dark`; pieces are drawn black, or white with a black outline.
class TPicture {
public:
    TPicture(int margin, uint8_t light = kWhite, uint8_t dark = kGrey, uint8_t background = kWhite)
        : m_margin(margin), m_side(8 * kSquare + 2 * margin),
          m_grey(static_cast<size_t>(m_side) * static_cast<size_t>(m_side), background)
    {
        for (int y = 0; y < 8 * kSquare; ++y)
            for (int x = 0; x < 8 * kSquare; ++x) {
                const int file = x / kSquare, rank = 7 - y / kSquare;
                At(margin + x, margin + y) = (file + rank) % 2 == 0 ? dark : light;
            }
    }

    void Put(int file, int rank, const std::vector<TPart>& parts, bool white)
    {
        const int x0 = m_margin + file * kSquare, y0 = m_margin + (7 - rank) * kSquare;
        auto inside = [&](int x, int y) {
            for (const TPart& p : parts)
                if (x >= p.x0 && x <= p.x1 && y >= p.y0 && y <= p.y1)
                    return true;
            return false;
        };
        for (int y = 0; y < kSquare; ++y)
            for (int x = 0; x < kSquare; ++x) {
                if (!inside(x, y))
                    continue;
                const bool outline = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                At(x0 + x, y0 + y) = white && !outline ? kWhite : kBlack;
            }
    }

    // 0xFFRRGGBB pixels.
    std::vector<uint32_t> Pixels() const
    {
        std::vector<uint32_t> pixels(m_grey.size());
        for (size_t i = 0; i < m_grey.size(); ++i)
            pixels[i] = 0xFF000000u | m_grey[i] * 0x010101u;
        return pixels;
    }
    int Side() const { return m_side; }

private:
    uint8_t& At(int x, int y)
    {
        return m_grey[static_cast<size_t>(y) * static_cast<size_t>(m_side) + static_cast<size_t>(x)];
    }

    int m_margin;
    int m_side;
    std::vector<uint8_t> m_grey;
};

TEST(TDiagramRecognizer, ReadsPiecesOfBothColours)
{
    TPicture picture(20);
    picture.Put(4, 4, kPawn, false);   // e5, dark square
    picture.Put(3, 3, kPawn, true);    // d4, dark square
    picture.Put(2, 2, kPawn, true);    // c3, dark square
    picture.Put(0, 3, kRook, false);   // a4, light square
    picture.Put(7, 4, kRook, true);    // h5, light square
    picture.Put(3, 5, kQueen, false);  // d6, dark square: the queen's own colour rule
    picture.Put(6, 1, kQueen, true);   // g2, light square
    const std::vector<uint32_t> pixels = picture.Pixels();
    TDiagramRecognizer recognizer;
    ASSERT_TRUE(recognizer.RecognizeBoard(picture.Side(), picture.Side(), pixels.data(), picture.Side()));
    EXPECT_EQ(recognizer.m_nLeft, 20);
    EXPECT_EQ(recognizer.m_nTop, 20);
    EXPECT_EQ(recognizer.BoardWidth(), 8 * kSquare);
    EXPECT_EQ(recognizer.BoardHeight(), 8 * kSquare);
    uint8_t expected[64] = {};
    expected[36] = BLACK_PAWN;
    expected[27] = WHITE_PAWN;
    expected[18] = WHITE_PAWN;
    expected[24] = BLACK_ROOK;
    expected[39] = WHITE_ROOK;
    expected[43] = BLACK_QUEEN;
    expected[14] = WHITE_QUEEN;
    for (int square = 0; square < 64; ++square) {
        SCOPED_TRACE(square);
        EXPECT_EQ(recognizer.m_aucResult[square], expected[square]);
    }
}

TEST(TDiagramRecognizer, PawnOnAnEdgeRankIsABishop)
{
    TPicture picture(0);
    picture.Put(1, 0, kPawn, false);
    picture.Put(6, 7, kPawn, true);
    picture.Put(4, 3, kPawn, false);
    const std::vector<uint32_t> pixels = picture.Pixels();
    TDiagramRecognizer recognizer;
    ASSERT_TRUE(recognizer.RecognizeBoard(picture.Side(), picture.Side(), pixels.data(), picture.Side()));
    EXPECT_EQ(recognizer.m_aucResult[1], BLACK_BISHOP);
    EXPECT_EQ(recognizer.m_aucResult[62], WHITE_BISHOP);
    EXPECT_EQ(recognizer.m_aucResult[28], BLACK_PAWN);
}

TEST(TDiagramRecognizer, LightThresholdFromTheHistogram)
{
    // Mostly white: the light squares alone are far more than a quarter of the samples.
    TPicture white(40);
    std::vector<uint32_t> pixels = white.Pixels();
    TDiagramRecognizer recognizer;
    ASSERT_TRUE(recognizer.RecognizeBoard(white.Side(), white.Side(), pixels.data(), white.Side()));
    EXPECT_EQ(recognizer.m_ucLightThreshold, kMostlyWhiteThreshold);

    // Light squares of grey 200 and dark ones of 120: the darker peak, lifted by a bin, since it
    // alone holds more than a quarter of the samples.
    TPicture greyish(0, 200, 120);
    pixels = greyish.Pixels();
    ASSERT_TRUE(recognizer.RecognizeBoard(greyish.Side(), greyish.Side(), pixels.data(), greyish.Side()));
    EXPECT_EQ(recognizer.m_ucLightThreshold, 144);
}

TEST(TDiagramRecognizer, RefusesPicturesWithoutABoard)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<uint32_t> pixels;
    };
    // Four squares a side cross every line with only four runs.
    std::vector<uint32_t> coarse(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            coarse[static_cast<size_t>(y * 256 + x)] = ((x / 64 + y / 64) % 2 == 0) ? 0xFF808080u : 0xFFFFFFFFu;
    const Case cases[] = {
        {"FourSquaresASide", 256, 256, coarse},
        {"AllWhite", 64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu)},
        {"AllBlack", 64, 64, std::vector<uint32_t>(64 * 64, 0xFF000000u)},
        {"OnePixel", 1, 1, std::vector<uint32_t>(1, 0xFFFFFFFFu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDiagramRecognizer recognizer;
        EXPECT_FALSE(recognizer.RecognizeBoard(c.width, c.height, c.pixels.data(), static_cast<size_t>(c.width)));
    }
}

TEST(TDiagramRecognizer, OversizedPicturesAreRefusedBeforeAnyWork)
{
    const struct {
        int64_t width, height;
        bool accepted;
    } cases[] = {
        {32767, 1, true},
        {32768, 1, false},
        {1, 32768, false},
        {8000, 8000, true},
        {8001, 8000, false},
        {0, 10, false},
        {-5, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(IsDiagramSizeAccepted(c.width, c.height), c.accepted);
    }
    // The buffer is never read: the size alone refuses it.
    const uint32_t pixel = 0xFFFFFFFFu;
    TDiagramRecognizer recognizer;
    EXPECT_FALSE(recognizer.RecognizeBoard(40000, 40000, &pixel, 40000));
    EXPECT_TRUE(recognizer.m_vecGrey.empty());
}

TEST(TDiagramRecognizer, EmptySquaresAreEmptyWithoutDividing)
{
    TPicture picture(0);
    const std::vector<uint32_t> pixels = picture.Pixels();
    TDiagramRecognizer recognizer;
    ASSERT_TRUE(recognizer.RecognizeBoard(picture.Side(), picture.Side(), pixels.data(), picture.Side()));
    for (const int square : {0, 1}) {
        const TDiagramSquare rect = recognizer.SquareRect(square, 0);
        const TSquareFeatures features = recognizer.MeasureSquare(rect);
        EXPECT_EQ(features.rows, 0);
        EXPECT_EQ(features.height, 0);
        EXPECT_EQ(recognizer.ClassifySquare(rect, square, 0), 0);
    }
    // A square too small to have an inner area.
    EXPECT_EQ(recognizer.ClassifySquare({0, 0, 1, 1}, 0, 0), 0);
}

TEST(RecognizeDiagram, FillsTheStartBoardOrLeavesIt)
{
    TChessProblem problem;
    TChessboard& start = *problem.m_pStartBoard;
    bool mismatch = false, enPassant = false;
    ASSERT_TRUE(ParseFEN(start, "4k3/8/8/8/8/8/8/4K3", mismatch, enPassant));

    const std::vector<uint32_t> blank(64 * 64, 0xFFFFFFFFu);
    EXPECT_FALSE(RecognizeDiagram(64, 64, blank.data(), 64, problem));
    EXPECT_EQ(ToFENString(start, true), "4k3/8/8/8/8/8/8/4K3");

    TPicture picture(10);
    picture.Put(0, 3, kRook, false);
    picture.Put(7, 4, kRook, true);
    // Rows padded to a wider stride.
    const std::vector<uint32_t> tight = picture.Pixels();
    const size_t stride = static_cast<size_t>(picture.Side()) + 7;
    std::vector<uint32_t> padded(stride * static_cast<size_t>(picture.Side()), 0xFF000000u);
    for (int y = 0; y < picture.Side(); ++y)
        std::copy_n(tight.begin() + y * picture.Side(), picture.Side(),
            padded.begin() + static_cast<ptrdiff_t>(y * stride));
    ASSERT_TRUE(RecognizeDiagram(picture.Side(), picture.Side(), padded.data(), stride, problem));
    EXPECT_EQ(ToFENString(start, true), "8/8/8/7R/r7/8/8/8");
}

}  // namespace
