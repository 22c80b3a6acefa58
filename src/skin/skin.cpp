#include "skin/skin.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace vetrolet::skin {

namespace {

// The palette of the skin.
const QColor ink(27, 32, 38);
const QColor body_top(246, 247, 249);
const QColor body_bottom(221, 226, 233);
const QColor body_edge(64, 74, 86);
const QColor amber(246, 160, 52);
const QColor amber_dark(214, 112, 24);
const QColor steel(58, 104, 158);
const QColor steel_dark(34, 70, 114);
const QColor graphite(44, 52, 62);
const QColor graphite_dark(26, 31, 38);

QImage blank(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A window background: every pixel that is at least half covered takes its colour, fully
// opaque; the rest becomes the colour key. A covered pixel that happens to be the key colour is
// moved off it, so that no hole appears inside the window.
QImage flatten_to_key(const QImage& layer) {
    QImage out(layer.size(), QImage::Format_RGB32);
    const QImage src = layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = src.width();
    const int height = src.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(in[x]) < 128) {
                o[x] = KEY_COLOUR;
            } else {
                const QRgb straight = qAlpha(in[x]) == 255 ? in[x] : qUnpremultiply(in[x]);
                QRgb c = qRgb(qRed(straight), qGreen(straight), qBlue(straight));
                if (c == (KEY_COLOUR & 0xffffffu) + 0xff000000u) c = qRgb(129, 128, 128);
                o[x] = c;
            }
        }
    }
    return out;
}

QPainterPath rounded(const QRectF& r, qreal tl, qreal tr, qreal br, qreal bl) {
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QFont face(int pixel_size, bool bold = true, const QString& family = "Liberation Sans") {
    QFont f(family);
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A card: a soft shadow, a light face and a thin edge.
void card(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom, const QColor& edge) {
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14 * (4 - i)));
        p.drawRoundedRect(r.adjusted(-i + 1, -i + 2, i - 1, i), radius + i, radius + i);
    }
    p.setBrush(vertical(r, top, bottom));
    p.setPen(QPen(edge, 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
}

// The sunset over the city at the left of the main window.
void draw_hero(QPainter& p, const QRectF& area) {
    const QPainterPath frame = rounded(area, 12, 12, 12, 12);
    p.save();
    p.setClipPath(frame);
    const qreal horizon = area.top() + area.height() * 0.58;

    QLinearGradient sky(area.topLeft(), QPointF(area.left(), horizon));
    sky.setColorAt(0.0, QColor(20, 28, 58));
    sky.setColorAt(0.45, QColor(86, 48, 110));
    sky.setColorAt(0.78, QColor(228, 104, 78));
    sky.setColorAt(1.0, QColor(255, 196, 110));
    p.fillRect(area, sky);

    // Stars in the upper sky, from a fixed sequence so that every run draws the same picture.
    unsigned seed = 7;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 42; ++i) {
        const qreal x = area.left() + next(static_cast<unsigned>(area.width()));
        const qreal y = area.top() + next(static_cast<unsigned>((horizon - area.top()) * 0.45));
        p.setBrush(QColor(255, 255, 255, 60 + static_cast<int>(next(150))));
        const qreal s = next(3) == 0 ? 1.6 : 1.0;
        p.drawEllipse(QPointF(x, y), s * 0.6, s * 0.6);
    }

    // The sun, cut by the stripes of a hot evening.
    const QPointF sun(area.center().x() + 14, horizon - 34);
    QRadialGradient glow(sun, 120);
    glow.setColorAt(0, QColor(255, 214, 120, 150));
    glow.setColorAt(1, QColor(255, 150, 90, 0));
    p.setBrush(glow);
    p.drawEllipse(sun, 120, 120);
    QPainterPath disc;
    disc.addEllipse(sun, 58, 58);
    QPainterPath stripes;
    for (int i = 0; i < 6; ++i) {
        const qreal y = sun.y() + 6 + i * 9;
        stripes.addRect(QRectF(sun.x() - 60, y, 120, 1.5 + i * 0.9));
    }
    QLinearGradient sun_fill(QPointF(sun.x(), sun.y() - 58), QPointF(sun.x(), sun.y() + 58));
    sun_fill.setColorAt(0, QColor(255, 236, 150));
    sun_fill.setColorAt(1, QColor(247, 106, 72));
    p.setBrush(sun_fill);
    p.drawPath(disc.subtracted(stripes));

    // Far hills and the skyline.
    QPainterPath hills;
    hills.moveTo(area.left(), horizon);
    hills.cubicTo(area.left() + 50, horizon - 30, area.left() + 90, horizon - 8, area.left() + 130, horizon - 18);
    hills.cubicTo(area.left() + 170, horizon - 28, area.left() + 210, horizon - 6, area.right(), horizon - 20);
    hills.lineTo(area.right(), horizon);
    hills.closeSubpath();
    p.setBrush(QColor(122, 60, 110));
    p.drawPath(hills);

    const QColor building(46, 30, 66);
    struct Tower { qreal x, w, h; };
    const std::array<Tower, 14> towers{{{0, 18, 40}, {16, 14, 62}, {29, 20, 48}, {50, 12, 88}, {61, 22, 70},
                                        {84, 16, 104}, {99, 24, 58}, {124, 14, 80}, {137, 20, 126}, {158, 18, 74},
                                        {177, 26, 92}, {204, 14, 60}, {219, 20, 84}, {240, 30, 50}}};
    for (const Tower& t : towers) {
        const QRectF r(area.left() + t.x, horizon - t.h, t.w, t.h);
        p.setBrush(building);
        p.drawRect(r);
        if (t.h > 100) p.drawRect(QRectF(r.center().x() - 1, r.top() - 14, 2, 14));
        for (qreal wy = r.top() + 5; wy < r.bottom() - 4; wy += 7) {
            for (qreal wx = r.left() + 3; wx < r.right() - 3; wx += 5) {
                if (next(5) == 0) {
                    p.setBrush(QColor(255, 206, 120, 120 + static_cast<int>(next(120))));
                    p.drawRect(QRectF(wx, wy, 2, 3));
                }
            }
        }
    }

    // The road running into the sunset.
    const QRectF ground(area.left(), horizon, area.width(), area.bottom() - horizon);
    p.fillRect(ground, vertical(ground, QColor(38, 26, 52), QColor(16, 14, 24)));
    const qreal vx = area.center().x() + 14;
    QPainterPath road;
    road.moveTo(vx - 4, horizon);
    road.lineTo(vx + 4, horizon);
    road.lineTo(area.right() + 20, area.bottom());
    road.lineTo(area.left() - 20, area.bottom());
    road.closeSubpath();
    p.setBrush(vertical(ground, QColor(70, 56, 84), QColor(34, 32, 44)));
    p.drawPath(road);
    p.setPen(QPen(QColor(255, 186, 90, 200), 1.2));
    p.drawLine(QPointF(vx - 4, horizon), QPointF(area.left() - 20, area.bottom()));
    p.drawLine(QPointF(vx + 4, horizon), QPointF(area.right() + 20, area.bottom()));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        const qreal t0 = std::pow(i / 9.0, 1.8), t1 = std::pow((i + 0.5) / 9.0, 1.8);
        const qreal y0 = horizon + t0 * ground.height(), y1 = horizon + t1 * ground.height();
        const qreal w0 = 0.6 + t0 * 4, w1 = 0.6 + t1 * 4;
        QPolygonF dash;
        dash << QPointF(vx - w0 / 2, y0) << QPointF(vx + w0 / 2, y0) << QPointF(vx + w1 / 2, y1) << QPointF(vx - w1 / 2, y1);
        p.setBrush(QColor(255, 226, 150));
        p.drawPolygon(dash);
    }

    // Palms at both sides.
    auto palm = [&](qreal x, qreal base, qreal height, qreal lean) {
        const QColor dark(18, 12, 26);
        const QPointF top(x + lean, base - height);
        QPainterPath trunk;
        trunk.moveTo(x - 4, base);
        trunk.quadTo(x + lean * 0.15 - 3, base - height * 0.5, top.x() - 1.5, top.y());
        trunk.lineTo(top.x() + 1.5, top.y());
        trunk.quadTo(x + lean * 0.15 + 3, base - height * 0.5, x + 4, base);
        trunk.closeSubpath();
        p.setBrush(dark);
        p.drawPath(trunk);
        // Each frond is a tapered leaf along a drooping curve.
        const std::array<std::pair<qreal, qreal>, 9> fronds{{{-178, 40}, {-150, 44}, {-122, 34}, {-95, 26}, {-70, 34},
                                                             {-35, 44}, {-5, 40}, {160, 30}, {20, 30}}};
        for (const auto& [angle, length] : fronds) {
            const qreal rad = angle * M_PI / 180;
            const QPointF dir(std::cos(rad), std::sin(rad));
            const QPointF tip = top + QPointF(dir.x() * length, dir.y() * length * 0.45 + length * 0.42);
            const QPointF ctrl = top + QPointF(dir.x() * length * 0.55, dir.y() * length * 0.5 - length * 0.22);
            QPolygonF upper, lower;
            for (int i = 0; i <= 16; ++i) {
                const qreal t = i / 16.0;
                const QPointF pt = (1 - t) * (1 - t) * top + 2 * (1 - t) * t * ctrl + t * t * tip;
                const QPointF tangent = 2 * (1 - t) * (ctrl - top) + 2 * t * (tip - ctrl);
                const qreal len = std::hypot(tangent.x(), tangent.y());
                const QPointF normal = len > 0 ? QPointF(-tangent.y() / len, tangent.x() / len) : QPointF();
                const qreal w = 4.2 * std::sin(M_PI * std::min(1.0, t * 1.15)) + 0.4;
                upper << pt + normal * w;
                lower.prepend(pt - normal * w * 0.6);
            }
            p.drawPolygon(upper + lower);
        }
        p.drawEllipse(top, 4, 3);
    };
    palm(area.left() + 30, area.bottom() - 40, 170, 16);
    palm(area.right() - 22, area.bottom() - 30, 200, -20);
    palm(area.right() - 60, horizon + 10, 90, -8);

    // The name of the site over a dark band at the bottom.
    const QRectF band(area.left(), area.bottom() - 64, area.width(), 64);
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(10, 10, 20, 0));
    shade.setColorAt(0.45, QColor(10, 10, 20, 150));
    shade.setColorAt(1, QColor(10, 10, 20, 200));
    p.fillRect(band, shade);
    QFont title = face(31, true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    QPainterPath word;
    const QFontMetricsF tm(title);
    const QString name = "VETROLET";
    word.addText(area.center().x() - tm.horizontalAdvance(name) / 2, band.bottom() - 26, title, name);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(word.translated(1.5, 2));
    QLinearGradient gold(QPointF(0, band.bottom() - 50), QPointF(0, band.bottom() - 26));
    gold.setColorAt(0, QColor(255, 236, 170));
    gold.setColorAt(1, QColor(247, 150, 46));
    p.setBrush(gold);
    p.drawPath(word);
    QFont sub = face(11, true);
    sub.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    p.setFont(sub);
    p.setPen(QColor(255, 255, 255, 215));
    p.drawText(QRectF(band.left(), band.bottom() - 22, band.width(), 14), Qt::AlignCenter, "MOD INSTALLER");
    p.restore();

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 24, 32, 200), 1.5));
    p.drawPath(frame);
}

// The emblem: a stylised V in a ring.
void draw_emblem(QPainter& p, const QPointF& centre, qreal radius, const QColor& ring, const QColor& mark) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, radius * 0.12));
    p.drawEllipse(centre, radius * 0.9, radius * 0.9);
    QPainterPath v;
    const qreal r = radius;
    v.moveTo(centre + QPointF(-0.58 * r, -0.48 * r));
    v.lineTo(centre + QPointF(-0.30 * r, -0.48 * r));
    v.lineTo(centre + QPointF(0, 0.22 * r));
    v.lineTo(centre + QPointF(0.30 * r, -0.48 * r));
    v.lineTo(centre + QPointF(0.58 * r, -0.48 * r));
    v.lineTo(centre + QPointF(0.1 * r, 0.58 * r));
    v.lineTo(centre + QPointF(-0.1 * r, 0.58 * r));
    v.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawPath(v);
}

struct ButtonLook {
    QColor top, bottom, edge, text;
};

ButtonLook look_of(Button button, bool hover) {
    switch (button) {
        case Button::Install:
        case Button::Delete:
        case Button::Finish:
            return hover ? ButtonLook{QColor(255, 190, 80), QColor(238, 118, 16), QColor(160, 74, 6), Qt::white}
                         : ButtonLook{amber, amber_dark, QColor(150, 74, 8), Qt::white};
        case Button::Exit:
        case Button::Close:
            return hover ? ButtonLook{QColor(236, 104, 84), QColor(190, 48, 34), QColor(120, 24, 16), Qt::white}
                         : ButtonLook{QColor(96, 106, 118), graphite, graphite_dark, Qt::white};
        case Button::Browse:
            return hover ? ButtonLook{QColor(104, 156, 214), QColor(56, 108, 168), QColor(24, 58, 100), Qt::white}
                         : ButtonLook{steel, steel_dark, QColor(20, 44, 76), Qt::white};
    }
    return {};
}

void button_face(QPainter& p, const QRectF& r, const ButtonLook& look, bool hover, qreal radius) {
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(look.top.red(), look.top.green(), look.top.blue(), 90));
        p.drawRoundedRect(r, radius + 1, radius + 1);
    }
    const QRectF face_rect = r.adjusted(1, 1, -1, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(face_rect.translated(0, 1.2), radius, radius);
    p.setBrush(vertical(face_rect, look.top, look.bottom));
    p.setPen(QPen(look.edge, 1));
    p.drawRoundedRect(face_rect, radius, radius);
    // The gloss of the upper half.
    QRectF gloss = face_rect.adjusted(1.5, 1.5, -1.5, -face_rect.height() / 2);
    QLinearGradient shine(gloss.topLeft(), gloss.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, hover ? 120 : 90));
    shine.setColorAt(1, QColor(255, 255, 255, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(gloss, radius - 1.5, radius - 1.5);
    if (hover) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.drawRoundedRect(face_rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void button_text(QPainter& p, const QRectF& r, const QString& text, const QColor& colour, int pixel_size) {
    QFont f = face(pixel_size, true);
    while (QFontMetricsF(f).horizontalAdvance(text) > r.width() - 8 && f.pixelSize() > 8) f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(r.translated(0, 1), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}


}  // namespace

void install_font_substitutions() {
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitutions("Comic Sans MS", {"DejaVu Sans", "Liberation Sans"});
}

QFont design_font(const QString& family, int height, bool bold) {
    QFont f(family);
    // A positive height counts the internal leading; Arial's cell is 1.117 of its em.
    f.setPixelSize(height < 0 ? -height : std::max(1, static_cast<int>(std::lround(height / 1.117))));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

namespace {

// The weave: white lines rising at 45 degrees, 9 pixels apart (x + y a multiple of 9). The
// pattern repeats every 9 pixels both ways, so one tile drawn with its neighbours' lines, and
// repeated from the origin, covers any area at once.
QImage weave_tile() {
    constexpr int PERIOD = 9;
    QImage tile = blank(QSize(PERIOD, PERIOD));
    QPainter p(&tile);
    smooth(p);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (int k = -1; k <= 3; ++k) p.drawLine(QPointF(k * PERIOD - 2 * PERIOD, 2 * PERIOD), QPointF(k * PERIOD + 2 * PERIOD, -2 * PERIOD));
    return tile;
}

}  // namespace

QImage main_background() {
    QImage layer = blank(QSize(800, 600));
    QPainter p(&layer);
    smooth(p);
    const QRectF body(0, 0, 800, 600);
    const QPainterPath shape = rounded(body, 18, 18, 18, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(body, body_top, body_bottom));
    p.drawPath(shape);

    // A faint diagonal weave over the body.
    p.save();
    p.setClipPath(shape);
    p.fillRect(body, QBrush(weave_tile()));
    p.restore();

    draw_hero(p, QRectF(14, 14, 252, 436));

    // The tray of the folder row and of the finishing offers.
    card(p, QRectF(14, 458, 420, 114), 10, QColor(236, 240, 245), QColor(224, 230, 237), QColor(170, 182, 196));
    // A thin accent along the top of the tray.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(amber.red(), amber.green(), amber.blue(), 210));
    p.drawRoundedRect(QRectF(30, 458.5, 120, 2.5), 1, 1);

    // The emblem in the free right column, faint.
    draw_emblem(p, QPointF(706, 300), 62, QColor(60, 80, 100, 26), QColor(60, 80, 100, 22));

    // Footer line above the version and the site link.
    QLinearGradient rule(QPointF(640, 0), QPointF(790, 0));
    rule.setColorAt(0, QColor(64, 74, 86, 0));
    rule.setColorAt(0.3, QColor(64, 74, 86, 110));
    rule.setColorAt(1, QColor(64, 74, 86, 0));
    p.fillRect(QRectF(640, 553, 150, 1), rule);

    // The body's edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(body_edge, 2));
    p.drawPath(rounded(body.adjusted(1, 1, -1, -1), 17, 17, 17, 0));
    p.setPen(QPen(QColor(255, 255, 255, 190), 1));
    p.drawPath(rounded(body.adjusted(2.5, 2.5, -2.5, -2.5), 15.5, 15.5, 15.5, 0));
    p.end();
    return flatten_to_key(layer);
}

QImage strip_background() {
    QImage image = blank(QSize(172, 600));
    QPainter p(&image);
    smooth(p);
    const QRectF panel(0, 0, 170, 600);
    const QPainterPath shape = rounded(panel, 0, 18, 18, 0);
    p.setPen(Qt::NoPen);
    QLinearGradient across(panel.topLeft(), panel.topRight());
    across.setColorAt(0, graphite_dark);
    across.setColorAt(0.2, graphite);
    across.setColorAt(0.8, graphite);
    across.setColorAt(1, graphite_dark);
    p.setBrush(across);
    p.drawPath(shape);
    // Sprocket holes of a film strip along both edges.
    for (int y = 14; y < 590; y += 18) {
        for (qreal x : {5.0, 156.0}) {
            p.setBrush(QColor(12, 14, 18));
            p.drawRoundedRect(QRectF(x, y, 9, 10), 2, 2);
            p.setBrush(QColor(255, 255, 255, 22));
            p.drawRoundedRect(QRectF(x, y + 8, 9, 2), 1, 1);
        }
    }
    // Lighter wells behind the four screenshot slots.
    for (int top : {40, 175, 310, 445}) {
        p.setBrush(QColor(255, 255, 255, 14));
        p.setPen(QPen(QColor(255, 255, 255, 26), 1));
        p.drawRoundedRect(QRectF(21.5, top - 3.5, 123, 123), 6, 6);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(12, 14, 18), 2));
    p.drawPath(rounded(panel.adjusted(-2, 1, -1, -1), 0, 17, 17, 0));
    p.end();
    return image;
}

QImage field_frame() {
    QImage image = blank(QSize(297, 33));
    QPainter p(&image);
    smooth(p);
    const QRectF r(1, 2, 295, 29);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawRoundedRect(r.translated(0, 1), 6, 6);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(138, 150, 164), 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(QPen(QColor(0, 0, 0, 28), 2));
    p.drawLine(QPointF(6, 4), QPointF(290, 4));
    // A folder sign before the path.
    p.setPen(Qt::NoPen);
    p.setBrush(amber_dark);
    p.drawRoundedRect(QRectF(3.5, 11, 5, 3), 1, 1);
    p.setBrush(amber);
    p.drawRoundedRect(QRectF(3.5, 12.5, 10, 8), 1.5, 1.5);
    p.end();
    return image;
}

QImage info_panel() {
    QImage image = blank(QSize(188, 101));
    QPainter p(&image);
    smooth(p);
    card(p, QRectF(2, 1, 184, 97), 8, QColor(255, 255, 255), QColor(238, 242, 247), QColor(176, 188, 202));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawRoundedRect(QRectF(7, 5, 3, 89), 1.5, 1.5);
    p.end();
    return image;
}

QImage vehicle_panel() {
    QImage image = blank(QSize(345, 145));
    QPainter p(&image);
    smooth(p);
    card(p, QRectF(2, 1, 341, 141), 10, QColor(255, 255, 255), QColor(236, 240, 245), QColor(168, 180, 196));
    // The well of the vehicle's picture, which lies in it exactly (its control stands at 136, 17
    // of the panel and draws the picture from its top left corner).
    const QRectF well(134.5, 15.5, 187, 115);
    p.setBrush(vertical(well, QColor(222, 228, 236), QColor(200, 208, 218)));
    p.setPen(QPen(QColor(160, 172, 188), 1));
    p.drawRoundedRect(well, 5, 5);
    draw_emblem(p, well.center(), 30, QColor(120, 136, 156, 60), QColor(120, 136, 156, 50));
    // An accent under the heading.
    p.setPen(Qt::NoPen);
    p.setBrush(amber);
    p.drawRoundedRect(QRectF(34, 44, 86, 2), 1, 1);
    p.end();
    return image;
}

QImage name_panel() {
    QImage image = blank(QSize(337, 41));
    QPainter p(&image);
    smooth(p);
    card(p, QRectF(2, 1, 333, 37), 9, QColor(255, 255, 255), QColor(236, 240, 245), QColor(168, 180, 196));
    p.setPen(Qt::NoPen);
    p.setBrush(amber);
    p.drawRoundedRect(QRectF(6, 7, 3, 24), 1.5, 1.5);
    p.end();
    return image;
}

QSize button_size(Button button) {
    switch (button) {
        case Button::Browse:
        case Button::Exit: return {57, 33};
        case Button::Install:
        case Button::Delete:
        case Button::Finish: return {97, 33};
        case Button::Close: return {57, 25};
    }
    return {};
}

QImage button(Button which, const QString& caption, bool hover) {
    const QSize size = button_size(which);
    QImage image = blank(size);
    QPainter p(&image);
    smooth(p);
    const ButtonLook look = look_of(which, hover);
    const QRectF r(0, 0, size.width(), size.height());
    button_face(p, r, look, hover, which == Button::Close ? 5 : 7);
    button_text(p, r.adjusted(0, -1, 0, -1), caption, look.text, which == Button::Close ? 11 : 13);
    p.end();
    return image;
}

QImage change_button(bool hover) {
    QImage image = blank(QSize(97, 25));
    QPainter p(&image);
    smooth(p);
    const ButtonLook look = hover ? ButtonLook{QColor(90, 140, 200), steel_dark, QColor(20, 44, 76), Qt::white}
                                  : ButtonLook{QColor(244, 247, 250), QColor(208, 216, 226), QColor(140, 154, 172), ink};
    // The caption stands at the top of its label, as a label draws it: the face fits around it.
    button_face(p, QRectF(0, 0, 97, 20), look, hover, 10);
    p.end();
    return image;
}

QImage arrow(bool up, bool hover) {
    QImage image = blank(QSize(35, 33));
    QPainter p(&image);
    smooth(p);
    const ButtonLook look = hover ? ButtonLook{QColor(255, 205, 110), QColor(244, 142, 40), QColor(170, 84, 10), Qt::white}
                                  : ButtonLook{QColor(92, 104, 120), QColor(50, 60, 72), QColor(12, 14, 18), Qt::white};
    const QRectF r(2, 1, 31, 31);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(r.translated(0, 1.2));
    p.setBrush(vertical(r, look.top, look.bottom));
    p.setPen(QPen(look.edge, 1));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(255, 255, 255, hover ? 150 : 70), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
    QPainterPath chevron;
    const QPointF c = r.center();
    const qreal d = up ? -1 : 1;
    chevron.moveTo(c.x() - 8, c.y() - 3.5 * d);
    chevron.lineTo(c.x(), c.y() + 4.5 * d);
    chevron.lineTo(c.x() + 8, c.y() - 3.5 * d);
    p.setPen(QPen(look.text, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);
    p.end();
    return image;
}

QImage flag(Flag which) {
    QImage image(25, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    const auto bands = [&](std::initializer_list<QColor> colours, bool vertical_bands) {
        const int n = static_cast<int>(colours.size());
        int i = 0;
        for (const QColor& c : colours) {
            if (vertical_bands) {
                p.fillRect(QRect(25 * i / n, 0, 25 * (i + 1) / n - 25 * i / n, 17), c);
            } else {
                p.fillRect(QRect(0, 17 * i / n, 25, 17 * (i + 1) / n - 17 * i / n), c);
            }
            ++i;
        }
    };
    switch (which) {
        case Flag::Russia: bands({Qt::white, QColor(0, 57, 166), QColor(213, 43, 30)}, false); break;
        case Flag::France: bands({QColor(0, 35, 149), Qt::white, QColor(237, 41, 57)}, true); break;
        case Flag::Italy: bands({QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}, true); break;
        case Flag::Germany: bands({Qt::black, QColor(221, 0, 0), QColor(255, 206, 0)}, false); break;
        case Flag::England: {
            p.setRenderHint(QPainter::Antialiasing);
            p.fillRect(image.rect(), QColor(1, 33, 105));
            p.setPen(QPen(Qt::white, 4));
            p.drawLine(QPointF(0, 0), QPointF(25, 17));
            p.drawLine(QPointF(25, 0), QPointF(0, 17));
            p.setPen(QPen(QColor(200, 16, 46), 1.3));
            p.drawLine(QPointF(0, 0), QPointF(25, 17));
            p.drawLine(QPointF(25, 0), QPointF(0, 17));
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRect(10, 0, 5, 17), Qt::white);
            p.fillRect(QRect(0, 6, 25, 5), Qt::white);
            p.fillRect(QRect(11, 0, 3, 17), QColor(200, 16, 46));
            p.fillRect(QRect(0, 7, 25, 3), QColor(200, 16, 46));
            break;
        }
    }
    p.setPen(QColor(0, 0, 0, 90));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, 24, 16));
    p.end();
    return image;
}

QImage check_box(QSize size, bool checked, bool hover) {
    QImage image = blank(size);
    QPainter p(&image);
    smooth(p);
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1.5, 1.5, -1.5, -1.5);
    p.setBrush(vertical(r, Qt::white, QColor(colour::silver).lighter(hover ? 112 : 104)));
    p.setPen(QPen(hover ? amber_dark : QColor(120, 132, 148), 1));
    p.drawRoundedRect(r, 3, 3);
    if (checked) {
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.52);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.74);
        tick.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.26);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(amber_dark, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.end();
    return image;
}

QImage frame_template(int k) {
    // Alpha of the four bands, from the picture outwards.
    static constexpr std::array<int, 4> top{131, 100, 61, 29};
    static constexpr std::array<int, 4> left{130, 99, 60, 28};
    static constexpr std::array<int, 6> right{151, 137, 113, 74, 38, 16};
    static constexpr std::array<int, 6> bottom{150, 137, 111, 73, 37, 15};
    // Where two bands meet their product fades to the outer corner; the band ends ramp from the
    // corner's strength to the band's own, so the ring has no seams.
    constexpr double blend = 197.0;
    const auto ramp = [](int i, int n, double from, double to) { return from + (to - from) * (i + 0.5) / n; };
    struct Size { int w, h; };
    static constexpr std::array<Size, 17> sizes{{{0, 0}, {4, 4}, {6, 4}, {1, 4}, {4, 4}, {6, 4}, {4, 6}, {6, 6}, {4, 1},
                                                 {6, 1}, {4, 4}, {6, 5}, {4, 6}, {6, 6}, {1, 6}, {4, 6}, {6, 6}}};
    if (k < 1 || k > 16) return {};
    const Size s = sizes[static_cast<std::size_t>(k)];
    QImage image(s.w, s.h, QImage::Format_ARGB32);
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            double a = 0;
            const auto idx = [](int v) { return static_cast<std::size_t>(v); };
            switch (k) {
                case 1: a = top[idx(3 - y)] * left[idx(3 - x)] / blend; break;
                case 2: a = top[idx(3 - y)] * ramp(x, 6, left[0] / blend, 1); break;
                case 3: a = top[idx(3 - y)]; break;
                case 4: a = top[idx(3 - y)] * ramp(x, 4, 1, right[0] / blend); break;
                case 5: a = top[idx(3 - y)] * right[idx(x)] / blend; break;
                case 6: a = left[idx(3 - x)] * ramp(y, 6, top[0] / blend, 1); break;
                case 7: a = right[idx(x)] * ramp(y, 6, top[0] / blend, 1); break;
                case 8: a = left[idx(3 - x)]; break;
                case 9: a = right[idx(x)]; break;
                case 10: a = left[idx(3 - x)] * ramp(y, 4, 1, bottom[0] / blend); break;
                case 11: a = right[idx(x)] * ramp(y, 5, 1, bottom[0] / blend); break;
                case 12: a = left[idx(3 - x)] * bottom[idx(y)] / blend; break;
                case 13: a = bottom[idx(y)] * ramp(x, 6, left[0] / blend, 1); break;
                case 14: a = bottom[idx(y)]; break;
                case 15: a = bottom[idx(y)] * ramp(x, 4, 1, right[0] / blend); break;
                case 16: a = right[idx(x)] * bottom[idx(y)] / blend; break;
            }
            image.setPixel(x, y, qRgba(0, 0, 0, std::clamp(static_cast<int>(std::lround(a)), 0, 255)));
        }
    }
    return image;
}

QImage preview_background() {
    QImage image = blank(QSize(794, 592));
    QPainter p(&image);
    smooth(p);
    const QRectF r(0, 0, 794, 592);
    QRadialGradient g(r.center(), 520);
    g.setColorAt(0, QColor(44, 52, 62));
    g.setColorAt(1, QColor(14, 17, 22));
    p.fillRect(r, g);
    p.end();
    return image;
}

QImage preview_border() {
    QImage layer = blank(QSize(800, 600));
    QPainter p(&layer);
    smooth(p);
    const QPainterPath outer = rounded(QRectF(0, 0, 800, 600), 16, 16, 16, 16);
    const QPainterPath inner = rounded(QRectF(4, 4, 792, 592), 12, 12, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QRectF(0, 0, 800, 600), graphite, graphite_dark));
    p.drawPath(outer.subtracted(inner));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.drawPath(inner);
    p.end();
    // Outside the rounded corners the preview is cut out of the window; inside it is clear.
    QImage out = layer.convertToFormat(QImage::Format_ARGB32);
    const QPainterPath body = outer;
    for (int y = 0; y < 600; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (y >= 16 && y < 584) continue;
        for (int x = 0; x < 800; ++x) {
            if (x == 16) x = 784;
            if (!body.contains(QPointF(x + 0.5, y + 0.5))) line[x] = KEY_COLOUR;
        }
    }
    return out;
}

QImage preview_edge() {
    QImage image = blank(QSize(8, 600));
    QPainter p(&image);
    p.fillRect(QRect(0, 16, 4, 568), graphite_dark);
    p.end();
    return image;
}

QImage window_icon(int size) {
    QImage image = blank(QSize(size, size));
    QPainter p(&image);
    smooth(p);
    const QRectF r(0, 0, size, size);
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(86, 48, 110));
    g.setColorAt(1, QColor(236, 120, 70));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), size * 0.2, size * 0.2);
    draw_emblem(p, r.center(), size * 0.42, QColor(255, 236, 170), QColor(255, 255, 255));
    p.end();
    return image;
}

}  // namespace vetrolet::skin
