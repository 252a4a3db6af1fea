// The art generator of Pelgrove and Mapwright.
//
// Draws every picture, the sound effect and the level music of Pelgrove and
// writes them into the folder given on the command line:
//
//   pelgrove_artgen <out-folder> [--sheet <folder>] [--mapwright <folder>]
//
// <out-folder>/pict/<id>.png, <out-folder>/snd/168.wav, <out-folder>/moov/168.wav.
// With --sheet it also writes contact sheets (a mock of the board window at
// 1:1 and enlarged) into <folder>, for checking the art by eye. With
// --mapwright it writes Mapwright's five grid pictures into
// <folder>/pict/<id>.png: the same cells as the game's, so that a level looks
// in the editor as it plays.
//
// The board cells are pixel art: every shape is decided per pixel (a pixel is
// in a shape when its centre is), so edges are hard and outlines are exactly
// one pixel wide. Large pictures (buttons, banners, the title) use smooth
// text and plates. Pictures that the game keys (pure white becomes
// see-through) are drawn without smoothing and never use pure white inside.
// Everything is deterministic: fixed seeds, no clock.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ----------------------------------------------------------------------------
// Palette

constexpr QRgb rgb(int r, int g, int b) { return 0xff000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b); }

// A shaded material: outline, shadow side, body, lit side, glint.
struct Tone {
    // The tones in pal are initialised by position, so this order must stay. paintShaded takes
    // outline for the edge of a shape and picks the other four by the numbers 0 to 3.
    QRgb outline, dark, mid, light, shine;
};

namespace pal {
// Ground (free cell): dark moss on earth.
constexpr QRgb earth0 = rgb(27, 36, 21);
constexpr QRgb earth1 = rgb(33, 45, 25);
constexpr QRgb earth2 = rgb(40, 54, 30);
constexpr QRgb earth3 = rgb(48, 64, 35);
constexpr QRgb grass = rgb(74, 99, 46);
constexpr QRgb grassDeep = rgb(55, 76, 36);
constexpr QRgb pebble = rgb(78, 72, 58);
constexpr QRgb pebbleLit = rgb(104, 96, 78);

// Wall: warm stone bricks.
constexpr QRgb mortar = rgb(38, 31, 26);
// wallTile picks one of these per brick with a hash modulo 3, so adding a shade means changing
// that number too.
constexpr std::array<QRgb, 3> brick = {rgb(122, 100, 78), rgb(136, 112, 86), rgb(110, 92, 76)};

constexpr Tone green = {rgb(22, 58, 30), rgb(46, 138, 54), rgb(86, 192, 74), rgb(146, 224, 106), rgb(222, 248, 180)};
constexpr Tone red = {rgb(72, 18, 22), rgb(176, 44, 52), rgb(226, 74, 62), rgb(246, 138, 110), rgb(255, 212, 188)};
constexpr QRgb greenBlush = rgb(236, 150, 120);
constexpr QRgb redBlush = rgb(255, 178, 150);
constexpr QRgb eye = rgb(24, 20, 30);
// Just short of pure white, so that eyes and signs in keyed pictures do not turn into holes.
constexpr QRgb glint = rgb(250, 250, 250);

constexpr Tone worm = {rgb(90, 28, 52), rgb(190, 84, 112), rgb(230, 124, 148), rgb(250, 176, 190), rgb(255, 226, 232)};
constexpr QRgb wormBand = rgb(208, 96, 124);

constexpr Tone blackDot = {rgb(8, 8, 12), rgb(22, 22, 30), rgb(34, 34, 44), rgb(70, 70, 88), rgb(226, 226, 236)};
// The glint is pure white here. The dots are not keyed, so it stays visible in the game's cells;
// on the 3x contact sheet it shows as magenta like other pure white.
constexpr Tone whiteDot = {rgb(44, 44, 54), rgb(170, 172, 188), rgb(226, 228, 236), rgb(244, 244, 248), rgb(255, 255, 255)};

constexpr Tone gold = {rgb(60, 38, 12), rgb(214, 150, 48), rgb(242, 193, 78), rgb(255, 226, 140), rgb(255, 246, 210)};
constexpr Tone tan = {rgb(58, 38, 20), rgb(176, 124, 42), rgb(217, 164, 65), rgb(238, 200, 112), rgb(250, 232, 180)};
constexpr Tone paper = {rgb(58, 47, 40), rgb(200, 186, 156), rgb(239, 227, 196), rgb(248, 242, 226), rgb(250, 250, 250)};
constexpr Tone blue = {rgb(20, 40, 84), rgb(44, 90, 170), rgb(66, 128, 212), rgb(118, 170, 236), rgb(200, 226, 250)};
constexpr Tone steel = {rgb(30, 32, 40), rgb(110, 118, 130), rgb(160, 168, 180), rgb(198, 204, 214), rgb(236, 240, 246)};
constexpr Tone leather = {rgb(42, 24, 14), rgb(110, 60, 30), rgb(146, 86, 44), rgb(182, 120, 68), rgb(220, 170, 110)};
constexpr Tone wood = {rgb(40, 26, 16), rgb(104, 64, 36), rgb(139, 90, 52), rgb(170, 118, 72), rgb(206, 160, 108)};
constexpr Tone pink = {rgb(90, 28, 52), rgb(200, 96, 120), rgb(236, 140, 160), rgb(250, 186, 200), rgb(255, 226, 232)};
constexpr Tone stopRed = {rgb(72, 16, 18), rgb(168, 38, 40), rgb(214, 66, 58), rgb(240, 120, 100), rgb(255, 200, 180)};

// Plates (buttons, banners): stone with a warm bevel.
constexpr QRgb plateTop = rgb(112, 95, 79);
constexpr QRgb plateBottom = rgb(74, 62, 52);
constexpr QRgb plateLit = rgb(164, 142, 116);
constexpr QRgb plateShade = rgb(40, 33, 28);
constexpr QRgb plateEdge = rgb(16, 12, 10);
constexpr QRgb label = rgb(248, 238, 212);
constexpr QRgb labelShadow = rgb(28, 21, 16);

constexpr QRgb night = rgb(12, 20, 17);
constexpr QRgb nightDeep = rgb(5, 8, 7);
} // namespace pal

QRgb mixRgb(QRgb a, QRgb b, double t)
{
    // t runs from 0 (a) to 1 (b); beyond that a channel could leave 0..255 and spill into its
    // neighbour in rgb(). Example: 122 mixed with 38 at 0.55 is 122 - 46.2 = 75.8, rounded to 76.
    // The result is opaque whatever alpha went in.
    auto ch = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return rgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

// ----------------------------------------------------------------------------
// Deterministic randomness

uint32_t hash3(uint32_t x, uint32_t y, uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so a given cell and seed yield the same value on
    // every machine. The products are formed before the XORs. Changing a constant redraws the
    // ground, the bricks and their specks.
    uint32_t h = seed * 0x9e3779b9u ^ x * 0x85ebca6bu ^ y * 0xc2b2ae35u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// The divisor is 2 to the 32nd, so the result is at least 0 and below 1.
double hashUnit(int x, int y, uint32_t seed) { return hash3(uint32_t(x), uint32_t(y), seed) / 4294967296.0; }

// Xorshift generator: each call depends on all calls before it, so an extra draw in the middle
// changes everything drawn later. A zero state would yield zero for ever, hence the replacement of
// seed 0 by 1.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 1u) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double unit() { return next() / 4294967296.0; }
    double range(double a, double b) { return a + (b - a) * unit(); }
};

// ----------------------------------------------------------------------------
// Pixel masks: a pixel belongs to a shape when its centre lies inside.

struct Mask {
    int w = 0, h = 0;
    // One byte per pixel, row by row; bytes instead of packed bits let unite() combine two masks
    // with a plain OR.
    std::vector<uint8_t> bits;
    Mask(int w_, int h_) : w(w_), h(h_), bits(size_t(w_) * size_t(h_), 0) {}
    // Outside the mask reads as not set. edgeOf relies on this when it asks for neighbours beyond
    // the border.
    bool operator()(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && bits[size_t(y) * w + x]; }
    // Writes beyond the border are dropped, so callers need no bounds check of their own.
    void set(int x, int y, bool on = true)
    {
        if (x >= 0 && y >= 0 && x < w && y < h)
            bits[size_t(y) * w + x] = on;
    }
};

using Inside = std::function<bool(double, double)>;

// Testing at x + 0.5 samples the pixel's centre. Example: a circle of radius 6.1 around 16 covers
// columns 10 to 21, twelve pixels, with the same number on either side.
Mask shapeMask(int w, int h, const Inside& inside)
{
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x + 0.5, y + 0.5))
                m.set(x, y);
    return m;
}

Mask pathMask(int w, int h, const QPainterPath& path)
{
    return shapeMask(w, h, [&](double x, double y) { return path.contains(QPointF(x, y)); });
}

// Pixels of m that touch (4-neighbourhood) a pixel outside m.
Mask edgeOf(const Mask& m)
{
    // A shape cut off by the mask's border gets an edge there too, since the missing neighbour
    // counts as outside.
    Mask e(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m(x, y) && (!m(x - 1, y) || !m(x + 1, y) || !m(x, y - 1) || !m(x, y + 1)))
                e.set(x, y);
    return e;
}

Mask unite(const Mask& a, const Mask& b)
{
    // Both masks must have the same size: the loop runs over a's pixels and indexes b with the
    // same number.
    Mask r = a;
    for (size_t i = 0; i < r.bits.size(); ++i)
        r.bits[i] = a.bits[i] | b.bits[i];
    return r;
}

// Paints the pixels of m: outline on its edge, the inner pixels in the tone
// chosen by toneAt (0 dark, 1 mid, 2 light, 3 glint).
void paintShaded(QImage& img, const Mask& m, const Tone& t, const std::function<int(int, int)>& toneAt, int ox = 0, int oy = 0)
{
    // The edge comes from the whole mask before the offset is applied, so a shape that hangs over
    // the image gets no outline along the cut.
    const Mask e = edgeOf(m);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            if (!m(x, y))
                continue;
            QRgb c;
            if (e(x, y))
                c = t.outline;
            else
                switch (toneAt(x, y)) {
                // toneAt is given mask coordinates, not image coordinates; a shading centre must
                // therefore be given without ox and oy. Any number other than 0, 2 and 3 means
                // mid.
                case 0: c = t.dark; break;
                case 2: c = t.light; break;
                case 3: c = t.shine; break;
                default: c = t.mid; break;
                }
            // Pixels are replaced, not blended, so what is painted later covers what came before.
            // Those outside the image are skipped.
            const int px = x + ox, py = y + oy;
            if (px >= 0 && py >= 0 && px < img.width() && py < img.height())
                img.setPixel(px, py, c);
        }
}

void paintFlat(QImage& img, const Mask& m, QRgb c, int ox = 0, int oy = 0)
{
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m(x, y)) {
                const int px = x + ox, py = y + oy;
                if (px >= 0 && py >= 0 && px < img.width() && py < img.height())
                    img.setPixel(px, py, c);
            }
}

// Round shading for a blob centred at (cx, cy) with radii (rx, ry), lit from
// the upper left.
std::function<int(int, int)> roundShade(double cx, double cy, double rx, double ry, double k = 1.0, bool withGlint = true)
{
    // Pixel coordinates are divided by k (pixels per layout unit) and scaled so that the rim lies
    // at distance 1. The order of the tests matters: glint beats light, light beats shadow.
    // Example with centre (16, 16.6), radii 11 and 10.4, k 1: pixel (11, 11) gives about (-0.41,
    // -0.49) and is glint; (16, 25) gives 0.79 in the last test and is dark.
    return [=](int x, int y) {
        const double nx = ((x + 0.5) / k - cx) / rx, ny = ((y + 0.5) / k - cy) / ry;
        const double gx = nx + 0.42, gy = ny + 0.48;
        if (withGlint && gx * gx + gy * gy < 0.03)
            return 3;
        const double lx = nx + 0.32, ly = ny + 0.36;
        if (lx * lx + ly * ly < 0.17)
            return 2;
        if (nx * 0.45 + ny * 0.9 > 0.58)
            return 0;
        return 1;
    };
}

Inside ellipse(double cx, double cy, double rx, double ry)
{
    // Captures by value because the function outlives the call that made it. The radii must not be
    // zero.
    return [=](double u, double v) {
        const double a = (u - cx) / rx, b = (v - cy) / ry;
        return a * a + b * b <= 1.0;
    };
}

// Darkens the pixels of m (a cast shadow), keeping what lies below.
void darken(QImage& img, const Mask& m, double amount, int ox = 0, int oy = 0)
{
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            if (m(x, y)) {
                const int px = x + ox, py = y + oy;
                if (px < 0 || py < 0 || px >= img.width() || py >= img.height())
                    continue;
                const QRgb c = img.pixel(px, py);
                // A see-through pixel becomes partly opaque black, so that stamping the sprite on
                // the ground later darkens the ground. At 0.45 the alpha is 114, below the limit
                // of keyedOnWhite, which would drop such a shadow; the keyed creatures are drawn
                // without one.
                if (qAlpha(c) == 0)
                    img.setPixel(px, py, qRgba(0, 0, 0, int(255 * amount)));
                else
                    img.setPixel(px, py, qRgba(int(qRed(c) * (1 - amount)), int(qGreen(c) * (1 - amount)),
                                               int(qBlue(c) * (1 - amount)), qAlpha(c)));
            }
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is drawn on it.
    img.fill(Qt::transparent);
    return img;
}

// Draws src over dst at (x, y), alpha-blended.
void stamp(QImage& dst, const QImage& src, int x = 0, int y = 0)
{
    // The painter ends with this function, so the caller may read or set pixels of dst right after
    // it.
    QPainter p(&dst);
    p.drawImage(x, y, src);
}

QImage enlarged(const QImage& src, int factor)
{
    // Fast transformation repeats the nearest pixel, so every source pixel becomes a hard square
    // of factor x factor pixels.
    return src.scaled(src.width() * factor, src.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A picture that the game keys: see-through pixels become pure white, every
// visible pixel is opaque and never pure white.
QImage keyedOnWhite(const QImage& art)
{
    QImage out(art.size(), QImage::Format_RGB32);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QRgb c = art.pixel(x, y);
            // A keyed picture knows only visible or not: alpha below 128 is dropped, anything from
            // 128 up becomes fully opaque.
            if (qAlpha(c) < 128) {
                out.setPixel(x, y, rgb(255, 255, 255));
            } else {
                QRgb o = rgb(qRed(c), qGreen(c), qBlue(c));
                // Pure white inside the drawing would become see-through in the game, so it is
                // moved to a white that looks the same but differs from the key.
                if (o == rgb(255, 255, 255))
                    o = rgb(250, 250, 250);
                out.setPixel(x, y, o);
            }
        }
    return out;
}

QImage opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

// ----------------------------------------------------------------------------
// Board cells (32 x 32)

constexpr int kCell = 32;

// Smooth periodic noise on a period-32 tile: a lattice of n x n values.
double tileNoise(double x, double y, int n, uint32_t seed)
{
    // With n = 4 a lattice cell is 8 pixels wide, with n = 8 it is 4 pixels. Larger n gives finer
    // patches.
    const double cellSize = double(kCell) / n;
    const double fx = x / cellSize, fy = y / cellSize;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    // Lattice indices wrap at n, also below zero, which makes the tile seamless. Example with n =
    // 4: x = 30.5 lies between lattice columns 3 and 4, and column 4 is column 0 again, the one at
    // the left side.
    auto at = [&](int i, int j) { return hashUnit(((i % n) + n) % n, ((j % n) + n) % n, seed); };
    // The curve is flat at 0 and 1, so that the slope does not jump from one lattice cell to the
    // next and no grid lines show.
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double sx = smooth(tx), sy = smooth(ty);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

QImage groundTile()
{
    QImage img(kCell, kCell, QImage::Format_ARGB32);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // Coarse patches and finer ones; the weights add up to 1, so n stays between 0 and 1
            // and the thresholds below keep their meaning.
            const double n = 0.6 * tileNoise(x + 0.5, y + 0.5, 4, 179) + 0.4 * tileNoise(x + 0.5, y + 0.5, 8, 1790);
            // A grain of up to 0.11 either way frays the borders between the shades. Example: n =
            // 0.5 with a hash of 0.9 gives 0.588, which lifts the pixel from earth1 to earth2.
            const double t = n + (hashUnit(x, y, 17) - 0.5) * 0.22;
            QRgb c = t < 0.30 ? pal::earth0 : t < 0.58 ? pal::earth1 : t < 0.78 ? pal::earth2 : pal::earth3;
            img.setPixel(x, y, c);
        }
    // Wraps the coordinates, so that details crossing a side reappear at the opposite one. The
    // pebble at (30, 31) has its lower pixels in row 0, which joins up when the tile is repeated.
    auto put = [&](int x, int y, QRgb c) { img.setPixel(((x % kCell) + kCell) % kCell, ((y % kCell) + kCell) % kCell, c); };
    // Grass tufts, placed so that they wrap across the tile's sides.
    const int tufts[][2] = {{5, 6}, {21, 3}, {13, 17}, {28, 22}, {3, 27}, {19, 29}, {26, 12}};
    // Two bright blades with deeper ones beside them, and the darkest earth below as their shadow.
    for (const auto& t : tufts) {
        const int x = t[0], y = t[1];
        put(x, y, pal::grass);
        put(x, y - 1, pal::grass);
        put(x - 1, y, pal::grassDeep);
        put(x + 1, y - 1, pal::grassDeep);
        put(x - 1, y + 1, pal::earth0);
        put(x, y + 1, pal::earth0);
    }
    // Pebbles.
    const int pebbles[][2] = {{10, 11}, {30, 31}, {24, 19}};
    for (const auto& p : pebbles) {
        const int x = p[0], y = p[1];
        put(x, y, pal::pebbleLit);
        put(x + 1, y, pal::pebble);
        put(x, y + 1, pal::pebble);
        put(x + 1, y + 1, pal::earth0);
    }
    return img;
}

QImage wallTile()
{
    QImage img(kCell, kCell, QImage::Format_ARGB32);
    for (int y = 0; y < kCell; ++y) {
        // Four courses of 8 pixels with bricks 16 wide. Both divide 32 and the shift alternates,
        // so the courses also fit from one tile to the next.
        const int row = y / 8, ry = y % 8;
        const int offset = (row % 2) ? 8 : 0;
        for (int x = 0; x < kCell; ++x) {
            // Undoes the shift and wraps, so that a brick cut by the tile's side keeps one index
            // and one colour. Example in row 1: x = 3 becomes 27 and x = 26 becomes 18, both brick
            // 1.
            const int bx = ((x - offset) % kCell + kCell) % kCell;
            const int brickIndex = bx / 16, rx = bx % 16;
            QRgb c;
            // Mortar is drawn only above and to the left of a brick; the neighbouring brick or
            // tile supplies the other two joints.
            if (ry == 0 || rx == 0) {
                c = pal::mortar;
            } else {
                // Hashes the course and the brick, not the pixel, so that the whole brick has one
                // shade.
                const QRgb base = pal::brick[hash3(uint32_t(row), uint32_t(brickIndex), 180) % 3];
                c = base;
                if (ry == 1 || rx == 1)
                    c = mixRgb(base, rgb(240, 220, 186), 0.38);
                if (ry == 7 || rx == 15)
                    c = mixRgb(base, pal::mortar, 0.55);
                // Where the lit rim meets the shaded one, the two corners go back to the plain
                // colour. These tests come last because the shaded rim has already overwritten the
                // lit one there.
                if (ry == 1 && rx == 15)
                    c = base;
                if (ry == 7 && rx == 1)
                    c = base;
                const double s = hashUnit(x, y, 1800);
                // Specks stay off the rims: about 7 in 100 inner pixels are darkened and 5 in 100
                // lightened.
                if (ry > 1 && ry < 7 && rx > 1 && rx < 15) {
                    if (s < 0.07)
                        c = mixRgb(base, pal::mortar, 0.3);
                    else if (s > 0.95)
                        c = mixRgb(base, rgb(230, 210, 180), 0.15);
                }
            }
            img.setPixel(x, y, c);
        }
    }
    return img;
}

enum class Facing { Down, Left, Right, Up };

struct CreatureLook {
    Tone body;
    QRgb blush;
};

const CreatureLook kGreen = {pal::green, pal::greenBlush};
const CreatureLook kRed = {pal::red, pal::redBlush};

// The creature on a transparent square of side `size`. Its shapes are laid
// out on a 32-unit square; Right is Left mirrored (the light stays upper left).
QImage creature(int size, Facing facing, const CreatureLook& look, bool withShadow)
{
    QImage img = blank(size, size);
    // Pixels per layout unit: 1 for a board cell, 0.375 for the 12-pixel creature on a button.
    // Shapes are decided anew at each size instead of being scaled as pictures.
    const double k = size / 32.0;
    const bool mirror = facing == Facing::Right;
    const bool side = facing == Facing::Left || facing == Facing::Right;
    auto mask = [&](const Inside& inside) {
        // Turns a shape laid out in units into a mask in pixels. The mirroring happens in here, so
        // the shapes below are given for Left alone.
        return shapeMask(size, size, [&](double px, double py) {
            double u = px / k;
            const double v = py / k;
            if (mirror)
                u = 32.0 - u;
            return inside(u, v);
        });
    };
    const Tone& t = look.body;
    const double bcx = 16, bcy = 16.6, brx = 11, bry = 10.4;

    // First of all, because darken() leaves half-transparent black on the empty square, which the
    // creature then has to cover.
    if (withShadow)
        darken(img, mask(ellipse(16, 28.2, 11, 2.6)), 0.45);

    // Tail, seen from the side, behind the body.
    if (side) {
        // Drawn before the body, which hides the part where the two overlap and so joins them.
        const Mask tail = mask(ellipse(27.6, 20.4, 2.8, 2.4));
        paintShaded(img, tail, t, roundShade(27.6, 20.4, 2.8, 2.4, k, false));
    }
    // Ears.
    {
        const double shift = side ? 1.6 : 0.0;
        // United before painting, so that one call outlines both ears. The body is painted later
        // over their lower ends.
        Mask ears = unite(mask(ellipse(9.6 + shift, 7.6, 2.8, 3.1)), mask(ellipse(22.4 + shift, 7.6, 2.8, 3.1)));
        paintShaded(img, ears, t, [](int, int) { return 1; });
        if (facing != Facing::Up) {
            const Mask inner = unite(mask(ellipse(9.6 + shift, 7.4, 1.0, 1.3)), mask(ellipse(22.4 + shift, 7.4, 1.0, 1.3)));
            paintFlat(img, inner, look.blush);
        }
    }
    // Feet.
    {
        // From the side the feet are spread unevenly, the front one larger. They are plain dark
        // and come before the body, whose lower rim covers their tops.
        Mask feet = side ? unite(mask(ellipse(9.0, 27.4, 4.0, 2.2)), mask(ellipse(18.8, 27.6, 3.6, 2.2)))
                         : unite(mask(ellipse(10.8, 27.4, 3.6, 2.2)), mask(ellipse(21.2, 27.4, 3.6, 2.2)));
        paintShaded(img, feet, t, [](int, int) { return 0; });
    }
    // Body.
    const Mask body = mask(ellipse(bcx, bcy, brx, bry));
    paintShaded(img, body, t, roundShade(bcx, bcy, brx, bry, k));

    // From behind there is no face: the tail goes on top of the body and the drawing ends here.
    if (facing == Facing::Up) {
        const Mask tail = mask(ellipse(16, 23.0, 3.2, 2.8));
        // The upper left part of the tail gets the glint, the rest the light tone, so that it
        // stands out from the body.
        paintShaded(img, tail, t, [&](int x, int y) { return (y + 0.5) / k < 22.6 && (x + 0.5) / k < 16.5 ? 3 : 2; });
        return img;
    }

    // Face.
    struct Eye {
        double cx, cy, rx, ry;
    };
    std::vector<Eye> eyes;
    double mouthX = 16;
    std::vector<double> blushX;
    if (side) {
        // Positions for Left: the eye nearer the front is the wider one and the mouth lies towards
        // the front. For Right, mask() turns the eye at 8.4 into one at 23.6.
        eyes = {{8.4, 15.4, 1.8, 2.6}, {14.8, 15.4, 1.3, 2.5}};
        mouthX = 10.8;
        blushX = {17.6};
    } else {
        eyes = {{12.0, 15.6, 1.9, 2.6}, {20.0, 15.6, 1.9, 2.6}};
        blushX = {8.4, 23.6};
    }
    for (double bx : blushX)
        paintFlat(img, mask(ellipse(bx, 19.6, 1.7, 0.9)), look.blush);
    for (const Eye& e : eyes) {
        // The glint is placed as a share of the eye's radii but has a fixed size, so it fits eyes
        // of different widths. It must follow the eye, which would cover it.
        paintFlat(img, mask(ellipse(e.cx, e.cy, e.rx, e.ry)), pal::eye);
        paintFlat(img, mask(ellipse(e.cx - 0.55 * e.rx, e.cy - 0.5 * e.ry, 0.75, 0.75)), pal::glint);
    }
    // A small smile: the lower rim of a tiny ellipse.
    const Mask mouth = mask([=](double u, double v) {
        // Keeps the ring between r = 0.35 and 1 and of that only the half below 18.5, which leaves
        // a thin upward curve.
        const double a = (u - mouthX) / 1.9, b = (v - 18.5) / 1.5;
        const double r = a * a + b * b;
        return v > 18.5 && r <= 1.0 && r >= 0.35;
    });
    paintFlat(img, mouth, t.outline);
    return img;
}

QImage onGround(const QImage& sprite)
{
    // A fresh tile each time; the sprite's see-through pixels show the ground and its shadow
    // darkens it.
    QImage cell = groundTile();
    stamp(cell, sprite);
    return cell;
}

QImage dotCell(const Tone& t)
{
    QImage cell = groundTile();
    // A bare hollow in the moss, so that either dot reads on the dark ground.
    const Mask hollow = shapeMask(kCell, kCell, ellipse(16, 17.0, 9.6, 8.0));
    const Tone dirt = {rgb(22, 20, 14), rgb(58, 48, 34), rgb(80, 67, 47), rgb(108, 92, 66), rgb(130, 112, 82)};
    // The signs are reversed compared with roundShade: the side turned to the light is dark and
    // the far side is lit, which makes the shape look sunken.
    paintShaded(cell, hollow, dirt, [](int x, int y) {
        // Lit from the upper left, a hollow is shaded on its upper rim.
        const double nx = (x + 0.5 - 16) / 9.6, ny = (y + 0.5 - 17.0) / 8.0;
        if (nx * 0.45 + ny * 0.9 < -0.5)
            return 0;
        if (nx * 0.45 + ny * 0.9 > 0.62)
            return 2;
        return 1;
    });
    // The shadow goes on the hollow before the dot, a little right and below, so that just its
    // lower rim shows from under the dot.
    darken(cell, shapeMask(kCell, kCell, ellipse(17.2, 20.8, 6.2, 2.4)), 0.45);
    const Mask dot = shapeMask(kCell, kCell, ellipse(16, 16, 6.1, 6.1));
    paintShaded(cell, dot, t, roundShade(16, 16, 6.1, 6.1));
    return cell;
}

// The worm: a row of round segments along a gentle S, head to the right.
QImage wormSprite(int size, bool withShadow)
{
    QImage img = blank(size, size);
    const double k = size / 32.0;
    struct Sample {
        double x, y, r, s; // centre, radius, arc length from the head
    };
    // The worm's centre line as closely spaced samples; shape, shading and face are all derived
    // from it.
    std::vector<Sample> path;
    const int n = 200;
    double arc = 0;
    double px = 0, py = 0;
    // t = 1 is the head at about (25.6, 16.0), t = 0 the tail at x = 5.6. Running backwards puts
    // the head into path.front(), which the face below relies on.
    for (int i = n; i >= 0; --i) { // head first, so that arc length counts from the head
        const double t = double(i) / n;
        const double x = 5.6 + 20.0 * t;
        const double y = 19.6 + 3.8 * std::sin(2 * kPi * (1.0 * t - 0.05)) - 2.4 * t;
        // The first sample has no predecessor; without this test the distance from (0, 0) would be
        // added to every arc length.
        if (i != n)
            arc += std::hypot(x - px, y - py);
        px = x;
        py = y;
        // The radius shrinks from 4.5 at the head to 3 at the tail.
        path.push_back({x, y, 3.0 + 1.5 * t, arc});
    }
    // Finds the sample whose circle is closest. best becomes the distance to that circle's rim,
    // negative inside, so one number answers both whether a pixel belongs to the worm and, through
    // the sample, where along it. The pointer stays valid because path no longer changes.
    auto nearest = [&](double u, double v, double& best) {
        const Sample* hit = nullptr;
        best = 1e9;
        for (const Sample& s : path) {
            const double d = std::hypot(u - s.x, v - s.y) - s.r;
            if (d < best) {
                best = d;
                hit = &s;
            }
        }
        return hit;
    };
    if (withShadow) {
        // Tests the worm's shape at a point shifted back by (0.8, 2.4), which moves the shadow
        // right and down; the limit of -0.4 makes it slightly thinner than the worm.
        Mask sh = shapeMask(size, size, [&](double x, double y) {
            double d;
            nearest(x / k - 0.8, y / k - 2.4, d);
            return d <= -0.4;
        });
        darken(img, sh, 0.45);
    }
    Mask m = shapeMask(size, size, [&](double x, double y) {
        double d;
        nearest(x / k, y / k, d);
        return d <= 0;
    });
    paintShaded(img, m, pal::worm, [&](int x, int y) {
        const double u = (x + 0.5) / k, v = (y + 0.5) / k;
        double d;
        const Sample* s = nearest(u, v, d);
        const double ny = (v - s->y) / s->r, nx = (u - s->x) / s->r;
        // Counted in units of arc length from the head, so the band follows the bend of the body.
        // It is tested first and overrides the lighting.
        if (s->s > 4.6 && s->s < 7.2)
            return ny < -0.3 ? 1 : 0; // the band behind the head
        // A dark ring every 2.8 units, 0.7 wide. Behind the band the first runs from 8.4 to 9.1,
        // the next from 11.2 to 11.9.
        if (s->s > 7.2 && std::fmod(s->s, 2.8) < 0.7)
            return 0; // rings
        if (ny < -0.28 && nx < 0.5)
            return 2;
        if (ny > 0.5)
            return 0;
        return 1;
    });
    // The head: an eye, a glint and a smile.
    const Sample& head = path.front();
    // The face is placed relative to the head's sample, so it moves along when the curve is
    // changed.
    const double ex = head.x + 0.4, ey = head.y - 1.0;
    paintFlat(img, shapeMask(size, size, ellipse(ex, ey, 1.2, 1.6)), pal::eye);
    paintFlat(img, shapeMask(size, size, ellipse(ex - 0.5, ey - 0.7, 0.6, 0.6)), pal::glint);
    // The lower part of a thin elliptical ring again, set forward of the head's centre.
    paintFlat(img, shapeMask(size, size, [&](double x, double y) {
        const double a = (x / k - head.x - 1.4) / 1.5, b = (y / k - head.y - 0.6) / 1.2, r = a * a + b * b;
        return y / k > head.y + 0.6 && r <= 1.0 && r >= 0.3;
    }), pal::worm.outline);
    return img;
}

// ----------------------------------------------------------------------------
// Small pictograms (button faces and keyed icons), pixel art from paths.

QPainterPath ellipsePath(double cx, double cy, double rx, double ry)
{
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

QPainterPath rectPath(double x, double y, double w, double h, double r = 0)
{
    QPainterPath p;
    if (r > 0)
        p.addRoundedRect(QRectF(x, y, w, h), r, r);
    else
        p.addRect(QRectF(x, y, w, h));
    return p;
}

QPainterPath polygonPath(std::initializer_list<QPointF> pts)
{
    QPainterPath p;
    p.addPolygon(QPolygonF(QList<QPointF>(pts)));
    p.closeSubpath();
    return p;
}

void shadedPath(QImage& img, const QPainterPath& path, const Tone& t, int ox = 0, int oy = 0, bool glint = true)
{
    // Shades any path as if it were a blob filling its bounding box, so the path must not be empty
    // or flat, which would make a radius zero.
    const QRectF b = path.boundingRect();
    // The path keeps its own coordinates; the offset is applied when painting, and the mask
    // shrinks by it because pixels beyond would fall outside the image.
    const Mask m = pathMask(img.width() - ox, img.height() - oy, path);
    paintShaded(img, m, t, roundShade(b.center().x(), b.center().y(), b.width() / 2, b.height() / 2, 1.0, glint), ox, oy);
}

void flatPath(QImage& img, const QPainterPath& path, QRgb c, int ox = 0, int oy = 0)
{
    paintFlat(img, pathMask(img.width() - ox, img.height() - oy, path), c, ox, oy);
}

QPainterPath starPath(double cx, double cy, double ro, double ri, int points)
{
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at -90 degrees, the top, since y grows downwards. Corners alternate between the
        // outer and the inner radius: five points give ten corners, 36 degrees apart.
        const double a = -kPi / 2 + i * kPi / points;
        const double r = (i % 2) ? ri : ro;
        poly << QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    return p;
}

QPainterPath gearPath(double cx, double cy, double ro, double ri, int teeth, double hole)
{
    QPainterPath p = ellipsePath(cx, cy, ri, ri);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        // The tooth reaches 1.5 units into the disc, so that no gap opens between its straight
        // foot and the round rim. For the cog on the button it runs from -7.4 to -3.5 while the
        // disc ends at -5.
        tooth.addRect(QRectF(-1.6, -ro, 3.2, ro - ri + 1.5));
        QTransform tr;
        // Qt applies the last transformation first: the tooth is turned about the origin and then
        // moved to the centre. Swapping the two lines would swing it around the picture's corner.
        tr.translate(cx, cy);
        tr.rotate(i * 360.0 / teeth);
        p = p.united(tr.map(tooth));
    }
    // Subtracting gives a real hole: contains() is false in there, so the pixels stay see-through
    // and the inner rim gets an outline as well.
    return p.subtracted(ellipsePath(cx, cy, hole, hole));
}

using Pictogram = std::function<void(QImage&)>; // draws into a 16 x 16 transparent image

QImage pictogram(const Pictogram& draw)
{
    QImage img = blank(16, 16);
    draw(img);
    return img;
}

void drawInfoGlyph(QImage& img, double cx, double cy, double r, int ox = 0, int oy = 0)
{
    shadedPath(img, ellipsePath(cx, cy, r, r), pal::blue, ox, oy, false);
    // Laid out for a radius of 7 and scaled from there. The extra 0.4 in the widths makes the
    // strokes hit whole pixels: around 8 they run from 6.8 to 9.2, which takes in the centres 7.5
    // and 8.5.
    const double s = r / 7.0;
    flatPath(img, rectPath(cx - 1.0 * s - 0.2, cy - 4.6 * s, 2.0 * s + 0.4, 2.0 * s), pal::glint, ox, oy);
    flatPath(img, rectPath(cx - 1.0 * s - 0.2, cy - 1.6 * s, 2.0 * s + 0.4, 6.0 * s), pal::glint, ox, oy);
}

void drawFolder(QImage& img, double x, double y, double w, double h, int ox = 0, int oy = 0)
{
    shadedPath(img, rectPath(x, y, w * 0.45, h * 0.3), pal::tan, ox, oy, false);
    // Tab, back and front are painted in this order, each starting lower than the last, so that a
    // strip of the earlier one stays in sight.
    const Mask back = pathMask(img.width() - ox, img.height() - oy, rectPath(x, y + h * 0.18, w, h * 0.82));
    paintShaded(img, back, pal::tan, [](int, int) { return 0; }, ox, oy);
    const Mask front = pathMask(img.width() - ox, img.height() - oy, rectPath(x, y + h * 0.36, w, h * 0.64));
    // The two rows below the outline are lit. On the button the front starts at 6.32, so row 6 is
    // outline and rows 7 and 8 are light.
    paintShaded(img, front, pal::tan, [&](int, int py) { return py < y + h * 0.36 + 2 ? 2 : 1; }, ox, oy);
}

const std::array<Pictogram, 10>& buttonPictograms()
{
    // Matched by position with the button table in allPictures: an entry that is added or moved
    // here must be added or moved there. Built once, at the first call.
    static const std::array<Pictogram, 10> all = {
        // New game: go.
        Pictogram([](QImage& img) {
            shadedPath(img, polygonPath({{3.5, 1.5}, {14.5, 8.0}, {3.5, 14.5}}), pal::gold);
        }),
        // Open level: a folder.
        Pictogram([](QImage& img) { drawFolder(img, 1, 2, 14, 12); }),
        // Quit: a door, ajar.
        Pictogram([](QImage& img) {
            // From back to front: the frame, the light behind the door, the door leaf, and its
            // handle as a single pixel.
            flatPath(img, rectPath(3, 1, 10, 14), pal::wood.outline);
            flatPath(img, rectPath(4, 2, 8, 13), rgb(250, 220, 140));
            shadedPath(img, polygonPath({{4, 2}, {9, 3.5}, {9, 15}, {4, 15}}), pal::wood, 0, 0, false);
            img.setPixel(7, 9, pal::gold.light);
        }),
        // About: the info sign.
        Pictogram([](QImage& img) { drawInfoGlyph(img, 8, 8, 7); }),
        // More dots: a black and a white dot, and a plus.
        Pictogram([](QImage& img) {
            // A slightly larger disc in a pale green leaves a rim around the black dot, which
            // would otherwise sink into the dark socket of the button.
            flatPath(img, ellipsePath(4.5, 10.5, 4.0, 4.0), rgb(126, 140, 104));
            shadedPath(img, ellipsePath(4.5, 10.5, 3.4, 3.4), pal::blackDot);
            shadedPath(img, ellipsePath(11.5, 10.5, 3.4, 3.4), pal::whiteDot);
            // The plus is built from two outline bars and two lit bars. The outlines come first,
            // else the second would cut through the lit cross.
            flatPath(img, rectPath(6, 3, 5, 1), pal::gold.outline);
            flatPath(img, rectPath(7, 1, 3, 5), pal::gold.outline);
            flatPath(img, rectPath(7, 3, 3, 1), pal::gold.light);
            flatPath(img, rectPath(8, 2, 1, 3), pal::gold.light);
        }),
        // End game: stop.
        Pictogram([](QImage& img) {
            shadedPath(img, rectPath(1.5, 1.5, 13, 13, 3), pal::stopRed, 0, 0, false);
            flatPath(img, rectPath(5, 5, 6, 6), rgb(250, 236, 226));
        }),
        // Map editor: a pencil.
        Pictogram([](QImage& img) {
            // Shaft, rubber and sharpened end share their corner points, so they join without
            // gaps; the three dark pixels at the end are the lead.
            shadedPath(img, polygonPath({{3.5, 9.5}, {11.5, 1.5}, {14.5, 4.5}, {6.5, 12.5}}), pal::gold, 0, 0, false);
            shadedPath(img, polygonPath({{10.0, 3.0}, {11.5, 1.5}, {14.5, 4.5}, {13.0, 6.0}}), pal::pink, 0, 0, false);
            shadedPath(img, polygonPath({{3.5, 9.5}, {6.5, 12.5}, {1.0, 15.0}}), pal::tan, 0, 0, false);
            img.setPixel(1, 14, pal::eye);
            img.setPixel(2, 14, pal::eye);
            img.setPixel(1, 13, pal::eye);
        }),
        // Custom game: a star.
        Pictogram([](QImage& img) { shadedPath(img, starPath(8, 8.6, 7.6, 3.4, 5), pal::gold); }),
        // Multiplayer: the two creatures side by side.
        Pictogram([](QImage& img) {
            // Twelve-pixel creatures overlap in the 16-pixel square; the red one is stamped last
            // and stands in front. The column lost at x = -1 is clipped.
            stamp(img, creature(12, Facing::Right, kGreen, false), -1, 1);
            stamp(img, creature(12, Facing::Left, kRed, false), 5, 3);
        }),
        // Preferences: a cog.
        Pictogram([](QImage& img) { shadedPath(img, gearPath(8, 8, 7.4, 5.0, 8, 2.2), pal::steel); }),
    };
    return all;
}

// ----------------------------------------------------------------------------
// Plates and text (smooth drawing)

QFont dejavu(int pixelSize, bool bold)
{
    // The size is in pixels, not points, so that the screen's resolution has no influence. If this
    // font is not installed, Qt silently takes another and the texts come out with other shapes.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A bevelled stone plate filling rect.
void drawPlate(QPainter& p, const QRectF& rect, double radius)
{
    // Pen, brush, clip and render hints are changed below; saving them leaves the caller's painter
    // as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Half a pixel inwards puts the one-pixel pen on pixel centres, so that smooth drawing gives
    // one crisp line instead of two pale ones.
    const QRectF outer = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(outer.topLeft(), outer.bottomLeft());
    g.setColorAt(0.0, QColor(pal::plateTop));
    g.setColorAt(1.0, QColor(pal::plateBottom));
    p.setPen(QPen(QColor(pal::plateEdge), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(outer, radius, radius);
    // Bevel: a lit rim above, a shaded rim below.
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    QPainterPath rim;
    rim.addRoundedRect(inner, radius - 1, radius - 1);
    p.setBrush(Qt::NoBrush);
    // The same rim is drawn twice, each time clipped to one half of the plate: light in the upper
    // half, dark in the lower one.
    p.setClipRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() / 2));
    p.setPen(QPen(QColor(pal::plateLit), 1.0));
    p.drawPath(rim);
    p.setClipRect(QRectF(rect.left(), rect.top() + rect.height() / 2, rect.width(), rect.height() / 2));
    p.setPen(QPen(QColor(pal::plateShade), 1.0));
    p.drawPath(rim);
    p.restore();
}

void drawLabel(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment align, QRgb color = pal::label)
{
    p.save();
    p.setFont(font);
    // The shadow is the same text one pixel right and down, drawn first so that the label covers
    // it.
    p.setPen(QColor(pal::labelShadow));
    p.drawText(rect.translated(1, 1), int(align), text);
    p.setPen(QColor(color));
    p.drawText(rect, int(align), text);
    p.restore();
}

QImage buttonFace(const QString& text, const Pictogram& icon)
{
    QImage img(202, 26, QImage::Format_ARGB32);
    // The picture ends up without transparency, so this black is what shows outside the rounded
    // corners.
    img.fill(QColor(0, 0, 0));
    {
        QPainter p(&img);
        drawPlate(p, QRectF(0, 0, 202, 26), 6);
        // The pictogram sits in a darker socket.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRoundedRect(QRectF(4, 4, 20, 18), 4, 4);
        // The pictogram is pixel art and goes in at whole coordinates without smoothing; its 16 x
        // 16 pixels leave a margin of 2 at the sides and 1 above and below in the socket.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawImage(6, 5, pictogram(icon));
        drawLabel(p, QRectF(32, 0, 164, 25), text, dejavu(13, true), Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The block above has ended the painter, so the finished pixels can be converted.
    return opaque(img);
}

// ----------------------------------------------------------------------------
// Larger pictures

QImage creditBanner()
{
    QImage img(153, 29, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 0));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(pal::plateEdge), 1));
        p.setBrush(QColor(pal::night));
        p.drawRoundedRect(QRectF(0.5, 0.5, 152, 28), 5, 5);
        p.setPen(QPen(QColor(pal::plateBottom), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, 150, 26), 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawImage(4, 2, creature(24, Facing::Right, kGreen, false));
        drawLabel(p, QRectF(31, 0, 110, 28), QStringLiteral("Made with care"), dejavu(12, true), Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A small heart after the words.
    QPainterPath heart;
    // Laid out in a box 10 units wide, symmetrical about x = 5, then moved into place. It is
    // painted pixel by pixel on the image itself, after the painter has ended.
    heart.moveTo(5, 9);
    heart.cubicTo(5, 9, 0, 6, 0, 3);
    heart.cubicTo(0, 0.5, 3.2, -0.6, 5, 2.2);
    heart.cubicTo(6.8, -0.6, 10, 0.5, 10, 3);
    heart.cubicTo(10, 6, 5, 9, 5, 9);
    heart.translate(138, 9.5);
    shadedPath(img, heart, pal::red);
    return opaque(img);
}

QImage levelPackPicture()
{
    const int w = 47, h = 48;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 0));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(pal::plateEdge), 1));
        p.setBrush(QColor(pal::night));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
        p.setPen(QPen(QColor(pal::plateBottom), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 5, 5);
    }
    // Folder back and tab.
    flatPath(img, rectPath(4, 8, 16, 7, 1), pal::tan.outline);
    // The folder is built from back to front: tab, back, rear sheet, front sheet with the board,
    // and the folder's front last.
    flatPath(img, rectPath(5, 9, 14, 5), pal::tan.dark);
    const Mask back = pathMask(w, h, rectPath(4, 12, 39, 30));
    paintShaded(img, back, pal::tan, [](int, int) { return 0; });
    // Two level sheets; the front one shows a tiny board.
    flatPath(img, rectPath(12, 4, 28, 22), pal::paper.outline);
    flatPath(img, rectPath(13, 5, 26, 20), pal::paper.dark);
    flatPath(img, rectPath(7, 7, 28, 22), pal::paper.outline);
    flatPath(img, rectPath(8, 8, 26, 20), pal::paper.mid);
    // Each character becomes 3 x 3 pixels, 24 x 18 in all, which leaves a rim of one pixel on the
    // 26 x 20 sheet. The letters are local to this picture; mockWindow uses another set.
    const char* board[] = {
        "wwwwwwww",
        "w..b..ow",
        "w.ww...w",
        "w.g..w.w",
        "w..o.wmw",
        "wwwwwwww",
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            QRgb col;
            switch (board[r][c]) {
            case 'w': col = pal::brick[1]; break;
            case 'g': col = pal::green.mid; break;
            case 'm': col = pal::worm.mid; break;
            case 'b': col = pal::eye; break;
            case 'o': col = pal::whiteDot.mid; break;
            default: col = pal::earth3; break;
            }
            // The board starts at (9, 9). Its bottom row falls on pixel rows 24 to 26 and
            // disappears behind the folder's front.
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    img.setPixel(9 + c * 3 + x, 9 + r * 3 + y, col);
        }
    // The folder's front, open a little.
    const Mask front = pathMask(w, h, polygonPath({{2, 24}, {41, 24}, {44, 43}, {5, 43}}));
    // Lit along the opening, dark towards the bottom, plain between.
    paintShaded(img, front, pal::tan, [](int, int y) { return y < 26 ? 2 : y > 40 ? 0 : 1; });
    // A green tag: a level pack with our creature's colour.
    shadedPath(img, ellipsePath(36.5, 35.5, 3.6, 3.6), pal::green);
    return opaque(img);
}

QImage networkPicture()
{
    const int w = 67, h = 76;
    QImage art = blank(w, h);
    // The cable: a thick dark line with a lit core, drawn without smoothing.
    QPainterPath cable;
    cable.moveTo(18, 34);
    cable.cubicTo(14, 58, 56, 24, 49, 46);
    {
        QPainter p(&art);
        // Smoothing would leave half-transparent rims, which keyedOnWhite would cut or harden
        // unevenly.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        // Three strokes of width 5, 3 and 1 along one path give an outline, a body and a lit core.
        // The widest has to come first.
        p.setPen(QPen(QColor(pal::steel.outline), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cable);
        p.setPen(QPen(QColor(pal::steel.dark), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cable);
        p.setPen(QPen(QColor(pal::steel.light), 1, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(cable);
    }
    // Sparks travelling along the cable.
    for (double t : {0.3, 0.62}) {
        // Rounding puts each spark on a corner between pixels, so that it comes out symmetrical: a
        // radius of 2.6 is then six pixels wide at its widest.
        const QPointF at = cable.pointAtPercent(t);
        shadedPath(art, ellipsePath(std::round(at.x()), std::round(at.y()), 2.6, 2.6), pal::gold);
    }
    // Plugs at both ends.
    shadedPath(art, rectPath(14, 30, 8, 6, 1), pal::steel, 0, 0, false);
    shadedPath(art, rectPath(45, 42, 8, 6, 1), pal::steel, 0, 0, false);
    // Stamped last, so that they cover the plugs where they overlap. The lower one spans 32 to 66
    // and 41 to 75, just inside the 67 x 76 picture.
    stamp(art, creature(34, Facing::Right, kGreen, false), 1, 1);
    stamp(art, creature(34, Facing::Left, kRed, false), 32, 41);
    return keyedOnWhite(art);
}

QImage portrait(const CreatureLook& look)
{
    QImage art = blank(40, 40);
    // At 40 pixels the creature is decided anew with k = 1.25, so its outline is still one pixel
    // wide.
    stamp(art, creature(40, Facing::Down, look, false), 0, 0);
    return keyedOnWhite(art);
}

QImage envelopeIcon()
{
    QImage art = blank(25, 22);
    const Mask body = pathMask(25, 22, rectPath(1, 3, 23, 16));
    paintShaded(art, body, pal::paper, [](int, int y) { return y > 15 ? 0 : 1; });
    // The flap and the folds.
    QImage lines = blank(25, 22);
    {
        // The lines are drawn on a layer of their own and without smoothing, so that they are
        // fully opaque when stamped on the paper.
        QPainter p(&lines);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(pal::paper.outline), 1));
        // Both flap lines end at (12, 12), where the seal is painted over their meeting point
        // afterwards.
        p.drawLine(QPoint(2, 4), QPoint(12, 12));
        p.drawLine(QPoint(22, 4), QPoint(12, 12));
        p.setPen(QPen(QColor(pal::paper.dark), 1));
        p.drawLine(QPoint(2, 17), QPoint(8, 12));
        p.drawLine(QPoint(22, 17), QPoint(16, 12));
    }
    stamp(art, lines);
    // A seal.
    shadedPath(art, ellipsePath(12.5, 12.5, 3.2, 3.2), pal::red);
    return keyedOnWhite(art);
}

QImage infoIcon()
{
    QImage art = blank(25, 22);
    drawInfoGlyph(art, 12.5, 11, 10);
    return keyedOnWhite(art);
}

QImage kickIcon()
{
    QImage art = blank(25, 22);
    // Motion lines behind the boot.
    flatPath(art, rectPath(1, 9, 5, 1), pal::steel.mid);
    flatPath(art, rectPath(0, 13, 6, 1), pal::steel.mid);
    flatPath(art, rectPath(2, 17, 4, 1), pal::steel.mid);
    // The boot, toe to the right.
    QPainterPath boot;
    boot.moveTo(8, 1);
    boot.lineTo(16, 1);
    boot.lineTo(16, 11);
    boot.cubicTo(19, 11, 24, 12, 24, 16);
    boot.lineTo(24, 19);
    boot.lineTo(8, 19);
    boot.closeSubpath();
    const Mask m = pathMask(25, 22, boot);
    // Shaded by rows and columns instead of roundly: the sole side is dark and a strip down the
    // back of the leg is lit. The first test wins where both could apply.
    paintShaded(art, m, pal::leather, [](int x, int y) {
        if (y >= 17)
            return 0;
        if (x <= 10 && y < 15)
            return 2;
        return 1;
    });
    // Sole and cuff.
    flatPath(art, rectPath(8, 18, 16, 2), pal::leather.outline);
    // Flat bars and single pixels go over the shaded boot, so they have to follow it.
    flatPath(art, rectPath(8, 1, 9, 1), pal::leather.outline);
    flatPath(art, rectPath(9, 3, 6, 1), pal::leather.dark);
    art.setPixel(20, 14, pal::leather.shine);
    art.setPixel(21, 14, pal::leather.light);
    return keyedOnWhite(art);
}

QPainterPath titlePath(const QString& text, const QFont& font, double width, double baseline, std::vector<QPainterPath>* letters)
{
    QFontMetricsF fm(font);
    // Letters move two pixels closer together than the font sets them.
    const double spacing = -2;
    double total = 0;
    for (QChar ch : text)
        total += fm.horizontalAdvance(ch) + spacing;
    // The loop adds a gap after every letter, the last one too; taking one off again leaves the
    // true width. For eight letters that is seven gaps, which matters for centring.
    total -= spacing;
    double x = (width - total) / 2;
    QPainterPath all;
    for (int i = 0; i < text.size(); ++i) {
        QPainterPath lp;
        // The letters ride a wave of up to 6 pixels around the baseline. Positive is down: the
        // first letter gets 0, the third 6 x sin 1.8, about 5.8 lower.
        const double bob = 6 * std::sin(i * 0.9);
        lp.addText(QPointF(x, baseline + bob), font, QString(text[i]));
        QTransform tr;
        const QRectF b = lp.boundingRect();
        // Read from the last call to the first: move the letter's centre to the origin, turn it,
        // move it back. Each letter thus tilts in place, alternately 3 degrees one way and the
        // other.
        tr.translate(b.center().x(), b.center().y());
        tr.rotate(((i % 2) ? 3.0 : -3.0));
        tr.translate(-b.center().x(), -b.center().y());
        lp = tr.map(lp);
        if (letters)
            letters->push_back(lp);
        all.addPath(lp);
        // Advances by the font's own width, not the tilted outline's, so the tilt does not change
        // the spacing.
        x += fm.horizontalAdvance(text[i]) + spacing;
    }
    return all;
}

QImage titleLogo()
{
    const int w = 560, h = 524;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(QColor(pal::nightDeep));
    // This painter stays open for the whole picture and is ended by hand before the image is
    // converted. Each part below sets the pen, brush and hints it needs.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Frame and night sky.
    {
        // The glow is centred above the middle, behind the title, and reaches the darkest colour
        // 420 pixels out.
        QRadialGradient g(QPointF(w / 2.0, h * 0.35), w * 0.75);
        g.setColorAt(0.0, QColor(rgb(22, 40, 32)));
        g.setColorAt(0.6, QColor(pal::night));
        g.setColorAt(1.0, QColor(pal::nightDeep));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(QRectF(0, 0, w, h));
    }
    // Fireflies.
    {
        Rng rng(196);
        for (int i = 0; i < 46; ++i) {
            // Each firefly takes three draws: x, y and then the radius. Declarators are evaluated
            // from left to right, so the order is fixed; as arguments of one call the draws could
            // come in any order.
            const double x = rng.range(14, w - 14), y = rng.range(14, 300);
            const double r = rng.range(0.8, 1.8);
            const QColor c = (i % 5 == 0) ? QColor(rgb(255, 214, 120)) : QColor(rgb(190, 240, 150));
            // The halo is four times as wide as the spark and fades to the same colour at alpha 0.
            QRadialGradient g(QPointF(x, y), r * 4);
            QColor halo = c;
            halo.setAlpha(70);
            QColor none = c;
            none.setAlpha(0);
            g.setColorAt(0, halo);
            g.setColorAt(1, none);
            p.setBrush(g);
            p.drawEllipse(QPointF(x, y), r * 4, r * 4);
            p.setBrush(c);
            p.drawEllipse(QPointF(x, y), r, r);
        }
    }
    // The title.
    {
        const QFont font = dejavu(84, true);
        std::vector<QPainterPath> letters;
        const QPainterPath title = titlePath(QStringLiteral("PELGROVE"), font, w, 140, &letters);
        // A stroke of width 12 lies half inside and half outside the letters, which makes a border
        // of 6 pixels. Uniting it with the title fills the insides, so the drop shadow has no
        // holes.
        QPainterPathStroker stroker;
        stroker.setWidth(12);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath outline = stroker.createStroke(title).united(title);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawPath(outline.translated(5, 7));
        p.setBrush(QColor(rgb(40, 24, 8)));
        p.drawPath(outline);
        const QRectF b = title.boundingRect();
        // The gradient spans the box around the whole title, not each letter, so letters that sit
        // lower on the wave are slightly more orange at the foot.
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0.0, QColor(pal::gold.shine));
        g.setColorAt(0.45, QColor(pal::gold.mid));
        g.setColorAt(1.0, QColor(rgb(222, 120, 40)));
        p.setBrush(g);
        p.drawPath(title);
        // A lit top edge on each letter.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 250, 230, 150), 2));
        // The outline moved down by 3 and clipped to the title itself leaves a bright line just
        // inside the upper edges. The clip must be lifted again, or the tagline below would be cut
        // by it.
        p.save();
        p.setClipPath(title);
        p.drawPath(title.translated(0, 3));
        p.restore();
        p.setPen(Qt::NoPen);
        drawLabel(p, QRectF(0, 184, w, 30), QStringLiteral("a race to the worm for two"), dejavu(20, true), Qt::AlignHCenter | Qt::AlignVCenter,
                  pal::green.light);
    }
    // A little stretch of a level at 3x: the creatures, the worm between them, dots and a wall.
    {
        p.setRenderHint(QPainter::Antialiasing, false);
        const int scale = 3, cols = 5, rows = 2;
        const char* level[rows] = {
            "b.#.w",
            "G.M.R",
        };
        // Composed at 1:1 and then enlarged as a whole, so that the cells are the same pixels as
        // in the game.
        QImage scene(cols * kCell, rows * kCell, QImage::Format_ARGB32);
        QPainter sp(&scene);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                QImage tile;
                switch (level[r][c]) {
                case '#': tile = wallTile(); break;
                case 'b': tile = dotCell(pal::blackDot); break;
                case 'w': tile = dotCell(pal::whiteDot); break;
                case 'G': tile = onGround(creature(kCell, Facing::Right, kGreen, true)); break;
                case 'R': tile = onGround(creature(kCell, Facing::Left, kRed, true)); break;
                case 'M': tile = onGround(wormSprite(kCell, true)); break;
                default: tile = groundTile(); break;
                }
                sp.drawImage(c * kCell, r * kCell, tile);
            }
        // The scene's painter has to finish before the image is read for enlarging.
        sp.end();
        const QImage big = enlarged(scene, scale);
        // The scene becomes 480 x 192 pixels, so it starts at x = 40 and ends at y = 454, above
        // the line of text at 470.
        const int x0 = (w - big.width()) / 2, y0 = 262;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 130));
        p.drawRect(QRect(x0 + 6, y0 + 8, big.width(), big.height()));
        p.drawImage(x0, y0, big);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(pal::plateEdge), 1));
        // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height. Starting one pixel outside and adding 1 therefore frames the picture without
        // touching it.
        p.drawRect(QRect(x0 - 1, y0 - 1, big.width() + 1, big.height() + 1));
        p.setPen(QPen(QColor(pal::plateBottom), 2));
        p.drawRect(QRect(x0 - 3, y0 - 3, big.width() + 5, big.height() + 5));
        p.setPen(QPen(QColor(pal::plateEdge), 1));
        p.drawRect(QRect(x0 - 5, y0 - 5, big.width() + 9, big.height() + 9));
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    drawLabel(p, QRectF(0, 470, w, 30), QStringLiteral("Press New game to begin"), dejavu(15, true), Qt::AlignHCenter | Qt::AlignVCenter,
              mixRgb(pal::label, pal::night, 0.25));
    // Frame.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(pal::plateEdge), 1));
    // Width and height are one less than the image's for the same reason; otherwise the right and
    // bottom lines would fall outside.
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    p.setPen(QPen(QColor(pal::plateShade), 1));
    p.drawRect(QRect(3, 3, w - 7, h - 7));
    p.setPen(QPen(QColor(pal::plateBottom), 2));
    p.drawRect(QRect(1, 1, w - 3, h - 3));
    p.end();
    return opaque(img);
}

// ----------------------------------------------------------------------------
// Sound

constexpr int kRate = 22050;

void writeWav(const QString& path, const std::vector<double>& samples)
{
    QByteArray data;
    // 44 is the size of the header written below; each sample takes two bytes.
    data.reserve(int(samples.size() * 2 + 44));
    // WAV numbers are little-endian. Writing them byte by byte gives the same file on any machine,
    // whatever its byte order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        data.append(char(v & 0xff));
        data.append(char(v >> 8));
    };
    const uint32_t bytes = uint32_t(samples.size() * 2);
    data.append("RIFF");
    // This size leaves out the first eight bytes of the file. Example: 1000 samples are 2000 bytes
    // of data, so 2036 is stored here and the file has 2044 bytes.
    u32(36 + bytes);
    data.append("WAVE");
    data.append("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame and bits per sample. The three must agree with
    // the rate, the one channel and the 16 bits, or players misread the data.
    u32(kRate * 2);
    u16(2);
    u16(16);
    data.append("data");
    u32(bytes);
    for (double s : samples) {
        // Clamped before scaling, because a value beyond full range would wrap round to the
        // opposite sign in 16 bits and be heard as a crack.
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        u16(uint16_t(int16_t(v)));
    }
    QFile f(path);
    // A short write counts as failure too. The tool ends with status 1, so that a build step
    // notices it.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

void normalise(std::vector<double>& s, double peakDb)
{
    double peak = 0;
    for (double v : s)
        peak = std::max(peak, std::abs(v));
    // Silence has no peak to scale to, and the division below would fail.
    if (peak <= 0)
        return;
    // Decibels to a factor: -3 dB is about 0.708. With a peak of 1.4 the gain is about 0.506, so
    // levels in the mixes matter only relative to each other.
    const double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& v : s)
        v *= gain;
}

// Band-limited step correction for pulse waves.
double polyBlep(double t, double dt)
{
    // t is the position in the period, dt the step per sample. Only the sample just after the jump
    // and the one just before it are corrected. At t = 0 the result is -1, which turns the pulse's
    // +1 into 0, the middle of the jump; this softens the harsh overtones a hard step would fold
    // back.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// An oscillator keeps its phase between calls: it needs one call per sample, in order, and a new
// object for each note that should start afresh.
struct Pulse {
    double phase = 0, duty = 0.5;
    double next(double freq)
    {
        const double dt = freq / kRate;
        double v = phase < duty ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        // The falling edge lies at duty, so its correction uses the distance from there, wrapped
        // into the period. It is subtracted because the jump goes down.
        double t2 = phase - duty;
        if (t2 < 0)
            t2 += 1.0;
        v -= polyBlep(t2, dt);
        phase += dt;
        // One subtraction is enough as long as the frequency stays below the sample rate.
        if (phase >= 1.0)
            phase -= 1.0;
        return v;
    }
};

struct Triangle {
    double phase = 0;
    double next(double freq)
    {
        // Rises from -1 to 1 in the first half of the period and falls back in the second. It has
        // no jumps, so it needs no step correction.
        const double v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        phase += freq / kRate;
        if (phase >= 1.0)
            phase -= 1.0;
        return v;
    }
};

// Note 69 is 440 Hz and twelve notes make a doubling: 57 gives 220 Hz, 81 gives 880 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

std::vector<double> chirpSound()
{
    const int n = int(0.30 * kRate);
    std::vector<double> out(n, 0.0);
    struct Blip {
        // start, length and glide are in seconds, from and to in Hz.
        double start, length, from, to, glide;
    };
    const Blip blips[] = {
        {0.000, 0.090, midiHz(79), midiHz(84), 0.040}, // G5 sliding up to C6
        {0.075, 0.225, midiHz(86), midiHz(91), 0.030}, // D6 up to G6
    };
    for (const Blip& b : blips) {
        Pulse pulse;
        pulse.duty = 0.25;
        Triangle tri;
        const int s0 = int(b.start * kRate), len = int(b.length * kRate);
        // The second test keeps the blip inside the buffer; the last one is timed to end exactly
        // with the sound, 0.075 + 0.225 = 0.300 seconds.
        for (int i = 0; i < len && s0 + i < n; ++i) {
            const double t = double(i) / kRate;
            const double g = std::min(1.0, t / b.glide);
            // Slides fast at first and then settles. The power makes equal steps in pitch, not in
            // Hz. Example for the first blip: after 0.020 of 0.040 seconds g is 0.5, so three
            // quarters of the way is done, note 82.75 between 79 and 84.
            double f = b.from * std::pow(b.to / b.from, g * (2 - g));
            // A fast trill of 1.2 per cent that grows in over the first 0.05 seconds.
            f *= 1.0 + 0.012 * std::sin(2 * kPi * 22 * t) * std::min(1.0, t / 0.05);
            const double attack = std::min(1.0, t / 0.004);
            const double decay = std::exp(-t / (b.length * 0.45));
            // Runs down over the last 0.02 seconds of the blip, so that it does not stop abruptly;
            // the lower limit of 0 is set in the next line.
            const double release = std::min(1.0, (b.length - t) / 0.02);
            const double env = attack * decay * std::max(0.0, release);
            // Added, not assigned: the second blip starts 0.015 seconds before the first has
            // ended.
            out[s0 + i] += env * (0.55 * tri.next(f) + 0.35 * pulse.next(f));
        }
    }
    // Fades at both ends against clicks.
    const int fadeIn = int(0.003 * kRate), fadeOut = int(0.025 * kRate);
    for (int i = 0; i < fadeIn; ++i)
        out[i] *= double(i) / fadeIn;
    for (int i = 0; i < fadeOut; ++i)
        out[n - 1 - i] *= double(i) / fadeOut;
    // Comes after the fades, so that the peak is measured on the samples that are really written.
    normalise(out, -3.0);
    return out;
}

// The level music: eight bars at 120 beats a minute in C major, rendered
// into a ring so that every note's tail that passes the end sounds again at
// the start; the loop point is then as smooth as any other instant.
std::vector<double> levelMusic()
{
    // The exact value is 22050 / 8 = 2756.25; a whole number keeps every note on the grid and the
    // loop free of a remainder. The loop is 352768 samples, just under 16 seconds.
    const int step = 2756; // samples per sixteenth (120 bpm)
    const int steps = 8 * 16;
    const int n = step * steps;
    // The lead has its own buffer because the echo in the mix applies to it alone.
    std::vector<double> lead(n, 0.0), band(n, 0.0);

    // Wraps the index into the loop: sample n + 5 lands on 5. Adding lets notes and tails overlap.
    auto ringAdd = [&](std::vector<double>& buf, long i, double v) { buf[size_t(((i % n) + n) % n)] += v; };

    // Chords per bar: C, Am, F, G, twice.
    const int roots[8] = {48, 45, 41, 43, 48, 45, 41, 43};
    // Three notes for each bar, as note numbers, for the arpeggio; the bass uses the roots above.
    const int chord[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                             {60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};

    // Melody: pairs of (note, length in eighths); 0 is a rest.
    const int melody[][2] = {
        {72, 1}, {76, 1}, {79, 1}, {76, 1}, {84, 2}, {79, 2},         // C
        {81, 1}, {79, 1}, {76, 1}, {72, 1}, {76, 3}, {0, 1},          // Am
        {77, 1}, {81, 1}, {84, 1}, {81, 1}, {79, 2}, {77, 1}, {76, 1}, // F
        {74, 2}, {79, 2}, {71, 1}, {72, 1}, {74, 2},                  // G
        {72, 1}, {76, 1}, {79, 1}, {76, 1}, {84, 2}, {86, 1}, {88, 1}, // C
        {84, 2}, {81, 1}, {79, 1}, {76, 2}, {79, 2},                  // Am
        {77, 1}, {76, 1}, {77, 1}, {81, 1}, {79, 1}, {77, 1}, {76, 1}, {74, 1}, // F
        {74, 1}, {76, 1}, {77, 1}, {74, 1}, {71, 2}, {67, 2},         // G, back to the top
    };

    auto note = [&](std::vector<double>& buf, long start, long length, double midi, double vol, auto wave, double attack,
                    double decayTo, double decayTime, double release, double vibrato) {
        const double f0 = midiHz(midi);
        // The release comes on top of the given length, so a note may sound into the next one or
        // past the end of the ring.
        const long total = length + long(release * kRate);
        for (long i = 0; i < total; ++i) {
            const double t = double(i) / kRate;
            double env = std::min(1.0, t / attack);
            // Fades towards decayTo as the level to hold. With 0.55 and 0.09, as for the lead, the
            // level after 0.09 seconds is 0.55 + 0.45 x 0.37, about 0.72.
            env *= decayTo + (1 - decayTo) * std::exp(-t / decayTime);
            if (i >= length)
                env *= std::max(0.0, 1.0 - double(i - length) / (release * kRate));
            double f = f0;
            // Vibrato starts 0.15 seconds into the note and deepens over another 0.1, so short
            // notes stay almost straight.
            if (vibrato > 0 && t > 0.15)
                f *= 1.0 + vibrato * std::sin(2 * kPi * 5.5 * (t - 0.15)) * std::min(1.0, (t - 0.15) / 0.1);
            // wave is called once for each sample, since the call also moves its oscillator on.
            ringAdd(buf, start + i, vol * env * wave(f));
        }
    };

    // Lead: a quarter-duty pulse.
    {
        long pos = 0;
        for (const auto& m : melody) {
            // An eighth is two steps, so a length of 2 is four steps or 11024 samples.
            const long len = long(m[1]) * 2 * step;
            if (m[0] > 0) {
                // A new oscillator for each note, so that it starts at phase 0. A rest makes none
                // and only moves the position on.
                Pulse osc;
                osc.duty = 0.25;
                // Ends a third of a step (918 samples) early so that repeated notes stay apart;
                // the release of 1323 samples still reaches a little into the next.
                note(lead, pos, len - step / 3, m[0], 0.30, [&](double f) { return osc.next(f); }, 0.004, 0.55, 0.09, 0.06,
                     0.004);
            }
            pos += len;
        }
        // A check on edits to the melody: its lengths must add up to 64 eighths. A mismatch is
        // reported, but the music is still written.
        if (pos != n)
            std::fprintf(stderr, "melody is %ld samples, the loop %d\n", pos, n);
    }
    // Bass: a triangle walking root, octave, fifth, octave in eighths.
    for (int bar = 0; bar < 8; ++bar) {
        const int pattern[8] = {0, 12, 7, 12, 0, 12, 7, 12};
        for (int e = 0; e < 8; ++e) {
            Triangle osc;
            const long start = long(bar * 16 + e * 2) * step;
            // An octave below the roots. The last eighth of bars 4 and 8 is raised by two notes,
            // leading back to C: 43 - 12 + 12 + 2 = 45. Notes hold 1.5 of their 2 steps, which
            // separates them.
            note(band, start, long(step * 1.5), roots[bar] - 12 + pattern[e] + (e == 7 && bar % 4 == 3 ? 2 : 0), 0.42,
                 [&](double f) { return osc.next(f); }, 0.003, 0.7, 0.12, 0.03, 0.0);
        }
    }
    // Arpeggio: a thin pulse in sixteenths, second half of each bar and the whole last four bars.
    for (int bar = 0; bar < 8; ++bar) {
        const int order[4] = {0, 1, 2, 1};
        for (int s = 0; s < 16; ++s) {
            // In the first four bars the arpeggio waits for the second half, so the music grows
            // fuller towards the end of the loop.
            if (bar < 4 && s < 8)
                continue;
            Pulse osc;
            osc.duty = 0.125;
            // Up and down the chord, an octave higher in every second beat. Example in bar 0, s =
            // 13: order gives index 1, note 64, and beat 3 adds 12, so 76 sounds.
            const int tone = chord[bar][order[s % 4]] + ((s / 4) % 2 ? 12 : 0);
            // It decays towards 0, so the notes are plucked and hold no level.
            note(band, long(bar * 16 + s) * step, step / 2, tone, 0.07, [&](double f) { return osc.next(f); }, 0.002, 0.0,
                 0.05, 0.02, 0.0);
        }
    }
    // Drums: kick on 1 and 3, snare on 2 and 4, hats on the off-beats.
    {
        // Shift register of 15 bits for noise. It must not start at 0, from which it would never
        // leave. Snare and hats draw from the same one, so changing one drum changes the noise of
        // those after it.
        uint32_t lfsr = 0x7fff;
        auto noise = [&]() {
            const uint32_t bit = (lfsr ^ (lfsr >> 1)) & 1u;
            lfsr = (lfsr >> 1) | (bit << 14);
            return (lfsr & 1u) ? 1.0 : -1.0;
        };
        // Eight bars of four beats; a beat is four steps.
        for (int beat = 0; beat < 32; ++beat) {
            const long start = long(beat) * 4 * step;
            if (beat % 2 == 0) {
                double phase = 0;
                for (long i = 0; i < long(0.16 * kRate); ++i) {
                    const double t = double(i) / kRate;
                    // The pitch drops from 155 Hz towards 45 Hz. The phase is summed up step by
                    // step because f times t would give a wrong curve while f is changing.
                    const double f = 45 + 110 * std::exp(-t / 0.03);
                    phase += f / kRate;
                    const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.06);
                    ringAdd(band, start + i, 0.55 * env * std::sin(2 * kPi * phase));
                }
            } else {
                double held = 0;
                for (long i = 0; i < long(0.14 * kRate); ++i) {
                    const double t = double(i) / kRate;
                    // Each noise value is held for two samples, which takes away some of the
                    // highest sound; a 190 Hz tone below gives the drum its body.
                    if (i % 2 == 0)
                        held = noise();
                    const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.045);
                    ringAdd(band, start + i, 0.20 * env * held + 0.12 * env * std::sin(2 * kPi * 190 * t));
                }
            }
            // Off-beat hat.
            const long hat = start + 2 * step;
            double prev = 0;
            for (long i = 0; i < long(0.05 * kRate); ++i) {
                const double t = double(i) / kRate;
                const double x = noise();
                const double env = std::min(1.0, t / 0.001) * std::exp(-t / 0.012);
                // The difference between neighbouring noise values removes the low part and leaves
                // a hiss. It can reach 2, hence the half.
                ringAdd(band, hat + i, 0.10 * env * (x - prev) * 0.5);
                prev = x;
            }
        }
    }
    // Mix: the lead with a soft echo a dotted eighth later (in the ring too).
    std::vector<double> out(n);
    // Three sixteenths are 8268 samples, 0.375 seconds.
    const long echo = 3 * step;
    // n is added before the modulo so that the index cannot be negative: at i = 0 the echo comes
    // from sample 344500, the end of the loop, as it will when the music repeats.
    for (long i = 0; i < n; ++i)
        out[i] = lead[i] + 0.28 * lead[size_t((i - echo + n) % n)] + band[i];
    // No fades here, unlike in chirpSound: they would be heard as a dip each time the loop comes
    // round.
    normalise(out, -3.0);
    return out;
}

// ----------------------------------------------------------------------------
// Output

struct Picture {
    // Names the file and is the key for pictureById, so it must be unique; with a duplicate the
    // first one would be found and the later file would overwrite the earlier.
    int id;
    const char* name;
    QImage image;
};

std::vector<Picture> allPictures()
{
    std::vector<Picture> pics;
    auto add = [&](int id, const char* name, const QImage& img) { pics.push_back({id, name, img}); };
    // The sprite goes onto the ground right here, so the finished cells have no transparency left.
    auto cell = [](const QImage& sprite) { return opaque(onGround(sprite)); };
    add(168, "skinf", cell(creature(kCell, Facing::Down, kGreen, true)));
    add(169, "skinl", cell(creature(kCell, Facing::Left, kGreen, true)));
    add(170, "skinr", cell(creature(kCell, Facing::Right, kGreen, true)));
    add(171, "skinb", cell(creature(kCell, Facing::Up, kGreen, true)));
    add(172, "punkl", cell(creature(kCell, Facing::Left, kRed, true)));
    add(173, "punkf", cell(creature(kCell, Facing::Down, kRed, true)));
    add(174, "punkb", cell(creature(kCell, Facing::Up, kRed, true)));
    add(175, "punkr", cell(creature(kCell, Facing::Right, kRed, true)));
    add(179, "mark", opaque(groundTile()));
    add(180, "mur", opaque(wallTile()));
    add(181, "svart", opaque(dotCell(pal::blackDot)));
    add(182, "vit", opaque(dotCell(pal::whiteDot)));
    add(183, "mask", cell(wormSprite(kCell, true)));

    const struct {
        int id;
        const char* name;
        const char* text;
    } buttons[] = {
        {176, "knapp1", "New game"},   {177, "knapp2", "Open level"}, {178, "knapp3", "Quit"},
        {185, "knapp5", "About"},      {186, "knapp6", "More dots"},  {187, "knapp7", "End game"},
        {191, "knapp8", "Map editor"}, {192, "knapp9", "Custom game"}, {194, "knapp10", "Multiplayer"},
        {200, "knapp11", "Preferences"},
    };
    // i indexes both tables, so a button gets the pictogram at the same position, not the one for
    // its id.
    for (size_t i = 0; i < std::size(buttons); ++i)
        add(buttons[i].id, buttons[i].name, buttonFace(QString::fromLatin1(buttons[i].text), buttonPictograms()[i]));

    add(188, "credit", creditBanner());
    add(190, "mapic", levelPackPicture());
    add(195, "nettovi2", networkPicture());
    add(196, "splash", titleLogo());
    add(198, "vobbvitbak", portrait(kGreen));
    add(199, "vobvitbak2", portrait(kRed));
    add(201, "brev", envelopeIcon());
    add(202, "info", infoIcon());
    add(203, "kick", kickIcon());
    return pics;
}

void savePng(const QImage& img, const QString& path)
{
    // Ends the tool at the first failure; pictures saved before it stay on disk.
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

const QImage& pictureById(const std::vector<Picture>& pics, int id)
{
    // The reference points into pics, so it holds as long as the vector is neither changed nor
    // destroyed. An id that is not there ends the tool, so callers need no check.
    for (const Picture& p : pics)
        if (p.id == id)
            return p.image;
    std::fprintf(stderr, "no picture %d\n", id);
    std::exit(1);
}

// A mock of the board window: the board with its ring of walls, both
// creatures in every facing, dots, the worm and the column of buttons.
QImage mockWindow(const std::vector<Picture>& pics, bool withSplash)
{
    QImage win(1000, 650, QImage::Format_RGB32);
    win.fill(QColor(0, 0, 0));
    QPainter p(&win);
    // Each row has 23 characters and there are 19 rows. Capital F, L, R and U are the green
    // creature's facings, small ones the red creature's.
    const char* level[19] = {
        "#######################",
        "#.....#.......b.......#",
        "#.F.L.#..###.....w....#",
        "#.....#....#..........#",
        "#.R.U.#....#...####...#",
        "#..........#......#...#",
        "#..####..........b#...#",
        "#.........w.......#...#",
        "#...b.......###.......#",
        "#.......#.....#...M...#",
        "#..w....#..b..#.......#",
        "#.......#.....#####...#",
        "#.f.l..........w......#",
        "#.....###.............#",
        "#.r.u...#....b....#...#",
        "#.......#.........#.w.#",
        "#...w...#...###...#...#",
        "#.............b.......#",
        "#######################",
    };
    const int bx = 10, by = 12;
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 23; ++c) {
            // A dot, like any letter without a case below, stays ground.
            int id = 179;
            switch (level[r][c]) {
            case '#': id = 180; break;
            case 'b': id = 181; break;
            case 'w': id = 182; break;
            case 'M': id = 183; break;
            case 'F': id = 168; break;
            case 'L': id = 169; break;
            case 'R': id = 170; break;
            case 'U': id = 171; break;
            case 'l': id = 172; break;
            case 'f': id = 173; break;
            case 'u': id = 174; break;
            case 'r': id = 175; break;
            default: break;
            }
            p.drawImage(bx + c * kCell, by + r * kCell, pictureById(pics, id));
        }
    if (withSplash) {
        const QImage& s = pictureById(pics, 196);
        // Centred on the board, not on the window: the 560 x 524 logo lands at (98, 54).
        p.drawImage(bx + (23 * kCell - s.width()) / 2, by + (19 * kCell - s.height()) / 2, s);
    }
    // The buttons' order from top to bottom, independent of their ids. At 30 pixels apart the last
    // ends at y = 308, above the score panel at 330.
    const int ids[10] = {176, 177, 191, 192, 194, 186, 187, 200, 185, 178};
    for (int i = 0; i < 10; ++i)
        p.drawImage(770, by + i * 30, pictureById(pics, ids[i]));
    // Score panel.
    p.drawImage(770, 330, pictureById(pics, 170));
    p.drawImage(880, 330, pictureById(pics, 175));
    p.setPen(QColor(pal::label));
    p.setFont(dejavu(20, true));
    p.drawText(QPoint(810, 354), QStringLiteral("3"));
    p.drawText(QPoint(920, 354), QStringLiteral("1"));
    // The small pictures, the keyed ones with pure white made see-through
    // as the game shows them.
    const struct {
        int id, x, y;
        bool keyed;
    } smalls[] = {
        {188, 770, 378, false}, {190, 770, 420, false}, {195, 824, 420, true}, {198, 898, 420, true},
        {199, 944, 420, true},  {201, 898, 470, true},  {202, 928, 470, true}, {203, 958, 470, true},
    };
    for (const auto& sm : smalls) {
        // Works on a converted copy with an alpha channel; the pictures in pics stay as they will
        // be written.
        QImage img = pictureById(pics, sm.id).convertToFormat(QImage::Format_ARGB32);
        if (sm.keyed)
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixel(x, y) == rgb(255, 255, 255))
                        img.setPixel(x, y, qRgba(0, 0, 0, 0));
        p.drawImage(sm.x, sm.y, img);
    }
    p.end();
    return win;
}

void writeSheets(const std::vector<Picture>& pics, const QString& folder)
{
    QDir().mkpath(folder);
    const QImage win = mockWindow(pics, false);
    // Cut from the board's upper left corner at (10, 12): 330 x 216 pixels become 990 x 648, which
    // fits the sheet's width of 1000 with 5 pixels at each side.
    const QImage zoom = enlarged(win.copy(10, 12, 330, 216), 3);
    QImage sheet(1000, 650 + 10 + zoom.height(), QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    {
        QPainter p(&sheet);
        p.drawImage(0, 0, win);
        p.drawImage(5, 660, zoom);
    }
    savePng(sheet, folder + QStringLiteral("/sheet.png"));
    savePng(win, folder + QStringLiteral("/sheet_window.png"));
    savePng(enlarged(win.copy(760, 0, 240, 650), 3), folder + QStringLiteral("/sheet_side3x.png"));
    // Drawn a second time with the logo, which hides much of the board and is therefore kept out
    // of the other sheets.
    savePng(mockWindow(pics, true), folder + QStringLiteral("/sheet_logo.png"));
    // The board cells at 8x.
    {
        // Thirteen cells, seven to a row. At 8x a cell is 256 pixels wide, so steps of 264 leave a
        // gap of 8.
        const int ids[] = {168, 169, 170, 171, 179, 180, 181, 173, 172, 175, 174, 183, 182};
        QImage cells(7 * 264, 2 * 264, QImage::Format_RGB32);
        cells.fill(QColor(24, 24, 24));
        QPainter p(&cells);
        for (int i = 0; i < 13; ++i)
            p.drawImage((i % 7) * 264, (i / 7) * 264, enlarged(pictureById(pics, ids[i]), 8));
        p.end();
        savePng(cells, folder + QStringLiteral("/sheet_cells8x.png"));
    }
    // Every picture on its own at 3x, pure white shown as magenta so that
    // keyed pictures show what becomes see-through.
    int y = 0, x = 0, rowH = 0;
    QImage all(1600, 1400, QImage::Format_RGB32);
    all.fill(QColor(24, 24, 24));
    {
        QPainter p(&all);
        for (const Picture& pic : pics) {
            // The title would be 1680 pixels wide at 3x, more than the sheet; it has
            // sheet_logo.png instead.
            if (pic.id == 196)
                continue;
            QImage img = pic.image.convertToFormat(QImage::Format_RGB32);
            for (int yy = 0; yy < img.height(); ++yy)
                for (int xx = 0; xx < img.width(); ++xx)
                    if (img.pixel(xx, yy) == rgb(255, 255, 255))
                        img.setPixel(xx, yy, rgb(255, 0, 255));
            const QImage big = enlarged(img, 3);
            // Fills rows from left to right: a picture that no longer fits starts a new row below
            // the tallest one of the current row.
            if (x + big.width() > all.width()) {
                x = 0;
                y += rowH + 8;
                rowH = 0;
            }
            p.drawImage(x, y, big);
            x += big.width() + 8;
            rowH = std::max(rowH, big.height());
        }
    }
    // Cuts off the unused lower part; y + rowH is the bottom of the last row.
    savePng(all.copy(0, 0, 1600, y + rowH), folder + QStringLiteral("/sheet_pictures3x.png"));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, which reads it. The tool then runs
    // without a display, yet fonts and painting work.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pelgrove_artgen <out-folder> [--sheet <folder>] [--mapwright <folder>]\n");
        return 2;
    }
    const QString out = args.at(1);
    QString sheetFolder, editorFolder;
    // Steps by one and stops before the last argument, so an option always has a value behind it;
    // one given last without a value is ignored, as are unknown words. If an option is repeated,
    // the last one counts.
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--sheet"))
            sheetFolder = args.at(i + 1);
        if (args.at(i) == QStringLiteral("--mapwright"))
            editorFolder = args.at(i + 1);
    }

    // mkpath also creates missing parents and accepts folders that exist already.
    for (const char* sub : {"pict", "snd", "moov"})
        QDir().mkpath(out + QLatin1Char('/') + QLatin1String(sub));

    // Everything is drawn once; the files, the sheets and the editor's copies come from the same
    // images.
    const std::vector<Picture> pics = allPictures();
    for (const Picture& pic : pics)
        savePng(pic.image, QStringLiteral("%1/pict/%2.png").arg(out).arg(pic.id));

    writeWav(out + QStringLiteral("/snd/168.wav"), chirpSound());
    writeWav(out + QStringLiteral("/moov/168.wav"), levelMusic());

    if (!sheetFolder.isEmpty())
        writeSheets(pics, sheetFolder);
    std::printf("wrote %zu pictures, a sound and the music to %s\n", pics.size(), qPrintable(out));

    if (!editorFolder.isEmpty()) {
        // Mapwright's ids: ground, wall, worm, and the two start cells.
        const struct {
            // The editor's numbers overlap with the game's but mean other pictures: its 168 is the
            // game's ground, 179. The two sets must go to different folders, or five of the game's
            // pictures would be overwritten.
            int id, from;
        } editor[] = {{168, 179}, {169, 180}, {170, 183}, {171, 168}, {172, 173}};
        QDir().mkpath(editorFolder + QStringLiteral("/pict"));
        for (const auto& e : editor)
            savePng(pictureById(pics, e.from), QStringLiteral("%1/pict/%2.png").arg(editorFolder).arg(e.id));
        std::printf("wrote %zu pictures to %s\n", std::size(editor), qPrintable(editorFolder));
    }
    return 0;
}
