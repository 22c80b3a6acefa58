// Rail vehicles, motorbikes and bicycles, aircraft, boats and the remote-controlled toys.
// Aeroplanes are seen from above, everything else from the side.

#include "skin/picture_kinds.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace vetrolet::skin::pictures {

namespace {

void band(QPainter& p, const QPainterPath& clip, const QRectF& area, const QColor& colour) {
    p.save();
    p.setClipPath(clip);
    p.fillRect(area, colour);
    p.restore();
}

void bogie(QPainter& p, qreal x) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 46, 50));
    p.drawRoundedRect(QRectF(x - 18, GROUND - 16, 36, 8), 2, 2);
    wheel(p, QPointF(x - 10, GROUND - 7), 7, false, QColor(140, 140, 144));
    wheel(p, QPointF(x + 10, GROUND - 7), 7, false, QColor(140, 140, 144));
}

// ---------------------------------------------------------------------------------------------

void spoked_wheel(QPainter& p, QPointF c, qreal r, qreal tyre, int spokes) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 32), tyre));
    p.drawEllipse(c, r - tyre / 2, r - tyre / 2);
    p.setPen(QPen(QColor(170, 174, 180), 0.8));
    for (int i = 0; i < spokes; ++i) {
        const qreal a = i * M_PI * 2 / spokes;
        p.drawLine(c, c + QPointF(std::cos(a), std::sin(a)) * (r - tyre));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 94));
    p.drawEllipse(c, 2.5, 2.5);
}

void pedal_cycle(QPainter& p, const Look& look) {
    const QColor frame = colour_of(look.body);
    const bool bmx = look.kind == Kind::Bmx, mtb = look.kind == Kind::MountainBike;
    const qreal r = bmx ? 20 : 25;
    const QPointF back(bmx ? 56 : 46, GROUND - r), front(bmx ? 128 : 138, GROUND - r);
    ground_shadow(p, back.x() - r, front.x() + r);
    spoked_wheel(p, back, r, mtb ? 5 : 3, bmx ? 8 : 16);
    spoked_wheel(p, front, r, mtb ? 5 : 3, bmx ? 8 : 16);
    const QPointF crank((back.x() + front.x()) / 2 - 6, GROUND - r + 2);
    const QPointF seat(crank.x() - 8, GROUND - r - (bmx ? 26 : 36));
    const QPointF head(front.x() - (bmx ? 14 : 16), GROUND - r - (bmx ? 28 : 38));
    p.setPen(QPen(frame, bmx ? 4 : 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (look.kind == Kind::Bicycle) {
        // A cruiser: a curved top tube.
        QPainterPath tube;
        tube.moveTo(seat + QPointF(0, 6));
        tube.cubicTo(seat + QPointF(20, 24), head + QPointF(-30, 10), head + QPointF(0, 8));
        p.drawPath(tube);
    } else {
        p.drawLine(seat + QPointF(0, 4), head + QPointF(0, 4));
    }
    p.drawLine(seat, crank);
    p.drawLine(crank, head + QPointF(0, 8));
    p.drawLine(crank, back);
    p.drawLine(seat + QPointF(0, 4), back);
    p.drawLine(head, front);
    // Saddle, bars, crank.
    p.setPen(QPen(QColor(30, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(seat + QPointF(-7, -3), seat + QPointF(6, -3));
    p.setPen(QPen(QColor(60, 60, 64), 2.5, Qt::SolidLine, Qt::RoundCap));
    if (look.kind == Kind::Bicycle) {
        p.drawLine(head, head + QPointF(-12, -12));
    } else {
        p.drawLine(head, head + QPointF(-2, -10));
        p.drawLine(head + QPointF(-8, -10), head + QPointF(6, -10));
    }
    p.setPen(QPen(QColor(60, 60, 64), 2));
    p.drawEllipse(crank, 5, 5);
    if (mtb) {
        p.setPen(QPen(QColor(60, 60, 64), 4));
        p.drawLine(head + QPointF(2, 10), front + QPointF(-4, -10));
    }
    if (look.kind == Kind::Bicycle) {
        p.setPen(QPen(frame.darker(120), 3));
        p.drawArc(QRectF(back.x() - r - 2, back.y() - r - 2, 2 * r + 4, 2 * r + 4), 30 * 16, 120 * 16);
        p.drawArc(QRectF(front.x() - r - 2, front.y() - r - 2, 2 * r + 4, 2 * r + 4), 30 * 16, 120 * 16);
    }
}

void motorbike(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    const bool scooter = look.kind == Kind::Scooter, dirt = look.kind == Kind::DirtBike, cruiser = look.kind == Kind::Cruiser;
    const qreal r = scooter ? 15 : (dirt ? 22 : 20);
    const QPointF back(cruiser ? 40 : 48, GROUND - r), front(cruiser ? 146 : 136, GROUND - r);
    ground_shadow(p, back.x() - r, front.x() + r);
    // Forks and swing arm under the body.
    p.setPen(QPen(QColor(200, 202, 208), 4, Qt::SolidLine, Qt::RoundCap));
    const QPointF head(front.x() - (cruiser ? 26 : 16), GROUND - (scooter ? 56 : 66));
    p.drawLine(front, head);
    p.setPen(QPen(QColor(60, 60, 64), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(back, QPointF(back.x() + 40, GROUND - r - 6));
    wheel(p, back, r, false, has(look, Chrome) ? QColor(230, 230, 234) : QColor(150, 154, 160));
    wheel(p, front, r, false, has(look, Chrome) ? QColor(230, 230, 234) : QColor(150, 154, 160));
    if (scooter) {
        const QPainterPath shell = rounded_polygon(QPolygonF() << QPointF(back.x() - 14, GROUND - 34) << QPointF(back.x() - 6, GROUND - 56)
                                                               << QPointF(back.x() + 40, GROUND - 56) << QPointF(back.x() + 44, GROUND - 28)
                                                               << QPointF(head.x() - 10, GROUND - 28) << QPointF(head.x() - 6, GROUND - 62)
                                                               << QPointF(head.x() + 8, GROUND - 62) << QPointF(head.x() + 4, GROUND - 22)
                                                               << QPointF(back.x() + 6, GROUND - 20),
                                                   6);
        body_fill(p, shell, body);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 36, 34));
        p.drawRoundedRect(QRectF(back.x() - 4, GROUND - 62, 40, 7), 3, 3);
        if (has(look, Rack)) {
            body_fill(p, rect_path(QRectF(back.x() - 26, GROUND - 84, 28, 24), 2), trim);
            lettering(p, QRectF(back.x() - 26, GROUND - 84, 28, 24), "PIZZA", QColor(200, 40, 30), 8);
        }
    } else {
        // Tank, seat and fairing or headlamp; a sports bike is one body from tail to nose.
        const qreal tank_top = GROUND - (dirt ? 62 : 64);
        if (look.kind != Kind::SportBike) {
            QPolygonF tank;
            tank << QPointF(back.x() + 30, GROUND - 48) << QPointF(back.x() + 36, tank_top) << QPointF(head.x() - 4, tank_top + 2)
                 << QPointF(head.x() + 2, GROUND - 46);
            body_fill(p, rounded_polygon(tank, 8), body);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(36, 34, 32));
            p.drawRoundedRect(QRectF(back.x() - 6, tank_top + (cruiser ? 10 : 2), 40, 7), 3, 3);
        }
        p.setBrush(QColor(150, 154, 160));
        p.drawRoundedRect(QRectF(back.x() + 34, GROUND - 46, 36, 20), 4, 4);
        p.setPen(QPen(QColor(200, 202, 208), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(back.x() + 40, GROUND - 28), QPointF(back.x() - 8, GROUND - 26));
        if (look.kind == Kind::SportBike) {
            const bool faired = has(look, Armour);
            QPolygonF outline;
            outline << QPointF(back.x() - 16, GROUND - 58) << QPointF(back.x() + 22, GROUND - 54) << QPointF(back.x() + 38, GROUND - 56)
                    << QPointF(back.x() + 44, GROUND - 66) << QPointF(head.x() - 6, GROUND - 66);
            if (faired) {
                outline << QPointF(head.x() + 6, GROUND - 74) << QPointF(head.x() + 20, GROUND - 54) << QPointF(head.x() + 10, GROUND - 40)
                        << QPointF(back.x() + 52, GROUND - 28) << QPointF(back.x() + 30, GROUND - 44);
            } else {
                outline << QPointF(head.x() + 2, GROUND - 52) << QPointF(back.x() + 40, GROUND - 48) << QPointF(back.x() + 18, GROUND - 48);
            }
            outline << QPointF(back.x() - 10, GROUND - 52);
            const QPainterPath shape = rounded_polygon(outline, 5);
            body_fill(p, shape, body);
            if (has(look, Stripe)) band(p, shape, QRectF(back.x() - 20, GROUND - 50, 120, 5), trim);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(36, 34, 32));
            p.drawPath(rounded_polygon(QPolygonF() << QPointF(back.x() + 6, GROUND - 59) << QPointF(back.x() + 38, GROUND - 60)
                                                   << QPointF(back.x() + 36, GROUND - 55) << QPointF(back.x() + 6, GROUND - 55),
                                       2));
            if (faired) {
                glass(p, rounded_polygon(QPolygonF() << QPointF(head.x() - 6, GROUND - 66) << QPointF(head.x() + 4, GROUND - 76)
                                                     << QPointF(head.x() + 10, GROUND - 66),
                                         2),
                      true);
            } else {
                p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(head.x() - 4, GROUND - 66), QPointF(head.x() - 12, GROUND - 74));
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 248, 200));
                p.drawEllipse(QPointF(head.x() + 6, GROUND - 58), 5, 5);
            }
            if (has(look, Number)) {
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::white);
                p.drawEllipse(QPointF(head.x() + 2, GROUND - 52), 7, 7);
                lettering(p, QRectF(head.x() - 5, GROUND - 59, 14, 14), look.text, Qt::black, 9);
            }
        } else if (cruiser && has(look, Armour)) {
            const QPainterPath fairing = rounded_polygon(QPolygonF() << QPointF(head.x() - 6, GROUND - 48) << QPointF(head.x() - 10, GROUND - 72)
                                                                     << QPointF(head.x() + 10, GROUND - 72)
                                                                     << QPointF(head.x() + 14, GROUND - 48),
                                                         6);
            body_fill(p, fairing, body);
            glass(p, rounded_polygon(QPolygonF(QRectF(head.x() - 8, GROUND - 86, 16, 14)), 3));
            // A top box, which on a police bike carries the lights.
            if (has(look, Rack) || has(look, LightBar)) body_fill(p, rect_path(QRectF(back.x() - 20, GROUND - 64, 22, 26), 5), trim);
        } else {
            p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(head, head + QPointF(cruiser ? -18 : -6, cruiser ? -20 : -10));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 248, 200));
            p.drawEllipse(QPointF(head.x() + 6, head.y() + 8), 5, 5);
        }
        if (dirt) {
            p.setPen(QPen(QColor(240, 240, 240), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(front.x() - 12, front.y() - r - 4), QPointF(front.x() + 14, front.y() - r - 2));
            p.drawLine(QPointF(back.x() - 16, GROUND - 58), QPointF(back.x() + 20, GROUND - 56));
            p.setPen(QPen(QColor(40, 40, 40), 2, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(back, r - 1, r - 1);
            p.drawEllipse(front, r - 1, r - 1);
        }
    }
    if (has(look, LightBar)) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 30, 30));
        p.drawEllipse(QPointF(back.x() - 14, GROUND - 66), 4, 4);
        p.setBrush(QColor(40, 90, 240));
        p.drawEllipse(QPointF(back.x() - 4, GROUND - 66), 4, 4);
        lettering(p, QRectF(back.x() + 26, GROUND - 46, 40, 12), look.text, QColor(20, 20, 20), 8);
    }
}

// ---------------------------------------------------------------------------------------------
// Aeroplanes from above, nose to the right.

struct PlaneShape {
    qreal length, width, span, chord, sweep, wing_at, tail_span;
    int engines;  // 0 a nose propeller, 2 or 4 wing engines, -2 engines at the tail
    bool props;   // the wing engines turn propellers
};

PlaneShape plane_shape(Kind kind, bool twin) {
    switch (kind) {
        case Kind::Airliner: return {168, 14, 160, 22, 26, 0.52, 58, 4, false};
        case Kind::CargoPlane: return {168, 18, 166, 24, 16, 0.50, 64, 4, false};
        case Kind::BizJet: return {130, 11, 104, 18, 20, 0.50, 42, -2, false};
        case Kind::Fighter: return {150, 12, 92, 44, 34, 0.36, 50, -1, false};
        case Kind::Propliner: return {140, 14, 166, 22, 4, 0.56, 54, 2, true};
        case Kind::Warbird: return {118, 11, 130, 22, 2, 0.62, 44, 0, false};
        case Kind::Biplane: return {110, 10, 140, 22, 0, 0.66, 44, 0, false};
        case Kind::HighWing:
        case Kind::Seaplane: return {116, 10, 150, 20, 0, 0.62, 46, 0, false};
        default: return {114, 10, 132, 20, 2, 0.60, 44, twin ? 2 : 0, twin};
    }
}

void propeller(QPainter& p, QPointF hub, qreal size) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40, 70));
    p.drawEllipse(QPointF(hub.x() + 1, hub.y()), 2.5, size);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(hub.x() - 1, hub.y() - size, 2.5, 2 * size), 1, 1);
    p.setBrush(QColor(200, 200, 204));
    p.drawEllipse(hub, 2.5, 2.5);
}

void plane(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    const PlaneShape s = plane_shape(look.kind, has(look, Wide));
    const qreal cy = 56, nose = 92 + s.length / 2, tail = 92 - s.length / 2;
    const qreal wx = tail + s.length * s.wing_at;  // the wing's leading edge at the fuselage
    // Large aircraft are drawn smaller, so that the whole span fits the picture.
    const qreal fit = std::min({1.0, 96 / s.span, 170 / s.length});
    p.save();
    p.translate(92, cy);
    p.scale(fit, fit);
    p.translate(-92, -cy);
    const auto wing = [&](qreal span, qreal chord, qreal root_x, qreal sweep) {
        QPolygonF w;
        const qreal tip = span / 2;
        w << QPointF(root_x, cy - s.width / 2) << QPointF(root_x - sweep, cy - tip) << QPointF(root_x - sweep - chord * 0.6, cy - tip)
          << QPointF(root_x - chord, cy - s.width / 2) << QPointF(root_x - chord, cy + s.width / 2)
          << QPointF(root_x - sweep - chord * 0.6, cy + tip) << QPointF(root_x - sweep, cy + tip) << QPointF(root_x, cy + s.width / 2);
        return rounded_polygon(w, 3);
    };
    // A shadow on the ground far below.
    p.save();
    p.translate(6, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 30, 60, 40));
    p.drawPath(wing(s.span, s.chord, wx, s.sweep));
    p.restore();

    if (look.kind == Kind::Fighter) {
        QPolygonF delta;
        delta << QPointF(wx, cy - 6) << QPointF(wx - 50, cy - s.span / 2) << QPointF(wx - 66, cy - s.span / 2)
              << QPointF(wx - 60, cy) << QPointF(wx - 66, cy + s.span / 2) << QPointF(wx - 50, cy + s.span / 2) << QPointF(wx, cy + 6);
        body_fill(p, rounded_polygon(delta, 3), body);
        // Missiles under the wings.
        for (int side : {-1, 1}) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(236, 236, 236));
            p.drawRoundedRect(QRectF(wx - 50, cy + side * 30 - 2, 30, 4), 2, 2);
        }
    } else {
        body_fill(p, wing(s.span, s.chord, wx, s.sweep), body);
        if (look.kind == Kind::Biplane) {
            // The upper wing lies over the lower one, a little forward.
            body_fill(p, wing(s.span - 6, s.chord, wx + 10, 0), body.lighter(108));
            p.setPen(QPen(QColor(60, 50, 40), 1));
            for (int side : {-1, 1}) p.drawLine(QPointF(wx - 10, cy + side * 50), QPointF(wx, cy + side * 50));
        }
        if (has(look, Stripe) && look.kind != Kind::Airliner) {
            for (int side : {-1, 1}) {
                p.setPen(Qt::NoPen);
                p.setBrush(trim);
                p.drawRect(QRectF(wx - s.sweep - s.chord * 0.6 - 1, cy + side * (s.span / 2 - 8) - 3, s.chord * 0.7, 6));
            }
        }
    }
    // Engines on the wings.
    const int wing_engines = s.engines > 0 ? s.engines : 0;
    for (int i = 0; i < wing_engines; ++i) {
        const int side = i % 2 ? 1 : -1;
        const qreal out = (i / 2 + 1) * s.span / (wing_engines + 2.4);
        const qreal ex = wx - s.sweep * out / (s.span / 2) + (s.props ? 8 : 4);
        p.setPen(Qt::NoPen);
        p.setBrush(s.props ? body.darker(115) : QColor(170, 174, 180));
        p.drawRoundedRect(QRectF(ex - 20, cy + side * out - 4, 22, 8), 4, 4);
        if (s.props) propeller(p, QPointF(ex + 3, cy + side * out), 10);
    }
    if (has(look, Floats)) {
        for (int side : {-1, 1}) {
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(trim);
            p.drawRoundedRect(QRectF(wx - 52, cy + side * 16 - 4, 66, 8), 4, 4);
        }
    }
    // Tailplane and fuselage.
    const qreal ts = look.kind == Kind::Fighter ? 0 : s.tail_span;
    if (ts > 0) body_fill(p, wing(ts, 16, tail + 22, s.sweep * 0.5), body);
    const QPainterPath fuselage = rounded_polygon(QPolygonF() << QPointF(tail, cy - s.width * 0.25) << QPointF(tail + 26, cy - s.width / 2)
                                                              << QPointF(nose - s.width, cy - s.width / 2)
                                                              << QPointF(nose, cy - s.width * 0.1) << QPointF(nose, cy + s.width * 0.1)
                                                              << QPointF(nose - s.width, cy + s.width / 2)
                                                              << QPointF(tail + 26, cy + s.width / 2) << QPointF(tail, cy + s.width * 0.25),
                                                  s.width * 0.45);
    body_fill(p, fuselage, body);
    if (has(look, Stripe) && look.kind == Kind::Airliner) band(p, fuselage, QRectF(tail, cy - 1.5, s.length, 3), trim);
    if (look.kind == Kind::Fighter) {
        for (int side : {-1, 1}) {
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            p.drawRoundedRect(QRectF(tail + 4, cy + side * 9 - 2, 26, 4), 2, 2);
        }
    }
    if (s.engines < 0) {
        for (int side : {-1, 1}) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(170, 174, 180));
            p.drawRoundedRect(QRectF(tail + 24, cy + side * (s.width / 2 + 3) - 4, 24, 8), 4, 4);
        }
    }
    glass(p, rect_path(QRectF(nose - s.width - (look.kind == Kind::Airliner || look.kind == Kind::CargoPlane ? 4 : 20),
                              cy - s.width * 0.3, look.kind == Kind::Airliner || look.kind == Kind::CargoPlane ? 6 : 16,
                              s.width * 0.6),
                       s.width * 0.3),
          look.kind == Kind::Fighter);
    if (s.engines == 0) propeller(p, QPointF(nose + 1, cy), 13);
    if (has(look, Number)) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(wx - 12, cy - 34), 7, 7);
        lettering(p, QRectF(wx - 19, cy - 41, 14, 14), look.text, Qt::black, 9);
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Helicopters from the side.

void rotor(QPainter& p, QPointF hub, qreal half) {
    p.setPen(QPen(QColor(50, 50, 54), 2));
    p.drawLine(hub, hub + QPointF(0, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 44, 50));
    p.drawEllipse(QRectF(hub.x() - half, hub.y() - 3, 2 * half, 6));
    p.setBrush(QColor(40, 40, 44));
    p.drawRoundedRect(QRectF(hub.x() - half, hub.y() - 1.2, 2 * half, 2.4), 1, 1);
}

void heli(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    const bool bubble = has(look, Open), heavy = look.kind == Kind::HeavyHeli, tandem = look.kind == Kind::TandemHeli;
    const bool gunship = look.kind == Kind::Gunship;
    const qreal base = 88;  // the skids' line
    const qreal top = base - (heavy || tandem ? 46 : 38);
    // Tail boom and fin.
    if (bubble) {
        p.setPen(QPen(body.darker(150), 1.5));
        p.drawLine(QPointF(70, base - 26), QPointF(14, base - 32));
        p.drawLine(QPointF(70, base - 20), QPointF(14, base - 30));
        for (qreal x = 20; x < 70; x += 8) p.drawLine(QPointF(x, base - 31 + (70 - x) * 0.0), QPointF(x + 4, base - 25));
    } else if (!tandem) {
        body_fill(p, rounded_polygon(QPolygonF() << QPointF(70, base - 30) << QPointF(14, base - 36) << QPointF(14, base - 30)
                                                 << QPointF(70, base - 18),
                                     3),
                  body);
    }
    if (!tandem) {
        body_fill(p, rounded_polygon(QPolygonF() << QPointF(10, base - 30) << QPointF(6, base - 54) << QPointF(18, base - 52)
                                                 << QPointF(22, base - 30),
                                     3),
                  body);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 44, 70));
        p.drawEllipse(QPointF(12, base - 38), 9, 9);
    }
    // The cabin.
    QPainterPath cabin;
    if (bubble) {
        cabin.addEllipse(QRectF(62, top + 2, 66, 38));
    } else if (tandem) {
        cabin = rounded_polygon(QPolygonF() << QPointF(14, base - 16) << QPointF(14, top + 4) << QPointF(150, top + 4)
                                            << QPointF(172, base - 26) << QPointF(160, base - 16),
                                12);
    } else if (gunship) {
        cabin = rounded_polygon(QPolygonF() << QPointF(62, base - 16) << QPointF(66, top + 6) << QPointF(134, top + 14)
                                            << QPointF(170, base - 22) << QPointF(150, base - 14),
                                8);
    } else {
        cabin = rounded_polygon(QPolygonF() << QPointF(58, base - 12) << QPointF(60, top + 2) << QPointF(124, top)
                                            << QPointF(152 + (heavy ? 6 : 0), base - 24) << QPointF(140, base - 12),
                                12);
    }
    if (!bubble) {
        body_fill(p, cabin, body);
        // A stripe that carries lettering is wide enough for it.
        const bool lettered = !look.text.empty();
        const QRectF stripe(0, base - (lettered ? 28 : 26), 184, lettered ? 10 : 5);
        if (has(look, Stripe)) band(p, cabin, stripe, trim);
        if (has(look, Camo)) {
            p.save();
            p.setClipPath(cabin);
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            for (const QPointF c : {QPointF(80, top + 14), QPointF(110, base - 22), QPointF(140, top + 20)}) p.drawEllipse(c, 12, 6);
            p.restore();
        }
        const qreal gx = tandem ? 150 : (gunship ? 118 : 124);
        glass(p, rounded_polygon(QPolygonF() << QPointF(gx - 16, top + 5) << QPointF(gx + 2, top + 5) << QPointF(gx + 22, base - 26)
                                             << QPointF(gx - 16, base - 26),
                                 4),
              has(look, Tinted));
        if (!gunship) {
            for (qreal x = tandem ? 40 : 80; x < gx - 24; x += 18) glass(p, rect_path(QRectF(x, top + 8, 12, 10), 2));
        }
        if (has(look, Cross)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(210, 30, 30));
            p.drawRect(QRectF(86, base - 40, 12, 4));
            p.drawRect(QRectF(90, base - 44, 4, 12));
        }
        if (lettered) {
            const QColor under = has(look, Stripe) ? trim : body;
            lettering(p, QRectF(66, stripe.top(), 60, stripe.height()), look.text,
                      under.lightness() > 128 ? QColor(20, 20, 20) : QColor(245, 245, 245), 8);
        }
    } else {
        glass(p, cabin);
        p.setPen(QPen(body.darker(140), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cabin);
        body_fill(p, rect_path(QRectF(66, base - 22, 46, 12), 4), body);
    }
    // Landing gear.
    p.setPen(QPen(QColor(50, 50, 54), 2.5, Qt::SolidLine, Qt::RoundCap));
    if (has(look, Floats)) {
        p.drawLine(QPointF(80, base - 12), QPointF(80, base - 2));
        p.drawLine(QPointF(128, base - 12), QPointF(128, base - 2));
        body_fill(p, rect_path(QRectF(60, base - 4, 96, 10), 5), QColor(240, 200, 40));
    } else if (heavy || tandem) {
        // Wheels on struts under the cabin.
        for (const qreal x : {tandem ? 40.0 : 80.0, tandem ? 146.0 : 134.0}) p.drawLine(QPointF(x, base - 16), QPointF(x, base + 2));
        wheel(p, QPointF(tandem ? 40 : 80, base + 2), 6);
        wheel(p, QPointF(tandem ? 146 : 134, base + 2), 6);
    } else {
        p.drawLine(QPointF(76, base - 12), QPointF(72, base));
        p.drawLine(QPointF(126, base - 12), QPointF(130, base));
        p.drawLine(QPointF(56, base), QPointF(146, base));
    }
    if (has(look, Gun) || gunship) {
        // Stub wings with rocket pods, and a gun under the nose.
        p.setPen(Qt::NoPen);
        p.setBrush(body.darker(130));
        p.drawRect(QRectF(84, base - 26, 34, 4));
        p.setBrush(QColor(60, 62, 56));
        p.drawRoundedRect(QRectF(86, base - 24, 26, 8), 3, 3);
        p.setPen(QPen(QColor(40, 40, 40), 2.5));
        p.drawLine(QPointF(146, base - 16), QPointF(164, base - 12));
    }
    if (has(look, Dish)) {
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(230, 230, 236));
        p.drawEllipse(QPointF(150, base - 10), 5, 5);
    }
    if (has(look, LightBar)) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 210));
        p.drawEllipse(QPointF(150, base - 12), 4, 4);
        p.setBrush(QColor(230, 30, 30));
        p.drawEllipse(QPointF(110, top + 1), 3, 3);
    }
    // The blades end well inside the picture.
    if (tandem) {
        rotor(p, QPointF(42, top - 6), 32);
        rotor(p, QPointF(140, top - 6), 32);
    } else {
        rotor(p, QPointF(bubble ? 94 : 98, top - 6), heavy ? 76 : 70);
    }
}

// ---------------------------------------------------------------------------------------------
// Boats on the water line.

void boat(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    const qreal water = 90;
    switch (look.kind) {
        case Kind::Dinghy: {
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(36, water - 14) << QPointF(146, water - 16) << QPointF(156, water - 8)
                                                     << QPointF(146, water + 2) << QPointF(40, water + 2),
                                         7),
                      body);
            p.setPen(QPen(trim, 2));
            p.drawLine(QPointF(48, water - 10), QPointF(140, water - 11));
            p.setPen(Qt::NoPen);
            // The outboard motor.
            body_fill(p, rect_path(QRectF(22, water - 26, 16, 16), 3), QColor(40, 40, 44));
            p.setBrush(QColor(40, 40, 44));
            p.drawRect(QRectF(27, water - 12, 5, 16));
            return;
        }
        case Kind::Hovercraft: {
            body_fill(p, rect_path(QRectF(22, water - 14, 142, 14), 7), QColor(40, 40, 44));
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(30, water - 14) << QPointF(34, water - 30) << QPointF(150, water - 30)
                                                     << QPointF(162, water - 16),
                                         5),
                      body);
            glass(p, rounded_polygon(QPolygonF() << QPointF(104, water - 30) << QPointF(112, water - 44) << QPointF(136, water - 44)
                                                 << QPointF(146, water - 30),
                                     4));
            // The fan duct at the back.
            p.setPen(QPen(trim, 4));
            p.setBrush(QColor(80, 80, 84, 120));
            p.drawEllipse(QRectF(30, water - 70, 18, 42));
            p.setPen(QPen(QColor(60, 60, 60), 2));
            p.drawLine(QPointF(39, water - 66), QPointF(39, water - 32));
            return;
        }
        default: break;
    }
    const bool speed = look.kind == Kind::Speedboat, yacht = look.kind == Kind::Yacht, trawler = look.kind == Kind::Trawler;
    const qreal length = speed ? 150 : 160, left = 92 - length / 2, right = 92 + length / 2;
    const qreal deck = water - (speed ? 18 : (trawler ? 26 : 24));
    QPolygonF hull;
    hull << QPointF(left, deck) << QPointF(right - (speed ? 0 : 6), deck - (trawler ? 10 : (speed ? 2 : 4)))
         << QPointF(right - (speed ? 30 : 24), water + 4) << QPointF(left + 4, water + 4);
    const QPainterPath shape = rounded_polygon(hull, 4);
    body_fill(p, shape, body);
    if (has(look, Stripe)) band(p, shape, QRectF(left, deck + 5, length, 4), trim);
    if (!speed || has(look, Spoiler)) band(p, shape, QRectF(left, water - 2, length, 8), trim.darker(110));
    if (speed) {
        glass(p, rounded_polygon(QPolygonF() << QPointF(92, deck) << QPointF(102, deck - 12) << QPointF(112, deck - 12)
                                             << QPointF(118, deck),
                                 3),
              true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 44, 36));
        p.drawRoundedRect(QRectF(60, deck - 8, 10, 9), 2, 2);
        p.drawRoundedRect(QRectF(40, deck - 8, 10, 9), 2, 2);
        if (has(look, Wide)) {
            p.setBrush(QColor(40, 40, 44));
            p.drawRect(QRectF(left - 6, deck - 2, 8, 18));
        }
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        p.drawLine(QPointF(left - 6, water + 4), QPointF(left + 24, water + 2));
        return;
    }
    const QColor house = yacht ? QColor(250, 250, 250) : body.lighter(115);
    if (trawler) {
        body_fill(p, rect_path(QRectF(112, deck - 38, 36, 30), 3), QColor(240, 240, 236));
        glass(p, rect_path(QRectF(118, deck - 34, 26, 9), 2));
        p.setPen(QPen(QColor(60, 60, 64), 3));
        p.drawLine(QPointF(60, deck - 4), QPointF(60, deck - 56));
        p.drawLine(QPointF(60, deck - 52), QPointF(24, deck - 24));
        p.drawLine(QPointF(60, deck - 52), QPointF(100, deck - 24));
        p.setPen(QPen(QColor(80, 80, 80), 1));
        for (int i = 0; i < 5; ++i) p.drawLine(QPointF(30 + i * 7, deck - 26), QPointF(30 + i * 7, deck - 6));
        return;
    }
    // Superstructure of the cruisers and patrol boats.
    const QPainterPath cabin = rounded_polygon(QPolygonF() << QPointF(left + 30, deck) << QPointF(left + 34, deck - 20)
                                                           << QPointF(left + 100, deck - 22) << QPointF(left + 116, deck),
                                               5);
    body_fill(p, cabin, house);
    glass(p, rect_path(QRectF(left + 44, deck - 17, 56, 9), 3), yacht);
    if (yacht) {
        body_fill(p, rounded_polygon(QPolygonF() << QPointF(left + 46, deck - 22) << QPointF(left + 52, deck - 34)
                                                 << QPointF(left + 88, deck - 34) << QPointF(left + 96, deck - 22),
                                     4),
                  house);
        glass(p, rect_path(QRectF(left + 58, deck - 31, 28, 6), 2), true);
        if (has(look, Rack)) {
            // The sailing yacht's mast and sails.
            p.setPen(QPen(QColor(90, 70, 50), 2.5));
            p.drawLine(QPointF(left + 70, deck - 34), QPointF(left + 70, 6));
            p.setPen(QPen(QColor(180, 180, 180), 1));
            p.setBrush(QColor(252, 252, 248));
            p.drawPolygon(QPolygonF() << QPointF(left + 72, 8) << QPointF(left + 72, deck - 38) << QPointF(left + 128, deck - 38));
            p.drawPolygon(QPolygonF() << QPointF(left + 68, 12) << QPointF(left + 68, deck - 38) << QPointF(left + 30, deck - 38));
        }
    } else {
        p.setPen(QPen(QColor(60, 60, 64), 2));
        p.drawLine(QPointF(left + 70, deck - 22), QPointF(left + 70, deck - 48));
        p.drawLine(QPointF(left + 62, deck - 40), QPointF(left + 78, deck - 40));
        if (has(look, LightBar)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 30, 30));
            p.drawEllipse(QPointF(left + 66, deck - 48), 3, 3);
            p.setBrush(QColor(40, 90, 240));
            p.drawEllipse(QPointF(left + 74, deck - 48), 3, 3);
        }
        if (has(look, Gun)) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 64, 60));
            p.drawRoundedRect(QRectF(right - 50, deck - 10, 14, 8), 3, 3);
            p.setPen(QPen(QColor(50, 52, 50), 3));
            p.drawLine(QPointF(right - 40, deck - 7), QPointF(right - 16, deck - 12));
        }
        lettering(p, QRectF(left + 20, deck + 9, 100, 10), look.text, has(look, Stripe) ? trim : QColor(240, 240, 240), 8);
    }
}

// ---------------------------------------------------------------------------------------------
// The remote-controlled toys: a small model and its transmitter.

void transmitter(QPainter& p) {
    body_fill(p, rect_path(QRectF(12, 62, 34, 26), 4), QColor(40, 40, 44));
    p.setPen(QPen(QColor(150, 150, 156), 1.5));
    p.drawLine(QPointF(40, 64), QPointF(48, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 204));
    p.drawEllipse(QPointF(48, 18), 2, 2);
    p.setBrush(QColor(120, 120, 126));
    p.drawEllipse(QPointF(21, 72), 4, 4);
    p.drawEllipse(QPointF(37, 72), 4, 4);
    p.setBrush(QColor(240, 60, 40));
    p.drawEllipse(QPointF(29, 82), 1.8, 1.8);
    // The signal.
    p.setPen(QPen(QColor(60, 120, 200, 150), 1.5));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) p.drawArc(QRectF(48 - 5 * i, 18 - 5 * i, 10 * i, 10 * i), -40 * 16, 80 * 16);
}

void rc_toy(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    transmitter(p);
    switch (look.kind) {
        case Kind::RcBuggy: {
            ground_shadow(p, 80, 172);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(88, GROUND - 16) << QPointF(92, GROUND - 34) << QPointF(124, GROUND - 40)
                                                     << QPointF(150, GROUND - 30) << QPointF(166, GROUND - 22) << QPointF(164, GROUND - 14),
                                         6),
                      body);
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            p.drawRect(QRectF(84, GROUND - 44, 22, 4));
            p.drawRect(QRectF(94, GROUND - 42, 3, 8));
            glass(p, rect_path(QRectF(118, GROUND - 36, 16, 8), 3), true);
            wheel(p, QPointF(100, GROUND - 13), 13);
            wheel(p, QPointF(154, GROUND - 13), 13);
            return;
        }
        case Kind::RcTank: {
            ground_shadow(p, 76, 176);
            body_fill(p, rect_path(QRectF(82, GROUND - 20, 86, 20), 10), QColor(44, 46, 40));
            for (qreal x = 94; x < 160; x += 16) wheel(p, QPointF(x, GROUND - 10), 7, false, QColor(110, 114, 100));
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(80, GROUND - 20) << QPointF(86, GROUND - 32) << QPointF(160, GROUND - 32)
                                                     << QPointF(172, GROUND - 20),
                                         3),
                      body);
            body_fill(p, rounded_polygon(QPolygonF(QRectF(102, GROUND - 46, 40, 14)), 5), trim);
            p.setPen(Qt::NoPen);
            p.setBrush(trim.darker(120));
            p.drawRect(QRectF(140, GROUND - 42, 36, 4));
            return;
        }
        case Kind::RcPlane: {
            // A small biplane in flight, from the side.
            p.setPen(Qt::NoPen);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(82, 52) << QPointF(84, 40) << QPointF(94, 46) << QPointF(150, 44)
                                                     << QPointF(164, 50) << QPointF(150, 56) << QPointF(96, 56),
                                         4),
                      body);
            body_fill(p, rect_path(QRectF(110, 32, 44, 5), 2), trim);
            body_fill(p, rect_path(QRectF(108, 58, 44, 5), 2), trim);
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.drawLine(QPointF(116, 37), QPointF(116, 58));
            p.drawLine(QPointF(146, 37), QPointF(146, 58));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 40));
            p.drawRoundedRect(QRectF(165, 36, 3, 28), 1, 1);
            wheel(p, QPointF(140, 70), 5);
            return;
        }
        case Kind::RcHeli: {
            const bool gun = has(look, Gun);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(100, 70) << QPointF(104, 46) << QPointF(146, 44)
                                                     << QPointF(166, 60) << QPointF(156, 70),
                                         9),
                      body);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(104, 56) << QPointF(70, 52) << QPointF(70, 57) << QPointF(104, 64), 2),
                      body);
            glass(p, rounded_polygon(QPolygonF() << QPointF(140, 48) << QPointF(148, 48) << QPointF(160, 60) << QPointF(140, 60), 3), true);
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            p.drawRect(QRectF(104, 62, 50, 3));
            p.setPen(QPen(QColor(50, 50, 54), 2));
            p.drawLine(QPointF(112, 70), QPointF(110, 80));
            p.drawLine(QPointF(148, 70), QPointF(150, 80));
            p.drawLine(QPointF(100, 80), QPointF(160, 80));
            if (gun) {
                p.setBrush(QColor(60, 62, 56));
                p.setPen(Qt::NoPen);
                p.drawRoundedRect(QRectF(116, 66, 26, 6), 3, 3);
            }
            rotor(p, QPointF(126, 38), gun ? 52 : 44);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 44, 70));
            p.drawEllipse(QPointF(72, 52), 7, 7);
            return;
        }
        case Kind::RcCam: {
            ground_shadow(p, 90, 170);
            body_fill(p, rect_path(QRectF(96, GROUND - 30, 66, 16), 5), body);
            p.setPen(QPen(QColor(50, 50, 54), 2));
            p.drawLine(QPointF(130, GROUND - 30), QPointF(130, GROUND - 46));
            body_fill(p, rect_path(QRectF(120, GROUND - 60, 28, 16), 3), QColor(30, 30, 32));
            p.setPen(QPen(QColor(180, 180, 186), 1.5));
            p.setBrush(QColor(40, 60, 90));
            p.drawEllipse(QPointF(152, GROUND - 52), 6, 6);
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            p.drawEllipse(QPointF(124, GROUND - 56), 2, 2);
            wheel(p, QPointF(106, GROUND - 9), 9);
            wheel(p, QPointF(152, GROUND - 9), 9);
            return;
        }
        default: return;
    }
}

}  // namespace

void draw_rail(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    const qreal bottom = GROUND - 14, left = 6, right = 178;
    switch (look.kind) {
        case Kind::Locomotive: {
            const QPainterPath hood = rounded_polygon(QPolygonF() << QPointF(left, bottom) << QPointF(left, GROUND - 70)
                                                                  << QPointF(132, GROUND - 70) << QPointF(132, bottom),
                                                      4);
            body_fill(p, hood, body);
            const QPainterPath cab = rounded_polygon(QPolygonF() << QPointF(130, bottom) << QPointF(130, GROUND - 86)
                                                                 << QPointF(168, GROUND - 86) << QPointF(right, GROUND - 62)
                                                                 << QPointF(right, bottom),
                                                     4);
            body_fill(p, cab, body);
            band(p, hood.united(cab), QRectF(left, GROUND - 40, right - left, 6), trim);
            glass(p, rect_path(QRectF(150, GROUND - 80, 16, 14), 2));
            glass(p, rect_path(QRectF(136, GROUND - 80, 10, 14), 2));
            p.setPen(QPen(body.darker(160), 1));
            for (qreal x = left + 10; x < 126; x += 12) p.drawLine(QPointF(x, GROUND - 66), QPointF(x, GROUND - 52));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 248, 200));
            p.drawEllipse(QPointF(right - 3, GROUND - 52), 3, 3);
            break;
        }
        case Kind::StreamLoco: {
            const QPainterPath shape = rounded_polygon(QPolygonF() << QPointF(left, bottom) << QPointF(left, GROUND - 80)
                                                                   << QPointF(140, GROUND - 80) << QPointF(right, GROUND - 40)
                                                                   << QPointF(right, bottom),
                                                       14);
            body_fill(p, shape, body);
            band(p, shape, QRectF(left, GROUND - 48, right - left, 8), trim);
            glass(p, rounded_polygon(QPolygonF() << QPointF(140, GROUND - 74) << QPointF(150, GROUND - 74)
                                                 << QPointF(166, GROUND - 56) << QPointF(140, GROUND - 56),
                                     3));
            for (qreal x = 20; x < 130; x += 22) glass(p, rect_path(QRectF(x, GROUND - 72, 14, 12), 2));
            break;
        }
        case Kind::BoxCar: {
            const QPainterPath box = rect_path(QRectF(left, GROUND - 84, right - left, 70), 2);
            body_fill(p, box, body);
            p.setPen(QPen(body.darker(150), 1));
            for (qreal x = left + 8; x < right; x += 9) p.drawLine(QPointF(x, GROUND - 82), QPointF(x, GROUND - 16));
            body_fill(p, rect_path(QRectF(70, GROUND - 80, 44, 62), 1), trim);
            p.setPen(QPen(QColor(40, 40, 40), 2));
            p.drawLine(QPointF(70, GROUND - 80), QPointF(114, GROUND - 18));
            p.drawLine(QPointF(114, GROUND - 80), QPointF(70, GROUND - 18));
            break;
        }
        case Kind::FlatCar: {
            body_fill(p, rect_path(QRectF(left, GROUND - 28, right - left, 12), 1), body);
            // Stacked timber.
            for (int row = 0; row < 3; ++row) {
                for (int i = 0; i < 7 - row; ++i) {
                    const QPointF c(24 + i * 22 + row * 11, GROUND - 36 - row * 15);
                    p.setPen(QPen(trim.darker(150), 1));
                    p.setBrush(trim);
                    p.drawEllipse(c, 8, 8);
                    p.setBrush(trim.lighter(130));
                    p.drawEllipse(c, 4, 4);
                }
            }
            p.setPen(QPen(QColor(60, 60, 64), 3));
            p.drawLine(QPointF(10, GROUND - 28), QPointF(10, GROUND - 78));
            p.drawLine(QPointF(174, GROUND - 28), QPointF(174, GROUND - 78));
            break;
        }
        case Kind::Carriage: {
            const QPainterPath car = rounded_polygon(QPolygonF() << QPointF(left, bottom) << QPointF(left, GROUND - 76)
                                                                 << QPointF(right, GROUND - 76) << QPointF(right, bottom),
                                                     10);
            body_fill(p, car, body);
            band(p, car, QRectF(left, GROUND - 42, right - left, 6), trim);
            for (qreal x = 16; x < 170; x += 20) glass(p, rect_path(QRectF(x, GROUND - 68, 14, 18), 2));
            body_fill(p, rect_path(QRectF(left - 2, GROUND - 82, right - left + 4, 8), 4), body.darker(130));
            break;
        }
        case Kind::Tram: {
            const QPainterPath car = rounded_polygon(QPolygonF() << QPointF(20, bottom) << QPointF(20, GROUND - 74)
                                                                 << QPointF(164, GROUND - 74) << QPointF(164, bottom),
                                                     6);
            body_fill(p, car, trim);
            band(p, car, QRectF(20, GROUND - 32, 144, 18), body);
            // Open sides with benches, the roof and the grip.
            for (qreal x = 28; x < 160; x += 22) glass(p, rect_path(QRectF(x, GROUND - 66, 16, 22), 2));
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(12, GROUND - 74) << QPointF(20, GROUND - 84)
                                                     << QPointF(164, GROUND - 84) << QPointF(172, GROUND - 74),
                                         3),
                      body);
            p.setPen(QPen(QColor(60, 60, 64), 1.5));
            // The pole up to the overhead wire, which runs on past the picture.
            p.drawLine(QPointF(92, GROUND - 84), QPointF(92, GROUND - 95));
            p.drawLine(QPointF(0, GROUND - 95), QPointF(184, GROUND - 95));
            bogie(p, 52);
            bogie(p, 132);
            return;
        }
        default: return;
    }
    bogie(p, 40);
    bogie(p, 144);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 44));
    p.drawRect(QRectF(0, GROUND - 22, 6, 5));
    p.drawRect(QRectF(178, GROUND - 22, 6, 5));
}

void draw_two_wheeler(QPainter& p, const Look& look) {
    if (look.kind == Kind::Bicycle || look.kind == Kind::Bmx || look.kind == Kind::MountainBike) {
        pedal_cycle(p, look);
    } else {
        motorbike(p, look);
    }
}

void draw_plane(QPainter& p, const Look& look) { plane(p, look); }
void draw_heli(QPainter& p, const Look& look) { heli(p, look); }
void draw_boat(QPainter& p, const Look& look) { boat(p, look); }
void draw_rc(QPainter& p, const Look& look) { rc_toy(p, look); }

}  // namespace vetrolet::skin::pictures
