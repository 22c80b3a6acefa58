#include "skin/vehicle_pictures.h"

#include "game/vehicles.h"
#include "skin/picture_kinds.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace vetrolet::skin {

namespace pictures {

QPainterPath rounded_polygon(const QPolygonF& points, qreal radius) {
    QPainterPath path;
    const int n = static_cast<int>(points.size());
    if (n < 3) return path;
    const auto corner = [&](int i) {
        const QPointF prev = points[(i + n - 1) % n], here = points[i], next = points[(i + 1) % n];
        const QPointF to_prev = prev - here, to_next = next - here;
        const qreal lp = std::hypot(to_prev.x(), to_prev.y()), ln = std::hypot(to_next.x(), to_next.y());
        const qreal r = std::min({radius, lp / 2, ln / 2});
        const QPointF a = lp > 0 ? here + to_prev * (r / lp) : here;
        const QPointF b = ln > 0 ? here + to_next * (r / ln) : here;
        return std::array<QPointF, 3>{a, here, b};
    };
    const auto first = corner(0);
    path.moveTo(first[0]);
    path.quadTo(first[1], first[2]);
    for (int i = 1; i < n; ++i) {
        const auto c = corner(i);
        path.lineTo(c[0]);
        path.quadTo(c[1], c[2]);
    }
    path.closeSubpath();
    return path;
}

QPainterPath rect_path(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

namespace {

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

}  // namespace

void body_fill(QPainter& p, const QPainterPath& shape, const QColor& colour) {
    const QRectF r = shape.boundingRect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, mix(colour, Qt::white, 0.38));
    g.setColorAt(0.35, colour);
    g.setColorAt(1, mix(colour, Qt::black, 0.38));
    p.setBrush(g);
    p.setPen(QPen(mix(colour, Qt::black, 0.62), 1));
    p.drawPath(shape);
}

void panel(QPainter& p, const QRectF& r, const QColor& colour, qreal radius) { body_fill(p, rect_path(r, radius), colour); }

void wheel(QPainter& p, QPointF centre, qreal radius, bool whitewall, const QColor& rim) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(26, 26, 28));
    p.drawEllipse(centre, radius, radius);
    if (whitewall) {
        p.setBrush(QColor(240, 240, 236));
        p.drawEllipse(centre, radius * 0.8, radius * 0.8);
        p.setBrush(QColor(26, 26, 28));
        p.drawEllipse(centre, radius * 0.64, radius * 0.64);
    }
    QRadialGradient g(centre - QPointF(radius * 0.2, radius * 0.2), radius * 0.7);
    g.setColorAt(0, mix(rim, Qt::white, 0.5));
    g.setColorAt(1, mix(rim, Qt::black, 0.3));
    p.setBrush(g);
    p.drawEllipse(centre, radius * 0.56, radius * 0.56);
    p.setBrush(QColor(50, 50, 54));
    p.drawEllipse(centre, radius * 0.16, radius * 0.16);
}

void glass(QPainter& p, const QPainterPath& shape, bool tinted) {
    const QRectF r = shape.boundingRect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, tinted ? QColor(84, 92, 104) : QColor(186, 214, 236));
    g.setColorAt(1, tinted ? QColor(18, 22, 28) : QColor(64, 90, 118));
    p.setBrush(g);
    p.setPen(QPen(QColor(30, 34, 40), 1));
    p.drawPath(shape);
    p.save();
    p.setClipPath(shape);
    p.setPen(QPen(QColor(255, 255, 255, tinted ? 50 : 110), 3));
    p.drawLine(QPointF(r.left() + r.width() * 0.55, r.top()), QPointF(r.left() + r.width() * 0.35, r.bottom()));
    p.restore();
}

void ground_shadow(QPainter& p, qreal left, qreal right) {
    QRadialGradient g(QPointF((left + right) / 2, GROUND), (right - left) / 2);
    g.setColorAt(0, QColor(0, 0, 0, 90));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.save();
    p.translate((left + right) / 2, GROUND);
    p.scale(1, 0.09);
    p.translate(-(left + right) / 2, -GROUND);
    p.drawEllipse(QPointF((left + right) / 2, GROUND), (right - left) / 2, (right - left) / 2);
    p.restore();
}

void lettering(QPainter& p, const QRectF& box, std::string_view text, const QColor& colour, qreal max_size) {
    if (text.empty()) return;
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(static_cast<int>(max_size));
    while (f.pixelSize() > 5 && QFontMetricsF(f).horizontalAdvance(s) > box.width()) f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, s);
}

}  // namespace pictures

namespace {

using namespace pictures;

enum class Scene { Road, Rail, Sky, Water, Item };

// The drawing function of each kind, and the scene it stands in.
struct Family {
    void (*draw)(QPainter&, const Look&);
    Scene scene;
};

Family family_of(Kind kind) {
    if (kind <= Kind::Camper) return {draw_car, Scene::Road};
    if (kind <= Kind::Rv) return {draw_truck, Scene::Road};
    if (kind <= Kind::Towtruck) return {draw_machine, Scene::Road};
    if (kind <= Kind::Tank) return {draw_trailer, Scene::Road};
    if (kind <= Kind::Tram) return {draw_rail, Scene::Rail};
    if (kind <= Kind::MountainBike) return {draw_two_wheeler, Scene::Road};
    if (kind <= Kind::Seaplane) return {draw_plane, Scene::Sky};
    if (kind <= Kind::TandemHeli) return {draw_heli, Scene::Sky};
    if (kind <= Kind::Hovercraft) return {draw_boat, Scene::Water};
    if (kind <= Kind::RcCam) return {draw_rc, Scene::Road};
    return {draw_item, Scene::Item};
}

void backdrop(QPainter& p, Scene scene) {
    const QRectF all(0.5, 0.5, VEHICLE_PICTURE_SIZE.width() - 1, VEHICLE_PICTURE_SIZE.height() - 1);
    const QPainterPath card = rounded_polygon(QPolygonF(all), 7);
    p.save();
    p.setClipPath(card);
    QLinearGradient sky(all.topLeft(), all.bottomLeft());
    switch (scene) {
        case Scene::Item:
            sky.setColorAt(0, QColor(252, 252, 250));
            sky.setColorAt(1, QColor(222, 226, 232));
            p.fillRect(all, sky);
            break;
        case Scene::Sky:
            sky.setColorAt(0, QColor(120, 172, 226));
            sky.setColorAt(1, QColor(214, 234, 250));
            p.fillRect(all, sky);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 170));
            for (const QPointF c : {QPointF(30, 92), QPointF(44, 88), QPointF(150, 24), QPointF(162, 28)}) {
                p.drawEllipse(c, 14, 6);
            }
            break;
        case Scene::Water: {
            sky.setColorAt(0, QColor(176, 210, 238));
            sky.setColorAt(1, QColor(236, 244, 250));
            p.fillRect(all, sky);
            const QRectF sea(0, 84, all.width() + 1, 30);
            QLinearGradient water(sea.topLeft(), sea.bottomLeft());
            water.setColorAt(0, QColor(52, 118, 170));
            water.setColorAt(1, QColor(24, 64, 110));
            p.fillRect(sea, water);
            p.setPen(QPen(QColor(255, 255, 255, 90), 1));
            for (int y = 90; y < 113; y += 7) {
                for (int x = (y * 7) % 23; x < 184; x += 29) p.drawLine(QPointF(x, y), QPointF(x + 9, y));
            }
            break;
        }
        case Scene::Road:
        case Scene::Rail: {
            sky.setColorAt(0, QColor(206, 226, 244));
            sky.setColorAt(1, QColor(244, 247, 250));
            p.fillRect(all, sky);
            const QRectF ground(0, GROUND - 2, all.width() + 1, 16);
            p.fillRect(ground, scene == Scene::Rail ? QColor(150, 140, 124) : QColor(118, 122, 128));
            if (scene == Scene::Rail) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(92, 70, 50));
                for (int x = 2; x < 184; x += 9) p.drawRect(QRectF(x, GROUND + 1, 5, 4));
                p.setBrush(QColor(170, 172, 178));
                p.drawRect(QRectF(0, GROUND - 1, 184, 2));
            } else {
                p.setPen(QPen(QColor(235, 235, 225), 1.5, Qt::DashLine));
                p.drawLine(QPointF(0, GROUND + 8), QPointF(184, GROUND + 8));
            }
            break;
        }
    }
    p.restore();
}

}  // namespace

namespace {

QImage draw(std::size_t row, bool with_vehicle) {
    if (row >= VEHICLE_COUNT) return {};
    QImage image(VEHICLE_PICTURE_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Look* look = look_of(vehicle_catalogue()[row].display_name);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (look != nullptr) {
        const Family family = family_of(look->kind);
        backdrop(p, family.scene);
        const Shape& shape = look->shape;
        if (shape.stretch != 0 || shape.raise != 0) {
            // About the ground line, or the middle of a picture without ground.
            const QPointF pivot(VEHICLE_PICTURE_SIZE.width() / 2.0, family.scene == Scene::Road || family.scene == Scene::Rail ? GROUND
                                                                     : family.scene == Scene::Water                           ? 90
                                                                                                                              : 56);
            p.translate(pivot);
            p.scale(1 + shape.stretch / 100.0, 1 + shape.raise / 100.0);
            p.translate(-pivot);
        }
        if (with_vehicle) family.draw(p, *look);
    }
    p.end();
    return image;
}

}  // namespace

QImage draw_vehicle_picture(std::size_t row) { return draw(row, true); }

QImage draw_vehicle_backdrop(std::size_t row) { return draw(row, false); }

namespace {

std::array<QImage, VEHICLE_COUNT>& kept() {
    static std::array<QImage, VEHICLE_COUNT> pictures;
    return pictures;
}

}  // namespace

const QImage& vehicle_picture(std::size_t row) {
    static const QImage none;
    if (row >= VEHICLE_COUNT) return none;
    QImage& picture = kept()[row];
    if (picture.isNull()) picture = draw_vehicle_picture(row);
    return picture;
}

std::size_t kept_vehicle_pictures() {
    return static_cast<std::size_t>(std::count_if(kept().begin(), kept().end(), [](const QImage& p) { return !p.isNull(); }));
}

}  // namespace vetrolet::skin
