#include "gui/board_bitmaps.h"

#include <QDir>

#include <array>
#include <map>

#include "board/types.h"

namespace {

// Every bitmap the window draws: the board squares 320 to 345, the strips, the chooser, the
// palette, the buttons and the marks of the move list.
constexpr std::array kBitmapNumbers = {320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, 335,
    336, 337, 338, 339, 340, 341, 342, 343, 344, 345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 356, 357, 358, 359,
    361, 362, 364, 367, 370, 372, 376, 377, 379, 380, 381, 383, 384, 385, 387, 389, 391, 393, 394, 395, 396, 397, 398};

std::map<int, QPixmap>& Bitmaps()
{
    static std::map<int, QPixmap> bitmaps;
    return bitmaps;
}

// Square bitmaps by piece kind and colour: {light, dark}.
struct SquareBitmaps {
    uint8_t code;
    int light;
    int dark;
};
constexpr SquareBitmaps kSquareBitmaps[] = {
    {0, 333, 320},
    {WHITE_PAWN, 343, 342},
    {BLACK_PAWN, 330, 329},
    {WHITE_KNIGHT, 339, 338},
    {BLACK_KNIGHT, 326, 325},
    {WHITE_BISHOP, 335, 334},
    {BLACK_BISHOP, 322, 321},
    {WHITE_ROOK, 345, 344},
    {BLACK_ROOK, 332, 331},
    {WHITE_QUEEN, 341, 340},
    {BLACK_QUEEN, 328, 327},
    {WHITE_KING, 337, 336},
    {BLACK_KING, 324, 323},
};

}  // namespace

bool LoadBoardBitmaps()
{
    // The pictures live in the gui library; a static library needs its resources registered
    // by name.
    Q_INIT_RESOURCE(artwork);
    return LoadBoardBitmapsFrom(":/artwork");
}

bool LoadBoardBitmapsFrom(const QString& folder)
{
    const QDir dir(folder);
    bool all = true;
    for (const int number : kBitmapNumbers) {
        QPixmap pixmap(dir.filePath(QString::number(number) + ".png"));
        if (pixmap.isNull())
            all = false;
        Bitmaps()[number] = pixmap;
    }
    return all;
}

const QPixmap& BoardBitmap(int number)
{
    static const QPixmap none;
    const auto found = Bitmaps().find(number);
    return found == Bitmaps().end() ? none : found->second;
}

int SquareBitmapNumber(uint8_t pieceCode, bool light)
{
    for (const SquareBitmaps& entry : kSquareBitmaps) {
        if (entry.code == pieceCode)
            return light ? entry.light : entry.dark;
    }
    return light ? kSquareBitmaps[0].light : kSquareBitmaps[0].dark;
}

QIcon ProgramIcon(int number)
{
    const bool known = (number >= 300 && number <= 303) || (number >= 311 && number <= 318);
    if (!known)
        return QIcon();
    Q_INIT_RESOURCE(artwork);
    return QIcon(QString(":/artwork/icon%1.png").arg(number));
}
