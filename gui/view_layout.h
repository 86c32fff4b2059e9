#pragma once
// The hit areas of the controls that the board view draws at fixed places, in client pixels with
// all four edges inclusive (QRect::contains tests them so). Clicks and tooltips test these.

#include <QRect>

constexpr QRect kHitPreviousProblem(0, 0, 29, 29);
constexpr QRect kHitNextProblem(599, 0, 29, 29);
constexpr QRect kHitPositionSetting(QPoint(400, 430), QPoint(433, 469));
constexpr QRect kHitMoveBack(QPoint(430, 95), QPoint(458, 123));
constexpr QRect kHitRedo(QPoint(463, 95), QPoint(493, 124));
constexpr QRect kHitTag(QPoint(498, 93), QPoint(530, 125));
constexpr QRect kHitOptions(QPoint(532, 95), QPoint(557, 122));
constexpr QRect kHitThreadCount(QPoint(562, 93), QPoint(589, 125));
constexpr QRect kHitSave(QPoint(590, 90), QPoint(622, 125));
constexpr QRect kHitStartStop(0, 463, 51, 31);
// The rotate and progress-panel size buttons, one above the other right of the Save button,
// clear of the view's right edge, where a window frame may cover the last pixels.
constexpr QRect kHitRotate(624, 93, 14, 14);
constexpr QRect kHitPanelSize(624, 110, 14, 14);
// The room the view keeps free at its right edge.
constexpr int kViewRightMargin = 2;
// The 8 x 8 squares, for the mouse wheel.
constexpr QRect kHitBoard(0, 30, 400, 400);

// The check box under the progress panel (a child control, not drawn by the view).
constexpr QRect kShowRemainingMovesBox(610, 494, 9, 10);
