// Rail vehicles, motorbikes and bicycles, aircraft, boats and the remote-controlled toys.
// Aeroplanes are seen from above, everything else from the side.

#include "skin/picture_kinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vetrolet::skin::pictures {

namespace {

// Clips to the given path and then fills the whole rectangle, so the colour shows only where the
// rectangle overlaps the shape. This is how stripes follow a curved body outline. The save/restore
// pair keeps the clip from affecting anything drawn later.
void band(Canvas& p, const Path& clip, const Rect& area, Colour colour) {
    p.save();
    p.clip(clip);
    p.fill_rect(area, colour);
    p.restore();
}

// Draws one rail truck centred on x. The dark frame spans x-18 to x+18 and GROUND-16 to GROUND-8.
// Two radius-7 wheels sit at x-10 and x+10 with centres at GROUND-7, so their lowest points reach
// GROUND.
void bogie(Canvas& p, double x) {
    p.set_pen(Pen::none());
    p.set_brush(Colour(46, 46, 50));
    p.draw_rounded_rect(Rect{x - 18, GROUND - 16, 36, 8}, 2, 2);
    wheel(p, Point{x - 10, GROUND - 7}, 7, false, Colour(140, 140, 144));
    wheel(p, Point{x + 10, GROUND - 7}, 7, false, Colour(140, 140, 144));
}

// ---------------------------------------------------------------------------------------------

void spoked_wheel(Canvas& p, Point c, double r, double tyre, int spokes) {
    // The tyre is stroked on a circle of radius r - tyre/2, so a pen of width tyre covers r - tyre
    // to r and the outer edge lands exactly on r. For r=25 and tyre=3, the circle is 23.5 and the
    // stroke spans 22 to 25. The spokes run from the centre to r - tyre (22 here), which is the
    // tyre's inner edge.
    p.set_brush(Brush::none());
    p.set_pen(Pen(Colour(30, 30, 32), tyre));
    p.draw_ellipse(c, r - tyre / 2, r - tyre / 2);
    p.set_pen(Pen(Colour(170, 174, 180), 0.8));
    for (int i = 0; i < spokes; ++i) {
        // Spokes are evenly spaced: with 16 spokes each step is 2π/16, or 22.5 degrees, and with 8
        // it is 45 degrees.
        const double a = i * std::numbers::pi * 2 / spokes;
        p.draw_line(c, c + Point{std::cos(a), std::sin(a)} * (r - tyre));
    }
    p.set_pen(Pen::none());
    p.set_brush(Colour(90, 90, 94));
    p.draw_ellipse(c, 2.5, 2.5);
}

// Draws the BMX, mountain bike and cruiser bicycle. The wheel radius and axle positions are chosen
// first, and every frame joint is derived from them. For a non-BMX, r=25 and the axles sit at x 46
// and 138. The crank is then at x 86, y GROUND-23. The seat is at x 78, y GROUND-61. The head is
// at x 122, y GROUND-63.
void pedal_cycle(Canvas& p, const Look& look) {
    const Colour frame = colour_of(look.body);
    const bool bmx = look.kind == Kind::Bmx, mtb = look.kind == Kind::MountainBike;
    const double r = bmx ? 20 : 25;
    const Point back{bmx ? 56.0 : 46.0, GROUND - r}, front{bmx ? 128.0 : 138.0, GROUND - r};
    // The shadow spans from the back tyre's left edge to the front tyre's right edge.
    ground_shadow(p, back.x - r, front.x + r);
    // The wheels are drawn before the frame, so the frame tubes paint over the spokes.
    spoked_wheel(p, back, r, mtb ? 5 : 3, bmx ? 8 : 16);
    spoked_wheel(p, front, r, mtb ? 5 : 3, bmx ? 8 : 16);
    const Point crank{(back.x + front.x) / 2 - 6, GROUND - r + 2};
    const Point seat{crank.x - 8, GROUND - r - (bmx ? 26 : 36)};
    const Point head{front.x - (bmx ? 14 : 16), GROUND - r - (bmx ? 28 : 38)};
    p.set_pen(Pen(frame, bmx ? 4 : 3.5, canvas::LineCap::Round, canvas::LineJoin::Round));
    p.set_brush(Brush::none());
    // Only Kind::Bicycle gets the curved tube. BMX and mountain bike take the straight top tube in
    // the else branch.
    if (look.kind == Kind::Bicycle) {
        // A cruiser: a curved top tube.
        Path tube;
        // The curve starts 6 below the seat and ends 8 below the head. The down tube also ends at
        // head+{0,8}, so the two tubes meet there.
        tube.move_to(seat + Point{0, 6});
        tube.cubic_to(seat + Point{20, 24}, head + Point{-30, 10}, head + Point{0, 8});
        p.draw_path(tube);
    } else {
        p.draw_line(seat + Point{0, 4}, head + Point{0, 4});
    }
    // The lines are, in order: seat to crank, crank up to the head, crank to the back axle, seat
    // back to the back axle, and head down to the front axle.
    p.draw_line(seat, crank);
    p.draw_line(crank, head + Point{0, 8});
    p.draw_line(crank, back);
    p.draw_line(seat + Point{0, 4}, back);
    p.draw_line(head, front);
    // Saddle, bars, crank.
    p.set_pen(Pen(Colour(30, 30, 30), 4, canvas::LineCap::Round));
    p.draw_line(seat + Point{-7, -3}, seat + Point{6, -3});
    p.set_pen(Pen(Colour(60, 60, 64), 2.5, canvas::LineCap::Round));
    // The cruiser gets one bar swept up and back. The other kinds get a short stem topped by a
    // straight crossbar 14 wide, running from head.x-8 to head.x+6.
    if (look.kind == Kind::Bicycle) {
        p.draw_line(head, head + Point{-12, -12});
    } else {
        p.draw_line(head, head + Point{-2, -10});
        p.draw_line(head + Point{-8, -10}, head + Point{6, -10});
    }
    p.set_pen(Pen(Colour(60, 60, 64), 2));
    p.draw_ellipse(crank, 5, 5);
    // Mountain bikes add a 4-wide stroke over part of the fork, from just below the head to 10
    // above the front axle.
    if (mtb) {
        p.set_pen(Pen(Colour(60, 60, 64), 4));
        p.draw_line(head + Point{2, 10}, front + Point{-4, -10});
    }
    // Only the cruiser gets these arcs. Each one lies on a square 2 larger than the tyre on every
    // side, so it clears the tread, and it sweeps 120 degrees starting at 30.
    if (look.kind == Kind::Bicycle) {
        p.set_pen(Pen(frame.darker(120), 3));
        p.draw_arc(Rect{back.x - r - 2, back.y - r - 2, 2 * r + 4, 2 * r + 4}, 30, 120);
        p.draw_arc(Rect{front.x - r - 2, front.y - r - 2, 2 * r + 4, 2 * r + 4}, 30, 120);
    }
}

// Draws scooters, dirt bikes, cruisers, sport bikes and every other kind passed here. The wheel
// radius is 15 for a scooter, 22 for a dirt bike and 20 otherwise. A cruiser's axles are spread
// wider (40 and 146 instead of 48 and 136). The fork and swing arm are stroked before the wheels
// so the wheels cover their ends.
void motorbike(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    const bool scooter = look.kind == Kind::Scooter, dirt = look.kind == Kind::DirtBike, cruiser = look.kind == Kind::Cruiser;
    const double r = scooter ? 15 : (dirt ? 22 : 20);
    const Point back{cruiser ? 40.0 : 48.0, GROUND - r}, front{cruiser ? 146.0 : 136.0, GROUND - r};
    ground_shadow(p, back.x - r, front.x + r);
    // Forks and swing arm under the body.
    p.set_pen(Pen(Colour(200, 202, 208), 4, canvas::LineCap::Round));
    // Example for a plain bike: the front axle is at x 136, so the head is at x 120 and GROUND-66.
    // A cruiser moves the head 26 behind the front axle, which rakes the fork further.
    const Point head{front.x - (cruiser ? 26 : 16), GROUND - (scooter ? 56 : 66)};
    p.draw_line(front, head);
    p.set_pen(Pen(Colour(60, 60, 64), 4, canvas::LineCap::Round));
    // The swing arm runs 40 forward from the back axle and ends 6 above the axle height.
    p.draw_line(back, Point{back.x + 40, GROUND - r - 6});
    wheel(p, back, r, false, has(look, Chrome) ? Colour(230, 230, 234) : Colour(150, 154, 160));
    wheel(p, front, r, false, has(look, Chrome) ? Colour(230, 230, 234) : Colour(150, 154, 160));
    // A scooter has no tank or engine block. Its body is one nine-point shell: a rear section over
    // the back wheel, a low floor at GROUND-28 to GROUND-20, and an upright front at the head.
    if (scooter) {
        const Path shell =
            rounded_polygon({Point{back.x - 14, GROUND - 34}, Point{back.x - 6, GROUND - 56}, Point{back.x + 40, GROUND - 56},
                             Point{back.x + 44, GROUND - 28}, Point{head.x - 10, GROUND - 28}, Point{head.x - 6, GROUND - 62},
                             Point{head.x + 8, GROUND - 62}, Point{head.x + 4, GROUND - 22}, Point{back.x + 6, GROUND - 20}},
                            6);
        body_fill(p, shell, body);
        p.set_pen(Pen::none());
        p.set_brush(Colour(40, 36, 34));
        // This is the seat pad along the top of the shell at GROUND-62.
        p.draw_rounded_rect(Rect{back.x - 4, GROUND - 62, 40, 7}, 3, 3);
        // A Rack adds a trim-coloured box above and behind the back wheel, with fixed lettering on
        // it.
        if (has(look, Rack)) {
            body_fill(p, rect_path(Rect{back.x - 26, GROUND - 84, 28, 24}, 2), trim);
            lettering(p, Rect{back.x - 26, GROUND - 84, 28, 24}, "PIZZA", Colour(200, 40, 30), 8);
        }
    } else {
        // Tank, seat and fairing or headlamp; a sports bike is one body from tail to nose.
        const double tank_top = GROUND - (dirt ? 62 : 64);
        // Every kind except SportBike gets a separate tank and seat. A sport bike instead gets a
        // single outline from tail to nose further down.
        if (look.kind != Kind::SportBike) {
            std::vector<Point> tank{Point{back.x + 30, GROUND - 48}, Point{back.x + 36, tank_top}, Point{head.x - 4, tank_top + 2},
                                    Point{head.x + 2, GROUND - 46}};
            body_fill(p, rounded_polygon(tank, 8), body);
            p.set_pen(Pen::none());
            p.set_brush(Colour(36, 34, 32));
            // A cruiser's seat drops 10 below the tank top instead of 2, so it sits lower.
            p.draw_rounded_rect(Rect{back.x - 6, tank_top + (cruiser ? 10 : 2), 40, 7}, 3, 3);
        }
        // These are the engine block and the exhaust, shared by every non-scooter. The exhaust
        // runs from the engine back past the rear axle to back.x-8.
        p.set_brush(Colour(150, 154, 160));
        p.draw_rounded_rect(Rect{back.x + 34, GROUND - 46, 36, 20}, 4, 4);
        p.set_pen(Pen(Colour(200, 202, 208), 3, canvas::LineCap::Round));
        p.draw_line(Point{back.x + 40, GROUND - 28}, Point{back.x - 8, GROUND - 26});
        // The outline's first five points trace the tail and the top. Armour then appends five
        // points that sweep round a nose fairing; without Armour it appends three that close under
        // the tank. The final push_back always returns to the tail.
        if (look.kind == Kind::SportBike) {
            const bool faired = has(look, Armour);
            std::vector<Point> outline{Point{back.x - 16, GROUND - 58}, Point{back.x + 22, GROUND - 54}, Point{back.x + 38, GROUND - 56},
                                       Point{back.x + 44, GROUND - 66}, Point{head.x - 6, GROUND - 66}};
            if (faired) {
                outline.insert(outline.end(),
                               {Point{head.x + 6, GROUND - 74}, Point{head.x + 20, GROUND - 54}, Point{head.x + 10, GROUND - 40},
                                Point{back.x + 52, GROUND - 28}, Point{back.x + 30, GROUND - 44}});
            } else {
                outline.insert(outline.end(),
                               {Point{head.x + 2, GROUND - 52}, Point{back.x + 40, GROUND - 48}, Point{back.x + 18, GROUND - 48}});
            }
            outline.push_back(Point{back.x - 10, GROUND - 52});
            const Path shape = rounded_polygon(outline, 5);
            body_fill(p, shape, body);
            // The stripe is clipped to the sport bike's outline, so it follows the body edges
            // instead of showing as a bare rectangle.
            if (has(look, Stripe)) band(p, shape, Rect{back.x - 20, GROUND - 50, 120, 5}, trim);
            p.set_pen(Pen::none());
            p.set_brush(Colour(36, 34, 32));
            p.draw_path(rounded_polygon({Point{back.x + 6, GROUND - 59}, Point{back.x + 38, GROUND - 60}, Point{back.x + 36, GROUND - 55},
                                         Point{back.x + 6, GROUND - 55}},
                                        2));
            // A faired bike gets a small triangular screen on the fairing's peak. An unfaired one
            // gets a handlebar and a round lamp, placed like the else branch further down.
            if (faired) {
                glass(p, rounded_polygon({Point{head.x - 6, GROUND - 66}, Point{head.x + 4, GROUND - 76}, Point{head.x + 10, GROUND - 66}},
                                         2),
                      true);
            } else {
                p.set_pen(Pen(Colour(40, 40, 40), 3, canvas::LineCap::Round));
                p.draw_line(Point{head.x - 4, GROUND - 66}, Point{head.x - 12, GROUND - 74});
                p.set_pen(Pen::none());
                p.set_brush(Colour(255, 248, 200));
                p.draw_ellipse(Point{head.x + 6, GROUND - 58}, 5, 5);
            }
            // Number draws a white disc with look.text inside. The 14-by-14 text box is centred on
            // the disc at head.x+2, GROUND-52.
            if (has(look, Number)) {
                p.set_pen(Pen(canvas::black, 1));
                p.set_brush(canvas::white);
                p.draw_ellipse(Point{head.x + 2, GROUND - 52}, 7, 7);
                lettering(p, Rect{head.x - 5, GROUND - 59, 14, 14}, look.text, canvas::black, 9);
            }
        } else if (cruiser && has(look, Armour)) {
            const Path fairing = rounded_polygon({Point{head.x - 6, GROUND - 48}, Point{head.x - 10, GROUND - 72},
                                                  Point{head.x + 10, GROUND - 72}, Point{head.x + 14, GROUND - 48}},
                                                 6);
            body_fill(p, fairing, body);
            glass(p, rounded_polygon(rect_corners(Rect{head.x - 8, GROUND - 86, 16, 14}), 3));
            // A top box, which on a police bike carries the lights.
            if (has(look, Rack) || has(look, LightBar)) body_fill(p, rect_path(Rect{back.x - 20, GROUND - 64, 22, 26}, 5), trim);
        } else {
            p.set_pen(Pen(Colour(40, 40, 40), 3, canvas::LineCap::Round));
            p.draw_line(head, head + Point{cruiser ? -18.0 : -6.0, cruiser ? -20.0 : -10.0});
            p.set_pen(Pen::none());
            p.set_brush(Colour(255, 248, 200));
            p.draw_ellipse(Point{head.x + 6, head.y + 8}, 5, 5);
        }
        // A dirt bike adds a white front guard 4 above the front tyre's top, a white line along
        // the seat, and a dotted ring 1 inside each wheel's radius.
        if (dirt) {
            p.set_pen(Pen(Colour(240, 240, 240), 3, canvas::LineCap::Round));
            p.draw_line(Point{front.x - 12, front.y - r - 4}, Point{front.x + 14, front.y - r - 2});
            p.draw_line(Point{back.x - 16, GROUND - 58}, Point{back.x + 20, GROUND - 56});
            Pen dots(Colour(40, 40, 40), 2);
            dots.style = canvas::LineStyle::Dot;
            p.set_pen(dots);
            p.set_brush(Brush::none());
            for (const Point c : {back, front}) p.draw_ellipse(c, r - 1, r - 1);
        }
    }
    // This sits outside the scooter/non-scooter split, so scooters get the lights too. It draws a
    // red and a blue disc above the back wheel, and letters look.text over the engine-block area.
    if (has(look, LightBar)) {
        p.set_pen(Pen::none());
        p.set_brush(Colour(230, 30, 30));
        p.draw_ellipse(Point{back.x - 14, GROUND - 66}, 4, 4);
        p.set_brush(Colour(40, 90, 240));
        p.draw_ellipse(Point{back.x - 4, GROUND - 66}, 4, 4);
        lettering(p, Rect{back.x + 26, GROUND - 46, 40, 12}, look.text, Colour(20, 20, 20), 8);
    }
}

// ---------------------------------------------------------------------------------------------
// Aeroplanes from above, nose to the right.

struct PlaneShape {
    // length is the fuselage length, and width is its width. span is wing tip to wing tip, and
    // chord is the wing's depth at the root. sweep is how far the tip's leading edge sits behind
    // the root's. wing_at is the fraction of length from the tail at which the wing's leading edge
    // meets the fuselage. tail_span is the tailplane's width.
    double length, width, span, chord, sweep, wing_at, tail_span;
    // The code tests only the sign. A positive value is the number of wing pods. Zero draws a nose
    // propeller. Any negative value draws the pair of tail engines, so the Fighter's -1 gets them
    // just like BizJet's -2.
    int engines;  // 0 a nose propeller, 2 or 4 wing engines, -2 engines at the tail
    bool props;   // the wing engines turn propellers
};

// twin matters only for the default kinds. It gives them two propeller-driven wing engines instead
// of a nose propeller. HighWing and Seaplane share one shape.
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

// Draws a spinning propeller seen from above. A faint ellipse 2.5 wide and size tall stands for
// the blade disc. Over it go the blade bar (2*size long) and a light spinner at the hub.
void propeller(Canvas& p, Point hub, double size) {
    p.set_pen(Pen::none());
    p.set_brush(Colour(40, 40, 40, 70));
    p.draw_ellipse(Point{hub.x + 1, hub.y}, 2.5, size);
    p.set_brush(Colour(40, 40, 40));
    p.draw_rounded_rect(Rect{hub.x - 1, hub.y - size, 2.5, 2 * size}, 1, 1);
    p.set_brush(Colour(200, 200, 204));
    p.draw_ellipse(hub, 2.5, 2.5);
}

// The fuselage is centred on x 92, with its nose at 92 + length/2 and its tail at 92 - length/2.
// For an Airliner, length 168 puts the tail at 8 and the nose at 176. wx is then 8 + 168 × 0.52 =
// 95.36. Drawing order matters for overlap: shadow, wings, engines, floats, tailplane, fuselage,
// canopy, nose propeller, number.
void plane(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    const PlaneShape s = plane_shape(look.kind, has(look, Wide));
    const double cy = 56, nose = 92 + s.length / 2, tail = 92 - s.length / 2;
    const double wx = tail + s.length * s.wing_at;  // the wing's leading edge at the fuselage
    // Large aircraft are drawn smaller, so that the whole span fits the picture.
    const double fit = std::min({1.0, 96 / s.span, 170 / s.length});
    p.save();
    // These three steps scale about the point (92, cy), so the picture's centre stays fixed while
    // everything shrinks toward it. The matching restore is the last call in the function.
    p.translate(92, cy);
    p.scale(fit, fit);
    p.translate(-92, -cy);
    // Builds a wing as eight points mirrored about cy. The root spans the fuselage width at root_x
    // and root_x - chord. The tips sit at cy ± span/2, set back by sweep. The tip's trailing edge
    // is at chord × 0.6 behind its leading edge, so the tip is 60% as deep as the root. The same
    // helper draws the main wing, the biplane's upper wing, the tailplane and the shadow.
    const auto wing = [&](double span, double chord, double root_x, double sweep) {
        const double tip = span / 2;
        const std::vector<Point> w{
            Point{root_x, cy - s.width / 2},         Point{root_x - sweep, cy - tip},         Point{root_x - sweep - chord * 0.6, cy - tip},
            Point{root_x - chord, cy - s.width / 2}, Point{root_x - chord, cy + s.width / 2}, Point{root_x - sweep - chord * 0.6, cy + tip},
            Point{root_x - sweep, cy + tip},         Point{root_x, cy + s.width / 2}};
        return rounded_polygon(w, 3);
    };
    // A shadow on the ground far below.
    p.save();
    // The offset is applied inside the scaled frame, so a smaller aircraft also gets a
    // proportionally smaller shadow offset. The inner save/restore undoes only this offset and the
    // shadow brush.
    p.translate(6, 8);
    p.set_pen(Pen::none());
    p.set_brush(Colour(0, 30, 60, 40));
    p.draw_path(wing(s.span, s.chord, wx, s.sweep));
    p.restore();

    if (look.kind == Kind::Fighter) {
        // The delta uses fixed offsets from wx (50 and 66 back) and the full span. It ignores
        // s.chord and s.sweep, and its trailing edge notches in to wx-60 at the centre line.
        std::vector<Point> delta{Point{wx, cy - 6},  Point{wx - 50, cy - s.span / 2}, Point{wx - 66, cy - s.span / 2},
                                 Point{wx - 60, cy}, Point{wx - 66, cy + s.span / 2}, Point{wx - 50, cy + s.span / 2},
                                 Point{wx, cy + 6}};
        body_fill(p, rounded_polygon(delta, 3), body);
        // Missiles under the wings.
        for (int side : {-1, 1}) {
            p.set_pen(Pen::none());
            p.set_brush(Colour(236, 236, 236));
            p.draw_rounded_rect(Rect{wx - 50, cy + side * 30 - 2, 30, 4}, 2, 2);
        }
    } else {
        body_fill(p, wing(s.span, s.chord, wx, s.sweep), body);
        // The upper wing is 6 narrower, 10 further forward, unswept and lighter. It is drawn after
        // the lower wing so it lies on top. The struts are short lines at cy ± 50.
        if (look.kind == Kind::Biplane) {
            // The upper wing lies over the lower one, a little forward.
            body_fill(p, wing(s.span - 6, s.chord, wx + 10, 0), body.lighter(108));
            p.set_pen(Pen(Colour(60, 50, 40), 1));
            for (int side : {-1, 1}) p.draw_line(Point{wx - 10, cy + side * 50}, Point{wx, cy + side * 50});
        }
        // On every kind except the Airliner, Stripe becomes trim patches near the wing tips,
        // starting at the tip's trailing edge. The Airliner gets a fuselage band later instead.
        if (has(look, Stripe) && look.kind != Kind::Airliner) {
            for (int side : {-1, 1}) {
                p.set_pen(Pen::none());
                p.set_brush(trim);
                p.draw_rect(Rect{wx - s.sweep - s.chord * 0.6 - 1, cy + side * (s.span / 2 - 8) - 3, s.chord * 0.7, 6});
            }
        }
    }
    // Engines on the wings.
    const int wing_engines = s.engines > 0 ? s.engines : 0;
    for (int i = 0; i < wing_engines; ++i) {
        const int side = i % 2 ? 1 : -1;
        const double out = (i / 2 + 1) * s.span / (wing_engines + 2.4);
        // The pod moves back in proportion to its distance along the half-span, because the
        // leading edge is swept. Airliner inner pod: 95.36 - 26·25/80 + 4 ≈ 91.2. The pod then
        // spans ex-20 to ex+2, jutting ahead of the edge.
        const double ex = wx - s.sweep * out / (s.span / 2) + (s.props ? 8 : 4);
        p.set_pen(Pen::none());
        p.set_brush(s.props ? body.darker(115) : Colour(170, 174, 180));
        p.draw_rounded_rect(Rect{ex - 20, cy + side * out - 4, 22, 8}, 4, 4);
        // The propeller hub sits 3 ahead of ex, which puts it just beyond the pod's front.
        if (s.props) propeller(p, Point{ex + 3, cy + side * out}, 10);
    }
    // Floats are two trim pods at cy ± 16, drawn over the wing and under the fuselage.
    if (has(look, Floats)) {
        for (int side : {-1, 1}) {
            p.set_pen(Pen(Colour(60, 60, 60), 1));
            p.set_brush(trim);
            p.draw_rounded_rect(Rect{wx - 52, cy + side * 16 - 4, 66, 8}, 4, 4);
        }
    }
    // Tailplane and fuselage.
    const double ts = look.kind == Kind::Fighter ? 0 : s.tail_span;
    if (ts > 0) body_fill(p, wing(ts, 16, tail + 22, s.sweep * 0.5), body);
    // The tail is pinched to a quarter of the width and the nose to one tenth. The corner rounding
    // of 0.45·width turns these points into a smooth, cigar-like outline.
    const Path fuselage =
        rounded_polygon({Point{tail, cy - s.width * 0.25}, Point{tail + 26, cy - s.width / 2}, Point{nose - s.width, cy - s.width / 2},
                         Point{nose, cy - s.width * 0.1}, Point{nose, cy + s.width * 0.1}, Point{nose - s.width, cy + s.width / 2},
                         Point{tail + 26, cy + s.width / 2}, Point{tail, cy + s.width * 0.25}},
                        s.width * 0.45);
    body_fill(p, fuselage, body);
    // The Airliner's stripe is a band 3 tall along the fuselage centre line, clipped to the
    // fuselage outline.
    if (has(look, Stripe) && look.kind == Kind::Airliner) band(p, fuselage, Rect{tail, cy - 1.5, s.length, 3}, trim);
    if (look.kind == Kind::Fighter) {
        for (int side : {-1, 1}) {
            p.set_pen(Pen::none());
            p.set_brush(trim);
            p.draw_rounded_rect(Rect{tail + 4, cy + side * 9 - 2, 26, 4}, 2, 2);
        }
    }
    // Tail engines sit just outside the fuselage sides at cy ± (width/2 + 3), from 24 to 48 ahead
    // of the tail. They are drawn after the fuselage, so they overlap its edge.
    if (s.engines < 0) {
        for (int side : {-1, 1}) {
            p.set_pen(Pen::none());
            p.set_brush(Colour(170, 174, 180));
            p.draw_rounded_rect(Rect{tail + 24, cy + side * (s.width / 2 + 3) - 4, 24, 8}, 4, 4);
        }
    }
    // Airliner and CargoPlane get a narrow 6-wide strip starting 4 behind nose - width. Every
    // other kind gets a 16-wide canopy starting 20 behind it. The second argument is true only for
    // the Fighter.
    glass(p, rect_path(Rect{nose - s.width - (look.kind == Kind::Airliner || look.kind == Kind::CargoPlane ? 4 : 20),
                              cy - s.width * 0.3, look.kind == Kind::Airliner || look.kind == Kind::CargoPlane ? 6.0 : 16.0,
                              s.width * 0.6},
                       s.width * 0.3),
          look.kind == Kind::Fighter);
    if (s.engines == 0) propeller(p, Point{nose + 1, cy}, 13);
    // The number disc sits on the upper wing, 12 behind wx and 34 off the centre line.
    if (has(look, Number)) {
        p.set_pen(Pen(canvas::black, 1));
        p.set_brush(canvas::white);
        p.draw_ellipse(Point{wx - 12, cy - 34}, 7, 7);
        lettering(p, Rect{wx - 19, cy - 41, 14, 14}, look.text, canvas::black, 9);
    }
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// Helicopters from the side.

void rotor(Canvas& p, Point hub, double half) {
    // The mast runs 8 down from the hub. A faint 6-tall ellipse stands for the spinning disc, and
    // a solid bar 2.4 tall spans the full 2·half.
    p.set_pen(Pen(Colour(50, 50, 54), 2));
    p.draw_line(hub, hub + Point{0, 8});
    p.set_pen(Pen::none());
    p.set_brush(Colour(40, 40, 44, 50));
    p.draw_ellipse(Rect{hub.x - half, hub.y - 3, 2 * half, 6});
    p.set_brush(Colour(40, 40, 44));
    p.draw_rounded_rect(Rect{hub.x - half, hub.y - 1.2, 2 * half, 2.4}, 1, 1);
}

// base is the skids' line and top is the cabin roof: 46 above base for heavy and tandem machines,
// 38 otherwise. Drawing runs tail boom and fin, then cabin, gear, weapons and extras, and finally
// the rotor, which always lies on top. The Open flag selects the bubble-canopy style.
void heli(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    const bool bubble = has(look, Open), heavy = look.kind == Kind::HeavyHeli, tandem = look.kind == Kind::TandemHeli;
    const bool gunship = look.kind == Kind::Gunship;
    const double base = 88;  // the skids' line
    const double top = base - (heavy || tandem ? 46 : 38);
    // Tail boom and fin.
    if (bubble) {
        p.set_pen(Pen(body.darker(150), 1.5));
        p.draw_line(Point{70, base - 26}, Point{14, base - 32});
        p.draw_line(Point{70, base - 20}, Point{14, base - 30});
        for (double x = 20; x < 70; x += 8) p.draw_line(Point{x, base - 31 + (70 - x) * 0.0}, Point{x + 4, base - 25});
    } else if (!tandem) {
        body_fill(p, rounded_polygon({Point{70, base - 30}, Point{14, base - 36}, Point{14, base - 30}, Point{70, base - 18}},
                                     3),
                  body);
    }
    if (!tandem) {
        body_fill(p, rounded_polygon({Point{10, base - 30}, Point{6, base - 54}, Point{18, base - 52}, Point{22, base - 30}},
                                     3),
                  body);
        p.set_pen(Pen::none());
        p.set_brush(Colour(40, 40, 44, 70));
        // The faint disc on the fin stands for the tail rotor.
        p.draw_ellipse(Point{12, base - 38}, 9, 9);
    }
    // The cabin.
    Path cabin;
    if (bubble) {
        // The bubble is an ellipse. The other kinds build their cabin from a few points with heavy
        // rounding; the heavy machine's nose point reaches 6 further forward.
        cabin.add_ellipse(Rect{62, top + 2, 66, 38});
    } else if (tandem) {
        cabin = rounded_polygon(
            {Point{14, base - 16}, Point{14, top + 4}, Point{150, top + 4}, Point{172, base - 26}, Point{160, base - 16}}, 12);
    } else if (gunship) {
        cabin = rounded_polygon(
            {Point{62, base - 16}, Point{66, top + 6}, Point{134, top + 14}, Point{170, base - 22}, Point{150, base - 14}}, 8);
    } else {
        cabin = rounded_polygon(
            {Point{58, base - 12}, Point{60, top + 2}, Point{124, top}, Point{152 + (heavy ? 6.0 : 0.0), base - 24}, Point{140, base - 12}},
            12);
    }
    if (!bubble) {
        body_fill(p, cabin, body);
        // A stripe that carries lettering is wide enough for it.
        const bool lettered = !look.text.empty();
        const Rect stripe{0, base - (lettered ? 28 : 26), 184, lettered ? 10.0 : 5.0};
        if (has(look, Stripe)) band(p, cabin, stripe, trim);
        // The camouflage blotches are three ellipses clipped to the cabin, so they never spill
        // past its outline.
        if (has(look, Camo)) {
            p.save();
            p.clip(cabin);
            p.set_pen(Pen::none());
            p.set_brush(trim);
            for (const Point c : {Point{80, top + 14}, Point{110, base - 22}, Point{140, top + 20}}) p.draw_ellipse(c, 12, 6);
            p.restore();
        }
        // gx places the windscreen, which spans gx-16 to gx+22. Side windows start at x 40
        // (tandem) or 80 and repeat every 18 while x < gx - 24. With gx 124 that gives two
        // windows, at 80 and 98. A tandem, with gx 150, gets five, from 40 to 112.
        const double gx = tandem ? 150 : (gunship ? 118 : 124);
        glass(p, rounded_polygon({Point{gx - 16, top + 5}, Point{gx + 2, top + 5}, Point{gx + 22, base - 26}, Point{gx - 16, base - 26}},
                                 4),
              has(look, Tinted));
        if (!gunship) {
            for (double x = tandem ? 40 : 80; x < gx - 24; x += 18) glass(p, rect_path(Rect{x, top + 8, 12, 10}, 2));
        }
        if (has(look, Cross)) {
            p.set_pen(Pen::none());
            p.set_brush(Colour(210, 30, 30));
            p.draw_rect(Rect{86, base - 40, 12, 4});
            p.draw_rect(Rect{90, base - 44, 4, 12});
        }
        if (lettered) {
            // Text colour follows what lies under it: the trim if a stripe was drawn, otherwise
            // the body. Lightness above 128 gives dark text; anything else gives light text.
            const Colour under = has(look, Stripe) ? trim : body;
            lettering(p, Rect{66, stripe.top(), 60, stripe.height}, look.text,
                      under.lightness() > 128 ? Colour(20, 20, 20) : Colour(245, 245, 245), 8);
        }
    } else {
        // The bubble's ellipse is drawn as glass with a darker frame. A body-coloured panel 12
        // tall covers its lower part.
        glass(p, cabin);
        p.set_pen(Pen(body.darker(140), 2));
        p.set_brush(Brush::none());
        p.draw_path(cabin);
        body_fill(p, rect_path(Rect{66, base - 22, 46, 12}, 4), body);
    }
    // Landing gear.
    p.set_pen(Pen(Colour(50, 50, 54), 2.5, canvas::LineCap::Round));
    // Floats take precedence over wheels, and wheels over skids. Heavy and tandem machines get
    // struts down to base+2, with wheels centred there. Plain skids run from x 56 to 146 along
    // base.
    if (has(look, Floats)) {
        p.draw_line(Point{80, base - 12}, Point{80, base - 2});
        p.draw_line(Point{128, base - 12}, Point{128, base - 2});
        body_fill(p, rect_path(Rect{60, base - 4, 96, 10}, 5), Colour(240, 200, 40));
    } else if (heavy || tandem) {
        // Wheels on struts under the cabin.
        for (const double x : {tandem ? 40.0 : 80.0, tandem ? 146.0 : 134.0}) p.draw_line(Point{x, base - 16}, Point{x, base + 2});
        wheel(p, Point{tandem ? 40.0 : 80.0, base + 2}, 6);
        wheel(p, Point{tandem ? 146.0 : 134.0, base + 2}, 6);
    } else {
        p.draw_line(Point{76, base - 12}, Point{72, base});
        p.draw_line(Point{126, base - 12}, Point{130, base});
        p.draw_line(Point{56, base}, Point{146, base});
    }
    // The Gun flag and the Gunship kind draw the same stub wing, pod and nose gun. A gunship
    // always gets them.
    if (has(look, Gun) || gunship) {
        // Stub wings with rocket pods, and a gun under the nose.
        p.set_pen(Pen::none());
        p.set_brush(body.darker(130));
        p.draw_rect(Rect{84, base - 26, 34, 4});
        p.set_brush(Colour(60, 62, 56));
        p.draw_rounded_rect(Rect{86, base - 24, 26, 8}, 3, 3);
        p.set_pen(Pen(Colour(40, 40, 40), 2.5));
        p.draw_line(Point{146, base - 16}, Point{164, base - 12});
    }
    if (has(look, Dish)) {
        p.set_pen(Pen(Colour(60, 60, 60), 1.5));
        p.set_brush(Colour(230, 230, 236));
        p.draw_ellipse(Point{150, base - 10}, 5, 5);
    }
    if (has(look, LightBar)) {
        p.set_pen(Pen::none());
        p.set_brush(Colour(255, 250, 210));
        p.draw_ellipse(Point{150, base - 12}, 4, 4);
        p.set_brush(Colour(230, 30, 30));
        p.draw_ellipse(Point{110, top + 1}, 3, 3);
    }
    // The blades end well inside the picture.
    if (tandem) {
        rotor(p, Point{42, top - 6}, 32);
        rotor(p, Point{140, top - 6}, 32);
    } else {
        rotor(p, Point{bubble ? 94.0 : 98.0, top - 6}, heavy ? 76 : 70);
    }
}

// ---------------------------------------------------------------------------------------------
// Boats on the water line.

void boat(Canvas& p, const Look& look) {
    // Each boat is drawn against a water line at y 90. Dinghy and hovercraft are drawn whole in
    // the switch and return. Every other kind falls through to the shared hull code, and
    // speedboats and trawlers leave it early through their own returns.
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    const double water = 90;
    switch (look.kind) {
        // The dinghy's hull runs from x 36 to a bow point at 156. The motor hangs off the stern at
        // x 22 to 38, with its leg reaching 4 below the water line.
        case Kind::Dinghy: {
            body_fill(
                p,
                rounded_polygon(
                    {Point{36, water - 14}, Point{146, water - 16}, Point{156, water - 8}, Point{146, water + 2}, Point{40, water + 2}}, 7),
                body);
            p.set_pen(Pen(trim, 2));
            p.draw_line(Point{48, water - 10}, Point{140, water - 11});
            p.set_pen(Pen::none());
            // The outboard motor.
            body_fill(p, rect_path(Rect{22, water - 26, 16, 16}, 3), Colour(40, 40, 44));
            p.set_brush(Colour(40, 40, 44));
            p.draw_rect(Rect{27, water - 12, 5, 16});
            return;
        }
        case Kind::Hovercraft: {
            // The dark skirt is drawn first and the body is laid over its top edge. A duct ellipse
            // above the stern rises to water-70, with a vertical line through its middle.
            body_fill(p, rect_path(Rect{22, water - 14, 142, 14}, 7), Colour(40, 40, 44));
            body_fill(p, rounded_polygon({Point{30, water - 14}, Point{34, water - 30}, Point{150, water - 30}, Point{162, water - 16}},
                                         5),
                      body);
            glass(p, rounded_polygon({Point{104, water - 30}, Point{112, water - 44}, Point{136, water - 44}, Point{146, water - 30}},
                                     4));
            // The fan duct at the back.
            p.set_pen(Pen(trim, 4));
            p.set_brush(Colour(80, 80, 84, 120));
            p.draw_ellipse(Rect{30, water - 70, 18, 42});
            p.set_pen(Pen(Colour(60, 60, 60), 2));
            p.draw_line(Point{39, water - 66}, Point{39, water - 32});
            return;
        }
        default: break;
    }
    const bool speed = look.kind == Kind::Speedboat, yacht = look.kind == Kind::Yacht, trawler = look.kind == Kind::Trawler;
    // The hull is centred on x 92. A speedboat's length of 150 gives x 17 to 167, while 160 gives
    // 12 to 172. The deck is 18 above the water for a speedboat, 26 for a trawler and 24 for the
    // rest.
    const double length = speed ? 150 : 160, left = 92 - length / 2, right = 92 + length / 2;
    const double deck = water - (speed ? 18 : (trawler ? 26 : 24));
    // The four points are stern deck, raised bow, forefoot and stern keel. The bow rises 10 above
    // the deck on a trawler, 2 on a speedboat and 4 otherwise. The keel points sit 4 below the
    // water line.
    std::vector<Point> hull{Point{left, deck}, Point{right - (speed ? 0 : 6), deck - (trawler ? 10 : (speed ? 2 : 4))},
                            Point{right - (speed ? 30 : 24), water + 4}, Point{left + 4, water + 4}};
    const Path shape = rounded_polygon(hull, 4);
    body_fill(p, shape, body);
    if (has(look, Stripe)) band(p, shape, Rect{left, deck + 5, length, 4}, trim);
    // The dark water-line band is drawn on every hull except a speedboat, which gets it only with
    // Spoiler.
    if (!speed || has(look, Spoiler)) band(p, shape, Rect{left, water - 2, length, 8}, trim.darker(110));
    // A speedboat gets a windscreen, two seats, an outboard off the stern when Wide is set, and a
    // white wake line at the stern. It then returns before any cabin.
    if (speed) {
        glass(p, rounded_polygon({Point{92, deck}, Point{102, deck - 12}, Point{112, deck - 12}, Point{118, deck}},
                                 3),
              true);
        p.set_pen(Pen::none());
        p.set_brush(Colour(60, 44, 36));
        p.draw_rounded_rect(Rect{60, deck - 8, 10, 9}, 2, 2);
        p.draw_rounded_rect(Rect{40, deck - 8, 10, 9}, 2, 2);
        if (has(look, Wide)) {
            p.set_brush(Colour(40, 40, 44));
            p.draw_rect(Rect{left - 6, deck - 2, 8, 18});
        }
        p.set_pen(Pen(Colour(255, 255, 255, 200), 2));
        p.draw_line(Point{left - 6, water + 4}, Point{left + 24, water + 2});
        return;
    }
    const Colour house = yacht ? Colour(250, 250, 250) : body.lighter(115);
    // A trawler gets a white wheelhouse forward, a mast at x 60 with two booms sloping down fore
    // and aft, and five thin vertical lines under the aft boom. It returns before the cruiser
    // superstructure.
    if (trawler) {
        body_fill(p, rect_path(Rect{112, deck - 38, 36, 30}, 3), Colour(240, 240, 236));
        glass(p, rect_path(Rect{118, deck - 34, 26, 9}, 2));
        p.set_pen(Pen(Colour(60, 60, 64), 3));
        p.draw_line(Point{60, deck - 4}, Point{60, deck - 56});
        p.draw_line(Point{60, deck - 52}, Point{24, deck - 24});
        p.draw_line(Point{60, deck - 52}, Point{100, deck - 24});
        p.set_pen(Pen(Colour(80, 80, 80), 1));
        for (int i = 0; i < 5; ++i) p.draw_line(Point{30.0 + i * 7, deck - 26}, Point{30.0 + i * 7, deck - 6});
        return;
    }
    // Superstructure of the cruisers and patrol boats.
    const Path cabin =
        rounded_polygon({Point{left + 30, deck}, Point{left + 34, deck - 20}, Point{left + 100, deck - 22}, Point{left + 116, deck}}, 5);
    body_fill(p, cabin, house);
    glass(p, rect_path(Rect{left + 44, deck - 17, 56, 9}, 3), yacht);
    // A yacht adds an upper deck. With Rack it also gets a mast from the upper deck to y 6 and two
    // triangular sails, one on each side of the mast.
    if (yacht) {
        body_fill(
            p,
            rounded_polygon(
                {Point{left + 46, deck - 22}, Point{left + 52, deck - 34}, Point{left + 88, deck - 34}, Point{left + 96, deck - 22}}, 4),
            house);
        glass(p, rect_path(Rect{left + 58, deck - 31, 28, 6}, 2), true);
        if (has(look, Rack)) {
            // The sailing yacht's mast and sails.
            p.set_pen(Pen(Colour(90, 70, 50), 2.5));
            p.draw_line(Point{left + 70, deck - 34}, Point{left + 70, 6});
            p.set_pen(Pen(Colour(180, 180, 180), 1));
            p.set_brush(Colour(252, 252, 248));
            p.draw_polygon({Point{left + 72, 8}, Point{left + 72, deck - 38}, Point{left + 128, deck - 38}});
            p.draw_polygon({Point{left + 68, 12}, Point{left + 68, deck - 38}, Point{left + 30, deck - 38}});
        }
    } else {
        p.set_pen(Pen(Colour(60, 60, 64), 2));
        p.draw_line(Point{left + 70, deck - 22}, Point{left + 70, deck - 48});
        p.draw_line(Point{left + 62, deck - 40}, Point{left + 78, deck - 40});
        if (has(look, LightBar)) {
            p.set_pen(Pen::none());
            p.set_brush(Colour(230, 30, 30));
            p.draw_ellipse(Point{left + 66, deck - 48}, 3, 3);
            p.set_brush(Colour(40, 90, 240));
            p.draw_ellipse(Point{left + 74, deck - 48}, 3, 3);
        }
        if (has(look, Gun)) {
            p.set_pen(Pen::none());
            p.set_brush(Colour(60, 64, 60));
            p.draw_rounded_rect(Rect{right - 50, deck - 10, 14, 8}, 3, 3);
            p.set_pen(Pen(Colour(50, 52, 50), 3));
            p.draw_line(Point{right - 40, deck - 7}, Point{right - 16, deck - 12});
        }
        // Lettering goes on the hull side, below the deck. It is trim-coloured when Stripe is set
        // and near-white otherwise.
        lettering(p, Rect{left + 20, deck + 9, 100, 10}, look.text, has(look, Stripe) ? trim : Colour(240, 240, 240), 8);
    }
}

// ---------------------------------------------------------------------------------------------
// The remote-controlled toys: a small model and its transmitter.

void transmitter(Canvas& p) {
    // The handset sits at the lower left and always draws the same way, whatever the look. The
    // antenna tip is at (48, 18).
    body_fill(p, rect_path(Rect{12, 62, 34, 26}, 4), Colour(40, 40, 44));
    p.set_pen(Pen(Colour(150, 150, 156), 1.5));
    p.draw_line(Point{40, 64}, Point{48, 18});
    p.set_pen(Pen::none());
    p.set_brush(Colour(200, 200, 204));
    p.draw_ellipse(Point{48, 18}, 2, 2);
    p.set_brush(Colour(120, 120, 126));
    p.draw_ellipse(Point{21, 72}, 4, 4);
    p.draw_ellipse(Point{37, 72}, 4, 4);
    p.set_brush(Colour(240, 60, 40));
    p.draw_ellipse(Point{29, 82}, 1.8, 1.8);
    // The signal.
    p.set_pen(Pen(Colour(60, 120, 200, 150), 1.5));
    p.set_brush(Brush::none());
    // Three arcs, 5, 10 and 15 in radius and centred on the antenna tip, each sweep 80 degrees
    // starting at -40.
    for (int i = 1; i <= 3; ++i) p.draw_arc(Rect{48.0 - 5 * i, 18.0 - 5 * i, 10.0 * i, 10.0 * i}, -40, 80);
}

// The transmitter is drawn first, so the model paints over it wherever they meet. A kind not
// listed in the switch gets the transmitter alone.
void rc_toy(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    transmitter(p);
    switch (look.kind) {
        case Kind::RcBuggy: {
            ground_shadow(p, 80, 172);
            body_fill(p,
                      rounded_polygon({Point{88, GROUND - 16}, Point{92, GROUND - 34}, Point{124, GROUND - 40}, Point{150, GROUND - 30},
                                       Point{166, GROUND - 22}, Point{164, GROUND - 14}},
                                      6),
                      body);
            p.set_pen(Pen::none());
            p.set_brush(trim);
            p.draw_rect(Rect{84, GROUND - 44, 22, 4});
            p.draw_rect(Rect{94, GROUND - 42, 3, 8});
            glass(p, rect_path(Rect{118, GROUND - 36, 16, 8}, 3), true);
            wheel(p, Point{100, GROUND - 13}, 13);
            wheel(p, Point{154, GROUND - 13}, 13);
            return;
        }
        case Kind::RcTank: {
            ground_shadow(p, 76, 176);
            body_fill(p, rect_path(Rect{82, GROUND - 20, 86, 20}, 10), Colour(44, 46, 40));
            // The road wheels go at x 94, 110, 126, 142 and 158, five in all, over a dark track
            // band. The hull, turret and a barrel ending at x 176 are laid on top.
            for (double x = 94; x < 160; x += 16) wheel(p, Point{x, GROUND - 10}, 7, false, Colour(110, 114, 100));
            body_fill(p, rounded_polygon({Point{80, GROUND - 20}, Point{86, GROUND - 32}, Point{160, GROUND - 32}, Point{172, GROUND - 20}},
                                         3),
                      body);
            body_fill(p, rounded_polygon(rect_corners(Rect{102, GROUND - 46, 40, 14}), 5), trim);
            p.set_pen(Pen::none());
            p.set_brush(trim.darker(120));
            p.draw_rect(Rect{140, GROUND - 42, 36, 4});
            return;
        }
        // The plane has no ground shadow. Its wings are trim bars above and below the fuselage,
        // joined by two struts. The bar at x 165 is the propeller seen edge-on, and a single wheel
        // hangs at y 70.
        case Kind::RcPlane: {
            // A small biplane in flight, from the side.
            p.set_pen(Pen::none());
            body_fill(p,
                      rounded_polygon(
                          {Point{82, 52}, Point{84, 40}, Point{94, 46}, Point{150, 44}, Point{164, 50}, Point{150, 56}, Point{96, 56}}, 4),
                      body);
            body_fill(p, rect_path(Rect{110, 32, 44, 5}, 2), trim);
            body_fill(p, rect_path(Rect{108, 58, 44, 5}, 2), trim);
            p.set_pen(Pen(Colour(60, 60, 60), 1));
            p.draw_line(Point{116, 37}, Point{116, 58});
            p.draw_line(Point{146, 37}, Point{146, 58});
            p.set_pen(Pen::none());
            p.set_brush(Colour(40, 40, 40));
            p.draw_rounded_rect(Rect{165, 36, 3, 28}, 1, 1);
            wheel(p, Point{140, 70}, 5);
            return;
        }
        case Kind::RcHeli: {
            // With Gun, the model gets a pod under the cabin and a rotor 52 in half-length instead
            // of 44.
            const bool gun = has(look, Gun);
            body_fill(p, rounded_polygon({Point{100, 70}, Point{104, 46}, Point{146, 44}, Point{166, 60}, Point{156, 70}},
                                         9),
                      body);
            body_fill(p, rounded_polygon({Point{104, 56}, Point{70, 52}, Point{70, 57}, Point{104, 64}}, 2),
                      body);
            glass(p, rounded_polygon({Point{140, 48}, Point{148, 48}, Point{160, 60}, Point{140, 60}}, 3), true);
            p.set_pen(Pen::none());
            p.set_brush(trim);
            p.draw_rect(Rect{104, 62, 50, 3});
            p.set_pen(Pen(Colour(50, 50, 54), 2));
            p.draw_line(Point{112, 70}, Point{110, 80});
            p.draw_line(Point{148, 70}, Point{150, 80});
            p.draw_line(Point{100, 80}, Point{160, 80});
            if (gun) {
                p.set_brush(Colour(60, 62, 56));
                p.set_pen(Pen::none());
                p.draw_rounded_rect(Rect{116, 66, 26, 6}, 3, 3);
            }
            rotor(p, Point{126, 38}, gun ? 52 : 44);
            p.set_pen(Pen::none());
            p.set_brush(Colour(40, 40, 44, 70));
            p.draw_ellipse(Point{72, 52}, 7, 7);
            return;
        }
        case Kind::RcCam: {
            // A body with a mast leads up to a dark camera head. It has a lens on the front, a
            // small trim light at the back, and two wheels.
            ground_shadow(p, 90, 170);
            body_fill(p, rect_path(Rect{96, GROUND - 30, 66, 16}, 5), body);
            p.set_pen(Pen(Colour(50, 50, 54), 2));
            p.draw_line(Point{130, GROUND - 30}, Point{130, GROUND - 46});
            body_fill(p, rect_path(Rect{120, GROUND - 60, 28, 16}, 3), Colour(30, 30, 32));
            p.set_pen(Pen(Colour(180, 180, 186), 1.5));
            p.set_brush(Colour(40, 60, 90));
            p.draw_ellipse(Point{152, GROUND - 52}, 6, 6);
            p.set_pen(Pen::none());
            p.set_brush(trim);
            p.draw_ellipse(Point{124, GROUND - 56}, 2, 2);
            wheel(p, Point{106, GROUND - 9}, 9);
            wheel(p, Point{152, GROUND - 9}, 9);
            return;
        }
        default: return;
    }
}

}  // namespace

// The body spans x 6 to 178 and stops 14 above the ground to leave room for the bogies. Each case
// breaks to the shared bogies at x 40 and 144 and the coupler blocks at both ends. The tram
// instead returns with its own bogies at 52 and 132 and no couplers. An unlisted kind draws
// nothing.
void draw_rail(Canvas& p, const Look& look) {
    const Colour body = colour_of(look.body), trim = colour_of(look.trim);
    const double bottom = GROUND - 14, left = 6, right = 178;
    switch (look.kind) {
        case Kind::Locomotive: {
            // The low hood covers x 6 to 132. The taller cab, with a sloped nose, overlaps it by 2
            // at x 130.
            const Path hood = rounded_polygon({Point{left, bottom}, Point{left, GROUND - 70}, Point{132, GROUND - 70}, Point{132, bottom}},
                                                      4);
            body_fill(p, hood, body);
            const Path cab = rounded_polygon(
                {Point{130, bottom}, Point{130, GROUND - 86}, Point{168, GROUND - 86}, Point{right, GROUND - 62}, Point{right, bottom}}, 4);
            body_fill(p, cab, body);
            // The band runs along hood and cab alike, drawn inside each in turn (they overlap where they meet).
            for (const Path* part : {&hood, &cab}) band(p, *part, Rect{left, GROUND - 40, right - left, 6}, trim);
            glass(p, rect_path(Rect{150, GROUND - 80, 16, 14}, 2));
            glass(p, rect_path(Rect{136, GROUND - 80, 10, 14}, 2));
            p.set_pen(Pen(body.darker(160), 1));
            // Louvres go every 12 from x 16 while x < 126, which gives ten lines.
            for (double x = left + 10; x < 126; x += 12) p.draw_line(Point{x, GROUND - 66}, Point{x, GROUND - 52});
            p.set_pen(Pen::none());
            p.set_brush(Colour(255, 248, 200));
            p.draw_ellipse(Point{right - 3, GROUND - 52}, 3, 3);
            break;
        }
        case Kind::StreamLoco: {
            // The streamliner is one five-point shape with a large corner rounding of 14, and it
            // slopes from x 140 down to the nose. It has five side windows, at x 20 to 108.
            const Path shape = rounded_polygon(
                {Point{left, bottom}, Point{left, GROUND - 80}, Point{140, GROUND - 80}, Point{right, GROUND - 40}, Point{right, bottom}},
                14);
            body_fill(p, shape, body);
            band(p, shape, Rect{left, GROUND - 48, right - left, 8}, trim);
            glass(p, rounded_polygon({Point{140, GROUND - 74}, Point{150, GROUND - 74}, Point{166, GROUND - 56}, Point{140, GROUND - 56}},
                                     3));
            for (double x = 20; x < 130; x += 22) glass(p, rect_path(Rect{x, GROUND - 72, 14, 12}, 2));
            break;
        }
        case Kind::BoxCar: {
            const Path box = rect_path(Rect{left, GROUND - 84, right - left, 70}, 2);
            body_fill(p, box, body);
            p.set_pen(Pen(body.darker(150), 1));
            // Plank lines go every 9 across the whole car. The trim door is drawn over them, with
            // a dark X brace.
            for (double x = left + 8; x < right; x += 9) p.draw_line(Point{x, GROUND - 82}, Point{x, GROUND - 16});
            body_fill(p, rect_path(Rect{70, GROUND - 80, 44, 62}, 1), trim);
            p.set_pen(Pen(Colour(40, 40, 40), 2));
            p.draw_line(Point{70, GROUND - 80}, Point{114, GROUND - 18});
            p.draw_line(Point{114, GROUND - 80}, Point{70, GROUND - 18});
            break;
        }
        case Kind::FlatCar: {
            body_fill(p, rect_path(Rect{left, GROUND - 28, right - left, 12}, 1), body);
            // Stacked timber.
            for (int row = 0; row < 3; ++row) {
                for (int i = 0; i < 7 - row; ++i) {
                    const Point c{24.0 + i * 22 + row * 11, GROUND - 36 - row * 15};
                    p.set_pen(Pen(trim.darker(150), 1));
                    p.set_brush(trim);
                    p.draw_ellipse(c, 8, 8);
                    p.set_brush(trim.lighter(130));
                    p.draw_ellipse(c, 4, 4);
                }
            }
            p.set_pen(Pen(Colour(60, 60, 64), 3));
            p.draw_line(Point{10, GROUND - 28}, Point{10, GROUND - 78});
            p.draw_line(Point{174, GROUND - 28}, Point{174, GROUND - 78});
            break;
        }
        // The carriage has eight windows, at x 16 to 156. Its roof is drawn last, 2 wider than the
        // body on each side and darker.
        case Kind::Carriage: {
            const Path car =
                rounded_polygon({Point{left, bottom}, Point{left, GROUND - 76}, Point{right, GROUND - 76}, Point{right, bottom}}, 10);
            body_fill(p, car, body);
            band(p, car, Rect{left, GROUND - 42, right - left, 6}, trim);
            for (double x = 16; x < 170; x += 20) glass(p, rect_path(Rect{x, GROUND - 68, 14, 18}, 2));
            body_fill(p, rect_path(Rect{left - 2, GROUND - 82, right - left + 4, 8}, 4), body.darker(130));
            break;
        }
        // The tram's colours are swapped compared with the other cars. The trim fills the body,
        // and the body colour is used for the lower band and the roof.
        case Kind::Tram: {
            const Path car = rounded_polygon({Point{20, bottom}, Point{20, GROUND - 74}, Point{164, GROUND - 74}, Point{164, bottom}},
                                                     6);
            body_fill(p, car, trim);
            band(p, car, Rect{20, GROUND - 32, 144, 18}, body);
            // Open sides with benches, the roof and the grip.
            for (double x = 28; x < 160; x += 22) glass(p, rect_path(Rect{x, GROUND - 66, 16, 22}, 2));
            body_fill(p, rounded_polygon({Point{12, GROUND - 74}, Point{20, GROUND - 84}, Point{164, GROUND - 84}, Point{172, GROUND - 74}},
                                         3),
                      body);
            p.set_pen(Pen(Colour(60, 60, 64), 1.5));
            // The pole up to the overhead wire, which runs on past the picture.
            p.draw_line(Point{92, GROUND - 84}, Point{92, GROUND - 95});
            p.draw_line(Point{0, GROUND - 95}, Point{184, GROUND - 95});
            bogie(p, 52);
            bogie(p, 132);
            return;
        }
        default: return;
    }
    // Every case that breaks out of the switch shares these bogies and the two 6-wide coupler
    // blocks at the car's ends.
    bogie(p, 40);
    bogie(p, 144);
    p.set_pen(Pen::none());
    p.set_brush(Colour(40, 40, 44));
    p.draw_rect(Rect{0, GROUND - 22, 6, 5});
    p.draw_rect(Rect{178, GROUND - 22, 6, 5});
}

// Only Bicycle, Bmx and MountainBike go to pedal_cycle. Every other kind goes to motorbike, whose
// branches then pick the style by kind and flags.
void draw_two_wheeler(Canvas& p, const Look& look) {
    if (look.kind == Kind::Bicycle || look.kind == Kind::Bmx || look.kind == Kind::MountainBike) {
        pedal_cycle(p, look);
    } else {
        motorbike(p, look);
    }
}

// These public entry points each forward straight to the matching local drawing function.
void draw_plane(Canvas& p, const Look& look) { plane(p, look); }
void draw_heli(Canvas& p, const Look& look) { heli(p, look); }
void draw_boat(Canvas& p, const Look& look) { boat(p, look); }
void draw_rc(Canvas& p, const Look& look) { rc_toy(p, look); }

}  // namespace vetrolet::skin::pictures
