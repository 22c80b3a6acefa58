// The weapons and hand-held items, each drawn as its own shape, lying across the picture.

#include "skin/picture_kinds.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace vetrolet::skin::pictures {

namespace {

using Draw = std::function<void(QPainter&, const QColor& main, const QColor& second)>;

void part(QPainter& p, const QPolygonF& points, const QColor& colour, qreal radius = 2) {
    body_fill(p, rounded_polygon(points, radius), colour);
}

// A long object lying at `angle` degrees through the picture's middle.
void tilted(QPainter& p, qreal angle, const std::function<void()>& draw) {
    p.save();
    p.translate(92, 56);
    p.rotate(angle);
    p.translate(-92, -56);
    draw();
    p.restore();
}

// Firearms: a receiver with a barrel to the right, and the parts that tell them apart.
struct Gun {
    qreal barrel;        // length of the barrel out of the receiver
    qreal receiver;      // length of the receiver
    qreal height;        // height of the receiver
    int stock;           // 0 none, 1 solid, 2 skeleton, 3 wire
    int magazine;        // 0 none, 1 straight, 2 curved, 3 in the grip, 4 drum
    bool scope = false;
    bool suppressor = false;
    bool pump = false;
    bool tube = false;   // a magazine tube under the barrel
};

void draw_gun(QPainter& p, const Gun& g, const QColor& metal, const QColor& wood) {
    const qreal total = g.receiver + g.barrel + (g.stock ? 40 : 0) + (g.suppressor ? 24 : 0);
    // Every gun fills the picture's width: a pistol is drawn larger than a rifle.
    const qreal grow = std::min(2.0, 156 / total);
    p.save();
    p.translate(92, 56);
    p.scale(grow, grow);
    p.translate(-92, -56);
    const qreal left = 92 - total / 2 + (g.stock ? 40 : 0);
    const qreal top = 50 - g.height / 2;
    const QRectF rec(left, top, g.receiver, g.height);
    // Stock.
    if (g.stock == 1) {
        part(p, QPolygonF() << QPointF(left + 2, top + 2) << QPointF(left - 40, top + 6) << QPointF(left - 42, top + g.height + 14)
                            << QPointF(left - 30, top + g.height + 14) << QPointF(left + 2, top + g.height),
             wood, 3);
    } else if (g.stock == 2 || g.stock == 3) {
        p.setPen(QPen(metal.darker(110), g.stock == 2 ? 5 : 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF() << QPointF(left, top + 3) << QPointF(left - 38, top + 5) << QPointF(left - 38, top + g.height + 10)
                                   << QPointF(left, top + g.height - 2));
    }
    // Barrel, tube, fore-end.
    panel(p, QRectF(left + g.receiver - 2, top + 2, g.barrel + 2, 5), metal.darker(115), 1.5);
    if (g.tube) panel(p, QRectF(left + g.receiver - 2, top + 8, g.barrel * 0.8, 5), metal.darker(130), 2);
    if (g.pump) panel(p, QRectF(left + g.receiver + 6, top + 7, g.barrel * 0.35, 9), wood, 3);
    if (g.suppressor) panel(p, QRectF(left + g.receiver + g.barrel - 2, top, 26, 9), metal.darker(140), 4);
    part(p, rec, metal, 2);
    // Grip and trigger guard.
    part(p, QPolygonF() << QPointF(left + 6, top + g.height - 1) << QPointF(left + 20, top + g.height - 1)
                        << QPointF(left + 16, top + g.height + 24) << QPointF(left + 2, top + g.height + 22),
         g.magazine == 3 ? metal.darker(130) : wood, 3);
    p.setPen(QPen(metal.darker(160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(left + 18, top + g.height - 6, 14, 14), 180 * 16, 180 * 16);
    switch (g.magazine) {
        case 1: panel(p, QRectF(left + 36, top + g.height - 1, 9, 26), metal.darker(150), 1.5); break;
        case 2:
            part(p, QPolygonF() << QPointF(left + 34, top + g.height - 1) << QPointF(left + 46, top + g.height - 1)
                                << QPointF(left + 56, top + g.height + 22) << QPointF(left + 44, top + g.height + 26),
                 metal.darker(150), 3);
            break;
        case 4: {
            p.setPen(QPen(metal.darker(180), 1));
            p.setBrush(metal.darker(140));
            p.drawEllipse(QPointF(left + 44, top + g.height + 10), 11, 11);
            break;
        }
        default: break;
    }
    if (g.scope) {
        panel(p, QRectF(left + 10, top - 14, g.receiver + 4, 9), QColor(30, 30, 30), 4);
        panel(p, QRectF(left + 6, top - 16, 8, 13), QColor(30, 30, 30), 3);
        panel(p, QRectF(left + g.receiver + 8, top - 16, 8, 13), QColor(30, 30, 30), 3);
    }
    p.restore();
}

void knuckles(QPainter& p, const QColor& gold, const QColor&) {
    p.setPen(QPen(gold.darker(150), 1));
    for (int i = 0; i < 4; ++i) {
        QRadialGradient g(QPointF(48 + i * 30, 44), 20);
        g.setColorAt(0, gold.lighter(140));
        g.setColorAt(1, gold.darker(120));
        p.setBrush(g);
        QPainterPath ring;
        ring.addEllipse(QPointF(52 + i * 27, 48), 14, 14);
        QPainterPath hole;
        hole.addEllipse(QPointF(52 + i * 27, 48), 8, 8);
        p.drawPath(ring.subtracted(hole));
    }
    part(p, QPolygonF() << QPointF(36, 62) << QPointF(148, 62) << QPointF(138, 84) << QPointF(46, 84), gold, 10);
}

void bat(QPainter& p, const QColor& wood, const QColor& grip) {
    tilted(p, -14, [&] {
        part(p, QPolygonF() << QPointF(14, 52) << QPointF(22, 51) << QPointF(86, 49) << QPointF(168, 44) << QPointF(172, 56)
                            << QPointF(168, 68) << QPointF(86, 63) << QPointF(22, 61) << QPointF(14, 60),
             wood, 6);
        panel(p, QRectF(12, 50, 6, 12), wood.darker(120), 3);
        panel(p, QRectF(22, 51, 36, 10), grip, 3);
    });
}

void stick(QPainter& p, const QColor& colour, const QColor& second, qreal length, qreal thickness, bool handle) {
    tilted(p, -12, [&] {
        panel(p, QRectF(92 - length / 2, 56 - thickness / 2, length, thickness), colour, thickness / 2);
        if (handle) {
            panel(p, QRectF(92 - length / 2 + 24, 56 - thickness / 2 - 2, 6, thickness + 18), colour.lighter(120), 2);
            panel(p, QRectF(92 - length / 2, 56 - thickness / 2, 22, thickness), second, thickness / 2);
        }
    });
}

void cue(QPainter& p, const QColor& wood, const QColor& butt) {
    tilted(p, -16, [&] {
        part(p, QPolygonF() << QPointF(6, 51) << QPointF(178, 54.5) << QPointF(178, 57.5) << QPointF(6, 61), wood, 2);
        part(p, QPolygonF() << QPointF(6, 51) << QPointF(70, 52.3) << QPointF(70, 59.7) << QPointF(6, 61), butt, 2);
        panel(p, QRectF(172, 54, 7, 4), QColor(90, 150, 220), 1);
    });
}

void golf_club(QPainter& p, const QColor& metal, const QColor& grip) {
    tilted(p, -26, [&] {
        panel(p, QRectF(20, 53, 136, 4), metal, 2);
        panel(p, QRectF(16, 51, 38, 8), grip, 3);
        part(p, QPolygonF() << QPointF(150, 48) << QPointF(162, 46) << QPointF(178, 58) << QPointF(174, 70) << QPointF(154, 66), metal, 5);
    });
}

void shovel(QPainter& p, const QColor& wood, const QColor& blade) {
    tilted(p, -20, [&] {
        panel(p, QRectF(26, 52, 104, 7), wood, 3);
        p.setPen(QPen(QColor(40, 40, 40), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, 46, 18, 19), 5, 5);
        panel(p, QRectF(126, 50, 14, 11), blade.darker(120), 2);
        part(p, QPolygonF() << QPointF(138, 40) << QPointF(166, 38) << QPointF(180, 56) << QPointF(166, 74) << QPointF(138, 72), blade, 6);
    });
}

void blade_weapon(QPainter& p, const QColor& steel, const QColor& handle, qreal blade, qreal grip, bool guard, bool curved) {
    tilted(p, curved ? -18 : -10, [&] {
        const qreal left = 92 - (blade + grip) / 2;
        panel(p, QRectF(left, 50, grip, 12), handle, 4);
        if (curved) {
            p.setPen(QPen(handle.lighter(200), 1));
            for (qreal x = left + 4; x < left + grip - 2; x += 6) p.drawLine(QPointF(x, 51), QPointF(x + 4, 61));
        }
        if (guard) panel(p, QRectF(left + grip - 2, 44, 6, 24), QColor(200, 170, 60), 3);
        QPolygonF b;
        const qreal x0 = left + grip + 4;
        if (curved) {
            b << QPointF(x0, 51) << QPointF(x0 + blade * 0.6, 49) << QPointF(x0 + blade, 42) << QPointF(x0 + blade * 0.6, 56)
              << QPointF(x0, 60);
        } else {
            b << QPointF(x0, 49) << QPointF(x0 + blade * 0.75, 48) << QPointF(x0 + blade, 55) << QPointF(x0 + blade * 0.75, 62)
              << QPointF(x0, 62);
        }
        QLinearGradient g(QPointF(0, 46), QPointF(0, 62));
        g.setColorAt(0, steel.lighter(130));
        g.setColorAt(1, steel.darker(130));
        p.setBrush(g);
        p.setPen(QPen(steel.darker(200), 1));
        p.drawPath(rounded_polygon(b, 1.5));
    });
}

void chainsaw(QPainter& p, const QColor& body, const QColor& bar) {
    panel(p, QRectF(92, 50, 82, 18), bar.lighter(150), 9);
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(91, 49, 84, 20), 10, 10);
    part(p, QPolygonF() << QPointF(24, 70) << QPointF(26, 40) << QPointF(70, 34) << QPointF(100, 46) << QPointF(100, 74)
                        << QPointF(40, 76),
         body, 8);
    p.setPen(QPen(QColor(40, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(46, 24, 40, 30), 20 * 16, 140 * 16);
    panel(p, QRectF(14, 56, 20, 12), QColor(40, 40, 40), 5);
}

void molotov(QPainter& p, const QColor& glass_colour, const QColor& flame) {
    const QPainterPath bottle = rounded_polygon(QPolygonF() << QPointF(70, 104) << QPointF(70, 58) << QPointF(84, 46) << QPointF(84, 28)
                                                            << QPointF(98, 28) << QPointF(98, 46) << QPointF(112, 58) << QPointF(112, 104),
                                                6);
    QColor c = glass_colour;
    c.setAlpha(210);
    body_fill(p, bottle, c);
    p.save();
    p.setClipPath(bottle);
    p.fillRect(QRectF(60, 74, 60, 40), QColor(200, 150, 40, 150));
    p.restore();
    panel(p, QRectF(86, 18, 10, 14), QColor(230, 220, 200), 2);
    QPainterPath fire;
    fire.moveTo(84, 20);
    fire.cubicTo(76, 6, 90, 4, 91, -4);
    fire.cubicTo(98, 6, 106, 8, 98, 20);
    fire.closeSubpath();
    QLinearGradient g(QPointF(0, -4), QPointF(0, 20));
    g.setColorAt(0, QColor(255, 230, 90));
    g.setColorAt(1, flame);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(fire.translated(0, 10));
}

void grenade(QPainter& p, const QColor& body, const QColor& metal) {
    QPainterPath shell;
    shell.addEllipse(QPointF(92, 66), 26, 32);
    body_fill(p, shell, body);
    p.setPen(QPen(body.darker(160), 1.2));
    for (int i = -2; i <= 2; ++i) p.drawLine(QPointF(70, 66 + i * 11), QPointF(114, 66 + i * 11));
    for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(92 + i * 12, 36), QPointF(92 + i * 12, 96));
    panel(p, QRectF(82, 26, 20, 12), metal, 2);
    part(p, QPolygonF() << QPointF(100, 28) << QPointF(128, 36) << QPointF(126, 42) << QPointF(100, 36), metal, 2);
    p.setPen(QPen(metal.darker(130), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(76, 26), 7, 7);
}

void canister(QPainter& p, const QColor& body, const QColor& band, bool spray) {
    panel(p, QRectF(70, 32, 44, 72), body, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(70, 56, 44, 10));
    if (spray) {
        part(p, QPolygonF() << QPointF(74, 32) << QPointF(82, 20) << QPointF(102, 20) << QPointF(110, 32), QColor(210, 210, 214), 3);
        panel(p, QRectF(86, 10, 12, 10), QColor(40, 40, 40), 2);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 14; ++i) {
            p.setBrush(QColor(body.red(), body.green(), body.blue(), 120));
            p.drawEllipse(QPointF(110 + (i * 37) % 48, 8 + (i * 13) % 22), 2, 2);
        }
    } else {
        panel(p, QRectF(84, 22, 16, 10), QColor(120, 120, 124), 2);
        part(p, QPolygonF() << QPointF(98, 22) << QPointF(124, 28) << QPointF(122, 34) << QPointF(98, 28), QColor(120, 120, 124), 2);
        lettering(p, QRectF(70, 70, 44, 20), "GAS", QColor(30, 30, 30), 11);
    }
}

void satchel(QPainter& p, const QColor& body, const QColor& light) {
    panel(p, QRectF(40, 40, 104, 56), body, 6);
    panel(p, QRectF(40, 40, 104, 18), body.darker(115), 6);
    p.setPen(QPen(body.darker(160), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(60, 14, 64, 50), 20 * 16, 140 * 16);
    panel(p, QRectF(70, 64, 44, 22), QColor(40, 40, 40), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(QPointF(80, 75), 4, 4);
    p.setBrush(QColor(60, 200, 60));
    p.drawEllipse(QPointF(104, 75), 4, 4);
    p.setPen(QPen(QColor(200, 40, 30), 2));
    p.drawLine(QPointF(114, 70), QPointF(140, 64));
}

void detonator(QPainter& p, const QColor& body, const QColor& button) {
    panel(p, QRectF(64, 34, 56, 70), body, 8);
    p.setPen(QPen(QColor(160, 160, 166), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 34), QPointF(122, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 64));
    p.drawEllipse(QPointF(122, 10), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(92, 58), 15, 15);
    QRadialGradient g(QPointF(88, 54), 14);
    g.setColorAt(0, button.lighter(150));
    g.setColorAt(1, button.darker(120));
    p.setBrush(g);
    p.drawEllipse(QPointF(92, 58), 11, 11);
    p.setBrush(QColor(255, 200, 40));
    p.drawRect(QRectF(72, 82, 40, 10));
}

void camera(QPainter& p, const QColor& body, const QColor& metal) {
    panel(p, QRectF(36, 40, 112, 58), body, 8);
    panel(p, QRectF(60, 30, 36, 14), body.lighter(130), 3);
    panel(p, QRectF(40, 44, 104, 10), metal, 2);
    QRadialGradient g(QPointF(92, 72), 24);
    g.setColorAt(0, QColor(90, 120, 170));
    g.setColorAt(0.6, QColor(20, 24, 34));
    g.setColorAt(1, QColor(130, 130, 136));
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(g);
    p.drawEllipse(QPointF(92, 72), 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QPointF(86, 66), 5, 5);
    panel(p, QRectF(124, 32, 14, 8), QColor(240, 240, 230), 2);
}

void extinguisher(QPainter& p, const QColor& body, const QColor& hose) {
    panel(p, QRectF(72, 34, 40, 72), body, 14);
    panel(p, QRectF(84, 24, 16, 12), QColor(60, 60, 64), 2);
    part(p, QPolygonF() << QPointF(86, 24) << QPointF(114, 18) << QPointF(116, 24) << QPointF(98, 28), QColor(150, 150, 154), 2);
    p.setPen(QPen(hose, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath h;
    h.moveTo(98, 30);
    h.cubicTo(130, 30, 136, 80, 122, 100);
    p.drawPath(h);
    panel(p, QRectF(116, 98, 10, 12), QColor(40, 40, 40), 2);
    panel(p, QRectF(76, 56, 32, 18), QColor(240, 240, 230), 2);
}

void goggles(QPainter& p, const QColor& body, const QColor& lens) {
    p.setPen(QPen(QColor(30, 30, 30), 5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(20, 30, 144, 70), 0, 180 * 16);
    panel(p, QRectF(42, 44, 100, 40), body, 14);
    for (qreal x : {66.0, 118.0}) {
        QRadialGradient g(QPointF(x - 4, 60), 18);
        g.setColorAt(0, lens.lighter(160));
        g.setColorAt(1, lens.darker(150));
        p.setPen(QPen(QColor(20, 20, 20), 3));
        p.setBrush(g);
        p.drawEllipse(QPointF(x, 64), 16, 16);
    }
}

void thermal_goggles(QPainter& p, const QColor& body, const QColor& lens) {
    goggles(p, body, lens);
    // A sensor in the middle tells them from the night-vision pair.
    panel(p, QRectF(84, 36, 16, 16), QColor(60, 60, 64), 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 60));
    p.drawEllipse(QPointF(92, 44), 4, 4);
}

void nv_goggles(QPainter& p, const QColor& body, const QColor& lens) {
    goggles(p, body, lens);
    // The tubes stand out in front.
    for (qreal x : {66.0, 118.0}) panel(p, QRectF(x - 9, 88, 18, 16), body.darker(120), 3);
}

void cane(QPainter& p, const QColor& wood, const QColor& knob) {
    tilted(p, -10, [&] {
        panel(p, QRectF(36, 52, 140, 7), wood, 3);
        p.setPen(QPen(wood, 7, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(14, 38, 28, 28), 90 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(knob);
        p.drawEllipse(QPointF(38, 55), 5, 5);
        p.drawRect(QRectF(168, 51, 8, 9));
    });
}

void flowers(QPainter& p, const QColor& bloom, const QColor& stem) {
    p.setPen(QPen(stem, 3));
    for (int i = 0; i < 5; ++i) p.drawLine(QPointF(92, 104), QPointF(60 + i * 16, 40 + (i % 2) * 10));
    part(p, QPolygonF() << QPointF(76, 76) << QPointF(108, 76) << QPointF(100, 104) << QPointF(84, 104), QColor(240, 236, 220), 3);
    for (int i = 0; i < 5; ++i) {
        const QPointF c(60 + i * 16, 38 + (i % 2) * 10);
        p.setPen(Qt::NoPen);
        p.setBrush(i % 2 ? bloom.lighter(130) : bloom);
        for (int k = 0; k < 5; ++k) {
            const qreal a = k * 2 * M_PI / 5;
            p.drawEllipse(c + QPointF(std::cos(a) * 6, std::sin(a) * 6), 5, 5);
        }
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(c, 3.5, 3.5);
    }
}

// The toys: rounded rods of their own colours and proportions.
void rod(QPainter& p, const QColor& colour, const QColor& second, qreal length, qreal thickness, int style) {
    tilted(p, -28, [&] {
        const QRectF r(92 - length / 2, 56 - thickness / 2, length, thickness);
        part(p, r, colour, thickness / 2);
        switch (style) {
            case 0: panel(p, QRectF(r.left() - 6, r.top() - 6, 22, thickness + 12), second, 8); break;
            case 1:
                for (qreal x = r.left() + 16; x < r.right() - 10; x += 14) {
                    p.setPen(QPen(second, 2));
                    p.drawLine(QPointF(x, r.top() + 2), QPointF(x, r.bottom() - 2));
                }
                break;
            case 2:
                panel(p, QRectF(r.left(), r.top(), 30, thickness), second, thickness / 2);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 200));
                p.drawEllipse(QPointF(r.left() + 15, 56), 3, 3);
                break;
            default:
                panel(p, QRectF(r.left(), r.top(), 26, thickness), second, thickness / 2);
                p.setPen(QPen(QColor(60, 60, 64), 1.5));
                p.drawLine(QPointF(r.left() + 8, r.top() + 3), QPointF(r.left() + 8, r.bottom() - 3));
                p.drawLine(QPointF(r.left() + 16, r.top() + 3), QPointF(r.left() + 16, r.bottom() - 3));
                break;
        }
    });
}

void phone(QPainter& p, const QColor& body, const QColor& screen) {
    tilted(p, 12, [&] {
        panel(p, QRectF(70, 16, 44, 88), body, 8);
        panel(p, QRectF(76, 26, 32, 26), screen, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 190, 196));
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) p.drawRoundedRect(QRectF(78 + c * 10, 58 + r * 10, 8, 7), 2, 2);
        }
        panel(p, QRectF(102, 4, 5, 14), body, 2);
    });
}

void crate(QPainter& p, const QColor& wood, const QColor& dark, qreal size) {
    const QRectF r(92 - size / 2, 104 - size, size, size);
    part(p, r, wood, 2);
    p.setPen(QPen(dark, 2));
    for (qreal y = r.top() + size / 4; y < r.bottom(); y += size / 4) p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    // The frame and its brace stay within the boards.
    const QRectF frame = r.adjusted(3, 3, -3, -3);
    p.setPen(QPen(dark, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawLine(frame.topLeft(), frame.bottomRight());
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
}

void flare(QPainter& p, const QColor& body, const QColor& glow) {
    QRadialGradient g(QPointF(140, 36), 32);
    g.setColorAt(0, QColor(255, 255, 220));
    g.setColorAt(0.3, glow);
    g.setColorAt(1, QColor(glow.red(), glow.green(), glow.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(140, 36), 32, 32);
    tilted(p, -30, [&] {
        panel(p, QRectF(40, 50, 100, 14), body, 6);
        panel(p, QRectF(40, 50, 18, 14), QColor(40, 40, 40), 6);
    });
}

void missile(QPainter& p, const QColor& body, const QColor& tip) {
    tilted(p, -8, [&] {
        panel(p, QRectF(26, 46, 126, 20), body, 9);
        part(p, QPolygonF() << QPointF(146, 46) << QPointF(178, 56) << QPointF(146, 66), tip, 4);
        for (int side : {-1, 1}) {
            part(p, QPolygonF() << QPointF(30, 56 + side * 8) << QPointF(10, 56 + side * 24) << QPointF(26, 56 + side * 24)
                                << QPointF(52, 56 + side * 8),
                 body.darker(130), 2);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 170, 40));
        p.drawEllipse(QPointF(20, 56), 8, 5);
    });
}

void armour(QPainter& p, const QColor& body, const QColor& strap) {
    const QPainterPath vest = rounded_polygon(QPolygonF() << QPointF(52, 20) << QPointF(74, 20) << QPointF(82, 36) << QPointF(102, 36)
                                                          << QPointF(110, 20) << QPointF(132, 20) << QPointF(140, 50)
                                                          << QPointF(138, 104) << QPointF(46, 104) << QPointF(44, 50),
                                              6);
    body_fill(p, vest, body);
    p.setPen(QPen(strap, 5));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(46, 60 + i * 14), QPointF(138, 60 + i * 14));
    p.setPen(QPen(body.darker(160), 1.5));
    p.drawLine(QPointF(92, 36), QPointF(92, 104));
    lettering(p, QRectF(56, 40, 72, 14), "POLICE", QColor(235, 235, 235), 10);
}

void parachute(QPainter& p, const QColor& canopy, const QColor& second) {
    QPainterPath dome;
    dome.moveTo(22, 50);
    dome.cubicTo(30, 4, 154, 4, 162, 50);
    for (int i = 0; i < 6; ++i) dome.quadTo(162 - i * 23.3 - 11.6, 42, 162 - (i + 1) * 23.3, 50);
    dome.closeSubpath();
    body_fill(p, dome, canopy);
    p.save();
    p.setClipPath(dome);
    p.setPen(Qt::NoPen);
    p.setBrush(second);
    for (int i = 1; i < 6; i += 2) p.drawRect(QRectF(22 + i * 23.3, 0, 23.3, 60));
    p.restore();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    for (int i = 0; i <= 6; ++i) p.drawLine(QPointF(22 + i * 23.3, 50), QPointF(92, 96));
    panel(p, QRectF(84, 92, 16, 16), QColor(60, 70, 50), 3);
}

void jetpack(QPainter& p, const QColor& body, const QColor& flame) {
    for (qreal x : {68.0, 116.0}) {
        panel(p, QRectF(x - 14, 20, 28, 66), body, 12);
        part(p, QPolygonF() << QPointF(x - 10, 86) << QPointF(x + 10, 86) << QPointF(x + 6, 96) << QPointF(x - 6, 96), QColor(60, 60, 64), 2);
        QLinearGradient g(QPointF(0, 96), QPointF(0, 113));
        g.setColorAt(0, QColor(255, 240, 140));
        g.setColorAt(1, QColor(flame.red(), flame.green(), flame.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(QPolygonF() << QPointF(x - 6, 96) << QPointF(x + 6, 96) << QPointF(x, 113));
    }
    panel(p, QRectF(78, 34, 28, 40), body.darker(120), 4);
    p.setPen(QPen(QColor(40, 40, 40), 4));
    p.drawLine(QPointF(54, 30), QPointF(40, 60));
    p.drawLine(QPointF(130, 30), QPointF(144, 60));
}

void flame_thrower(QPainter& p, const QColor& metal, const QColor& flame) {
    draw_gun(p, Gun{60, 50, 22, 0, 0}, metal, metal.darker(120));
    panel(p, QRectF(40, 62, 48, 18), QColor(200, 60, 30), 8);
    // The flame fades out before the picture's edge.
    QRadialGradient g(QPointF(158, 42), 22);
    g.setColorAt(0, QColor(255, 236, 120));
    g.setColorAt(0.45, flame);
    g.setColorAt(1, QColor(flame.red(), flame.green(), flame.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(160, 42), 20, 10);
}

void minigun(QPainter& p, const QColor& metal, const QColor& dark) {
    for (int i = 0; i < 4; ++i) panel(p, QRectF(70, 38 + i * 5, 100, 5), i % 2 ? metal : metal.lighter(120), 2);
    panel(p, QRectF(150, 34, 8, 28), dark, 2);
    panel(p, QRectF(24, 30, 52, 36), metal.darker(120), 6);
    panel(p, QRectF(36, 66, 30, 30), QColor(90, 90, 60), 3);
    p.setPen(QPen(QColor(200, 160, 40), 3));
    for (int i = 0; i < 6; ++i) p.drawLine(QPointF(40 + i * 4, 66), QPointF(38 + i * 4, 60));
    p.setPen(QPen(dark, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(60, 30), QPointF(60, 18));
    p.drawLine(QPointF(52, 18), QPointF(72, 18));
}

void launcher(QPainter& p, const QColor& tube, const QColor& second, bool stinger) {
    panel(p, QRectF(16, 40, 150, 20), tube, 9);
    panel(p, QRectF(12, 38, 14, 24), tube.darker(130), 4);
    panel(p, QRectF(156, 38, 14, 24), tube.darker(130), 4);
    panel(p, QRectF(70, 60, 10, 20), QColor(40, 40, 40), 3);
    panel(p, QRectF(96, 60, 10, 18), QColor(40, 40, 40), 3);
    if (stinger) {
        panel(p, QRectF(90, 18, 40, 20), QColor(60, 64, 56), 3);
        panel(p, QRectF(120, 14, 4, 6), second, 1);
        p.setPen(QPen(second, 3));
        p.drawLine(QPointF(30, 44), QPointF(30, 56));
    } else {
        panel(p, QRectF(100, 28, 20, 12), QColor(40, 40, 40), 3);
        part(p, QPolygonF() << QPointF(166, 44) << QPointF(182, 50) << QPointF(166, 56), QColor(90, 110, 70), 2);
    }
}

const std::map<std::string_view, Draw>& items() {
    static const std::map<std::string_view, Draw> table = {
        {"Brass Knuckles", knuckles},
        {"Baseball Bat", bat},
        {"Nightstick", [](QPainter& p, const QColor& a, const QColor& b) { stick(p, a, b, 140, 12, true); }},
        {"Pool Cue", cue},
        {"Golf Club", golf_club},
        {"Shovel", shovel},
        {"Knife", [](QPainter& p, const QColor& a, const QColor& b) { blade_weapon(p, a, b, 70, 42, false, false); }},
        {"Katana", [](QPainter& p, const QColor& a, const QColor& b) { blade_weapon(p, a, b, 118, 40, true, true); }},
        {"Chainsaw", chainsaw},
        {"9mm", [](QPainter& p, const QColor& a, const QColor& b) { draw_gun(p, Gun{14, 50, 18, 0, 3}, a, b); }},
        {"Silenced 9mm", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{14, 48, 18, 0, 3};
             g.suppressor = true;
             draw_gun(p, g, a, b);
         }},
        {"Desert Eagle", [](QPainter& p, const QColor& a, const QColor& b) { draw_gun(p, Gun{22, 62, 24, 0, 3}, a, b); }},
        {"Tec9", [](QPainter& p, const QColor& a, const QColor& b) { draw_gun(p, Gun{28, 58, 18, 0, 1}, a, b); }},
        {"Micro SMG", [](QPainter& p, const QColor& a, const QColor& b) { draw_gun(p, Gun{10, 54, 22, 3, 1}, a, b); }},
        {"MP5", [](QPainter& p, const QColor& a, const QColor& b) { draw_gun(p, Gun{30, 64, 20, 2, 2}, a, b); }},
        {"Shotgun", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{74, 36, 16, 1, 0};
             g.pump = true;
             g.tube = true;
             draw_gun(p, g, a, b);
         }},
        {"Sawnoff Shotgun", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{30, 36, 16, 0, 0};
             g.tube = true;
             draw_gun(p, g, a, b);
         }},
        {"Combat Shotgun", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{58, 44, 20, 2, 4};
             g.tube = true;
             draw_gun(p, g, a, b);
         }},
        {"M4", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{52, 50, 20, 1, 1};
             g.scope = true;
             draw_gun(p, g, a, b);
         }},
        {"AK47", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{50, 50, 18, 1, 2};
             g.pump = true;
             draw_gun(p, g, a, b);
         }},
        {"Rifle", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{70, 34, 14, 1, 0};
             g.pump = true;
             draw_gun(p, g, a, b);
         }},
        {"Sniper Rifle", [](QPainter& p, const QColor& a, const QColor& b) {
             Gun g{72, 38, 14, 1, 1};
             g.scope = true;
             g.suppressor = true;
             draw_gun(p, g, a, b);
         }},
        {"Flame Thrower", flame_thrower},
        {"Minigun", minigun},
        {"Rocket Launcher", [](QPainter& p, const QColor& a, const QColor& b) { launcher(p, a, b, false); }},
        {"Stinger", [](QPainter& p, const QColor& a, const QColor& b) { launcher(p, a, b, true); }},
        {"Molotov Cocktail", molotov},
        {"Grenade", grenade},
        {"Tear Gas", [](QPainter& p, const QColor& a, const QColor& b) { canister(p, a, b, false); }},
        {"Remote Explosives", satchel},
        {"Spraycan", [](QPainter& p, const QColor& a, const QColor& b) { canister(p, a, b, true); }},
        {"Camera", camera},
        {"Fire Extinguisher", extinguisher},
        {"Parachute", parachute},
        {"Thermal Goggles", thermal_goggles},
        {"NV Goggles", nv_goggles},
        {"Jetpack", jetpack},
        {"Remote Detonator", detonator},
        {"Cane", cane},
        {"Flowers", flowers},
        {"Dildo 1", [](QPainter& p, const QColor& a, const QColor& b) { rod(p, a, b, 120, 22, 0); }},
        {"Dildo 2", [](QPainter& p, const QColor& a, const QColor& b) { rod(p, a, b, 136, 18, 1); }},
        {"Vibrator 1", [](QPainter& p, const QColor& a, const QColor& b) { rod(p, a, b, 104, 20, 2); }},
        {"Vibrator 2", [](QPainter& p, const QColor& a, const QColor& b) { rod(p, a, b, 124, 16, 3); }},
        {"Cell Phone", phone},
        {"Box Big", [](QPainter& p, const QColor& a, const QColor& b) { crate(p, a, b, 86); }},
        {"Box Small", [](QPainter& p, const QColor& a, const QColor& b) { crate(p, a, b, 50); }},
        {"Flare", flare},
        {"Missile", missile},
        {"Armour", armour},
    };
    return table;
}

}  // namespace

void draw_item(QPainter& p, const Look& look) {
    const auto found = items().find(look.name);
    if (found != items().end()) found->second(p, QColor(look.body), QColor(look.trim));
}

}  // namespace vetrolet::skin::pictures
