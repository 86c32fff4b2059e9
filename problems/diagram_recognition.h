#pragma once
// Reading a printed chess diagram from a picture: the board's outline is found from the
// alternation of light and dark squares, then each square's silhouette is measured and
// classified by fixed rules into a piece of either colour. White is at the bottom; White's
// figures are light with a dark outline, Black's are dark.
//
// The picture is a plain buffer of 32-bit pixels 0xAARRGGBB, rows from the top, as the clipboard
// side hands it over after converting any picture to that format.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TChessProblem;

constexpr const char* kDiagramNotRecognizedText = "Image was not recognized properly";

// Pictures larger than this are refused before anything is converted or allocated.
constexpr int64_t kMaxDiagramSide = 32767;
constexpr int64_t kMaxDiagramPixels = 64'000'000;
bool IsDiagramSizeAccepted(int64_t width, int64_t height);

constexpr uint8_t kDiagramLightThreshold = 210;
constexpr uint8_t kDiagramDarkThreshold = 96;
// The light threshold of a mostly white picture.
constexpr uint8_t kMostlyWhiteThreshold = 240;

// One square of the picture; all edges inclusive.
struct TDiagramSquare {
    int left;
    int top;
    int right;
    int bottom;
};

// The measurements of one square's silhouette over its inner area (the square without its
// one-pixel border).
struct TSquareFeatures {
    int rows = 0;        // inner rows from the first to the last silhouette row that hold an edge
    int height = 0;      // last silhouette row - first + 1
    int sumExtents = 0;  // mean width = sumExtents / rows
    int innerWidth = 0;  // W
    bool wideTop = false;
    int holeRows = 0;
    int narrowTop = 0;
    int thinTop = 0;
    int baseRows = 0;
    int middleWidth = 0;
    int total = 0;  // interior pixels
    int light = 0;
    int grey = 0;
    int slantRows = 0;
    int Dark() const { return total - grey - light; }
};

class TDiagramRecognizer {
public:
    // The steps of the recognition; false when no board outline is found or the picture is too
    // large. `stride` is the number of pixels from one row to the next.
    bool RecognizeBoard(int width, int height, const uint32_t* pixels, size_t stride);

    bool IsBoardColumn(int x) const;
    bool IsBoardRow(int y) const;
    TSquareFeatures MeasureSquare(const TDiagramSquare& square) const;
    uint8_t ClassifySquare(const TDiagramSquare& square, int file, int rank) const;
    // The rectangle of a square of the found board, rank 0 at the bottom.
    TDiagramSquare SquareRect(int file, int rank) const;

    int BoardWidth() const { return m_nRight - m_nLeft + 1; }
    int BoardHeight() const { return m_nBottom - m_nTop + 1; }

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_vecGrey;  // width x height, row 0 at the top
    uint8_t m_ucLightThreshold = kDiagramLightThreshold;
    uint8_t m_ucDarkThreshold = kDiagramDarkThreshold;
    int m_nLeft = -1;
    int m_nTop = -1;
    int m_nRight = -1;
    int m_nBottom = -1;
    uint8_t m_aucResult[64] = {};  // rank * 8 + file

private:
    struct TRowScan;
    void TakeLightThreshold();
    bool IsBoardLine(int start, int step, int count) const;
    TRowScan ScanRow(const TDiagramSquare& square, int row) const;
    uint8_t Grey(int x, int y) const
    {
        return m_vecGrey[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
    }
};

// Reads the picture into the problem's start board and sets the position up. False, with the
// board unchanged, when no diagram is found; the caller then shows kDiagramNotRecognizedText.
bool RecognizeDiagram(int width, int height, const uint32_t* pixels, size_t stride, TChessProblem& problem);
