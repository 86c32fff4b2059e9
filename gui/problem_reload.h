#pragma once
// Reading the open .cp file again after another program changed it, and the poll that offers it.
// GUI thread only.

// Reads the open file again. On success its problems replace the old ones and the first is
// shown; otherwise the old collection comes back whole, the current problem stays and counts as
// modified, and the error is shown. The old problems are freed only once no tablebase query may
// still name them. True when the file was read.
bool ReloadProblemFile();

// Acts on a change of the open file's folder, unless a solve, an analysis, an animation or the
// regression test runs (the change then waits for the next poll): when the file's time differs
// from the one held, the user is warned (unsaved changes) or asked whether to reload it.
void PollOpenFileChange();
