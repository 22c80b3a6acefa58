#pragma once

// The drawing seam of the skin: the pictures of the windows and of the 262 vehicles are drawn
// once, against this small interface, and each system implements it with its own painter
// (QPainter on Linux, GDI+ on Windows). The two need not give the same pixels, only the same
// drawings.
//
// Coordinates are pixels, x to the right and y down, in doubles; a pixel's centre is at +0.5.
// Angles are degrees, counter-clockwise on the screen (as Qt counts them), 0 at three o'clock.
// Colours are straight (not premultiplied) 8-bit RGBA; a Bitmap keeps premultiplied ARGB.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vetrolet::canvas {

// 0xAARRGGBB, as the skin's colour constants are written.
using Argb = std::uint32_t;

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    constexpr Colour() = default;
    constexpr Colour(int r, int g, int b, int a = 255)
        : red(clamp(r)), green(clamp(g)), blue(clamp(b)), alpha(clamp(a)) {}
    static constexpr Colour from_argb(Argb argb) {
        return Colour(static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
                      static_cast<int>(argb & 0xff), static_cast<int>(argb >> 24));
    }
    constexpr Argb argb() const {
        return (Argb{alpha} << 24) | (Argb{red} << 16) | (Argb{green} << 8) | Argb{blue};
    }
    constexpr Colour with_alpha(int a) const { return Colour(red, green, blue, a); }
    // As Qt's QColor::darker and lighter: the HSV value divided or multiplied by factor / 100
    // (lighter takes saturation away once the value reaches the top).
    Colour darker(int factor = 200) const;
    Colour lighter(int factor = 150) const;
    // The HSL lightness, 0 ... 255: the mean of the highest and the lowest channel, a half rounded up.
    constexpr int lightness() const {
        const int high = red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
        const int low = red < green ? (red < blue ? red : blue) : (green < blue ? green : blue);
        return (high + low + 1) / 2;
    }
    // The straight mix of two colours: t = 0 gives this, t = 1 gives other; alpha is this one's.
    Colour mixed(Colour other, double t) const;

    friend constexpr bool operator==(Colour, Colour) = default;

private:
    static constexpr std::uint8_t clamp(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
};

inline constexpr Colour black{0, 0, 0};
inline constexpr Colour white{255, 255, 255};
inline constexpr Colour transparent{0, 0, 0, 0};

struct Point {
    double x = 0, y = 0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }
    friend constexpr Point operator/(Point a, double k) { return {a.x / k, a.y / k}; }
    friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
    int width = 0, height = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

// A rectangle by its top left corner and its size; right() and bottom() are x + width and
// y + height (where QRectF has them, not QRect).
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;

    constexpr double left() const { return x; }
    constexpr double top() const { return y; }
    constexpr double right() const { return x + width; }
    constexpr double bottom() const { return y + height; }
    constexpr Point top_left() const { return {x, y}; }
    constexpr Point top_right() const { return {x + width, y}; }
    constexpr Point bottom_left() const { return {x, y + height}; }
    constexpr Point bottom_right() const { return {x + width, y + height}; }
    constexpr Point centre() const { return {x + width / 2, y + height / 2}; }
    // Each edge moved by its amount, as QRectF::adjusted: (left, top, right, bottom).
    constexpr Rect adjusted(double dl, double dt, double dr, double db) const {
        return {x + dl, y + dt, width - dl + dr, height - dt + db};
    }
    constexpr Rect translated(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    static constexpr Rect around(Point centre, double rx, double ry) { return {centre.x - rx, centre.y - ry, 2 * rx, 2 * ry}; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

// An outline of straight lines and cubic Bézier curves in subpaths; quadratic curves, arcs,
// rectangles, rounded rectangles and ellipses are kept as cubics, so that every painter draws the
// same outline. Filled by the odd-even rule.
class Path {
public:
    struct Element {
        enum class Kind : std::uint8_t { Move, Line, Cubic, Close };
        Kind kind = Kind::Move;
        Point to;        // Move, Line, Cubic: the end point
        Point c1, c2;    // Cubic: the control points
    };

    void move_to(Point p);
    void line_to(Point p);
    void cubic_to(Point c1, Point c2, Point end);
    void quad_to(Point control, Point end);
    // Continues with a line to the arc's start and the arc of the ellipse inscribed in `box`,
    // from `start` degrees through `sweep` degrees (negative: clockwise on the screen).
    void arc_to(const Rect& box, double start, double sweep);
    // Moves to the point at `angle` degrees on the ellipse inscribed in `box`.
    void arc_move_to(const Rect& box, double angle);
    void close();

    void add_rect(const Rect& r);
    void add_rounded_rect(const Rect& r, double rx, double ry);
    // Clockwise on the screen from three o'clock, where a dashed pen starts.
    void add_ellipse(const Rect& box);
    void add_ellipse(Point centre, double rx, double ry) { add_ellipse(Rect::around(centre, rx, ry)); }
    void add_polygon(const std::vector<Point>& points);  // left open: close() makes it a closed outline
    void add_path(const Path& other);

    bool empty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    Point current() const { return current_; }
    // The smallest rectangle holding the outline (curves' extremes included).
    Rect bounds() const;
    // The same outline moved.
    Path translated(double dx, double dy) const;

private:
    std::vector<Element> elements_;
    Point current_;
    Point start_;
};

struct GradientStop {
    double at = 0;  // 0 ... 1
    Colour colour;
};

enum class LineCap : std::uint8_t { Flat, Square, Round };
enum class LineJoin : std::uint8_t { Miter, Bevel, Round };
enum class LineStyle : std::uint8_t { None, Solid, Dash, Dot };

// How outlines are stroked; the defaults are QPen's. Width 0 is a one-pixel line whatever the
// transform.
struct Pen {
    Colour colour = black;
    double width = 1;
    LineStyle style = LineStyle::Solid;
    LineCap cap = LineCap::Square;
    LineJoin join = LineJoin::Bevel;

    Pen() = default;
    Pen(Colour c, double w = 1, LineCap cp = LineCap::Square, LineJoin j = LineJoin::Bevel)
        : colour(c), width(w), cap(cp), join(j) {}
    static Pen none() {
        Pen pen;
        pen.style = LineStyle::None;
        return pen;
    }
};

// How areas are filled: nothing, one colour, or a gradient padded beyond its ends.
struct Brush {
    enum class Kind : std::uint8_t { None, Solid, Linear, Radial };
    Kind kind = Kind::None;
    Colour colour;                     // Solid
    Point start, end;                  // Linear: where stop 0 and stop 1 lie
    Point centre, focal;               // Radial: the circle's centre and where stop 0 lies
    double radius = 0;                 // Radial
    std::vector<GradientStop> stops;   // Linear, Radial; in order of `at`

    Brush() = default;
    Brush(Colour c) : kind(Kind::Solid), colour(c) {}  // NOLINT: a colour is a brush, as in Qt
    static Brush none() { return {}; }
    static Brush linear(Point from, Point to, std::vector<GradientStop> stops = {});
    static Brush radial(Point centre, double radius, Point focal, std::vector<GradientStop> stops = {});
    static Brush radial(Point centre, double radius, std::vector<GradientStop> stops = {}) {
        return radial(centre, radius, centre, std::move(stops));
    }
    // Adds a stop; stops are kept in order of `at`.
    Brush& at(double position, Colour c);
};

// A font by family, pixel height of the em and weight. The painter chooses its own stand-in for
// a family it lacks.
struct Font {
    std::string family = "Liberation Sans";
    double pixel_size = 12;
    bool bold = false;
    double letter_spacing = 100;  // percent of the normal spacing
    bool full_hinting = false;    // glyphs fitted to whole pixels, where the painter can
};

struct FontMetrics {
    double ascent = 0, descent = 0, height = 0;
};

// Where text sits in its box.
enum Align : unsigned {
    AlignLeft = 0x1,
    AlignRight = 0x2,
    AlignHCentre = 0x4,
    AlignTop = 0x20,
    AlignBottom = 0x40,
    AlignVCentre = 0x80,
    AlignCentre = AlignHCentre | AlignVCentre,
};

// A picture in memory: premultiplied ARGB, one 32-bit word a pixel, rows top to bottom without
// padding. An empty bitmap has no pixels.
struct Bitmap {
    int width = 0, height = 0;
    std::vector<Argb> pixels;

    Bitmap() = default;
    // Every pixel transparent.
    Bitmap(int w, int h);
    bool empty() const { return pixels.empty(); }
    Size size() const { return {width, height}; }
    Argb pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    void set_pixel(int x, int y, Argb argb) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = argb;
    }
    void fill(Argb argb);
};

// A painter on one bitmap. State changes (pen, brush, font, transform, clip, antialiasing) last
// until changed or until the restore() of an earlier save().
class Canvas {
public:
    virtual ~Canvas() = default;

    // Keeps the state (pen, brush, font, transform, clip, antialiasing) for the matching restore().
    void save();
    void restore();
    virtual void translate(double dx, double dy) = 0;
    virtual void rotate(double degrees) = 0;  // clockwise on the screen, as QPainter::rotate
    virtual void scale(double sx, double sy) = 0;
    // Drawing is kept inside `path` (in the current transform), replacing any earlier clip.
    virtual void clip(const Path& path) = 0;
    virtual void set_antialiasing(bool on) = 0;

    void set_pen(const Pen& pen) { pen_ = pen; }
    void set_pen(Colour colour) { pen_ = Pen(colour); }
    void set_brush(const Brush& brush) { brush_ = brush; }
    void set_font(const Font& font) { font_ = font; }
    const Pen& pen() const { return pen_; }
    const Brush& brush() const { return brush_; }
    const Font& font() const { return font_; }

    // Fills with the brush, then strokes with the pen.
    virtual void draw_path(const Path& path) = 0;
    virtual void fill_path(const Path& path, const Brush& brush) = 0;
    virtual void stroke_path(const Path& path, const Pen& pen) = 0;
    // The text in the pen's colour and the font, placed in `box` by `align`, on one line.
    virtual void draw_text(const Rect& box, unsigned align, std::string_view utf8) = 0;
    // The text with its baseline starting at `baseline`.
    virtual void draw_text(Point baseline, std::string_view utf8) = 0;
    virtual double text_width(const Font& font, std::string_view utf8) = 0;
    virtual FontMetrics metrics(const Font& font) = 0;
    // `picture` scaled into `target` (smoothly when antialiasing).
    virtual void draw_bitmap(const Rect& target, const Bitmap& picture) = 0;

    // Shapes drawn as their paths.
    void draw_line(Point a, Point b);
    void draw_line(double x1, double y1, double x2, double y2) { draw_line({x1, y1}, {x2, y2}); }
    void draw_polyline(const std::vector<Point>& points);
    void draw_polygon(const std::vector<Point>& points);
    void draw_rect(const Rect& r);
    void draw_rounded_rect(const Rect& r, double rx, double ry);
    void draw_ellipse(const Rect& box);
    void draw_ellipse(Point centre, double rx, double ry) { draw_ellipse(Rect::around(centre, rx, ry)); }
    // Part of an ellipse's outline (stroked only); angles as Path::arc_to.
    void draw_arc(const Rect& box, double start, double sweep);
    // The arc closed by its chord, filled and stroked.
    void draw_chord(const Rect& box, double start, double sweep);
    void draw_point(Point p);
    void fill_rect(const Rect& r, const Brush& brush);

protected:
    // The painter's own part of save() and restore(): the transform, the clip and antialiasing.
    virtual void save_painter() = 0;
    virtual void restore_painter() = 0;

    Pen pen_;
    Brush brush_;
    Font font_;

private:
    struct Saved {
        Pen pen;
        Brush brush;
        Font font;
    };
    std::vector<Saved> saved_;
};

// A painter on `bitmap`, which must outlive it, from the painter this program is built with.
std::unique_ptr<Canvas> paint_on(Bitmap& bitmap);

}  // namespace vetrolet::canvas
