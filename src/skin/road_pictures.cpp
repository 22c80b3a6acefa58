// Cars, trucks, buses, work machines, trailers and the tank, seen from the side.

#include "skin/picture_kinds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace vetrolet::skin::pictures {

using canvas::LineCap;
using canvas::LineJoin;

namespace {

constexpr double MID = 92;  // the middle of the picture across

void fill_clipped(Canvas& p, const Path& clip, const Rect& area, Colour colour) {
    p.save();
    p.clip(clip);
    body_fill(p, rect_path(area), colour);
    p.restore();
}

// Paints a police light bar centred on `centre`. A dark base 22 wide and 4 high has its middle at
// `centre`. A red lamp covers its left 10 pixels and a blue lamp its right 10, both 3 pixels
// higher, with a 2-pixel gap between them. For example, with the centre at (100, 30) the base
// spans x 89 to 111, the red lamp x 89 to 99 and the blue lamp x 101 to 111.
void light_bar(Canvas& p, Point centre) {
    p.set_pen(Pen::none());
    p.set_brush(Colour(30, 30, 30));
    p.draw_rounded_rect(Rect{centre.x - 11, centre.y - 2, 22, 4}, 1.5, 1.5);
    p.set_brush(Colour(230, 30, 30));
    p.draw_rounded_rect(Rect{centre.x - 11, centre.y - 5, 10, 4}, 1.5, 1.5);
    p.set_brush(Colour(40, 90, 240));
    p.draw_rounded_rect(Rect{centre.x + 1, centre.y - 5, 10, 4}, 1.5, 1.5);
}

// A white disc with a thin dark edge, with `number` lettered inside the square that bounds it. The
// largest text size grows with the disc: a radius of 7, as cars use, allows up to 10.5.
void roundel(Canvas& p, Point centre, double radius, std::string_view number) {
    p.set_pen(Pen(Colour(20, 20, 20), 1));
    p.set_brush(canvas::white);
    p.draw_ellipse(centre, radius, radius);
    lettering(p, Rect{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}, number, canvas::black, radius * 1.5);
}

// Two red bars `s` long and `s / 3` thick, crossing at `c`. With s = 12 each bar is 12 by 4, and
// the horizontal one runs from c.x - 6 to c.x + 6.
void red_cross(Canvas& p, Point c, double s) {
    p.set_pen(Pen::none());
    p.set_brush(Colour(210, 30, 30));
    p.draw_rect(Rect{c.x - s / 2, c.y - s / 6, s, s / 3});
    p.draw_rect(Rect{c.x - s / 6, c.y - s / 2, s / 3, s});
}

// Places four spots at fixed fractions of `area`, so they scale with the shape they are clipped
// to. Each spot is a wider lighter ellipse with a darker core half its size over it. For an area
// 100 wide and 50 high at (10, 20), the first spot's centre is (10 + 20, 20 + 35) = (30, 55), with
// radii 9 by 5.4.
void rust(Canvas& p, const Path& clip, const Rect& area) {
    p.save();
    p.clip(clip);
    p.set_pen(Pen::none());
    const Point spots[] = {{0.2, 0.7}, {0.55, 0.8}, {0.8, 0.55}, {0.35, 0.4}};
    const double sizes[] = {9, 6, 7, 4};
    for (int i = 0; i < 4; ++i) {
        // Each spot's x and y are fractions of the area's width and height, measured from its top
        // left corner.
        const Point c{area.left() + area.width * spots[i].x, area.top() + area.height * spots[i].y};
        p.set_brush(Colour(140, 70, 30, 220));
        p.draw_ellipse(c, sizes[i], sizes[i] * 0.6);
        p.set_brush(Colour(96, 46, 20, 200));
        p.draw_ellipse(c, sizes[i] * 0.5, sizes[i] * 0.3);
    }
    p.restore();
}

// A small rounded block shaded from its top edge down to its bottom edge. Chrome uses a bright
// pair of colours; any other bumper uses a dark grey pair.
void bumper(Canvas& p, const Rect& r, bool chrome) {
    Brush g = Brush::linear(r.top_left(), r.bottom_left());
    g.at(0, chrome ? Colour(250, 250, 252) : Colour(90, 92, 96));
    g.at(1, chrome ? Colour(140, 144, 150) : Colour(34, 36, 40));
    p.set_brush(g);
    p.set_pen(Pen::none());
    p.draw_rounded_rect(r, 1.5, 1.5);
}

// The lamp's edge is a darker shade of its own colour, so headlamps and tail lamps keep their
// outline against any body colour.
void lamp(Canvas& p, const Rect& r, Colour colour) {
    p.set_pen(Pen(colour.darker(160), 0.8));
    p.set_brush(colour);
    p.draw_rounded_rect(r, 1.5, 1.5);
}

// ---------------------------------------------------------------------------------------------
// Cars: one silhouette made from a few proportions.

struct CarShape {
    // Pixel sizes. Length runs along the ground; clearance, belt (the beltline under the side
    // windows) and roof are heights above the body's ground line; wheel is the tyre radius.
    double length, clearance, belt, roof, wheel;
    // The axles are placed at xr + fraction × length. The default 0.18 of 156 puts the rear wheel
    // centre about 28 pixels in from the rear end.
    double rear_axle, front_axle;    // from the rear, as parts of the length
    // These four fractions add up one after another from the front: the hood ends where the
    // windscreen starts, the screen ends at the front of the roof, the top ends at its rear, and
    // the back ends where the rear window meets the beltline.
    double hood, screen, top, back;  // from the front, as parts of the length
    double nose;                     // how far the nose drops below the beltline
    double corner;                   // rounding of the outline
};

// The base proportions for each car kind, in the order of CarShape's fields. Van and PanelVan
// share one silhouette. Sedan and every kind not listed fall to the default; the monster truck and
// the tow truck ask for Pickup explicitly.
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
        // A camper's fractions add up to 0.98, so its rear window would reach almost to the tail;
        // car_body keeps it at least 4 pixels in from the rear end.
        case Kind::Camper: return {138, 11, 42, 76, 13, 0.16, 0.82, 0.02, 0.10, 0.84, 0.02, 0, 12};
        default: return {156, 9, 34, 54, 13, 0.18, 0.80, 0.28, 0.14, 0.24, 0.14, 5, 7};
    }
}

// The kind's shape with the row's own proportions.
CarShape shape_of(const Look& look, Kind kind) {
    // Starts from the kind's proportions and adds the row's own offsets from its Shape.
    CarShape s = shape_of(kind);
    const Shape& t = look.shape;
    s.length += t.length;
    // The roof rises with the beltline as well as with its own offset, so a higher belt keeps the
    // side windows the same height. For example, belt = 2 lifts the default belt 34 → 36 and the
    // roof 54 → 56.
    s.roof += t.roof + t.belt;
    s.belt += t.belt;
    s.wheel += t.wheel;
    // Ride height lifts the clearance, the belt and the roof by the same amount, so the whole body
    // rides higher without changing its proportions. With ride = 3 the default values become 12,
    // 37 and 57.
    s.clearance += t.ride;
    s.belt += t.ride;
    s.roof += t.ride;
    // The cabin, top and back offsets are in pixels. They become fractions of the length after it
    // has been changed, and x() in car_body multiplies them back by that same length, so they move
    // the outline by exactly that many pixels. With cabin = 8, the windscreen and everything
    // behind it move 8 pixels towards the rear.
    s.hood += t.cabin / s.length;
    s.top += t.top / s.length;
    s.back += t.back / s.length;
    return s;
}

// Draws a car of `shape` with its front at the right; `lift` raises the body off its wheels.
void car_body(Canvas& p, const Look& look, CarShape s, double lift = 0, double wheel_radius = 0, double centre = MID) {
    // For a car `s` arrives by value, so the Wide change below does not reach the caller's copy.
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    // Wide wheels grow the radius by 1.5 before the override is chosen, so an explicit
    // `wheel_radius` (the monster truck's 25) takes precedence.
    if (has(look, Wide)) s.wheel += 1.5;
    const double r_wheel = wheel_radius > 0 ? wheel_radius : s.wheel;
    // `g` is the body's ground line: every body height is measured from it. The wheels stay on
    // GROUND, so a positive `lift` opens a gap between the two.
    const double g = GROUND - lift;
    // The car is centred on `centre`. The default length 156 about MID gives the rear end xr = 14
    // and the front end xf = 170.
    const double xf = centre + s.length / 2, xr = centre - s.length / 2;
    const auto x = [&](double from_front) { return xf - from_front * s.length; };
    // With the default shape: windscreen base x(0.28) ≈ 126.3, front of the roof x(0.42) ≈ 104.5,
    // rear of the roof x(0.66) ≈ 67.0, and the rear window base x(0.80) = 45.2.
    const double x_screen = x(s.hood), x_roof_front = x(s.hood + s.screen), x_roof_rear = x(s.hood + s.screen + s.top);
    // Keeps the rear window base at least 4 pixels inside the tail. For a camper, 138 long about
    // MID, x(0.98) ≈ 25.8 but xr + 4 = 27, so 27 is used.
    const double x_back = std::max(xr + 4, x(s.hood + s.screen + s.top + s.back));
    const bool open = has(look, Open);
    const bool bed = look.kind == Kind::Pickup;
    // Tail fins lift the rear top corner of the outline by 6 pixels.
    const double fin = has(look, Fins) ? 6 : 0;

    // The shadow reaches 4 pixels past each end of the body.
    ground_shadow(p, xr - 4, xf + 4);
    // Both wheel centres sit one radius above GROUND, whatever the lift, so the tyres always touch
    // the ground line.
    const Point rear_wheel{xr + s.rear_axle * s.length, GROUND - r_wheel};
    const Point front_wheel{xr + s.front_axle * s.length, GROUND - r_wheel};
    // A worn-out car sags at the back: its body turns about the front wheel.
    p.save();
    if (has(look, Sag)) {
        p.translate(front_wheel.x, front_wheel.y);
        p.rotate(-3);
        p.translate(-front_wheel.x, -front_wheel.y);
    }
    // The outline goes round from the bottom of the tail, up the tail, then along the roofline
    // towards the front, down the nose, and ends at the bottom of the front.
    std::vector<Point> outline;
    // The tail's lower corner is cut 3 pixels in. Its bumper corner sits 7 above the clearance,
    // and the tail rises to 2 below the belt; fins raise that last point by their 6.
    outline.insert(outline.end(), {Point{xr + 3, g - s.clearance}, Point{xr, g - s.clearance - 7}, Point{xr, g - s.belt + 2 - fin}});
    // A fin peaks 6 pixels above the belt, 6 pixels in from the tail, and slopes back down to the
    // belt 26 pixels in.
    if (fin > 0) outline.insert(outline.end(), {Point{xr + 6, g - s.belt - fin}, Point{xr + 26, g - s.belt}});
    // An open car has no roof points: the line runs straight along the beltline from the tail to
    // the base of the windscreen.
    if (open) {
        outline.push_back(Point{x_screen, g - s.belt});
    } else {
        // A closed car climbs the rear window to the roof, runs along the roof and comes down the
        // windscreen to the beltline.
        outline.insert(outline.end(), {Point{x_back, g - s.belt}, Point{x_roof_rear, g - s.roof}, Point{x_roof_front, g - s.roof},
                                       Point{x_screen, g - s.belt}});
    }
    // The hood falls by `nose` pixels below the belt at the front. The front face drops a further
    // 6 and runs down to 6 above the clearance, and the last point cuts the front's lower corner 4
    // pixels back.
    outline.insert(outline.end(), {Point{xf - 3, g - s.belt + s.nose}, Point{xf, g - s.belt + s.nose + 6},
                                   Point{xf, g - s.clearance - 6}, Point{xf - 4, g - s.clearance}});
    // Each corner of the outline is rounded by the kind's `corner` radius, which rounded_polygon
    // limits to half of either side.
    const Path shape = rounded_polygon(outline, s.corner);
    // The outline's bounding box, used as the area over which rust spots are spread.
    const Rect box = shape.bounds();

    // Wheel wells, then the body over them, then the wheels.
    if (lift > 0) {
        p.set_pen(Pen(Colour(40, 40, 44), 4));
        p.draw_line(rear_wheel, Point{rear_wheel.x, g - s.clearance});
        p.draw_line(front_wheel, Point{front_wheel.x, g - s.clearance});
    }
    body_fill(p, shape, body);
    // The lower band starts halfway between the belt and the clearance and is 40 deep and 4 wider
    // than the car. The clip trims it to the body. For the default shape its top edge is 21.5
    // above `g`.
    if (has(look, Lower)) fill_clipped(p, shape, Rect{xr - 2, g - (s.belt + s.clearance) / 2, s.length + 4, 40}, trim);
    if (has(look, Roof) && !open) {
        // A roof band is 6 deep, starting 2 above the roof line. A camper's band instead reaches
        // down to 2 below the beltline: 76 - 42 + 4 = 38 deep for its base shape.
        const double depth = look.kind == Kind::Camper ? s.roof - s.belt + 4 : 6;
        fill_clipped(p, shape, Rect{xr - 2, g - s.roof - 2, s.length + 4, depth}, trim);
    }
    // A camper's whole upper body takes the second colour whether or not its Roof bit is set.
    if (look.kind == Kind::Camper) fill_clipped(p, shape, Rect{xr - 2, g - s.roof - 2, s.length + 4, s.roof - s.belt + 4}, trim);
    if (has(look, Doors)) {
        // The door panel runs from 4 pixels behind the rear window base to the windscreen base. It
        // reaches from 2 below the belt down to the sill, which is 4 above the clearance (height
        // belt - clearance - 6).
        fill_clipped(p, shape, Rect{x_back + 4, g - s.belt + 2, x_screen - x_back - 4, s.belt - s.clearance - 6}, trim);
    }
    // A stripe that carries lettering is wide enough for it.
    const bool lettered_stripe = has(look, Stripe) && !has(look, Number) && !look.text.empty();
    // A lettered stripe sits 5 below the belt and is 11 high; a plain stripe sits 9 below and is 5
    // high. The taxi checker also uses this band's top.
    const Rect band{xr, g - s.belt + (lettered_stripe ? 5 : 9), s.length, lettered_stripe ? 11.0 : 5.0};
    // When a car has both a taxi sign and a stripe, the checker band takes the stripe's place.
    if (has(look, Stripe) || has(look, TaxiSign)) {
        if (has(look, TaxiSign)) {
            p.save();
            p.clip(shape);
            p.set_pen(Pen::none());
            // There is one 4-pixel column for every 4 pixels of length, rounded up: 39 columns for
            // a 156-long car. Each column has two 2.5-pixel rows in opposite colours, and the
            // order flips from one column to the next, which gives the checker.
            for (int i = 0; i * 4 < s.length; ++i) {
                p.set_brush(i % 2 ? Colour(20, 20, 20) : Colour(250, 250, 250));
                p.draw_rect(Rect{xr + i * 4, band.top(), 4, 2.5});
                p.set_brush(i % 2 ? Colour(250, 250, 250) : Colour(20, 20, 20));
                p.draw_rect(Rect{xr + i * 4, band.top() + 2.5, 4, 2.5});
            }
            p.restore();
        } else {
            fill_clipped(p, shape, band, trim);
        }
    }
    // Rust spots are spread over the outline's bounding box and clipped to the body, so they fall
    // only on paint.
    if (has(look, Rust)) rust(p, shape, box);

    // Windows.
    if (!open) {
        // The window's top edge sits 3.5 below the roof line and its base 2 above the belt, so a
        // band of body colour shows on each side.
        const double top = g - s.roof + 3.5, base = g - s.belt - 2;
        // A panel van has glass only beside the cab. Its side window starts 30 pixels behind the
        // front of the roof and has a vertical rear edge; other cars slope the rear edge from 4
        // behind the rear window base up to 3 inside the rear of the roof.
        const double rear_glass = look.kind == Kind::PanelVan ? x_roof_front - 30 : x_back + 4;
        const double rear_top = look.kind == Kind::PanelVan ? rear_glass : x_roof_rear + 3;
        const std::vector<Point> side{Point{rear_glass, base}, Point{rear_top, top}, Point{x_roof_front - 3, top},
                                      Point{x_screen - 5, base}};
        glass(p, rounded_polygon(side, 3), has(look, Tinted));
        // Pillars between the windows.
        p.set_pen(Pen::none());
        p.set_brush(body);
        // Pillars split the single glass shape into separate windows: 3 for a limo, 2 for a van,
        // SUV, wagon or camper, and none for a panel van or pickup.
        int pillars = 1;
        if (look.kind == Kind::Limo) pillars = 3;
        if (look.kind == Kind::Van || look.kind == Kind::Suv || look.kind == Kind::Wagon || look.kind == Kind::Camper) pillars = 2;
        if (look.kind == Kind::PanelVan || look.kind == Kind::Pickup) pillars = 0;
        for (int i = 1; i <= pillars; ++i) {
            // Pillars are spread evenly between the glass's rear base and its front base at
            // i/(pillars + 1). With the default shape's one pillar, the glass runs from 49.2 to
            // 121.3 and the pillar stands at about 85.3.
            const double px = x_screen - 5 - (x_screen - 5 - rear_glass) * i / (pillars + 1.0);
            // Each pillar is a flat body-coloured bar 4 wide. It reaches 1 pixel past the glass at
            // the top and at the base, so it fully cuts the glass.
            p.draw_rect(Rect{px - 2, top - 1, 4, base - top + 2});
        }
    } else {
        // Windscreen frame, seats and the driver's headrest of an open car.
        p.set_pen(Pen(Colour(50, 54, 60), 2));
        // The windscreen frame leans back 9 pixels and rises 12 from the windscreen base. The two
        // seat backs stand 34 and 58 pixels behind the windscreen base, rising above the beltline.
        p.draw_line(Point{x_screen, g - s.belt}, Point{x_screen - 9, g - s.belt - 12});
        p.set_pen(Pen::none());
        p.set_brush(Colour(60, 44, 36));
        p.draw_rounded_rect(Rect{x_screen - 34, g - s.belt - 9, 7, 11}, 2, 2);
        p.draw_rounded_rect(Rect{x_screen - 58, g - s.belt - 8, 7, 10}, 2, 2);
    }
    if (bed) {
        p.set_pen(Pen(body.darker(170), 1.5));
        // The bed's floor line runs 3 below the belt, from the tail to 3 short of the rear window
        // base. A short upright at that end marks the front of the bed.
        p.draw_line(Point{xr + 3, g - s.belt + 3}, Point{x_back - 3, g - s.belt + 3});
        p.draw_line(Point{x_back - 2, g - s.belt + 1}, Point{x_back - 2, g - s.belt + 12});
    }

    // Door lines, lamps, bumpers.
    p.set_pen(Pen(body.darker(190), 0.8));
    p.set_brush(Brush::none());
    // Door lines run down to the sill, 4 above the clearance.
    const double sill = g - s.clearance - 4;
    p.draw_line(Point{x_screen - 4, g - s.belt + 1}, Point{x_screen - 2, sill});
    // Cars with long single doors (the coupe, sports car, hatch) and the pickup get only the front
    // door line. Others get a second line halfway between the windscreen base and whichever of the
    // rear window base and the rear of the roof lies further forward.
    if (look.kind != Kind::Coupe && look.kind != Kind::Sports && look.kind != Kind::Hatch && !bed) {
        const double mid = (x_screen + std::max(x_back, x_roof_rear)) / 2;
        p.draw_line(Point{mid, g - s.belt + 1}, Point{mid, sill});
    }
    // The headlamp hangs just below the nose, and the tail lamp sits 5 below the belt at the very
    // tail.
    lamp(p, Rect{xf - 6, g - s.belt + s.nose + 5, 5, 4}, Colour(255, 248, 200));
    lamp(p, Rect{xr, g - s.belt + 5, 4, 5}, Colour(220, 30, 30));
    const bool chrome = has(look, Chrome);
    // Each bumper is 9 wide and reaches 2 past its end of the body, from 7 to 2 pixels above the
    // clearance.
    bumper(p, Rect{xf - 7, g - s.clearance - 7, 9, 5}, chrome);
    bumper(p, Rect{xr - 2, g - s.clearance - 7, 9, 5}, chrome);
    if (has(look, Spoiler)) {
        p.set_pen(Pen::none());
        p.set_brush(body.darker(150));
        p.draw_rect(Rect{xr + 8, g - s.belt - 6, 2.5, 7});
        // The spoiler's post stands 8 in from the tail. Its wing is 18 long, 9 above the belt, and
        // takes the second colour when the car has a stripe.
        body_fill(p, rounded_polygon(rect_corners(Rect{xr + 1, g - s.belt - 9, 18, 4}), 1.5), has(look, Stripe) ? trim : body);
    }
    if (has(look, Scoop)) {
        // The scoop stands 35% of the way from the windscreen base to the front. It rises 10 above
        // the beltline, and its dark intake sits 3 pixels higher again.
        const double sx = x_screen + (xf - x_screen) * 0.35;
        panel(p, Rect{sx - 8, g - s.belt - 10, 16, 11}, Colour(200, 204, 210), 2);
        p.set_brush(Colour(40, 40, 40));
        p.draw_rect(Rect{sx - 6, g - s.belt - 13, 12, 4});
    }
    if (has(look, Rack) && !open) {
        p.set_pen(Pen(Colour(40, 40, 44), 1.5));
        // A closed car's rack bar runs 4 above the roof, from 4 inside each end of the roof. Its
        // two legs stand 8 in from each end of the roof.
        p.draw_line(Point{x_roof_rear + 4, g - s.roof - 4}, Point{x_roof_front - 4, g - s.roof - 4});
        p.draw_line(Point{x_roof_rear + 8, g - s.roof - 4}, Point{x_roof_rear + 8, g - s.roof});
        p.draw_line(Point{x_roof_front - 8, g - s.roof - 4}, Point{x_roof_front - 8, g - s.roof});
    } else if (has(look, Rack) && open) {
        p.set_pen(Pen(Colour(40, 40, 44), 2.5));
        p.set_brush(Brush::none());
        // An open car gets a roll cage instead: from near the windscreen up to roof height and
        // back down just behind the rear window base. The shape's roof height is used even though
        // no roof is drawn.
        Path cage;
        cage.move_to({x_screen - 6, g - s.belt});
        cage.line_to({x_screen - 14, g - s.roof});
        cage.line_to({x_back + 8, g - s.roof});
        cage.line_to({x_back + 2, g - s.belt});
        p.draw_path(cage);
    }
    // Roof-mounted items are centred on the middle of the roof.
    const double roof_mid = (x_roof_front + x_roof_rear) / 2;
    // The light bar's base sits 1 pixel above the roof line; open cars have no roof for it.
    if (has(look, LightBar) && !open) light_bar(p, Point{roof_mid, g - s.roof - 1});
    if (has(look, TaxiSign)) {
        // The taxi sign is a 22 by 8 yellow panel resting on the roof. Its text is limited to size
        // 7 to fit.
        panel(p, Rect{roof_mid - 11, g - s.roof - 8, 22, 8}, Colour(255, 220, 60), 2);
        lettering(p, Rect{roof_mid - 11, g - s.roof - 8, 22, 8}, look.text, canvas::black, 7);
    }
    // The cross is centred between the rear window base and the windscreen base, and halfway
    // between the belt and the clearance.
    if (has(look, Cross)) red_cross(p, Point{(x_back + x_screen) / 2, g - (s.belt + s.clearance) / 2}, 12);
    if (has(look, Dish)) {
        p.set_pen(Pen(Colour(80, 80, 80), 2));
        // The dish's mast rises 8 pixels, and the dish is cut from a 20 by 20 circle box reaching
        // from 22 to 2 pixels above the roof.
        p.draw_line(Point{roof_mid, g - s.roof}, Point{roof_mid, g - s.roof - 8});
        p.set_pen(Pen(Colour(120, 120, 120), 1));
        p.set_brush(Colour(236, 236, 240));
        p.draw_chord(Rect{roof_mid - 10, g - s.roof - 22, 20, 20}, 200, 180);
    }
    if (has(look, Cone)) {
        // The cone's tip stands on the roof and it widens to 12 across, 12 pixels up. The scoop in
        // the second colour sits on it, with a cream top above that.
        const std::vector<Point> cone{Point{roof_mid - 6, g - s.roof - 12}, Point{roof_mid + 6, g - s.roof - 12},
                                      Point{roof_mid, g - s.roof}};
        p.set_pen(Pen(Colour(150, 100, 40), 1));
        p.set_brush(Colour(220, 170, 90));
        p.draw_polygon(cone);
        p.set_brush(colour_of(look.trim));
        p.draw_ellipse(Point{roof_mid, g - s.roof - 15}, 7, 6);
        p.set_brush(Colour(250, 245, 230));
        p.draw_ellipse(Point{roof_mid + 1, g - s.roof - 21}, 5, 4);
    }
    if (has(look, Sausage)) {
        p.set_pen(Pen(Colour(150, 100, 40), 1));
        p.set_brush(Colour(236, 190, 110));
        // The bun is 52 wide. The sausage over it is 60 wide, so it sticks out 4 pixels at each
        // end.
        p.draw_rounded_rect(Rect{roof_mid - 26, g - s.roof - 10, 52, 10}, 5, 5);
        p.set_brush(Colour(170, 60, 40));
        p.draw_rounded_rect(Rect{roof_mid - 30, g - s.roof - 9, 60, 6}, 3, 3);
        p.set_pen(Pen(Colour(240, 200, 30), 1.5));
        // Seven mustard dots 7 pixels apart. C++'s `%` keeps the sign of the left side, so i = -3
        // and -1 give -1 and sit a pixel higher, while 1 and 3 give +1 and sit a pixel lower; even
        // i stay on the line.
        for (int i = -3; i <= 3; ++i) p.draw_point(Point{roof_mid + i * 7, g - s.roof - 6 + (i % 2)});
    }
    // The text has one place, chosen in this order: a race number goes on a roundel; otherwise a
    // lettered stripe carries it; otherwise, unless it belongs on a taxi sign, it is lettered on
    // the side.
    if (has(look, Number)) roundel(p, Point{(x_back + x_screen) / 2, g - (s.belt + s.clearance) / 2 - 1}, 7, look.text);
    else if (lettered_stripe) {
        lettering(p, Rect{x_back, band.top(), x_screen - x_back, band.height}, look.text,
                  (trim.lightness() > 128) ? Colour(20, 20, 20) : Colour(245, 245, 245), 10);
    } else if (!has(look, TaxiSign) && !look.text.empty()) {
        const Colour plain = (body.lightness() > 128) ? Colour(20, 20, 20) : Colour(240, 240, 240);
        lettering(p, Rect{x_back, g - s.belt + 3, x_screen - x_back, s.belt - s.clearance - 10}, look.text,
                  has(look, Doors) ? body : plain, 10);
    }
    if (has(look, Bulge)) {
        // The bulge starts 4 pixels ahead of the windscreen base and runs for 60% of the hood. It
        // rises 5 above the belt and its front end sinks with 40% of the nose drop.
        const double bx = x_screen + 4, bw = (xf - x_screen) * 0.6;
        body_fill(p, rounded_polygon(std::vector<Point>{Point{bx, g - s.belt + 1}, Point{bx + 4, g - s.belt - 5},
                                                        Point{bx + bw - 8, g - s.belt - 5},
                                                        Point{bx + bw, g - s.belt + s.nose * 0.4 + 1}},
                                     3),
                  body);
    }
    if (has(look, Wing)) {
        p.set_pen(Pen::none());
        p.set_brush(Colour(40, 40, 44));
        // The wing's two struts stand 6 and 18 pixels in from the tail, 13 high. The wing itself
        // is 27 long and slopes up towards the tail, and it takes the second colour on a striped
        // car.
        p.draw_rect(Rect{xr + 6, g - s.belt - 12, 3, 13});
        p.draw_rect(Rect{xr + 18, g - s.belt - 12, 3, 13});
        body_fill(p, rounded_polygon(std::vector<Point>{Point{xr - 1, g - s.belt - 17}, Point{xr + 26, g - s.belt - 15},
                                                        Point{xr + 26, g - s.belt - 11}, Point{xr - 1, g - s.belt - 11}},
                                     1.5),
                  has(look, Stripe) ? trim : body);
    }
    if (has(look, Bar)) {
        // A push bar in front of the grille.
        p.set_pen(Pen(Colour(36, 36, 40), 3, LineCap::Round, LineJoin::Round));
        p.set_brush(Brush::none());
        // The bar runs from 4 above the top of the nose down to 3 above the clearance. It stands 4
        // pixels clear of the front, with a brace across its middle.
        const double top = g - s.belt + s.nose - 4, bottom = g - s.clearance - 3;
        p.draw_polyline(std::vector<Point>{Point{xf - 2, top}, Point{xf + 4, top + 2}, Point{xf + 4, bottom}, Point{xf - 2, bottom}});
        p.draw_line(Point{xf, (top + bottom) / 2}, Point{xf + 4, (top + bottom) / 2});
    }
    p.restore();
    if (has(look, Spare)) {
        // The spare wheel stands on the tail, in its own cover.
        const Point hub{xr - 1, g - (s.belt + s.clearance) / 2 - 2};
        p.set_pen(Pen(Colour(30, 30, 32), 1));
        p.set_brush(Colour(60, 60, 64));
        p.draw_ellipse(hub, 5, 11);
        p.set_brush(has(look, Chrome) ? Colour(220, 222, 228) : body);
        p.draw_ellipse(hub, 3, 7);
    }
    const bool whitewall = has(look, Whitewall);
    // Chrome trim or whitewall tyres get bright rims; others get grey ones.
    const Colour rim = chrome || whitewall ? Colour(225, 228, 232) : Colour(170, 174, 182);
    wheel(p, rear_wheel, r_wheel, whitewall, rim);
    wheel(p, front_wheel, r_wheel, whitewall, rim);
}

// ---------------------------------------------------------------------------------------------
// Trucks and buses: a cab at the front and a body behind it.

struct Cab {
    // `front` and `back` are x positions and `top` is the y of the roof. Truck bodies use `back`
    // to end 3 pixels short of the cab and `top` to place things on the roof.
    double front, back, top;  // x of the front and back, y of the roof
};

// A flat-fronted cab ending at `xf`.
Cab flat_cab(Canvas& p, const Look& look, double xf, double width, double top) {
    const Colour body = colour_of(look.body);
    // The cab runs back `width` pixels from `xf`. Its bottom edge is 14 above the ground, over the
    // chassis.
    const double xb = xf - width;
    // The front slopes from 7 pixels back at the roof down to the front face 20 pixels lower, and
    // the last point runs straight down to the cab's bottom.
    const std::vector<Point> cab{Point{xb, GROUND - 14}, Point{xb, top}, Point{xf - 7, top}, Point{xf - 1, top + 20},
                                 Point{xf, GROUND - 14}};
    body_fill(p, rounded_polygon(cab, 4), body);
    const std::vector<Point> screen{Point{xf - 12, top + 4}, Point{xf - 7.5, top + 4}, Point{xf - 2.5, top + 20}, Point{xf - 12, top + 20}};
    glass(p, rounded_polygon(screen, 2), has(look, Tinted));
    // The side window starts 5 in from the cab's back and stops 15 short of its front, leaving
    // room for the windscreen.
    glass(p, rounded_polygon(rect_corners(Rect{xb + 5, top + 4, width - 20, 15}), 2), has(look, Tinted));
    p.set_pen(Pen(body.darker(190), 0.8));
    p.draw_line(Point{xb + 3, top + 21}, Point{xb + 3, GROUND - 16});
    bumper(p, Rect{xf - 4, GROUND - 20, 6, 7}, has(look, Chrome));
    lamp(p, Rect{xf - 4, top + 26, 4, 4}, Colour(255, 248, 200));
    return {xf, xb, top};
}

// A cab behind a long hood, ending at `xf`.
Cab hood_cab(Canvas& p, const Look& look, double xf, bool sleeper) {
    const Colour body = colour_of(look.body);
    const double top = GROUND - 74;
    // A sleeper cab is 72 long, a day cab 58. The day cab's rear top corner is 4 pixels lower.
    const double xb = xf - (sleeper ? 72 : 58);
    // The outline climbs the cab's back, runs along the roof to 38 short of the front, and drops
    // the windscreen to the hood at GROUND - 50. The hood falls 3 more over 32 pixels to the front
    // face.
    const std::vector<Point> shape{Point{xb, GROUND - 14}, Point{xb, top + (sleeper ? 0 : 4)}, Point{xf - 38, top},
                                   Point{xf - 34, GROUND - 50}, Point{xf - 2, GROUND - 47}, Point{xf, GROUND - 14}};
    body_fill(p, rounded_polygon(shape, 4), body);
    glass(p, rounded_polygon(std::vector<Point>{Point{xf - 56, top + 5}, Point{xf - 40, top + 5}, Point{xf - 37, GROUND - 52},
                                                Point{xf - 56, GROUND - 52}}, 2),
          has(look, Tinted));
    // The grille and the exhaust stack.
    p.set_pen(Pen::none());
    p.set_brush(has(look, Chrome) ? Colour(220, 222, 228) : Colour(60, 60, 64));
    p.draw_rect(Rect{xf - 4, GROUND - 45, 4, 26});
    p.set_brush(Colour(200, 202, 208));
    // The exhaust stack stands just ahead of the windscreen. It rises 10 above the roof and
    // reaches down to the hood line: GROUND - 50 - top + 10 = 34 pixels with the fixed top.
    p.draw_rounded_rect(Rect{xf - 36, top - 10, 4, GROUND - 50 - top + 10}, 1.5, 1.5);
    bumper(p, Rect{xf - 6, GROUND - 19, 9, 6}, has(look, Chrome));
    lamp(p, Rect{xf - 4, GROUND - 40, 4, 5}, Colour(255, 248, 200));
    return {xf, xb, top};
}

void chassis(Canvas& p, double from, double to) {
    p.set_pen(Pen::none());
    p.set_brush(Colour(40, 42, 46));
    // A dark rail 6 high, from 19 to 13 above the ground, between `from` and `to`.
    p.draw_rect(Rect{from, GROUND - 19, to - from, 6});
}

void wheels(Canvas& p, std::initializer_list<double> xs, double radius, bool chrome = false) {
    // Every x is a wheel centre standing on GROUND. Chrome only brightens the rims; there is no
    // whitewall here.
    for (double x : xs) wheel(p, Point{x, GROUND - radius}, radius, false, chrome ? Colour(230, 232, 236) : Colour(170, 174, 180));
}

void box_body(Canvas& p, const Look& look, const Rect& r) {
    // The load box is painted in the look's second colour, so a truck's cab and body can differ.
    // Lower then paints the box's lower half in the main colour.
    const Colour colour = colour_of(look.trim);
    const Path box = rect_path(r, 3);
    body_fill(p, box, colour);
    // The stripe is red whatever the look's colours, 55% of the way down the box and 5 high.
    if (has(look, Stripe)) fill_clipped(p, box, Rect{r.left(), r.top() + r.height * 0.55, r.width, 5}, Colour(210, 40, 40));
    if (has(look, Lower)) fill_clipped(p, box, Rect{r.left(), r.centre().y, r.width, r.height}, colour_of(look.body));
    if (has(look, Armour)) {
        p.set_pen(Pen(colour.darker(170), 0.8));
        // Armour plate seams start 12 from the box's left edge and repeat every 16, stopping
        // before the last 4 pixels. Two dark slits sit 10 below the top.
        for (double x = r.left() + 12; x < r.right() - 4; x += 16) p.draw_line(Point{x, r.top() + 3}, Point{x, r.bottom() - 3});
        p.set_pen(Pen::none());
        p.set_brush(Colour(30, 30, 34));
        p.draw_rect(Rect{r.left() + 8, r.top() + 10, 14, 4});
        p.draw_rect(Rect{r.left() + 40, r.top() + 10, 14, 4});
    }
}

void draw_bus(Canvas& p, const Look& look, bool coach) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    // The bus runs from x 10 to 176. A coach is 70 high against the bus's 64, and both stand with
    // their floor 10 above the ground.
    const Rect r{10, GROUND - (coach ? 80 : 74), 166, coach ? 70.0 : 64.0};
    ground_shadow(p, r.left(), r.right());
    // A coach's front slopes back 12 pixels over its top 22; a bus's front is nearly upright, 3
    // over 6.
    const Path shape = rounded_polygon(std::vector<Point>{Point{r.left(), r.bottom()}, Point{r.left(), r.top()},
                                                          Point{r.right() - (coach ? 12 : 3), r.top()},
                                                          Point{r.right(), r.top() + (coach ? 22 : 6)}, Point{r.right(), r.bottom()}},
                                               6);
    body_fill(p, shape, body);
    // Only the city bus has its lower 22 pixels in the second colour; for a coach, Stripe is the
    // only use of that colour.
    if (!coach) fill_clipped(p, shape, Rect{r.left(), r.bottom() - 22, r.width, 22}, trim);
    if (has(look, Stripe)) fill_clipped(p, shape, Rect{r.left(), r.top() + 36, r.width, 6}, trim);
    const double wtop = r.top() + 8, wh = coach ? 24 : 22;
    if (coach) {
        glass(p, rounded_polygon(rect_corners(Rect{r.left() + 6, wtop, r.width - 24, wh}), 3), true);
    } else {
        // Bus panes are 18 wide, one every 22 from x 16 while x stays under 146: six panes, at 16,
        // 38, 60, 82, 104 and 126. The coach gets one long tinted strip instead.
        for (double x = r.left() + 6; x < r.right() - 30; x += 22) glass(p, rect_path(Rect{x, wtop, 18, wh}, 2));
    }
    glass(p, rounded_polygon(std::vector<Point>{Point{r.right() - 14, wtop}, Point{r.right() - (coach ? 6 : 3), wtop},
                                                Point{r.right() - 1, wtop + 24}, Point{r.right() - 14, wtop + 24}}, 2));
    // The door.
    glass(p, rect_path(Rect{r.right() - 30, wtop, 13, r.bottom() - wtop - 6}, 1));
    bumper(p, Rect{r.right() - 3, r.bottom() - 10, 5, 8}, false);
    // Both carry wheels of radius 12 at 40 and 138; the coach adds a third at 66.
    wheels(p, {r.left() + 30, r.right() - 38}, 12);
    if (coach) wheels(p, {r.left() + 56}, 12);
}

}  // namespace

// Every car kind is drawn at the picture's centre, on its wheels, with the row's own proportions.
void draw_car(Canvas& p, const Look& look) { car_body(p, look, shape_of(look, look.kind)); }

void draw_truck(Canvas& p, const Look& look) {
    // Buses and the motorhome have their own outlines. Every other truck shares the chassis and a
    // cab at x 178 and adds its load behind the cab.
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    switch (look.kind) {
        case Kind::Bus: draw_bus(p, look, false); return;
        case Kind::Coach: draw_bus(p, look, true); return;
        case Kind::Rv: {
            ground_shadow(p, 8, 178);
            const Rect box{8, GROUND - 80, 132, 66};
            // The motorhome's box runs from 8 to 140, and its roof cap overhangs 16 further
            // forward over the cab. The day hood cab drawn after it covers x 120 to 178, so it
            // hides the box's front end.
            const Path shape = rounded_polygon(std::vector<Point>{Point{box.left(), box.bottom()}, box.top_left(),
                                                                  Point{box.right() + 16, box.top()},
                                                                  Point{box.right() + 16, box.top() + 16},
                                                                  Point{box.right(), box.top() + 20}, Point{box.right(), box.bottom()}},
                                                       6);
            body_fill(p, shape, body);
            fill_clipped(p, shape, Rect{box.left(), box.top() + 30, box.width + 20, 6}, trim);
            for (double x = 20; x < 120; x += 34) glass(p, rect_path(Rect{x, box.top() + 10, 22, 14}, 2));
            glass(p, rect_path(Rect{88, box.top() + 38, 12, 24}, 1));
            hood_cab(p, look, 178, false);
            wheels(p, {34, 150}, 13, true);
            return;
        }
        default: break;
    }
    const double xf = 178;
    ground_shadow(p, 6, xf + 2);
    chassis(p, 8, xf - 20);
    Cab cab;
    // Only the tractor unit, the car carrier and the tanker get a cab behind a long hood; tractor
    // units and any Rack row get the sleeper. The rest get a flat-fronted cab: 40 long for a plain
    // box truck and 44 otherwise, with its roof at 66 for the fire engine and 72 for the others.
    if (look.kind == Kind::RigCab || look.kind == Kind::Carrier || look.kind == Kind::Tanker) {
        cab = hood_cab(p, look, xf, has(look, Rack) || look.kind == Kind::RigCab);
    } else {
        cab = flat_cab(p, look, xf, look.kind == Kind::BoxTruck && !has(look, Armour) && !has(look, Wide) ? 40 : 44,
                       GROUND - (look.kind == Kind::FireLadder ? 66 : 72));
    }
    // The load runs from x 8 to 3 pixels short of the cab. A 44-long flat cab ends at 134, giving
    // front = 131; a sleeper hood cab ends at 106, giving 103.
    const double rear = 8, front = cab.back - 3;
    switch (look.kind) {
        case Kind::BoxTruck: {
            // A Wide box truck has a 68-high box reaching 86 above the ground, against 62 and 80.
            // Either box ends 18 above the ground.
            const Rect r{rear, GROUND - (has(look, Wide) ? 86 : 80), front - rear, has(look, Wide) ? 68.0 : 62.0};
            box_body(p, look, r);
            if (has(look, Cross)) red_cross(p, Point{r.centre().x - 10, r.top() + 20}, 20);
            if (!look.text.empty()) {
                // The lettering band sits 38 below the box's top. It is red when there is a cross
                // and light otherwise.
                lettering(p, Rect{r.left() + 4, r.top() + 38, r.width - 8, 14}, look.text,
                          has(look, Cross) ? Colour(210, 30, 30) : Colour(235, 235, 235), 11);
            }
            if (has(look, Gun)) {
                // The gun's base sits on the cab's roof, 4 pixels ahead of its back, and the
                // barrel rises forward from it.
                panel(p, Rect{cab.back + 4, cab.top - 8, 18, 8}, trim.darker(120), 3);
                p.set_pen(Pen(Colour(60, 60, 60), 3));
                p.draw_line(Point{cab.back + 16, cab.top - 5}, Point{cab.back + 36, cab.top - 12});
            }
            if (has(look, LightBar)) light_bar(p, Point{cab.back + 20, cab.top - 1});
            // Wheels at 32 and 154; a Wide box truck adds a middle axle at 58.
            wheels(p, {rear + 24, xf - 24}, 13);
            if (has(look, Wide)) wheels(p, {rear + 50}, 13);
            break;
        }
        case Kind::RigCab: {
            // A fifth wheel and a sleeper behind the cab: a tractor unit without a trailer.
            p.set_pen(Pen::none());
            p.set_brush(Colour(60, 60, 64));
            p.draw_rounded_rect(Rect{rear + 40, GROUND - 26, 50, 6}, 2, 2);
            p.set_brush(Colour(20, 20, 20));
            p.draw_rounded_rect(Rect{rear + 28, GROUND - 32, 22, 8}, 2, 2);
            // Axles at 54 and 84 under the fifth wheel, and the front one at 156.
            wheels(p, {rear + 46, rear + 76, xf - 22}, 13, has(look, Chrome));
            break;
        }
        case Kind::Tanker: {
            const Rect tank{rear, GROUND - 66, front - rear, 44};
            // The tank's corner radius of 20 is nearly half its 44-pixel height, so its ends come
            // out almost round. Seams run every 26 pixels from 26 in.
            body_fill(p, rect_path(tank, 20), trim);
            p.set_pen(Pen(trim.darker(160), 1));
            for (double x = tank.left() + 26; x < tank.right() - 10; x += 26) p.draw_line(Point{x, tank.top() + 2}, Point{x, tank.bottom() - 2});
            lettering(p, tank.adjusted(10, 10, -10, -10), "PETROL", Colour(200, 60, 30), 11);
            wheels(p, {rear + 22, rear + 48, xf - 22}, 12);
            break;
        }
        case Kind::Mixer: {
            p.save();
            // The drum is drawn about its own centre, halfway along the load and 46 above the
            // ground, tilted 14 degrees. Its stripes are placed in the drum's own turned
            // coordinates, so they follow the tilt. The restore comes before the wheels so they
            // stay level.
            p.translate((rear + front) / 2, GROUND - 46);
            p.rotate(-14);
            const Rect drum{-48, -24, 96, 48};
            body_fill(p, rect_path(drum, 24), trim);
            p.set_pen(Pen(Colour(240, 160, 30), 3));
            for (int i = -2; i <= 2; ++i) p.draw_line(Point{i * 16.0 - 6, -22}, Point{i * 16.0 + 6, 22});
            p.restore();
            wheels(p, {rear + 22, rear + 48, xf - 22}, 12);
            break;
        }
        case Kind::Garbage: {
            // The hopper's top rear corner is cut at a slant, 20 pixels across and 22 down. Ribs
            // run every 18 pixels from 34 in. The loader panel at the tail sticks out 2 pixels
            // past the rear.
            const Path shape = rounded_polygon(std::vector<Point>{Point{rear, GROUND - 18}, Point{rear, GROUND - 62},
                                                                  Point{rear + 20, GROUND - 84}, Point{front, GROUND - 84},
                                                                  Point{front, GROUND - 18}},
                                                       6);
            body_fill(p, shape, trim.darker(110));
            p.set_pen(Pen(trim.darker(180), 1));
            for (double x = rear + 34; x < front - 6; x += 18) p.draw_line(Point{x, GROUND - 80}, Point{x, GROUND - 22});
            panel(p, Rect{rear - 2, GROUND - 60, 16, 40}, Colour(70, 70, 70), 3);
            wheels(p, {rear + 28, xf - 22}, 13);
            break;
        }
        case Kind::Flatbed: {
            // Wide picks the long, low bed with stake pockets every 22 and four smaller wheels.
            // Otherwise the bed carries a crate and a blue box on two axles.
            const bool long_bed = has(look, Wide);
            panel(p, Rect{rear - (long_bed ? 2 : 0), GROUND - 30, front - rear + (long_bed ? 2 : 0), 9}, trim, 1);
            if (!long_bed) {
                panel(p, Rect{rear + 12, GROUND - 58, 44, 28}, Colour(170, 124, 70), 2);
                // The crate's braces run between its corners, inside its edge.
                p.set_pen(Pen(Colour(110, 76, 40), 1));
                p.draw_line(Point{rear + 15, GROUND - 55}, Point{rear + 53, GROUND - 33});
                p.draw_line(Point{rear + 53, GROUND - 55}, Point{rear + 15, GROUND - 33});
                panel(p, Rect{rear + 60, GROUND - 48, 30, 18}, Colour(60, 110, 170), 2);
                wheels(p, {rear + 26, xf - 22}, 13);
            } else {
                p.set_pen(Pen(Colour(40, 40, 44), 2));
                for (double x = rear + 8; x < front; x += 22) p.draw_line(Point{x, GROUND - 30}, Point{x, GROUND - 38});
                wheels(p, {rear + 18, rear + 44, rear + 70, xf - 22}, 11);
            }
            break;
        }
        case Kind::Carrier: {
            p.set_pen(Pen(trim.darker(140), 3));
            // The lower deck is level at 30 above the ground. The upper deck climbs from 60 at the
            // rear to 82 a little past the front of the load, about 0.2 pixels per pixel, which is
            // the slope the uprights use.
            p.draw_line(Point{rear, GROUND - 30}, Point{front, GROUND - 30});
            p.draw_line(Point{rear, GROUND - 60}, Point{front + 4, GROUND - 82});
            // Each upright runs from the lower deck up to the upper deck's height at its x. For x
            // = rear + 106 that is 60 + 21.2 above the ground.
            for (double x = rear + 10; x < front; x += 24) p.draw_line(Point{x, GROUND - 30}, Point{x, GROUND - 60 - (x - rear) * 0.2});
            // A car on each deck.
            for (auto [y, c] : {std::pair{GROUND - 31.0, Colour(200, 40, 40)}, std::pair{GROUND - 62.0, Colour(240, 240, 240)}}) {
                p.set_pen(Pen(c.darker(200), 1));
                p.set_brush(c);
                const double left = rear + 16;
                p.draw_path(rounded_polygon(std::vector<Point>{Point{left, y}, Point{left, y - 9}, Point{left + 14, y - 10},
                                                               Point{left + 22, y - 18}, Point{left + 42, y - 18},
                                                               Point{left + 50, y - 10}, Point{left + 62, y - 8}, Point{left + 62, y}},
                                           4));
            }
            wheels(p, {rear + 22, rear + 48, xf - 22}, 12);
            break;
        }
        case Kind::ArmyTruck: {
            // The bed is 16 high in the main colour; the canvas cover over it takes the second
            // colour, with hoops every 20 pixels.
            panel(p, Rect{rear, GROUND - 36, front - rear, 16}, body, 1);
            const Path cover = rounded_polygon(std::vector<Point>{Point{rear, GROUND - 36}, Point{rear, GROUND - 80},
                                                                  Point{front, GROUND - 80}, Point{front, GROUND - 36}},
                                                       10);
            body_fill(p, cover, trim);
            p.set_pen(Pen(trim.darker(150), 1.2));
            for (double x = rear + 20; x < front - 6; x += 20) p.draw_line(Point{x, GROUND - 79}, Point{x, GROUND - 37});
            p.set_pen(Pen::none());
            p.set_brush(Colour(240, 240, 240));
            // A white disc on the cab's door, 22 pixels ahead of its back.
            p.draw_ellipse(Point{cab.back + 22, GROUND - 30}, 5, 5);
            wheels(p, {rear + 22, rear + 50, xf - 22}, 13);
            break;
        }
        case Kind::FireLadder: {
            const Rect r{rear, GROUND - 66, front - rear, 48};
            panel(p, r, body, 3);
            p.set_pen(Pen(body.darker(170), 1));
            // Each locker ends at its loop x and reaches 18 back from it. With x starting 22 in,
            // the first locker starts 4 in from the body's rear, and each further one follows 22
            // on, 4 after the last.
            for (double x = r.left() + 22; x < r.right(); x += 22) p.draw_rect(Rect{x - 18, r.top() + 8, 18, 26});
            p.set_pen(Pen::none());
            p.set_brush(trim);
            // The trim band runs 44 pixels past the body and along the cab.
            p.draw_rect(Rect{r.left(), r.top() + 38, r.width + 44, 3});
            if (has(look, Gun)) {
                panel(p, Rect{r.left() + 30, r.top() - 8, 30, 8}, Colour(200, 200, 204), 2);
                p.set_pen(Pen(Colour(210, 210, 214), 4, LineCap::Round));
                p.draw_line(Point{r.left() + 50, r.top() - 6}, Point{r.left() + 86, r.top() - 20});
            } else {
                // The ladder runs over the cab.
                p.set_pen(Pen(Colour(226, 228, 232), 2));
                // The ladder runs from just behind and above the body's rear up to 2 past the
                // cab's front. Its two rails are 6 apart, and 21 rungs (i from 0 to 20) are spaced
                // evenly between the ends.
                const Point a{r.left() - 4, r.top() - 6}, b{xf + 2, r.top() - 12};
                p.draw_line(a, b);
                p.draw_line(a + Point{0, 6}, b + Point{0, 6});
                for (int i = 0; i <= 20; ++i) {
                    const Point m = a + (b - a) * (i / 20.0);
                    p.draw_line(m, m + Point{0, 6});
                }
            }
            if (has(look, LightBar)) light_bar(p, Point{cab.back + 22, cab.top - 1});
            wheels(p, {rear + 26, xf - 24}, 13, true);
            break;
        }
        default: break;
    }
}

void draw_machine(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    switch (look.kind) {
        case Kind::Monster: {
            // The monster truck is a pickup 32 pixels shorter (128 from the base 160 before row
            // offsets), with its body raised 30 on tyres of radius 25. car_body draws the struts
            // in the gap that the lift leaves.
            CarShape s = shape_of(look, Kind::Pickup);
            s.length += -32;
            car_body(p, look, s, 30, 25);
            // Springs between the body and the axles.
            return;
        }
        case Kind::Towtruck: {
            // The tow truck is a pickup 10 shorter, moved 6 pixels right of MID so that the boom
            // and hook fit behind the tail.
            CarShape s = shape_of(look, Kind::Pickup);
            s.length += -10;
            car_body(p, look, s, 0, 0, 98);
            p.set_pen(Pen(Colour(60, 62, 66), 4, LineCap::Round));
            // The boom rises from the bed to its tip at (24, GROUND - 70). The cable hangs from
            // there to the hook, an arc just above x 17 to 26.
            p.draw_line(Point{60, GROUND - 40}, Point{24, GROUND - 70});
            p.set_pen(Pen(Colour(40, 40, 40), 1.2));
            p.draw_line(Point{24, GROUND - 70}, Point{22, GROUND - 34});
            p.set_pen(Pen(Colour(40, 40, 40), 2));
            p.set_brush(Brush::none());
            p.draw_arc(Rect{17, GROUND - 36, 9, 9}, 180, 200);
            if (has(look, LightBar)) light_bar(p, Point{128, GROUND - 63});
            return;
        }
        case Kind::Buggy: {
            ground_shadow(p, 20, 166);
            // The buggy's tub has its rear at x 26 to 30 and its nose at 162. A big rear wheel of
            // 19 and a smaller front one of 15 match its rake.
            const Path tub = rounded_polygon(std::vector<Point>{Point{30, GROUND - 18}, Point{26, GROUND - 40}, Point{96, GROUND - 42},
                                                                Point{150, GROUND - 36}, Point{162, GROUND - 26},
                                                                Point{150, GROUND - 18}},
                                                     8);
            body_fill(p, tub, body);
            // The engine at the back and the roll cage.
            panel(p, Rect{18, GROUND - 52, 26, 16}, Colour(150, 154, 160), 3);
            p.set_pen(Pen(Colour(200, 200, 204), 2));
            for (int i = 0; i < 3; ++i) p.draw_line(Point{14, GROUND - 46 + i * 4}, Point{4, GROUND - 50 + i * 4});
            // With Rack the roll cage turns dark and two yellow lamps appear on top of it;
            // otherwise the cage takes the second colour.
            p.set_pen(Pen(has(look, Rack) ? Colour(40, 40, 44) : trim, 3, LineCap::Round, LineJoin::Round));
            p.set_brush(Brush::none());
            p.draw_polyline(std::vector<Point>{Point{50, GROUND - 40}, Point{60, GROUND - 72}, Point{98, GROUND - 72},
                                               Point{112, GROUND - 41}});
            p.set_pen(Pen::none());
            p.set_brush(Colour(40, 40, 40));
            p.draw_rounded_rect(Rect{66, GROUND - 56, 9, 16}, 3, 3);
            if (has(look, Rack)) {
                p.set_brush(Colour(250, 220, 80));
                p.draw_ellipse(Point{70, GROUND - 76}, 4, 4);
                p.draw_ellipse(Point{88, GROUND - 76}, 4, 4);
            }
            wheel(p, Point{44, GROUND - 19}, 19);
            wheel(p, Point{142, GROUND - 15}, 15);
            return;
        }
        case Kind::Hotrod: {
            ground_shadow(p, 14, 170);
            const bool open = has(look, Open);
            std::vector<Point> outline;
            // With a roof the hot rod gets a tall cab whose roof runs from x 26 to 64. An open one
            // goes straight from the tail to the cowl, and the windscreen frame stands there
            // instead.
            outline.insert(outline.end(), {Point{22, GROUND - 16}, Point{18, GROUND - 44}});
            if (!open) outline.insert(outline.end(), {Point{26, GROUND - 74}, Point{64, GROUND - 74}});
            outline.insert(outline.end(), {Point{70, GROUND - 46}, Point{112, GROUND - 44}, Point{116, GROUND - 30},
                                           Point{70, GROUND - 26}, Point{60, GROUND - 16}});
            const Path shape = rounded_polygon(outline, 6);
            body_fill(p, shape, body);
            if (!open) glass(p, rounded_polygon(rect_corners(Rect{34, GROUND - 68, 24, 14}), 2));
            else {
                p.set_pen(Pen(Colour(50, 50, 50), 2));
                p.draw_line(Point{70, GROUND - 46}, Point{64, GROUND - 60});
            }
            // Flames down the side.
            p.save();
            p.clip(shape);
            p.set_pen(Pen::none());
            p.set_brush(trim);
            Path flame;
            flame.move_to({116, GROUND - 36});
            for (int i = 0; i < 4; ++i) {
                const double shift = i * 14.0;
                flame.quad_to({100 - shift, GROUND - 44 + (i % 2) * 4}, {86 - shift, GROUND - 38});
                flame.quad_to({96 - shift, GROUND - 34}, {90 - shift, GROUND - 32});
            }
            flame.line_to({116, GROUND - 30});
            p.draw_path(flame);
            p.restore();
            // The engine and its blower in the open.
            panel(p, Rect{118, GROUND - 48, 30, 24}, Colour(190, 194, 200), 3);
            panel(p, Rect{124, GROUND - 60, 18, 12}, Colour(220, 222, 228), 2);
            p.set_pen(Pen(Colour(210, 212, 218), 2.5));
            for (int i = 0; i < 3; ++i) p.draw_line(Point{122.0 + i * 8, GROUND - 26}, Point{116.0 + i * 8, GROUND - 16});
            p.set_pen(Pen(Colour(40, 40, 40), 3));
            p.draw_line(Point{148, GROUND - 30}, Point{164, GROUND - 14});
            wheel(p, Point{40, GROUND - 20}, 20, has(look, Whitewall), Colour(230, 230, 234));
            wheel(p, Point{160, GROUND - 12}, 12, has(look, Whitewall), Colour(230, 230, 234));
            return;
        }
        case Kind::Kart: {
            ground_shadow(p, 30, 156);
            // The kart's frame rail runs 110 pixels between the wheels. The nose fairing, seat,
            // steering column and wheel, and the engine at the rear are set on it.
            panel(p, Rect{40, GROUND - 20, 110, 6}, Colour(60, 60, 64), 2);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{118, GROUND - 14}, Point{130, GROUND - 28}, Point{158, GROUND - 24},
                                                            Point{160, GROUND - 14}},
                                         4),
                      body);
            body_fill(p, rounded_polygon(rect_corners(Rect{66, GROUND - 44, 24, 28}), 6), body.darker(110));
            p.set_pen(Pen(Colour(40, 40, 40), 3, LineCap::Round));
            p.draw_line(Point{100, GROUND - 22}, Point{112, GROUND - 40});
            p.draw_line(Point{106, GROUND - 44}, Point{118, GROUND - 36});
            panel(p, Rect{36, GROUND - 34, 22, 14}, Colour(160, 164, 170), 3);
            wheel(p, Point{54, GROUND - 12}, 12);
            wheel(p, Point{142, GROUND - 11}, 11);
            return;
        }
        case Kind::Quad: {
            ground_shadow(p, 24, 162);
            // The quad's body sits between two wheels of the same size, 19, at 48 and 140.
            body_fill(p, rounded_polygon(std::vector<Point>{Point{34, GROUND - 40}, Point{70, GROUND - 46}, Point{120, GROUND - 46},
                                                            Point{156, GROUND - 40}, Point{150, GROUND - 30}, Point{40, GROUND - 30}},
                                         6),
                      body);
            panel(p, Rect{70, GROUND - 56, 40, 10}, Colour(30, 30, 30), 5);
            p.set_pen(Pen(Colour(40, 40, 40), 3, LineCap::Round));
            p.draw_line(Point{120, GROUND - 46}, Point{128, GROUND - 64});
            p.draw_line(Point{120, GROUND - 66}, Point{136, GROUND - 62});
            panel(p, Rect{76, GROUND - 34, 30, 16}, Colour(90, 94, 100), 3);
            wheel(p, Point{48, GROUND - 19}, 19);
            wheel(p, Point{140, GROUND - 19}, 19);
            return;
        }
        case Kind::Caddy: {
            ground_shadow(p, 30, 156);
            const Path shape = rounded_polygon(std::vector<Point>{Point{40, GROUND - 14}, Point{38, GROUND - 38},
                                                                  Point{118, GROUND - 38}, Point{148, GROUND - 32},
                                                                  Point{150, GROUND - 14}},
                                                       6);
            body_fill(p, shape, body);
            p.set_pen(Pen(Colour(60, 60, 64), 2.5));
            // Two posts hold the canopy, which takes the second colour. The rear post is upright;
            // the front one leans back 6 pixels.
            p.draw_line(Point{46, GROUND - 38}, Point{46, GROUND - 78});
            p.draw_line(Point{118, GROUND - 38}, Point{112, GROUND - 78});
            body_fill(p, rounded_polygon(rect_corners(Rect{38, GROUND - 84, 84, 7}), 3), trim);
            panel(p, Rect{60, GROUND - 54, 36, 16}, Colour(240, 240, 236), 4);
            // The golf bag at the back.
            panel(p, Rect{22, GROUND - 60, 12, 34}, Colour(160, 60, 40), 4);
            p.set_pen(Pen(Colour(200, 200, 204), 1.5));
            // Three club shafts lean out of the golf bag, each splaying one pixel more than the
            // last.
            for (int i = 0; i < 3; ++i) p.draw_line(Point{25.0 + i * 3, GROUND - 60}, Point{23.0 + i * 4, GROUND - 70});
            wheel(p, Point{58, GROUND - 11}, 11);
            wheel(p, Point{134, GROUND - 11}, 11);
            return;
        }
        case Kind::Tug: {
            ground_shadow(p, 30, 156);
            const bool open = has(look, Open);
            const Path shape = rounded_polygon(std::vector<Point>{Point{36, GROUND - 12}, Point{36, GROUND - 38},
                                                                  Point{150, GROUND - 40}, Point{154, GROUND - 12}},
                                                       5);
            body_fill(p, shape, body);
            // An open tug gets a seat, a steering column and a sunshade on two posts in the second
            // colour. A closed one gets a cab with a window.
            if (open) {
                panel(p, Rect{64, GROUND - 56, 12, 18}, Colour(40, 40, 40), 3);
                p.set_pen(Pen(Colour(40, 40, 40), 2.5, LineCap::Round));
                p.draw_line(Point{100, GROUND - 40}, Point{94, GROUND - 54});
                p.set_pen(Pen(Colour(60, 60, 64), 2));
                p.draw_line(Point{58, GROUND - 38}, Point{58, GROUND - 76});
                p.draw_line(Point{96, GROUND - 38}, Point{96, GROUND - 76});
                panel(p, Rect{54, GROUND - 80, 46, 5}, trim, 2);
            } else {
                body_fill(p, rounded_polygon(rect_corners(Rect{58, GROUND - 74, 40, 36}), 4), body);
                glass(p, rounded_polygon(rect_corners(Rect{62, GROUND - 70, 32, 16}), 2));
            }
            p.set_pen(Pen::none());
            p.set_brush(Colour(240, 200, 40));
            // Six yellow blocks 9 wide, one every 18 pixels from x 40, make a hazard band along
            // the side.
            for (int i = 0; i < 6; ++i) p.draw_rect(Rect{40.0 + i * 18, GROUND - 22, 9, 5});
            panel(p, Rect{24, GROUND - 24, 14, 5}, Colour(60, 60, 64), 1);
            wheel(p, Point{58, GROUND - 13}, 13);
            wheel(p, Point{132, GROUND - 13}, 13);
            return;
        }
        case Kind::Forklift: {
            ground_shadow(p, 26, 170);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{34, GROUND - 12}, Point{30, GROUND - 50}, Point{70, GROUND - 50},
                                                            Point{76, GROUND - 34}, Point{122, GROUND - 34}, Point{124, GROUND - 12}},
                                         6),
                      body);
            p.set_pen(Pen(Colour(50, 50, 54), 3));
            // The overhead guard stands on two posts and leans slightly towards the mast.
            p.draw_line(Point{70, GROUND - 34}, Point{74, GROUND - 86});
            p.draw_line(Point{118, GROUND - 34}, Point{110, GROUND - 86});
            p.draw_line(Point{68, GROUND - 86}, Point{116, GROUND - 86});
            panel(p, Rect{80, GROUND - 50, 12, 16}, Colour(40, 40, 40), 3);
            // The mast and the forks.
            panel(p, Rect{128, GROUND - 94, 7, 84}, Colour(70, 72, 76), 1);
            panel(p, Rect{135, GROUND - 34, 6, 20}, Colour(90, 92, 96), 1);
            p.set_brush(Colour(60, 62, 66));
            p.draw_rect(Rect{135, GROUND - 16, 40, 4});
            panel(p, Rect{138, GROUND - 40, 34, 24}, Colour(180, 140, 80), 1);
            wheel(p, Point{50, GROUND - 12}, 12);
            wheel(p, Point{112, GROUND - 14}, 14);
            return;
        }
        case Kind::Tractor: {
            ground_shadow(p, 18, 170);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{62, GROUND - 30}, Point{64, GROUND - 54}, Point{160, GROUND - 50},
                                                            Point{164, GROUND - 26}},
                                         5),
                      body);
            p.set_pen(Pen(Colour(60, 60, 64), 3));
            p.set_brush(Brush::none());
            // The cab frame stands over the large rear wheel, and its roof is a body-coloured
            // panel. The grille lines run every 5 pixels across the front of the hood.
            p.draw_polyline(std::vector<Point>{Point{36, GROUND - 54}, Point{40, GROUND - 90}, Point{92, GROUND - 90},
                                               Point{92, GROUND - 54}});
            panel(p, Rect{34, GROUND - 94, 62, 6}, body, 2);
            panel(p, Rect{54, GROUND - 70, 12, 16}, Colour(40, 40, 40), 3);
            p.set_pen(Pen(Colour(60, 60, 60), 3));
            p.draw_line(Point{130, GROUND - 50}, Point{130, GROUND - 68});
            p.set_pen(Pen(Colour(220, 222, 226), 1));
            for (double x = 110; x < 160; x += 5) p.draw_line(Point{x, GROUND - 46}, Point{x, GROUND - 32});
            // A tractor's rear wheel (radius 30) is nearly twice its front one (16); both have
            // yellow rims.
            wheel(p, Point{52, GROUND - 30}, 30, false, Colour(240, 200, 40));
            wheel(p, Point{148, GROUND - 16}, 16, false, Colour(240, 200, 40));
            return;
        }
        case Kind::Harvester: {
            ground_shadow(p, 8, 178);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{14, GROUND - 24}, Point{12, GROUND - 74}, Point{120, GROUND - 74},
                                                            Point{132, GROUND - 30}, Point{120, GROUND - 24}},
                                         8),
                      body);
            body_fill(p, rounded_polygon(rect_corners(Rect{92, GROUND - 94, 32, 22}), 4), body);
            glass(p, rounded_polygon(rect_corners(Rect{98, GROUND - 90, 24, 14}), 2));
            p.set_pen(Pen(trim, 4, LineCap::Round));
            // The unloading auger slants up and back from the top of the body.
            p.draw_line(Point{30, GROUND - 74}, Point{8, GROUND - 90});
            // The header with its reel.
            panel(p, Rect{134, GROUND - 30, 46, 16}, trim, 3);
            p.set_pen(Pen(Colour(60, 60, 60), 1.5));
            p.set_brush(Brush::none());
            p.draw_ellipse(Point{158, GROUND - 40}, 14, 14);
            // Six spokes 60 degrees apart, each reaching the rim of the 14-radius reel.
            for (int i = 0; i < 6; ++i) {
                const double a = i * std::numbers::pi / 3;
                p.draw_line(Point{158, GROUND - 40}, Point{158 + 14 * std::cos(a), GROUND - 40 + 14 * std::sin(a)});
            }
            p.set_pen(Pen(Colour(60, 60, 60), 2));
            p.draw_line(Point{120, GROUND - 50}, Point{158, GROUND - 40});
            // The big wheel at 104 is the front drive wheel and the small one at 30 the rear; both
            // have rims in the second colour.
            wheel(p, Point{104, GROUND - 22}, 22, false, trim);
            wheel(p, Point{30, GROUND - 14}, 14, false, trim);
            return;
        }
        case Kind::Dozer: {
            ground_shadow(p, 16, 176);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{36, GROUND - 28}, Point{36, GROUND - 56}, Point{130, GROUND - 56},
                                                            Point{136, GROUND - 28}},
                                         5),
                      body);
            body_fill(p, rounded_polygon(rect_corners(Rect{40, GROUND - 92, 44, 38}), 4), body);
            glass(p, rounded_polygon(rect_corners(Rect{46, GROUND - 88, 32, 20}), 2));
            p.set_pen(Pen(Colour(60, 60, 60), 3));
            p.draw_line(Point{110, GROUND - 56}, Point{110, GROUND - 72});
            // Tracks and the blade.
            const Rect track{22, GROUND - 28, 128, 28};
            body_fill(p, rect_path(track, 14), Colour(40, 40, 44));
            // Road wheels of radius 9 every 22 pixels from 38 while x stays under 140: five
            // wheels, at 38, 60, 82, 104 and 126.
            for (double x = 38; x < 140; x += 22) wheel(p, Point{x, GROUND - 14}, 9, false, Colour(110, 110, 114));
            p.set_pen(Pen(Colour(60, 60, 64), 4));
            p.draw_line(Point{130, GROUND - 40}, Point{160, GROUND - 30});
            // The blade stands almost upright just ahead of the tracks, and its push arm runs down
            // to it from the body.
            body_fill(p, rounded_polygon(std::vector<Point>{Point{156, GROUND - 2}, Point{162, GROUND - 56}, Point{176, GROUND - 54},
                                                            Point{170, GROUND - 2}},
                                         3),
                      body.darker(115));
            return;
        }
        case Kind::Dumper: {
            ground_shadow(p, 10, 176);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{20, GROUND - 40}, Point{12, GROUND - 84}, Point{150, GROUND - 90},
                                                            Point{150, GROUND - 74}, Point{120, GROUND - 40}},
                                         5),
                      body);
            p.set_pen(Pen(body.darker(160), 1));
            // Ribs every 20 pixels from 34 run down the dump body's side.
            for (double x = 34; x < 120; x += 20) p.draw_line(Point{x, GROUND - 82}, Point{x + 2, GROUND - 44});
            body_fill(p, rounded_polygon(rect_corners(Rect{120, GROUND - 70, 34, 30}), 4), body);
            glass(p, rounded_polygon(rect_corners(Rect{128, GROUND - 66, 22, 14}), 2));
            panel(p, Rect{110, GROUND - 44, 60, 14}, body.darker(120), 3);
            wheel(p, Point{44, GROUND - 24}, 24);
            wheel(p, Point{140, GROUND - 24}, 24);
            return;
        }
        case Kind::Mower: {
            ground_shadow(p, 36, 150);
            panel(p, Rect{50, GROUND - 16, 80, 8}, Colour(60, 60, 64), 3);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{52, GROUND - 22}, Point{52, GROUND - 40}, Point{110, GROUND - 40},
                                                            Point{142, GROUND - 32}, Point{144, GROUND - 22}},
                                         6),
                      body);
            panel(p, Rect{60, GROUND - 58, 18, 20}, Colour(40, 40, 40), 5);
            p.set_pen(Pen(Colour(40, 40, 40), 3, LineCap::Round));
            p.draw_line(Point{96, GROUND - 40}, Point{90, GROUND - 58});
            p.draw_line(Point{84, GROUND - 60}, Point{96, GROUND - 56});
            p.set_pen(Pen(Colour(60, 150, 50), 1.5));
            // Grass strokes every 4 pixels along the ground, each leaning slightly forward.
            for (double x = 36; x < 150; x += 4) p.draw_line(Point{x, GROUND + 2}, Point{x + 2, GROUND - 4});
            wheel(p, Point{60, GROUND - 14}, 14);
            wheel(p, Point{132, GROUND - 9}, 9);
            return;
        }
        case Kind::Sweeper: {
            ground_shadow(p, 26, 166);
            body_fill(p, rounded_polygon(std::vector<Point>{Point{30, GROUND - 16}, Point{30, GROUND - 62}, Point{92, GROUND - 62},
                                                            Point{96, GROUND - 30}, Point{150, GROUND - 28}, Point{152, GROUND - 16}},
                                         6),
                      body);
            // This band is clipped to a rectangle over the body's whole width rather than to the
            // body's outline. It spans from 34 to 29 above the ground.
            fill_clipped(p, rect_path(Rect{30, GROUND - 62, 122, 46}), Rect{30, GROUND - 34, 122, 5}, trim);
            body_fill(p, rounded_polygon(rect_corners(Rect{96, GROUND - 72, 40, 44}), 5), body);
            glass(p, rounded_polygon(rect_corners(Rect{102, GROUND - 68, 30, 22}), 2));
            light_bar(p, Point{116, GROUND - 73});
            // The round brush under the front.
            p.set_pen(Pen(Colour(120, 100, 60), 1));
            p.set_brush(Colour(200, 170, 90));
            p.draw_ellipse(Point{148, GROUND - 6}, 14, 5);
            // Twelve bristles fan from the brush's centre to points 2.5 apart along the ground.
            for (int i = 0; i < 12; ++i) p.draw_line(Point{148, GROUND - 6}, Point{134 + i * 2.5, GROUND - 1});
            wheel(p, Point{50, GROUND - 13}, 13);
            wheel(p, Point{124, GROUND - 13}, 13);
            return;
        }
        default: return;
    }
}

void draw_trailer(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    switch (look.kind) {
        case Kind::BoxTrailer:
        case Kind::TankTrailer: {
            ground_shadow(p, 6, 178);
            // A trailer's front is at the right. The chassis runs from 10 to 176, the landing legs
            // stand at 140, and the two axles sit at the rear, at 26 and 54.
            chassis(p, 10, 176);
            if (look.kind == Kind::BoxTrailer) {
                const Rect r{6, GROUND - 86, 172, 66};
                const Path box = rect_path(r, 2);
                body_fill(p, box, body);
                p.set_pen(Pen(body.darker(130), 0.6));
                // Ribs every 8 pixels cover the box's side. Stripe adds an 8-high band 30 below
                // the top, and Lower a 20-high band along the bottom.
                for (double x = r.left() + 8; x < r.right(); x += 8) p.draw_line(Point{x, r.top() + 2}, Point{x, r.bottom() - 2});
                if (has(look, Stripe)) fill_clipped(p, box, Rect{r.left(), r.top() + 30, r.width, 8}, trim);
                if (has(look, Lower)) fill_clipped(p, box, Rect{r.left(), r.top() + 46, r.width, 20}, trim);
            } else {
                const Rect tank{6, GROUND - 74, 172, 50};
                body_fill(p, rect_path(tank, 24), body);
                if (has(look, Stripe)) fill_clipped(p, rect_path(tank, 24), Rect{tank.left(), tank.top() + 22, tank.width, 7}, trim);
                p.set_pen(Pen(body.darker(150), 1));
                // Seams at 40, 84 and 128. The hatch sits on top at x 80. The lettering is inset
                // 30 from each end, 24 from the top and 6 from the bottom.
                for (double x = 40; x < 170; x += 44) p.draw_line(Point{x, tank.top() + 2}, Point{x, tank.bottom() - 2});
                panel(p, Rect{80, tank.top() - 6, 18, 6}, Colour(150, 150, 154), 2);
                lettering(p, tank.adjusted(30, 24, -30, -6), look.text, trim.darker(130), 11);
            }
            // The landing legs at the front and the axles at the back.
            p.set_pen(Pen(Colour(60, 60, 64), 3));
            p.draw_line(Point{140, GROUND - 20}, Point{140, GROUND - 3});
            p.set_brush(Colour(60, 60, 64));
            p.draw_rect(Rect{136, GROUND - 4, 8, 3});
            wheels(p, {26, 54}, 12);
            return;
        }
        case Kind::HayTrailer: {
            ground_shadow(p, 20, 170);
            panel(p, Rect{20, GROUND - 40, 130, 20}, body, 2);
            p.set_pen(Pen(body.darker(160), 1));
            // Three slats on the deck, at 34, 28 and 22 above the ground.
            for (double y = GROUND - 34; y < GROUND - 20; y += 6) p.draw_line(Point{22, y}, Point{148, y});
            // The bales are stacked as a pyramid: two, two and then one. Each row moves 26 right
            // and 18 up. Row 0 stands at x 30 and 84, row 1 at 56 and 110, and the top bale at 82.
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < (i == 2 ? 1 : 2); ++j) {
                    const Rect bale{30.0 + j * 54 + i * 26, GROUND - 60 - i * 18, 50, 20};
                    body_fill(p, rect_path(bale, 5), trim);
                    p.set_pen(Pen(trim.darker(140), 1));
                    p.draw_line(Point{bale.left() + 15, bale.top()}, Point{bale.left() + 15, bale.bottom()});
                    p.draw_line(Point{bale.left() + 35, bale.top()}, Point{bale.left() + 35, bale.bottom()});
                }
            }
            p.set_pen(Pen(Colour(60, 60, 64), 3));
            p.draw_line(Point{150, GROUND - 26}, Point{178, GROUND - 22});
            wheels(p, {60, 112}, 14);
            return;
        }
        case Kind::BaggageCart: {
            ground_shadow(p, 24, 166);
            panel(p, Rect{28, GROUND - 28, 120, 10}, body.darker(120), 2);
            // With Roof the cart is closed, with three doors in the second colour at 40, 74 and
            // 108. Otherwise it is an open frame holding four suitcases, in alternating heights of
            // 24 and 30, each with a handle 2 pixels above it.
            if (has(look, Roof)) {
                body_fill(p, rounded_polygon(rect_corners(Rect{28, GROUND - 80, 120, 52}), 4), body);
                for (double x = 40; x < 140; x += 34) panel(p, Rect{x, GROUND - 72, 24, 36}, trim, 2);
            } else {
                p.set_pen(Pen(body.darker(130), 3));
                p.draw_line(Point{30, GROUND - 28}, Point{30, GROUND - 70});
                p.draw_line(Point{146, GROUND - 28}, Point{146, GROUND - 70});
                p.draw_line(Point{30, GROUND - 70}, Point{146, GROUND - 70});
                // Suitcases.
                const Colour cases[] = {Colour(170, 50, 40), Colour(50, 90, 160), Colour(60, 60, 60), Colour(180, 140, 60)};
                for (int i = 0; i < 4; ++i) {
                    const Rect c{36.0 + i * 27, GROUND - 28 - (i % 2 ? 30 : 24), 24, i % 2 ? 30.0 : 24.0};
                    panel(p, c, cases[i], 3);
                    p.set_pen(Pen(Colour(30, 30, 30), 1.5));
                    p.draw_line(Point{c.centre().x - 4, c.top() - 2}, Point{c.centre().x + 4, c.top() - 2});
                }
            }
            p.set_pen(Pen(Colour(60, 60, 64), 3));
            p.draw_line(Point{148, GROUND - 22}, Point{176, GROUND - 18});
            wheels(p, {48, 128}, 10);
            return;
        }
        case Kind::StairTruck: {
            ground_shadow(p, 10, 176);
            panel(p, Rect{14, GROUND - 30, 140, 12}, body.darker(110), 2);
            body_fill(p, rounded_polygon(rect_corners(Rect{132, GROUND - 62, 40, 44}), 5), trim);
            glass(p, rounded_polygon(rect_corners(Rect{140, GROUND - 58, 28, 18}), 2));
            // The stairs climbing towards the back, with their rail.
            std::vector<Point> stairs{Point{120, GROUND - 30}};
            for (int i = 0; i < 8; ++i) {
                stairs.insert(stairs.end(), {Point{120.0 - i * 12, GROUND - 36 - i * 7}, Point{108.0 - i * 12, GROUND - 36 - i * 7}});
            }
            stairs.insert(stairs.end(), {Point{20, GROUND - 85}, Point{20, GROUND - 30}});
            Path flight;
            flight.add_polygon(stairs);
            body_fill(p, flight, body);
            p.set_pen(Pen(Colour(70, 70, 74), 2));
            // The handrail runs parallel to the stairs, about 10 pixels above the steps, and ends
            // in a short level piece at the top.
            p.draw_line(Point{124, GROUND - 44}, Point{28, GROUND - 95});
            p.draw_line(Point{28, GROUND - 95}, Point{14, GROUND - 95});
            wheels(p, {40, 150}, 11);
            return;
        }
        case Kind::UtilityTrailer: {
            ground_shadow(p, 30, 160);
            const Path box = rect_path(Rect{32, GROUND - 58, 100, 36}, 3);
            body_fill(p, box, body);
            p.set_pen(Pen(body.darker(150), 1));
            p.draw_line(Point{32, GROUND - 46}, Point{132, GROUND - 46});
            panel(p, Rect{48, GROUND - 70, 60, 12}, trim, 2);
            p.set_pen(Pen(Colour(60, 60, 64), 3));
            p.draw_line(Point{132, GROUND - 28}, Point{172, GROUND - 22});
            p.set_brush(Colour(60, 60, 64));
            p.draw_ellipse(Point{172, GROUND - 22}, 3, 3);
            // A single axle at 82, near the middle of the box. The drawbar runs forward to the
            // hitch eye at 172.
            wheels(p, {82}, 14);
            return;
        }
        case Kind::Tank: {
            ground_shadow(p, 8, 176);
            const Rect track{10, GROUND - 30, 160, 30};
            body_fill(p, rect_path(track, 15), Colour(44, 46, 40));
            // Road wheels of radius 10 every 22 pixels from 28: seven wheels, from 28 to 160.
            for (double x = 28; x < 160; x += 22) wheel(p, Point{x, GROUND - 14}, 10, false, Colour(110, 114, 100));
            const Path hull = rounded_polygon(std::vector<Point>{Point{8, GROUND - 30}, Point{14, GROUND - 48}, Point{150, GROUND - 50},
                                                                 Point{176, GROUND - 32}},
                                                      4);
            body_fill(p, hull, body);
            const Path turret = rounded_polygon(std::vector<Point>{Point{44, GROUND - 50}, Point{52, GROUND - 72},
                                                                   Point{118, GROUND - 72}, Point{128, GROUND - 50}},
                                                        6);
            body_fill(p, turret, body);
            // The barrel reaches forward past the hull from the turret's front, with a muzzle
            // block at its end.
            panel(p, Rect{124, GROUND - 66, 50, 6}, body.darker(120), 2);
            panel(p, Rect{170, GROUND - 68, 8, 10}, body.darker(130), 2);
            if (has(look, Camo)) {
                // The patches lie on the hull and the turret alike: drawn once inside each of
                // them, in the one opaque colour, they cover both shapes.
                const Point spots[] = {{30, GROUND - 40}, {70, GROUND - 60}, {100, GROUND - 44}, {136, GROUND - 40}, {94, GROUND - 66}};
                for (const Path* part : {&hull, &turret}) {
                    p.save();
                    p.clip(*part);
                    p.set_pen(Pen::none());
                    p.set_brush(trim);
                    for (const Point s : spots) p.draw_ellipse(s, 11, 5);
                    p.restore();
                }
            }
            return;
        }
        default: return;
    }
}

}  // namespace vetrolet::skin::pictures
