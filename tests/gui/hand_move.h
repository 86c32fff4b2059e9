#pragma once
// Test helper: a move made on the window's board with the mouse, as the user drags a man.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "support/notation.h"

// The centre of `square`'s cell on the unflipped board.
inline QPoint CellCentre(const char* square)
{
    const Square s = Sq(square);
    return QPoint(FileOf(s) * 50 + 25, 430 - RankOf(s) * 50 - 25);
}

// Drags the man on `from` to `to` on the board `view` shows.
inline void PlayByHand(QWidget* view, const char* from, const char* to)
{
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, CellCentre(from));
    QMouseEvent move(QEvent::MouseMove, CellCentre(to), view->mapToGlobal(CellCentre(to)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, CellCentre(to));
}
