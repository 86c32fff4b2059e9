#pragma once
// The window's bitmaps by resource number (board squares, coordinate strips, palette, buttons)
// and the program's icons, compiled into the program from gui/artwork.

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <cstdint>

// Loads every bitmap once; false when any of them is missing (the others are still loaded).
bool LoadBoardBitmaps();
// The same from the PNG files "<number>.png" of `folder` (a resource path or a real folder).
bool LoadBoardBitmapsFrom(const QString& folder);
// A loaded bitmap; a null pixmap when it is not loaded.
const QPixmap& BoardBitmap(int number);
// The bitmap of a board square: `light` for a light square; a code that is no piece shows the
// empty square.
int SquareBitmapNumber(uint8_t pieceCode, bool light);
// Icon 300 (large window icon), 301 (small), 302 (busy), 303 (paused) or 311 to 318 (the frames
// of the busy animation); a null icon for any other number.
QIcon ProgramIcon(int number);

// Numbers of the bitmaps named by the painting.
constexpr int kBitmapFileLetters = 346;
constexpr int kBitmapFileLettersFlipped = 347;
constexpr int kBitmapRankDigits = 348;
constexpr int kBitmapRankDigitsFlipped = 349;
constexpr int kBitmapPromotionBlack = 350;
constexpr int kBitmapPromotionWhite = 351;
constexpr int kBitmapPalette = 352;
constexpr int kBitmapPaletteGreyed = 353;
constexpr int kBitmapMoveBack = 354;
constexpr int kBitmapPositionSetting = 361;
constexpr int kBitmapPositionSettingGreyed = 362;
constexpr int kBitmapNextProblem = 364;
constexpr int kBitmapPreviousProblem = 367;
constexpr int kBitmapOptions = 370;
constexpr int kBitmapRedo = 372;
constexpr int kBitmapSave = 376;
constexpr int kBitmapSaveGreyed = 377;
constexpr int kBitmapStart = 379;
constexpr int kBitmapStartDefenceUnknown = 380;
constexpr int kBitmapStartDefenceKnown = 381;
constexpr int kBitmapStartSolved = 383;
constexpr int kBitmapStartOneBook = 384;
constexpr int kBitmapStartNoMoves = 385;
constexpr int kBitmapStop = 387;
constexpr int kBitmapResume = 389;
constexpr int kBitmapTag = 391;
constexpr int kBitmapThreadCount = 393;
constexpr int kBitmapThreadCountGreyed = 394;
constexpr int kBitmapPeekedThread = 395;
constexpr int kBitmapStipulationArrows = 396;
constexpr int kBitmapStipulationArrowsGreyed = 397;
