#include "ffm/ffm_threat_sources.h"

// stand-in: #95 the threat sources are not built yet; each appends nothing.
uint8_t GenerateMateThreatMoves(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats1(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats1Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats4(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats4Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats5(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats5Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats7(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats7Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats8(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats8Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats9(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t GenerateFfmThreats9Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats3(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats3Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats1(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats1Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats4(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats4Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats5(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats5Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats7(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats7Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats8(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats8Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats9(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t FindFfmThreats9Verified(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddMateThreateningCaptures(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddMateThreateningCapturesFind(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddMateThreateningPawnMoves(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddMateThreateningPawnMovesFind(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddMateThreateningBishopMoves(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddMateThreateningBishopMovesFind(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddQueenAndCheckerCaptures(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddQueenAndCheckerCapturesFind(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddCapturesNearBlackKing(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddBlackQueenCaptures(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 see GenerateMateThreatMoves.
uint8_t AddRootThreatMoves(TChessboard& /*node*/, uint8_t count, TMove* /*list*/) { return count; }
// stand-in: #95 no single escape is found.
bool HasSingleBlackEscapeProbedTwice(TChessboard& /*node*/) { return false; }
