/*
 * Draws each icon as vector shapes on demand and wraps the drawing in a QIcon. Make creates an
 * engine holding just a kind; when Qt asks for the icon, the engine maps a 16x16 logical box onto
 * the target and paintKind draws into it. Painting onto a widget goes through the global pixmap
 * cache where possible, while requests for a pixmap are drawn afresh. Colours for line work are
 * read from the application palette at drawing time, so no icon has to be rebuilt after a palette
 * change.
 */
#include "ui/common/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

namespace icons {
namespace {

// Paints into a 16x16 logical box scaled to the requested size.
void paintKind(QPainter& p, Kind kind)
{
    // Line work takes the palette's text colour, so it reads on light and dark palettes alike.
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    // The helpers below set their own pen and brush but do not restore them, so whatever is drawn
    // after one must set what it needs.
    p.setRenderHint(QPainter::Antialiasing);
    auto circle = [&](QColor fill) {
        // The light spot sits up and left of the circle's centre (8, 8), which makes the disc look
        // rounded.
        QRadialGradient g(QPointF(6, 5), 9);
        g.setColorAt(0, fill.lighter(150));
        g.setColorAt(1, fill);
        p.setBrush(g);
        p.setPen(QPen(fill.darker(160), 0.8));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    };
    auto glyph = [&](const QString& text, QColor colour, qreal size) {
        QFont f = p.font();
        f.setBold(true);
        // The size is in units of the 16x16 box, as the painter is already scaled: 11 comes out as
        // 22 pixels in a 32-pixel icon.
        f.setPixelSize(qRound(size));
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
    };
    auto arrow = [&](bool up, QColor colour) {
        QPainterPath path;
        if (up) {
            path.moveTo(8, 1.5);
            path.lineTo(14, 8);
            path.lineTo(10.5, 8);
            path.lineTo(10.5, 14.5);
            path.lineTo(5.5, 14.5);
            path.lineTo(5.5, 8);
            path.lineTo(2, 8);
        } else {
            path.moveTo(8, 14.5);
            path.lineTo(14, 8);
            path.lineTo(10.5, 8);
            path.lineTo(10.5, 1.5);
            path.lineTo(5.5, 1.5);
            path.lineTo(5.5, 8);
            path.lineTo(2, 8);
        }
        path.closeSubpath();
        p.setBrush(colour);
        p.setPen(QPen(colour.darker(170), 0.8));
        p.drawPath(path);
    };
    auto sheet = [&]() {
        p.setPen(QPen(QColor(80, 80, 80), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
    };
    auto folder = [&]() {
        p.setPen(QPen(QColor(150, 110, 0), 0.8));
        p.setBrush(QColor(250, 205, 60));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 3, 5, 2));
    };
    auto plug = [&](bool connected) {
        p.setPen(QPen(ink, 1.2));
        p.setBrush(QColor(120, 120, 130));
        if (connected) {
            // The halves span x 2 to 8 and 8 to 14, so they touch in the middle; the separated
            // plug below leaves a gap from 6 to 10 for the red stroke.
            p.drawRoundedRect(QRectF(2, 6, 6, 4), 1, 1);
            p.drawRoundedRect(QRectF(8, 6, 6, 4), 1, 1);
            p.drawLine(QPointF(0.5, 8), QPointF(2, 8));
            p.drawLine(QPointF(14, 8), QPointF(15.5, 8));
        } else {
            p.drawRoundedRect(QRectF(1, 6, 5, 4), 1, 1);
            p.drawRoundedRect(QRectF(10, 6, 5, 4), 1, 1);
            p.setPen(QPen(QColor(200, 40, 40), 1.2));
            p.drawLine(QPointF(7, 5), QPointF(9, 11));
        }
    };
    auto triangle = [&](bool up) {
        QPainterPath path;
        if (up) {
            path.moveTo(8, 4);
            path.lineTo(12.5, 11);
            path.lineTo(3.5, 11);
        } else {
            path.moveTo(8, 12);
            path.lineTo(12.5, 5);
            path.lineTo(3.5, 5);
        }
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(path);
    };
    auto person = [&](QPointF at, qreal scale, QColor colour) {
        p.setPen(QPen(colour.darker(160), 0.7));
        p.setBrush(colour);
        // The point given lies just below the neck. For scale 1.2 at y 9.5, the head starts at 9.5
        // - 7.2 = 2.3 and the body ends at 9.5 - 1.2 + 7.2 = 15.5, inside the box.
        p.drawEllipse(QRectF(at.x() - 2.2 * scale, at.y() - 6 * scale, 4.4 * scale, 4.4 * scale));
        p.drawRoundedRect(QRectF(at.x() - 3.5 * scale, at.y() - 1 * scale, 7 * scale, 6 * scale), 2 * scale,
                          2 * scale);
    };

    switch (kind) {
    case Kind::Program:
        p.setPen(QPen(QColor(20, 60, 120), 0.8));
        p.setBrush(QColor(40, 100, 190));
        p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
        glyph(QStringLiteral("Q"), Qt::white, 11);
        break;
    case Kind::TrayDisconnected:
        circle(QColor(210, 30, 30));
        glyph(QStringLiteral("?"), Qt::white, 11);
        break;
    case Kind::TrayGreen:
        circle(QColor(30, 170, 50));
        break;
    case Kind::TrayYellow:
        circle(QColor(235, 190, 20));
        break;
    case Kind::TrayRed:
        circle(QColor(210, 30, 30));
        break;
    case Kind::Activate:
        circle(QColor(30, 170, 50));
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 3.5), QPointF(8, 8));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. From
        // 120 the arc sweeps 300 degrees to 420, that is 60, leaving a gap at the top for the
        // vertical stroke.
        p.drawArc(QRectF(4, 4.5, 8, 8), 120 * 16, 300 * 16);
        break;
    case Kind::Lock:
        p.setPen(QPen(ink, 1.6));
        p.setBrush(Qt::NoBrush);
        // The upper half of an ellipse centred at y 6, so its ends meet the two straight legs. The
        // body is drawn afterwards and covers their lower ends.
        p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 6), QPointF(11.5, 7.5));
        p.setPen(QPen(QColor(140, 100, 0), 0.8));
        p.setBrush(QColor(230, 180, 40));
        p.drawRoundedRect(QRectF(3, 7, 10, 7.5), 1.5, 1.5);
        break;
    case Kind::Settings: {
        p.setPen(QPen(QColor(70, 70, 80), 0.8));
        p.setBrush(QColor(150, 150, 165));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(8, 8);
            t.rotate(i * 45);
            // Each tooth reaches from 3.5 to 7.5 units off the centre, and the disc has a radius
            // of 5.5, so they overlap and leave no gap. Turning by 45 degrees eight times closes
            // the circle.
            gear.addPolygon(t.map(QPolygonF(QRectF(-1.4, -7.5, 2.8, 4))));
        }
        gear.addEllipse(QRectF(2.5, 2.5, 11, 11));
        // With the default odd-even rule the overlaps would turn into holes. simplified() then
        // merges the shapes, so the pen follows the outer outline only.
        gear.setFillRule(Qt::WindingFill);
        p.drawPath(gear.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
        break;
    }
    case Kind::Users:
        person(QPointF(8, 9.5), 1.2, QColor(60, 120, 210));
        break;
    case Kind::Groups:
        // The two paler figures come first so that the front one overlaps them.
        person(QPointF(5, 9), 0.9, QColor(120, 170, 230));
        person(QPointF(11, 9), 0.9, QColor(120, 170, 230));
        person(QPointF(8, 11), 1.0, QColor(60, 120, 210));
        break;
    case Kind::About:
        circle(QColor(40, 100, 190));
        glyph(QStringLiteral("i"), Qt::white, 11);
        break;
    case Kind::LogicalNames:
        sheet();
        glyph(QStringLiteral("/"), QColor(40, 100, 190), 11);
        break;
    case Kind::PhysicalNames:
        sheet();
        glyph(QStringLiteral("C"), QColor(150, 60, 20), 9);
        break;
    case Kind::Sort:
        p.setPen(QPen(ink, 1.2));
        for (int i = 0; i < 3; ++i) {
            // The lines lie at y 4, 8 and 12 and end at x 8, 10.5 and 13, each longer than the one
            // above.
            p.drawLine(QPointF(2, 4 + i * 4), QPointF(8 + i * 2.5, 4 + i * 4));
        }
        triangle(false);
        break;
    // Nothing is drawn, but the icon is not null: it still yields a transparent pixmap of the
    // requested size.
    case Kind::RowNone:
    case Kind::SortNone:
        break;
    case Kind::RowFolder:
        folder();
        break;
    case Kind::RowUpload:
        arrow(true, QColor(40, 170, 60));
        break;
    case Kind::RowDownload:
        arrow(false, QColor(210, 40, 40));
        break;
    case Kind::RowLoggedIn:
        plug(true);
        break;
    case Kind::RowNotLoggedIn:
        plug(false);
        break;
    case Kind::SortUp:
        triangle(true);
        break;
    case Kind::SortDown:
        triangle(false);
        break;
    }
}

class DrawnIconEngine : public QIconEngine
{
public:
    explicit DrawnIconEngine(Kind kind) : m_kind(kind) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // A list draws its row images many times a second: each size and look is drawn once and
        // then copied, where the copy lands on whole pixels.
        if (painter->worldTransform().type() > QTransform::TxTranslate || painter->device() == nullptr) {
            draw(*painter, rect, mode);
            return;
        }
        const qreal scale = painter->device()->devicePixelRatio();
        // The line work follows the palette, so its ink is part of the key.
        const QString key = QStringLiteral("quarrow-icon-%1-%2x%3-%4-%5-%6")
                                .arg(static_cast<int>(m_kind))
                                .arg(rect.width())
                                .arg(rect.height())
                                .arg(mode == QIcon::Disabled ? 1 : 0)
                                .arg(qRound(scale * 100))
                                .arg(QGuiApplication::palette().color(QPalette::WindowText).rgba());
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = drawnPixmap(rect.size(), mode, scale);
            QPixmapCache::insert(key, drawn);
        }
        painter->drawPixmap(rect, drawn);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return drawnPixmap(size, mode, scale);
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(m_kind); }

private:
    void draw(QPainter& painter, const QRect& rect, QIcon::Mode mode) const
    {
        // The painter may be the caller's own, so its transform, opacity, pen and font have to be
        // put back afterwards.
        painter.save();
        // Translating before scaling keeps the offset in the caller's units; the other way round,
        // it would be multiplied by the icon scale.
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / 16.0, rect.height() / 16.0);
        if (mode == QIcon::Disabled) {
            painter.setOpacity(0.35);
        }
        paintKind(painter, m_kind);
        painter.restore();
    }

    QPixmap drawnPixmap(const QSize& size, QIcon::Mode mode, qreal scale) const
    {
        // Holds device pixels: size 16x16 at scale 1.5 gives 24x24. Setting the ratio before the
        // painter opens lets draw keep using the logical 16x16.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        // A new pixmap's content is undefined, so it must be cleared for the unpainted parts to be
        // see-through.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        draw(p, QRect(QPoint(0, 0), size), mode);
        return pm;
    }

    Kind m_kind;
};

} // namespace

QIcon Make(Kind kind)
{
    // QIcon takes ownership of the engine.
    return QIcon(new DrawnIconEngine(kind));
}

QIcon RowImage(int index)
{
    // The position in this table is the image number, so its order matters, not the enum's values:
    // 2 gives RowUpload.
    static const Kind rows[] = {Kind::RowNone,     Kind::RowFolder,   Kind::RowUpload,
                                Kind::RowDownload, Kind::RowLoggedIn, Kind::RowNotLoggedIn};
    if (index < 0 || index >= static_cast<int>(std::size(rows))) {
        return {};
    }
    return Make(rows[index]);
}

} // namespace icons
