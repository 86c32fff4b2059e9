#include "solve/window_helpers.h"

#include <cassert>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "board/attacks.h"
#include "board/heuristics_key.h"
#include "board/king_flights.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "board/setup.h"
#include "globreg/global_register.h"
#include "heuristics/heuristic_flags.h"
#include "platform/text_utils.h"
#include "problems/chess_problem.h"
#include "search/probes/quicker_mate.h"
#include "threads/thread_analysis_data.h"

namespace {

// Castling needs a king on its home or mirrored home file and a rook in a corner of that rank.
bool MightCastle(const TChessboard& board, int rank, PieceCode king, PieceCode rook)
{
    const bool kingHome = board.squares[MakeSquare(4, rank)] == king || board.squares[MakeSquare(3, rank)] == king;
    const bool rookHome = board.squares[MakeSquare(0, rank)] == rook || board.squares[MakeSquare(7, rank)] == rook;
    return kingHome && rookHome;
}

Square MirroredSquare(uint8_t square) { return square < 64 ? static_cast<Square>(square ^ 7) : square; }

std::string Formatted(const char* format, double value) { return FormatShort(format, value); }
std::string Formatted(const char* format, uint64_t value)
{
    return FormatShort(format, static_cast<unsigned long long>(value));
}

bool InsideQuickerMate(const TChessboard& node)
{
    return node.analysisData && node.analysisData->m_ucQuickerMateNesting != 0;
}

// The letters of a position-type name: White's and Black's men besides the kings, and X or x for
// no man. A type has at most seven letters (the most a type key spells).
constexpr std::string_view kTypeLetters = "QRBNPqrbnpXx";
constexpr size_t kMostTypeLetters = 7;

bool IsPositionTypeName(const std::string& name)
{
    if (name.empty() || name.size() > kMostTypeLetters)
        return false;
    for (const char c : name)
        if (kTypeLetters.find(c) == std::string_view::npos)
            return false;
    return true;
}

PieceCode TypeLetterCode(char letter)
{
    switch (letter) {
    case 'Q': return WHITE_QUEEN;
    case 'R': return WHITE_ROOK;
    case 'B': return WHITE_BISHOP;
    case 'N': return WHITE_KNIGHT;
    case 'P': return WHITE_PAWN;
    case 'q': return BLACK_QUEEN;
    case 'r': return BLACK_ROOK;
    case 'b': return BLACK_BISHOP;
    case 'n': return BLACK_KNIGHT;
    case 'p': return BLACK_PAWN;
    default: return 0;
    }
}

// One body for both lists: a board of each type, kings on f8 and h8 and the men from a2 on, and
// its register asked for and given back.
bool AreRequiredRegistersPresent(const std::set<std::string>& names)
{
    constexpr Square kFirstManSquare = 8;  // a2
    TGlobalRegisterManager& manager = GlobalRegisterManager();
    for (const std::string& name : names) {
        // A name from a problem file that is no type's would be placed past the board's men.
        if (!IsPositionTypeName(name))
            return false;
        TChessboard board(false);
        board.squares[MakeSquare(5, 7)] = WHITE_KING;
        board.squares[MakeSquare(7, 7)] = BLACK_KING;
        for (size_t i = 0; i < name.size(); ++i)
            board.squares[kFirstManSquare + i] = TypeLetterCode(name[i]);
        if (!TrySetUpPosition(board, false))
            return false;
        TGlobalRegister* reg = GetGlobalSubregisterForTest(manager, board);
        if (!reg)
            return false;
        manager.StampAccessOnRelease(reg);
    }
    return true;
}

}  // namespace

TOwnedLinePosition::TOwnedLinePosition(const TChessboard& shown) : m_base(shown.parent ? *shown.parent : shown)
{
    TThreadAnalysisData& data = *m_base->analysisData;
    TChessboard* const root = shown.analysisData->m_pRootNode;
    m_pNode = m_base.get();
    if (shown.parent) {
        m_pNode = &data.ChildSlot(m_base->halfMovesLeft);
        *m_pNode = shown;
        m_pNode->parent = m_base.get();
        m_pNode->analysisData = &data;
    }
    data.m_pRootNode = root == &shown ? m_pNode : root == shown.parent ? m_base.get() : root;
}

bool MirrorFiles(TChessboard& board)
{
    // Castling is judged on the position before the mirror.
    const bool castling =
        MightCastle(board, 0, WHITE_KING, WHITE_ROOK) || MightCastle(board, 7, BLACK_KING, BLACK_ROOK);
    // Swap the files.
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 4; ++file)
            std::swap(board.squares[MakeSquare(file, rank)], board.squares[MakeSquare(7 - file, rank)]);
    TrySetUpPosition(board, false);  // a mirrored position sets up as the original did
    // Reload the solved problem.
    if (TChessProblem* problem = board.problem) {
        problem->m_regSolved.LoadSolvedProblem(board.squares);
        for (auto& [number, indications] : problem->m_sortIndications)
            for (TSortIndication& indication : indications) {
                indication.from = MirroredSquare(indication.from);
                indication.to = MirroredSquare(indication.to);
            }
    }
    return !castling;
}

std::string FormatElementCount(uint64_t n)
{
    constexpr uint64_t kKilo = 1024, kMega = 1048576;
    if (n == 0)
        return {};
    if (n <= 949)
        return Formatted("%llu", n);
    // Up to 1023 the whole kilo form would read 0k.
    if (n < kKilo)
        return Formatted("%0.1fk", static_cast<double>((static_cast<float>(n) + 50.0f) / 1024.0f));
    if (n <= 972799)
        return Formatted("%lluk", n / kKilo);
    if (n <= 0x9FFFFF)
        return Formatted("%0.1fM", static_cast<double>((static_cast<float>(n) + 50000.0f) / 1048576.0f));
    if (n <= 996147199)
        return Formatted("%lluM", n / kMega);
    return Formatted("%0.1fG", static_cast<double>(static_cast<float>(n) / 1073741824.0f));
}

std::string FormatElementCount(const TChessProblem& problem)
{
    const int64_t n = problem.m_regTemporary.GetElementsIn();
    return FormatElementCount(n > 0 ? static_cast<uint64_t>(n) : 0);
}

uint64_t GlobalRegisterMemoryInUse()
{
    // The loaded registers and every pending load's reservation (no load has the key 0).
    return GlobalRegisterManager().MeasureMemoryUsed(0);
}

uint32_t OuterHeuristicSet(const TChessboard& node)
{
    const TChessboard* n = &node;
    while (InsideQuickerMate(*n)) {
        const TChessboard* up = n->parent ? n->parent->parent : nullptr;
        if (!up)
            break;
        n = up;
    }
    return n->heuristics;
}

void ResetAnalysisSettings(TThreadAnalysisSettings& settings)
{
    TThreadAnalysisBlock& block = settings;
    const TThreadAnalysisBlock kept = block;
    block = TThreadAnalysisBlock();
    block.m_pOwnerNode = kept.m_pOwnerNode;
    block.m_pRootNode = kept.m_pRootNode;  // the start position of the analysis
    block.m_shThreadNumber = kept.m_shThreadNumber;
    block.m_ucThreadsPerLevel = kept.m_ucThreadsPerLevel;
    block.m_usSpareLevel = kept.m_usSpareLevel;
    block.m_pParentSettings = kept.m_pParentSettings;
    block.m_pParentNodeStack = kept.m_pParentNodeStack;
    block.m_usSlotLevelPly = kept.m_usSlotLevelPly;
    block.m_bFirstSlot = kept.m_bFirstSlot;
    // The record may own the log file: dropping the handle would lose it.
    block.m_pMovesLog = kept.m_pMovesLog;
    block.m_nMovesLogThread = kept.m_nMovesLogThread;
    block.m_bMovesLogEnabled = kept.m_bMovesLogEnabled;

    settings.m_vRootSolutions.clear();
    settings.m_bUniqueRootSolutions = 0;
    settings.m_usPinnedRookProbePly.store(kNoProbePly, std::memory_order_relaxed);
    TThreadAnalysisData::ResetPerPlyTables(settings);
}

void PrepareFirstMoveHeuristics(TChessboard& board, TSquareList& pawns)
{
    // The set for the dialog.
    board.heuristics = 0;
    uint8_t flights;
    {
        ScopedEmptySquare lifted(board, board.BlackKingSquare());
        flights = CountBlackKingFlights(board);
    }
    const int officers = board.whiteKnightCount + board.whiteBishopCount + board.whiteRookCount + board.whiteQueenCount;
    if (flights < 2 && officers > 1)
        board.heuristics = SH_ASSERTBLACKKINGSURROUNDED;
    board.heuristicsKey = ComputeHeuristicsKey(board);

    // Black pawns with a harmless move.
    pawns.Clear();
    if (board.halfMovesLeft == 0)
        return;
    assert(board.halfMovesLeft < kNodeStackSize);
    for (int s = 0; s < 64; ++s) {
        if (board.squares[s] != BLACK_PAWN)
            continue;
        TMove moves[kMaxMoves];
        const uint8_t n = GenerateBlackPawnMoves(board, FileOf(s), RankOf(s), moves);
        for (uint8_t i = 0; i < n; ++i) {
            TChessboard& child = NextNodeSlot(board);
            const uint8_t answer = MakeBlackMove(child, moves[i]);
            if (answer == kMoveRefused)
                continue;
            if (answer == kMoveRefuted || !LookForQuickerMateDepth11(child)) {
                pawns.Add(static_cast<uint8_t>(s));
                break;
            }
        }
    }
}

bool CheckRequiredRegisters(const TChessProblem& problem)
{
    return AreRequiredRegistersPresent(problem.m_listRequires);
}

bool CheckAllSolutionsRequiredRegisters(const TChessProblem& problem)
{
    return AreRequiredRegistersPresent(problem.m_listAllSolutionsRequires);
}
