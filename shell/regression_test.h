#pragma once
// The regression test: every problem of the open collection is solved in turn, as with the solve
// command, optionally a second time on the mirrored board, and checked against its answer, its
// requirements and its best-defence variant. The solve driver writes one result line per run to
// RegressionTest.log; the test adds the lines of unmet requirements and of failed checks.
//
// The test's thread drives the window only through calls it runs on the GUI thread and waits
// for; between them it sleeps while the solving threads, animations and tablebase queries of
// the run are busy.

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {
class Thread;
}

// The test's thread while it has not been joined.
extern std::unique_ptr<platform::Thread> RegressionThread;
// The solve time limit of the quick test, in seconds: 64.
extern std::atomic<int32_t> QuickTestSolveSeconds;

// 184 (whole solves) and 215 (quick: each solve stops after QuickTestSolveSeconds). Refused while anything
// is solved or a test runs; asks whether the mirrored positions are solved too, keeps the last
// log as RegressionTest.log.BAK and starts the test's thread. GUI thread only.
void StartRegressionTest(bool quick);
// Joins the test's thread once it has ended (the window waits for that first).
void JoinRegressionThread();

// The test's thread body. `mirrorRuns`: a second run of every problem on the mirrored board;
// `quick`: the solve time limit is QuickTestSolveSeconds meanwhile.
void auxMate(bool mirrorRuns, bool quick);
