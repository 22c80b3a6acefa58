// The drawing seam, against whichever painter the program links: QPainter on Linux, GDI+ on
// Windows. The painters need not agree on pixels, so the drawings are checked for where ink lies
// and what colour it has, with room for each painter's antialiasing and rounding.

#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace vetrolet::canvas {
namespace {

// Three colours far apart in every channel, so a pixel within the tests' tolerances of one can
// never pass for another.
constexpr Colour red{220, 20, 30};
constexpr Colour green{20, 200, 40};
constexpr Colour blue{30, 40, 210};

// A bitmap of `size` with what `draw` drew on it, the painter ended.
Bitmap drawn(int width, int height, const std::function<void(Canvas&)>& draw) {
    Bitmap bitmap(width, height);
    {
        // The inner braces destroy the canvas before the bitmap is returned, so every check reads
        // the bitmap only after painting on it has ended.
        const std::unique_ptr<Canvas> canvas = paint_on(bitmap);
        draw(*canvas);
    }
    return bitmap;
}

// Ink means a non-zero alpha byte; the clear checks below compare whole pixels with 0, so a fresh
// bitmap is expected to start with every pixel zero.
bool inked(const Bitmap& b, int x, int y) { return (b.pixel(x, y) >> 24) != 0; }

// The pixel (premultiplied, as kept) is `expected` within `tolerance` in every channel.
::testing::AssertionResult looks(const Bitmap& b, int x, int y, Colour expected, int tolerance) {
    const Argb got = b.pixel(x, y);
    // Integer division rounds down: an expected channel of 220 at alpha 128 becomes 220 * 128 /
    // 255 = 110; at alpha 255 each channel stays as given.
    const auto premultiplied = [&](int channel) { return channel * expected.alpha / 255; };
    // Both arrays run alpha, red, green, blue, matching the packed pixel's bytes from the top byte
    // down.
    const int want[] = {expected.alpha, premultiplied(expected.red), premultiplied(expected.green), premultiplied(expected.blue)};
    const int have[] = {static_cast<int>(got >> 24), static_cast<int>((got >> 16) & 0xff), static_cast<int>((got >> 8) & 0xff),
                        static_cast<int>(got & 0xff)};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(want[i] - have[i]) > tolerance) {
            char text[96];
            // The message shows the expected colour before premultiplying, while the comparison
            // above used the premultiplied channels.
            std::snprintf(text, sizeof text, "pixel (%d, %d) is 0x%08x, not near 0x%08x", x, y, static_cast<unsigned>(got),
                          static_cast<unsigned>(expected.argb()));
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether any pixel of the rectangle [x0, x1) x [y0, y1) has ink.
bool any_ink(const Bitmap& b, int x0, int y0, int x1, int y1) {
    // An empty rectangle, with x0 >= x1 or y0 >= y1, has no pixels and gives false.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (inked(b, x, y)) return true;
        }
    }
    return false;
}

struct Spot {
    int x = 0, y = 0;
};

// --- Where drawings put their ink ---------------------------------------------------------------

TEST(CanvasDrawing, CoversWhatItShouldAndNothingElse) {
    // Each case draws on an 80 by 80 bitmap; its inked spots must look red within 2 per channel,
    // and its clear spots must be exactly zero, so not even a faint antialiased edge may reach
    // them.
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        std::vector<Spot> inked, clear;
    };
    // A 10 by 10 square at the origin, so the transform cases show by where it lands.
    const auto square = [](Canvas& c) { c.fill_rect({0, 0, 10, 10}, red); };
    // Rects read as x, y, width, height: {10, 10, 20, 20} covers pixels 10 to 29, so 29 must be
    // inked and 30 clear. Most spots lie one pixel inside or outside an edge.
    const Case cases[] = {
        {"filled rect", [](Canvas& c) { c.fill_rect({10, 10, 20, 20}, red); },
         {{10, 10}, {29, 29}, {20, 20}}, {{9, 20}, {30, 20}, {20, 9}, {20, 30}}},
        {"ellipse",
         [](Canvas& c) {
             // With no pen only the brush's fill inks: centre (40, 30), radii 30 and 20. (12, 30)
             // lies 2 pixels inside the left end and (40, 12) 2 inside the top, while the corners
             // of the bounding box lie outside the curve.
             c.set_pen(Pen::none());
             c.set_brush(red);
             c.draw_ellipse({10, 10, 60, 40});
         },
         {{40, 30}, {12, 30}, {40, 12}}, {{11, 11}, {68, 11}, {11, 48}, {68, 48}}},
        {"inner subpath is a hole",
         [](Canvas& c) {
             Path p;
             p.add_rect({10, 10, 50, 50});
             // Both rectangles turn the same way, so a nonzero winding rule would fill the inner
             // one; an empty (35, 35) shows the fill counts crossings even-odd. The inner square
             // spans 25 to 44.
             p.add_rect({25, 25, 20, 20});  // the same turning as the outer one
             c.fill_path(p, red);
         },
         {{12, 12}, {57, 57}, {20, 35}}, {{35, 35}, {30, 40}}},
        {"clip keeps drawing inside",
         [](Canvas& c) {
             Path keep;
             keep.add_rect({0, 0, 20, 80});
             // The clip keeps columns 0 to 19: (19, 40) is inked and (21, 40) clear.
             c.clip(keep);
             c.fill_rect({0, 0, 80, 80}, red);
         },
         {{5, 40}, {19, 40}}, {{21, 40}, {60, 40}}},
        {"clip replaces the earlier one",
         [](Canvas& c) {
             Path left, right;
             left.add_rect({0, 0, 20, 80});
             right.add_rect({40, 0, 20, 80});
             c.clip(left);
             // Were the second clip intersected with the first, nothing would be left to draw, so
             // ink at (50, 40) shows it replaced the first, and a clear (10, 40) shows the first
             // is gone.
             c.clip(right);
             c.fill_rect({0, 0, 80, 80}, red);
         },
         {{50, 40}}, {{10, 40}, {30, 40}}},
        {"translate then scale",
         [&](Canvas& c) {
             // A later transform applies first to what is drawn: (x, y) maps to (30 + 2x, 10 +
             // 2y), so the square covers 30 to 49 across and 10 to 29 down. (61, 21) lies in 60 to
             // 79 by 20 to 39, where the square would land with the order reversed.
             c.translate(30, 10);
             c.scale(2, 2);
             square(c);
         },
         {{31, 11}, {49, 29}}, {{29, 20}, {51, 20}, {40, 31}, {61, 21}}},
        {"scale then translate",
         [&](Canvas& c) {
             // Here (x, y) maps to (2(x + 15), 2(y + 5)): the same 30 to 49 by 10 to 29 as the
             // case before.
             c.scale(2, 2);
             c.translate(15, 5);
             square(c);
         },
         {{31, 11}, {49, 29}}, {{29, 20}, {51, 20}, {40, 31}}},
        {"translate then rotate clockwise",
         [](Canvas& c) {
             c.translate(40, 40);
             // With y pointing down, a clockwise quarter turn maps (x, y) to (-y, x), so after the
             // translation a point goes to (40 - y, 40 + x). (45, 45) is where the unturned rect
             // would lie, and (45, 30) where a counterclockwise turn would put it.
             c.rotate(90);
             c.fill_rect({0, 0, 20, 10}, red);  // turned to x 30 ... 40, y 40 ... 60
         },
         {{31, 41}, {39, 59}}, {{45, 45}, {45, 30}, {35, 35}, {41, 50}}},
        {"antialiased rect",
         [](Canvas& c) {
             // The rect's edges lie on whole pixels, so its inner corners stay full red even
             // antialiased; pixels 9 and 30 are left unchecked for edge smoothing, while 8 and 31
             // must be clear.
             c.set_antialiasing(true);
             c.fill_rect({10, 10, 20, 20}, red);
         },
         {{10, 10}, {29, 29}}, {{8, 20}, {31, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap b = drawn(80, 80, c.draw);
        for (const Spot s : c.inked) EXPECT_TRUE(looks(b, s.x, s.y, red, 2)) << c.name;
        for (const Spot s : c.clear) EXPECT_EQ(b.pixel(s.x, s.y), 0u) << c.name << " at " << s.x << ", " << s.y;
    }
}

TEST(CanvasDrawing, DashedLinesHaveGapsWhateverTheirCaps) {
    struct Case {
        LineStyle style;
        LineCap cap;
        int fewest_runs, most_runs;
    };
    // Caps stretch each dash by half the pen width at both ends, narrowing the 4-pixel gaps to 2
    // without closing them, so all three caps share the range 6 to 8. Dots are bounded only
    // loosely, between 10 and 30 runs.
    const Case cases[] = {
        {LineStyle::Solid, LineCap::Flat, 1, 1},  {LineStyle::Dash, LineCap::Flat, 6, 8},
        {LineStyle::Dash, LineCap::Square, 6, 8}, {LineStyle::Dash, LineCap::Round, 6, 8},
        {LineStyle::Dot, LineCap::Flat, 10, 30},
    };
    for (const Case& c : cases) {
        // One number for both enums: style times ten plus cap.
        SCOPED_TRACE(static_cast<int>(c.style) * 10 + static_cast<int>(c.cap));
        const Bitmap b = drawn(100, 20, [&](Canvas& canvas) {
            Pen pen(red, 2, c.cap);
            pen.style = c.style;
            canvas.set_pen(pen);
            canvas.draw_line(5, 10, 95, 10);  // 45 pen widths: 7.5 dashes of 4 and gaps of 2
        });
        int runs = 0;
        for (int x = 0; x < b.width; ++x) {
            // A run starts at each inked pixel whose left neighbour is clear. Row 9 is counted
            // since a 2-pixel pen centred on y = 10 covers rows 9 and 10.
            if (inked(b, x, 9) && (x == 0 || !inked(b, x - 1, 9))) ++runs;
        }
        EXPECT_GE(runs, c.fewest_runs);
        EXPECT_LE(runs, c.most_runs);
        // Nothing may reach rows 0 to 6, three pixels or more above the line's centre, whatever
        // the cap or dash.
        EXPECT_FALSE(any_ink(b, 0, 0, 100, 7));
    }
}

TEST(CanvasDrawing, HairlineIsOnePixelWideWhateverTheScale) {
    const Bitmap b = drawn(60, 60, [](Canvas& c) {
        // Width 0 is taken as a hairline, one device pixel whatever the transform; a pen that
        // scaled would cover about four rows at scale 4, and the check allows at most two.
        c.scale(4, 4);
        c.set_pen(Pen(red, 0));
        c.draw_line(1, 5.1, 14, 5.1);  // row 20 on the bitmap
    });
    int rows = 0;
    // Column 30 lies mid-line, the line running from x 4 to 56 once scaled; y = 5.1 * 4 = 20.4
    // keeps it off a pixel boundary.
    for (int y = 0; y < b.height; ++y) rows += inked(b, 30, y) ? 1 : 0;
    EXPECT_GE(rows, 1);
    EXPECT_LE(rows, 2);
}

// --- Gradients ----------------------------------------------------------------------------------

TEST(CanvasGradient, LinearRunsAlongItsLineAndPadsBeyondItsEnds) {
    // The gradient runs from y 30 (stop 0) to y 70 (stop 1), so y 50 is stop 0.5, green, and y 69
    // is nearly blue. Points along it are checked within 24; above 30 and below 70 the end colours
    // are padded and must match within 4.
    const Bitmap b = drawn(40, 100, [](Canvas& c) {
        c.fill_rect({0, 0, 40, 100}, Brush::linear({0, 30}, {0, 70}, {{0, red}, {0.5, green}, {1, blue}}));
    });
    EXPECT_TRUE(looks(b, 20, 30, red, 24));
    EXPECT_TRUE(looks(b, 20, 50, green, 24));
    EXPECT_TRUE(looks(b, 20, 69, blue, 24));
    for (const int y : {0, 10, 28}) EXPECT_TRUE(looks(b, 20, y, red, 4)) << y;
    for (const int y : {72, 90, 99}) EXPECT_TRUE(looks(b, 20, y, blue, 4)) << y;
    // Along the line only: a row is one colour.
    EXPECT_TRUE(looks(b, 0, 40, Colour::from_argb(b.pixel(39, 40)), 3));
}

TEST(CanvasGradient, RadialStartsAtItsFocalPointAndPadsBeyondItsCircle) {
    struct Case {
        Point focal;
        Spot past_circle;
    };
    // The focal point sits at the centre, 12 left of it, and 12 below it. Each past_circle spot
    // lies more than 30 from the centre (50, 50), as does (99, 99).
    const Case cases[] = {{{50, 50}, {50, 92}}, {{38, 50}, {92, 50}}, {{50, 62}, {5, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focal.x + c.focal.y / 1000);
        const Bitmap b = drawn(100, 100, [&](Canvas& canvas) {
            canvas.fill_rect({0, 0, 100, 100}, Brush::radial({50, 50}, 30, c.focal, {{0, white}, {1, blue}}));
        });
        EXPECT_TRUE(looks(b, static_cast<int>(c.focal.x), static_cast<int>(c.focal.y), white, 24));
        EXPECT_TRUE(looks(b, c.past_circle.x, c.past_circle.y, blue, 4));
        EXPECT_TRUE(looks(b, 99, 99, blue, 4));
        // Halfway from the focal point straight up to the circle, the middle colour.
        const Colour half = white.mixed(blue, 0.5);
        // The circle's edge straight above the focal point: for focal (38, 50), 50 - sqrt(900 -
        // 144) is about 22.5, so the middle spot's y is (50 + 22.5) / 2 = 36.25, cut to 36. For
        // focal (50, 62) the edge is 20 and the spot's y 41.
        const double edge = 50 - std::sqrt(30 * 30 - (c.focal.x - 50) * (c.focal.x - 50));
        const Spot mid{static_cast<int>(c.focal.x), static_cast<int>((c.focal.y + edge) / 2)};
        EXPECT_TRUE(looks(b, mid.x, mid.y, half, 32));
    }
}

// --- State kept by save and restore -------------------------------------------------------------

TEST(CanvasState, RestoreBringsBackPenBrushTransformAndClip) {
    // After restore() the transform is translate(10, 10) alone, so {0, 0, 10, 10} covers 10 to 19
    // and (21, 21) stays clear; with the inner translate and scale kept it would have covered 40
    // to 59.
    const Bitmap b = drawn(80, 80, [](Canvas& c) {
        c.set_pen(Pen(red, 3));
        c.set_brush(green);
        c.translate(10, 10);
        c.save();
        c.set_pen(Pen(blue, 1));
        c.set_brush(Brush::none());
        c.translate(30, 30);
        c.scale(2, 2);
        Path corner;
        // Under the inner transform this 1 by 1 clip covers device pixels 40 and 41; the second
        // fill, at 60 to 69, is inked only if restore() dropped it.
        corner.add_rect({0, 0, 1, 1});
        c.clip(corner);
        c.restore();
        // The getters must report the pen and brush set before save(), not those set after it.
        EXPECT_EQ(c.pen().colour, red);
        EXPECT_EQ(c.pen().width, 3);
        EXPECT_EQ(c.brush().kind, Brush::Kind::Solid);
        EXPECT_EQ(c.brush().colour, green);
        c.fill_rect({0, 0, 10, 10}, red);  // x and y 10 ... 20
        c.fill_rect({50, 50, 10, 10}, red);  // outside the clip that was undone
    });
    EXPECT_TRUE(looks(b, 11, 11, red, 2));
    EXPECT_TRUE(looks(b, 19, 19, red, 2));
    EXPECT_EQ(b.pixel(21, 21), 0u);
    EXPECT_TRUE(looks(b, 65, 65, red, 2));
}

// --- Text ---------------------------------------------------------------------------------------

TEST(CanvasText, LiesInItsBoxOnItsSide) {
    struct Case {
        unsigned align;
        int ink_from, ink_to;  // columns where the ink must be
    };
    // The box spans x 0 to 199 and y 10 to 49; left text must stay in the left half, right text in
    // the right half, centred text in the middle half, so "Mmm" at 18 pixels is expected narrower
    // than 100.
    const Case cases[] = {
        {AlignLeft | AlignVCentre, 0, 100},
        {AlignRight | AlignVCentre, 100, 200},
        {AlignHCentre | AlignVCentre, 50, 150},
    };
    // A family that does not exist must still draw, with whatever font the painter falls back to,
    // within the same bounds.
    const std::string families[] = {"Liberation Sans", "DejaVu Sans", "Comic Sans MS", "No Such Family"};
    for (const std::string& family : families) {
        for (const Case& c : cases) {
            SCOPED_TRACE(family + " " + std::to_string(c.align));
            const Bitmap b = drawn(200, 60, [&](Canvas& canvas) {
                canvas.set_font({family, 18, true});
                canvas.set_pen(blue);
                canvas.draw_text({0, 10, 200, 40}, c.align, "Mmm");
            });
            EXPECT_TRUE(any_ink(b, c.ink_from, 10, c.ink_to, 50));
            EXPECT_FALSE(any_ink(b, 0, 0, c.ink_from, 60));
            EXPECT_FALSE(any_ink(b, c.ink_to, 0, 200, 60));
            // Rows 0 to 7 and 52 to 59 stay clear: text keeps within 2 pixels of the box's top and
            // bottom.
            EXPECT_FALSE(any_ink(b, 0, 0, 200, 8));
            EXPECT_FALSE(any_ink(b, 0, 52, 200, 60));
        }
    }
}

TEST(CanvasText, SitsOnItsBaseline) {
    const Bitmap b = drawn(120, 60, [](Canvas& c) {
        c.set_font({"Liberation Sans", 20});
        c.set_pen(blue);
        // The point is the baseline's left end: the capitals stand on y 40 and start near x 10.
        c.draw_text(Point{10, 40}, "HMH");
    });
    EXPECT_TRUE(any_ink(b, 10, 30, 60, 40));
    EXPECT_FALSE(any_ink(b, 0, 42, 120, 60));  // no descender
    EXPECT_FALSE(any_ink(b, 0, 0, 120, 15));   // capitals are less than 20 pixels high
    // Nothing left of column 9: the text starts at the point, with one pixel of slack.
    EXPECT_FALSE(any_ink(b, 0, 0, 9, 60));
}

TEST(CanvasText, WidthGrowsWithTheTextAndTheSize) {
    // Measuring needs a canvas but no room to draw, so a 4 by 4 bitmap will do.
    Bitmap b(4, 4);
    const std::unique_ptr<Canvas> c = paint_on(b);
    const Font small{"Liberation Sans", 12}, large{"Liberation Sans", 24};
    const double one = c->text_width(small, "M"), four = c->text_width(small, "MMMM");
    EXPECT_GT(one, 4);
    // Widths add: four Ms come within 2 pixels of four times one M, and twice the size gives twice
    // the width within 4.
    EXPECT_NEAR(four, 4 * one, 2);
    EXPECT_NEAR(c->text_width(large, "MMMM"), 2 * four, 4);
    // A space has width of its own.
    EXPECT_GT(c->text_width(small, "M M"), c->text_width(small, "MM"));
    EXPECT_EQ(c->text_width(small, ""), 0);
    // Non-Latin text is measured too.
    EXPECT_GT(c->text_width(small, "Жук"), c->text_width(small, "Ж"));

    const FontMetrics m = c->metrics(large);
    EXPECT_GT(m.ascent, 15);
    EXPECT_LT(m.ascent, 26);
    EXPECT_GT(m.descent, 2);
    EXPECT_LT(m.descent, 10);
    // The 0.01 allows for floating-point rounding of the sum.
    EXPECT_GE(m.height, m.ascent + m.descent - 0.01);
}

// --- Bitmaps ------------------------------------------------------------------------------------

TEST(CanvasPicture, ScalesIntoItsTarget) {
    // Each of the four pixels fills a 10 by 10 block of the 20 by 20 target at (10, 10).
    Bitmap two(2, 2);
    two.set_pixel(0, 0, red.argb());
    two.set_pixel(1, 0, green.argb());
    two.set_pixel(0, 1, blue.argb());
    two.set_pixel(1, 1, white.argb());
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        const Bitmap b = drawn(40, 40, [&](Canvas& c) {
            c.set_antialiasing(smooth);
            c.draw_bitmap({10, 10, 20, 20}, two);
        });
        // The target's corner pixels are the picture's; smooth scaling blends between them
        // (where exactly, each painter has its own idea).
        const int tolerance = smooth ? 40 : 0;
        EXPECT_TRUE(looks(b, 10, 10, red, tolerance));
        EXPECT_TRUE(looks(b, 29, 10, green, tolerance));
        EXPECT_TRUE(looks(b, 10, 29, blue, tolerance));
        EXPECT_TRUE(looks(b, 29, 29, white, tolerance));
        if (!smooth) {
            // Unsmoothed, block edges are exact: 19 is the last column and row of the red block,
            // 20 the first of the green and blue ones.
            EXPECT_TRUE(looks(b, 19, 19, red, 0));
            EXPECT_TRUE(looks(b, 20, 19, green, 0));
            EXPECT_TRUE(looks(b, 19, 20, blue, 0));
            EXPECT_TRUE(looks(b, 20, 20, white, 0));
        }
        // Rows 0 to 8, rows 31 to 39 and columns 31 to 39 must be clear; pixels 9 and 30 are left
        // to each painter's rounding.
        EXPECT_FALSE(any_ink(b, 0, 0, 40, 9));
        EXPECT_FALSE(any_ink(b, 0, 31, 40, 40));
        EXPECT_FALSE(any_ink(b, 31, 0, 40, 40));
    }
}

// --- The painter-free parts ---------------------------------------------------------------------

TEST(ColourShade, DarkerAndLighterAsQColor) {
    struct Case {
        Argb colour;
        int factor;
        Argb darker, lighter;  // QColor's own results
    };
    // Each row gives a colour, a factor and the results expected of darker and lighter; the
    // comparison is on the whole packed value, so one unit of rounding in any channel fails the
    // row.
    const Case cases[] = {
        {0xff3366cc, 150, 0xff224488, 0xff73a2ff}, {0xff3366cc, 200, 0xff1a3366, 0xffd9e6ff},
        {0xff3366cc, 120, 0xff2b55aa, 0xff3d7af5}, {0xff3366cc, 300, 0xff112244, 0xffffffff},
        {0xff3366cc, 50, 0xffd9e6ff, 0xff1a3366},  {0xffffffff, 150, 0xffaaaaaa, 0xffffffff},
        {0xffffffff, 200, 0xff7f7f7f, 0xffffffff}, {0xff000000, 200, 0xff000000, 0xff000000},
        {0xff808080, 150, 0xff555555, 0xffc0c0c0}, {0xff808080, 120, 0xff6b6b6b, 0xff9a9a9a},
        {0x80ff0000, 150, 0x80aa0000, 0x80ff7f7f}, {0x80ff0000, 200, 0x807f0000, 0x80ffffff},
        {0xff20c040, 150, 0xff15802b, 0xff4bff6f}, {0xff20c040, 200, 0xff106020, 0xffabffbc},
        {0xfff0e68c, 150, 0xffa0995d, 0xfffffffe}, {0xfff0e68c, 120, 0xffc8c075, 0xfffff8b6},
        {0xffffd700, 120, 0xffd4b300, 0xffffdf33}, {0xff102030, 300, 0xff050b10, 0xff306090},
        {0xff8b4513, 150, 0xff5d2e0d, 0xffd0671c}, {0xff8b4513, 300, 0xff2e1706, 0xffffddc5},
    };
    for (const Case& c : cases) {
        const Colour colour = Colour::from_argb(c.colour);
        // std::dec switches back after the colour, so the factor prints in decimal.
        EXPECT_EQ(colour.darker(c.factor).argb(), c.darker) << std::hex << c.colour << " darker " << std::dec << c.factor;
        EXPECT_EQ(colour.lighter(c.factor).argb(), c.lighter) << std::hex << c.colour << " lighter " << std::dec << c.factor;
    }
}

TEST(PathBounds, HoldCurvesExtremes) {
    struct Case {
        const char* name;
        std::function<void(Path&)> build;
        Rect bounds;
    };
    // Bounds must reach a curve's extremes, not only its ends: the arc from 45 to 135 degrees on
    // the circle of radius 50 about (50, 50) ends at y 50 - 50 / sqrt(2), about 14.64, yet its top
    // passes y 0.
    const Case cases[] = {
        {"upper half of an ellipse",
         [](Path& p) {
             // Angles count counterclockwise on screen: 0 to 180 on the ellipse about (30, 20)
             // goes from (50, 20) over (30, 10) to (10, 20), giving {10, 10, 40, 10}.
             p.arc_move_to({10, 10, 40, 20}, 0);
             p.arc_to({10, 10, 40, 20}, 0, 180);
         },
         {10, 10, 40, 10}},
        {"arc over its top between its ends",
         [](Path& p) {
             p.arc_move_to({0, 0, 100, 100}, 45);
             p.arc_to({0, 0, 100, 100}, 45, 90);
         },
         {50 - 50 / std::sqrt(2.0), 0, 100 / std::sqrt(2.0), 50 - 50 / std::sqrt(2.0)}},
        {"ellipse", [](Path& p) { p.add_ellipse({5, 6, 30, 20}); }, {5, 6, 30, 20}},
        {"clockwise quarter", [](Path& p) {
             // A negative sweep turns clockwise on screen: from (20, 10) down to (10, 20) on the
             // circle about (10, 10), so the bounds are {10, 10, 10, 10}.
             p.arc_move_to({0, 0, 20, 20}, 0);
             p.arc_to({0, 0, 20, 20}, 0, -90);
         },
         {10, 10, 10, 10}},
        {"lines only", [](Path& p) { p.add_polygon({{3, 4}, {-2, 9}, {7, 1}}); }, {-2, 1, 9, 8}},
    };
    for (const Case& c : cases) {
        Path p;
        c.build(p);
        // For the polygon the bounds just span its points: x -2 to 7 and y 1 to 9, width 9 and
        // height 8.
        const Rect r = p.bounds();
        EXPECT_NEAR(r.x, c.bounds.x, 1e-3) << c.name;
        EXPECT_NEAR(r.y, c.bounds.y, 1e-3) << c.name;
        EXPECT_NEAR(r.width, c.bounds.width, 1e-3) << c.name;
        EXPECT_NEAR(r.height, c.bounds.height, 1e-3) << c.name;
    }
}

TEST(GradientStops, KeptInOrderOneAPosition) {
    // Stops given out of order are sorted: 0.2 comes before 0.8.
    Brush b = Brush::linear({0, 0}, {1, 0}, {{0.8, red}, {0.2, green}});
    // at() returns the brush, so the calls chain. White replaces the stop already at 0.2, while
    // 1.5 is clamped to 1 and -1 to 0, each taking a new place.
    b.at(0.5, blue).at(0.2, white).at(1.5, black).at(-1, red);
    const std::vector<GradientStop> want = {{0, red}, {0.2, white}, {0.5, blue}, {0.8, red}, {1, black}};
    ASSERT_EQ(b.stops.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(b.stops[i].at, want[i].at) << i;
        EXPECT_EQ(b.stops[i].colour, want[i].colour) << i;
    }
}

}  // namespace
}  // namespace vetrolet::canvas
