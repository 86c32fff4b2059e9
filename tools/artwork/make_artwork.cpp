// Draws the window's bitmaps and icons into PNG files: board squares with the chess glyphs of
// the DejaVu Sans font, the coordinate strips, the palette, the buttons and the program icons.
// Run once by hand; the files it writes are kept in gui/artwork (help.png, the quick-start
// picture, in gui/shipped) and compiled into the program, so the program itself never needs the
// font.
//
//   brennack-artwork <output folder> [<DejaVuSans.ttf> [<DejaVuSans-Bold.ttf>]]

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QtMath>

#include <cstdio>
#include <iterator>

namespace {

const QColor kLightSquare(234, 222, 192);
const QColor kDarkSquare(178, 142, 104);
const QColor kInk(40, 48, 72);  // symbols on buttons
const QColor kButtonFace(246, 246, 240);
const QColor kButtonEdge(150, 150, 150);
const QColor kStartGreen(46, 160, 67);
const QColor kStopRed(204, 40, 40);
const QColor kIdleGrey(150, 150, 150);
const QColor kBookBrown(132, 84, 40);

// Shared by all drawing code: main fills the three before the first Make call. GlyphFont reads the
// family names, and Save builds its paths from the folder.
QString g_regularFamily;
QString g_boldFamily;
QString g_folder;

// Piece kinds in the order of the glyphs U+2654 (king) to U+2659 (pawn).
enum Kind { King, Queen, Rook, Bishop, Knight, Pawn };

// Makes an image with an alpha channel. The fill is needed because a new QImage holds undefined
// pixels. With the default white, the area outside a button's rounded corners is opaque white;
// ProgramIcon passes a transparent fill instead.
QImage NewImage(int w, int h, const QColor& fill = Qt::white)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Writes <folder>/<name>.png and replaces a file of that name. A failed write is reported on
// stderr, and the run goes on with the next picture.
void Save(const QImage& image, const QString& name)
{
    const QString path = QDir(g_folder).filePath(name + ".png");
    if (!image.save(path, "PNG"))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QFont GlyphFont(double pixels, bool bold = false)
{
    QFont font(bold ? g_boldFamily : g_regularFamily);
    font.setPixelSize(qRound(pixels));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The glyph's outline as a path with its baseline starting at (0, 0), so most of it lies at
// negative y. A caller has to move it into place by its bounding box, as DrawPiece does.
QPainterPath GlyphPath(char32_t code, double pixels)
{
    QPainterPath path;
    path.addText(0, 0, GlyphFont(pixels), QString::fromUcs4(&code, 1));
    return path;
}

// Draws a piece centred in `cell`: a white piece is the solid glyph filled white under the
// outline glyph in black; a black piece the solid glyph in black.
void DrawPiece(QPainter& p, const QRectF& cell, Kind kind, bool white, double pixels)
{
    // The enum value is the offset into both glyph rows: Knight is 4, which gives U+2658 for the
    // outline and U+265E for the solid form. Reordering Kind would draw the wrong pieces.
    const QPainterPath outline = GlyphPath(char32_t(0x2654 + kind), pixels);
    const QPainterPath solid = GlyphPath(char32_t(0x265A + kind), pixels);
    // Both glyphs share the outline glyph's box, so they stay aligned.
    const QRectF box = outline.boundingRect();
    const QPointF shift = cell.center() - box.center();
    // Callers draw several pieces with one painter, so the shift must be undone at the end;
    // otherwise each piece would be moved by the shifts of those before it.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shift);
    p.setPen(Qt::NoPen);
    if (white) {
        // Under the winding rule, contours that overlap and run the same way stay filled, where
        // the odd-even rule would leave a gap that shows the square through the piece. The white
        // goes on first because it would otherwise cover the black outline.
        QPainterPath fill = solid;
        fill.setFillRule(Qt::WindingFill);
        p.fillPath(fill, Qt::white);
        p.fillPath(outline, Qt::black);
    } else {
        p.fillPath(solid, Qt::black);
    }
    p.restore();
}

// Centres the text in `rect` both ways, so a caller moves a caption by passing another rectangle,
// as the marked START buttons do.
void DrawText(QPainter& p, const QRectF& rect, const QString& text, double pixels, const QColor& colour,
    bool bold = true)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(GlyphFont(pixels, bold));
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, text);
    p.restore();
}

// A button face: a rounded rectangle with a light face and a grey edge.
void DrawFace(QPainter& p, const QRectF& rect, const QColor& face = kButtonFace, const QColor& edge = kButtonEdge)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(face);
    // A one-pixel pen is centred on its path, so the rectangle is drawn half a pixel inwards. For
    // a 29 by 29 face the path runs from 0.5 to 28.5, and the edge fills exactly pixels 0 and 28
    // instead of being smeared or cut off.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.restore();
}

// Draws without a pen, so the shape keeps exactly the given corners; the last corner is joined to
// the first. The caller's pen, brush and hints are restored.
void FillPolygon(QPainter& p, const QPolygonF& polygon, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(polygon);
    p.restore();
}

// The greyed form: grey levels lifted halfway to white.
QImage Greyed(const QImage& source)
{
    // Works on its own image and leaves the source as it is, so a caller can save the normal form
    // and the greyed form from one drawing.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int grey = qGray(c.rgb());
            // Maps 0 to 127, 100 to 177 and 255 to 255, so the result stays between 127 and 255
            // and black lines turn mid-grey. Alpha is carried over unchanged.
            const int lifted = grey + (255 - grey) / 2;
            image.setPixelColor(x, y, QColor(lifted, lifted, lifted, c.alpha()));
        }
    }
    return image;
}

// Writes each square content twice, on a light and on a dark square: 13 entries give the 26 files
// 320 to 345.
void MakeSquares()
{
    // The two numbers are the names of the files to write. `kind` is an int and not a Kind so that
    // it can hold -1.
    struct Entry {
        int light;
        int dark;
        int kind;  // -1: empty
        bool white;
    };
    // The light number is the dark one plus 1, except for the empty squares, 333 and 320; so both
    // are listed instead of one being derived from the other.
    const Entry entries[] = {
        {333, 320, -1, false},
        {343, 342, Pawn, true},
        {330, 329, Pawn, false},
        {339, 338, Knight, true},
        {326, 325, Knight, false},
        {335, 334, Bishop, true},
        {322, 321, Bishop, false},
        {345, 344, Rook, true},
        {332, 331, Rook, false},
        {341, 340, Queen, true},
        {328, 327, Queen, false},
        {337, 336, King, true},
        {324, 323, King, false},
    };
    for (const Entry& e : entries) {
        // For {339, 338, Knight, true}, pass 0 writes the white knight on a dark square as 338,
        // and pass 1 the same knight on a light square as 339.
        for (int light = 0; light < 2; ++light) {
            QImage image = NewImage(50, 50, light ? kLightSquare : kDarkSquare);
            if (e.kind >= 0) {
                QPainter p(&image);
                DrawPiece(p, QRectF(0, 0, 50, 50), Kind(e.kind), e.white, 44);
            }
            Save(image, QString::number(light ? e.light : e.dark));
        }
    }
}

// Two pairs of strips, for the board seen from either side. The cells are 50 pixels wide or high
// like the squares of MakeSquares, so each letter or digit is centred on its file or rank.
void MakeCoordinateStrips()
{
    const QColor ink(70, 70, 70);
    for (int flipped = 0; flipped < 2; ++flipped) {
        QImage files = NewImage(397, 38);
        {
            // The inner scope ends the painter before the image is saved; where there is no such
            // scope, p.end() does the same.
            QPainter p(&files);
            for (int i = 0; i < 8; ++i) {
                // Runs a to h from the left, or h to a when flipped. The eighth cell spans 350 to
                // 400 and so passes the 397-pixel image by 3, but its letter is centred at 375 and
                // is not affected.
                const QChar letter(flipped ? 'h' - i : 'a' + i);
                DrawText(p, QRectF(50 * i, 0, 50, 30), QString(letter), 18, ink);
            }
        }
        Save(files, flipped ? "347" : "346");
        QImage ranks = NewImage(28, 395);
        {
            QPainter p(&ranks);
            for (int i = 0; i < 8; ++i) {
                // From the top, 8 down to 1, or 1 to 8 when flipped.
                const int digit = flipped ? 1 + i : 8 - i;
                DrawText(p, QRectF(0, 50 * i, 28, 50), QString::number(digit), 18, ink);
            }
        }
        Save(ranks, flipped ? "349" : "348");
    }
}

void MakePromotionChoosers()
{
    // The order fixes the quarters: i % 2 is the column and i / 2 the row, so the queen is top
    // left, the rook top right, the bishop bottom left and the knight bottom right.
    const Kind kinds[4] = {Queen, Rook, Bishop, Knight};
    for (int white = 0; white < 2; ++white) {
        QImage image = NewImage(50, 50, QColor(250, 244, 226));
        QPainter p(&image);
        p.setPen(QColor(120, 120, 120));
        p.drawLine(25, 0, 25, 49);
        p.drawLine(0, 25, 49, 25);
        // drawRect with a one-pixel pen reaches one pixel further than the given size, so 49 puts
        // the right and lower edges on the last pixels of the 50-pixel image.
        p.drawRect(0, 0, 49, 49);
        for (int i = 0; i < 4; ++i)
            DrawPiece(p, QRectF(25 * (i % 2), 25 * (i / 2), 25, 25), kinds[i], white != 0, 22);
        p.end();
        Save(image, white ? "351" : "350");
    }
}

void MakePalette()
{
    // Six columns of 32 pixels need seven lines, the last at x 192, hence the width of 193. The
    // row lines at 0, 27 and 54 give the height of 55 in the same way.
    QImage image = NewImage(193, 55, QColor(244, 242, 236));
    {
        QPainter p(&image);
        p.setPen(QColor(170, 170, 170));
        for (int c = 0; c <= 6; ++c)
            p.drawLine(32 * c, 0, 32 * c, 54);
        p.drawLine(0, 0, 192, 0);
        p.drawLine(0, 27, 192, 27);
        p.drawLine(0, 54, 192, 54);
        // Goes through the kinds in enum order, king to pawn, with White in the upper row and
        // Black in the lower one. The lower cell is one pixel higher, as it ends at the image's
        // edge: 27 + 28 = 55.
        for (int c = 0; c < 6; ++c) {
            DrawPiece(p, QRectF(32 * c, 0, 32, 27), Kind(c), true, 25);
            DrawPiece(p, QRectF(32 * c, 27, 32, 28), Kind(c), false, 25);
        }
    }
    Save(image, "352");
    Save(Greyed(image), "353");
}

// An arrow bent back: a quarter circle ending in a head, pointing left (or right, mirrored).
void DrawTurnArrow(QPainter& p, const QRectF& box, bool right, const QColor& colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (right) {
        // Points pass through the scaling first and the shift second: x is negated about 0 and
        // then moved back into the box. In the opposite order the arc would land outside the
        // image.
        p.translate(box.left() + box.right() + 1, 0);
        p.scale(-1, 1);
    }
    const double w = box.width();
    const double h = box.height();
    const QPointF o = box.topLeft();
    QPainterPath arc;
    // All positions are fractions of the box. The arc starts at 0.38 of the width, just inside the
    // head's base at 0.42, so the head, drawn later, covers the round end of the line.
    arc.moveTo(o + QPointF(0.38 * w, 0.36 * h));
    arc.cubicTo(o + QPointF(0.78 * w, 0.36 * h), o + QPointF(0.82 * w, 0.78 * h), o + QPointF(0.5 * w, 0.78 * h));
    p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    p.restore();
    QPolygonF head;
    head << QPointF(0.14, 0.36) << QPointF(0.42, 0.16) << QPointF(0.42, 0.56);
    QPolygonF placed;
    for (const QPointF& q : head) {
        // The painter's mirroring ended with the restore above, so the head mirrors its own x: the
        // tip at 0.14 moves to 0.86 for the right-hand arrow.
        const double x = right ? 1.0 - q.x() : q.x();
        placed << box.topLeft() + QPointF(x * w, q.y() * h);
    }
    FillPolygon(p, placed, colour);
}

void MakeNavigationButtons()
{
    // Move back and redo: bent arrows.
    {
        QImage image = NewImage(29, 29);
        QPainter p(&image);
        DrawFace(p, QRectF(0, 0, 29, 29));
        DrawTurnArrow(p, QRectF(2, 2, 25, 25), false, kInk);
        p.end();
        Save(image, "354");
    }
    {
        QImage image = NewImage(31, 31);
        QPainter p(&image);
        DrawFace(p, QRectF(0, 0, 31, 31));
        DrawTurnArrow(p, QRectF(3, 3, 25, 25), true, kInk);
        p.end();
        Save(image, "372");
    }
    // Next and previous problem: solid triangles.
    for (int next = 0; next < 2; ++next) {
        QImage image = NewImage(29, 29);
        QPainter p(&image);
        DrawFace(p, QRectF(0, 0, 29, 29));
        // The previous triangle is the next one mirrored in the 29-pixel face: x becomes 29 - x,
        // so 10 and 21 turn into 19 and 8.
        QPolygonF triangle;
        if (next)
            triangle << QPointF(10, 7) << QPointF(21, 14.5) << QPointF(10, 22);
        else
            triangle << QPointF(19, 7) << QPointF(8, 14.5) << QPointF(19, 22);
        FillPolygon(p, triangle, kInk);
        p.end();
        Save(image, next ? "364" : "367");
    }
}

void MakeHandButton()
{
    QImage image = NewImage(34, 38);
    {
        QPainter p(&image);
        DrawFace(p, QRectF(0, 0, 34, 38));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(250, 226, 196));
        // Four fingers, a thumb and the palm.
        const double fingerTops[4] = {9, 6, 7, 10};
        // Four fingers 4.5 wide stand side by side from x 9 to 27. Each is 16 long from its own
        // top, so all of them end below y 17, where the palm begins, and the palm drawn later
        // hides their lower ends.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(9 + 4.5 * i, fingerTops[i], 4.5, 16), 2.2, 2.2);
        QPainterPath thumb;
        thumb.addRoundedRect(QRectF(0, 0, 4.5, 11), 2.2, 2.2);
        p.save();
        // Moving before rotating makes (6, 20) the pivot, the thumb's upper left corner. The
        // negative angle turns counterclockwise, so the thumb runs from there down to the right,
        // into the palm.
        p.translate(6, 20);
        p.rotate(-35);
        p.drawPath(thumb);
        p.restore();
        p.drawRoundedRect(QRectF(8.5, 17, 18.5, 14), 5, 5);
        p.setPen(Qt::NoPen);
        // The palm's upper edge would separate the fingers from the hand. This strip has the same
        // brush and no pen, and paints over that edge from y 17 down; it stays inside the palm's
        // sides so that their outlines remain.
        p.drawRect(QRectF(9.2, 17, 17, 5));
    }
    Save(image, "361");
    Save(Greyed(image), "362");
}

void MakeOptionsButton()
{
    QImage image = NewImage(26, 26);
    QPainter p(&image);
    DrawFace(p, QRectF(0, 0, 26, 26));
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(13, 13);
    QPolygonF gear;
    // 32 points, 11.25 degrees apart, make 8 teeth of four points each: two at radius 9, then two
    // at 6.6. Points 0 and 1 lie at 5.625 and 16.875 degrees on the outer radius, 2 and 3 on the
    // inner one.
    for (int i = 0; i < 32; ++i) {
        const double angle = i * M_PI / 16;
        const double r = (i % 4 < 2) ? 9.0 : 6.6;
        gear << c + QPointF(r * std::cos(angle + M_PI / 32), r * std::sin(angle + M_PI / 32));
    }
    FillPolygon(p, gear, kInk);
    p.setPen(Qt::NoPen);
    // The hole is not cut out but painted in the face colour, so it has to match the face that
    // DrawFace used.
    p.setBrush(kButtonFace);
    p.drawEllipse(c, 3.0, 3.0);
    p.end();
    Save(image, "370");
}

void MakeSaveButton()
{
    QImage image = NewImage(33, 33);
    {
        QPainter p(&image);
        DrawFace(p, QRectF(0, 0, 33, 33));
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF body;
        // A floppy disk, its upper right corner cut from (23, 6) to (27, 10). The parts are
        // painted from back to front, so their order matters: body, shutter, slot, label, label
        // lines.
        body << QPointF(6, 6) << QPointF(23, 6) << QPointF(27, 10) << QPointF(27, 27) << QPointF(6, 27);
        FillPolygon(p, body, QColor(38, 86, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 226, 236));
        p.drawRect(QRectF(10, 6, 11, 7));
        // The body's colour again, so that the slot in the shutter looks like an opening.
        p.setBrush(QColor(38, 86, 160));
        p.drawRect(QRectF(17, 7, 3, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 17, 15, 10));
        p.setPen(QPen(QColor(150, 160, 180), 1));
        p.drawLine(QPointF(11, 20.5), QPointF(22, 20.5));
        p.drawLine(QPointF(11, 23.5), QPointF(22, 23.5));
    }
    Save(image, "376");
    Save(Greyed(image), "377");
}

// A small closed book, its spine on the left.
void DrawBook(QPainter& p, const QRectF& rect, const QColor& cover)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cover.darker(150), 0.8));
    p.setBrush(cover);
    p.drawRect(rect);
    p.setPen(QPen(QColor(250, 246, 232), 1.0));
    // The light line of the pages starts 2 pixels from the left, which leaves the spine in the
    // cover colour. For the rectangle (14, 22, 12, 6) it runs from x 16 to 25.2 at y 26.8. The
    // insets are fixed and do not scale with the book.
    p.drawLine(QPointF(rect.left() + 2, rect.bottom() - 1.2), QPointF(rect.right() - 0.8, rect.bottom() - 1.2));
    p.restore();
}

void MakeStartStopButtons()
{
    // The face takes up rows 1 to 30 of the 39; the 8 rows below it stay white in every START and
    // STOP image.
    const QRectF face(1, 1, 49, 30);
    // The plain forms fill the face; the forms with a mark keep its right end free.
    auto start = [&](const QColor& colour, const QRectF& textRect, double pixels) {
        QImage image = NewImage(51, 39);
        QPainter p(&image);
        // Face, edge and caption all derive from the one colour, so the green and the grey button
        // differ in that argument only.
        DrawFace(p, face, colour.lighter(185), colour);
        DrawText(p, textRect, "START", pixels, colour.darker(115));
        return image;
    };
    Save(start(kStartGreen, face, 10.5), "379");
    Save(start(kIdleGrey, face, 10.5), "385");
    // Ends at x 36; the marks begin at 37 or further right, so caption and mark do not overlap.
    const QRectF leftPart(2, 1, 34, 30);
    constexpr double kMarkedPixels = 8.5;
    {
        QImage image = start(kStartGreen, leftPart, kMarkedPixels);
        QPainter p(&image);
        DrawText(p, QRectF(37, 1, 12, 30), "!", 17, kStopRed);
        p.end();
        Save(image, "380");
    }
    {
        // A lower text rectangle, 22 high instead of 30, lifts the caption's centre from y 16 to
        // 12 and makes room for the book under it.
        QImage image = start(kStartGreen, QRectF(2, 1, 34, 22), kMarkedPixels);
        QPainter p(&image);
        DrawBook(p, QRectF(14, 22, 12, 6), kBookBrown);
        DrawText(p, QRectF(37, 1, 12, 30), "!", 17, kStopRed);
        p.end();
        Save(image, "381");
    }
    {
        QImage image = start(kStartGreen, leftPart, kMarkedPixels);
        QPainter p(&image);
        // A pile of three books, each 4.5 high with a gap of 1 between them: the tops are at 20,
        // 14.5 and 9. The differing left edges make the pile uneven.
        DrawBook(p, QRectF(38, 20, 10, 4.5), kBookBrown);
        DrawBook(p, QRectF(37, 14.5, 10, 4.5), QColor(40, 90, 150));
        DrawBook(p, QRectF(38.5, 9, 10, 4.5), QColor(150, 40, 40));
        p.end();
        Save(image, "383");
    }
    {
        QImage image = start(kStartGreen, leftPart, kMarkedPixels);
        QPainter p(&image);
        DrawBook(p, QRectF(37.5, 12, 11, 8), kBookBrown);
        p.end();
        Save(image, "384");
    }
    {
        QImage image = NewImage(51, 39);
        QPainter p(&image);
        // The colours are the reverse of START: the strong colour fills the face and the caption
        // is white.
        DrawFace(p, face, kStopRed, kStopRed.darker(140));
        DrawText(p, face, "STOP", 12, Qt::white);
        p.end();
        Save(image, "387");
    }
    {
        // The resume image: a play sign in an amber disc.
        QImage image = NewImage(34, 34);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(170, 110, 0), 1.2));
        p.setBrush(QColor(255, 196, 64));
        p.drawEllipse(QRectF(2, 2, 30, 30));
        QPolygonF play;
        play << QPointF(13, 9.5) << QPointF(24, 17) << QPointF(13, 24.5);
        FillPolygon(p, play, QColor(90, 50, 0));
        p.end();
        Save(image, "389");
    }
}

void MakeTagButton()
{
    QImage image = NewImage(31, 33);
    QPainter p(&image);
    DrawFace(p, QRectF(0, 0, 31, 33));
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF tag;
    tag << QPointF(6, 16.5) << QPointF(13, 9) << QPointF(25, 9) << QPointF(25, 24) << QPointF(13, 24);
    p.setPen(QPen(kInk, 1.3));
    p.setBrush(QColor(255, 214, 110));
    p.drawPolygon(tag);
    p.setBrush(Qt::white);
    // The pen of the tag's outline is still set, so the hole gets the same edge.
    p.drawEllipse(QPointF(12.5, 16.5), 1.8, 1.8);
    p.end();
    Save(image, "391");
}

void MakeThreadControl()
{
    QImage image = NewImage(28, 33);
    {
        QPainter p(&image);
        DrawFace(p, QRectF(0, 0, 28, 33), QColor(236, 240, 248), QColor(120, 130, 160));
        // The arrows mirror each other in the 33-pixel height, y becoming 33 - y: 5.5 to 27.5 and
        // 1.8 to 31.2. The face between them stays empty.
        QPolygonF up;
        up << QPointF(10, 5.5) << QPointF(14, 1.8) << QPointF(18, 5.5);
        QPolygonF down;
        down << QPointF(10, 27.5) << QPointF(14, 31.2) << QPointF(18, 27.5);
        FillPolygon(p, up, QColor(90, 100, 130));
        FillPolygon(p, down, QColor(90, 100, 130));
    }
    Save(image, "393");
    Save(Greyed(image), "394");
}

void MakeSmallMarks()
{
    {
        // The peeked-thread icon: one arrow up, one down.
        QImage image = NewImage(10, 11);
        QPainter p(&image);
        FillPolygon(p, QPolygonF() << QPointF(1, 4.5) << QPointF(5, 0.5) << QPointF(9, 4.5), kInk);
        FillPolygon(p, QPolygonF() << QPointF(1, 6.5) << QPointF(5, 10.5) << QPointF(9, 6.5), kInk);
        p.end();
        Save(image, "395");
    }
    {
        QImage image = NewImage(22, 30);
        {
            QPainter p(&image);
            FillPolygon(p, QPolygonF() << QPointF(4, 12) << QPointF(11, 4) << QPointF(18, 12), kInk);
            FillPolygon(p, QPolygonF() << QPointF(4, 18) << QPointF(11, 26) << QPointF(18, 18), kInk);
        }
        Save(image, "396");
        Save(Greyed(image), "397");
    }
    {
        // Variants branch off here: a fork.
        QImage image = NewImage(13, 13);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0, 110, 160), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 6.5), QPointF(6, 6.5));
        p.drawLine(QPointF(6, 6.5), QPointF(11, 2.5));
        p.drawLine(QPointF(6, 6.5), QPointF(11, 10.5));
        p.end();
        Save(image, "356");
    }
    // Ten corners, 36 degrees apart, alternate between radius 7 and 3. Since y grows downwards,
    // the start at -90 degrees puts the first tip at the top, at (8, 1.3). The star reaches 7
    // above its centre but only about 5.7 below, so the centre sits slightly low, at 8.3.
    auto star = [](bool filled, const QColor& colour) {
        QImage image = NewImage(16, 16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPolygonF points;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0) ? 7.0 : 3.0;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            points << QPointF(8 + r * std::cos(angle), 8.3 + r * std::sin(angle));
        }
        p.setPen(QPen(colour.darker(130), 1.0));
        p.setBrush(filled ? QBrush(colour) : QBrush(Qt::white));
        p.drawPolygon(points);
        return image;
    };
    Save(star(true, QColor(240, 180, 20)), "357");   // the line is the main variant
    Save(star(false, QColor(240, 180, 20)), "358");  // another line
    {
        // At the start board: a small hollow circle.
        QImage image = NewImage(16, 16);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(140, 140, 140), 1.4));
        p.drawEllipse(QPointF(8, 8.3), 4.5, 4.5);
        p.end();
        Save(image, "359");
    }
    {
        // A move with a comment: a speech bubble.
        QImage image = NewImage(18, 15);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(100, 100, 100), 1.0));
        p.setBrush(QColor(255, 250, 200));
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(1.5, 1.5, 15, 9), 3, 3);
        QPolygonF tail;
        tail << QPointF(5, 10) << QPointF(4, 14) << QPointF(9, 10);
        bubble.addPolygon(tail);
        // simplified() merges the rectangle and the overlapping tail into one outline; otherwise
        // the pen would also draw the rectangle's lower edge across the tail.
        p.drawPath(bubble.simplified());
        p.end();
        Save(image, "398");
    }
}

// The program icon: a black knight on a light square; the busy and paused forms add a mark.
QImage ProgramIcon(int size, int mark, int frame)
{
    // `mark` is 0 for the plain icon, 1 for busy and 2 for paused; `frame` matters only when it is
    // 1. Lengths scale with `size`, apart from the half-pixel inset of the edge, so the 16 and 32
    // pixel icons share one design. The corners outside the rounded square stay transparent.
    QImage image = NewImage(size, size, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDarkSquare.darker(130), size / 16.0));
    p.setBrush(kLightSquare);
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 8.0, size / 8.0);
    DrawPiece(p, QRectF(0, 0, size, size), Knight, false, size * 0.86);
    if (mark == 1) {
        // Busy: a dot that walks round the corner ring, one position per frame.
        const double angle = -M_PI / 2 + frame * M_PI / 4;
        // Frame 0 is at the top, and each frame moves the dot 45 degrees clockwise, so 8 frames
        // close the circle. At size 16 the ring's radius is 5.76: frame 0 lies at (8, 2.24) and
        // frame 2 at (13.76, 8).
        const QPointF c(size / 2.0 + size * 0.36 * std::cos(angle), size / 2.0 + size * 0.36 * std::sin(angle));
        p.setPen(Qt::NoPen);
        p.setBrush(kStopRed);
        p.drawEllipse(c, size * 0.13, size * 0.13);
    } else if (mark == 2) {
        // Paused: two bars in the lower right corner.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 150, 0));
        // The bars are laid out on a 32-pixel grid: s is 1 at size 32 and 0.5 at size 16.
        const double s = size / 32.0;
        p.drawRect(QRectF(20 * s, 19 * s, 4 * s, 11 * s));
        p.drawRect(QRectF(26 * s, 19 * s, 4 * s, 11 * s));
    }
    return image;
}

void MakeIcons()
{
    Save(ProgramIcon(32, 0, 0), "icon300");
    Save(ProgramIcon(16, 0, 0), "icon301");
    // The still busy icon uses frame 1, with the dot at the upper right.
    Save(ProgramIcon(32, 1, 1), "icon302");
    Save(ProgramIcon(32, 2, 0), "icon303");
    // One full turn of the dot, written as icon311 to icon318.
    for (int frame = 0; frame < 8; ++frame)
        Save(ProgramIcon(16, 1, frame), QString("icon%1").arg(311 + frame));
}

// The quick-start picture the Help menu opens (gui/shipped/help.png): the keys of the main path.
void MakeQuickStart()
{
    // One row of the picture: a heading across the full width, or a key with its explanation in
    // two columns.
    struct Line {
        const char* keys;  // null: a heading
        const char* text;
    };
    const Line lines[] = {
        {nullptr, "Open and save"},
        {"Ctrl+O", "open a collection (.cp); the File menu also opens the sample compositions"},
        {"Ctrl+S", "save the collection; File > Save as... saves it under another name"},
        {nullptr, "Move through the collection"},
        {"Right / Left", "next / previous problem (also Ctrl+Shift+Right / Left)"},
        {"Ctrl+G", "go to a problem number; Ctrl+Shift+G: choose one from the list"},
        {"Ctrl+F, F3", "find a problem, find the next one; Ctrl+N: new problem"},
        {nullptr, "Solve"},
        {"F5", "solve the problem (the START button)"},
        {"Shift+F5", "find all solutions (a right click on START)"},
        {"Alt+F5", "solve and show the whole main variant (a middle click)"},
        {"Ctrl+F5", "solve, choosing the heuristics first"},
        {"START/STOP", "a click while a solve runs stops it (Problem > Stop solving)"},
        {nullptr, "Set up a position"},
        {"Hand button", "switch position setting on and off (Position menu)"},
        {"Palette", "click a piece (upper row White, lower row Black), then the squares"},
        {"Board", "click a piece to take it, drag it to move it or off the board to remove it"},
        {"Ctrl+V", "paste a FEN code, a problem text or moves; Ctrl+Shift+C copies the FEN"},
        {nullptr, "Language"},
        {"Language/J\u0119zyk", "Polski, English or \u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430"},
    };
    constexpr int kWidth = 760;
    constexpr int kRow = 24;
    constexpr int kMargin = 24;
    constexpr int kKeysWidth = 170;
    // The height follows the number of lines, so a new entry needs no other change: 20 lines give
    // 48 + 40 + 480 + 12 = 580. The extra 4 pixels per heading are not counted here; they come out
    // of the 32 left under the rows, which is enough for eight headings.
    const int height = kMargin * 2 + 40 + kRow * static_cast<int>(std::size(lines)) + 12;
    QImage image = NewImage(kWidth, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont title = GlyphFont(24, true);
    p.setFont(title);
    p.setPen(kInk);
    p.drawText(QRect(kMargin, kMargin, kWidth - 2 * kMargin, 34), Qt::AlignLeft | Qt::AlignVCenter,
        "Brennack \u2013 quick start");
    int y = kMargin + 44;
    for (const Line& line : lines) {
        if (!line.keys) {
            y += 4;
            p.setFont(GlyphFont(16, true));
            p.setPen(kBookBrown);
            p.drawText(QRect(kMargin, y, kWidth - 2 * kMargin, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                QString::fromUtf8(line.text));
        } else {
            p.setFont(GlyphFont(14, true));
            p.setPen(kInk);
            p.drawText(QRect(kMargin + 12, y, kKeysWidth, kRow), Qt::AlignLeft | Qt::AlignVCenter,
                QString::fromUtf8(line.keys));
            p.setFont(GlyphFont(14));
            // The second column starts at 24 + 12 + 170 = 206 and is 530 wide, so it ends at 736,
            // the right margin. Text is not wrapped, so a longer explanation has to fit that
            // width.
            p.drawText(QRect(kMargin + 12 + kKeysWidth, y, kWidth - 2 * kMargin - kKeysWidth - 12, kRow),
                Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(line.text));
        }
        y += kRow;
    }
    p.end();
    Save(image, "help");
}

// Registers a font file with the application and returns the family name by which GlyphFont asks
// for it, or an empty string on failure.
QString LoadFamily(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    // A file that cannot be loaded gives the id -1, for which the list is empty, so the one check
    // below covers both cases.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        std::fprintf(stderr, "cannot load the font %s\n", qPrintable(path));
        return {};
    }
    return families.first();
}

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when it is
    // constructed. With the offscreen plugin the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and text painting need this object, so it exists before the first font is loaded. It
    // also removes Qt's own options from argc and argv, which is why the arguments are counted
    // only afterwards.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [<regular font> [<bold font>]]\n", argv[0]);
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    const QString regular = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const QString bold = argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Both fonts must load before anything is drawn. If either fails, the program ends with 1
    // before it creates the folder or writes a picture; a missing folder argument ends it with 2.
    g_regularFamily = LoadFamily(regular);
    g_boldFamily = LoadFamily(bold);
    if (g_regularFamily.isEmpty() || g_boldFamily.isEmpty())
        return 1;
    // Creates missing parent folders too, and accepts a folder that already exists.
    QDir().mkpath(g_folder);
    // Each call writes its own file names and reads no other call's result, so their order does
    // not matter.
    MakeSquares();
    MakeCoordinateStrips();
    MakePromotionChoosers();
    MakePalette();
    MakeNavigationButtons();
    MakeHandButton();
    MakeOptionsButton();
    MakeSaveButton();
    MakeStartStopButtons();
    MakeTagButton();
    MakeThreadControl();
    MakeSmallMarks();
    MakeIcons();
    MakeQuickStart();
    return 0;
}
