#pragma once

// How the vehicle pictures are described: every catalogue row has a Look (what kind of thing it
// is, two colours, details and a short livery text), and each family of kinds has one drawing
// function. Pictures are side views, front to the right, standing on the ground line.

#include "canvas/canvas.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vetrolet::skin::pictures {

using canvas::Brush;
using canvas::Canvas;
using canvas::Colour;
using canvas::Path;
using canvas::Pen;
using canvas::Point;
using canvas::Rect;

// Kinds are grouped by the function that draws them, in this order (the picture module relies on
// it to find a kind's function).
enum class Kind : std::uint8_t {
    // Cars and light road vehicles (draw_car).
    Sedan, Luxury, Coupe, Fastback, Sports, Supercar, Muscle, Hatch, Wagon, Classic, Lowrider, Limo, Pickup, Suv, Van,
    PanelVan, Camper,
    // Trucks, buses and work machines (draw_truck, draw_machine).
    BoxTruck, RigCab, Tanker, Mixer, Garbage, Flatbed, Carrier, ArmyTruck, FireLadder, Bus, Coach, Rv,
    Monster, Buggy, Hotrod, Kart, Quad, Caddy, Tug, Forklift, Tractor, Harvester, Dozer, Dumper, Mower, Sweeper,
    Towtruck,
    // Trailers, tank, rail (draw_trailer, draw_tank, draw_rail).
    BoxTrailer, TankTrailer, HayTrailer, BaggageCart, StairTruck, UtilityTrailer, Tank, Locomotive,
    StreamLoco, BoxCar, FlatCar, Carriage, Tram,
    // Two wheels (draw_two_wheeler).
    SportBike, Cruiser, Scooter, DirtBike, Bicycle, Bmx, MountainBike,
    // Air and water (draw_plane, draw_heli, draw_boat).
    LightPlane, HighWing, Biplane, Warbird, Fighter, BizJet, Airliner, CargoPlane, Propliner, Seaplane,
    Heli, HeavyHeli, Gunship, TandemHeli, Speedboat, Yacht, Patrol, Trawler, Dinghy, Hovercraft,
    // Remote-controlled toys (draw_rc).
    RcBuggy, RcTank, RcPlane, RcHeli, RcCam,
    // Hand-held items, each its own shape (draw_item).
    Item,
};

// Details drawn over the kind's shape.
enum Detail : std::uint32_t {
    Stripe = 1u << 0,      // a band along the side in the second colour
    Doors = 1u << 1,       // the doors in the second colour (police two-tone)
    Roof = 1u << 2,        // the roof in the second colour
    Open = 1u << 3,        // no roof: a convertible or an open cab
    Spoiler = 1u << 4,     // a wing on the tail
    LightBar = 1u << 5,    // red and blue lights on the roof
    TaxiSign = 1u << 6,    // a lit sign on the roof and a checker band
    Rust = 1u << 7,        // patches of rust and a dent
    Whitewall = 1u << 8,   // white rings on the tyres
    Scoop = 1u << 9,       // an engine blower through the hood
    Lower = 1u << 10,      // the lower body in the second colour
    Rack = 1u << 11,       // a rack or bar on the roof
    Cross = 1u << 12,      // a red cross on the side
    Dish = 1u << 13,       // a satellite dish on the roof
    Cone = 1u << 14,       // an ice-cream cone on the roof
    Sausage = 1u << 15,    // a hot dog on the roof
    Floats = 1u << 16,     // floats or pontoons
    Gun = 1u << 17,        // a gun or a water cannon
    Armour = 1u << 18,     // armoured: small windows, plates
    Number = 1u << 19,     // a race number on a roundel
    Camo = 1u << 20,       // camouflage patches
    Tinted = 1u << 21,     // dark windows
    Chrome = 1u << 22,     // chrome bumpers and trim
    Wide = 1u << 23,       // wide wheels and fenders
    Fins = 1u << 24,       // tail fins
    Bar = 1u << 25,        // a push bar or bull bar on the front
    Sag = 1u << 26,        // a worn-out body sagging at the back
    Wing = 1u << 27,       // a tall rear wing on struts
    Bulge = 1u << 28,      // a raised bulge down the middle of the hood
    Spare = 1u << 29,      // a spare wheel on the tail
};

// How one row's outline differs from its kind's. All zero: the kind as it is.
struct Shape {
    // Any picture: the whole drawing widened and heightened about the middle of the ground line,
    // in percent.
    std::int8_t stretch = 0, raise = 0;
    // Cars, in pixels: longer, a higher roof, the cabin further back, a longer roof, a longer
    // slope of the rear window, a higher beltline, bigger wheels, more ground clearance.
    std::int8_t length = 0, roof = 0, cabin = 0, top = 0, back = 0, belt = 0, wheel = 0, ride = 0;
};

struct Look {
    std::string_view name;  // the catalogue's display name
    Kind kind;
    canvas::Argb body;      // the main colour (0xRRGGBB)
    canvas::Argb trim;      // the second colour
    std::uint32_t details;  // Detail bits
    std::string_view text;  // livery lettering, a race number, or for an item its shape's name
    Shape shape;            // the row's own proportions
};

// The look of the row named `display_name`; null for a name not in the table.
const Look* look_of(std::string_view display_name);

// Drawing functions by family. The canvas draws into a 184 x 113 picture whose backdrop is
// already painted; the ground line is at GROUND.
inline constexpr double GROUND = 100;
void draw_car(Canvas& p, const Look& look);
void draw_truck(Canvas& p, const Look& look);
void draw_machine(Canvas& p, const Look& look);
void draw_trailer(Canvas& p, const Look& look);
void draw_rail(Canvas& p, const Look& look);
void draw_two_wheeler(Canvas& p, const Look& look);
void draw_plane(Canvas& p, const Look& look);
void draw_heli(Canvas& p, const Look& look);
void draw_boat(Canvas& p, const Look& look);
void draw_rc(Canvas& p, const Look& look);
void draw_item(Canvas& p, const Look& look);

// Shared drawing helpers.
inline constexpr Colour colour_of(canvas::Argb rgb) { return Colour::from_argb(rgb | 0xff000000u); }
inline bool has(const Look& look, Detail detail) { return (look.details & detail) != 0; }
Path rect_path(const Rect& r, double radius = 0);
// A rectangle's corners clockwise from the top left and back to it, so that rounding the polygon
// leaves that first corner square.
inline std::vector<Point> rect_corners(const Rect& r) {
    return {r.top_left(), r.top_right(), r.bottom_right(), r.bottom_left(), r.top_left()};
}
// The polygon with each corner cut by a curve `radius` long (no longer than half of either side).
Path rounded_polygon(const std::vector<Point>& points, double radius);
// A body panel: `colour` shaded from light at the top to dark at the bottom, with an edge.
void body_fill(Canvas& p, const Path& shape, Colour colour);
// A rectangular part filled as a body panel.
void panel(Canvas& p, const Rect& r, Colour colour, double radius = 2);
void wheel(Canvas& p, Point centre, double radius, bool whitewall = false, Colour rim = Colour(188, 192, 198));
void glass(Canvas& p, const Path& shape, bool tinted = false);
void ground_shadow(Canvas& p, double left, double right);
void lettering(Canvas& p, const Rect& box, std::string_view text, Colour colour, double max_size = 11);

}  // namespace vetrolet::skin::pictures
