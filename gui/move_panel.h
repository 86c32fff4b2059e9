#pragma once
// The panel right of the board: two tabs, "Moves made so far" (the line from the start board
// with the moves that can be redone) and "Position details" (the legal moves of the shown
// position with their values from the precalculated data or a saved tablebase answer). The
// painting takes the panel's content under DisplayLock and records the figures the mouse
// handlers use.

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "board/chessboard.h"

class QPainter;
class TChessProblem;

// The tabs' hit areas.
constexpr QRect kMovesTab(QPoint(430, 37), QPoint(526, 77));
constexpr QRect kDetailsTab(QPoint(527, 37), QPoint(622, 77));
// The move list's first row and its left edge.
constexpr int kMoveListTop = 130;
constexpr int kMoveListLeft = 440;
// Half-moves the move list shows at most (21 rows of two).
constexpr int kMoveListRoom = 42;
constexpr int kDetailRows = 21;
// The main-variant mark's left edge.
constexpr int kMainVariantMarkLeft = 607;
// The marks before a move's text: its comment and the variants branching off there.
constexpr int kCommentMark = 398;
constexpr int kVariantMark = 356;

// A value text with its colour.
struct TValueText {
    std::string text;
    QColor colour;
};
// The value text of a saved tablebase score `h` (half-moves) with `halfMovesLeft` on the board.
TValueText TablebaseValueText(int h, uint16_t halfMovesLeft);
// The value text of a precalculated value `n` (moves), with `blackHasMen` (Black has a man
// besides the king) and `special` (the collection reported something special).
TValueText PrecalcValueText(int n, uint16_t halfMovesLeft, bool blackHasMen, bool special);
// Whether the precalculated data may know `board`: at most 7 men, or its analysis data treat it
// as a single-queen-mate position of a custom type (the setting byte is not negative).
bool PrecalculatedDataMayCover(const TChessboard& board);
// The rectangle of details cell `k`.
QRect DetailCellRect(int k);
// The row height of a move list of `halfMoves` half-moves.
int MoveListRowHeight(size_t halfMoves);
// The mark after a made move on `node` (the position after it): "x" for a mate when it is the
// last listed half-move and no solve runs, else "++" or "+" for a double or single check.
std::string MoveMark(TChessboard& node, bool lastListed, bool solving);

// One drawn cell of the panel.
struct TPanelCell {
    QRect rect;
    QString text;
    QColor colour;
    TMove move{};
};

// A bitmap drawn at a place of the panel.
struct TPanelMark {
    QPoint at;
    int bitmap = 0;
};

// What the panel shows, taken under DisplayLock.
struct TMovePanelFrame {
    bool tabs = false;     // the position has details: the tabs replace the palette
    bool details = false;  // the details tab is shown
    std::vector<TPanelCell> detailCells;
    bool lastMoveNote = false;  // "Last move - details unavailable"
    bool moveList = false;
    std::vector<TPanelCell> numbers;
    std::vector<TPanelCell> moves;
    std::vector<TPanelMark> marks;  // comment and variant marks of the moves
    int mainVariantMark = 0;        // bitmap, 0 none
    int mainVariantY = kMoveListTop + 1;
};

// Figures of the last painted panel for the mouse handlers.
struct TMovePanelFigures {
    bool tabs = false;
    int rowHeight = 25;
    int lastRow = -1;  // -1: no cell
    int lastColumn = 0;
    int redoShown = 0;
    int firstRow = 0;                     // the row of the first listed half-move, counted from the start
    int whiteFirst = 0;                   // 1 when the line starts with Black's move (its row's first cell is empty)
    std::vector<TPanelCell> detailCells;  // the clickable legal moves
};
extern TMovePanelFigures MovePanelFigures;

// Under DisplayLock: the panel of `board` of `problem`; records MovePanelFigures and, for the
// moves where stored variants branch off, the click regions (VariantClicks).
TMovePanelFrame TakeMovePanelFrame(TChessProblem& problem, TChessboard& board, bool moveMode, bool solving);
// Draws the move list or the details (the tabs are drawn by DrawMovePanelTabs).
void PaintMovePanel(QPainter& painter, const TMovePanelFrame& frame);
// The tabs, each with its caption inside its frame.
void DrawMovePanelTabs(QPainter& painter, bool detailsChosen);
// The caption of tab 0 ("Moves made so far") or 1 ("Position details") in the user's language,
// and the room inside the tab's frame it is drawn in (the font is made smaller to fit it).
QString MovePanelTabCaption(int tab);
QRect MovePanelTabCaptionRoom(int tab);
// The top, left and right edges of `rect` in `colour`.
void DrawTabFrame(QPainter& painter, const QRect& rect, const QColor& colour);

// Empties the body of move-cell tooltip `index` when it has one.
void ClearToolTipText(int index);

// Clicks: true when the click was the panel's.
bool ClickMovePanelTabs(const QPoint& point);
// A click on the legal-moves list or the move list; true when it applied.
bool ClickMoveLists(const QPoint& point);
