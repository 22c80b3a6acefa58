// The weapons and hand-held items, each drawn as its own shape, lying across the picture.

#include "skin/picture_kinds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

namespace vetrolet::skin::pictures {

namespace {

using canvas::LineCap;
using canvas::LineJoin;

using Draw = std::function<void(Canvas&, Colour main, Colour second)>;

// Fills the outline that rounded_polygon builds from the points, rounding each corner by radius,
// using body_fill.
void part(Canvas& p, const std::vector<Point>& points, Colour colour, double radius = 2) {
    body_fill(p, rounded_polygon(points, radius), colour);
}

// A rounded rectangle traced clockwise from the left end of its top edge, so that a dotted pen
// lays its dots from there.
Path dotted_outline(const Rect& r, double radius) {
    // w and h are the corner ellipse's diameters, clamped to the rect's own size. For Rect 84 by
    // 20 with radius 10, w = min(10, 42) * 2 = 20 and h = min(10, 10) * 2 = 20.
    const double w = 2 * std::min(radius, r.width / 2), h = 2 * std::min(radius, r.height / 2);
    Path path;
    path.move_to(Point{r.x + w / 2, r.y});
    // Each arc turns -90 degrees from where the last one ended, going round the top-right,
    // bottom-right, bottom-left and top-left corners in turn, so the straight edges come from the
    // joins between them.
    path.arc_to(Rect{r.right() - w, r.y, w, h}, 90, -90);
    path.arc_to(Rect{r.right() - w, r.bottom() - h, w, h}, 0, -90);
    path.arc_to(Rect{r.x, r.bottom() - h, w, h}, 270, -90);
    path.arc_to(Rect{r.x, r.y, w, h}, 180, -90);
    path.close();
    return path;
}

// A long object lying at `angle` degrees through the picture's middle.
void tilted(Canvas& p, double angle, const std::function<void()>& draw) {
    // save and restore keep the rotation from reaching later drawing. Translating to (92, 56),
    // rotating, then translating back turns the drawing about that point.
    p.save();
    p.translate(92, 56);
    p.rotate(angle);
    p.translate(-92, -56);
    draw();
    p.restore();
}

// Firearms: a receiver with a barrel to the right, and the parts that tell them apart.
struct Gun {
    double barrel;        // length of the barrel out of the receiver
    double receiver;      // length of the receiver
    double height;        // height of the receiver
    int stock;           // 0 none, 1 solid, 2 skeleton, 3 wire
    int magazine;        // 0 none, 1 straight, 2 curved, 3 in the grip, 4 drum
    bool scope = false;
    bool suppressor = false;
    bool pump = false;
    bool tube = false;   // a magazine tube under the barrel
};

void draw_gun(Canvas& p, const Gun& g, Colour metal, Colour wood) {
    // The gun's full width counts 40 for a stock and 24 for a suppressor. For example, Gun{14, 50,
    // 18, 0, 3} gives 64, so grow = min(2, 2.44) = 2. A sniper's 38 + 72 + 40 + 24 = 174 gives
    // grow = 156 / 174, about 0.9.
    const double total = g.receiver + g.barrel + (g.stock ? 40 : 0) + (g.suppressor ? 24 : 0);
    // Every gun fills the picture's width: a pistol is drawn larger than a rifle.
    const double grow = std::min(2.0, 156 / total);
    p.save();
    p.translate(92, 56);
    // The scale is about (92, 56), so the gun stays centred as it grows or shrinks.
    p.scale(grow, grow);
    p.translate(-92, -56);
    // The whole gun spans 92 ± total/2. The receiver starts after the 40 the stock takes, and the
    // suppressor ends at left + receiver + barrel + 24, which matches the right end.
    const double left = 92 - total / 2 + (g.stock ? 40 : 0);
    // The receiver is centred on y = 50.
    const double top = 50 - g.height / 2;
    const Rect rec{left, top, g.receiver, g.height};
    // Stock.
    if (g.stock == 1) {
        // A solid wooden stock runs 40 to the left of the receiver and drops 14 below its bottom.
        part(p, {{left + 2, top + 2}, {left - 40, top + 6}, {left - 42, top + g.height + 14}, {left - 30, top + g.height + 14},
                 {left + 2, top + g.height}},
             wood, 3);
    } else if (g.stock == 2 || g.stock == 3) {
        // Skeleton and wire stocks share one outline and differ only in pen width, 5 against 2.5.
        p.set_pen(Pen(metal.darker(110), g.stock == 2 ? 5 : 2.5, LineCap::Round, LineJoin::Round));
        p.set_brush(Brush::none());
        p.draw_polyline({{left, top + 3}, {left - 38, top + 5}, {left - 38, top + g.height + 10}, {left, top + g.height - 2}});
    }
    // Barrel, tube, fore-end.
    panel(p, Rect{left + g.receiver - 2, top + 2, g.barrel + 2, 5}, metal.darker(115), 1.5);
    // The magazine tube sits just under the barrel and is 80% of its length.
    if (g.tube) panel(p, Rect{left + g.receiver - 2, top + 8, g.barrel * 0.8, 5}, metal.darker(130), 2);
    if (g.pump) panel(p, Rect{left + g.receiver + 6, top + 7, g.barrel * 0.35, 9}, wood, 3);
    if (g.suppressor) panel(p, Rect{left + g.receiver + g.barrel - 2, top, 26, 9}, metal.darker(140), 4);
    // The receiver is painted after the barrel, tube, fore-end and suppressor, so it covers the
    // barrel's left end, which starts 2 inside it.
    part(p, rect_corners(rec), metal, 2);
    // Grip and trigger guard.
    part(p, {{left + 6, top + g.height - 1}, {left + 20, top + g.height - 1}, {left + 16, top + g.height + 24},
             {left + 2, top + g.height + 22}},
         g.magazine == 3 ? metal.darker(130) : wood, 3);
    p.set_pen(Pen(metal.darker(160), 2));
    p.set_brush(Brush::none());
    // A half-circle arc under the receiver forms the trigger guard.
    p.draw_arc(Rect{left + 18, top + g.height - 6, 14, 14}, 180, 180);
    // Magazine 0 and 3 draw nothing here: 3 is shown by the grip's colour above.
    switch (g.magazine) {
        case 1: panel(p, Rect{left + 36, top + g.height - 1, 9, 26}, metal.darker(150), 1.5); break;
        case 2:
            part(p, {{left + 34, top + g.height - 1}, {left + 46, top + g.height - 1}, {left + 56, top + g.height + 22},
                     {left + 44, top + g.height + 26}},
                 metal.darker(150), 3);
            break;
        case 4: {
            p.set_pen(Pen(metal.darker(180), 1));
            p.set_brush(metal.darker(140));
            p.draw_ellipse(Point{left + 44, top + g.height + 10}, 11, 11);
            break;
        }
        default: break;
    }
    if (g.scope) {
        // The scope is a dark tube above the receiver with a ring at each end.
        panel(p, Rect{left + 10, top - 14, g.receiver + 4, 9}, Colour(30, 30, 30), 4);
        panel(p, Rect{left + 6, top - 16, 8, 13}, Colour(30, 30, 30), 3);
        panel(p, Rect{left + g.receiver + 8, top - 16, 8, 13}, Colour(30, 30, 30), 3);
    }
    // Undoes the scale and both translations, so later drawing uses plain picture coordinates.
    p.restore();
}

void knuckles(Canvas& p, Colour gold, Colour) {
    p.set_pen(Pen(gold.darker(150), 1));
    // Ring centres are 27 apart with outer radius 14, so neighbouring rings overlap by 1.
    for (int i = 0; i < 4; ++i) {
        Brush g = Brush::radial(Point{48 + i * 30.0, 44}, 20);
        g.at(0, gold.lighter(140));
        g.at(1, gold.darker(120));
        p.set_brush(g);
        // The hole lies inside the ring: both outlines in one path, filled odd-even.
        Path ring;
        ring.add_ellipse(Point{52 + i * 27.0, 48}, 14, 14);
        ring.add_ellipse(Point{52 + i * 27.0, 48}, 8, 8);
        p.draw_path(ring);
    }
    // The palm bar is drawn after the rings and covers their lower parts.
    part(p, {{36, 62}, {148, 62}, {138, 84}, {46, 84}}, gold, 10);
}

void bat(Canvas& p, Colour wood, Colour grip) {
    tilted(p, -14, [&] {
        // The bat's outline is given untilted along y ≈ 56 and is turned by tilted.
        part(p, {{14, 52}, {22, 51}, {86, 49}, {168, 44}, {172, 56}, {168, 68}, {86, 63}, {22, 61}, {14, 60}},
             wood, 6);
        panel(p, Rect{12, 50, 6, 12}, wood.darker(120), 3);
        panel(p, Rect{22, 51, 36, 10}, grip, 3);
    });
}

// The rod is centred on (92, 56) with the given length and thickness. For the nightstick's 140 by
// 12 it runs from x = 22 to 162. With handle set, a crosspiece 24 from the left end and a grip in
// the second colour are added.
void stick(Canvas& p, Colour colour, Colour second, double length, double thickness, bool handle) {
    tilted(p, -12, [&] {
        panel(p, Rect{92 - length / 2, 56 - thickness / 2, length, thickness}, colour, thickness / 2);
        if (handle) {
            panel(p, Rect{92 - length / 2 + 24, 56 - thickness / 2 - 2, 6, thickness + 18}, colour.lighter(120), 2);
            panel(p, Rect{92 - length / 2, 56 - thickness / 2, 22, thickness}, second, thickness / 2);
        }
    });
}

void cue(Canvas& p, Colour wood, Colour butt) {
    tilted(p, -16, [&] {
        // The shaft tapers from 10 high at the butt to 3 at the tip. The butt section covers its
        // first 64.
        part(p, {{6, 51}, {178, 54.5}, {178, 57.5}, {6, 61}}, wood, 2);
        part(p, {{6, 51}, {70, 52.3}, {70, 59.7}, {6, 61}}, butt, 2);
        // The blue rect is the chalked tip.
        panel(p, Rect{172, 54, 7, 4}, Colour(90, 150, 220), 1);
    });
}

void golf_club(Canvas& p, Colour metal, Colour grip) {
    tilted(p, -26, [&] {
        panel(p, Rect{20, 53, 136, 4}, metal, 2);
        panel(p, Rect{16, 51, 38, 8}, grip, 3);
        part(p, {{150, 48}, {162, 46}, {178, 58}, {174, 70}, {154, 66}}, metal, 5);
    });
}

void shovel(Canvas& p, Colour wood, Colour blade) {
    tilted(p, -20, [&] {
        panel(p, Rect{26, 52, 104, 7}, wood, 3);
        p.set_pen(Pen(Colour(40, 40, 40), 3));
        p.set_brush(Brush::none());
        p.draw_rounded_rect(Rect{10, 46, 18, 19}, 5, 5);
        panel(p, Rect{126, 50, 14, 11}, blade.darker(120), 2);
        part(p, {{138, 40}, {166, 38}, {180, 56}, {166, 74}, {138, 72}}, blade, 6);
    });
}

void blade_weapon(Canvas& p, Colour steel, Colour handle, double blade, double grip, bool guard, bool curved) {
    tilted(p, curved ? -18 : -10, [&] {
        // Grip and blade together are centred on x = 92. The knife's 70 + 42 = 112 gives left =
        // 36.
        const double left = 92 - (blade + grip) / 2;
        panel(p, Rect{left, 50, grip, 12}, handle, 4);
        if (curved) {
            p.set_pen(Pen(handle.lighter(200), 1));
            // Diagonal wrap lines every 6 along the grip, only on the curved blade.
            for (double x = left + 4; x < left + grip - 2; x += 6) p.draw_line(Point{x, 51}, Point{x + 4, 61});
        }
        if (guard) panel(p, Rect{left + grip - 2, 44, 6, 24}, Colour(200, 170, 60), 3);
        // The blade starts 4 past the grip. The guard, from left + grip - 2 to left + grip + 4,
        // covers that gap.
        const double x0 = left + grip + 4;
        // Curved blades rise to a raised point at x0 + blade. Straight ones taper to a point on
        // the centre line at y = 55.
        const std::vector<Point> b =
            curved ? std::vector<Point>{Point{x0, 51}, Point{x0 + blade * 0.6, 49}, Point{x0 + blade, 42},
                                        Point{x0 + blade * 0.6, 56}, Point{x0, 60}}
                   : std::vector<Point>{Point{x0, 49}, Point{x0 + blade * 0.75, 48}, Point{x0 + blade, 55},
                                        Point{x0 + blade * 0.75, 62}, Point{x0, 62}};
        // Only the y values matter to this vertical gradient: it shades the blade from light at y
        // = 46 to dark at y = 62 in the tilted coordinates.
        Brush g = Brush::linear(Point{0, 46}, Point{0, 62});
        g.at(0, steel.lighter(130));
        g.at(1, steel.darker(130));
        p.set_brush(g);
        p.set_pen(Pen(steel.darker(200), 1));
        p.draw_path(rounded_polygon(b, 1.5));
    });
}

void chainsaw(Canvas& p, Colour body, Colour bar) {
    // The bar is painted first so that the body, which reaches x = 100, covers its left end.
    panel(p, Rect{92, 50, 82, 18}, bar.lighter(150), 9);
    Pen chain(Colour(40, 40, 40), 2);
    chain.style = canvas::LineStyle::Dot;
    p.set_pen(chain);
    p.set_brush(Brush::none());
    // The chain's rect is one unit larger than the bar on every side, so its dots run along the
    // bar's edge.
    p.draw_path(dotted_outline(Rect{91, 49, 84, 20}, 10));
    part(p, {{24, 70}, {26, 40}, {70, 34}, {100, 46}, {100, 74}, {40, 76}},
         body, 8);
    p.set_pen(Pen(Colour(40, 40, 40), 5, LineCap::Round));
    // The top handle arc.
    p.draw_arc(Rect{46, 24, 40, 30}, 20, 140);
    panel(p, Rect{14, 56, 20, 12}, Colour(40, 40, 40), 5);
}

void molotov(Canvas& p, Colour glass_colour, Colour flame) {
    const Path bottle = rounded_polygon({{70, 104}, {70, 58}, {84, 46}, {84, 28}, {98, 28}, {98, 46}, {112, 58}, {112, 104}}, 6);
    body_fill(p, bottle, glass_colour.with_alpha(210));
    p.save();
    // Clipping to the bottle keeps the liquid rect inside the glass. restore lifts the clip before
    // the rag and flame.
    p.clip(bottle);
    p.fill_rect(Rect{60, 74, 60, 40}, Colour(200, 150, 40, 150));
    p.restore();
    panel(p, Rect{86, 18, 10, 14}, Colour(230, 220, 200), 2);
    Path fire;
    fire.move_to(Point{84, 20});
    // The flame's point rises to y = -4. The translation below moves the whole shape down 10, so
    // it rests on the rag's top.
    fire.cubic_to(Point{76, 6}, Point{90, 4}, Point{91, -4});
    fire.cubic_to(Point{98, 6}, Point{106, 8}, Point{98, 20});
    fire.close();
    Brush g = Brush::linear(Point{0, -4}, Point{0, 20});
    g.at(0, Colour(255, 230, 90));
    g.at(1, flame);
    p.set_pen(Pen::none());
    p.set_brush(g);
    p.draw_path(fire.translated(0, 10));
}

void grenade(Canvas& p, Colour body, Colour metal) {
    Path shell;
    shell.add_ellipse(Point{92, 66}, 26, 32);
    body_fill(p, shell, body);
    p.set_pen(Pen(body.darker(160), 1.2));
    // Five horizontal and three vertical lines make the shell's grooves.
    for (int i = -2; i <= 2; ++i) p.draw_line(Point{70, 66 + i * 11.0}, Point{114, 66 + i * 11.0});
    for (int i = -1; i <= 1; ++i) p.draw_line(Point{92 + i * 12.0, 36}, Point{92 + i * 12.0, 96});
    panel(p, Rect{82, 26, 20, 12}, metal, 2);
    // The lever runs to the right of the cap. The ring below is the pin.
    part(p, {{100, 28}, {128, 36}, {126, 42}, {100, 36}}, metal, 2);
    p.set_pen(Pen(metal.darker(130), 2));
    p.set_brush(Brush::none());
    p.draw_ellipse(Point{76, 26}, 7, 7);
}

void canister(Canvas& p, Colour body, Colour band, bool spray) {
    panel(p, Rect{70, 32, 44, 72}, body, 8);
    p.set_pen(Pen::none());
    p.set_brush(band);
    p.draw_rect(Rect{70, 56, 44, 10});
    if (spray) {
        part(p, {{74, 32}, {82, 20}, {102, 20}, {110, 32}}, Colour(210, 210, 214), 3);
        panel(p, Rect{86, 10, 12, 10}, Colour(40, 40, 40), 2);
        p.set_pen(Pen::none());
        // The 14 spray dots come from (i * 37) % 48 and (i * 13) % 22, which gives the same
        // scattered spread on every draw. For i = 1 that is (147, 21), and for i = 2 it is (136,
        // 12).
        for (int i = 0; i < 14; ++i) {
            p.set_brush(body.with_alpha(120));
            p.draw_ellipse(Point{110.0 + (i * 37) % 48, 8.0 + (i * 13) % 22}, 2, 2);
        }
    } else {
        panel(p, Rect{84, 22, 16, 10}, Colour(120, 120, 124), 2);
        part(p, {{98, 22}, {124, 28}, {122, 34}, {98, 28}}, Colour(120, 120, 124), 2);
        // Without spray, the canister gets a valve, a lever and a label instead.
        lettering(p, Rect{70, 70, 44, 20}, "GAS", Colour(30, 30, 30), 11);
    }
}

void satchel(Canvas& p, Colour body, Colour light) {
    panel(p, Rect{40, 40, 104, 56}, body, 6);
    // The darker flap covers the top 18 of the bag.
    panel(p, Rect{40, 40, 104, 18}, body.darker(115), 6);
    p.set_pen(Pen(body.darker(160), 3));
    p.set_brush(Brush::none());
    // The strap arc.
    p.draw_arc(Rect{60, 14, 64, 50}, 20, 140);
    // The timer panel holds two lights: the given colour and a green one.
    panel(p, Rect{70, 64, 44, 22}, Colour(40, 40, 40), 3);
    p.set_pen(Pen::none());
    p.set_brush(light);
    p.draw_ellipse(Point{80, 75}, 4, 4);
    p.set_brush(Colour(60, 200, 60));
    p.draw_ellipse(Point{104, 75}, 4, 4);
    p.set_pen(Pen(Colour(200, 40, 30), 2));
    p.draw_line(Point{114, 70}, Point{140, 64});
}

void detonator(Canvas& p, Colour body, Colour button) {
    panel(p, Rect{64, 34, 56, 70}, body, 8);
    p.set_pen(Pen(Colour(160, 160, 166), 2.5, LineCap::Round));
    // The antenna with a ball at its tip.
    p.draw_line(Point{110, 34}, Point{122, 10});
    p.set_pen(Pen::none());
    p.set_brush(Colour(60, 60, 64));
    p.draw_ellipse(Point{122, 10}, 3, 3);
    p.set_pen(Pen::none());
    p.set_brush(Colour(40, 40, 40));
    // A dark ring of radius 15 is drawn under the button of radius 11, so 4 of it shows around the
    // button.
    p.draw_ellipse(Point{92, 58}, 15, 15);
    Brush g = Brush::radial(Point{88, 54}, 14);
    g.at(0, button.lighter(150));
    g.at(1, button.darker(120));
    p.set_brush(g);
    p.draw_ellipse(Point{92, 58}, 11, 11);
    p.set_brush(Colour(255, 200, 40));
    p.draw_rect(Rect{72, 82, 40, 10});
}

void camera(Canvas& p, Colour body, Colour metal) {
    panel(p, Rect{36, 40, 112, 58}, body, 8);
    panel(p, Rect{60, 30, 36, 14}, body.lighter(130), 3);
    panel(p, Rect{40, 44, 104, 10}, metal, 2);
    // The lens is blue at the centre, dark at 60% of the radius and grey at the rim. The white dot
    // up and to the left is a highlight.
    Brush g = Brush::radial(Point{92, 72}, 24);
    g.at(0, Colour(90, 120, 170));
    g.at(0.6, Colour(20, 24, 34));
    g.at(1, Colour(130, 130, 136));
    p.set_pen(Pen(Colour(20, 20, 20), 2));
    p.set_brush(g);
    p.draw_ellipse(Point{92, 72}, 22, 22);
    p.set_pen(Pen::none());
    p.set_brush(Colour(255, 255, 255, 160));
    p.draw_ellipse(Point{86, 66}, 5, 5);
    panel(p, Rect{124, 32, 14, 8}, Colour(240, 240, 230), 2);
}

void extinguisher(Canvas& p, Colour body, Colour hose) {
    panel(p, Rect{72, 34, 40, 72}, body, 14);
    panel(p, Rect{84, 24, 16, 12}, Colour(60, 60, 64), 2);
    part(p, {{86, 24}, {114, 18}, {116, 24}, {98, 28}}, Colour(150, 150, 154), 2);
    p.set_pen(Pen(hose, 4, LineCap::Round));
    p.set_brush(Brush::none());
    Path h;
    h.move_to(Point{98, 30});
    // The hose curves from the valve down to the nozzle at (122, 100).
    h.cubic_to(Point{130, 30}, Point{136, 80}, Point{122, 100});
    p.draw_path(h);
    panel(p, Rect{116, 98, 10, 12}, Colour(40, 40, 40), 2);
    panel(p, Rect{76, 56, 32, 18}, Colour(240, 240, 230), 2);
}

void goggles(Canvas& p, Colour body, Colour lens) {
    p.set_pen(Pen(Colour(30, 30, 30), 5));
    p.set_brush(Brush::none());
    // The strap is drawn first, so the goggle body covers its middle.
    p.draw_arc(Rect{20, 30, 144, 70}, 0, 180);
    panel(p, Rect{42, 44, 100, 40}, body, 14);
    for (double x : {66.0, 118.0}) {
        // Each lens's gradient is centred 4 left of and 4 above the lens centre, which puts the
        // bright spot off-centre.
        Brush g = Brush::radial(Point{x - 4, 60}, 18);
        g.at(0, lens.lighter(160));
        g.at(1, lens.darker(150));
        p.set_pen(Pen(Colour(20, 20, 20), 3));
        p.set_brush(g);
        p.draw_ellipse(Point{x, 64}, 16, 16);
    }
}

void thermal_goggles(Canvas& p, Colour body, Colour lens) {
    goggles(p, body, lens);
    // A sensor in the middle tells them from the night-vision pair.
    panel(p, Rect{84, 36, 16, 16}, Colour(60, 60, 64), 3);
    p.set_pen(Pen::none());
    p.set_brush(Colour(255, 200, 60));
    p.draw_ellipse(Point{92, 44}, 4, 4);
}

void nv_goggles(Canvas& p, Colour body, Colour lens) {
    goggles(p, body, lens);
    // The tubes stand out in front.
    for (double x : {66.0, 118.0}) panel(p, Rect{x - 9, 88, 18, 16}, body.darker(120), 3);
}

void cane(Canvas& p, Colour wood, Colour knob) {
    tilted(p, -10, [&] {
        panel(p, Rect{36, 52, 140, 7}, wood, 3);
        p.set_pen(Pen(wood, 7, LineCap::Round));
        p.set_brush(Brush::none());
        // The hooked handle is a half circle at the left end. The knob dot and the rect at the far
        // end are drawn in the knob colour.
        p.draw_arc(Rect{14, 38, 28, 28}, 90, 180);
        p.set_pen(Pen::none());
        p.set_brush(knob);
        p.draw_ellipse(Point{38, 55}, 5, 5);
        p.draw_rect(Rect{168, 51, 8, 9});
    });
}

void flowers(Canvas& p, Colour bloom, Colour stem) {
    p.set_pen(Pen(stem, 3));
    // The five stems meet at (92, 104). Each ends 2 below its bloom's centre.
    for (int i = 0; i < 5; ++i) p.draw_line(Point{92, 104}, Point{60 + i * 16.0, 40 + (i % 2) * 10.0});
    // The wrap is drawn after the stems, so it covers where they meet.
    part(p, {{76, 76}, {108, 76}, {100, 104}, {84, 104}}, Colour(240, 236, 220), 3);
    for (int i = 0; i < 5; ++i) {
        const Point c{60 + i * 16.0, 38 + (i % 2) * 10.0};
        p.set_pen(Pen::none());
        // Odd blooms are lighter and 10 lower than even ones.
        p.set_brush(i % 2 ? bloom.lighter(130) : bloom);
        for (int k = 0; k < 5; ++k) {
            // Five petals at 72-degree steps, each 6 from the bloom centre.
            const double a = k * 2 * std::numbers::pi / 5;
            p.draw_ellipse(c + Point{std::cos(a) * 6, std::sin(a) * 6}, 5, 5);
        }
        p.set_brush(Colour(250, 220, 60));
        p.draw_ellipse(c, 3.5, 3.5);
    }
}

// The toys: rounded rods of their own colours and proportions.
void rod(Canvas& p, Colour colour, Colour second, double length, double thickness, int style) {
    tilted(p, -28, [&] {
        const Rect r{92 - length / 2, 56 - thickness / 2, length, thickness};
        // The rod's corner radius is half its thickness, which makes the ends fully round.
        part(p, rect_corners(r), colour, thickness / 2);
        switch (style) {
            // Style 0 has a wider cap at the left end. Style 1 has ring lines every 14. Style 2
            // has a band with a light dot. Any other style has a band with two grooves.
            case 0: panel(p, Rect{r.left() - 6, r.top() - 6, 22, thickness + 12}, second, 8); break;
            case 1:
                // Lines start 16 in from the left and stop once within 10 of the right end.
                for (double x = r.left() + 16; x < r.right() - 10; x += 14) {
                    p.set_pen(Pen(second, 2));
                    p.draw_line(Point{x, r.top() + 2}, Point{x, r.bottom() - 2});
                }
                break;
            case 2:
                panel(p, Rect{r.left(), r.top(), 30, thickness}, second, thickness / 2);
                p.set_pen(Pen::none());
                p.set_brush(Colour(255, 255, 255, 200));
                p.draw_ellipse(Point{r.left() + 15, 56}, 3, 3);
                break;
            default:
                panel(p, Rect{r.left(), r.top(), 26, thickness}, second, thickness / 2);
                p.set_pen(Pen(Colour(60, 60, 64), 1.5));
                p.draw_line(Point{r.left() + 8, r.top() + 3}, Point{r.left() + 8, r.bottom() - 3});
                p.draw_line(Point{r.left() + 16, r.top() + 3}, Point{r.left() + 16, r.bottom() - 3});
                break;
        }
    });
}

void phone(Canvas& p, Colour body, Colour screen) {
    // Unlike the others, the phone leans the other way, +12 degrees.
    tilted(p, 12, [&] {
        panel(p, Rect{70, 16, 44, 88}, body, 8);
        panel(p, Rect{76, 26, 32, 26}, screen, 2);
        p.set_pen(Pen::none());
        p.set_brush(Colour(190, 190, 196));
        for (int r = 0; r < 4; ++r) {
            // The keypad is four rows of three keys under the screen.
            for (int c = 0; c < 3; ++c) p.draw_rounded_rect(Rect{78 + c * 10.0, 58 + r * 10.0, 8, 7}, 2, 2);
        }
        // The antenna.
        panel(p, Rect{102, 4, 5, 14}, body, 2);
    });
}

void crate(Canvas& p, Colour wood, Colour dark, double size) {
    // The crate sits on y = 104 and is centred on x = 92.
    const Rect r{92 - size / 2, 104 - size, size, size};
    part(p, rect_corners(r), wood, 2);
    p.set_pen(Pen(dark, 2));
    // The steps of size/4 give board lines at a quarter, half and three quarters of the height.
    // The fourth step lands on the bottom and stops the loop.
    for (double y = r.top() + size / 4; y < r.bottom(); y += size / 4) p.draw_line(Point{r.left(), y}, Point{r.right(), y});
    // The frame and its brace stay within the boards.
    const Rect frame = r.adjusted(3, 3, -3, -3);
    // Flat caps and mitre joins give the frame square corners.
    p.set_pen(Pen(dark, 4, LineCap::Flat, LineJoin::Miter));
    p.draw_line(frame.top_left(), frame.bottom_right());
    p.set_brush(Brush::none());
    p.draw_rect(frame);
}

void flare(Canvas& p, Colour body, Colour glow) {
    // The glow is drawn before the stick so the stick lies over it. It fades to fully transparent
    // at its rim, radius 32.
    Brush g = Brush::radial(Point{140, 36}, 32);
    g.at(0, Colour(255, 255, 220));
    g.at(0.3, glow);
    g.at(1, glow.with_alpha(0));
    p.set_pen(Pen::none());
    p.set_brush(g);
    p.draw_ellipse(Point{140, 36}, 32, 32);
    tilted(p, -30, [&] {
        panel(p, Rect{40, 50, 100, 14}, body, 6);
        // The dark strip is the flare's cap at the left end.
        panel(p, Rect{40, 50, 18, 14}, Colour(40, 40, 40), 6);
    });
}

void missile(Canvas& p, Colour body, Colour tip) {
    tilted(p, -8, [&] {
        panel(p, Rect{26, 46, 126, 20}, body, 9);
        part(p, {{146, 46}, {178, 56}, {146, 66}}, tip, 4);
        // Fins are mirrored above and below the centre line by side = -1 and +1.
        for (int side : {-1, 1}) {
            part(p, {{30, 56 + side * 8.0}, {10, 56 + side * 24.0}, {26, 56 + side * 24.0}, {52, 56 + side * 8.0}},
                 body.darker(130), 2);
        }
        p.set_pen(Pen::none());
        p.set_brush(Colour(255, 170, 40));
        // The orange ellipse behind the fins is the exhaust.
        p.draw_ellipse(Point{20, 56}, 8, 5);
    });
}

void armour(Canvas& p, Colour body, Colour strap) {
    const Path vest =
        rounded_polygon({{52, 20}, {74, 20}, {82, 36}, {102, 36}, {110, 20}, {132, 20}, {140, 50}, {138, 104}, {46, 104}, {44, 50}}, 6);
    body_fill(p, vest, body);
    p.set_pen(Pen(strap, 5));
    for (int i = 0; i < 3; ++i) p.draw_line(Point{46, 60 + i * 14.0}, Point{138, 60 + i * 14.0});
    p.set_pen(Pen(body.darker(160), 1.5));
    p.draw_line(Point{92, 36}, Point{92, 104});
    // The lettering is drawn over the straps on the chest.
    lettering(p, Rect{56, 40, 72, 14}, "POLICE", Colour(235, 235, 235), 10);
}

void parachute(Canvas& p, Colour canopy, Colour second) {
    Path dome;
    dome.move_to(Point{22, 50});
    // The dome's top runs left to right. Then six quad curves, each 23.3 wide (140 / 6), scallop
    // its lower edge back from x = 162 to 22.
    dome.cubic_to(Point{30, 4}, Point{154, 4}, Point{162, 50});
    for (int i = 0; i < 6; ++i) dome.quad_to(Point{162 - i * 23.3 - 11.6, 42}, Point{162 - (i + 1) * 23.3, 50});
    dome.close();
    body_fill(p, dome, canopy);
    p.save();
    p.clip(dome);
    p.set_pen(Pen::none());
    p.set_brush(second);
    // Every other panel (i = 1, 3, 5) is striped. The clip trims the stripes to the dome.
    for (int i = 1; i < 6; i += 2) p.draw_rect(Rect{22 + i * 23.3, 0, 23.3, 60});
    p.restore();
    p.set_pen(Pen(Colour(60, 60, 60), 1));
    // Seven cords run from the panel edges to the pack at (92, 96).
    for (int i = 0; i <= 6; ++i) p.draw_line(Point{22 + i * 23.3, 50}, Point{92, 96});
    panel(p, Rect{84, 92, 16, 16}, Colour(60, 70, 50), 3);
}

void jetpack(Canvas& p, Colour body, Colour flame) {
    for (double x : {68.0, 116.0}) {
        panel(p, Rect{x - 14, 20, 28, 66}, body, 12);
        part(p, {{x - 10, 86}, {x + 10, 86}, {x + 6, 96}, {x - 6, 96}}, Colour(60, 60, 64), 2);
        // Each exhaust fades from pale yellow to a transparent flame colour over y = 96 to 113.
        Brush g = Brush::linear(Point{0, 96}, Point{0, 113});
        g.at(0, Colour(255, 240, 140));
        g.at(1, flame.with_alpha(0));
        p.set_pen(Pen::none());
        p.set_brush(g);
        p.draw_polygon({{x - 6, 96}, {x + 6, 96}, {x, 113}});
    }
    panel(p, Rect{78, 34, 28, 40}, body.darker(120), 4);
    p.set_pen(Pen(Colour(40, 40, 40), 4));
    // The shoulder straps.
    p.draw_line(Point{54, 30}, Point{40, 60});
    p.draw_line(Point{130, 30}, Point{144, 60});
}

void flame_thrower(Canvas& p, Colour metal, Colour flame) {
    // No stock and no magazine. The gun's second colour is a darker metal, not wood. draw_gun
    // scales this by 156 / 110, but the tank and flame below are drawn after its restore, in
    // unscaled coordinates.
    draw_gun(p, Gun{60, 50, 22, 0, 0}, metal, metal.darker(120));
    panel(p, Rect{40, 62, 48, 18}, Colour(200, 60, 30), 8);
    // The flame fades out before the picture's edge.
    Brush g = Brush::radial(Point{158, 42}, 22);
    g.at(0, Colour(255, 236, 120));
    g.at(0.45, flame);
    g.at(1, flame.with_alpha(0));
    p.set_pen(Pen::none());
    p.set_brush(g);
    // The flame is an ellipse that fades to transparent at its edge.
    p.draw_ellipse(Point{160, 42}, 20, 10);
}

void minigun(Canvas& p, Colour metal, Colour dark) {
    // Four barrels in alternating shades.
    for (int i = 0; i < 4; ++i) panel(p, Rect{70, 38 + i * 5.0, 100, 5}, i % 2 ? metal : metal.lighter(120), 2);
    panel(p, Rect{150, 34, 8, 28}, dark, 2);
    panel(p, Rect{24, 30, 52, 36}, metal.darker(120), 6);
    // The ammunition box. The short gold lines are the feed belt running up into the body.
    panel(p, Rect{36, 66, 30, 30}, Colour(90, 90, 60), 3);
    p.set_pen(Pen(Colour(200, 160, 40), 3));
    for (int i = 0; i < 6; ++i) p.draw_line(Point{40 + i * 4.0, 66}, Point{38 + i * 4.0, 60});
    p.set_pen(Pen(dark, 4, LineCap::Round));
    // The carry handle.
    p.draw_line(Point{60, 30}, Point{60, 18});
    p.draw_line(Point{52, 18}, Point{72, 18});
}

void launcher(Canvas& p, Colour tube, Colour second, bool stinger) {
    panel(p, Rect{16, 40, 150, 20}, tube, 9);
    panel(p, Rect{12, 38, 14, 24}, tube.darker(130), 4);
    panel(p, Rect{156, 38, 14, 24}, tube.darker(130), 4);
    panel(p, Rect{70, 60, 10, 20}, Colour(40, 40, 40), 3);
    panel(p, Rect{96, 60, 10, 18}, Colour(40, 40, 40), 3);
    if (stinger) {
        // The Stinger has a sight box, a small mark on it and a band at the tube's rear. The other
        // launcher has a low sight and a warhead cone sticking out of the right end.
        panel(p, Rect{90, 18, 40, 20}, Colour(60, 64, 56), 3);
        panel(p, Rect{120, 14, 4, 6}, second, 1);
        p.set_pen(Pen(second, 3));
        p.draw_line(Point{30, 44}, Point{30, 56});
    } else {
        panel(p, Rect{100, 28, 20, 12}, Colour(40, 40, 40), 3);
        part(p, {{166, 44}, {182, 50}, {166, 56}}, Colour(90, 110, 70), 2);
    }
}

const std::map<std::string_view, Draw>& items() {
    // The table is built once, on the first call. Its keys view string literals, so they stay
    // valid. The lambdas fix the size and style arguments of the shared drawers to fit the Draw
    // signature.
    static const std::map<std::string_view, Draw> table = {
        {"Brass Knuckles", knuckles},
        {"Baseball Bat", bat},
        {"Nightstick", [](Canvas& p, Colour a, Colour b) { stick(p, a, b, 140, 12, true); }},
        {"Pool Cue", cue},
        {"Golf Club", golf_club},
        {"Shovel", shovel},
        {"Knife", [](Canvas& p, Colour a, Colour b) { blade_weapon(p, a, b, 70, 42, false, false); }},
        {"Katana", [](Canvas& p, Colour a, Colour b) { blade_weapon(p, a, b, 118, 40, true, true); }},
        {"Chainsaw", chainsaw},
        {"9mm", [](Canvas& p, Colour a, Colour b) { draw_gun(p, Gun{14, 50, 18, 0, 3}, a, b); }},
        {"Silenced 9mm", [](Canvas& p, Colour a, Colour b) {
             Gun g{14, 48, 18, 0, 3};
             g.suppressor = true;
             draw_gun(p, g, a, b);
         }},
        {"Desert Eagle", [](Canvas& p, Colour a, Colour b) { draw_gun(p, Gun{22, 62, 24, 0, 3}, a, b); }},
        {"Tec9", [](Canvas& p, Colour a, Colour b) { draw_gun(p, Gun{28, 58, 18, 0, 1}, a, b); }},
        {"Micro SMG", [](Canvas& p, Colour a, Colour b) { draw_gun(p, Gun{10, 54, 22, 3, 1}, a, b); }},
        {"MP5", [](Canvas& p, Colour a, Colour b) { draw_gun(p, Gun{30, 64, 20, 2, 2}, a, b); }},
        {"Shotgun", [](Canvas& p, Colour a, Colour b) {
             Gun g{74, 36, 16, 1, 0};
             g.pump = true;
             g.tube = true;
             draw_gun(p, g, a, b);
         }},
        {"Sawnoff Shotgun", [](Canvas& p, Colour a, Colour b) {
             Gun g{30, 36, 16, 0, 0};
             g.tube = true;
             draw_gun(p, g, a, b);
         }},
        {"Combat Shotgun", [](Canvas& p, Colour a, Colour b) {
             Gun g{58, 44, 20, 2, 4};
             g.tube = true;
             draw_gun(p, g, a, b);
         }},
        {"M4", [](Canvas& p, Colour a, Colour b) {
             Gun g{52, 50, 20, 1, 1};
             g.scope = true;
             draw_gun(p, g, a, b);
         }},
        {"AK47", [](Canvas& p, Colour a, Colour b) {
             Gun g{50, 50, 18, 1, 2};
             g.pump = true;
             draw_gun(p, g, a, b);
         }},
        {"Rifle", [](Canvas& p, Colour a, Colour b) {
             Gun g{70, 34, 14, 1, 0};
             g.pump = true;
             draw_gun(p, g, a, b);
         }},
        {"Sniper Rifle", [](Canvas& p, Colour a, Colour b) {
             Gun g{72, 38, 14, 1, 1};
             g.scope = true;
             g.suppressor = true;
             draw_gun(p, g, a, b);
         }},
        {"Flame Thrower", flame_thrower},
        {"Minigun", minigun},
        {"Rocket Launcher", [](Canvas& p, Colour a, Colour b) { launcher(p, a, b, false); }},
        {"Stinger", [](Canvas& p, Colour a, Colour b) { launcher(p, a, b, true); }},
        {"Molotov Cocktail", molotov},
        {"Grenade", grenade},
        {"Tear Gas", [](Canvas& p, Colour a, Colour b) { canister(p, a, b, false); }},
        {"Remote Explosives", satchel},
        {"Spraycan", [](Canvas& p, Colour a, Colour b) { canister(p, a, b, true); }},
        {"Camera", camera},
        {"Fire Extinguisher", extinguisher},
        {"Parachute", parachute},
        {"Thermal Goggles", thermal_goggles},
        {"NV Goggles", nv_goggles},
        {"Jetpack", jetpack},
        {"Remote Detonator", detonator},
        {"Cane", cane},
        {"Flowers", flowers},
        {"Dildo 1", [](Canvas& p, Colour a, Colour b) { rod(p, a, b, 120, 22, 0); }},
        {"Dildo 2", [](Canvas& p, Colour a, Colour b) { rod(p, a, b, 136, 18, 1); }},
        {"Vibrator 1", [](Canvas& p, Colour a, Colour b) { rod(p, a, b, 104, 20, 2); }},
        {"Vibrator 2", [](Canvas& p, Colour a, Colour b) { rod(p, a, b, 124, 16, 3); }},
        {"Cell Phone", phone},
        {"Box Big", [](Canvas& p, Colour a, Colour b) { crate(p, a, b, 86); }},
        {"Box Small", [](Canvas& p, Colour a, Colour b) { crate(p, a, b, 50); }},
        {"Flare", flare},
        {"Missile", missile},
        {"Armour", armour},
    };
    return table;
}

}  // namespace

void draw_item(Canvas& p, const Look& look) {
    // Each call to items() returns the same static table. A name with no entry draws nothing.
    const auto found = items().find(look.name);
    // The look's body colour is passed as the main colour and its trim as the second colour.
    if (found != items().end()) found->second(p, colour_of(look.body), colour_of(look.trim));
}

}  // namespace vetrolet::skin::pictures
