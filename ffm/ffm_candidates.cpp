#include "ffm/ffm_candidates.h"

#include <algorithm>

#include "board/legal_filters.h"
#include "board/side_moves.h"
#include "threads/thread_analysis_data.h"

namespace {

// Every legal White move, in generated order.
uint8_t AllLegalWhiteMoves(TChessboard& node, TMove* list)
{
    TMove moves[kMaxSideMoves];
    const int generated = GenerateAllWhiteMoves(node, moves);
    if (generated > kMaxMoves)
        throw ChessException("move list overflow");
    const uint8_t n = FilterLegalWhiteMoves(node, moves, static_cast<uint8_t>(generated));
    std::copy(moves, moves + n, list);
    return n;
}

}  // namespace

// stand-in: #96 the typed generators are not built yet; every legal White move is a candidate.
uint8_t FfmGeneratorDispatch(TChessboard& node, uint8_t /*type*/, TMove* list, bool /*repeated*/)
{
    return AllLegalWhiteMoves(node, list);
}

uint8_t FfmCandidateDispatch(TChessboard& node, TMove* list, bool repeated)
{
    constexpr uint8_t kLastType = 9;
    const uint8_t type = node.analysisData->FfmType;
    if (type > kLastType)
        return 0;
    return FfmGeneratorDispatch(node, type, list, repeated);
}

// stand-in: #96 see FfmGeneratorDispatch.
uint8_t GenerateFfmCandidates3(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }

// stand-in: #96 see FfmGeneratorDispatch.
uint8_t GenerateFfmCandidates0(TChessboard& node, TMove* list, bool /*repeated*/)
{
    return AllLegalWhiteMoves(node, list);
}

// stand-in: #96 the typed finders are not built yet; every legal White move is a candidate.
uint8_t FindFfmCandidates1(TChessboard& node, TMove* list, uint8_t /*repeated*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates1Verified(TChessboard& node, TMove* list, uint8_t /*repeated*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates2(TChessboard& node, TMove* list, uint8_t /*repeated*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates2Verified(TChessboard& node, TMove* list, uint8_t /*repeated*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates3(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates3Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates4(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates4Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates5(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates5Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates6(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates6Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates7(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates7Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates8(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates8Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates9(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }
// stand-in: #96 see FindFfmCandidates1.
uint8_t FindFfmCandidates9Verified(TChessboard& node, TMove* list) { return AllLegalWhiteMoves(node, list); }

// stand-in: #96 the root generators are not built yet; every legal White move is a candidate.
uint8_t GenerateFfmRootCandidates0(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates1(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates1Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates2(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates2Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates3(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates3Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates4(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates4Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates5(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates5Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates6(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates6Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates7(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates7Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates8(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates8Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates9(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}
// stand-in: #96 see GenerateFfmRootCandidates0.
uint8_t GenerateFfmRootCandidates9Verified(TChessboard& node, TMove* list, TMove /*rootMove*/, bool /*threat*/)
{
    return AllLegalWhiteMoves(node, list);
}

// stand-in: #96 see the header.
bool FfmSearchForCandidates(TChessboard& /*node*/, uint16_t /*budget*/) { return false; }
