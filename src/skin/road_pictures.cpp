// Cars, trucks, buses, work machines, trailers and the tank, seen from the side.

#include "skin/picture_kinds.h"

#include <cmath>

namespace vetrolet::skin::pictures {

namespace {

constexpr qreal MID = 92;  // the middle of the picture across

void fill_clipped(QPainter& p, const QPainterPath& clip, const QRectF& area, const QColor& colour) {
    p.save();
    p.setClipPath(clip);
    body_fill(p, QPainterPath([&] {
                  QPainterPath a;
                  a.addRect(area);
                  return a;
              }()),
              colour);
    p.restore();
}

void light_bar(QPainter& p, QPointF centre) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRectF(centre.x() - 11, centre.y() - 2, 22, 4), 1.5, 1.5);
    p.setBrush(QColor(230, 30, 30));
    p.drawRoundedRect(QRectF(centre.x() - 11, centre.y() - 5, 10, 4), 1.5, 1.5);
    p.setBrush(QColor(40, 90, 240));
    p.drawRoundedRect(QRectF(centre.x() + 1, centre.y() - 5, 10, 4), 1.5, 1.5);
}

void roundel(QPainter& p, QPointF centre, qreal radius, std::string_view number) {
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);
    lettering(p, QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), number, Qt::black, radius * 1.5);
}

void red_cross(QPainter& p, QPointF c, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawRect(QRectF(c.x() - s / 2, c.y() - s / 6, s, s / 3));
    p.drawRect(QRectF(c.x() - s / 6, c.y() - s / 2, s / 3, s));
}

void rust(QPainter& p, const QPainterPath& clip, const QRectF& area) {
    p.save();
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    const QPointF spots[] = {{0.2, 0.7}, {0.55, 0.8}, {0.8, 0.55}, {0.35, 0.4}};
    const qreal sizes[] = {9, 6, 7, 4};
    for (int i = 0; i < 4; ++i) {
        const QPointF c(area.left() + area.width() * spots[i].x(), area.top() + area.height() * spots[i].y());
        p.setBrush(QColor(140, 70, 30, 220));
        p.drawEllipse(c, sizes[i], sizes[i] * 0.6);
        p.setBrush(QColor(96, 46, 20, 200));
        p.drawEllipse(c, sizes[i] * 0.5, sizes[i] * 0.3);
    }
    p.restore();
}

void bumper(QPainter& p, const QRectF& r, bool chrome) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, chrome ? QColor(250, 250, 252) : QColor(90, 92, 96));
    g.setColorAt(1, chrome ? QColor(140, 144, 150) : QColor(34, 36, 40));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, 1.5, 1.5);
}

void lamp(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(160), 0.8));
    p.setBrush(colour);
    p.drawRoundedRect(r, 1.5, 1.5);
}

// ---------------------------------------------------------------------------------------------
// Cars: one silhouette made from a few proportions.

struct CarShape {
    qreal length, clearance, belt, roof, wheel;
    qreal rear_axle, front_axle;    // from the rear, as parts of the length
    qreal hood, screen, top, back;  // from the front, as parts of the length
    qreal nose;                     // how far the nose drops below the beltline
    qreal corner;                   // rounding of the outline
};

CarShape shape_of(Kind kind) {
    switch (kind) {
        case Kind::Luxury: return {166, 10, 37, 58, 13, 0.17, 0.81, 0.30, 0.12, 0.27, 0.10, 3, 5};
        case Kind::Coupe: return {150, 9, 33, 50, 13, 0.18, 0.80, 0.31, 0.16, 0.18, 0.20, 5, 7};
        case Kind::Fastback: return {152, 8, 31, 48, 13, 0.18, 0.80, 0.31, 0.17, 0.12, 0.36, 4, 9};
        case Kind::Sports: return {156, 7, 27, 43, 13, 0.18, 0.80, 0.34, 0.20, 0.14, 0.23, 7, 8};
        case Kind::Supercar: return {158, 6, 26, 40, 13, 0.17, 0.79, 0.22, 0.22, 0.12, 0.36, 9, 9};
        case Kind::Muscle: return {162, 9, 32, 48, 13, 0.17, 0.80, 0.39, 0.14, 0.16, 0.16, 3, 6};
        case Kind::Hatch: return {128, 9, 33, 55, 12, 0.16, 0.82, 0.26, 0.17, 0.38, 0.08, 5, 8};
        case Kind::Wagon: return {162, 9, 34, 55, 13, 0.17, 0.80, 0.27, 0.14, 0.48, 0.04, 5, 6};
        case Kind::Classic: return {162, 10, 36, 56, 13, 0.18, 0.80, 0.30, 0.12, 0.22, 0.15, 2, 12};
        case Kind::Lowrider: return {164, 5, 32, 51, 12, 0.18, 0.80, 0.31, 0.13, 0.22, 0.14, 2, 10};
        case Kind::Limo: return {174, 9, 33, 52, 12, 0.13, 0.85, 0.20, 0.09, 0.54, 0.08, 5, 6};
        case Kind::Pickup: return {160, 13, 39, 62, 14, 0.17, 0.80, 0.27, 0.11, 0.16, 0.02, 4, 5};
        case Kind::Suv: return {152, 16, 44, 70, 16, 0.18, 0.80, 0.22, 0.12, 0.48, 0.04, 4, 7};
        case Kind::Van:
        case Kind::PanelVan: return {152, 11, 40, 74, 13, 0.16, 0.82, 0.13, 0.16, 0.67, 0.02, 4, 8};
        case Kind::Camper: return {138, 11, 42, 76, 13, 0.16, 0.82, 0.02, 0.10, 0.84, 0.02, 0, 12};
        default: return {156, 9, 34, 54, 13, 0.18, 0.80, 0.28, 0.14, 0.24, 0.14, 5, 7};
    }
}

// The kind's shape with the row's own proportions.
CarShape shape_of(const Look& look, Kind kind) {
    CarShape s = shape_of(kind);
    const Shape& t = look.shape;
    s.length += t.length;
    s.roof += t.roof + t.belt;
    s.belt += t.belt;
    s.wheel += t.wheel;
    s.clearance += t.ride;
    s.belt += t.ride;
    s.roof += t.ride;
    s.hood += t.cabin / s.length;
    s.top += t.top / s.length;
    s.back += t.back / s.length;
    return s;
}

// Draws a car of `shape` with its front at the right; `lift` raises the body off its wheels.
void car_body(QPainter& p, const Look& look, CarShape s, qreal lift = 0, qreal wheel_radius = 0, qreal centre = MID) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    if (has(look, Wide)) s.wheel += 1.5;
    const qreal r_wheel = wheel_radius > 0 ? wheel_radius : s.wheel;
    const qreal g = GROUND - lift;
    const qreal xf = centre + s.length / 2, xr = centre - s.length / 2;
    const auto x = [&](qreal from_front) { return xf - from_front * s.length; };
    const qreal x_screen = x(s.hood), x_roof_front = x(s.hood + s.screen), x_roof_rear = x(s.hood + s.screen + s.top);
    const qreal x_back = std::max(xr + 4, x(s.hood + s.screen + s.top + s.back));
    const bool open = has(look, Open);
    const bool bed = look.kind == Kind::Pickup;
    const qreal fin = has(look, Fins) ? 6 : 0;

    ground_shadow(p, xr - 4, xf + 4);
    const QPointF rear_wheel(xr + s.rear_axle * s.length, GROUND - r_wheel);
    const QPointF front_wheel(xr + s.front_axle * s.length, GROUND - r_wheel);
    // A worn-out car sags at the back: its body turns about the front wheel.
    p.save();
    if (has(look, Sag)) {
        p.translate(front_wheel);
        p.rotate(-3);
        p.translate(-front_wheel);
    }
    QPolygonF outline;
    outline << QPointF(xr + 3, g - s.clearance) << QPointF(xr, g - s.clearance - 7) << QPointF(xr, g - s.belt + 2 - fin);
    if (fin > 0) outline << QPointF(xr + 6, g - s.belt - fin) << QPointF(xr + 26, g - s.belt);
    if (open) {
        outline << QPointF(x_screen, g - s.belt);
    } else {
        outline << QPointF(x_back, g - s.belt) << QPointF(x_roof_rear, g - s.roof) << QPointF(x_roof_front, g - s.roof)
                << QPointF(x_screen, g - s.belt);
    }
    outline << QPointF(xf - 3, g - s.belt + s.nose) << QPointF(xf, g - s.belt + s.nose + 6)
            << QPointF(xf, g - s.clearance - 6) << QPointF(xf - 4, g - s.clearance);
    const QPainterPath shape = rounded_polygon(outline, s.corner);
    const QRectF box = shape.boundingRect();

    // Wheel wells, then the body over them, then the wheels.
    if (lift > 0) {
        p.setPen(QPen(QColor(40, 40, 44), 4));
        p.drawLine(rear_wheel, QPointF(rear_wheel.x(), g - s.clearance));
        p.drawLine(front_wheel, QPointF(front_wheel.x(), g - s.clearance));
    }
    body_fill(p, shape, body);
    if (has(look, Lower)) fill_clipped(p, shape, QRectF(xr - 2, g - (s.belt + s.clearance) / 2, s.length + 4, 40), trim);
    if (has(look, Roof) && !open) {
        const qreal depth = look.kind == Kind::Camper ? s.roof - s.belt + 4 : 6;
        fill_clipped(p, shape, QRectF(xr - 2, g - s.roof - 2, s.length + 4, depth), trim);
    }
    if (look.kind == Kind::Camper) fill_clipped(p, shape, QRectF(xr - 2, g - s.roof - 2, s.length + 4, s.roof - s.belt + 4), trim);
    if (has(look, Doors)) {
        fill_clipped(p, shape, QRectF(x_back + 4, g - s.belt + 2, x_screen - x_back - 4, s.belt - s.clearance - 6), trim);
    }
    // A stripe that carries lettering is wide enough for it.
    const bool lettered_stripe = has(look, Stripe) && !has(look, Number) && !look.text.empty();
    const QRectF band(xr, g - s.belt + (lettered_stripe ? 5 : 9), s.length, lettered_stripe ? 11 : 5);
    if (has(look, Stripe) || has(look, TaxiSign)) {
        if (has(look, TaxiSign)) {
            p.save();
            p.setClipPath(shape);
            p.setPen(Qt::NoPen);
            for (int i = 0; i * 4 < s.length; ++i) {
                p.setBrush(i % 2 ? QColor(20, 20, 20) : QColor(250, 250, 250));
                p.drawRect(QRectF(xr + i * 4, band.top(), 4, 2.5));
                p.setBrush(i % 2 ? QColor(250, 250, 250) : QColor(20, 20, 20));
                p.drawRect(QRectF(xr + i * 4, band.top() + 2.5, 4, 2.5));
            }
            p.restore();
        } else {
            fill_clipped(p, shape, band, trim);
        }
    }
    if (has(look, Rust)) rust(p, shape, box);

    // Windows.
    if (!open) {
        const qreal top = g - s.roof + 3.5, base = g - s.belt - 2;
        QPolygonF side;
        const qreal rear_glass = look.kind == Kind::PanelVan ? x_roof_front - 30 : x_back + 4;
        const qreal rear_top = look.kind == Kind::PanelVan ? rear_glass : x_roof_rear + 3;
        side << QPointF(rear_glass, base) << QPointF(rear_top, top) << QPointF(x_roof_front - 3, top)
             << QPointF(x_screen - 5, base);
        glass(p, rounded_polygon(side, 3), has(look, Tinted));
        // Pillars between the windows.
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        int pillars = 1;
        if (look.kind == Kind::Limo) pillars = 3;
        if (look.kind == Kind::Van || look.kind == Kind::Suv || look.kind == Kind::Wagon || look.kind == Kind::Camper) pillars = 2;
        if (look.kind == Kind::PanelVan || look.kind == Kind::Pickup) pillars = 0;
        for (int i = 1; i <= pillars; ++i) {
            const qreal px = x_screen - 5 - (x_screen - 5 - rear_glass) * i / (pillars + 1.0);
            p.drawRect(QRectF(px - 2, top - 1, 4, base - top + 2));
        }
    } else {
        // Windscreen frame, seats and the driver's headrest of an open car.
        p.setPen(QPen(QColor(50, 54, 60), 2));
        p.drawLine(QPointF(x_screen, g - s.belt), QPointF(x_screen - 9, g - s.belt - 12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 44, 36));
        p.drawRoundedRect(QRectF(x_screen - 34, g - s.belt - 9, 7, 11), 2, 2);
        p.drawRoundedRect(QRectF(x_screen - 58, g - s.belt - 8, 7, 10), 2, 2);
    }
    if (bed) {
        p.setPen(QPen(body.darker(170), 1.5));
        p.drawLine(QPointF(xr + 3, g - s.belt + 3), QPointF(x_back - 3, g - s.belt + 3));
        p.drawLine(QPointF(x_back - 2, g - s.belt + 1), QPointF(x_back - 2, g - s.belt + 12));
    }

    // Door lines, lamps, bumpers.
    p.setPen(QPen(body.darker(190), 0.8));
    p.setBrush(Qt::NoBrush);
    const qreal sill = g - s.clearance - 4;
    p.drawLine(QPointF(x_screen - 4, g - s.belt + 1), QPointF(x_screen - 2, sill));
    if (look.kind != Kind::Coupe && look.kind != Kind::Sports && look.kind != Kind::Hatch && !bed) {
        const qreal mid = (x_screen + std::max(x_back, x_roof_rear)) / 2;
        p.drawLine(QPointF(mid, g - s.belt + 1), QPointF(mid, sill));
    }
    lamp(p, QRectF(xf - 6, g - s.belt + s.nose + 5, 5, 4), QColor(255, 248, 200));
    lamp(p, QRectF(xr, g - s.belt + 5, 4, 5), QColor(220, 30, 30));
    const bool chrome = has(look, Chrome);
    bumper(p, QRectF(xf - 7, g - s.clearance - 7, 9, 5), chrome);
    bumper(p, QRectF(xr - 2, g - s.clearance - 7, 9, 5), chrome);
    if (has(look, Spoiler)) {
        p.setPen(Qt::NoPen);
        p.setBrush(body.darker(150));
        p.drawRect(QRectF(xr + 8, g - s.belt - 6, 2.5, 7));
        body_fill(p, rounded_polygon(QPolygonF(QRectF(xr + 1, g - s.belt - 9, 18, 4)), 1.5), has(look, Stripe) ? trim : body);
    }
    if (has(look, Scoop)) {
        const qreal sx = x_screen + (xf - x_screen) * 0.35;
        panel(p, QRectF(sx - 8, g - s.belt - 10, 16, 11), QColor(200, 204, 210), 2);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(sx - 6, g - s.belt - 13, 12, 4));
    }
    if (has(look, Rack) && !open) {
        p.setPen(QPen(QColor(40, 40, 44), 1.5));
        p.drawLine(QPointF(x_roof_rear + 4, g - s.roof - 4), QPointF(x_roof_front - 4, g - s.roof - 4));
        p.drawLine(QPointF(x_roof_rear + 8, g - s.roof - 4), QPointF(x_roof_rear + 8, g - s.roof));
        p.drawLine(QPointF(x_roof_front - 8, g - s.roof - 4), QPointF(x_roof_front - 8, g - s.roof));
    } else if (has(look, Rack) && open) {
        p.setPen(QPen(QColor(40, 40, 44), 2.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath cage;
        cage.moveTo(x_screen - 6, g - s.belt);
        cage.lineTo(x_screen - 14, g - s.roof);
        cage.lineTo(x_back + 8, g - s.roof);
        cage.lineTo(x_back + 2, g - s.belt);
        p.drawPath(cage);
    }
    const qreal roof_mid = (x_roof_front + x_roof_rear) / 2;
    if (has(look, LightBar) && !open) light_bar(p, QPointF(roof_mid, g - s.roof - 1));
    if (has(look, TaxiSign)) {
        panel(p, QRectF(roof_mid - 11, g - s.roof - 8, 22, 8), QColor(255, 220, 60), 2);
        lettering(p, QRectF(roof_mid - 11, g - s.roof - 8, 22, 8), look.text, Qt::black, 7);
    }
    if (has(look, Cross)) red_cross(p, QPointF((x_back + x_screen) / 2, g - (s.belt + s.clearance) / 2), 12);
    if (has(look, Dish)) {
        p.setPen(QPen(QColor(80, 80, 80), 2));
        p.drawLine(QPointF(roof_mid, g - s.roof), QPointF(roof_mid, g - s.roof - 8));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(QColor(236, 236, 240));
        p.drawChord(QRectF(roof_mid - 10, g - s.roof - 22, 20, 20), 200 * 16, 180 * 16);
    }
    if (has(look, Cone)) {
        QPolygonF cone;
        cone << QPointF(roof_mid - 6, g - s.roof - 12) << QPointF(roof_mid + 6, g - s.roof - 12) << QPointF(roof_mid, g - s.roof);
        p.setPen(QPen(QColor(150, 100, 40), 1));
        p.setBrush(QColor(220, 170, 90));
        p.drawPolygon(cone);
        p.setBrush(colour_of(look.trim));
        p.drawEllipse(QPointF(roof_mid, g - s.roof - 15), 7, 6);
        p.setBrush(QColor(250, 245, 230));
        p.drawEllipse(QPointF(roof_mid + 1, g - s.roof - 21), 5, 4);
    }
    if (has(look, Sausage)) {
        p.setPen(QPen(QColor(150, 100, 40), 1));
        p.setBrush(QColor(236, 190, 110));
        p.drawRoundedRect(QRectF(roof_mid - 26, g - s.roof - 10, 52, 10), 5, 5);
        p.setBrush(QColor(170, 60, 40));
        p.drawRoundedRect(QRectF(roof_mid - 30, g - s.roof - 9, 60, 6), 3, 3);
        p.setPen(QPen(QColor(240, 200, 30), 1.5));
        for (int i = -3; i <= 3; ++i) p.drawPoint(QPointF(roof_mid + i * 7, g - s.roof - 6 + (i % 2)));
    }
    if (has(look, Number)) roundel(p, QPointF((x_back + x_screen) / 2, g - (s.belt + s.clearance) / 2 - 1), 7, look.text);
    else if (lettered_stripe) {
        lettering(p, QRectF(x_back, band.top(), x_screen - x_back, band.height()), look.text,
                  trim.lightness() > 128 ? QColor(20, 20, 20) : QColor(245, 245, 245), 10);
    } else if (!has(look, TaxiSign) && !look.text.empty()) {
        const QColor plain = body.lightness() > 128 ? QColor(20, 20, 20) : QColor(240, 240, 240);
        lettering(p, QRectF(x_back, g - s.belt + 3, x_screen - x_back, s.belt - s.clearance - 10), look.text,
                  has(look, Doors) ? body : plain, 10);
    }
    if (has(look, Bulge)) {
        const qreal bx = x_screen + 4, bw = (xf - x_screen) * 0.6;
        body_fill(p, rounded_polygon(QPolygonF() << QPointF(bx, g - s.belt + 1) << QPointF(bx + 4, g - s.belt - 5)
                                                 << QPointF(bx + bw - 8, g - s.belt - 5) << QPointF(bx + bw, g - s.belt + s.nose * 0.4 + 1),
                                     3),
                  body);
    }
    if (has(look, Wing)) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 40, 44));
        p.drawRect(QRectF(xr + 6, g - s.belt - 12, 3, 13));
        p.drawRect(QRectF(xr + 18, g - s.belt - 12, 3, 13));
        body_fill(p, rounded_polygon(QPolygonF() << QPointF(xr - 1, g - s.belt - 17) << QPointF(xr + 26, g - s.belt - 15)
                                                 << QPointF(xr + 26, g - s.belt - 11) << QPointF(xr - 1, g - s.belt - 11),
                                     1.5),
                  has(look, Stripe) ? trim : body);
    }
    if (has(look, Bar)) {
        // A push bar in front of the grille.
        p.setPen(QPen(QColor(36, 36, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const qreal top = g - s.belt + s.nose - 4, bottom = g - s.clearance - 3;
        p.drawPolyline(QPolygonF() << QPointF(xf - 2, top) << QPointF(xf + 4, top + 2) << QPointF(xf + 4, bottom)
                                   << QPointF(xf - 2, bottom));
        p.drawLine(QPointF(xf, (top + bottom) / 2), QPointF(xf + 4, (top + bottom) / 2));
    }
    p.restore();
    if (has(look, Spare)) {
        // The spare wheel stands on the tail, in its own cover.
        const QPointF hub(xr - 1, g - (s.belt + s.clearance) / 2 - 2);
        p.setPen(QPen(QColor(30, 30, 32), 1));
        p.setBrush(QColor(60, 60, 64));
        p.drawEllipse(hub, 5, 11);
        p.setBrush(has(look, Chrome) ? QColor(220, 222, 228) : body);
        p.drawEllipse(hub, 3, 7);
    }
    const bool whitewall = has(look, Whitewall);
    const QColor rim = chrome || whitewall ? QColor(225, 228, 232) : QColor(170, 174, 182);
    wheel(p, rear_wheel, r_wheel, whitewall, rim);
    wheel(p, front_wheel, r_wheel, whitewall, rim);
}

// ---------------------------------------------------------------------------------------------
// Trucks and buses: a cab at the front and a body behind it.

struct Cab {
    qreal front, back, top;  // x of the front and back, y of the roof
};

// A flat-fronted cab ending at `xf`.
Cab flat_cab(QPainter& p, const Look& look, qreal xf, qreal width, qreal top) {
    const QColor body = colour_of(look.body);
    const qreal xb = xf - width;
    QPolygonF cab;
    cab << QPointF(xb, GROUND - 14) << QPointF(xb, top) << QPointF(xf - 7, top) << QPointF(xf - 1, top + 20)
        << QPointF(xf, GROUND - 14);
    body_fill(p, rounded_polygon(cab, 4), body);
    QPolygonF screen;
    screen << QPointF(xf - 12, top + 4) << QPointF(xf - 7.5, top + 4) << QPointF(xf - 2.5, top + 20) << QPointF(xf - 12, top + 20);
    glass(p, rounded_polygon(screen, 2), has(look, Tinted));
    glass(p, rounded_polygon(QPolygonF(QRectF(xb + 5, top + 4, width - 20, 15)), 2), has(look, Tinted));
    p.setPen(QPen(body.darker(190), 0.8));
    p.drawLine(QPointF(xb + 3, top + 21), QPointF(xb + 3, GROUND - 16));
    bumper(p, QRectF(xf - 4, GROUND - 20, 6, 7), has(look, Chrome));
    lamp(p, QRectF(xf - 4, top + 26, 4, 4), QColor(255, 248, 200));
    return {xf, xb, top};
}

// A cab behind a long hood, ending at `xf`.
Cab hood_cab(QPainter& p, const Look& look, qreal xf, bool sleeper) {
    const QColor body = colour_of(look.body);
    const qreal top = GROUND - 74;
    const qreal xb = xf - (sleeper ? 72 : 58);
    QPolygonF shape;
    shape << QPointF(xb, GROUND - 14) << QPointF(xb, top + (sleeper ? 0 : 4)) << QPointF(xf - 38, top)
          << QPointF(xf - 34, GROUND - 50) << QPointF(xf - 2, GROUND - 47) << QPointF(xf, GROUND - 14);
    body_fill(p, rounded_polygon(shape, 4), body);
    glass(p, rounded_polygon(QPolygonF() << QPointF(xf - 56, top + 5) << QPointF(xf - 40, top + 5)
                                         << QPointF(xf - 37, GROUND - 52) << QPointF(xf - 56, GROUND - 52), 2),
          has(look, Tinted));
    // The grille and the exhaust stack.
    p.setPen(Qt::NoPen);
    p.setBrush(has(look, Chrome) ? QColor(220, 222, 228) : QColor(60, 60, 64));
    p.drawRect(QRectF(xf - 4, GROUND - 45, 4, 26));
    p.setBrush(QColor(200, 202, 208));
    p.drawRoundedRect(QRectF(xf - 36, top - 10, 4, GROUND - 50 - top + 10), 1.5, 1.5);
    bumper(p, QRectF(xf - 6, GROUND - 19, 9, 6), has(look, Chrome));
    lamp(p, QRectF(xf - 4, GROUND - 40, 4, 5), QColor(255, 248, 200));
    return {xf, xb, top};
}

void chassis(QPainter& p, qreal from, qreal to) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 42, 46));
    p.drawRect(QRectF(from, GROUND - 19, to - from, 6));
}

void wheels(QPainter& p, std::initializer_list<qreal> xs, qreal radius, bool chrome = false) {
    for (qreal x : xs) wheel(p, QPointF(x, GROUND - radius), radius, false, chrome ? QColor(230, 232, 236) : QColor(170, 174, 180));
}

void box_body(QPainter& p, const Look& look, const QRectF& r) {
    const QColor colour = colour_of(look.trim);
    const QPainterPath box = rect_path(r, 3);
    body_fill(p, box, colour);
    if (has(look, Stripe)) fill_clipped(p, box, QRectF(r.left(), r.top() + r.height() * 0.55, r.width(), 5), QColor(210, 40, 40));
    if (has(look, Lower)) fill_clipped(p, box, QRectF(r.left(), r.center().y(), r.width(), r.height()), colour_of(look.body));
    if (has(look, Armour)) {
        p.setPen(QPen(colour.darker(170), 0.8));
        for (qreal x = r.left() + 12; x < r.right() - 4; x += 16) p.drawLine(QPointF(x, r.top() + 3), QPointF(x, r.bottom() - 3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 34));
        p.drawRect(QRectF(r.left() + 8, r.top() + 10, 14, 4));
        p.drawRect(QRectF(r.left() + 40, r.top() + 10, 14, 4));
    }
}

void draw_bus(QPainter& p, const Look& look, bool coach) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    const QRectF r(10, GROUND - (coach ? 80 : 74), 166, coach ? 70 : 64);
    ground_shadow(p, r.left(), r.right());
    const QPainterPath shape = rounded_polygon(QPolygonF() << QPointF(r.left(), r.bottom()) << QPointF(r.left(), r.top())
                                                           << QPointF(r.right() - (coach ? 12 : 3), r.top())
                                                           << QPointF(r.right(), r.top() + (coach ? 22 : 6))
                                                           << QPointF(r.right(), r.bottom()),
                                               6);
    body_fill(p, shape, body);
    if (!coach) fill_clipped(p, shape, QRectF(r.left(), r.bottom() - 22, r.width(), 22), trim);
    if (has(look, Stripe)) fill_clipped(p, shape, QRectF(r.left(), r.top() + 36, r.width(), 6), trim);
    const qreal wtop = r.top() + 8, wh = coach ? 24 : 22;
    if (coach) {
        glass(p, rounded_polygon(QPolygonF(QRectF(r.left() + 6, wtop, r.width() - 24, wh)), 3), true);
    } else {
        for (qreal x = r.left() + 6; x < r.right() - 30; x += 22) glass(p, rect_path(QRectF(x, wtop, 18, wh), 2));
    }
    glass(p, rounded_polygon(QPolygonF() << QPointF(r.right() - 14, wtop) << QPointF(r.right() - (coach ? 6 : 3), wtop)
                                         << QPointF(r.right() - 1, wtop + 24) << QPointF(r.right() - 14, wtop + 24), 2));
    // The door.
    glass(p, rect_path(QRectF(r.right() - 30, wtop, 13, r.bottom() - wtop - 6), 1));
    bumper(p, QRectF(r.right() - 3, r.bottom() - 10, 5, 8), false);
    wheels(p, {r.left() + 30, r.right() - 38}, 12);
    if (coach) wheels(p, {r.left() + 56}, 12);
}

}  // namespace

void draw_car(QPainter& p, const Look& look) { car_body(p, look, shape_of(look, look.kind)); }

void draw_truck(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    switch (look.kind) {
        case Kind::Bus: draw_bus(p, look, false); return;
        case Kind::Coach: draw_bus(p, look, true); return;
        case Kind::Rv: {
            ground_shadow(p, 8, 178);
            const QRectF box(8, GROUND - 80, 132, 66);
            const QPainterPath shape = rounded_polygon(QPolygonF() << QPointF(box.left(), box.bottom()) << box.topLeft()
                                                                   << QPointF(box.right() + 16, box.top())
                                                                   << QPointF(box.right() + 16, box.top() + 16)
                                                                   << QPointF(box.right(), box.top() + 20)
                                                                   << QPointF(box.right(), box.bottom()),
                                                       6);
            body_fill(p, shape, body);
            fill_clipped(p, shape, QRectF(box.left(), box.top() + 30, box.width() + 20, 6), trim);
            for (qreal x = 20; x < 120; x += 34) glass(p, rect_path(QRectF(x, box.top() + 10, 22, 14), 2));
            glass(p, rect_path(QRectF(88, box.top() + 38, 12, 24), 1));
            hood_cab(p, look, 178, false);
            wheels(p, {34, 150}, 13, true);
            return;
        }
        default: break;
    }
    const qreal xf = 178;
    ground_shadow(p, 6, xf + 2);
    chassis(p, 8, xf - 20);
    Cab cab;
    if (look.kind == Kind::RigCab || look.kind == Kind::Carrier || look.kind == Kind::Tanker) {
        cab = hood_cab(p, look, xf, has(look, Rack) || look.kind == Kind::RigCab);
    } else {
        cab = flat_cab(p, look, xf, look.kind == Kind::BoxTruck && !has(look, Armour) && !has(look, Wide) ? 40 : 44,
                       GROUND - (look.kind == Kind::FireLadder ? 66 : 72));
    }
    const qreal rear = 8, front = cab.back - 3;
    switch (look.kind) {
        case Kind::BoxTruck: {
            const QRectF r(rear, GROUND - (has(look, Wide) ? 86 : 80), front - rear, has(look, Wide) ? 68 : 62);
            box_body(p, look, r);
            if (has(look, Cross)) red_cross(p, QPointF(r.center().x() - 10, r.top() + 20), 20);
            if (!look.text.empty()) {
                lettering(p, QRectF(r.left() + 4, r.top() + 38, r.width() - 8, 14), look.text,
                          has(look, Cross) ? QColor(210, 30, 30) : QColor(235, 235, 235), 11);
            }
            if (has(look, Gun)) {
                panel(p, QRectF(cab.back + 4, cab.top - 8, 18, 8), trim.darker(120), 3);
                p.setPen(QPen(QColor(60, 60, 60), 3));
                p.drawLine(QPointF(cab.back + 16, cab.top - 5), QPointF(cab.back + 36, cab.top - 12));
            }
            if (has(look, LightBar)) light_bar(p, QPointF(cab.back + 20, cab.top - 1));
            wheels(p, {rear + 24, xf - 24}, 13);
            if (has(look, Wide)) wheels(p, {rear + 50}, 13);
            break;
        }
        case Kind::RigCab: {
            // A fifth wheel and a sleeper behind the cab: a tractor unit without a trailer.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 60, 64));
            p.drawRoundedRect(QRectF(rear + 40, GROUND - 26, 50, 6), 2, 2);
            p.setBrush(QColor(20, 20, 20));
            p.drawRoundedRect(QRectF(rear + 28, GROUND - 32, 22, 8), 2, 2);
            wheels(p, {rear + 46, rear + 76, xf - 22}, 13, has(look, Chrome));
            break;
        }
        case Kind::Tanker: {
            const QRectF tank(rear, GROUND - 66, front - rear, 44);
            body_fill(p, rect_path(tank, 20), trim);
            p.setPen(QPen(trim.darker(160), 1));
            for (qreal x = tank.left() + 26; x < tank.right() - 10; x += 26) p.drawLine(QPointF(x, tank.top() + 2), QPointF(x, tank.bottom() - 2));
            lettering(p, tank.adjusted(10, 10, -10, -10), "PETROL", QColor(200, 60, 30), 11);
            wheels(p, {rear + 22, rear + 48, xf - 22}, 12);
            break;
        }
        case Kind::Mixer: {
            p.save();
            p.translate((rear + front) / 2, GROUND - 46);
            p.rotate(-14);
            const QRectF drum(-48, -24, 96, 48);
            body_fill(p, rect_path(drum, 24), trim);
            p.setPen(QPen(QColor(240, 160, 30), 3));
            for (int i = -2; i <= 2; ++i) p.drawLine(QPointF(i * 16 - 6, -22), QPointF(i * 16 + 6, 22));
            p.restore();
            wheels(p, {rear + 22, rear + 48, xf - 22}, 12);
            break;
        }
        case Kind::Garbage: {
            const QPainterPath shape = rounded_polygon(QPolygonF() << QPointF(rear, GROUND - 18) << QPointF(rear, GROUND - 62)
                                                                   << QPointF(rear + 20, GROUND - 84) << QPointF(front, GROUND - 84)
                                                                   << QPointF(front, GROUND - 18),
                                                       6);
            body_fill(p, shape, trim.darker(110));
            p.setPen(QPen(trim.darker(180), 1));
            for (qreal x = rear + 34; x < front - 6; x += 18) p.drawLine(QPointF(x, GROUND - 80), QPointF(x, GROUND - 22));
            panel(p, QRectF(rear - 2, GROUND - 60, 16, 40), QColor(70, 70, 70), 3);
            wheels(p, {rear + 28, xf - 22}, 13);
            break;
        }
        case Kind::Flatbed: {
            const bool long_bed = has(look, Wide);
            panel(p, QRectF(rear - (long_bed ? 2 : 0), GROUND - 30, front - rear + (long_bed ? 2 : 0), 9), trim, 1);
            if (!long_bed) {
                panel(p, QRectF(rear + 12, GROUND - 58, 44, 28), QColor(170, 124, 70), 2);
                // The crate's braces run between its corners, inside its edge.
                p.setPen(QPen(QColor(110, 76, 40), 1));
                p.drawLine(QPointF(rear + 15, GROUND - 55), QPointF(rear + 53, GROUND - 33));
                p.drawLine(QPointF(rear + 53, GROUND - 55), QPointF(rear + 15, GROUND - 33));
                panel(p, QRectF(rear + 60, GROUND - 48, 30, 18), QColor(60, 110, 170), 2);
                wheels(p, {rear + 26, xf - 22}, 13);
            } else {
                p.setPen(QPen(QColor(40, 40, 44), 2));
                for (qreal x = rear + 8; x < front; x += 22) p.drawLine(QPointF(x, GROUND - 30), QPointF(x, GROUND - 38));
                wheels(p, {rear + 18, rear + 44, rear + 70, xf - 22}, 11);
            }
            break;
        }
        case Kind::Carrier: {
            p.setPen(QPen(trim.darker(140), 3));
            p.drawLine(QPointF(rear, GROUND - 30), QPointF(front, GROUND - 30));
            p.drawLine(QPointF(rear, GROUND - 60), QPointF(front + 4, GROUND - 82));
            for (qreal x = rear + 10; x < front; x += 24) p.drawLine(QPointF(x, GROUND - 30), QPointF(x, GROUND - 60 - (x - rear) * 0.2));
            // A car on each deck.
            for (auto [y, c] : {std::pair{GROUND - 31.0, QColor(200, 40, 40)}, std::pair{GROUND - 62.0, QColor(240, 240, 240)}}) {
                p.setPen(QPen(c.darker(200), 1));
                p.setBrush(c);
                const qreal left = rear + 16;
                p.drawPath(rounded_polygon(QPolygonF() << QPointF(left, y) << QPointF(left, y - 9) << QPointF(left + 14, y - 10)
                                                       << QPointF(left + 22, y - 18) << QPointF(left + 42, y - 18)
                                                       << QPointF(left + 50, y - 10) << QPointF(left + 62, y - 8)
                                                       << QPointF(left + 62, y),
                                           4));
            }
            wheels(p, {rear + 22, rear + 48, xf - 22}, 12);
            break;
        }
        case Kind::ArmyTruck: {
            panel(p, QRectF(rear, GROUND - 36, front - rear, 16), body, 1);
            const QPainterPath cover = rounded_polygon(QPolygonF() << QPointF(rear, GROUND - 36) << QPointF(rear, GROUND - 80)
                                                                   << QPointF(front, GROUND - 80) << QPointF(front, GROUND - 36),
                                                       10);
            body_fill(p, cover, trim);
            p.setPen(QPen(trim.darker(150), 1.2));
            for (qreal x = rear + 20; x < front - 6; x += 20) p.drawLine(QPointF(x, GROUND - 79), QPointF(x, GROUND - 37));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 240, 240));
            p.drawEllipse(QPointF(cab.back + 22, GROUND - 30), 5, 5);
            wheels(p, {rear + 22, rear + 50, xf - 22}, 13);
            break;
        }
        case Kind::FireLadder: {
            const QRectF r(rear, GROUND - 66, front - rear, 48);
            panel(p, r, body, 3);
            p.setPen(QPen(body.darker(170), 1));
            for (qreal x = r.left() + 22; x < r.right(); x += 22) p.drawRect(QRectF(x - 18, r.top() + 8, 18, 26));
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            p.drawRect(QRectF(r.left(), r.top() + 38, r.width() + 44, 3));
            if (has(look, Gun)) {
                panel(p, QRectF(r.left() + 30, r.top() - 8, 30, 8), QColor(200, 200, 204), 2);
                p.setPen(QPen(QColor(210, 210, 214), 4, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(r.left() + 50, r.top() - 6), QPointF(r.left() + 86, r.top() - 20));
            } else {
                // The ladder runs over the cab.
                p.setPen(QPen(QColor(226, 228, 232), 2));
                const QPointF a(r.left() - 4, r.top() - 6), b(xf + 2, r.top() - 12);
                p.drawLine(a, b);
                p.drawLine(a + QPointF(0, 6), b + QPointF(0, 6));
                for (int i = 0; i <= 20; ++i) {
                    const QPointF m = a + (b - a) * (i / 20.0);
                    p.drawLine(m, m + QPointF(0, 6));
                }
            }
            if (has(look, LightBar)) light_bar(p, QPointF(cab.back + 22, cab.top - 1));
            wheels(p, {rear + 26, xf - 24}, 13, true);
            break;
        }
        default: break;
    }
}

void draw_machine(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    switch (look.kind) {
        case Kind::Monster: {
            CarShape s = shape_of(look, Kind::Pickup);
            s.length += -32;
            car_body(p, look, s, 30, 25);
            // Springs between the body and the axles.
            return;
        }
        case Kind::Towtruck: {
            CarShape s = shape_of(look, Kind::Pickup);
            s.length += -10;
            car_body(p, look, s, 0, 0, 98);
            p.setPen(QPen(QColor(60, 62, 66), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(60, GROUND - 40), QPointF(24, GROUND - 70));
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            p.drawLine(QPointF(24, GROUND - 70), QPointF(22, GROUND - 34));
            p.setPen(QPen(QColor(40, 40, 40), 2));
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(17, GROUND - 36, 9, 9), 180 * 16, 200 * 16);
            if (has(look, LightBar)) light_bar(p, QPointF(128, GROUND - 63));
            return;
        }
        case Kind::Buggy: {
            ground_shadow(p, 20, 166);
            const QPainterPath tub = rounded_polygon(QPolygonF() << QPointF(30, GROUND - 18) << QPointF(26, GROUND - 40)
                                                                 << QPointF(96, GROUND - 42) << QPointF(150, GROUND - 36)
                                                                 << QPointF(162, GROUND - 26) << QPointF(150, GROUND - 18),
                                                     8);
            body_fill(p, tub, body);
            // The engine at the back and the roll cage.
            panel(p, QRectF(18, GROUND - 52, 26, 16), QColor(150, 154, 160), 3);
            p.setPen(QPen(QColor(200, 200, 204), 2));
            for (int i = 0; i < 3; ++i) p.drawLine(QPointF(14, GROUND - 46 + i * 4), QPointF(4, GROUND - 50 + i * 4));
            p.setPen(QPen(has(look, Rack) ? QColor(40, 40, 44) : trim, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF() << QPointF(50, GROUND - 40) << QPointF(60, GROUND - 72) << QPointF(98, GROUND - 72)
                                       << QPointF(112, GROUND - 41));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 40, 40));
            p.drawRoundedRect(QRectF(66, GROUND - 56, 9, 16), 3, 3);
            if (has(look, Rack)) {
                p.setBrush(QColor(250, 220, 80));
                p.drawEllipse(QPointF(70, GROUND - 76), 4, 4);
                p.drawEllipse(QPointF(88, GROUND - 76), 4, 4);
            }
            wheel(p, QPointF(44, GROUND - 19), 19);
            wheel(p, QPointF(142, GROUND - 15), 15);
            return;
        }
        case Kind::Hotrod: {
            ground_shadow(p, 14, 170);
            const bool open = has(look, Open);
            QPolygonF outline;
            outline << QPointF(22, GROUND - 16) << QPointF(18, GROUND - 44);
            if (!open) outline << QPointF(26, GROUND - 74) << QPointF(64, GROUND - 74);
            outline << QPointF(70, GROUND - 46) << QPointF(112, GROUND - 44) << QPointF(116, GROUND - 30) << QPointF(70, GROUND - 26)
                    << QPointF(60, GROUND - 16);
            const QPainterPath shape = rounded_polygon(outline, 6);
            body_fill(p, shape, body);
            if (!open) glass(p, rounded_polygon(QPolygonF(QRectF(34, GROUND - 68, 24, 14)), 2));
            else {
                p.setPen(QPen(QColor(50, 50, 50), 2));
                p.drawLine(QPointF(70, GROUND - 46), QPointF(64, GROUND - 60));
            }
            // Flames down the side.
            p.save();
            p.setClipPath(shape);
            p.setPen(Qt::NoPen);
            p.setBrush(trim);
            QPainterPath flame;
            flame.moveTo(116, GROUND - 36);
            for (int i = 0; i < 4; ++i) {
                flame.quadTo(100 - i * 14, GROUND - 44 + (i % 2) * 4, 86 - i * 14, GROUND - 38);
                flame.quadTo(96 - i * 14, GROUND - 34, 90 - i * 14, GROUND - 32);
            }
            flame.lineTo(116, GROUND - 30);
            p.drawPath(flame);
            p.restore();
            // The engine and its blower in the open.
            panel(p, QRectF(118, GROUND - 48, 30, 24), QColor(190, 194, 200), 3);
            panel(p, QRectF(124, GROUND - 60, 18, 12), QColor(220, 222, 228), 2);
            p.setPen(QPen(QColor(210, 212, 218), 2.5));
            for (int i = 0; i < 3; ++i) p.drawLine(QPointF(122 + i * 8, GROUND - 26), QPointF(116 + i * 8, GROUND - 16));
            p.setPen(QPen(QColor(40, 40, 40), 3));
            p.drawLine(QPointF(148, GROUND - 30), QPointF(164, GROUND - 14));
            wheel(p, QPointF(40, GROUND - 20), 20, has(look, Whitewall), QColor(230, 230, 234));
            wheel(p, QPointF(160, GROUND - 12), 12, has(look, Whitewall), QColor(230, 230, 234));
            return;
        }
        case Kind::Kart: {
            ground_shadow(p, 30, 156);
            panel(p, QRectF(40, GROUND - 20, 110, 6), QColor(60, 60, 64), 2);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(118, GROUND - 14) << QPointF(130, GROUND - 28) << QPointF(158, GROUND - 24)
                                                     << QPointF(160, GROUND - 14),
                                         4),
                      body);
            body_fill(p, rounded_polygon(QPolygonF(QRectF(66, GROUND - 44, 24, 28)), 6), body.darker(110));
            p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(100, GROUND - 22), QPointF(112, GROUND - 40));
            p.drawLine(QPointF(106, GROUND - 44), QPointF(118, GROUND - 36));
            panel(p, QRectF(36, GROUND - 34, 22, 14), QColor(160, 164, 170), 3);
            wheel(p, QPointF(54, GROUND - 12), 12);
            wheel(p, QPointF(142, GROUND - 11), 11);
            return;
        }
        case Kind::Quad: {
            ground_shadow(p, 24, 162);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(34, GROUND - 40) << QPointF(70, GROUND - 46) << QPointF(120, GROUND - 46)
                                                     << QPointF(156, GROUND - 40) << QPointF(150, GROUND - 30) << QPointF(40, GROUND - 30),
                                         6),
                      body);
            panel(p, QRectF(70, GROUND - 56, 40, 10), QColor(30, 30, 30), 5);
            p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(120, GROUND - 46), QPointF(128, GROUND - 64));
            p.drawLine(QPointF(120, GROUND - 66), QPointF(136, GROUND - 62));
            panel(p, QRectF(76, GROUND - 34, 30, 16), QColor(90, 94, 100), 3);
            wheel(p, QPointF(48, GROUND - 19), 19);
            wheel(p, QPointF(140, GROUND - 19), 19);
            return;
        }
        case Kind::Caddy: {
            ground_shadow(p, 30, 156);
            const QPainterPath shape = rounded_polygon(QPolygonF() << QPointF(40, GROUND - 14) << QPointF(38, GROUND - 38)
                                                                   << QPointF(118, GROUND - 38) << QPointF(148, GROUND - 32)
                                                                   << QPointF(150, GROUND - 14),
                                                       6);
            body_fill(p, shape, body);
            p.setPen(QPen(QColor(60, 60, 64), 2.5));
            p.drawLine(QPointF(46, GROUND - 38), QPointF(46, GROUND - 78));
            p.drawLine(QPointF(118, GROUND - 38), QPointF(112, GROUND - 78));
            body_fill(p, rounded_polygon(QPolygonF(QRectF(38, GROUND - 84, 84, 7)), 3), trim);
            panel(p, QRectF(60, GROUND - 54, 36, 16), QColor(240, 240, 236), 4);
            // The golf bag at the back.
            panel(p, QRectF(22, GROUND - 60, 12, 34), QColor(160, 60, 40), 4);
            p.setPen(QPen(QColor(200, 200, 204), 1.5));
            for (int i = 0; i < 3; ++i) p.drawLine(QPointF(25 + i * 3, GROUND - 60), QPointF(23 + i * 4, GROUND - 70));
            wheel(p, QPointF(58, GROUND - 11), 11);
            wheel(p, QPointF(134, GROUND - 11), 11);
            return;
        }
        case Kind::Tug: {
            ground_shadow(p, 30, 156);
            const bool open = has(look, Open);
            const QPainterPath shape = rounded_polygon(QPolygonF() << QPointF(36, GROUND - 12) << QPointF(36, GROUND - 38)
                                                                   << QPointF(150, GROUND - 40) << QPointF(154, GROUND - 12),
                                                       5);
            body_fill(p, shape, body);
            if (open) {
                panel(p, QRectF(64, GROUND - 56, 12, 18), QColor(40, 40, 40), 3);
                p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(100, GROUND - 40), QPointF(94, GROUND - 54));
                p.setPen(QPen(QColor(60, 60, 64), 2));
                p.drawLine(QPointF(58, GROUND - 38), QPointF(58, GROUND - 76));
                p.drawLine(QPointF(96, GROUND - 38), QPointF(96, GROUND - 76));
                panel(p, QRectF(54, GROUND - 80, 46, 5), trim, 2);
            } else {
                body_fill(p, rounded_polygon(QPolygonF(QRectF(58, GROUND - 74, 40, 36)), 4), body);
                glass(p, rounded_polygon(QPolygonF(QRectF(62, GROUND - 70, 32, 16)), 2));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(240, 200, 40));
            for (int i = 0; i < 6; ++i) p.drawRect(QRectF(40 + i * 18, GROUND - 22, 9, 5));
            panel(p, QRectF(24, GROUND - 24, 14, 5), QColor(60, 60, 64), 1);
            wheel(p, QPointF(58, GROUND - 13), 13);
            wheel(p, QPointF(132, GROUND - 13), 13);
            return;
        }
        case Kind::Forklift: {
            ground_shadow(p, 26, 170);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(34, GROUND - 12) << QPointF(30, GROUND - 50) << QPointF(70, GROUND - 50)
                                                     << QPointF(76, GROUND - 34) << QPointF(122, GROUND - 34) << QPointF(124, GROUND - 12),
                                         6),
                      body);
            p.setPen(QPen(QColor(50, 50, 54), 3));
            p.drawLine(QPointF(70, GROUND - 34), QPointF(74, GROUND - 86));
            p.drawLine(QPointF(118, GROUND - 34), QPointF(110, GROUND - 86));
            p.drawLine(QPointF(68, GROUND - 86), QPointF(116, GROUND - 86));
            panel(p, QRectF(80, GROUND - 50, 12, 16), QColor(40, 40, 40), 3);
            // The mast and the forks.
            panel(p, QRectF(128, GROUND - 94, 7, 84), QColor(70, 72, 76), 1);
            panel(p, QRectF(135, GROUND - 34, 6, 20), QColor(90, 92, 96), 1);
            p.setBrush(QColor(60, 62, 66));
            p.drawRect(QRectF(135, GROUND - 16, 40, 4));
            panel(p, QRectF(138, GROUND - 40, 34, 24), QColor(180, 140, 80), 1);
            wheel(p, QPointF(50, GROUND - 12), 12);
            wheel(p, QPointF(112, GROUND - 14), 14);
            return;
        }
        case Kind::Tractor: {
            ground_shadow(p, 18, 170);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(62, GROUND - 30) << QPointF(64, GROUND - 54) << QPointF(160, GROUND - 50)
                                                     << QPointF(164, GROUND - 26),
                                         5),
                      body);
            p.setPen(QPen(QColor(60, 60, 64), 3));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF() << QPointF(36, GROUND - 54) << QPointF(40, GROUND - 90) << QPointF(92, GROUND - 90)
                                       << QPointF(92, GROUND - 54));
            panel(p, QRectF(34, GROUND - 94, 62, 6), body, 2);
            panel(p, QRectF(54, GROUND - 70, 12, 16), QColor(40, 40, 40), 3);
            p.setPen(QPen(QColor(60, 60, 60), 3));
            p.drawLine(QPointF(130, GROUND - 50), QPointF(130, GROUND - 68));
            p.setPen(QPen(QColor(220, 222, 226), 1));
            for (qreal x = 110; x < 160; x += 5) p.drawLine(QPointF(x, GROUND - 46), QPointF(x, GROUND - 32));
            wheel(p, QPointF(52, GROUND - 30), 30, false, QColor(240, 200, 40));
            wheel(p, QPointF(148, GROUND - 16), 16, false, QColor(240, 200, 40));
            return;
        }
        case Kind::Harvester: {
            ground_shadow(p, 8, 178);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(14, GROUND - 24) << QPointF(12, GROUND - 74) << QPointF(120, GROUND - 74)
                                                     << QPointF(132, GROUND - 30) << QPointF(120, GROUND - 24),
                                         8),
                      body);
            body_fill(p, rounded_polygon(QPolygonF(QRectF(92, GROUND - 94, 32, 22)), 4), body);
            glass(p, rounded_polygon(QPolygonF(QRectF(98, GROUND - 90, 24, 14)), 2));
            p.setPen(QPen(trim, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(30, GROUND - 74), QPointF(8, GROUND - 90));
            // The header with its reel.
            panel(p, QRectF(134, GROUND - 30, 46, 16), trim, 3);
            p.setPen(QPen(QColor(60, 60, 60), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(158, GROUND - 40), 14, 14);
            for (int i = 0; i < 6; ++i) {
                const qreal a = i * M_PI / 3;
                p.drawLine(QPointF(158, GROUND - 40), QPointF(158 + 14 * std::cos(a), GROUND - 40 + 14 * std::sin(a)));
            }
            p.setPen(QPen(QColor(60, 60, 60), 2));
            p.drawLine(QPointF(120, GROUND - 50), QPointF(158, GROUND - 40));
            wheel(p, QPointF(104, GROUND - 22), 22, false, trim);
            wheel(p, QPointF(30, GROUND - 14), 14, false, trim);
            return;
        }
        case Kind::Dozer: {
            ground_shadow(p, 16, 176);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(36, GROUND - 28) << QPointF(36, GROUND - 56) << QPointF(130, GROUND - 56)
                                                     << QPointF(136, GROUND - 28),
                                         5),
                      body);
            body_fill(p, rounded_polygon(QPolygonF(QRectF(40, GROUND - 92, 44, 38)), 4), body);
            glass(p, rounded_polygon(QPolygonF(QRectF(46, GROUND - 88, 32, 20)), 2));
            p.setPen(QPen(QColor(60, 60, 60), 3));
            p.drawLine(QPointF(110, GROUND - 56), QPointF(110, GROUND - 72));
            // Tracks and the blade.
            const QRectF track(22, GROUND - 28, 128, 28);
            body_fill(p, rect_path(track, 14), QColor(40, 40, 44));
            for (qreal x = 38; x < 140; x += 22) wheel(p, QPointF(x, GROUND - 14), 9, false, QColor(110, 110, 114));
            p.setPen(QPen(QColor(60, 60, 64), 4));
            p.drawLine(QPointF(130, GROUND - 40), QPointF(160, GROUND - 30));
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(156, GROUND - 2) << QPointF(162, GROUND - 56) << QPointF(176, GROUND - 54)
                                                     << QPointF(170, GROUND - 2),
                                         3),
                      body.darker(115));
            return;
        }
        case Kind::Dumper: {
            ground_shadow(p, 10, 176);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(20, GROUND - 40) << QPointF(12, GROUND - 84) << QPointF(150, GROUND - 90)
                                                     << QPointF(150, GROUND - 74) << QPointF(120, GROUND - 40),
                                         5),
                      body);
            p.setPen(QPen(body.darker(160), 1));
            for (qreal x = 34; x < 120; x += 20) p.drawLine(QPointF(x, GROUND - 82), QPointF(x + 2, GROUND - 44));
            body_fill(p, rounded_polygon(QPolygonF(QRectF(120, GROUND - 70, 34, 30)), 4), body);
            glass(p, rounded_polygon(QPolygonF(QRectF(128, GROUND - 66, 22, 14)), 2));
            panel(p, QRectF(110, GROUND - 44, 60, 14), body.darker(120), 3);
            wheel(p, QPointF(44, GROUND - 24), 24);
            wheel(p, QPointF(140, GROUND - 24), 24);
            return;
        }
        case Kind::Mower: {
            ground_shadow(p, 36, 150);
            panel(p, QRectF(50, GROUND - 16, 80, 8), QColor(60, 60, 64), 3);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(52, GROUND - 22) << QPointF(52, GROUND - 40) << QPointF(110, GROUND - 40)
                                                     << QPointF(142, GROUND - 32) << QPointF(144, GROUND - 22),
                                         6),
                      body);
            panel(p, QRectF(60, GROUND - 58, 18, 20), QColor(40, 40, 40), 5);
            p.setPen(QPen(QColor(40, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(96, GROUND - 40), QPointF(90, GROUND - 58));
            p.drawLine(QPointF(84, GROUND - 60), QPointF(96, GROUND - 56));
            p.setPen(QPen(QColor(60, 150, 50), 1.5));
            for (qreal x = 36; x < 150; x += 4) p.drawLine(QPointF(x, GROUND + 2), QPointF(x + 2, GROUND - 4));
            wheel(p, QPointF(60, GROUND - 14), 14);
            wheel(p, QPointF(132, GROUND - 9), 9);
            return;
        }
        case Kind::Sweeper: {
            ground_shadow(p, 26, 166);
            body_fill(p, rounded_polygon(QPolygonF() << QPointF(30, GROUND - 16) << QPointF(30, GROUND - 62) << QPointF(92, GROUND - 62)
                                                     << QPointF(96, GROUND - 30) << QPointF(150, GROUND - 28) << QPointF(152, GROUND - 16),
                                         6),
                      body);
            fill_clipped(p, rect_path(QRectF(30, GROUND - 62, 122, 46)), QRectF(30, GROUND - 34, 122, 5), trim);
            body_fill(p, rounded_polygon(QPolygonF(QRectF(96, GROUND - 72, 40, 44)), 5), body);
            glass(p, rounded_polygon(QPolygonF(QRectF(102, GROUND - 68, 30, 22)), 2));
            light_bar(p, QPointF(116, GROUND - 73));
            // The round brush under the front.
            p.setPen(QPen(QColor(120, 100, 60), 1));
            p.setBrush(QColor(200, 170, 90));
            p.drawEllipse(QPointF(148, GROUND - 6), 14, 5);
            for (int i = 0; i < 12; ++i) p.drawLine(QPointF(148, GROUND - 6), QPointF(134 + i * 2.5, GROUND - 1));
            wheel(p, QPointF(50, GROUND - 13), 13);
            wheel(p, QPointF(124, GROUND - 13), 13);
            return;
        }
        default: return;
    }
}

void draw_trailer(QPainter& p, const Look& look) {
    const QColor body = colour_of(look.body), trim = colour_of(look.trim);
    switch (look.kind) {
        case Kind::BoxTrailer:
        case Kind::TankTrailer: {
            ground_shadow(p, 6, 178);
            chassis(p, 10, 176);
            if (look.kind == Kind::BoxTrailer) {
                const QRectF r(6, GROUND - 86, 172, 66);
                const QPainterPath box = rect_path(r, 2);
                body_fill(p, box, body);
                p.setPen(QPen(body.darker(130), 0.6));
                for (qreal x = r.left() + 8; x < r.right(); x += 8) p.drawLine(QPointF(x, r.top() + 2), QPointF(x, r.bottom() - 2));
                if (has(look, Stripe)) fill_clipped(p, box, QRectF(r.left(), r.top() + 30, r.width(), 8), trim);
                if (has(look, Lower)) fill_clipped(p, box, QRectF(r.left(), r.top() + 46, r.width(), 20), trim);
            } else {
                const QRectF tank(6, GROUND - 74, 172, 50);
                body_fill(p, rect_path(tank, 24), body);
                if (has(look, Stripe)) fill_clipped(p, rect_path(tank, 24), QRectF(tank.left(), tank.top() + 22, tank.width(), 7), trim);
                p.setPen(QPen(body.darker(150), 1));
                for (qreal x = 40; x < 170; x += 44) p.drawLine(QPointF(x, tank.top() + 2), QPointF(x, tank.bottom() - 2));
                panel(p, QRectF(80, tank.top() - 6, 18, 6), QColor(150, 150, 154), 2);
                lettering(p, tank.adjusted(30, 24, -30, -6), look.text, trim.darker(130), 11);
            }
            // The landing legs at the front and the axles at the back.
            p.setPen(QPen(QColor(60, 60, 64), 3));
            p.drawLine(QPointF(140, GROUND - 20), QPointF(140, GROUND - 3));
            p.setBrush(QColor(60, 60, 64));
            p.drawRect(QRectF(136, GROUND - 4, 8, 3));
            wheels(p, {26, 54}, 12);
            return;
        }
        case Kind::HayTrailer: {
            ground_shadow(p, 20, 170);
            panel(p, QRectF(20, GROUND - 40, 130, 20), body, 2);
            p.setPen(QPen(body.darker(160), 1));
            for (qreal y = GROUND - 34; y < GROUND - 20; y += 6) p.drawLine(QPointF(22, y), QPointF(148, y));
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < (i == 2 ? 1 : 2); ++j) {
                    const QRectF bale(30 + j * 54 + i * 26, GROUND - 60 - i * 18, 50, 20);
                    body_fill(p, rect_path(bale, 5), trim);
                    p.setPen(QPen(trim.darker(140), 1));
                    p.drawLine(QPointF(bale.left() + 15, bale.top()), QPointF(bale.left() + 15, bale.bottom()));
                    p.drawLine(QPointF(bale.left() + 35, bale.top()), QPointF(bale.left() + 35, bale.bottom()));
                }
            }
            p.setPen(QPen(QColor(60, 60, 64), 3));
            p.drawLine(QPointF(150, GROUND - 26), QPointF(178, GROUND - 22));
            wheels(p, {60, 112}, 14);
            return;
        }
        case Kind::BaggageCart: {
            ground_shadow(p, 24, 166);
            panel(p, QRectF(28, GROUND - 28, 120, 10), body.darker(120), 2);
            if (has(look, Roof)) {
                body_fill(p, rounded_polygon(QPolygonF(QRectF(28, GROUND - 80, 120, 52)), 4), body);
                for (qreal x = 40; x < 140; x += 34) panel(p, QRectF(x, GROUND - 72, 24, 36), trim, 2);
            } else {
                p.setPen(QPen(body.darker(130), 3));
                p.drawLine(QPointF(30, GROUND - 28), QPointF(30, GROUND - 70));
                p.drawLine(QPointF(146, GROUND - 28), QPointF(146, GROUND - 70));
                p.drawLine(QPointF(30, GROUND - 70), QPointF(146, GROUND - 70));
                // Suitcases.
                const QColor cases[] = {QColor(170, 50, 40), QColor(50, 90, 160), QColor(60, 60, 60), QColor(180, 140, 60)};
                for (int i = 0; i < 4; ++i) {
                    const QRectF c(36 + i * 27, GROUND - 28 - (i % 2 ? 30 : 24), 24, i % 2 ? 30 : 24);
                    panel(p, c, cases[i], 3);
                    p.setPen(QPen(QColor(30, 30, 30), 1.5));
                    p.drawLine(QPointF(c.center().x() - 4, c.top() - 2), QPointF(c.center().x() + 4, c.top() - 2));
                }
            }
            p.setPen(QPen(QColor(60, 60, 64), 3));
            p.drawLine(QPointF(148, GROUND - 22), QPointF(176, GROUND - 18));
            wheels(p, {48, 128}, 10);
            return;
        }
        case Kind::StairTruck: {
            ground_shadow(p, 10, 176);
            panel(p, QRectF(14, GROUND - 30, 140, 12), body.darker(110), 2);
            body_fill(p, rounded_polygon(QPolygonF(QRectF(132, GROUND - 62, 40, 44)), 5), trim);
            glass(p, rounded_polygon(QPolygonF(QRectF(140, GROUND - 58, 28, 18)), 2));
            // The stairs climbing towards the back, with their rail.
            QPolygonF stairs;
            stairs << QPointF(120, GROUND - 30);
            for (int i = 0; i < 8; ++i) stairs << QPointF(120 - i * 12, GROUND - 36 - i * 7) << QPointF(108 - i * 12, GROUND - 36 - i * 7);
            stairs << QPointF(20, GROUND - 85) << QPointF(20, GROUND - 30);
            body_fill(p, QPainterPath([&] {
                          QPainterPath s;
                          s.addPolygon(stairs);
                          return s;
                      }()),
                      body);
            p.setPen(QPen(QColor(70, 70, 74), 2));
            p.drawLine(QPointF(124, GROUND - 44), QPointF(28, GROUND - 95));
            p.drawLine(QPointF(28, GROUND - 95), QPointF(14, GROUND - 95));
            wheels(p, {40, 150}, 11);
            return;
        }
        case Kind::UtilityTrailer: {
            ground_shadow(p, 30, 160);
            const QPainterPath box = rect_path(QRectF(32, GROUND - 58, 100, 36), 3);
            body_fill(p, box, body);
            p.setPen(QPen(body.darker(150), 1));
            p.drawLine(QPointF(32, GROUND - 46), QPointF(132, GROUND - 46));
            panel(p, QRectF(48, GROUND - 70, 60, 12), trim, 2);
            p.setPen(QPen(QColor(60, 60, 64), 3));
            p.drawLine(QPointF(132, GROUND - 28), QPointF(172, GROUND - 22));
            p.setBrush(QColor(60, 60, 64));
            p.drawEllipse(QPointF(172, GROUND - 22), 3, 3);
            wheels(p, {82}, 14);
            return;
        }
        case Kind::Tank: {
            ground_shadow(p, 8, 176);
            const QRectF track(10, GROUND - 30, 160, 30);
            body_fill(p, rect_path(track, 15), QColor(44, 46, 40));
            for (qreal x = 28; x < 160; x += 22) wheel(p, QPointF(x, GROUND - 14), 10, false, QColor(110, 114, 100));
            const QPainterPath hull = rounded_polygon(QPolygonF() << QPointF(8, GROUND - 30) << QPointF(14, GROUND - 48)
                                                                  << QPointF(150, GROUND - 50) << QPointF(176, GROUND - 32),
                                                      4);
            body_fill(p, hull, body);
            const QPainterPath turret = rounded_polygon(QPolygonF() << QPointF(44, GROUND - 50) << QPointF(52, GROUND - 72)
                                                                    << QPointF(118, GROUND - 72) << QPointF(128, GROUND - 50),
                                                        6);
            body_fill(p, turret, body);
            panel(p, QRectF(124, GROUND - 66, 50, 6), body.darker(120), 2);
            panel(p, QRectF(170, GROUND - 68, 8, 10), body.darker(130), 2);
            if (has(look, Camo)) {
                p.save();
                p.setClipPath(hull.united(turret));
                p.setPen(Qt::NoPen);
                p.setBrush(trim);
                const QPointF spots[] = {{30, GROUND - 40}, {70, GROUND - 60}, {100, GROUND - 44}, {136, GROUND - 40}, {94, GROUND - 66}};
                for (const QPointF s : spots) p.drawEllipse(s, 11, 5);
                p.restore();
            }
            return;
        }
        default: return;
    }
}

}  // namespace vetrolet::skin::pictures
