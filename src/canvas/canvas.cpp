/*
 * Provides colour shading, outline building, gradient stops and the shape helpers shared by every
 * painter. Colour::darker and lighter go through a whole-number HSV form (hsv_of, then colour_of),
 * so every step rounds the same way. Path keeps only moves, lines, cubics and closes. quad_to,
 * arc_to and the add_ shapes turn everything else into cubics, cutting arcs into pieces of at most
 * 90 degrees, and bounds() includes each curve's extremes. Canvas keeps pen, brush and font on its
 * own save stack beside the painter's, and its draw_ helpers build a Path and pass it to the
 * painter's virtual fill_path, stroke_path or draw_path.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vetrolet::canvas {

namespace {

// Hue, saturation and value as whole numbers, the way the shading of darker() and lighter() has
// always been computed for this skin: channels widened to 16 bits, hue in hundredths of a degree
// (-1 for a grey), saturation and value 0 ... 65535, each step rounded as it goes.
struct Hsv {
    long hue = -1, saturation = 0, value = 0;
};

// Dividing by 257 maps the 16-bit range back exactly, as 255 * 257 is 65535; for example, 25700
// gives 100.
int narrow(long wide) { return static_cast<int>(std::lround(static_cast<double>(wide) / 257)); }  // 0 ... 65535 to 0 ... 255

Hsv hsv_of(Colour c) {
    // c.red * 257 / 65535 equals c.red / 255: each channel becomes a fraction of 1.
    const float r = c.red * 257 / 65535.0f, g = c.green * 257 / 65535.0f, b = c.blue * 257 / 65535.0f;
    const float high = std::max({r, g, b}), low = std::min({r, g, b}), span = high - low;
    Hsv hsv;
    hsv.value = std::lround(high * 65535);
    // A grey keeps the defaults, hue -1 and saturation 0.
    if (span == 0) return hsv;
    hsv.saturation = std::lround(span / high * 65535);
    // The hue is measured in sixths of the circle from whichever channel is highest (red wins
    // ties), then converted to degrees; negative results wrap, so -9.5 degrees becomes 350.5,
    // stored as 35050 hundredths.
    float hue = high == r ? (g - b) / span : high == g ? 2 + (b - r) / span : 4 + (r - g) / span;
    hue *= 60;
    if (hue < 0) hue += 360;
    hsv.hue = std::lround(hue * 100);
    return hsv;
}

Colour colour_of(const Hsv& hsv, int alpha) {
    if (hsv.saturation == 0 || hsv.hue < 0) {
        const int grey = narrow(hsv.value);
        return Colour(grey, grey, grey, alpha);
    }
    // Hundredths over 6000 give the sector 0 ... 6; a hue rounded up to 36000 would give sector 6,
    // which has no case, so it wraps to 0.
    const float h = hsv.hue == 36000 ? 0.0f : static_cast<float>(hsv.hue) / 6000.0f;
    const float s = static_cast<float>(hsv.saturation) / 65535.0f;
    const float v = static_cast<float>(hsv.value) / 65535.0f;
    // i picks the sector and f the position within it; p, q and t are the HSV intermediate
    // channels, and the default case is sector 0.
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r = v, g = t, b = p;
    switch (i) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
    }
    // Each float goes back through 16 bits and narrow(), the same way the channels came in.
    const auto byte = [](float x) { return narrow(std::lround(x * 65535)); };
    return Colour(byte(r), byte(g), byte(b), alpha);
}

Point on_ellipse(const Rect& box, double degrees) {
    // y is subtracted because angles count counter-clockwise while y grows downward: 90 degrees is
    // the top of the box.
    const double a = degrees * std::numbers::pi / 180;
    return {box.centre().x + box.width / 2 * std::cos(a), box.centre().y - box.height / 2 * std::sin(a)};
}

// The extremes of one coordinate of a cubic between its ends, into low and high.
void cubic_extremes(double p0, double p1, double p2, double p3, double& low, double& high) {
    // The derivative's roots: a t^2 + b t + c = 0.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    const auto value = [&](double t) {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    const auto consider = [&](double t) {
        // Only turning points strictly inside the curve count; bounds() adds the end points
        // itself.
        if (t <= 0 || t >= 1) return;
        low = std::min(low, value(t));
        high = std::max(high, value(t));
    };
    // With no quadratic term the derivative is linear, with one root at -c / b, or none when b
    // vanishes too.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) consider(-c / b);
        return;
    }
    const double d = b * b - 4 * a * c;
    // With no real root the coordinate runs monotonically between the ends, which already bound
    // it.
    if (d < 0) return;
    consider((-b + std::sqrt(d)) / (2 * a));
    consider((-b - std::sqrt(d)) / (2 * a));
}

}  // namespace

Colour Colour::darker(int factor) const {
    // Zero and negative factors leave the colour unchanged. Factors below 100 switch to lighter()
    // with the reciprocal, so darker(50) becomes lighter(200); 10000 / factor is then at least
    // 101, so the call cannot bounce back.
    if (factor <= 0) return *this;
    if (factor < 100) return lighter(10000 / factor);
    Hsv hsv = hsv_of(*this);
    // For example, darker(200) of a colour whose highest channel is 200 takes the value 51400 to
    // 25700, which narrows back to 100.
    hsv.value = hsv.value * 100 / factor;
    return colour_of(hsv, alpha);
}

Colour Colour::lighter(int factor) const {
    if (factor <= 0) return *this;
    // The mirror of darker(): lighter(50) becomes darker(200).
    if (factor < 100) return darker(10000 / factor);
    Hsv hsv = hsv_of(*this);
    hsv.value = hsv.value * factor / 100;
    // A value past the top is spent from saturation, moving toward white. lighter(150) of pure red
    // gives a value of 98302, so saturation drops by 32767 to 32768 and the result is (255, 127,
    // 127).
    if (hsv.value > 65535) {
        hsv.saturation = std::max(0L, hsv.saturation - (hsv.value - 65535));
        hsv.value = 65535;
    }
    return colour_of(hsv, alpha);
}

Colour Colour::mixed(Colour other, double t) const {
    // Alpha is not mixed; t outside 0 ... 1 extrapolates, and the Colour constructor clamps each
    // channel to 0 ... 255.
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return Colour(mix(red, other.red), mix(green, other.green), mix(blue, other.blue), alpha);
}

void Path::move_to(Point p) {
    elements_.push_back({Element::Kind::Move, p, {}, {}});
    current_ = start_ = p;
}

void Path::line_to(Point p) {
    // A path begun without a move starts at the origin; cubic_to does the same.
    if (elements_.empty()) move_to({0, 0});
    elements_.push_back({Element::Kind::Line, p, {}, {}});
    current_ = p;
}

void Path::cubic_to(Point c1, Point c2, Point end) {
    if (elements_.empty()) move_to({0, 0});
    elements_.push_back({Element::Kind::Cubic, end, c1, c2});
    current_ = end;
}

void Path::quad_to(Point control, Point end) {
    const Point from = current_;
    // A quadratic becomes the cubic whose controls lie two thirds of the way from each end to the
    // quadratic's control point; on an empty path it starts from the origin.
    cubic_to(from + (control - from) * (2.0 / 3), end + (control - end) * (2.0 / 3), end);
}

void Path::arc_to(const Rect& box, double start, double sweep) {
    const Point first = on_ellipse(box, start);
    // Starts a new subpath after a close or on an empty path; otherwise joins the arc with a
    // straight line, unless the path already ends at the arc's start.
    if (elements_.empty() || elements_.back().kind == Element::Kind::Close) {
        move_to(first);
    } else if (!(current_ == first)) {
        line_to(first);
    }
    // Pieces of at most 90 degrees, each one cubic.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 90 - 1e-9)));
    const double step = sweep / pieces;
    // k is the tangent length of a cubic arc for this step, about 0.5523 for 90 degrees; it takes
    // the step's sign, so the controls follow the direction of the sweep.
    const double k = 4.0 / 3 * std::tan(step * std::numbers::pi / 180 / 4);
    const double rx = box.width / 2, ry = box.height / 2;
    const Point c = box.centre();
    for (int i = 0; i < pieces; ++i) {
        const double a0 = (start + step * i) * std::numbers::pi / 180;
        const double a1 = (start + step * (i + 1)) * std::numbers::pi / 180;
        const Point p0{c.x + rx * std::cos(a0), c.y - ry * std::sin(a0)};
        const Point p3{c.x + rx * std::cos(a1), c.y - ry * std::sin(a1)};
        // The controls sit along the tangents at each end, scaled by the two radii, so the pieces
        // follow an ellipse rather than a circle.
        const Point c1{p0.x - k * rx * std::sin(a0), p0.y - k * ry * std::cos(a0)};
        const Point c2{p3.x + k * rx * std::sin(a1), p3.y + k * ry * std::cos(a1)};
        cubic_to(c1, c2, p3);
    }
}

void Path::arc_move_to(const Rect& box, double angle) { move_to(on_ellipse(box, angle)); }

void Path::close() {
    // Closing an empty path, or closing twice, adds nothing. The Close element stores the
    // subpath's start, so bounds() and translated() treat it like any other point.
    if (elements_.empty() || elements_.back().kind == Element::Kind::Close) return;
    elements_.push_back({Element::Kind::Close, start_, {}, {}});
    current_ = start_;
}

void Path::add_rect(const Rect& r) {
    move_to(r.top_left());
    line_to(r.top_right());
    line_to(r.bottom_right());
    line_to(r.bottom_left());
    close();
}

void Path::add_rounded_rect(const Rect& r, double rx, double ry) {
    // Radii are capped at half the sides, and a zero or negative radius in either direction gives
    // a plain rectangle.
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    if (rx <= 0 || ry <= 0) {
        add_rect(r);
        return;
    }
    const double w = 2 * rx, h = 2 * ry;
    // Corners run clockwise on the screen from the left end of the top-left corner, each a -90
    // degree arc; arc_to draws the straight sides between them as lines.
    arc_move_to({r.x, r.y, w, h}, 180);
    arc_to({r.x, r.y, w, h}, 180, -90);
    arc_to({r.right() - w, r.y, w, h}, 90, -90);
    arc_to({r.right() - w, r.bottom() - h, w, h}, 0, -90);
    arc_to({r.x, r.bottom() - h, w, h}, 270, -90);
    close();
}

void Path::add_ellipse(const Rect& box) {
    arc_move_to(box, 0);
    // A sweep of -360 gives four 90-degree cubics running clockwise on the screen.
    arc_to(box, 0, -360);
    close();
}

void Path::add_polygon(const std::vector<Point>& points) {
    if (points.empty()) return;
    move_to(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) line_to(points[i]);
}

void Path::add_path(const Path& other) {
    // Replays through the public calls, so current_ and start_ follow, and a Close in other
    // returns to the start of the subpath as replayed here.
    for (const Element& e : other.elements_) {
        switch (e.kind) {
        case Element::Kind::Move: move_to(e.to); break;
        case Element::Kind::Line: line_to(e.to); break;
        case Element::Kind::Cubic: cubic_to(e.c1, e.c2, e.to); break;
        case Element::Kind::Close: close(); break;
        }
    }
}

Rect Path::bounds() const {
    // An empty path gives the zero rectangle.
    if (elements_.empty()) return {};
    // Starts at the first point and grows with every element's end point, Close elements included,
    // and with each cubic's interior extremes measured from the previous end.
    double left = elements_.front().to.x, right = left, top = elements_.front().to.y, bottom = top;
    Point from = elements_.front().to;
    for (const Element& e : elements_) {
        if (e.kind == Element::Kind::Cubic) {
            cubic_extremes(from.x, e.c1.x, e.c2.x, e.to.x, left, right);
            cubic_extremes(from.y, e.c1.y, e.c2.y, e.to.y, top, bottom);
        }
        left = std::min(left, e.to.x);
        right = std::max(right, e.to.x);
        top = std::min(top, e.to.y);
        bottom = std::max(bottom, e.to.y);
        from = e.to;
    }
    return {left, top, right - left, bottom - top};
}

Path Path::translated(double dx, double dy) const {
    Path moved = *this;
    const Point by{dx, dy};
    // Every stored point moves, including the unused control points of non-cubic elements.
    for (Element& e : moved.elements_) {
        e.to = e.to + by;
        e.c1 = e.c1 + by;
        e.c2 = e.c2 + by;
    }
    moved.current_ = current_ + by;
    moved.start_ = start_ + by;
    return moved;
}

Brush Brush::linear(Point from, Point to, std::vector<GradientStop> stops) {
    Brush brush;
    brush.kind = Kind::Linear;
    brush.start = from;
    brush.end = to;
    // Stops go through at(), so they may arrive in any order: {0.5 red, 0 blue, 0.5 green} ends as
    // 0 blue, 0.5 green.
    for (const GradientStop& stop : stops) brush.at(stop.at, stop.colour);
    return brush;
}

Brush Brush::radial(Point centre, double radius, Point focal, std::vector<GradientStop> stops) {
    Brush brush;
    brush.kind = Kind::Radial;
    brush.centre = centre;
    brush.radius = radius;
    brush.focal = focal;
    for (const GradientStop& stop : stops) brush.at(stop.at, stop.colour);
    return brush;
}

Brush& Brush::at(double position, Colour c) {
    // Out-of-range positions are pinned to the ends: -0.2 becomes 0.
    position = std::clamp(position, 0.0, 1.0);
    // A stop at a position already taken replaces it, as QGradient::setColorAt does.
    const auto place = std::lower_bound(stops.begin(), stops.end(), position,
                                        [](const GradientStop& stop, double at) { return stop.at < at; });
    if (place != stops.end() && place->at == position) {
        place->colour = c;
    } else {
        stops.insert(place, GradientStop{position, c});
    }
    return *this;
}

Bitmap::Bitmap(int w, int h)
    : width(std::max(0, w)), height(std::max(0, h)),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {
    // Negative sizes count as 0, and a bitmap without pixels is 0 by 0, so Bitmap(5, 0) ends with
    // width 0 too.
    if (pixels.empty()) width = height = 0;
}

void Bitmap::fill(Argb argb) { std::fill(pixels.begin(), pixels.end(), argb); }

void Canvas::save() {
    // Canvas keeps pen, brush and font itself and pushes the painter's state in the same call, so
    // the two stacks stay paired.
    saved_.push_back({pen_, brush_, font_});
    save_painter();
}

void Canvas::restore() {
    // A restore() without a matching save() does nothing and does not reach the painter either.
    if (saved_.empty()) return;
    pen_ = saved_.back().pen;
    brush_ = saved_.back().brush;
    font_ = saved_.back().font;
    saved_.pop_back();
    restore_painter();
}

void Canvas::draw_line(Point a, Point b) {
    Path path;
    path.move_to(a);
    path.line_to(b);
    stroke_path(path, pen_);
}

void Canvas::draw_polyline(const std::vector<Point>& points) {
    // Fewer than two points draw nothing.
    if (points.size() < 2) return;
    Path path;
    path.move_to(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.line_to(points[i]);
    stroke_path(path, pen_);
}

void Canvas::draw_polygon(const std::vector<Point>& points) {
    Path path;
    path.add_polygon(points);
    path.close();
    draw_path(path);
}

void Canvas::draw_rect(const Rect& r) {
    Path path;
    path.add_rect(r);
    draw_path(path);
}

void Canvas::draw_rounded_rect(const Rect& r, double rx, double ry) {
    Path path;
    path.add_rounded_rect(r, rx, ry);
    draw_path(path);
}

void Canvas::draw_ellipse(const Rect& box) {
    Path path;
    path.add_ellipse(box);
    draw_path(path);
}

void Canvas::draw_arc(const Rect& box, double start, double sweep) {
    Path path;
    path.arc_move_to(box, start);
    path.arc_to(box, start, sweep);
    stroke_path(path, pen_);
}

void Canvas::draw_chord(const Rect& box, double start, double sweep) {
    Path path;
    path.arc_move_to(box, start);
    path.arc_to(box, start, sweep);
    path.close();
    draw_path(path);
}

void Canvas::draw_point(Point p) {
    if (pen_.style == LineStyle::None) return;
    // The half side is at least 0.5, so a width-0 pen still marks a one-pixel dot. A round cap
    // gives a circle and any other cap a square, filled in the pen's colour.
    const double half = std::max(pen_.width, 1.0) / 2;
    Path dot;
    if (pen_.cap == LineCap::Round) {
        dot.add_ellipse(p, half, half);
    } else {
        dot.add_rect({p.x - half, p.y - half, 2 * half, 2 * half});
    }
    fill_path(dot, Brush(pen_.colour));
}

void Canvas::fill_rect(const Rect& r, const Brush& brush) {
    Path path;
    path.add_rect(r);
    fill_path(path, brush);
}

}  // namespace vetrolet::canvas
