/*
 * Draws the preview picture for each vehicle catalogue row. The row's display name is looked up to
 * a Look, and the Look's kind picks both a drawing function and a scene. The scene's backdrop is
 * painted on a rounded card, then an optional stretch or raise scales the drawing about a pivot,
 * and finally the vehicle is drawn. The pictures namespace holds shared drawing helpers: rounded
 * outlines, shaded bodies, wheels, glass, ground shadows and fitted lettering. vehicle_picture
 * draws each row once and keeps the result in a static array, and kept_vehicle_pictures counts how
 * many rows are kept so far.
 */
#include "skin/vehicle_pictures.h"

#include "game/vehicles.h"
#include "skin/picture_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vetrolet::skin {

namespace pictures {

// Each corner becomes a quadratic curve that runs from a point on the incoming edge to a point on
// the outgoing edge, with the corner itself as the control point. Lines join one curve to the
// next, and close joins the last curve back to the first. Fewer than three points give an empty
// path.
Path rounded_polygon(const std::vector<Point>& points, double radius) {
    Path path;
    const int n = static_cast<int>(points.size());
    if (n < 3) return path;
    const auto corner = [&](int i) {
        const Point prev = points[static_cast<std::size_t>((i + n - 1) % n)], here = points[static_cast<std::size_t>(i)],
                    next = points[static_cast<std::size_t>((i + 1) % n)];
        const Point to_prev = prev - here, to_next = next - here;
        const double lp = std::hypot(to_prev.x, to_prev.y), ln = std::hypot(to_next.x, to_next.y);
        // The radius is capped at half of each adjacent edge, so neighbouring curves never
        // overlap. For a square with 10-unit sides and radius 7, r = min(7, 5, 5) = 5, so the
        // curves meet at the middle of each edge.
        const double r = std::min({radius, lp / 2, ln / 2});
        // A zero-length edge, such as a repeated point, keeps the end at the corner and avoids
        // dividing by zero.
        const Point a = lp > 0 ? here + to_prev * (r / lp) : here;
        const Point b = ln > 0 ? here + to_next * (r / ln) : here;
        return std::array<Point, 3>{a, here, b};
    };
    const auto first = corner(0);
    path.move_to(first[0]);
    path.quad_to(first[1], first[2]);
    for (int i = 1; i < n; ++i) {
        const auto c = corner(i);
        path.line_to(c[0]);
        path.quad_to(c[1], c[2]);
    }
    path.close();
    return path;
}

namespace {

// The two colours mixed, opaque whatever their alpha: a see-through body keeps solid shading.
Colour mix(Colour a, Colour b, double t) { return a.mixed(b, t).with_alpha(255); }

}  // namespace

Path rect_path(const Rect& r, double radius) {
    Path path;
    path.add_rounded_rect(r, radius, radius);
    return path;
}

// The vertical gradient spans the shape's own bounds, so the shading fits a shape of any height.
// The top is 38% toward white, the pure colour sits 35% of the way down, and the bottom is 38%
// toward black. The outline is 62% toward black.
void body_fill(Canvas& p, const Path& shape, Colour colour) {
    const Rect r = shape.bounds();
    Brush g = Brush::linear(r.top_left(), r.bottom_left());
    g.at(0, mix(colour, canvas::white, 0.38));
    g.at(0.35, colour);
    g.at(1, mix(colour, canvas::black, 0.38));
    p.set_brush(g);
    p.set_pen(Pen(mix(colour, canvas::black, 0.62), 1));
    p.draw_path(shape);
}

void panel(Canvas& p, const Rect& r, Colour colour, double radius) { body_fill(p, rect_path(r, radius), colour); }

// Draws concentric discs from the outside in. For radius 10 these are the tyre (10), the optional
// white ring between 6.4 and 8, the shaded rim (5.6) and the hub (1.6).
void wheel(Canvas& p, Point centre, double radius, bool whitewall, Colour rim) {
    p.set_pen(Pen::none());
    p.set_brush(Colour(26, 26, 28));
    p.draw_ellipse(centre, radius, radius);
    if (whitewall) {
        p.set_brush(Colour(240, 240, 236));
        p.draw_ellipse(centre, radius * 0.8, radius * 0.8);
        p.set_brush(Colour(26, 26, 28));
        p.draw_ellipse(centre, radius * 0.64, radius * 0.64);
    }
    // The gradient centre is offset up and left by 0.2 radius, so the rim looks lit from that
    // side.
    Brush g = Brush::radial(centre - Point{radius * 0.2, radius * 0.2}, radius * 0.7);
    g.at(0, mix(rim, canvas::white, 0.5));
    g.at(1, mix(rim, canvas::black, 0.3));
    p.set_brush(g);
    p.draw_ellipse(centre, radius * 0.56, radius * 0.56);
    p.set_brush(Colour(50, 50, 54));
    p.draw_ellipse(centre, radius * 0.16, radius * 0.16);
}

void glass(Canvas& p, const Path& shape, bool tinted) {
    const Rect r = shape.bounds();
    Brush g = Brush::linear(r.top_left(), r.bottom_left());
    g.at(0, tinted ? Colour(84, 92, 104) : Colour(186, 214, 236));
    g.at(1, tinted ? Colour(18, 22, 28) : Colour(64, 90, 118));
    p.set_brush(g);
    p.set_pen(Pen(Colour(30, 34, 40), 1));
    p.draw_path(shape);
    // The save, clip and restore confine the diagonal highlight to the pane, and they keep the
    // clip from reaching later drawing.
    p.save();
    p.clip(shape);
    p.set_pen(Pen(Colour(255, 255, 255, tinted ? 50 : 110), 3));
    p.draw_line(Point{r.left() + r.width * 0.55, r.top()}, Point{r.left() + r.width * 0.35, r.bottom()});
    p.restore();
}

// Paints a round radial fade and then squashes it to 9% of its height about the point on GROUND.
// The translate, scale, translate order keeps that point fixed. For left 20 and right 160, the
// shadow is 70 wide on each side and 6.3 high.
void ground_shadow(Canvas& p, double left, double right) {
    Brush g = Brush::radial(Point{(left + right) / 2, GROUND}, (right - left) / 2);
    g.at(0, Colour(0, 0, 0, 90));
    g.at(1, Colour(0, 0, 0, 0));
    p.set_pen(Pen::none());
    p.set_brush(g);
    p.save();
    p.translate((left + right) / 2, GROUND);
    p.scale(1, 0.09);
    p.translate(-(left + right) / 2, -GROUND);
    p.draw_ellipse(Point{(left + right) / 2, GROUND}, (right - left) / 2, (right - left) / 2);
    p.restore();
}

// Starts at the whole-pixel size max_size and shrinks one pixel at a time until the text fits the
// box width. It stops at 5 pixels even if the text is still wider. Empty text draws nothing.
void lettering(Canvas& p, const Rect& box, std::string_view text, Colour colour, double max_size) {
    if (text.empty()) return;
    canvas::Font f{"DejaVu Sans", std::floor(max_size), true};
    while (f.pixel_size > 5 && p.text_width(f, text) > box.width) f.pixel_size -= 1;
    p.set_font(f);
    p.set_pen(colour);
    p.draw_text(box, canvas::AlignCentre, text);
}

}  // namespace pictures

namespace {

using namespace pictures;

enum class Scene { Road, Rail, Sky, Water, Item };

// The drawing function of each kind, and the scene it stands in.
struct Family {
    void (*draw)(Canvas&, const Look&);
    Scene scene;
};

// Relies on the declaration order of Kind. Each test catches every kind up to the last one of its
// group, so the groups must stay contiguous and in this order. Anything after RcCam counts as an
// item.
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

void backdrop(Canvas& p, Scene scene) {
    // The half-pixel inset and the width minus one put the card's edges on pixel centres.
    const Rect all{0.5, 0.5, VEHICLE_PICTURE_SIZE.width - 1.0, VEHICLE_PICTURE_SIZE.height - 1.0};
    const Path card = rounded_polygon(rect_corners(all), 7);
    p.save();
    // Every scene is clipped to the card with 7-pixel rounded corners. The restore at the end
    // removes that clip.
    p.clip(card);
    Brush sky = Brush::linear(all.top_left(), all.bottom_left());
    switch (scene) {
        case Scene::Item:
            sky.at(0, Colour(252, 252, 250));
            sky.at(1, Colour(222, 226, 232));
            p.fill_rect(all, sky);
            break;
        case Scene::Sky:
            sky.at(0, Colour(120, 172, 226));
            sky.at(1, Colour(214, 234, 250));
            p.fill_rect(all, sky);
            p.set_pen(Pen::none());
            p.set_brush(Colour(255, 255, 255, 170));
            for (const Point c : {Point{30, 92}, Point{44, 88}, Point{150, 24}, Point{162, 28}}) p.draw_ellipse(c, 14, 6);
            break;
        case Scene::Water: {
            sky.at(0, Colour(176, 210, 238));
            sky.at(1, Colour(236, 244, 250));
            p.fill_rect(all, sky);
            // The sea is a band 30 pixels high starting at y 84.
            const Rect sea{0, 84, all.width + 1, 30};
            Brush water = Brush::linear(sea.top_left(), sea.bottom_left());
            water.at(0, Colour(52, 118, 170));
            water.at(1, Colour(24, 64, 110));
            p.fill_rect(sea, water);
            p.set_pen(Pen(Colour(255, 255, 255, 90), 1));
            for (int y = 90; y < 113; y += 7) {
                // The starting x of each wave row is staggered by (y*7) % 23, so the rows do not
                // line up. At y 90 this gives 630 % 23 = 9, so the dashes start at x 9 and repeat
                // every 29 pixels.
                for (int x = (y * 7) % 23; x < 184; x += 29) p.draw_line(x, y, x + 9, y);
            }
            break;
        }
        case Scene::Road:
        case Scene::Rail: {
            sky.at(0, Colour(206, 226, 244));
            sky.at(1, Colour(244, 247, 250));
            p.fill_rect(all, sky);
            // The ground band starts 2 pixels above GROUND and is 16 pixels deep. Sleepers or the
            // dashed centre line are drawn on top of it.
            const Rect ground{0, GROUND - 2, all.width + 1, 16};
            p.fill_rect(ground, scene == Scene::Rail ? Colour(150, 140, 124) : Colour(118, 122, 128));
            if (scene == Scene::Rail) {
                p.set_pen(Pen::none());
                p.set_brush(Colour(92, 70, 50));
                for (int x = 2; x < 184; x += 9) p.draw_rect(Rect{static_cast<double>(x), GROUND + 1, 5, 4});
                p.set_brush(Colour(170, 172, 178));
                // The rail is 2 pixels high and straddles GROUND, above the sleepers.
                p.draw_rect(Rect{0, GROUND - 1, 184, 2});
            } else {
                Pen dashes(Colour(235, 235, 225), 1.5);
                dashes.style = canvas::LineStyle::Dash;
                p.set_pen(dashes);
                p.draw_line(0, GROUND + 8, 184, GROUND + 8);
            }
            break;
        }
    }
    p.restore();
}

// An out-of-range row gives an empty bitmap. A row whose name has no Look gives a blank picture
// with no backdrop. Without the vehicle, the backdrop and the scaling are still applied.
canvas::Bitmap draw(std::size_t row, bool with_vehicle) {
    if (row >= VEHICLE_COUNT) return {};
    canvas::Bitmap picture(VEHICLE_PICTURE_SIZE.width, VEHICLE_PICTURE_SIZE.height);
    const Look* look = look_of(vehicle_catalogue()[row].display_name);
    if (look == nullptr) return picture;
    const auto p = canvas::paint_on(picture);
    p->set_antialiasing(true);
    const Family family = family_of(look->kind);
    backdrop(*p, family.scene);
    const Shape& shape = look->shape;
    if (shape.stretch != 0 || shape.raise != 0) {
        // About the ground line, or the middle of a picture without ground.
        const double pivot_x = VEHICLE_PICTURE_SIZE.width / 2.0;
        const double pivot_y = family.scene == Scene::Road || family.scene == Scene::Rail ? GROUND
                               : family.scene == Scene::Water                            ? 90
                                                                                         : 56;
        p->translate(pivot_x, pivot_y);
        // Stretch and raise are percentages: a stretch of 10 scales x by 1.1 about the pivot.
        p->scale(1 + shape.stretch / 100.0, 1 + shape.raise / 100.0);
        p->translate(-pivot_x, -pivot_y);
    }
    if (with_vehicle) family.draw(*p, *look);
    return picture;
}

// One slot per catalogue row, which lasts for the whole program, so the references that
// vehicle_picture returns stay valid.
std::array<canvas::Bitmap, VEHICLE_COUNT>& kept() {
    static std::array<canvas::Bitmap, VEHICLE_COUNT> pictures;
    return pictures;
}

}  // namespace

canvas::Bitmap draw_vehicle_picture(std::size_t row) { return draw(row, true); }

canvas::Bitmap draw_vehicle_backdrop(std::size_t row) { return draw(row, false); }

// An out-of-range row returns a shared empty bitmap. Otherwise the picture is drawn on the first
// call and kept. An empty slot means the row has not been drawn yet.
const canvas::Bitmap& vehicle_picture(std::size_t row) {
    static const canvas::Bitmap none;
    if (row >= VEHICLE_COUNT) return none;
    canvas::Bitmap& picture = kept()[row];
    if (picture.empty()) picture = draw_vehicle_picture(row);
    return picture;
}

// Counts the rows whose slot is no longer empty.
std::size_t kept_vehicle_pictures() {
    return static_cast<std::size_t>(std::count_if(kept().begin(), kept().end(), [](const canvas::Bitmap& p) { return !p.empty(); }));
}

}  // namespace vetrolet::skin
