#pragma once
// The board view: one widget that paints the window's whole client area at fixed positions on
// a 640-pixel width. The top strip holds the problem's number, stipulation and description; the
// board with its coordinate strips sits on the left, the palette and the buttons on the right,
// the Start/stop button and the progress strip at the bottom. Everything is painted from
// bitmaps and a few texts; there are no child controls.
//
// A paint takes a copy of what it shows under DisplayLock and draws from the copy, so it never
// reads a board that a solving thread changes meanwhile, and it never waits: while a starting
// solve has not shown its first board (the view's startBoardPending) the board is left out,
// and ShowBoardNode repaints once it has.

#include <QFont>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "problems/chess_problem.h"
#include "problems/description_links.h"

class QPainter;

// The client area without the enlarged progress panel.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 510;

// Rectangles that the painting records for clicks and tooltips; all edges inclusive.
struct TViewHitAreas {
    QRect number;             // the problem number's own text
    QRect stipulationArrows;  // 22 x 30 right of the number and stipulation
    QRect description;        // the description, for editing
    QRect peekedThreadLabel;  // while a solve with several threads runs
    QRect registerCount;      // the temporary register's count, for its tooltip
    QRect mainVariantMark;    // the move list's main-variant mark
};

// What decides the Start/stop button's picture.
struct TStartStopInputs {
    bool busy = false;    // a solve of the shown problem, the regression test or a variant show runs
    bool paused = false;  // ... and it is paused
    bool moveMode = true;
    bool blackToMove = false;
    bool moveList = false;  // a problem without stipulation
    uint16_t halfMovesLeft = 0;
    bool defenceKnown = false;  // the solved-positions register holds this position's defence
    bool startBoard = true;
    bool solvedForHalfMoves = false;    // the solved-problems record: solved for this length
    bool unsolvedForHalfMoves = false;  // ... or found unsolvable for it
    bool directMate = true;
    bool mateKnown = false;  // the register holds this position's mate
};
// The bitmap number of the Start/stop button.
int StartStopBitmap(const TStartStopInputs& in);

// The colour of the thread count: `threads` to the power of `levels` against the processors.
QColor ThreadCountColour(size_t threads, size_t levels, size_t processors);

// Shortens `text` to `maxWidth` pixels: the kept characters shrink by the overflow (about 7
// pixels a character, at least 6 kept) and "..." is appended, until it fits.
QString EllipsizeText(const QFontMetrics& metrics, const QString& text, int maxWidth);

class BoardView : public QWidget {
    Q_OBJECT

public:
    explicit BoardView(QWidget* parent = nullptr);

    // The rectangles of the last paint.
    const TViewHitAreas& HitAreas() const { return m_hitAreas; }
    // The Start/stop button's bitmap in the last paint.
    int ShownStartStopBitmap() const { return m_nStartStopBitmap; }
    // Paints one frame; the paint handler's body.
    void PaintFrame(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TViewHitAreas m_hitAreas;
    int m_nStartStopBitmap = 0;  // none painted yet
    QFont m_fntSmall;            // the small numbers: exponents, thread labels
};

// Places the links among `segments` (at most five) on `area`, the description's text, each as
// wide as its text and ending at least 41 pixels before the area's right end, into the
// description links and their targets (TMouseState); plain segments only advance the position.
void LayOutDescriptionLinks(const QFontMetrics& metrics, const std::vector<TLinkSegment>& segments, const QRect& area);

// The main view as the board view it is; null while there is none.
const BoardView* MainBoardView();
// Repaints the main view at once; GUI thread only.
void RepaintMainViewNow();

// The height the enlarged progress panel adds (0 while it is off).
int ProgressPanelExtraHeight();
// Gives the main view (and the window around it) its size for the progress panel's state,
// keeping the window's position, and repaints it.
void ResizeMainWindow();
// With `toggle` the large progress panel is switched on or off; without, nothing happens while
// it is off. Otherwise the window gets the size for the panel; true when it was resized.
bool ResizeForProgressPanel(bool toggle);
// Re-applies the large panel's size after a change of problem or stipulation.
void RefitProgressPanel();
