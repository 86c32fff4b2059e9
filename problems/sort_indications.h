#pragma once
// Sort indications: short move patterns attached to a problem that steer the order of White's
// moves, kept per move number.
//
// Text form of one indication: [~] [n.] [F] [f1] [- | : | >] f2 [P] [+ | ++], or [~] [n.] 0-0 /
// 0-0-0 [+ | ++]. A list is separated by ";", or by "," when the text holds any comma.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TSortIndication {
    uint8_t piece = 0;          // white piece code (kind | 0x40); 0 when no piece is named
    uint8_t from = 255;         // 0-63; 255 when no from-square is named
    uint8_t to = 0;             // 0-63
    uint8_t captureMark = 255;  // 1 capture (":"), 0 no capture (">"), 255 either
    uint8_t checks = 0;         // 0 none, 1 "+", 2 "++"
    uint8_t promotion = 0;      // promotion kind, 0 none
    int16_t moveNumber = 0;     // 0 when none is given
    uint8_t negation = 0;       // 1 when the text starts with "~"
    uint8_t parsed = 0;         // 1 for every indication read from text

    bool operator==(const TSortIndication&) const = default;
};
static_assert(sizeof(TSortIndication) == 10);
static_assert(offsetof(TSortIndication, moveNumber) == 6 && offsetof(TSortIndication, negation) == 8);

using TSortIndicationMap = std::map<int16_t, std::vector<TSortIndication>>;

// The start of the line of a problem file or text that carries a problem's indications.
constexpr const char* kSortIndicationsPrefix = "//@SortIndications: ";

// Same number of entries and, entry by entry in key order, the same number of equal records.
// The keys themselves are not compared.
bool SortIndicationsEqual(const TSortIndicationMap& a, const TSortIndicationMap& b);

// Reads one indication. Throws std::runtime_error "Invalid description of SortIndication"
// (empty text) or "Invalid description of SortIndication: " + text, or the error of
// PieceFromLetter for an unknown piece letter.
void ParseSortIndications(TSortIndication& indication, const std::string& text);
// The text form of one indication.
std::string SortIndicationsToText(const TSortIndication& indication);
// Replaces the map's content with the indications of the list `text`; on failure the map keeps
// its old content and the error is passed on.
void ParseSortIndicationsText(TSortIndicationMap& map, const std::string& text);
// Every indication in key order, joined by "; ".
std::string SortIndicationsMapToText(const TSortIndicationMap& map);

struct TChessboard;
struct TMove;

// The check level of the position after a White move: 0 no check, 1 check, 2 double check.
uint8_t CheckLevelOf(const TChessboard& child);
// The entry matches the White move played from `before`: its to-square is the move's, its
// from-square any (255) or the move's, its capture mark either (255) or whether the move captures,
// its piece any (0) or the piece on the from-square, its check level at most `checkLevel`, and its
// promotion any (0) or the move's promotion kind. The extra test of a conditional entry is apart.
bool SortIndicationMatch(const TSortIndication& entry, const TMove& move, const TChessboard& before,
    uint8_t checkLevel);
// The conditional entries' extra test: the earlier White moves of the line, walked back from
// `child` a move at a time, each match an indication of their move number (or of number 0).
bool SortIndicationConditionsHold(const TSortIndicationMap& map, int16_t moveNumber, const TChessboard& child);
