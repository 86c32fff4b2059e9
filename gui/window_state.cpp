/*
 * Holds the window's shared state for board marks, panel hover, painting and mouse links as plain
 * globals, starting with nothing dragged, hovered or chosen.
 */
#include "gui/window_state.h"

bool BoardFlipped = false;
bool PositionSettingMode = false;
int8_t DragSourceSquare = -1;
int8_t DragTargetSquare = -1;
bool DragTargetIllegal = false;
bool DragTargetIsPromotion = false;
uint8_t SelectedPalettePiece = 0;

int16_t PanelHoverIndex = -1;
int16_t PanelHoverThread = -1;
int16_t PanelHoverPly = 0;
TBoardSquares PanelHoverSquares = {};
bool PositionDetailsTab = false;
bool LargeProgressPanel = false;

std::atomic<bool> PaintInProgress{false};
bool WindowPaintedOnce = false;
bool NonStandardScalingDetected = false;
bool ScalingWarningShown = false;

// Entry i here pairs with entry i of the targets; a default QRect is empty and contains no point,
// so no link is hit at first.
std::array<QRect, 5> DescriptionLinks{};
std::array<std::string, 5> DescriptionLinkTargets{};
bool CursorOverLink = false;
bool MouseMoveInProgress = false;

bool ShowRemainingMoveCount = false;
// Atomic, so another thread can change it while the GUI thread reads it.
std::atomic<bool> WindowMenusAttached{false};
std::atomic<uint32_t> LoadedProblemCount{0};
