#pragma once
// The search heuristics, one bit each in a node's `heuristics` word. A heuristic assumes something
// of the solution: a line that breaks it counts as a doubtful mate and is not followed (unless
// White mates at once, or the heuristic's own exceptions hold), and a later pass with fewer
// heuristics finds what was missed. Each line below says what the bit keeps White or Black from
// doing. The band is the board's outer ring of squares, the second band the ring inside it; an
// officer is a queen, rook, bishop or knight. Bits 0x100 and 0x10000000 carry nothing.

#include <cstdint>

// Kings near: without a queen, or with a lone one, the kings may not stand farther apart than the moves left close.
constexpr uint32_t SH_AREKINGSNEAR = 0x1;
// Sweeping rook: a white rook on the first rank forces Black's pawns on and takes them; it may not leave the rank idly.
constexpr uint32_t SH_SWEEPINGWHITEROOK = 0x2;
// Band: Black's king may not leave the band; the strict form follows no king move unless White soon mates.
constexpr uint32_t SH_DONTLETKINGOUTOFBAND = 0x4;
// One-colour play: with bishops of opposite colours, Black's bishop leaves the board and White keeps to one colour.
constexpr uint32_t SH_ONECOLORPLAYPOSSIBLE = 0x8;
// Zugzwang triangles: White's lone queen against black rooks plays only its triangle manoeuvre.
constexpr uint32_t SH_ZUGZWANGTRIANGLES = 0x10;
// Main diagonal (strict band): White's bishop and the black piece it holds stay on the cornered king's diagonal.
constexpr uint32_t SH_DONTLEAVEMAINDIAGONAL = 0x20;
// Second band: Black's king may not go beyond the second band; the strict form lets it step only to the edge.
constexpr uint32_t SH_DONTLETKINGOUTOFBAND_TWO = 0x40;
// Blocked figures: the listed black men may not move more than one square from their listed squares.
constexpr uint32_t SH_DONTLETFIGUREUNBLOCK = 0x80;
// Forced mate: White plays only checks and mate threats (FfmType says which), in the forced-mate search.
constexpr uint32_t SH_FINDFORCEDMATE = 0x200;
// No receding: in a heuristic pass White's king may not step away from the black king, captures aside.
constexpr uint32_t SH_DONTRECEDEBLACKKING = 0x400;
// Promoted queen: a queen Black has promoted in the line may not move unless White can take it or mates.
constexpr uint32_t SH_DONTLETPROMOTEDQUEENMOVE = 0x800;
// Key file: Black's rooks and queens may not move along the problem's key file (the set-up never sets it).
constexpr uint32_t SH_KEYLINE = 0x1000;
// Key diagonal: Black's bishops and queens may not move along the problem's key diagonal (nor is it set up).
constexpr uint32_t SH_KEYDIAGONAL = 0x2000;
// Save queen/rook: Black may not take White's queen (without one, a rook), or only if White queens again in time.
constexpr uint32_t SH_SAVEQUEENROOK = 0x4000;  // written "SH_SAVEQUEEN/ROOK" in texts
// Lose no figures: Black may not win White's officers (with an option, its pawns too) unless White soon mates.
constexpr uint32_t SH_DONTLOSEANYFIGURES = 0x8000;
// Queen checks twice: Black's queen may not check White's king a second time in a row unless White takes it.
constexpr uint32_t SH_DONTLETBLACKQUEENCHECKTWICE = 0x10000;
// Blocked pawns level: at the pinned-rook probe's level no black pawn may move (and White's moves go unsorted).
constexpr uint32_t SH_USEBLOCKBLACKPAWNSLEVEL = 0x20000;
// Key field: the guard of the square Black's king stands on stays blocked while White's king marches on it.
constexpr uint32_t SH_KEYFIELD = 0x40000;
// Surrounded king: Black's king may not break out to more escape squares (about three) than the box allows.
constexpr uint32_t SH_ASSERTBLACKKINGSURROUNDED = 0x80000;
// Single queen: Black's men are tied down and White's queen alone mates; only it and Black's king move.
constexpr uint32_t SH_SINGLEQUEENMATE = 0x100000;
// Mate in time: with one white rook or queen at most, Black's king may not stay roomy, far from White's king and edge.
constexpr uint32_t SH_3MOVESTOMATE = 0x200000;
// Key white figure: White's rook or bishop pinning a black figure keeps its line; Black may not block or take it.
constexpr uint32_t SH_KEYWHITEFIGURE = 0x400000;
// Capture knight: White must win a black knight; the knight may not get away where White cannot catch it.
constexpr uint32_t SH_CAPTUREKNIGHT = 0x800000;
// Skip worst moves: of 25 or more ordered White moves only the best four fifths (at least 25) are tried.
constexpr uint32_t SH_SKIPWORSTWHITEMOVES = 0x1000000;
// Promoted figure: any man Black has promoted in the line may not move unless White can take it or mates.
constexpr uint32_t SH_DONTLETPROMOTEDFIGUREMOVE = 0x2000000;
// Near corner: Black's king may not get farther from its nearest corner than the limit (squares or king moves).
constexpr uint32_t SH_KEEPKINGNEARCORNER = 0x4000000;
// Sea snake: Black can only swing a pendulum piece between two squares; White plays only its tempo-losing king march.
constexpr uint32_t SH_SEASNAKE = 0x8000000;
// No heuristic: the queen-check-twice probe's own set, so its register entries and key stay apart.
constexpr uint32_t SH_UNNAMED_0x20000000 = 0x20000000;
// Register reduction: Black may not reach a position that, its idle pawns lifted, the global register shows unmated.
constexpr uint32_t SH_REDUCTIONTOGLOBREGPOS = 0x40000000;
// Zugzwang: White plays only moves back toward the problem's zugzwang positions, with 14 half-moves left or more.
constexpr uint32_t SH_ZUGZWANG = 0x80000000;
