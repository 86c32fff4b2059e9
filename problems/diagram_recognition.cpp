/*
 * Turns a picture of a chess diagram into 64 piece codes and puts them on a problem's start board.
 * RecognizeBoard makes a grey matrix, derives the light threshold from it, finds the outline by
 * testing columns and rows from each side, and then classifies the squares. The order matters,
 * since every later step reads the matrix, the threshold or the outline from the members. For each
 * square ScanRow finds the silhouette's edges row by row, MeasureSquare sums them into features,
 * and ClassifySquare applies its rules to these in a fixed order. RecognizeDiagram touches the
 * board only after all of this has succeeded.
 */
#include "problems/diagram_recognition.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "board/setup.h"
#include "problems/chess_problem.h"

namespace {

// Each bin spans 16 grey levels, so the last one holds 240 to 255.
constexpr int kHistogramBins = 16;
// A line of the board crosses at least this many long runs, half of them light.
constexpr int kBoardLineRuns = 8;
constexpr int kBoardLineRunsEach = 4;

}  // namespace

// One inner row of a square as the left and right scans see it; positions are inner columns.
struct TDiagramRecognizer::TRowScan {
    // The stops are the columns where the scans halted, the edges the first columns inside the
    // outline. If only the left scan halts, the right values stay -1, so Extent and Run are not
    // positive and the row does not count as having an interior.
    bool edge = false;  // the left scan stopped
    int leftStop = -1;
    int rightStop = -1;
    int leftEdge = -1;
    int rightEdge = -1;
    int Extent() const { return rightStop - leftStop + 1; }
    int Run() const { return rightEdge - leftEdge + 1; }
};

// The sides are tested before the product. An accepted picture has at most 64,000,000 pixels, so
// pixel offsets such as y * m_nWidth fit an int.
bool IsDiagramSizeAccepted(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxDiagramSide && height <= kMaxDiagramSide &&
        width * height <= kMaxDiagramPixels;
}

bool TDiagramRecognizer::RecognizeBoard(int width, int height, const uint32_t* pixels, size_t stride)
{
    // The stride counts pixels, not bytes, and may exceed the width when rows are padded.
    if (!IsDiagramSizeAccepted(width, height) || !pixels || stride < static_cast<size_t>(width))
        return false;
    m_nWidth = width;
    m_nHeight = height;
    // Grey matrix.
    try {
        m_vecGrey.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* grey = m_vecGrey.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Grey is the plain mean of the three colour channels, and alpha is ignored:
            // 0xFFFF0000 gives 255 / 3 = 85.
            const uint32_t p = row[x];
            *grey++ = static_cast<uint8_t>(((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3);
        }
    }
    // Take the light threshold.
    TakeLightThreshold();
    // Outline: the first matching column and row from each side.
    m_nLeft = m_nTop = m_nRight = m_nBottom = -1;
    for (int x = 0; x < width && m_nLeft < 0; ++x)
        if (IsBoardColumn(x))
            m_nLeft = x;
    if (m_nLeft < 0)
        return false;
    // The scan runs down to m_nLeft itself, which has already matched, so a right edge is found at
    // the latest there. The bottom edge relies on m_nTop in the same way.
    for (int x = width - 1; x >= m_nLeft && m_nRight < 0; --x)
        if (IsBoardColumn(x))
            m_nRight = x;
    for (int y = 0; y < height && m_nTop < 0; ++y)
        if (IsBoardRow(y))
            m_nTop = y;
    if (m_nTop < 0)
        return false;
    for (int y = height - 1; y >= m_nTop && m_nBottom < 0; --y)
        if (IsBoardRow(y))
            m_nBottom = y;
    if (m_nRight < 0 || m_nBottom < 0)
        return false;
    // Squares.
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            m_aucResult[rank * 8 + file] = ClassifySquare(SquareRect(file, rank), file, rank);
    return true;
}

// Chooses the grey value above which a pixel counts as light, from a histogram of every fourth
// pixel. When over a quarter of the samples lie in the brightest bin, the mostly white threshold
// is taken at once. Otherwise the bins are walked from bright to dark until one clearly outgrows
// its brighter neighbour; if none does, the default stays.
void TDiagramRecognizer::TakeLightThreshold()
{
    int64_t bins[kHistogramBins] = {};
    int64_t n = 0;
    for (size_t i = 0; i < m_vecGrey.size(); i += 4, ++n)
        ++bins[m_vecGrey[i] / 16];
    const int64_t q = n / 4;
    m_ucLightThreshold = kDiagramLightThreshold;
    if (bins[kHistogramBins - 1] > q) {
        m_ucLightThreshold = kMostlyWhiteThreshold;
        return;
    }
    int64_t above = 0;
    for (int b = kHistogramBins - 1; b >= 0; --b) {
        // The bin needs more than a quarter of the samples above it and a lead of more than one
        // percent of them over its brighter neighbour. The threshold is then the bin's upper end.
        // With n = 1000, 335 samples above, bins[10] = 300 and bins[11] = 10, this gives 11 * 16 =
        // 176; as that is below 180 and 300 exceeds 250, it moves up one bin to 192.
        if (b < kHistogramBins - 1 && above > q && bins[b] > bins[b + 1] && bins[b] - bins[b + 1] > n / 100) {
            int threshold = (b + 1) * 16;
            if (threshold < 180 && bins[b] > q)
                threshold = (b + 2) * 16;
            m_ucLightThreshold = static_cast<uint8_t>(threshold);
            return;
        }
        // Added after the test, so above counts only bins brighter than the one being tested.
        above += bins[b];
    }
}

// Walks count pixels from start, with step 1 along a row and step m_nWidth down a column, and
// counts the long runs of light and not light pixels. For count = 400 a long run has at least
// max(min(50, 12), 25) = 25 pixels, so eight of them fill half the line; a board much smaller than
// its picture is not found.
bool TDiagramRecognizer::IsBoardLine(int start, int step, int count) const
{
    // A long run: at least m pixels, m = max(min(count / 8, 12), count / 16).
    const int m = std::max(std::min(count / 8, 12), count / 16);
    int runs = 0, lightRuns = 0, otherRuns = 0;
    bool light = false;
    int length = 0;
    auto endRun = [&] {
        if (length >= m) {
            ++runs;
            ++(light ? lightRuns : otherRuns);
        }
    };
    const uint8_t* grey = m_vecGrey.data() + start;
    for (int i = 0; i < count; ++i, grey += step) {
        const bool isLight = *grey > m_ucLightThreshold;
        if (i > 0 && isLight != light) {
            endRun();
            length = 0;
        }
        light = isLight;
        ++length;
    }
    // The last run reaches the end of the line without a change of shade, so it has to be closed
    // here.
    endRun();
    return runs >= kBoardLineRuns && lightRuns >= kBoardLineRunsEach && otherRuns >= kBoardLineRunsEach;
}

bool TDiagramRecognizer::IsBoardColumn(int x) const
{
    if (x < 0 || x >= m_nWidth)
        return false;
    return IsBoardLine(x, m_nWidth, m_nHeight);
}

bool TDiagramRecognizer::IsBoardRow(int y) const
{
    if (y < 0 || y >= m_nHeight)
        return false;
    return IsBoardLine(y * m_nWidth, 1, m_nWidth);
}

// Both edges come from the same formula, so neighbouring squares meet without gap or overlap when
// the board does not divide by 8. With m_nLeft = 10 and a width of 100, file 0 covers 10 to 21,
// file 1 covers 22 to 34 and file 7 ends at 109.
TDiagramSquare TDiagramRecognizer::SquareRect(int file, int rank) const
{
    const double w = BoardWidth();
    const double h = BoardHeight();
    return {m_nLeft + static_cast<int>(file * w / 8), m_nTop + static_cast<int>((7 - rank) * h / 8),
        m_nLeft + static_cast<int>((file + 1) * w / 8) - 1, m_nTop + static_cast<int>((8 - rank) * h / 8) - 1};
}

// Scans inwards from both sides. A scan halts at a dark pixel, or where light follows a pixel that
// is not light, which catches a light figure on a shaded square. A row of one even light or grey
// shade halts neither scan.
TDiagramRecognizer::TRowScan TDiagramRecognizer::ScanRow(const TDiagramSquare& square, int row) const
{
    const int w = square.right - square.left - 1;
    const int y = square.top + 1 + row;
    const int x0 = square.left + 1;
    auto px = [&](int i) { return Grey(x0 + i, y); };
    auto isLight = [&](int i) { return px(i) > m_ucLightThreshold; };
    auto isDark = [&](int i) { return px(i) < m_ucDarkThreshold; };
    TRowScan scan;
    for (int i = 0; i < w; ++i) {
        if (isDark(i)) {
            scan.edge = true;
            scan.leftStop = i;
            // Past a thick outline onto the light inside.
            scan.leftEdge = i + 1 + (i + 2 <= w - 1 && !isLight(i + 1) && isLight(i + 2) ? 1 : 0);
            break;
        }
        if (i > 0 && isLight(i) && !isLight(i - 1)) {
            scan.edge = true;
            scan.leftStop = i;
            scan.leftEdge = i;
            break;
        }
    }
    for (int i = w - 1; i >= 0; --i) {
        if (isDark(i)) {
            scan.rightStop = i;
            // Mirrors the left side: dark at 20, not light at 19 and light at 18 put the edge at
            // 18 instead of 19.
            scan.rightEdge = i - 1 - (i >= 2 && !isLight(i - 1) && isLight(i - 2) ? 1 : 0);
            break;
        }
        if (i < w - 1 && isLight(i) && !isLight(i + 1)) {
            scan.rightStop = i;
            scan.rightEdge = i;
            break;
        }
    }
    return scan;
}

// Scans each inner row once and derives the features from the stored scans. Without any silhouette
// row all features but innerWidth stay zero, which ClassifySquare reads as an empty square.
TSquareFeatures TDiagramRecognizer::MeasureSquare(const TDiagramSquare& square) const
{
    TSquareFeatures f;
    const int w = square.right - square.left - 1;
    const int innerRows = square.bottom - square.top - 1;
    f.innerWidth = std::max(w, 0);
    if (w < 1 || innerRows < 1)
        return f;
    std::vector<TRowScan> scans(static_cast<size_t>(innerRows));
    int first = -1, last = -1;
    for (int r = 0; r < innerRows; ++r) {
        scans[static_cast<size_t>(r)] = ScanRow(square, r);
        if (scans[static_cast<size_t>(r)].edge) {
            if (first < 0)
                first = r;
            last = r;
        }
    }
    if (first < 0)
        return f;
    auto scanOf = [&](int r) -> const TRowScan& { return scans[static_cast<size_t>(r)]; };
    f.height = last - first + 1;

    // Base rows.
    for (int r = last; r >= first; --r) {
        const TRowScan& s = scanOf(r);
        // Counts upwards from the lowest silhouette row while the run fills at least two thirds of
        // the inner width; for w = 40 that means 27 columns or more. The first narrower row or row
        // without an edge ends the base.
        if (!s.edge || s.Run() * 3 < 2 * w)
            break;
        ++f.baseRows;
    }
    // Middle width.
    if (first < last) {
        const int mid = (first + last) / 2;
        // The band is clamped because scanOf does not check its index. With 48 inner rows it
        // reaches 4 rows to each side of the middle.
        const int from = std::max(mid - innerRows / 12, 0);
        const int to = std::min(mid + innerRows / 12, innerRows - 1);
        for (int r = from; r <= to; ++r)
            if (scanOf(r).edge)
                f.middleWidth = std::max(f.middleWidth, scanOf(r).Extent());
    }
    // Wide top.
    const int squareWidth = BoardWidth() / 8;
    // The top zone is 16 percent of the square's height: a board 400 high gives 50 * 16 / 100 = 8
    // rows below the first.
    const int topEnd = std::min(last, first + BoardHeight() / 8 * 16 / 100);
    for (int r = first; r <= topEnd; ++r)
        if (scanOf(r).edge && scanOf(r).Extent() * 4 >= 3 * squareWidth)
            f.wideTop = true;
    // Slant rows.
    for (int r = first; r <= last; ++r) {
        const TRowScan& s = scanOf(r);
        if (!s.edge)
            continue;
        // In a centred row the two edges add up to about w. With w = 40, edges 10 and 22 give 32,
        // which is 8 off and slanted; edges 12 and 26 give 38, which ends the count.
        if (std::abs(s.leftEdge + s.rightEdge - w) > 5)
            ++f.slantRows;
        else if (s.leftEdge <= s.rightEdge && s.leftStop < s.rightStop)
            break;
    }
    // Widths and the interior.
    bool thinSoFar = true, narrowSoFar = true;
    for (int r = first; r <= last; ++r) {
        const TRowScan& s = scanOf(r);
        if (!s.edge)
            continue;
        ++f.rows;
        const bool inside = s.leftEdge < s.rightEdge;
        const int e = inside ? s.Extent() : 1;
        // Both flags stay false once a row is too wide, so thinTop and narrowTop count only the
        // unbroken stretch from the top. With an inner width below 35 thinTop stays 0.
        thinSoFar = thinSoFar && w >= 35 && e <= 4;
        f.thinTop += thinSoFar ? 1 : 0;
        narrowSoFar = narrowSoFar && e <= w / 4;
        f.narrowTop += narrowSoFar ? 1 : 0;
        f.sumExtents += e;
        // The two rows at either end of the silhouette count for its widths but not for its
        // interior.
        if (!inside || r <= first + 1 || r >= last - 1)
            continue;
        // Exactly Run() pixels are sorted below, which is why Dark() can be had by subtracting
        // light and grey from total.
        f.total += s.Run();
        const int y = square.top + 1 + r;
        int alternations = 0;
        int previous = -1;  // 0 dark, 1 grey, 2 light
        for (int i = s.leftEdge; i <= s.rightEdge; ++i) {
            const uint8_t g = Grey(square.left + 1 + i, y);
            const int kind = g > m_ucLightThreshold ? 2 : g < m_ucDarkThreshold ? 0 : 1;
            f.light += kind == 2 ? 1 : 0;
            f.grey += kind == 1 ? 1 : 0;
            // The run's two end pixels do not count for the alternations.
            if (i > s.leftEdge + 1 && i < s.rightEdge && ((previous == 2 && kind == 0) || (previous == 0 && kind == 2)))
                ++alternations;
            previous = kind;
        }
        // One dark stroke across a light interior makes two changes, light to dark and back, so it
        // already marks the row. A grey pixel between light and dark hides the change.
        f.holeRows += alternations > 1 ? 1 : 0;
    }
    return f;
}

// The first matching rule wins, so each rule relies on the earlier ones having failed; reordering
// them changes the results.
uint8_t TDiagramRecognizer::ClassifySquare(const TDiagramSquare& square, int file, int rank) const
{
    const TSquareFeatures f = MeasureSquare(square);
    const int w = f.innerWidth;
    // Decided before any division: a square without silhouette rows is empty.
    if (f.rows <= 2 || f.height == 0)
        return 0;
    const int dark = static_cast<int16_t>(f.Dark());
    // Grey pixels count for neither side, and a tie gives white.
    const bool black = f.light < dark;
    const uint8_t colour = black ? COLOUR_BLACK : COLOUR_WHITE;
    // Knight: slanted rows and a wide middle.
    if (f.slantRows >= 2 && f.middleWidth > w / 2)
        return colour | KIND_KNIGHT;
    // Queen: a narrow top, filled, with a base.
    const int x = black ? f.light + f.grey : dark + f.grey;
    // Here x counts the interior pixels not of the piece's own shade, and y is half the mean
    // interior per silhouette row. With total = 900 and height = 30, y is 15, so a white piece
    // with 20 dark and grey pixels counts as filled.
    const int y = f.total / (2 * f.height);
    const bool filled = f.holeRows > 2 || x > y;
    if (f.narrowTop >= 3 && filled && f.baseRows >= 2)
        return colour | KIND_BISHOP;
    // Pawn: a narrow top and open, off the edge ranks.
    const bool edgeRank = rank == 0 || rank == 7;
    if (!edgeRank && f.narrowTop >= 3 && f.holeRows <= 2 && x <= y)
        return colour | KIND_PAWN;
    // King: filled and wide in the middle.
    if (filled && f.middleWidth > w / 2 && (f.thinTop >= 3 || (f.narrowTop >= 3 && f.middleWidth >= 3 * w / 4)))
        return colour | KIND_KING;
    // On a dark square the colour has its own rule.
    if (f.middleWidth > w / 2 && (f.wideTop || f.sumExtents / f.rows >= 6 * w / 10)) {
        uint8_t queenColour = colour;
        // These are the dark squares, a1 being 0 + 0. Light needs only about six tenths of dark to
        // give white: 400 light against 600 dark yields 4000 / 6 = 666, so white, where the
        // general rule says black.
        if ((file + rank) % 2 == 0)
            queenColour = (10 * f.light / 6 > dark || f.light + f.grey > dark) ? COLOUR_WHITE : COLOUR_BLACK;
        return queenColour | KIND_QUEEN;
    }
    // Rook: a wide top and a narrow middle.
    if (f.narrowTop < 3 && f.middleWidth <= w / 2)
        return colour | KIND_ROOK;
    // Otherwise a bishop on the edge ranks, else a pawn.
    return colour | (edgeRank ? KIND_BISHOP : KIND_PAWN);
}

// A problem without a start board is refused before the picture is read.
bool RecognizeDiagram(int width, int height, const uint32_t* pixels, size_t stride, TChessProblem& problem)
{
    TChessboard* start = problem.m_pStartBoard;
    if (!start)
        return false;
    TDiagramRecognizer recognizer;
    if (!recognizer.RecognizeBoard(width, height, pixels, stride))
        return false;
    // Copies the bytes as they are, so squares must use the same rank * 8 + file order and piece
    // codes as m_aucResult.
    std::memcpy(start->squares, recognizer.m_aucResult, sizeof recognizer.m_aucResult);
    // The counts and kings follow the new squares; a position the rules refuse is kept as read.
    TrySetUpPosition(*start, true);
    return true;
}
