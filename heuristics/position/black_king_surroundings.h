#pragma once
// How closely the black king's neighbourhood is held.

struct TChessboard;

// stand-in: #73 the black king is nearly surrounded; never judged so (false).
bool IsBlackKingNearlySurrounded(const TChessboard& node);
