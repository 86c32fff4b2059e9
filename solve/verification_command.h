#pragma once
// The window's verification commands on precalculated data: the marks the window keeps around a
// verification of the displayed type, and the request of the walk over every type. The window
// hands in how a run is carried out (on a worker while it keeps answering); tests run it in place.

#include <functional>

#include "solve/precalc_verification.h"

class IBoardView;

using TVerificationRun = std::function<TPrecalcVerifyResult(const TPrecalcVerifyRequest&)>;
using TVerificationWalk = std::function<TPrecalcWalkResult(const TPrecalcWalkRequest&)>;

// Verifies the data of the displayed board's type, `partial` for a file still being generated.
// The run asks and tells (the quiet flag is clear). While any solve runs the run only refuses,
// since a verification unloads every register. Otherwise, for the run's length, the current
// problem counts as running, the busy indicator is on, the problem's control state starts afresh
// and the type is marked busy; the marks go on every way out, and the window is repainted.
TPrecalcVerifyResult VerifyDisplayedType(IBoardView& view, bool partial, const TVerificationRun& run);

// The walk over every type for the current problem. With `askWhetherToVerify` the user is asked
// whether the types with data are verified too, from the first type on; otherwise they are
// verified from the displayed board's type on.
TPrecalcWalkResult VerifyAllTypes(IBoardView& view, bool askWhetherToVerify, const TVerificationWalk& walk);
