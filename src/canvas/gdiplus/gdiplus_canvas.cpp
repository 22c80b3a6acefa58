// The skin's painter on Windows: the canvas drawn with GDI+ straight into the bitmap's own
// memory, which has GDI+'s premultiplied 32-bit layout.

#include "canvas/canvas.h"
#include "platform/windows_api.h"

// gdiplus.h needs the property types that WIN32_LEAN_AND_MEAN leaves out of <windows.h>.
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace vetrolet::canvas {

namespace {

namespace gp = Gdiplus;

// GDI+ is started on first use and left running for the program's life: pictures may be drawn
// until the very end, and shutting it down would not give back anything that matters.
bool gdiplus_started() {
    static const bool started = [] {
        gp::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return gp::GdiplusStartup(&token, &input, nullptr) == gp::Ok;
    }();
    return started;
}

gp::REAL real(double v) { return static_cast<gp::REAL>(v); }
gp::PointF gdi(Point p) { return {real(p.x), real(p.y)}; }
gp::RectF gdi(const Rect& r) { return {real(r.x), real(r.y), real(r.width), real(r.height)}; }
gp::Color gdi(Colour c) { return gp::Color(c.alpha, c.red, c.green, c.blue); }

std::wstring wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0) return {};
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), length);
    return out;
}

void add_path(gp::GraphicsPath& out, const Path& path) {
    Point from;
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
        case Path::Element::Kind::Move: out.StartFigure(); break;
        case Path::Element::Kind::Line: out.AddLine(gdi(from), gdi(e.to)); break;
        case Path::Element::Kind::Cubic: out.AddBezier(gdi(from), gdi(e.c1), gdi(e.c2), gdi(e.to)); break;
        case Path::Element::Kind::Close: out.CloseFigure(); break;
        }
        from = e.to;
    }
}

// As QGradient: no stops at all is black to white.
std::vector<GradientStop> stops_of(const Brush& brush) {
    if (brush.stops.empty()) return {{0, black}, {1, white}};
    return brush.stops;
}

// GDI+'s preset colours: positions from 0 to 1 in increasing order, both ends present.
struct Blend {
    std::vector<gp::Color> colours;
    std::vector<gp::REAL> positions;

    void add(double position, Colour c) {
        const auto at = real(std::clamp(position, 0.0, 1.0));
        if (!positions.empty() && at <= positions.back()) return;
        positions.push_back(at);
        colours.push_back(gdi(c));
    }
    int count() const { return static_cast<int>(positions.size()); }
};

// The corners of `area`, a little enlarged so that antialiased edges are covered too.
std::vector<Point> corners_of(const Rect& area) {
    const Rect r = area.adjusted(-2, -2, 2, 2);
    return {r.top_left(), r.top_right(), r.bottom_left(), r.bottom_right()};
}

double length(Point p) { return std::hypot(p.x, p.y); }

// GDI+ repeats a linear gradient beyond its line; Qt pads it with the end colours. The line is
// lengthened to span all of `area` and the stops moved onto the longer line.
std::unique_ptr<gp::Brush> linear_brush(const Brush& brush, const Rect& area) {
    const std::vector<GradientStop> stops = stops_of(brush);
    const Point d = brush.end - brush.start;
    const double span = d.x * d.x + d.y * d.y;
    if (span < 1e-12) return std::make_unique<gp::SolidBrush>(gdi(stops.back().colour));
    double low = 0, high = 1;
    for (const Point corner : corners_of(area)) {
        const Point v = corner - brush.start;
        const double t = (v.x * d.x + v.y * d.y) / span;
        low = std::min(low, t);
        high = std::max(high, t);
    }
    Blend blend;
    blend.add(0, stops.front().colour);
    for (const GradientStop& stop : stops) blend.add((stop.at - low) / (high - low), stop.colour);
    blend.add(1, stops.back().colour);
    if (blend.count() < 2) return std::make_unique<gp::SolidBrush>(gdi(stops.back().colour));
    auto out = std::make_unique<gp::LinearGradientBrush>(gdi(brush.start + d * low), gdi(brush.start + d * high),
                                                         blend.colours.front(), blend.colours.back());
    out->SetInterpolationColors(blend.colours.data(), blend.positions.data(), blend.count());
    return out;
}

// The colour of the stops at `t`, padded beyond the first and the last.
Colour colour_at(const std::vector<GradientStop>& stops, double t) {
    if (t <= stops.front().at) return stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const GradientStop& from = stops[i - 1];
        const GradientStop& to = stops[i];
        if (t > to.at) continue;
        const double u = to.at > from.at ? (t - from.at) / (to.at - from.at) : 1;
        const auto mix = [u](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * u)); };
        return Colour(mix(from.colour.red, to.colour.red), mix(from.colour.green, to.colour.green),
                      mix(from.colour.blue, to.colour.blue), mix(from.colour.alpha, to.colour.alpha));
    }
    return stops.back().colour;
}

Argb premultiplied(Colour c) {
    const auto times_alpha = [&](int channel) { return static_cast<Argb>((channel * c.alpha + 127) / 255); };
    return (Argb{c.alpha} << 24) | (times_alpha(c.red) << 16) | (times_alpha(c.green) << 8) | times_alpha(c.blue);
}

// A brush, with the texture it is made of when it has one.
struct Fill {
    std::vector<Argb> texels;
    std::unique_ptr<gp::Bitmap> texture;
    std::unique_ptr<gp::Brush> brush;

    Fill() = default;
    explicit Fill(std::unique_ptr<gp::Brush> b) : brush(std::move(b)) {}
};

// GDI+'s path gradient cannot stand in for Qt's radial one: it paints nothing outside its own
// outline where Qt pads with the last colour, and Wine ignores its stops. The gradient is
// computed instead, into a texture over `area` with `density` texels a unit: the colour at a
// point is that of the stop as far along as the point lies on its ray from the focal point to
// the circle, as Qt has it.
Fill radial_fill(const Brush& brush, const Rect& area, double density) {
    const std::vector<GradientStop> stops = stops_of(brush);
    if (brush.radius <= 0) return Fill(std::make_unique<gp::SolidBrush>(gdi(stops.back().colour)));
    // A focal point on or outside the circle is brought just inside it, as Qt does.
    Point focal = brush.focal;
    const double off = length(focal - brush.centre), most = brush.radius * 0.99;
    if (off > most) focal = brush.centre + (focal - brush.centre) * (most / off);

    const Rect r = area.adjusted(-2, -2, 2, 2);
    constexpr double most_texels = 4'000'000;
    density = std::clamp(density, 0.05, 8.0);
    density = std::min(density, std::sqrt(most_texels / std::max(1.0, r.width * r.height)));
    const int width = std::max(1, static_cast<int>(std::ceil(r.width * density)));
    const int height = std::max(1, static_cast<int>(std::ceil(r.height * density)));

    // The point p = focal + d lies at t = 1 / s of the way, where focal + s d is on the circle:
    // |e + s d| = radius with e = focal - centre.
    const Point e = focal - brush.centre;
    const double inside = e.x * e.x + e.y * e.y - brush.radius * brush.radius;  // negative
    Fill fill;
    fill.texels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Point d = Point{r.x + (x + 0.5) / density, r.y + (y + 0.5) / density} - focal;
            const double dd = d.x * d.x + d.y * d.y, ed = e.x * d.x + e.y * d.y;
            const double t = dd < 1e-12 ? 0 : dd / (-ed + std::sqrt(ed * ed - dd * inside));
            fill.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                premultiplied(colour_at(stops, t));
        }
    }
    fill.texture = std::make_unique<gp::Bitmap>(width, height, width * 4, PixelFormat32bppPARGB,
                                                reinterpret_cast<BYTE*>(fill.texels.data()));
    auto texture = std::make_unique<gp::TextureBrush>(fill.texture.get(), gp::WrapModeTileFlipXY);
    texture->TranslateTransform(real(r.x), real(r.y));
    texture->ScaleTransform(real(1 / density), real(1 / density));
    fill.brush = std::move(texture);
    return fill;
}

// The brush for filling `area` (in the same coordinates, drawn at `density` pixels a unit).
Fill make_fill(const Brush& brush, const Rect& area, double density) {
    switch (brush.kind) {
    case Brush::Kind::None: return {};
    case Brush::Kind::Solid: return Fill(std::make_unique<gp::SolidBrush>(gdi(brush.colour)));
    case Brush::Kind::Linear: return Fill(linear_brush(brush, area));
    case Brush::Kind::Radial: return radial_fill(brush, area, density);
    }
    return {};
}

std::unique_ptr<gp::Pen> make_pen(const Pen& pen) {
    if (pen.style == LineStyle::None) return nullptr;
    // Width 0 is GDI+'s own one-pixel line, as it is Qt's.
    auto out = std::make_unique<gp::Pen>(gdi(pen.colour), real(std::max(pen.width, 0.0)));
    static constexpr gp::LineCap caps[] = {gp::LineCapFlat, gp::LineCapSquare, gp::LineCapRound};
    const gp::LineCap cap = caps[static_cast<int>(pen.cap)];
    out->SetLineCap(cap, cap, pen.cap == LineCap::Round ? gp::DashCapRound : gp::DashCapFlat);
    // Qt's miter join is cut off at twice the pen's width from the join, as GDI+'s clipped one.
    static constexpr gp::LineJoin joins[] = {gp::LineJoinMiterClipped, gp::LineJoinBevel, gp::LineJoinRound};
    out->SetLineJoin(joins[static_cast<int>(pen.join)]);
    out->SetMiterLimit(2);
    if (pen.style == LineStyle::Dash || pen.style == LineStyle::Dot) {
        // Qt's patterns in pen widths: dash 4 and gap 2, dot 1 and gap 2. Qt's square caps lengthen
        // every dash by a width, which GDI+ does only at the line's ends: the dashes are lengthened
        // here instead.
        const bool square = pen.cap == LineCap::Square;
        const gp::REAL on = pen.style == LineStyle::Dash ? 4.0f : 1.0f;
        const gp::REAL pattern[] = {square ? on + 1 : on, square ? 1.0f : 2.0f};
        out->SetDashPattern(pattern, 2);
    }
    return out;
}

gp::StringAlignment horizontal(unsigned align) {
    if (align & AlignRight) return gp::StringAlignmentFar;
    if (align & AlignHCentre) return gp::StringAlignmentCenter;
    return gp::StringAlignmentNear;
}

gp::StringAlignment vertical(unsigned align) {
    if (align & AlignBottom) return gp::StringAlignmentFar;
    if (align & AlignVCentre) return gp::StringAlignmentCenter;
    return gp::StringAlignmentNear;
}

// One line, placed without the padding GDI+ otherwise adds around text, trailing spaces counted.
class LineFormat : public gp::StringFormat {
public:
    explicit LineFormat(unsigned align) : gp::StringFormat(typographic()) {
        SetFormatFlags(GetFormatFlags() | gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsNoClip |
                       gp::StringFormatFlagsMeasureTrailingSpaces);
        SetTrimming(gp::StringTrimmingNone);
        SetAlignment(horizontal(align));
        SetLineAlignment(vertical(align));
    }

private:
    static const gp::StringFormat* typographic() {
        static const gp::StringFormat* const format = gp::StringFormat::GenericTypographic();
        return format;
    }
};

// The Linux families the skin names, as the fonts that Windows has in their place.
std::wstring windows_family(const std::string& family) {
    if (family == "Liberation Sans") return L"Arial";
    if (family == "DejaVu Sans") return L"Verdana";
    return wide(family);
}

// GDI+'s own sans-serif family, when it finds one (Wine may not); GDI+ keeps it.
const gp::FontFamily* generic_sans() {
    static const gp::FontFamily* const family = gp::FontFamily::GenericSansSerif();
    return family;
}

// The family itself, when the system has it.
std::unique_ptr<gp::FontFamily> find_family(const std::wstring& name) {
    auto family = std::make_unique<gp::FontFamily>(name.c_str());
    if (family->GetLastStatus() != gp::Ok || !family->IsAvailable()) return nullptr;
    return family;
}

// A GDI+ font for a canvas Font: its Windows stand-in, or the family as named (Wine finds the
// Linux fonts by their own names), or else a sans-serif one.
class GdiFont {
public:
    explicit GdiFont(const Font& font) : asked_(font) {
        const std::wstring stand_in = windows_family(font.family), named = wide(font.family);
        own_family_ = find_family(stand_in);
        if (!own_family_ && named != stand_in) own_family_ = find_family(named);
        family_ = own_family_ ? own_family_.get() : generic_sans();
        for (const wchar_t* name : {L"Arial", L"Liberation Sans", L"DejaVu Sans", L"Tahoma"}) {
            if (family_) break;
            own_family_ = find_family(name);
            family_ = own_family_.get();
        }
        if (!family_) return;
        style_ = font.bold && family_->IsStyleAvailable(gp::FontStyleBold) ? gp::FontStyleBold : gp::FontStyleRegular;
        // Whole pixels, as the Linux painter asks for them.
        size_ = static_cast<double>(std::max(1L, std::lround(font.pixel_size)));
        font_ = std::make_unique<gp::Font>(family_, real(size_), style_, gp::UnitPixel);
        if (font_->GetLastStatus() != gp::Ok) font_.reset();
    }

    const Font& asked() const { return asked_; }
    const gp::Font* get() const { return font_.get(); }

    FontMetrics metrics() const {
        if (!font_) return {};
        const double em = std::max<double>(1, family_->GetEmHeight(style_));
        const double scale = size_ / em;
        return {family_->GetCellAscent(style_) * scale, family_->GetCellDescent(style_) * scale,
                family_->GetLineSpacing(style_) * scale};
    }

private:
    Font asked_;
    std::unique_ptr<gp::FontFamily> own_family_;
    const gp::FontFamily* family_ = nullptr;
    INT style_ = gp::FontStyleRegular;
    double size_ = 1;
    std::unique_ptr<gp::Font> font_;
};

bool same_font(const Font& a, const Font& b) {
    return a.family == b.family && a.pixel_size == b.pixel_size && a.bold == b.bold &&
           a.letter_spacing == b.letter_spacing;
}

class GdiplusCanvas final : public Canvas {
public:
    explicit GdiplusCanvas(Bitmap& bitmap)
        : target_(bitmap.width, bitmap.height, bitmap.width * 4, PixelFormat32bppPARGB,
                  reinterpret_cast<BYTE*>(bitmap.pixels.data())),
          graphics_(&target_) {
        // Pixel centres at +0.5, as Qt has them; antialiasing off and text smoothed, as a new
        // QPainter starts.
        graphics_.SetPixelOffsetMode(gp::PixelOffsetModeHalf);
        graphics_.SetCompositingMode(gp::CompositingModeSourceOver);
        set_antialiasing(false);
        graphics_.SetTextRenderingHint(gp::TextRenderingHintAntiAliasGridFit);
    }

    void translate(double dx, double dy) override { graphics_.TranslateTransform(real(dx), real(dy), gp::MatrixOrderPrepend); }
    void rotate(double degrees) override { graphics_.RotateTransform(real(degrees), gp::MatrixOrderPrepend); }
    void scale(double sx, double sy) override { graphics_.ScaleTransform(real(sx), real(sy), gp::MatrixOrderPrepend); }
    void clip(const Path& path) override {
        gp::GraphicsPath outline(gp::FillModeAlternate);
        add_path(outline, path);
        graphics_.SetClip(&outline, gp::CombineModeReplace);
    }
    void set_antialiasing(bool on) override {
        graphics_.SetSmoothingMode(on ? gp::SmoothingModeAntiAlias8x8 : gp::SmoothingModeNone);
        graphics_.SetTextRenderingHint(on ? gp::TextRenderingHintAntiAliasGridFit
                                          : gp::TextRenderingHintSingleBitPerPixelGridFit);
        graphics_.SetInterpolationMode(on ? gp::InterpolationModeBilinear
                                          : gp::InterpolationModeNearestNeighbor);
    }

    void draw_path(const Path& path) override {
        gp::GraphicsPath outline(gp::FillModeAlternate);
        add_path(outline, path);
        fill(outline, path, brush_);
        stroke(outline, pen_);
    }
    void fill_path(const Path& path, const Brush& brush) override {
        gp::GraphicsPath outline(gp::FillModeAlternate);
        add_path(outline, path);
        fill(outline, path, brush);
    }
    void stroke_path(const Path& path, const Pen& pen) override {
        gp::GraphicsPath outline(gp::FillModeAlternate);
        add_path(outline, path);
        stroke(outline, pen);
    }

    void draw_text(const Rect& box, unsigned align, std::string_view utf8) override {
        const GdiFont& font = font_for(font_);
        if (!font.get()) return;
        const std::wstring text = wide(utf8);
        const LineFormat format(align);
        const gp::SolidBrush ink(gdi(pen_.colour));
        graphics_.DrawString(text.c_str(), static_cast<INT>(text.size()), font.get(), gdi(box), &format, &ink);
    }
    void draw_text(Point baseline, std::string_view utf8) override {
        const GdiFont& font = font_for(font_);
        if (!font.get()) return;
        const std::wstring text = wide(utf8);
        const LineFormat format(AlignLeft | AlignTop);
        const gp::SolidBrush ink(gdi(pen_.colour));
        // GDI+ places a line by its top, the font's ascent above the baseline.
        const gp::PointF top{real(baseline.x), real(baseline.y - font.metrics().ascent)};
        graphics_.DrawString(text.c_str(), static_cast<INT>(text.size()), font.get(), top, &format, &ink);
    }
    double text_width(const Font& wanted, std::string_view utf8) override {
        const GdiFont& font = font_for(wanted);
        if (!font.get() || utf8.empty()) return 0;
        const std::wstring text = wide(utf8);
        const LineFormat format(AlignLeft | AlignTop);
        // Measured untransformed, as Qt's font metrics are.
        const gp::GraphicsState state = graphics_.Save();
        graphics_.ResetTransform();
        gp::RectF box;
        graphics_.MeasureString(text.c_str(), static_cast<INT>(text.size()), font.get(), gp::PointF{0, 0}, &format, &box);
        graphics_.Restore(state);
        return box.Width;
    }
    FontMetrics metrics(const Font& wanted) override { return font_for(wanted).metrics(); }

    void draw_bitmap(const Rect& target, const Bitmap& picture) override {
        if (picture.empty()) return;
        // GDI+ only reads the source, whatever its constructor's pointer says.
        gp::Bitmap source(picture.width, picture.height, picture.width * 4, PixelFormat32bppPARGB,
                          reinterpret_cast<BYTE*>(const_cast<Argb*>(picture.pixels.data())));
        // Edge pixels repeated outward, so that smooth scaling does not fade the picture's border.
        gp::ImageAttributes edges;
        edges.SetWrapMode(gp::WrapModeTileFlipXY);
        graphics_.DrawImage(&source, gdi(target), 0, 0, real(picture.width), real(picture.height), gp::UnitPixel, &edges);
    }

protected:
    void save_painter() override { states_.push_back(graphics_.Save()); }
    void restore_painter() override {
        if (states_.empty()) return;
        graphics_.Restore(states_.back());
        states_.pop_back();
    }

private:
    void fill(const gp::GraphicsPath& outline, const Path& path, const Brush& brush) {
        const Fill paint = make_fill(brush, path.bounds(), density());
        if (paint.brush) graphics_.FillPath(paint.brush.get(), &outline);
    }
    // Pixels a unit under the current transform (the mean of its two axes' scales).
    double density() {
        gp::Matrix transform;
        graphics_.GetTransform(&transform);
        gp::REAL m[6] = {};
        transform.GetElements(m);
        return std::sqrt(std::fabs(static_cast<double>(m[0]) * m[3] - static_cast<double>(m[1]) * m[2]));
    }
    void stroke(const gp::GraphicsPath& outline, const Pen& pen) {
        const std::unique_ptr<gp::Pen> ink = make_pen(pen);
        if (ink) graphics_.DrawPath(ink.get(), &outline);
    }

    // The last font asked for is kept: finding a family is slow, and pictures use few fonts.
    const GdiFont& font_for(const Font& wanted) {
        if (!font_cache_ || !same_font(font_cache_->asked(), wanted)) font_cache_ = std::make_unique<GdiFont>(wanted);
        return *font_cache_;
    }

    gp::Bitmap target_;
    gp::Graphics graphics_;
    std::vector<gp::GraphicsState> states_;
    std::unique_ptr<GdiFont> font_cache_;
};

}  // namespace

std::unique_ptr<Canvas> paint_on(Bitmap& bitmap) {
    // Without GDI+ (it is part of every Windows since XP) the canvas draws nothing: every call fails.
    gdiplus_started();
    return std::make_unique<GdiplusCanvas>(bitmap);
}

}  // namespace vetrolet::canvas
