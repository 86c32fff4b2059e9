#pragma once
// The window's side of the commands on the displayed board (solve/precalc_commands.h): the view
// they work on is the window's view state. GUI thread only.

#include "solve/precalc_commands.h"
#include "solve/precalc_verification.h"

// The view over the window's state.
IBoardView& WindowBoardView();

// The mouse wheel turned over the board by `delta` eighths of a degree: each notch toward the user
// redoes ten moves while there are moves to redo, each notch away from the user takes ten moves
// back; parts of a notch add up. Nothing while the current problem is being solved.
void TurnMouseWheelOverBoard(int delta);

// The verification of precalculated data run on a worker thread while the window keeps handling
// its events; what the run throws is shown as an error.
TPrecalcVerifyResult VerifyOnWorker(const TPrecalcVerifyRequest& request);
TPrecalcWalkResult WalkOnWorker(const TPrecalcWalkRequest& request);
