// One frame of the board view, painted into an image as the window's paint handler paints it:
// the copy under DisplayLock, the board, the strips, the buttons and the texts.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

#include "board/fen.h"
#include "board/setup.h"
#include "gui/board_bitmaps.h"
#include "gui/board_view.h"
#include "gui/view_state.h"
#include "gui/window_state.h"
#include "problems/problem_collection.h"

namespace {

// A middle-game position with most squares taken, so that every square kind is copied.
constexpr const char* kPosition = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 0 1";

void ShowBenchProblem()
{
    auto problem = std::make_unique<TChessProblem>();
    problem->m_nNumber = 1;
    problem->m_shPlies = 5;
    problem->m_wsDescription = "Four knights, a bench position";
    TChessboard& start = *problem->m_pStartBoard;
    bool castling = false;
    bool enPassant = false;
    ParseFEN(start, kPosition, castling, enPassant);
    start.halfMovesLeft = start.taskHalfMoves = 5;
    TrySetUpPosition(start, true);
    auto& problems = OpenCollection().m_mapProblems;
    problems[1] = std::move(problem);
    SetCurrentProblem(problems.find(1));
    ShowBoardNode(CurrentProblemPtr()->m_pStartBoard, false);
    ResetProblemView(false);
    WindowState().paint.menusAttached = true;
}

void BM_PaintBoardView(benchmark::State& state)
{
    BoardView view;
    QImage image(kViewWidth, kViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        view.PaintFrame(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintBoardView)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitPieceTables();
    if (!LoadBoardBitmaps())
        return 1;
    ShowBenchProblem();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OpenCollection().m_mapProblems.clear();
    return 0;
}
