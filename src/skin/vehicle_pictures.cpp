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

Scene scene_of(Kind kind) {
    switch (kind) {
        case Kind::Locomotive:
        case Kind::StreamLoco:
        case Kind::BoxCar:
        case Kind::FlatCar:
        case Kind::Carriage:
        case Kind::Tram: return Scene::Rail;
        case Kind::LightPlane:
        case Kind::HighWing:
        case Kind::Biplane:
        case Kind::Warbird:
        case Kind::Fighter:
        case Kind::BizJet:
        case Kind::Airliner:
        case Kind::CargoPlane:
        case Kind::Propliner:
        case Kind::Seaplane:
        case Kind::Heli:
        case Kind::HeavyHeli:
        case Kind::Gunship:
        case Kind::TandemHeli: return Scene::Sky;
        case Kind::Speedboat:
        case Kind::Yacht:
        case Kind::Patrol:
        case Kind::Trawler:
        case Kind::Dinghy:
        case Kind::Hovercraft: return Scene::Water;
        case Kind::Item: return Scene::Item;
        default: return Scene::Road;
    }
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

void draw_look(QPainter& p, const Look& look) {
    switch (look.kind) {
        case Kind::Sedan:
        case Kind::Coupe:
        case Kind::Sports:
        case Kind::Muscle:
        case Kind::Hatch:
        case Kind::Wagon:
        case Kind::Classic:
        case Kind::Lowrider:
        case Kind::Limo:
        case Kind::Pickup:
        case Kind::Suv:
        case Kind::Van:
        case Kind::PanelVan:
        case Kind::Camper: draw_car(p, look); break;
        case Kind::BoxTruck:
        case Kind::RigCab:
        case Kind::Tanker:
        case Kind::Mixer:
        case Kind::Garbage:
        case Kind::Flatbed:
        case Kind::Carrier:
        case Kind::ArmyTruck:
        case Kind::FireLadder:
        case Kind::Bus:
        case Kind::Coach:
        case Kind::Rv: draw_truck(p, look); break;
        case Kind::Monster:
        case Kind::Buggy:
        case Kind::Hotrod:
        case Kind::Kart:
        case Kind::Quad:
        case Kind::Caddy:
        case Kind::Tug:
        case Kind::Forklift:
        case Kind::Tractor:
        case Kind::Harvester:
        case Kind::Dozer:
        case Kind::Dumper:
        case Kind::Mower:
        case Kind::Sweeper:
        case Kind::Towtruck: draw_machine(p, look); break;
        case Kind::BoxTrailer:
        case Kind::TankTrailer:
        case Kind::HayTrailer:
        case Kind::BaggageCart:
        case Kind::StairTruck:
        case Kind::UtilityTrailer:
        case Kind::Tank: draw_trailer(p, look); break;
        case Kind::Locomotive:
        case Kind::StreamLoco:
        case Kind::BoxCar:
        case Kind::FlatCar:
        case Kind::Carriage:
        case Kind::Tram: draw_rail(p, look); break;
        case Kind::SportBike:
        case Kind::Cruiser:
        case Kind::Scooter:
        case Kind::DirtBike:
        case Kind::Bicycle:
        case Kind::Bmx:
        case Kind::MountainBike: draw_two_wheeler(p, look); break;
        case Kind::LightPlane:
        case Kind::HighWing:
        case Kind::Biplane:
        case Kind::Warbird:
        case Kind::Fighter:
        case Kind::BizJet:
        case Kind::Airliner:
        case Kind::CargoPlane:
        case Kind::Propliner:
        case Kind::Seaplane: draw_plane(p, look); break;
        case Kind::Heli:
        case Kind::HeavyHeli:
        case Kind::Gunship:
        case Kind::TandemHeli: draw_heli(p, look); break;
        case Kind::Speedboat:
        case Kind::Yacht:
        case Kind::Patrol:
        case Kind::Trawler:
        case Kind::Dinghy:
        case Kind::Hovercraft: draw_boat(p, look); break;
        case Kind::RcBuggy:
        case Kind::RcTank:
        case Kind::RcPlane:
        case Kind::RcHeli:
        case Kind::RcCam: draw_rc(p, look); break;
        case Kind::Item: draw_item(p, look); break;
    }
}

}  // namespace

QImage draw_vehicle_picture(std::size_t row) {
    if (row >= VEHICLE_COUNT) return {};
    QImage image(VEHICLE_PICTURE_SIZE, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const Look* look = look_of(vehicle_catalogue()[row].display_name);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    backdrop(p, look != nullptr ? scene_of(look->kind) : Scene::Item);
    if (look != nullptr) draw_look(p, *look);
    p.end();
    return image;
}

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
