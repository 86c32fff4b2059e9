#pragma once
// The mouse on the board view: pieces dragged to make moves (the promotion piece chosen by the
// quarter of the target square), position setting with the hand tool and the palette, and the
// button-up handler that tests the painted buttons in turn. GUI thread only.

#include <QPoint>
#include <QRect>

#include <atomic>
#include <cstdint>
#include <string>

class TChessProblem;
struct TChessboard;
struct TMove;

// Clicks on the board and on the palette; all edges inclusive.
constexpr QRect kBoardClickArea(QPoint(0, 31), QPoint(400, 430));
constexpr QRect kPaletteArea(QPoint(430, 30), QPoint(623, 95));
// The palette's White row reaches down to this y.
constexpr int kPaletteWhiteBottom = 57;
// PieceToColumn without a chosen piece.
constexpr uint8_t kNoPaletteColumn = 255;

// The square under `point` of the board (0..63), -1 off the board.
int BoardSquareAt(const QPoint& point, bool flipped);
// The promotion kind chosen by the quarter of the square under `point`: by screen halves, also
// on a flipped board (left: queen above, bishop below; right: rook above, knight below).
uint8_t PromotionAt(const QPoint& point);

// The piece kind of palette column `column`; throws std::runtime_error for another column.
uint8_t ColumnToPiece(int column);
// The palette column of the selected palette piece's kind, kNoPaletteColumn when none; throws
// std::runtime_error for an unknown kind.
uint8_t PieceToColumn();

// The threads of `problem` the peek button steps through: the board threads to the power of the
// levels (in 16 bits); once the root has counted its first moves, that count replaces one factor.
uint16_t PeekableThreads(const TChessProblem& problem);
// The thread the progress panel peeks at after a click on the peek button: forward (upper half)
// A, 1 ... `threads`, A; backward A, `threads` ... 1, A. -1 stands for A (all threads).
int16_t NextPeekedThread(int16_t current, int threads, bool forward);

// Makes the legal `move` on `child` (NextNodeSlot of the shown board) as the window does: a White
// move of a direct-mate problem gets its mating threats as `text`, without threats and with
// `matePattern` " ideal mate" or " model mate" after a mate of that pattern. Answers the result
// of the make.
uint8_t MakeWindowMove(const TChessProblem& problem, TChessboard& child, TMove& move, bool matePattern,
    std::string& text);

// Left button pressed at `point`.
void OnBoardButtonDown(const QPoint& point);
// The mouse moved to `point` while a drag may run: the target square, whether the move can be
// made there, and whether the promotion chooser shows. True when the marks changed.
bool TrackBoardDrag(const QPoint& point);
// A mouse button (Qt::LeftButton or Qt::MiddleButton) released at `point`.
void OnBoardButtonUp(const QPoint& point, int button);

// Opens a description link's target; only http and https addresses are opened. True when it
// was handed to the system; a box tells when no browser could be started.
bool OpenDescriptionLink(const std::string& target);

// Enters or leaves position setting; true when it was left with an accepted position.
bool TogglePositionSetting();
