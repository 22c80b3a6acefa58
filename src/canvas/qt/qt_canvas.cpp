/*
 * Paints through Qt: the bitmap's own pixel memory is wrapped in a premultiplied ARGB32 QImage and
 * drawn on by a QPainter opened over it. Small converters turn the canvas's colours, points,
 * paths, pens, brushes and alignment flags into Qt's types just before each call, so draw calls
 * read the base class's current pen_, brush_ and font_ at that moment. Free functions at the end
 * share or copy pixels between a Bitmap and a QImage in the same layout.
 */
#include "canvas/qt/qt_canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstring>

namespace vetrolet::canvas {

namespace {

QColor qt(Colour c) { return QColor(c.red, c.green, c.blue, c.alpha); }
QPointF qt(Point p) { return {p.x, p.y}; }
QRectF qt(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
QString qt(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Each element maps onto the QPainterPath call of the same kind; QPainterPath tracks the current
// point itself, so lines and curves start wherever the previous element ended.
QPainterPath qt(const Path& path) {
    QPainterPath out;
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
        case Path::Element::Kind::Move: out.moveTo(qt(e.to)); break;
        case Path::Element::Kind::Line: out.lineTo(qt(e.to)); break;
        case Path::Element::Kind::Cubic: out.cubicTo(qt(e.c1), qt(e.c2), qt(e.to)); break;
        case Path::Element::Kind::Close: out.closeSubpath(); break;
        }
    }
    return out;
}

QPen qt(const Pen& pen) {
    if (pen.style == LineStyle::None) return QPen(Qt::NoPen);
    // These tables are indexed by each enum's integer value, so their order must match the order
    // in which LineStyle, LineCap and LineJoin declare their enumerators.
    static constexpr Qt::PenStyle styles[] = {Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine};
    static constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
    static constexpr Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin};
    return QPen(qt(pen.colour), pen.width, styles[static_cast<int>(pen.style)], caps[static_cast<int>(pen.cap)],
                joins[static_cast<int>(pen.join)]);
}

QBrush qt(const Brush& brush) {
    // Stops are passed to Qt as they are; with none, QGradient keeps its default black-to-white
    // ramp.
    const auto stops = [&](QGradient& g) {
        for (const GradientStop& stop : brush.stops) g.setColorAt(stop.at, qt(stop.colour));
        return QBrush(g);
    };
    switch (brush.kind) {
    case Brush::Kind::None: return QBrush(Qt::NoBrush);
    case Brush::Kind::Solid: return QBrush(qt(brush.colour));
    case Brush::Kind::Linear: {
        QLinearGradient g(qt(brush.start), qt(brush.end));
        return stops(g);
    }
    case Brush::Kind::Radial: {
        QRadialGradient g(qt(brush.centre), brush.radius, qt(brush.focal));
        return stops(g);
    }
    }
    return QBrush(Qt::NoBrush);
}

QFont qt(const Font& font) { return qt_font(font); }

Qt::Alignment qt_align(unsigned align) {
    Qt::Alignment out;
    if (align & AlignLeft) out |= Qt::AlignLeft;
    if (align & AlignRight) out |= Qt::AlignRight;
    if (align & AlignHCentre) out |= Qt::AlignHCenter;
    if (align & AlignTop) out |= Qt::AlignTop;
    if (align & AlignBottom) out |= Qt::AlignBottom;
    if (align & AlignVCentre) out |= Qt::AlignVCenter;
    return out;
}

class QtCanvas final : public Canvas {
public:
    // The QImage uses the bitmap's memory without copying it, so the bitmap must outlive the
    // canvas, with rows of width * 4 bytes. painter_ is opened on image_ here, which relies on
    // image_ being declared first.
    explicit QtCanvas(Bitmap& bitmap)
        : image_(reinterpret_cast<uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height, bitmap.width * 4,
                 QImage::Format_ARGB32_Premultiplied),
          painter_(&image_) {}

    void translate(double dx, double dy) override { painter_.translate(dx, dy); }
    void rotate(double degrees) override { painter_.rotate(degrees); }
    void scale(double sx, double sy) override { painter_.scale(sx, sy); }
    void clip(const Path& path) override { painter_.setClipPath(qt(path)); }
    void set_antialiasing(bool on) override {
        painter_.setRenderHint(QPainter::Antialiasing, on);
        painter_.setRenderHint(QPainter::TextAntialiasing, on);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, on);
    }

    // Both pen_ and brush_ are set on every call, so a fill and an outline come from one drawPath.
    void draw_path(const Path& path) override {
        painter_.setPen(qt(pen_));
        painter_.setBrush(qt(brush_));
        painter_.drawPath(qt(path));
    }
    void fill_path(const Path& path, const Brush& brush) override { painter_.fillPath(qt(path), qt(brush)); }
    void stroke_path(const Path& path, const Pen& pen) override { painter_.strokePath(qt(path), qt(pen)); }

    void draw_text(const Rect& box, unsigned align, std::string_view utf8) override {
        painter_.setPen(qt(pen_));
        painter_.setFont(qt(font_));
        // TextSingleLine keeps the text on one line inside the box.
        painter_.drawText(qt(box), static_cast<int>(qt_align(align)) | Qt::TextSingleLine, qt(utf8));
    }
    void draw_text(Point baseline, std::string_view utf8) override {
        painter_.setPen(qt(pen_));
        painter_.setFont(qt(font_));
        // This overload of drawText puts the text's baseline at the point.
        painter_.drawText(qt(baseline), qt(utf8));
    }
    double text_width(const Font& font, std::string_view utf8) override {
        // The width comes from font metrics alone, so the painter's transform and clip do not
        // affect it.
        return QFontMetricsF(qt(font)).horizontalAdvance(qt(utf8));
    }
    FontMetrics metrics(const Font& font) override {
        const QFontMetricsF m(qt(font));
        return {m.ascent(), m.descent(), m.height()};
    }
    void draw_bitmap(const Rect& target, const Bitmap& picture) override {
        if (picture.empty()) return;
        const QImage source(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                            picture.width * 4, QImage::Format_ARGB32_Premultiplied);
        painter_.drawImage(qt(target), source);
    }

protected:
    void save_painter() override { painter_.save(); }
    void restore_painter() override { painter_.restore(); }

private:
    // Declared before painter_ so that the image exists when the painter is opened on it.
    QImage image_;
    QPainter painter_;
};

}  // namespace

QFont qt_font(const Font& font) {
    QFont f(QString::fromStdString(font.family));
    // Rounded to whole pixels and at least one: 12.4 gives 12, and 0.3 rounds to 0 and is raised
    // to 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixel_size))));
    f.setBold(font.bold);
    // 100 percent is Qt's normal spacing, so the spacing is only set when it differs.
    if (font.letter_spacing != 100) f.setLetterSpacing(QFont::PercentageSpacing, font.letter_spacing);
    if (font.full_hinting) f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

std::unique_ptr<Canvas> paint_on(Bitmap& bitmap) { return std::make_unique<QtCanvas>(bitmap); }

// The QImage shares the bitmap's pixels, so it is valid only while the bitmap stays alive and
// unresized.
QImage qimage_view(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    return QImage(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height, bitmap.width * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

// Each row is copied into a QImage that owns its memory, so the result outlives the bitmap.
QImage to_qimage(const Bitmap& bitmap) {
    if (bitmap.empty()) return {};
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bitmap.height; ++y) {
        std::memcpy(image.scanLine(y), bitmap.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width),
                    static_cast<std::size_t>(bitmap.width) * 4);
    }
    return image;
}

Bitmap from_qimage(const QImage& image) {
    if (image.isNull()) return {};
    // Any input format is converted to premultiplied ARGB32 first, so each row can be copied byte
    // for byte into the bitmap.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Bitmap bitmap(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y) {
        std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width),
                    source.constScanLine(y), static_cast<std::size_t>(bitmap.width) * 4);
    }
    return bitmap;
}

}  // namespace vetrolet::canvas
