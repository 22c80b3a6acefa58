/*
 * Paints every picture of the skin in code: the main and preview window backgrounds, side strip,
 * panels, buttons, arrows, flags, check boxes, the pieces of a shadow frame and the window icon.
 * Each public function creates a Bitmap, opens a painter on it inside an inner block, so the
 * painter is gone before the pixels are post-processed or returned, and returns the bitmap by
 * value. Drawing goes through the shared palette and helpers in the anonymous namespace. Those
 * helpers set the pen, brush or font they need before each draw and leave them changed afterwards.
 * main_background and preview_border finish by writing KEY_COLOUR wherever the window is to be cut
 * out; the other images keep their alpha.
 */
#include "skin/skin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace vetrolet::skin {

using canvas::Bitmap;
using canvas::Brush;
using canvas::Canvas;
using canvas::Colour;
using canvas::Font;
using canvas::Path;
using canvas::Pen;
using canvas::Point;
using canvas::Rect;

namespace {

// The palette of the skin.
constexpr Colour ink(27, 32, 38);
// body_top and body_bottom are the two ends of the main body's vertical gradient; body_edge is its
// outer outline.
constexpr Colour body_top(246, 247, 249);
constexpr Colour body_bottom(221, 226, 233);
constexpr Colour body_edge(64, 74, 86);
// Amber marks the action buttons (Install, Delete, Finish) and the small accents; steel marks
// Browse and the info panel; graphite colours the idle Exit and Close buttons, the side strip and
// the preview border.
constexpr Colour amber(246, 160, 52);
constexpr Colour amber_dark(214, 112, 24);
constexpr Colour steel(58, 104, 158);
constexpr Colour steel_dark(34, 70, 114);
constexpr Colour graphite(44, 52, 62);
constexpr Colour graphite_dark(26, 31, 38);

// A painter on `bitmap` with smooth edges, text and scaling.
std::unique_ptr<Canvas> smooth_painter(Bitmap& bitmap) {
    // Only antialiasing is switched on here. flag() and preview_edge() call canvas::paint_on
    // without this step, and flag() toggles antialiasing itself.
    auto p = canvas::paint_on(bitmap);
    p->set_antialiasing(true);
    return p;
}

// The straight colour of a premultiplied pixel, rounded as the painter rounds it.
canvas::Argb unpremultiplied(canvas::Argb pixel) {
    const canvas::Argb alpha = pixel >> 24;
    // An opaque pixel needs no division and is returned unchanged; a fully transparent pixel
    // becomes 0, whatever its colour bytes held.
    if (alpha == 255 || alpha == 0) return alpha == 0 ? 0 : pixel;
    // 255 / alpha as a 16.16 fixed-point reciprocal, rounded to nearest. For alpha 128 it is
    // 130560, and a channel of 64 becomes (64 × 130560 + 0x8000) >> 16 = 128.
    const canvas::Argb inverse = (255u * 65536u + alpha / 2) / alpha;
    // Adding 0x8000 rounds the product to nearest before the shift. The min caps a channel that
    // would scale past 255, so it cannot spill into the neighbouring channel's bits.
    const auto channel = [&](int shift) { return std::min<canvas::Argb>(255, (((pixel >> shift) & 0xff) * inverse + 0x8000) >> 16) << shift; };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

// A window background: every pixel that is at least half covered takes its colour, fully
// opaque; the rest becomes the colour key. A covered pixel that happens to be the key colour is
// moved off it, so that no hole appears inside the window.
void flatten_to_key(Bitmap& layer) {
    for (canvas::Argb& pixel : layer.pixels) {
        // Alpha 0 to 127 counts as less than half covered; 128 and above keeps its colour.
        if ((pixel >> 24) < 128) {
            pixel = KEY_COLOUR;
        } else {
            // The colour is unpremultiplied first, so a half-covered edge pixel keeps its straight
            // colour rather than the darker premultiplied one; then alpha is forced to 255.
            canvas::Argb c = unpremultiplied(pixel) | 0xff000000u;
            // Only an exact match with the key is replaced, and it is replaced by a different
            // fixed opaque value; every other colour passes unchanged.
            if (c == KEY_COLOUR) c = 0xff818080u;
            pixel = c;
        }
    }
}

// Outlines r with a separate radius per corner. It starts where the top-left corner ends and runs
// along the top, down the right, along the bottom and up the left. A radius of 0 skips that
// corner's arc and leaves it square, as main_background's bottom-left corner is. Each arc is taken
// from the 2r square in its corner, starting at the angle where the previous straight edge stops.
Path rounded(const Rect& r, double tl, double tr, double br, double bl) {
    Path path;
    path.move_to({r.left() + tl, r.top()});
    path.line_to({r.right() - tr, r.top()});
    if (tr > 0) path.arc_to(Rect{r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr}, 90, -90);
    path.line_to({r.right(), r.bottom() - br});
    if (br > 0) path.arc_to(Rect{r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br}, 0, -90);
    path.line_to({r.left() + bl, r.bottom()});
    if (bl > 0) path.arc_to(Rect{r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl}, 270, -90);
    path.line_to({r.left(), r.top() + tl});
    if (tl > 0) path.arc_to(Rect{r.left(), r.top(), 2 * tl, 2 * tl}, 180, -90);
    path.close();
    return path;
}

Brush vertical(const Rect& r, Colour top, Colour bottom) {
    // Stop 0 sits at r.top() and stop 1 at r.bottom(), so the colour changes only with height and
    // stays constant across the width.
    Brush g = Brush::linear(r.top_left(), r.bottom_left());
    g.at(0, top);
    g.at(1, bottom);
    return g;
}

// Every text in the skin uses this family with full hinting. It is bold unless a caller passes
// false.
Font face(int pixel_size, bool bold = true) {
    Font f;
    f.family = "Liberation Sans";
    f.pixel_size = pixel_size;
    f.bold = bold;
    f.full_hinting = true;
    return f;
}

// Where each character of `text` starts when `spacing` pixels follow every character (as a
// font's absolute letter spacing adds them), from x = 0; the last entry is the whole width.
std::vector<double> spaced_positions(Canvas& p, const Font& font, std::string_view text, double spacing) {
    // Holds text.size() + 1 entries. Entry i is the measured width of the first i characters plus
    // i × spacing. For "AB" with spacing 2 that is {0, w("A") + 2, w("AB") + 4}. Measuring each
    // prefix, rather than adding up single characters, keeps the starts matching the font's layout
    // of the whole string. Empty text gives {0}.
    std::vector<double> out;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        out.push_back(p.text_width(font, text.substr(0, i)) + spacing * static_cast<double>(i));
    }
    return out;
}

// `text` (one byte a character) with `spacing` pixels after every character, its baseline
// starting at `baseline`, in the pen's colour and the font.
void draw_spaced_text(Canvas& p, Point baseline, std::string_view text, double spacing) {
    const std::vector<double> at = spaced_positions(p, p.font(), text, spacing);
    // Each character is drawn on its own at its measured start, so the gaps come from the
    // positions rather than from any spacing set on the font. substr(i, 1) takes single bytes, so
    // a multibyte character would be split.
    for (std::size_t i = 0; i < text.size(); ++i) p.draw_text(Point{baseline.x + at[i], baseline.y}, text.substr(i, 1));
}

// A card: a soft shadow, a light face and a thin edge.
void card(Canvas& p, const Rect& r, double radius, Colour top, Colour bottom, Colour edge) {
    // Three shadow layers, from the largest and faintest (i = 3, alpha 14) to the smallest and
    // darkest (i = 1, alpha 42). The adjustments run from (−2, −1, 2, 3) at i = 3 to (0, 1, 0, 1)
    // at i = 1. Every layer reaches further below the card than above it, so the shadow hangs low,
    // and the overlaps darken towards the card's edge.
    for (int i = 3; i >= 1; --i) {
        p.set_pen(Pen::none());
        p.set_brush(Colour(0, 0, 0, 14 * (4 - i)));
        p.draw_rounded_rect(r.adjusted(-i + 1, -i + 2, i - 1, i), radius + i, radius + i);
    }
    p.set_brush(vertical(r, top, bottom));
    p.set_pen(Pen(edge, 1));
    // The half-pixel inset puts the centre of the 1-pixel edge pen on pixel centres, so the edge
    // stays one sharp pixel wide.
    p.draw_rounded_rect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.set_pen(Pen(Colour(255, 255, 255, 170), 1));
    p.set_brush(Brush::none());
    // A white inner highlight one pixel further in. Its radius shrinks by 1 so it follows the
    // outer curve.
    p.draw_rounded_rect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
}

// A disc of `radius` about `centre` with the horizontal bands [top, bottom) cut out of it; every
// band lies within the disc's height. Each cut is the part of the disc between its two lines: an
// inner subpath, which the odd-even fill leaves empty.
Path cut_disc(Point centre, double radius, const std::vector<std::pair<double, double>>& bands) {
    Path path;
    // The whole disc is the first subpath; each band adds one more, which the fill leaves as a
    // hole.
    path.add_ellipse(centre, radius, radius);
    const Rect box = Rect::around(centre, radius, radius);
    const auto degrees = [&](double y) { return std::asin((y - centre.y) / radius) * 180 / std::numbers::pi; };
    for (const auto& [top, bottom] : bands) {
        const double a0 = degrees(top), a1 = degrees(bottom);
        // Down the right side from the upper line to the lower, then up the left side.
        path.arc_move_to(box, -a0);
        // Since bottom lies below top, a1 > a0, and both sweeps a0 − a1 are negative. The second
        // arc starts on the left side at the lower line, so the segment joining the two arcs is
        // the lower line itself.
        path.arc_to(box, -a0, a0 - a1);
        path.arc_to(box, 180 + a1, a0 - a1);
        path.close();
    }
    return path;
}

// `text` in a vertical two-stop gradient from `top` (at y = from) to `bottom` (at y = to), its
// baseline starting at `baseline`, in the painter's font: the text is drawn white on a layer
// that then takes the gradient's colours, pixel by pixel.
void draw_gradient_text(Canvas& p, Point baseline, std::string_view text, double spacing, double from, double to, Colour top,
                        Colour bottom) {
    // Ascent and descent size the layer and place the text's top. Width comes from the same spaced
    // positions that draw_spaced_text uses, so the layer fits the drawn text.
    const canvas::FontMetrics m = p.metrics(p.font());
    const double width = spaced_positions(p, p.font(), text, spacing).back();
    // The layer's origin lies 2 pixels left of and above the text box, and it is 6 pixels larger
    // each way. This leaves room for antialiased fringes and for the floor and ceil roundings.
    const int left = static_cast<int>(std::floor(baseline.x)) - 2;
    const int upper = static_cast<int>(std::floor(baseline.y - m.ascent)) - 2;
    Bitmap layer(static_cast<int>(std::ceil(width)) + 6, static_cast<int>(std::ceil(m.ascent + m.descent)) + 6);
    {
        // The white text is painted in its own block, so this painter is gone before the loop
        // below reads and rewrites the layer's pixels.
        const auto q = smooth_painter(layer);
        q->set_font(p.font());
        q->set_pen(canvas::white);
        // Shifting by the layer's origin puts the baseline at the same place relative to the layer
        // as it has on the canvas.
        draw_spaced_text(*q, Point{baseline.x - left, baseline.y - upper}, text, spacing);
    }
    for (int y = 0; y < layer.height; ++y) {
        // Each row's centre in canvas coordinates sets its place on the gradient, clamped to [0,
        // 1]. For the title, from = band.bottom() − 50 and to = band.bottom() − 26. A row centred
        // 38 pixels above the band's bottom gets t = 0.5, and rows at or below the baseline take
        // `bottom` outright.
        const double t = std::clamp((upper + y + 0.5 - from) / (to - from), 0.0, 1.0);
        const Colour c = top.mixed(bottom, t);
        for (int x = 0; x < layer.width; ++x) {
            // Since the text was white, alpha alone carries the glyph coverage; the old colour
            // bytes are discarded.
            const canvas::Argb a = layer.pixel(x, y) >> 24;
            // (v × a + 127) / 255 rounds to nearest, so a full channel of 255 at alpha 128 gives
            // 128 and the pixel stays premultiplied.
            const auto premultiplied = [a](std::uint8_t v) { return (v * a + 127) / 255; };
            layer.set_pixel(x, y, (a << 24) | (premultiplied(c.red) << 16) | (premultiplied(c.green) << 8) | premultiplied(c.blue));
        }
    }
    // The layer goes back at the canvas position its origin stands for, so the gradient text lands
    // exactly on the given baseline.
    p.draw_bitmap(Rect{static_cast<double>(left), static_cast<double>(upper), static_cast<double>(layer.width),
                       static_cast<double>(layer.height)},
                  layer);
}

// The sunset over the city at the left of the main window.
void draw_hero(Canvas& p, const Rect& area) {
    // The frame clips every layer of the scene. It is stroked again after restore, so the outline
    // is not cut in half by the clip.
    const Path frame = rounded(area, 12, 12, 12, 12);
    p.save();
    p.clip(frame);
    // The horizon lies 58% of the way down. For the 436-pixel-tall hero of main_background it is
    // 14 + 252.88 = 266.88.
    const double horizon = area.top() + area.height * 0.58;

    // The sky's four stops span only the top of the area down to the horizon; the ground painted
    // later covers everything below it.
    Brush sky = Brush::linear(area.top_left(), Point{area.left(), horizon});
    sky.at(0.0, Colour(20, 28, 58));
    sky.at(0.45, Colour(86, 48, 110));
    sky.at(0.78, Colour(228, 104, 78));
    sky.at(1.0, Colour(255, 196, 110));
    p.fill_rect(area, sky);

    // Stars in the upper sky, from a fixed sequence so that every run draws the same picture.
    unsigned seed = 7;
    // A linear congruential step that returns bits 16 and up, modulo range. Stars and lit windows
    // draw from the same sequence, so adding, removing or reordering any next() call changes every
    // later star and window. Each range must be at least 1, because next takes a remainder by it.
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    p.set_pen(Pen::none());
    for (int i = 0; i < 42; ++i) {
        const double x = area.left() + next(static_cast<unsigned>(area.width));
        // Stars stay in the top 45% of the sky. With the 436-pixel hero that is (266.88 − 14) ×
        // 0.45 = 113.8, cast to 113 rows.
        const double y = area.top() + next(static_cast<unsigned>((horizon - area.top()) * 0.45));
        p.set_brush(Colour(255, 255, 255, 60 + static_cast<int>(next(150))));
        // About one star in three is drawn 1.6 times larger; the others are 0.6 pixels across in
        // radius.
        const double s = next(3) == 0 ? 1.6 : 1.0;
        p.draw_ellipse(Point{x, y}, s * 0.6, s * 0.6);
    }

    // The sun, cut by the stripes of a hot evening.
    const Point sun{area.centre().x + 14, horizon - 34};
    Brush glow = Brush::radial(sun, 120);
    glow.at(0, Colour(255, 214, 120, 150));
    glow.at(1, Colour(255, 150, 90, 0));
    p.set_brush(glow);
    p.draw_ellipse(sun, 120, 120);
    std::vector<std::pair<double, double>> stripes;
    for (int i = 0; i < 6; ++i) {
        // Six stripes start 6 pixels below the sun's centre, 9 pixels apart, each 0.9 pixels
        // thicker than the last. The last runs from y + 51 to y + 57, inside the disc's radius of
        // 58, as cut_disc requires.
        const double y = sun.y + 6 + i * 9;
        stripes.emplace_back(y, y + 1.5 + i * 0.9);
    }
    // The fill runs exactly over the disc's diameter, 58 pixels above and below its centre.
    Brush sun_fill = Brush::linear(Point{sun.x, sun.y - 58}, Point{sun.x, sun.y + 58});
    sun_fill.at(0, Colour(255, 236, 150));
    sun_fill.at(1, Colour(247, 106, 72));
    p.set_brush(sun_fill);
    p.draw_path(cut_disc(sun, 58, stripes));

    // Far hills and the skyline.
    Path hills;
    hills.move_to({area.left(), horizon});
    // The two curves use fixed offsets from the left edge, and the second ends at the right edge
    // whatever the width. The path is closed back along the horizon.
    hills.cubic_to({area.left() + 50, horizon - 30}, {area.left() + 90, horizon - 8}, {area.left() + 130, horizon - 18});
    hills.cubic_to({area.left() + 170, horizon - 28}, {area.left() + 210, horizon - 6}, {area.right(), horizon - 20});
    hills.line_to({area.right(), horizon});
    hills.close();
    p.set_brush(Colour(122, 60, 110));
    p.draw_path(hills);

    const Colour building(46, 30, 66);
    struct Tower { double x, w, h; };
    // x, width and height of each tower from the area's left edge. The last one reaches 240 + 30 =
    // 270, past the 252-pixel hero, and the frame's clip trims it.
    const std::array<Tower, 14> towers{{{0, 18, 40}, {16, 14, 62}, {29, 20, 48}, {50, 12, 88}, {61, 22, 70},
                                        {84, 16, 104}, {99, 24, 58}, {124, 14, 80}, {137, 20, 126}, {158, 18, 74},
                                        {177, 26, 92}, {204, 14, 60}, {219, 20, 84}, {240, 30, 50}}};
    for (const Tower& t : towers) {
        const Rect r{area.left() + t.x, horizon - t.h, t.w, t.h};
        p.set_brush(building);
        p.draw_rect(r);
        // Only towers taller than 100 pixels (104 and 126 here) get a 2-pixel mast, 14 pixels
        // high.
        if (t.h > 100) p.draw_rect(Rect{r.centre().x - 1, r.top() - 14, 2, 14});
        for (double wy = r.top() + 5; wy < r.bottom() - 4; wy += 7) {
            for (double wx = r.left() + 3; wx < r.right() - 3; wx += 5) {
                // Window slots sit every 5 pixels across and 7 down. Each slot consumes one random
                // number, and one in five is lit, which consumes another for its alpha of 120 to
                // 239.
                if (next(5) == 0) {
                    p.set_brush(Colour(255, 206, 120, 120 + static_cast<int>(next(120))));
                    p.draw_rect(Rect{wx, wy, 2, 3});
                }
            }
        }
    }

    // The road running into the sunset.
    const Rect ground{area.left(), horizon, area.width, area.bottom() - horizon};
    p.fill_rect(ground, vertical(ground, Colour(38, 26, 52), Colour(16, 14, 24)));
    // The road vanishes at the same x as the sun. It widens 20 pixels past each side at the
    // bottom, and the clip cuts that overhang.
    const double vx = area.centre().x + 14;
    Path road;
    road.move_to({vx - 4, horizon});
    road.line_to({vx + 4, horizon});
    road.line_to({area.right() + 20, area.bottom()});
    road.line_to({area.left() - 20, area.bottom()});
    road.close();
    p.set_brush(vertical(ground, Colour(70, 56, 84), Colour(34, 32, 44)));
    p.draw_path(road);
    p.set_pen(Pen(Colour(255, 186, 90, 200), 1.2));
    p.draw_line(Point{vx - 4, horizon}, Point{area.left() - 20, area.bottom()});
    p.draw_line(Point{vx + 4, horizon}, Point{area.right() + 20, area.bottom()});
    p.set_pen(Pen::none());
    for (int i = 0; i < 9; ++i) {
        // The exponent 1.8 crowds the dashes towards the horizon, as perspective does. Dash 0
        // starts at the horizon; dash 8 starts at (8/9)^1.8 ≈ 0.81 of the ground's height. Each
        // dash covers half a step, and its width grows from 0.6 to 4.6 pixels.
        const double t0 = std::pow(i / 9.0, 1.8), t1 = std::pow((i + 0.5) / 9.0, 1.8);
        const double y0 = horizon + t0 * ground.height, y1 = horizon + t1 * ground.height;
        const double w0 = 0.6 + t0 * 4, w1 = 0.6 + t1 * 4;
        const std::vector<Point> dash{{vx - w0 / 2, y0}, {vx + w0 / 2, y0}, {vx + w1 / 2, y1}, {vx - w1 / 2, y1}};
        p.set_brush(Colour(255, 226, 150));
        p.draw_polygon(dash);
    }

    // Palms at both sides.
    auto palm = [&](double x, double base, double height, double lean) {
        const Colour dark(18, 12, 26);
        const Point top{x + lean, base - height};
        Path trunk;
        trunk.move_to({x - 4, base});
        // The trunk tapers from 8 pixels at the base to 3 at the top. Its midpoint is pulled only
        // 15% of the lean, so it bends mostly near the top.
        trunk.quad_to({x + lean * 0.15 - 3, base - height * 0.5}, {top.x - 1.5, top.y});
        trunk.line_to({top.x + 1.5, top.y});
        trunk.quad_to({x + lean * 0.15 + 3, base - height * 0.5}, {x + 4, base});
        trunk.close();
        p.set_brush(dark);
        p.draw_path(trunk);
        // Each frond is a tapered leaf along a drooping curve.
        const std::array<std::pair<double, double>, 9> fronds{{{-178, 40}, {-150, 44}, {-122, 34}, {-95, 26}, {-70, 34},
                                                               {-35, 44}, {-5, 40}, {160, 30}, {20, 30}}};
        for (const auto& [angle, length] : fronds) {
            const double rad = angle * std::numbers::pi / 180;
            const Point dir{std::cos(rad), std::sin(rad)};
            // The tip's y is squashed to 45% and lowered by 42% of the length, so even fronds
            // aimed upwards droop. The control point is raised by 22%, so each frond first arches
            // up.
            const Point tip = top + Point{dir.x * length, dir.y * length * 0.45 + length * 0.42};
            const Point ctrl = top + Point{dir.x * length * 0.55, dir.y * length * 0.5 - length * 0.22};
            std::vector<Point> upper, lower;
            for (int i = 0; i <= 16; ++i) {
                const double t = i / 16.0;
                // A point and tangent of the quadratic Bézier from the crown through ctrl to the
                // tip, sampled at 17 steps.
                const Point pt = top * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) + tip * (t * t);
                const Point tangent = (ctrl - top) * (2 * (1 - t)) + (tip - ctrl) * (2 * t);
                const double len = std::hypot(tangent.x, tangent.y);
                // Guards the division when the tangent is zero, as it is at t = 0 if ctrl
                // coincides with the crown.
                const Point normal = len > 0 ? Point{-tangent.y / len, tangent.x / len} : Point{};
                // The width swells to 4.6 near t ≈ 0.43. From t = 1/1.15 ≈ 0.87 onwards the sine's
                // argument is held at π, so the last stretch keeps a 0.4-pixel point.
                const double w = 4.2 * std::sin(std::numbers::pi * std::min(1.0, t * 1.15)) + 0.4;
                upper.push_back(pt + normal * w);
                // The lower edge is 0.6 as wide and is gathered in reverse. Appending it to the
                // upper edge makes one polygon that goes out along one side and back along the
                // other.
                lower.insert(lower.begin(), pt - normal * (w * 0.6));
            }
            upper.insert(upper.end(), lower.begin(), lower.end());
            p.draw_polygon(upper);
        }
        p.draw_ellipse(top, 4, 3);
    };
    // The two large palms stand at the bottom corners, leaning inwards. The third, smaller one
    // stands just below the horizon on the right.
    palm(area.left() + 30, area.bottom() - 40, 170, 16);
    palm(area.right() - 22, area.bottom() - 30, 200, -20);
    palm(area.right() - 60, horizon + 10, 90, -8);

    // The name of the site over a dark band at the bottom.
    const Rect band{area.left(), area.bottom() - 64, area.width, 64};
    Brush shade = Brush::linear(band.top_left(), band.bottom_left());
    shade.at(0, Colour(10, 10, 20, 0));
    shade.at(0.45, Colour(10, 10, 20, 150));
    shade.at(1, Colour(10, 10, 20, 200));
    // The band fades from clear at its top to alpha 200 at the bottom, so the white and gold
    // letters stand out against the city.
    p.fill_rect(band, shade);
    // The title's letters stand 2.5 pixels further apart than the font sets them.
    constexpr double title_spacing = 2.5;
    constexpr std::string_view name = "VETROLET";
    p.set_font(face(31, true));
    const double title_width = spaced_positions(p, p.font(), name, title_spacing).back();
    // The title is centred by its spaced width, and its baseline sits 26 pixels above the band's
    // bottom, where the gradient below ends.
    const Point title_at{area.centre().x - title_width / 2, band.bottom() - 26};
    p.set_pen(Colour(0, 0, 0, 120));
    // A translucent black copy, 1.5 pixels right and 2 down, is drawn first as the title's shadow.
    draw_spaced_text(p, title_at + Point{1.5, 2}, name, title_spacing);
    draw_gradient_text(p, title_at, name, title_spacing, band.bottom() - 50, band.bottom() - 26, Colour(255, 236, 170),
                       Colour(247, 150, 46));
    // The subtitle, 3.2 pixels apart, centred in its line.
    constexpr double sub_spacing = 3.2;
    constexpr std::string_view sub = "MOD INSTALLER";
    p.set_font(face(11, true));
    p.set_pen(Colour(255, 255, 255, 215));
    const Rect line{band.left(), band.bottom() - 22, band.width, 14};
    const std::vector<double> at = spaced_positions(p, p.font(), sub, sub_spacing);
    // Centres the subtitle by its spaced width. Each letter then gets a rectangle from its own
    // start, aligned left and centred vertically in the 14-pixel line.
    const double sub_left = line.centre().x - at.back() / 2;
    for (std::size_t i = 0; i < sub.size(); ++i) {
        p.draw_text(Rect{sub_left + at[i], line.y, line.width, line.height}, canvas::AlignLeft | canvas::AlignVCentre, sub.substr(i, 1));
    }
    // Ends the frame's clip, so the outline below is drawn at full width.
    p.restore();

    p.set_brush(Brush::none());
    p.set_pen(Pen(Colour(20, 24, 32, 200), 1.5));
    p.draw_path(frame);
}

// The emblem: a stylised V in a ring.
void draw_emblem(Canvas& p, Point centre, double radius, Colour ring, Colour mark) {
    p.set_brush(Brush::none());
    // The ring's pen is 12% of the radius, centred on 0.9 × radius, so its outer edge reaches 0.96
    // × radius. With radius 62 the circle has radius 55.8 and the stroke is 7.44 wide.
    p.set_pen(Pen(ring, radius * 0.12));
    p.draw_ellipse(centre, radius * 0.9, radius * 0.9);
    // Seven points: two top arms 0.28 × radius wide, an inner notch at 0.22 × radius below the
    // centre, and a flat foot 0.2 × radius wide.
    Path v;
    const double r = radius;
    v.move_to(centre + Point{-0.58 * r, -0.48 * r});
    v.line_to(centre + Point{-0.30 * r, -0.48 * r});
    v.line_to(centre + Point{0, 0.22 * r});
    v.line_to(centre + Point{0.30 * r, -0.48 * r});
    v.line_to(centre + Point{0.58 * r, -0.48 * r});
    v.line_to(centre + Point{0.1 * r, 0.58 * r});
    v.line_to(centre + Point{-0.1 * r, 0.58 * r});
    v.close();
    p.set_pen(Pen::none());
    p.set_brush(mark);
    p.draw_path(v);
}

// The four colours of one button state: the gradient's top and bottom, the outline, and the
// caption.
struct ButtonLook {
    Colour top, bottom, edge, text;
};

// Install, Delete and Finish are amber; Exit and Close are graphite, turning red on hover; Browse
// is steel. A value outside the listed buttons returns a default-built look.
ButtonLook look_of(Button button, bool hover) {
    using canvas::white;
    switch (button) {
        case Button::Install:
        case Button::Delete:
        case Button::Finish:
            return hover ? ButtonLook{Colour(255, 190, 80), Colour(238, 118, 16), Colour(160, 74, 6), white}
                         : ButtonLook{amber, amber_dark, Colour(150, 74, 8), white};
        case Button::Exit:
        case Button::Close:
            return hover ? ButtonLook{Colour(236, 104, 84), Colour(190, 48, 34), Colour(120, 24, 16), white}
                         : ButtonLook{Colour(96, 106, 118), graphite, graphite_dark, white};
        case Button::Browse:
            return hover ? ButtonLook{Colour(104, 156, 214), Colour(56, 108, 168), Colour(24, 58, 100), white}
                         : ButtonLook{steel, steel_dark, Colour(20, 44, 76), white};
    }
    return {};
}

void button_face(Canvas& p, const Rect& r, const ButtonLook& look, bool hover, double radius) {
    // The hover halo fills the whole rectangle, while the face sits inside it, so the halo shows
    // as a soft rim around the face.
    if (hover) {
        p.set_pen(Pen::none());
        p.set_brush(look.top.with_alpha(90));
        p.draw_rounded_rect(r, radius + 1, radius + 1);
    }
    // The face is inset 1 pixel, and 1.5 at the bottom, leaving room for the shadow drawn 1.2
    // pixels lower.
    const Rect face_rect = r.adjusted(1, 1, -1, -1.5);
    p.set_pen(Pen::none());
    p.set_brush(Colour(0, 0, 0, 60));
    p.draw_rounded_rect(face_rect.translated(0, 1.2), radius, radius);
    p.set_brush(vertical(face_rect, look.top, look.bottom));
    p.set_pen(Pen(look.edge, 1));
    p.draw_rounded_rect(face_rect, radius, radius);
    // The gloss of the upper half.
    const Rect gloss = face_rect.adjusted(1.5, 1.5, -1.5, -face_rect.height / 2);
    Brush shine = Brush::linear(gloss.top_left(), gloss.bottom_left());
    shine.at(0, Colour(255, 255, 255, hover ? 120 : 90));
    shine.at(1, Colour(255, 255, 255, 10));
    p.set_pen(Pen::none());
    p.set_brush(shine);
    p.draw_rounded_rect(gloss, radius - 1.5, radius - 1.5);
    // A white inner ring on hover, 1 pixel inside the face, with its radius shrunk to match.
    if (hover) {
        p.set_brush(Brush::none());
        p.set_pen(Pen(Colour(255, 255, 255, 200), 1));
        p.draw_rounded_rect(face_rect.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

void button_text(Canvas& p, const Rect& r, std::string_view text, Colour colour, int pixel_size) {
    Font f = face(pixel_size, true);
    while (p.text_width(f, text) > r.width - 8 && f.pixel_size > 8) f.pixel_size -= 1;
    p.set_font(f);
    p.set_pen(Colour(0, 0, 0, 110));
    // A dark copy 1 pixel lower gives the caption a drop shadow.
    p.draw_text(r.translated(0, 1), canvas::AlignCentre, text);
    p.set_pen(colour);
    p.draw_text(r, canvas::AlignCentre, text);
}

// The weave: white lines rising at 45 degrees, 9 pixels apart (x + y a multiple of 9). The
// pattern repeats every 9 pixels both ways, so one tile drawn with its neighbours' lines, and
// repeated from the origin, covers any area at once.
Bitmap weave(canvas::Size size) {
    constexpr int PERIOD = 9;
    Bitmap tile(PERIOD, PERIOD);
    {
        const auto p = smooth_painter(tile);
        p->set_pen(Pen(Colour(255, 255, 255, 60), 1));
        // Lines with x + y = 9k for k = −1 to 3, each long enough to cross the whole tile. Drawing
        // the lines that only graze the tile keeps their antialiased fringes at its edges, so
        // neighbouring tiles join without seams.
        for (int k = -1; k <= 3; ++k) p->draw_line(Point{k * PERIOD - 2.0 * PERIOD, 2.0 * PERIOD}, Point{k * PERIOD + 2.0 * PERIOD, -2.0 * PERIOD});
    }
    Bitmap out(size.width, size.height);
    for (int y = 0; y < size.height; ++y) {
        // Since (x mod 9) + (y mod 9) differs from x + y by a multiple of 9, every line continues
        // from one tile into the next.
        for (int x = 0; x < size.width; ++x) out.set_pixel(x, y, tile.pixel(x % PERIOD, y % PERIOD));
    }
    return out;
}

}  // namespace

Bitmap main_background() {
    // An 800 by 600 body with three rounded corners and a square bottom-left. Whatever its shape
    // leaves less than half covered becomes the key after flattening.
    Bitmap layer(800, 600);
    {
        const auto painter = smooth_painter(layer);
        Canvas& p = *painter;
        const Rect body{0, 0, 800, 600};
        const Path shape = rounded(body, 18, 18, 18, 0);
        p.set_pen(Pen::none());
        p.set_brush(vertical(body, body_top, body_bottom));
        p.draw_path(shape);

        // A faint diagonal weave over the body.
        p.save();
        p.clip(shape);
        // The weave is clipped to the body, so it never shows in the cut-out corners.
        p.draw_bitmap(body, weave(layer.size()));
        p.restore();

        draw_hero(p, Rect{14, 14, 252, 436});

        // The tray of the folder row and of the finishing offers.
        card(p, Rect{14, 458, 420, 114}, 10, Colour(236, 240, 245), Colour(224, 230, 237), Colour(170, 182, 196));
        // A thin accent along the top of the tray.
        p.set_pen(Pen::none());
        p.set_brush(amber.with_alpha(210));
        // The accent lies on the tray card's top edge at y = 458.5, with its left end 16 pixels
        // inside the card.
        p.draw_rounded_rect(Rect{30, 458.5, 120, 2.5}, 1, 1);

        // The emblem in the free right column, faint.
        draw_emblem(p, Point{706, 300}, 62, Colour(60, 80, 100, 26), Colour(60, 80, 100, 22));

        // Footer line above the version and the site link.
        Brush rule = Brush::linear(Point{640, 0}, Point{790, 0});
        rule.at(0, Colour(64, 74, 86, 0));
        rule.at(0.3, Colour(64, 74, 86, 110));
        rule.at(1, Colour(64, 74, 86, 0));
        // The rule fades in from clear to alpha 110 at 30% of its 150 pixels, then out again to
        // clear.
        p.fill_rect(Rect{640, 553, 150, 1}, rule);

        // The body's edge.
        p.set_brush(Brush::none());
        p.set_pen(Pen(body_edge, 2));
        // The two outlines are inset 1 and 2.5 pixels, and their radii shrink by the same amounts
        // (17 and 15.5), so all the corners stay concentric with the body's.
        p.draw_path(rounded(body.adjusted(1, 1, -1, -1), 17, 17, 17, 0));
        p.set_pen(Pen(Colour(255, 255, 255, 190), 1));
        p.draw_path(rounded(body.adjusted(2.5, 2.5, -2.5, -2.5), 15.5, 15.5, 15.5, 0));
    }
    // Runs after the painter's block has closed, so the painting is done before the pixels are
    // turned into opaque colour or key.
    flatten_to_key(layer);
    return layer;
}

Bitmap strip_background() {
    Bitmap image(172, 600);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        const Rect panel{0, 0, 170, 600};
        // Only the right corners are rounded; the left edge is square.
        const Path shape = rounded(panel, 0, 18, 18, 0);
        p.set_pen(Pen::none());
        Brush across = Brush::linear(panel.top_left(), panel.top_right());
        across.at(0, graphite_dark);
        across.at(0.2, graphite);
        across.at(0.8, graphite);
        across.at(1, graphite_dark);
        p.set_brush(across);
        p.draw_path(shape);
        // Sprocket holes of a film strip along both edges.
        for (int y = 14; y < 590; y += 18) {
            for (double x : {5.0, 156.0}) {
                p.set_brush(Colour(12, 14, 18));
                p.draw_rounded_rect(Rect{x, static_cast<double>(y), 9, 10}, 2, 2);
                p.set_brush(Colour(255, 255, 255, 22));
                p.draw_rounded_rect(Rect{x, y + 8.0, 9, 2}, 1, 1);
            }
        }
        // Lighter wells behind the four screenshot slots.
        for (int top : {40, 175, 310, 445}) {
            p.set_brush(Colour(255, 255, 255, 14));
            p.set_pen(Pen(Colour(255, 255, 255, 26), 1));
            p.draw_rounded_rect(Rect{21.5, top - 3.5, 123, 123}, 6, 6);
        }
        p.set_brush(Brush::none());
        p.set_pen(Pen(Colour(12, 14, 18), 2));
        // Moving the left edge 2 pixels out puts the 2-pixel outline's left side at x = −3 to −1,
        // wholly off the image. Only the top, right and bottom are outlined.
        p.draw_path(rounded(panel.adjusted(-2, 1, -1, -1), 0, 17, 17, 0));
    }
    return image;
}

Bitmap field_frame() {
    Bitmap image(297, 33);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        const Rect r{1, 2, 295, 29};
        p.set_pen(Pen::none());
        p.set_brush(Colour(255, 255, 255, 150));
        // A translucent white copy one pixel lower shows under the frame as a light lower rim.
        p.draw_rounded_rect(r.translated(0, 1), 6, 6);
        p.set_brush(canvas::white);
        p.set_pen(Pen(Colour(138, 150, 164), 1));
        p.draw_rounded_rect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.set_pen(Pen(Colour(0, 0, 0, 28), 2));
        // A 2-pixel dark line just inside the top reads as an inset shadow.
        p.draw_line(Point{6, 4}, Point{290, 4});
        // A folder sign before the path.
        p.set_pen(Pen::none());
        // The darker tab is drawn first, and the body overlaps it, so only its top shows.
        p.set_brush(amber_dark);
        p.draw_rounded_rect(Rect{3.5, 11, 5, 3}, 1, 1);
        p.set_brush(amber);
        p.draw_rounded_rect(Rect{3.5, 12.5, 10, 8}, 1.5, 1.5);
    }
    return image;
}

Bitmap info_panel() {
    Bitmap image(188, 101);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        // The card fills the image except for a 1 to 3-pixel margin, which its shadow layers use.
        card(p, Rect{2, 1, 184, 97}, 8, Colour(255, 255, 255), Colour(238, 242, 247), Colour(176, 188, 202));
        p.set_pen(Pen::none());
        p.set_brush(steel);
        // A steel bar along the card's left edge.
        p.draw_rounded_rect(Rect{7, 5, 3, 89}, 1.5, 1.5);
    }
    return image;
}

Bitmap vehicle_panel() {
    Bitmap image(345, 145);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        card(p, Rect{2, 1, 341, 141}, 10, Colour(255, 255, 255), Colour(236, 240, 245), Colour(168, 180, 196));
        // The well of the vehicle's picture, which lies in it exactly (its control stands at 136, 17
        // of the panel and draws the picture from its top left corner).
        const Rect well{134.5, 15.5, 187, 115};
        p.set_brush(vertical(well, Colour(222, 228, 236), Colour(200, 208, 218)));
        p.set_pen(Pen(Colour(160, 172, 188), 1));
        p.draw_rounded_rect(well, 5, 5);
        draw_emblem(p, well.centre(), 30, Colour(120, 136, 156, 60), Colour(120, 136, 156, 50));
        // An accent under the heading.
        p.set_pen(Pen::none());
        p.set_brush(amber);
        // An amber underline under the panel's heading.
        p.draw_rounded_rect(Rect{34, 44, 86, 2}, 1, 1);
    }
    return image;
}

Bitmap name_panel() {
    Bitmap image(337, 41);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        card(p, Rect{2, 1, 333, 37}, 9, Colour(255, 255, 255), Colour(236, 240, 245), Colour(168, 180, 196));
        p.set_pen(Pen::none());
        p.set_brush(amber);
        // An amber bar along the card's left edge.
        p.draw_rounded_rect(Rect{6, 7, 3, 24}, 1.5, 1.5);
    }
    return image;
}

// button() takes its image size from here, so each Button value must be listed both here and in
// look_of. Any other value returns an empty size.
canvas::Size button_size(Button button) {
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

Bitmap button(Button which, std::string_view caption, bool hover) {
    const canvas::Size size = button_size(which);
    Bitmap image(size.width, size.height);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        const ButtonLook look = look_of(which, hover);
        const Rect r{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
        // Close gets a smaller corner radius (5) and caption (11 pixels); the rest use 7 and 13.
        button_face(p, r, look, hover, which == Button::Close ? 5 : 7);
        // Moving the text rectangle up 1 pixel centres the caption on the face, which sits above
        // the shadow.
        button_text(p, r.adjusted(0, -1, 0, -1), caption, look.text, which == Button::Close ? 11 : 13);
    }
    return image;
}

Bitmap change_button(bool hover) {
    Bitmap image(97, 25);
    {
        const auto painter = smooth_painter(image);
        // Idle it is light with ink text; on hover it turns steel with white text. Only the face
        // uses these colours here.
        const ButtonLook look = hover ? ButtonLook{Colour(90, 140, 200), steel_dark, Colour(20, 44, 76), canvas::white}
                                      : ButtonLook{Colour(244, 247, 250), Colour(208, 216, 226), Colour(140, 154, 172), ink};
        // The caption stands at the top of its label, as a label draws it: the face fits around it.
        button_face(*painter, Rect{0, 0, 97, 20}, look, hover, 10);
    }
    return image;
}

Bitmap arrow(bool up, bool hover) {
    Bitmap image(35, 33);
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        const ButtonLook look = hover ? ButtonLook{Colour(255, 205, 110), Colour(244, 142, 40), Colour(170, 84, 10), canvas::white}
                                      : ButtonLook{Colour(92, 104, 120), Colour(50, 60, 72), Colour(12, 14, 18), canvas::white};
        const Rect r{2, 1, 31, 31};
        p.set_pen(Pen::none());
        p.set_brush(Colour(0, 0, 0, 90));
        // A dark copy of the circle, 1.2 pixels lower, is its shadow.
        p.draw_ellipse(r.translated(0, 1.2));
        p.set_brush(vertical(r, look.top, look.bottom));
        p.set_pen(Pen(look.edge, 1));
        p.draw_ellipse(r);
        p.set_pen(Pen(Colour(255, 255, 255, hover ? 150 : 70), 1));
        p.set_brush(Brush::none());
        p.draw_ellipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        Path chevron;
        const Point c = r.centre();
        // d flips the chevron. With the centre at (17.5, 16.5), an up arrow has its ends at y = 20
        // and its tip at y = 12, so it points up.
        const double d = up ? -1 : 1;
        chevron.move_to({c.x - 8, c.y - 3.5 * d});
        chevron.line_to({c.x, c.y + 4.5 * d});
        chevron.line_to({c.x + 8, c.y - 3.5 * d});
        p.set_pen(Pen(look.text, 3.2, canvas::LineCap::Round, canvas::LineJoin::Round));
        p.draw_path(chevron);
    }
    return image;
}

Bitmap flag(Flag which) {
    Bitmap image(25, 17);
    // The flag starts white. A white stripe therefore only repeats the background, and a Flag
    // value not listed below leaves a white flag with its border.
    image.fill(canvas::white.argb());
    {
        const auto painter = canvas::paint_on(image);
        Canvas& p = *painter;
        const auto bands = [&](std::initializer_list<Colour> colours, bool vertical_bands) {
            const int n = static_cast<int>(colours.size());
            int i = 0;
            for (const Colour& c : colours) {
                if (vertical_bands) {
                    // Integer division puts every band edge on a whole pixel and hands out the
                    // remainder. Three bands across 25 are 8, 8 and 9 wide; three down 17 are 5, 6
                    // and 6 tall.
                    p.fill_rect(Rect{static_cast<double>(25 * i / n), 0, static_cast<double>(25 * (i + 1) / n - 25 * i / n), 17}, c);
                } else {
                    p.fill_rect(Rect{0, static_cast<double>(17 * i / n), 25, static_cast<double>(17 * (i + 1) / n - 17 * i / n)}, c);
                }
                ++i;
            }
        };
        switch (which) {
            case Flag::Russia: bands({canvas::white, Colour(0, 57, 166), Colour(213, 43, 30)}, false); break;
            case Flag::France: bands({Colour(0, 35, 149), canvas::white, Colour(237, 41, 57)}, true); break;
            case Flag::Italy: bands({Colour(0, 146, 70), canvas::white, Colour(206, 43, 55)}, true); break;
            case Flag::Germany: bands({canvas::black, Colour(221, 0, 0), Colour(255, 206, 0)}, false); break;
            case Flag::England: {
                // Only the diagonals are antialiased. The straight cross afterwards is filled with
                // antialiasing off, so its edges stay on whole pixels.
                p.set_antialiasing(true);
                p.fill_rect(Rect{0, 0, 25, 17}, Colour(1, 33, 105));
                p.set_pen(Pen(canvas::white, 4));
                p.draw_line(Point{0, 0}, Point{25, 17});
                p.draw_line(Point{25, 0}, Point{0, 17});
                p.set_pen(Pen(Colour(200, 16, 46), 1.3));
                p.draw_line(Point{0, 0}, Point{25, 17});
                p.draw_line(Point{25, 0}, Point{0, 17});
                p.set_antialiasing(false);
                // The white cross, 5 pixels wide, is drawn first, and the red cross, 3 wide, over
                // it, leaving a 1-pixel white border.
                p.fill_rect(Rect{10, 0, 5, 17}, canvas::white);
                p.fill_rect(Rect{0, 6, 25, 5}, canvas::white);
                p.fill_rect(Rect{11, 0, 3, 17}, Colour(200, 16, 46));
                p.fill_rect(Rect{0, 7, 25, 3}, Colour(200, 16, 46));
                break;
            }
        }
        p.set_pen(Colour(0, 0, 0, 90));
        p.set_brush(Brush::none());
        // A translucent dark outline around the flag, drawn after every flag so each has the same
        // edge.
        p.draw_rect(Rect{0, 0, 24, 16});
    }
    return image;
}

Bitmap check_box(canvas::Size size, bool checked, bool hover) {
    Bitmap image(size.width, size.height);
    // A zero-sized request returns the empty bitmap without opening a painter on it.
    if (image.empty()) return image;
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        // The box is inset 1.5 pixels, so its 1-pixel outline has room for antialiasing inside the
        // image.
        const Rect r = Rect{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)}.adjusted(1.5, 1.5, -1.5, -1.5);
        p.set_brush(vertical(r, canvas::white, Colour::from_argb(colour::silver).lighter(hover ? 112 : 104)));
        p.set_pen(Pen(hover ? amber_dark : Colour(120, 132, 148), 1));
        p.draw_rounded_rect(r, 3, 3);
        if (checked) {
            Path tick;
            // The tick runs from 20% of the width down to a corner at 42%, then up to 80%. Each
            // point is placed in proportion, so it scales with any requested size.
            tick.move_to({r.left() + r.width * 0.2, r.top() + r.height * 0.52});
            tick.line_to({r.left() + r.width * 0.42, r.top() + r.height * 0.74});
            tick.line_to({r.left() + r.width * 0.8, r.top() + r.height * 0.26});
            p.set_brush(Brush::none());
            p.set_pen(Pen(amber_dark, 2.4, canvas::LineCap::Round, canvas::LineJoin::Round));
            p.draw_path(tick);
        }
    }
    return image;
}

Bitmap frame_template(int k) {
    // Alpha of the four bands, from the picture outwards.
    static constexpr std::array<int, 4> top{131, 100, 61, 29};
    static constexpr std::array<int, 4> left{130, 99, 60, 28};
    static constexpr std::array<int, 6> right{151, 137, 113, 74, 38, 16};
    static constexpr std::array<int, 6> bottom{150, 137, 111, 73, 37, 15};
    // Where two bands meet their product fades to the outer corner; the band ends ramp from the
    // corner's strength to the band's own, so the ring has no seams.
    constexpr double blend = 197.0;
    // Samples at pixel centres: (i + 0.5) / n never reaches either end. Over 6 pixels the first
    // step gets from + (to − from) / 12.
    const auto ramp = [](int i, int n, double from, double to) { return from + (to - from) * (i + 0.5) / n; };
    // Pieces 1 to 16 of the frame, by rows. Pieces 1 to 5 run along the top: corner, ramp, 1-pixel
    // stretch, ramp, corner. Pieces 6 and 7 are the side ramps below the top, 8 and 9 the 1-pixel
    // side stretches, 10 and 11 the side ramps above the bottom, and 12 to 16 run along the
    // bottom. Entry 0 only makes the index match k.
    static constexpr std::array<canvas::Size, 17> sizes{{{0, 0}, {4, 4}, {6, 4}, {1, 4}, {4, 4}, {6, 4}, {4, 6}, {6, 6}, {4, 1},
                                                         {6, 1}, {4, 4}, {6, 5}, {4, 6}, {6, 6}, {1, 6}, {4, 6}, {6, 6}}};
    // Any k outside 1 to 16 returns an empty Bitmap.
    if (k < 1 || k > 16) return {};
    const canvas::Size s = sizes[static_cast<std::size_t>(k)];
    Bitmap image(s.width, s.height);
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            double a = 0;
            const auto idx = [](int v) { return static_cast<std::size_t>(v); };
            switch (k) {
                // Tables are indexed from the picture outwards: the top and left pieces use 3 − y
                // and 3 − x, the right and bottom pieces x and y. At (3, 3) corner 1 gives 131 ×
                // 130 / 197 ≈ 86.45, stored as 86.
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
            // Black: the premultiplied pixel is its alpha alone.
            image.set_pixel(x, y, static_cast<canvas::Argb>(std::clamp(static_cast<int>(std::lround(a)), 0, 255)) << 24);
        }
    }
    return image;
}

Bitmap preview_background() {
    Bitmap image(794, 592);
    {
        const auto painter = smooth_painter(image);
        const Rect r{0, 0, 794, 592};
        // The corners lie about 495 pixels from the centre, inside the 520-pixel radius, so even
        // they stop short of the darkest stop.
        Brush g = Brush::radial(r.centre(), 520);
        g.at(0, Colour(44, 52, 62));
        g.at(1, Colour(14, 17, 22));
        painter->fill_rect(r, g);
    }
    return image;
}

Bitmap preview_border() {
    constexpr double outer_radius = 16;
    Bitmap layer(800, 600);
    {
        const auto painter = smooth_painter(layer);
        Canvas& p = *painter;
        // The inner outline is inset 4 pixels with radius 12, against the outer radius of 16, so
        // the band is 4 pixels wide all round.
        const Path inner = rounded(Rect{4, 4, 792, 592}, 12, 12, 12, 12);
        // The ring between the outer outline and the inner one: the inner subpath is a hole.
        Path ring = rounded(Rect{0, 0, 800, 600}, outer_radius, outer_radius, outer_radius, outer_radius);
        ring.add_path(inner);
        p.set_pen(Pen::none());
        p.set_brush(vertical(Rect{0, 0, 800, 600}, graphite, graphite_dark));
        p.draw_path(ring);
        p.set_brush(Brush::none());
        p.set_pen(Pen(Colour(255, 255, 255, 40), 1));
        p.draw_path(inner);
    }
    // Outside the rounded corners the preview is cut out of the window; inside it is clear. Only
    // the 16-pixel corner squares reach outside: there a pixel is outside when its centre lies
    // further than the radius from its corner's centre.
    const auto corner_centre = [&](int v, int length) { return v < 16 ? outer_radius : length - outer_radius; };
    for (int y = 0; y < 600; ++y) {
        // Rows 16 to 583 are skipped, and the jump below skips columns 16 to 783, so only the four
        // 16-pixel corner squares are visited.
        if (y >= 16 && y < 584) continue;
        for (int x = 0; x < 800; ++x) {
            if (x == 16) x = 784;
            // Pixel centres are measured against the corner's arc centre. (0, 0) lies at (−15.5,
            // −15.5), squared distance 480.5 > 256, and becomes the key; (5, 5) lies at (−10.5,
            // −10.5), 220.5, and is kept. The cut is all or nothing, with no partial coverage.
            const double dx = x + 0.5 - corner_centre(x, 800), dy = y + 0.5 - corner_centre(y, 600);
            if (dx * dx + dy * dy > outer_radius * outer_radius) layer.set_pixel(x, y, KEY_COLOUR);
        }
    }
    return layer;
}

Bitmap preview_edge() {
    Bitmap image(8, 600);
    {
        const auto painter = canvas::paint_on(image);
        // A 4-pixel column from y = 16 to 584, matching the straight part of the border between
        // its 16-pixel corners.
        painter->fill_rect(Rect{0, 16, 4, 568}, graphite_dark);
    }
    return image;
}

Bitmap window_icon(int size) {
    Bitmap image(size, size);
    // A zero size returns the empty bitmap without painting.
    if (image.empty()) return image;
    {
        const auto painter = smooth_painter(image);
        Canvas& p = *painter;
        const Rect r{0, 0, static_cast<double>(size), static_cast<double>(size)};
        p.set_pen(Pen::none());
        Brush g = Brush::linear(r.top_left(), r.bottom_left());
        g.at(0, Colour(86, 48, 110));
        g.at(1, Colour(236, 120, 70));
        p.set_brush(g);
        // The square is inset 1 pixel, with corners 20% of the size. For 32 pixels the radius is
        // 6.4.
        p.draw_rounded_rect(r.adjusted(1, 1, -1, -1), size * 0.2, size * 0.2);
        // The emblem's radius is 42% of the size: 13.44 pixels for a 32-pixel icon, with a ring
        // pen of about 1.6.
        draw_emblem(p, r.centre(), size * 0.42, Colour(255, 236, 170), Colour(255, 255, 255));
    }
    return image;
}

}  // namespace vetrolet::skin
