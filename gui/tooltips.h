#pragma once
// The tooltips over rectangles of the client area: one per cell of the move list and one per
// drawn control. There are no tooltip windows: a tooltip event asks which record's rectangle
// holds its point and shows that record's text. Painting keeps the rectangles of what moves (the
// description, the move cells), the menu state keeps the texts. GUI thread only.

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

struct TViewHitAreas;

constexpr int kMoveCellToolTips = 42;

// The controls with a tooltip of their own.
enum TControlToolTip : int {
    TT_POSITIONMOVECOUNT,  // the move count of position setting
    TT_MOVEBACK,
    TT_REDO,
    TT_SAVE,
    TT_POSITIONSETTING,
    TT_THREADCOUNT,
    TT_OPTIONS,
    TT_DESCRIPTION,
    TT_ADDTAG,
    TT_PANELSIZE,  // the progress panel's size
    TT_PROBLEMSELECTOR,
    TT_TEMPREGCOUNT,  // the temporary register's position count
    TT_STARTSTOP,
    TT_PREVIOUSPROBLEM,
    TT_NEXTPROBLEM,
    TT_REMAININGMOVESBOX,  // the check box under the progress panel
    TT_MAINVARIANT,        // the main variant's mark
    TT_PEEKEDTHREAD,       // the progress panel's choice of the thread it shows
    kControlToolTips
};

// A tooltip over a rectangle (edges inclusive; an empty rectangle is over nothing). The body is
// shown under the title; a record without either shows nothing.
struct TToolTipRecord {
    QRect rect;
    QString title;
    QString body;
};

struct TToolTips {
    std::array<TToolTipRecord, kMoveCellToolTips> moveCells;
    std::array<TToolTipRecord, kControlToolTips> controls;
};
// The tooltip records, one object for the program's run, made on first use.
TToolTips& ToolTips();

// Gives the control tooltips the rectangles of the fixed controls and of the last paint.
void CreateToolTips(const TViewHitAreas& hitAreas);
// Moves the tooltips of the drawn texts (number, description) to their areas of the last paint.
void UpdatePaintedToolTipAreas(const TViewHitAreas& hitAreas);
// The record whose rectangle holds `point`, the move cells first; null when there is none.
const TToolTipRecord* ToolTipAt(const QPoint& point);
// The text a record shows: the title, a blank line and the body; either alone when the other is
// empty.
QString ToolTipText(const TToolTipRecord& record);
