#pragma once
// The heuristics snapshot a problem keeps: the board and heuristic settings under which a
// first solution was found. Every field past the key is a plain copy of a thread setting or a
// problem field, written back unchanged when the snapshot is applied.

#include <cstdint>

struct THeuristicsSnapshot {
    uint8_t squares[64] = {};
    int8_t kind = 0;  // 0 empty, 1 taken in a main solve, -1 taken in a later-position analysis
    uint32_t heuristics = 0;
    uint32_t heuristicsKey = 0;
    uint8_t bandStrict = 0;
    uint8_t bandAlmostStrict = 0;
    int8_t cornerParameter = 0;
    uint8_t trackedCount = 0;
    uint8_t trackedSquares[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t trackedSecond[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    uint8_t trackedBlackPawn = 0;
    uint8_t trackedSetUp = 0;
    uint8_t keyTargetSquare = 255;
    uint8_t keyLine = 255;
    uint16_t keyDiagonal = 0xFFFF;
    uint16_t bandDistance = 0;
    uint16_t bandMoves = 0;
    uint16_t furtherBandWord = 0;
    uint8_t furtherBandByte = 0;
    uint8_t bandCount = 0;
    uint8_t advancedPawn = 0;
    uint8_t bandVersion = 0;
    uint8_t deferCheck = 0;
    uint8_t dynamicRelaxation = 0;
    uint8_t cornerInclusion = 0;
    uint8_t pawnInclusion = 0;
    uint8_t figureLoss = 0;
    uint8_t relaxationAllowed = 0;
    uint8_t fallbackAllowed = 0;
    uint8_t pass2Allowed = 0;
    uint8_t furtherFlag = 0;
    uint8_t promotionStrict = 0;
    uint8_t ffmType = 0;
    uint8_t ffmCount = 0;
    uint8_t ffmFirstType = 0;
    uint8_t ffmCaptures = 0;
    uint8_t ffmMode = 0;
    uint8_t ffmCustom = 0;
    uint8_t ffmPreliminary = 0;
    uint32_t savedSet = 0;
    uint8_t furtherCount = 0;
    uint8_t diagonalParameter = 255;
    uint8_t keyFigureSquare = 255;
    uint8_t rescueFlag = 0;
};
