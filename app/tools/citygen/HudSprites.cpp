/*
 * Paints the interface sprites and the app icons in code and writes them out as PNG files. A
 * picture is a list of layers, each a signed distance function with a colour; Paint turns the
 * distances into coverage and blends the layers in list order. Shapes are combined by arithmetic
 * on distances: the smaller of two joins them, the larger keeps their overlap, a negated one cuts
 * a hole, and an absolute value less a thickness gives a ring. Pixel rows run from the top, so y
 * grows downwards here, unlike in the widgets' rectangles.
 */
#include "HudSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "CityMap.h"
#include "math/Math.h"

namespace vb::citygen {
namespace {

// A shape as a signed distance in pixels (negative inside) and the colour at a point inside it.
struct Layer {
    // The exact value matters only within half a pixel of the edge, where Paint blends. Further
    // away the sign is enough, so a shape may return 1e9 for "far outside".
    std::function<float(Vec2)> distance;
    std::function<Rgba(Vec2)> colour;
};

float RoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // Shrinks the box by the radius, measures the distance to that smaller box and takes the
    // radius off again, which rounds the corners. With half size (10, 5) and radius 2, a point 12
    // to the right of the centre gives q = (4, -3) and a distance of 4 - 2 = 2. At the centre q =
    // (-8, -3), which gives -3 - 2 = -5.
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(Vec2 p, Vec2 centre, float r) {
    return glm::length(p - centre) - r;
}

// A convex polygon given counter-clockwise: the largest distance to its edge lines (exact enough for
// anti-aliased edges).
float Polygon(Vec2 p, const std::vector<Vec2>& pts) {
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // Neighbouring points must differ: an edge of zero length has no direction, and
        // normalising it gives NaN.
        const Vec2 e = glm::normalize(b - a);
        // The normal points outwards only if the points run counter-clockwise by their numbers, as
        // if y went up. The edge (0, 0) to (1, 0) gives n = (0, -1), so the inside is at larger y.
        // In the opposite order the inside comes out positive and the shape is not painted.
        const Vec2 n(e.y, -e.x);
        d = std::max(d, glm::dot(p - a, n));
    }
    return d;
}

std::function<Rgba(Vec2)> Solid(Rgba c) {
    return [c](Vec2) { return c; };
}

// Layers painted in order, each over the ones before, with one pixel of anti-aliasing.
CityImage Paint(int w, int h, const std::vector<Layer>& layers) {
    // Starts fully transparent, four bytes a pixel, and stays so where no layer reaches.
    CityImage img{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 0)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples the middle of the pixel, so a box that ends on a whole coordinate fills its
            // last pixel completely.
            const Vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            float r = 0, g = 0, b = 0, a = 0;  // premultiplied
            for (const Layer& l : layers) {
                // Turns distance into coverage over one pixel: -0.5 or less is full, 0 is half,
                // 0.5 or more is nothing.
                const float cover = std::clamp(0.5f - l.distance(p), 0.0f, 1.0f);
                if (cover <= 0) continue;
                const Rgba c = l.colour(p);
                const float ca = c.a * cover;
                // The new layer goes over what is there, weighted by its own alpha. White at half
                // cover over opaque kShade gives a red of 0.5 + 0.82 * 0.5 = 0.91.
                r = c.r * ca + r * (1 - ca), g = c.g * ca + g * (1 - ca), b = c.b * ca + b * (1 - ca);
                a = ca + a * (1 - ca);
            }
            uint8_t* px = &img.rgba[static_cast<size_t>((y * w + x) * 4)];
            // PNG keeps colour that is not multiplied by alpha, so the sum is divided back. An
            // edge pixel half covered by kShade has r = 0.41 and a = 0.5, and is stored with red
            // 0.82 and alpha 128. An untouched pixel has a = 0 and must not be divided.
            const float k = a > 0 ? 1.0f / a : 0.0f;
            px[0] = static_cast<uint8_t>(std::lround(std::clamp(r * k, 0.0f, 1.0f) * 255));
            px[1] = static_cast<uint8_t>(std::lround(std::clamp(g * k, 0.0f, 1.0f) * 255));
            px[2] = static_cast<uint8_t>(std::lround(std::clamp(b * k, 0.0f, 1.0f) * 255));
            px[3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
    return img;
}

const Rgba kWhite{1, 1, 1, 1};
const Rgba kShade{0.82f, 0.84f, 0.88f, 1};  // the lower edge of a panel, so it reads as raised

CityImage Panel(int w, int h, float radius) {
    // One pixel is kept free on every side for the soft edge. The white box is 3 pixels less in
    // half height and moved up by 3, so the tops coincide and a strip of 6 pixels of kShade shows
    // along the bottom. HudSpriteBorder counts on this strip.
    const Vec2 c(w / 2.0f, h / 2.0f), half(w / 2.0f - 1, h / 2.0f - 1);
    return Paint(
        w, h,
        {{[=](Vec2 p) { return RoundedBox(p, c, half, radius); }, Solid(kShade)},
         {[=](Vec2 p) { return RoundedBox(p, c - Vec2(0, 3), half - Vec2(0, 3), radius); }, Solid(kWhite)}});
}

CityImage Coin(int s) {
    const Vec2 c(s / 2.0f);
    const float r = s / 2.0f - 1;
    const Rgba rim = Rgba::FromBytes(214, 140, 24), face = Rgba::FromBytes(255, 200, 40),
               shine = Rgba::FromBytes(255, 236, 140);
    // The order matters: the face covers the rim's disc except for its outer ring, and the bar and
    // the shine lie on the face. At 96 pixels r is 47 and the face's radius about 36.7.
    return Paint(
        s, s,
        {{[=](Vec2 p) { return Circle(p, c, r); }, Solid(rim)},
         {[=](Vec2 p) { return Circle(p, c, r * 0.78f); }, Solid(face)},
         {[=](Vec2 p) { return RoundedBox(p, c, Vec2(r * 0.12f, r * 0.42f), r * 0.1f); }, Solid(rim)},
         {[=](Vec2 p) { return Circle(p, c + Vec2(-r * 0.38f, -r * 0.38f), r * 0.14f); }, Solid(shine)}});
}

CityImage Diamond(int s) {
    const float f = static_cast<float>(s);
    // Rows are top first: the table (flat top) at small y, the point at the bottom.
    const std::vector<Vec2> outline{{f * 0.28f, f * 0.18f},
                                    {f * 0.05f, f * 0.40f},
                                    {f * 0.5f, f * 0.93f},
                                    {f * 0.95f, f * 0.40f},
                                    {f * 0.72f, f * 0.18f}};
    const std::vector<Vec2> crown{
        {f * 0.28f, f * 0.18f}, {f * 0.05f, f * 0.40f}, {f * 0.95f, f * 0.40f}, {f * 0.72f, f * 0.18f}};
    const std::vector<Vec2> facet{{f * 0.30f, f * 0.40f}, {f * 0.5f, f * 0.93f}, {f * 0.70f, f * 0.40f}};
    // The lists above run the opposite way to what Polygon needs, so they are reversed before use.
    auto ccw = [](std::vector<Vec2> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    const auto o = ccw(outline), cr = ccw(crown), fa = ccw(facet);
    // The crown and the facet lie within the outline and repaint parts of it, so the darkest blue
    // is left at the lower sides.
    return Paint(s, s,
                 {{[=](Vec2 p) { return Polygon(p, o); }, Solid(Rgba::FromBytes(40, 150, 230))},
                  {[=](Vec2 p) { return Polygon(p, cr); }, Solid(Rgba::FromBytes(120, 215, 255))},
                  {[=](Vec2 p) { return Polygon(p, fa); }, Solid(Rgba::FromBytes(80, 185, 245))}});
}

CityImage Gear(int s) {
    const Vec2 c(s / 2.0f);
    const float r = s * 0.32f;
    return Paint(s, s,
                 {{[=](Vec2 p) {
                       const Vec2 d = p - c;
                       const float a = std::atan2(d.y, d.x);
                       // Eight square-ish teeth where the cosine of 8a is high; a hole in the middle.
                       const float tooth = std::cos(8 * a) > 0.1f ? s * 0.15f : 0.0f;
                       // The first term is the toothed disc and the second, negated, cuts the
                       // hole. At 96 pixels the body's radius is 30.7, the teeth reach 45.1 of the
                       // 48 available, and the hole's radius is 13.8. The radius jumps at a
                       // tooth's sides, so only the round edges are softened.
                       return std::max(glm::length(d) - (r + tooth), -(glm::length(d) - r * 0.45f));
                   },
                   Solid(kWhite)}});
}

// A lightning bolt: speed.
CityImage Bolt(int s) {
    const float f = static_cast<float>(s);
    // A bolt is not convex and Polygon takes only convex shapes, so it is made of two triangles.
    // They overlap between 0.44 and 0.56 of the height, which joins them without a seam.
    const std::vector<Vec2> upper{{f * 0.62f, f * 0.06f}, {f * 0.22f, f * 0.56f}, {f * 0.52f, f * 0.56f}};
    const std::vector<Vec2> lower{{f * 0.48f, f * 0.44f}, {f * 0.38f, f * 0.94f}, {f * 0.78f, f * 0.44f}};
    auto ccw = [](std::vector<Vec2> v) {
        std::reverse(v.begin(), v.end());
        return v;
    };
    const auto u = ccw(upper), l = ccw(lower);
    const Rgba y = Rgba::FromBytes(255, 214, 60);
    return Paint(s, s,
                 {{[=](Vec2 p) { return Polygon(p, u); }, Solid(y)},
                  {[=](Vec2 p) { return Polygon(p, l); }, Solid(y)}});
}

// A builder's helmet: workers.
CityImage Helmet(int s) {
    const float f = static_cast<float>(s);
    const Vec2 c(f * 0.5f, f * 0.62f);
    const Rgba body = Rgba::FromBytes(255, 170, 30), band = Rgba::FromBytes(220, 120, 20);
    // The larger of the circle and p.y - c.y keeps the half above the centre, a dome with a flat
    // base at 0.62. The brim spans 0.60 to 0.72 and covers that cut. The ridge starts at 0.24, a
    // little above the dome's top at 0.26.
    return Paint(s, s,
                 {{[=](Vec2 p) { return std::max(Circle(p, c, f * 0.36f), p.y - c.y); }, Solid(body)},
                  {[=](Vec2 p) {
                       return RoundedBox(p, Vec2(f * 0.5f, f * 0.66f), Vec2(f * 0.45f, f * 0.06f), f * 0.04f);
                   },
                   Solid(band)},
                  {[=](Vec2 p) {
                       return RoundedBox(p, Vec2(f * 0.5f, f * 0.36f), Vec2(f * 0.06f, f * 0.12f), f * 0.03f);
                   },
                   Solid(band)}});
}

// A stack of bricks: strength.
CityImage Bricks(int s) {
    const float f = static_cast<float>(s);
    const Rgba brick = Rgba::FromBytes(214, 90, 60);
    std::vector<Layer> layers;
    const float bw = f * 0.4f, bh = f * 0.18f, gap = f * 0.04f;
    // Row centres go up by a brick and a gap, 0.22: 0.76, 0.54, 0.32. The two upper rows hold one
    // brick each, in the middle.
    const Vec2 rows[] = {{f * 0.28f, f * 0.76f},
                         {f * 0.72f, f * 0.76f},
                         {f * 0.5f, f * 0.76f - bh - gap},
                         {f * 0.5f, f * 0.76f - 2 * (bh + gap)}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 c = rows[i];
        const float w = i < 2 ? bw / 2 - gap / 2 : bw / 2;
        // The lambda must copy c and w: both belong to this pass of the loop, and Paint calls it
        // after the loop has ended.
        layers.push_back(
            {[=](Vec2 p) { return RoundedBox(p, c, Vec2(w, bh / 2), f * 0.03f); }, Solid(brick)});
    }
    return Paint(s, s, layers);
}

// An arrow pointing up the road.
CityImage Arrow(int s) {
    const float f = static_cast<float>(s);
    const std::vector<Vec2> head{{f * 0.5f, f * 0.08f}, {f * 0.12f, f * 0.5f}, {f * 0.88f, f * 0.5f}};
    std::vector<Vec2> h(head.rbegin(), head.rend());
    // The shaft spans 0.46 to 0.90 of the height and so runs into the head, whose base is at 0.5.
    return Paint(
        s, s,
        {{[=](Vec2 p) { return Polygon(p, h); }, Solid(kWhite)},
         {[=](Vec2 p) { return RoundedBox(p, Vec2(f * 0.5f, f * 0.68f), Vec2(f * 0.14f, f * 0.22f), 2); },
          Solid(kWhite)}});
}

// Cross hairs: back to the building under construction.
CityImage Target(int s) {
    const Vec2 c(s / 2.0f);
    const float r = s * 0.3f, t = s * 0.06f;
    // The ring covers radii from r - t to r + t, 0.24 to 0.36 of the size. The bars reach 0.46
    // from the centre and so stick out beyond it.
    return Paint(s, s,
                 {{[=](Vec2 p) { return std::abs(Circle(p, c, r)) - t; }, Solid(kWhite)},
                  {[=](Vec2 p) { return Circle(p, c, t * 1.6f); }, Solid(kWhite)},
                  {[=](Vec2 p) { return RoundedBox(p, c, Vec2(t * 0.7f, s * 0.46f), 1); }, Solid(kWhite)},
                  {[=](Vec2 p) { return RoundedBox(p, c, Vec2(s * 0.46f, t * 0.7f), 1); }, Solid(kWhite)}});
}

CityImage Star(int s) {
    // The centre is below the middle because a star reaches further up than down: its top is at
    // 0.54 - 0.47 = 0.07 and its lower points at about 0.92, which makes the margins nearly equal.
    const Vec2 c(s / 2.0f, s * 0.54f);
    const float outer = s * 0.47f, inner = s * 0.2f;
    return Paint(s, s,
                 {{[=](Vec2 p) {
                       // A five-pointed star as the union of five thin triangles about the centre.
                       float d = 1e9f;
                       for (int i = 0; i < 5; ++i) {
                           // Starts at -90 degrees, which is straight up with y downwards, and
                           // steps by 72. The inner corners lie 36 degrees to either side of the
                           // tip.
                           const float a = -kPi / 2 + static_cast<float>(i) * 2 * kPi / 5;
                           const float l = a - kPi / 5, r = a + kPi / 5;
                           const Vec2 tip = c + outer * Vec2(std::cos(a), std::sin(a));
                           const Vec2 bl = c + inner * Vec2(std::cos(l), std::sin(l));
                           const Vec2 br = c + inner * Vec2(std::cos(r), std::sin(r));
                           // Each kite is convex though the star is not, and the smallest distance
                           // joins the five. The corner order tip, right, centre, left is the one
                           // Polygon needs.
                           d = std::min(d, Polygon(p, {tip, br, c, bl}));
                       }
                       // The kites meet along their shared edges: overlap them by a pixel so no seam
                       // shows through the anti-aliasing.
                       return d - 1.0f;
                   },
                   Solid(kWhite)}});
}

// A padlock: not affordable yet. The body has a keyhole cut out, so the lock reads at any tint.
CityImage Lock(int s) {
    const float f = static_cast<float>(s);
    const Vec2 body(f / 2, f * 0.64f), ring(f / 2, f * 0.4f);
    return Paint(s, s,
                 {{[=](Vec2 p) {
                       const float box = RoundedBox(p, body, Vec2(f * 0.34f, f * 0.25f), f * 0.06f);
                       const float hole = Circle(p, body - Vec2(0, f * 0.03f), f * 0.07f);
                       // Keeps what is inside the box and outside the hole.
                       return std::max(box, -hole);
                   },
                   Solid(kWhite)},
                  {[=](Vec2 p) {
                       // The shackle: the upper half of a ring, standing on the body.
                       const float shackle = std::abs(Circle(p, ring, f * 0.2f)) - f * 0.06f;
                       // The ring is cut at 0.45 of the height while the body's top is at 0.39, so
                       // the shackle's legs end inside the body and no gap shows.
                       return p.y > ring.y + f * 0.05f ? 1e9f : shackle;
                   },
                   Solid(kWhite)}});
}

// A play sign in a ring: watch a video.
CityImage Play(int s) {
    const float f = static_cast<float>(s);
    const Vec2 c(f / 2);
    // These points already run the way Polygon needs, so this list is not reversed as the others
    // are.
    const std::vector<Vec2> tri{{f * 0.72f, f * 0.50f}, {f * 0.40f, f * 0.70f}, {f * 0.40f, f * 0.30f}};
    return Paint(s, s,
                 {{[=](Vec2 p) { return std::abs(Circle(p, c, f * 0.42f)) - f * 0.05f; }, Solid(kWhite)},
                  {[=](Vec2 p) { return Polygon(p, tri); }, Solid(kWhite)}});
}

// The app's icon on a phone's home screen: a brick house under construction on a sky tile, filling the
// whole square (the launcher cuts its own shape out of it).
CityImage AppIcon(int s) {
    const float f = static_cast<float>(s);
    const Rgba sky = Rgba::FromBytes(95, 168, 232), grass = Rgba::FromBytes(112, 184, 96);
    const Rgba brick = Rgba::FromBytes(214, 90, 60), roof = Rgba::FromBytes(242, 193, 78);
    // The sky has no margin: the centre of an edge pixel is 0.5 inside it, which is full coverage,
    // so the icon is opaque right up to its border.
    std::vector<Layer> layers{
        {[=](Vec2 p) { return RoundedBox(p, Vec2(f / 2), Vec2(f / 2), 0); }, Solid(sky)},
        {[=](Vec2 p) { return RoundedBox(p, Vec2(f / 2, f * 0.88f), Vec2(f / 2, f * 0.12f), 0); },
         Solid(grass)}};
    // Three courses of bricks, the top one half laid.
    const float bw = f * 0.15f, bh = f * 0.08f, gap = f * 0.02f;
    // Rows count from the ground up, with centres at 0.72, 0.62 and 0.52. The lowest brick edge,
    // 0.72 + 0.04 = 0.76, is where the grass begins. The middle course is shifted by half a brick,
    // as in a real wall.
    for (int row = 0; row < 3; ++row) {
        const int bricks = row == 2 ? 2 : 4;
        const float y = f * 0.72f - static_cast<float>(row) * (bh + gap);
        const float shift = row % 2 ? bw / 2 : 0;
        for (int i = 0; i < bricks; ++i) {
            const Vec2 c(f * 0.2f + shift + static_cast<float>(i) * (bw + gap) + bw / 2, y);
            layers.push_back(
                {[=](Vec2 p) { return RoundedBox(p, c, Vec2(bw / 2, bh / 2), f * 0.01f); }, Solid(brick)});
        }
    }
    // The box a worker carries to the top course.
    const Vec2 box(f * 0.72f, f * 0.36f);
    layers.push_back({[=](Vec2 p) { return RoundedBox(p, box, Vec2(f * 0.09f), f * 0.015f); }, Solid(roof)});
    return Paint(s, s, layers);
}

}  // namespace

void AddAppIcons(Output& out) {
    // Each size is painted afresh, not scaled: the shapes are fractions of the side, so edges stay
    // sharp in both.
    for (int size : {192, 512})
        out.AddBytes("sprites/icons/icon-" + std::to_string(size) + ".png", PngBytes(AppIcon(size)));
}

std::string HudSpritePath(const std::string& name) {
    // Both the files written here and the m_sprite paths of the widgets come from this function,
    // so they cannot drift apart.
    return "sprites/ui/" + name + ".png";
}

// A border above 0 also makes Widget::Image slice the sprite. A new sprite that has to stretch
// needs an entry here, or its corners are scaled with it.
float HudSpriteBorder(const std::string& name) {
    if (name == "panel") return 40;  // its corner radius, 34, and the raised lower edge
    if (name == "pill") return 48;   // half its height: the ends are half circles
    return 0;
}

std::vector<HudSprite> AddHudSprites(Output& out) {
    // The pill's borders take 48 + 48 = 96, its whole height, so it has 160 columns free to
    // stretch and no rows. The panel keeps a middle of 48 by 48. Changing a size or radius here
    // means checking HudSpriteBorder.
    const std::vector<std::pair<std::string, CityImage>> sprites{{"panel", Panel(128, 128, 34)},
                                                                 {"pill", Panel(256, 96, 46)},
                                                                 {"coin", Coin(96)},
                                                                 {"diamond", Diamond(96)},
                                                                 {"gear", Gear(96)},
                                                                 {"speed", Bolt(96)},
                                                                 {"workers", Helmet(96)},
                                                                 {"strength", Bricks(96)},
                                                                 {"road", Arrow(96)},
                                                                 {"target", Target(96)},
                                                                 {"star", Star(96)},
                                                                 {"play", Play(96)},
                                                                 {"lock", Lock(96)}};
    std::vector<HudSprite> list;
    for (const auto& [name, image] : sprites) {
        out.AddBytes(HudSpritePath(name), PngBytes(image));
        // The list keeps the painting order and carries the real pixel sizes of the images just
        // written.
        list.push_back({name, image.width, image.height});
    }
    return list;
}

}  // namespace vb::citygen
