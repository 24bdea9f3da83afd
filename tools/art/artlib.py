"""Small drawing kit for the game's pictures.

Every picture is drawn on a canvas SS times larger than the file and shrunk at the end, which
gives clean anti-aliased edges. Coordinates given to a Canvas are in final pixels, y down (the
picture's own convention); the canvas multiplies them by SS itself.
"""
import math
import os

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4  # supersampling factor

FONT_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FONT_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
_FONT_FAMILY = "Noto Sans CJK SC"
_face_index = {}
_font_cache = {}


def font(size, bold=True):
    """The Simplified Chinese face of the Noto Sans CJK collection, at `size` pixels."""
    path = FONT_BOLD if bold else FONT_REGULAR
    if path not in _face_index:
        for i in range(16):
            f = ImageFont.truetype(path, 12, index=i)
            if f.getname()[0] == _FONT_FAMILY:
                _face_index[path] = i
                break
        else:
            raise RuntimeError("no %s face in %s" % (_FONT_FAMILY, path))
    key = (path, int(size))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, int(size), index=_face_index[path])
    return _font_cache[key]


# ---------------------------------------------------------------- colours

def rgb(c):
    """'#rrggbb' or (r, g, b[, a]) -> (r, g, b, a)."""
    if isinstance(c, str):
        c = c.lstrip("#")
        return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16), 255)
    if len(c) == 3:
        return (c[0], c[1], c[2], 255)
    return tuple(c)


def mix(a, b, t):
    a, b = rgb(a), rgb(b)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def shade(c, k):
    """k < 0 darkens toward a deep plum (keeps pastels warm), k > 0 lightens toward white."""
    if k < 0:
        return mix(c, (70, 30, 60, rgb(c)[3]), -k)
    return mix(c, (255, 255, 255, rgb(c)[3]), k)


def alpha(c, a):
    c = rgb(c)
    return (c[0], c[1], c[2], int(a))


# ---------------------------------------------------------------- geometry

def catmull(points, closed=True, steps=10):
    """Smooth curve through the points (Catmull-Rom); returns a dense point list."""
    pts = list(points)
    n = len(pts)
    out = []
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed else pts[max(i - 1, 0)]
        p1 = pts[i]
        p2 = pts[(i + 1) % n] if closed else pts[i + 1]
        p3 = pts[(i + 2) % n] if closed else pts[min(i + 2, n - 1)]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2
                       + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2
                       + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    if not closed:
        out.append(pts[-1])
    return out


def bezier(p0, p1, p2, p3, steps=16):
    out = []
    for s in range(steps + 1):
        t = s / steps
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def quad(p0, c, p1, steps=14):
    out = []
    for s in range(steps + 1):
        t = s / steps
        u = 1 - t
        out.append((u * u * p0[0] + 2 * u * t * c[0] + t * t * p1[0], u * u * p0[1] + 2 * u * t * c[1] + t * t * p1[1]))
    return out


def ellipse_pts(cx, cy, rx, ry, n=64, a0=0.0, a1=2 * math.pi):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / n), cy + ry * math.sin(a0 + (a1 - a0) * i / n)) for i in range(n + 1)]


def rrect_pts(x0, y0, x1, y1, r, n=10):
    r = min(r, (x1 - x0) / 2, (y1 - y0) / 2)
    pts = []
    for cx, cy, a in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(n + 1):
            t = math.radians(a + 90 * i / n)
            pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return pts


def heart_pts(cx, cy, s, n=90):
    """A heart of width about 2 s, centred near (cx, cy), point down."""
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s / 16, cy - y * s / 16 - s * 0.1))
    return pts


def star_pts(cx, cy, r_out, r_in, points=5, rot=-90, round_k=0.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if round_k:
        return catmull(pts, True, 6)
    return pts


def transform(pts, dx=0.0, dy=0.0, sx=1.0, sy=None, rot=0.0, cx=0.0, cy=0.0):
    """Scale and rotate around (cx, cy), then move by (dx, dy)."""
    sy = sx if sy is None else sy
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    out = []
    for x, y in pts:
        x, y = (x - cx) * sx, (y - cy) * sy
        out.append((cx + x * c - y * s + dx, cy + x * s + y * c + dy))
    return out


def mirror(pts, cx):
    return [(2 * cx - x, y) for x, y in pts]


# ---------------------------------------------------------------- paints

def _grad_array(w, h, x0, y0, p0, p1, stops):
    xs = np.arange(w, dtype=np.float32) + x0
    ys = np.arange(h, dtype=np.float32) + y0
    X, Y = np.meshgrid(xs, ys)
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    L = dx * dx + dy * dy or 1.0
    t = ((X - p0[0]) * dx + (Y - p0[1]) * dy) / L
    return np.clip(t, 0, 1), stops


def _radial_array(w, h, x0, y0, c, r, stops):
    xs = np.arange(w, dtype=np.float32) + x0
    ys = np.arange(h, dtype=np.float32) + y0
    X, Y = np.meshgrid(xs, ys)
    rx, ry = (r, r) if not isinstance(r, tuple) else r
    t = np.sqrt(((X - c[0]) / rx) ** 2 + ((Y - c[1]) / ry) ** 2)
    return np.clip(t, 0, 1), stops


def _ramp(t, stops):
    stops = [(p, rgb(c)) for p, c in stops]
    out = np.zeros(t.shape + (4,), dtype=np.float32)
    ps = [p for p, _ in stops]
    for ch in range(4):
        out[..., ch] = np.interp(t, ps, [c[ch] for _, c in stops])
    return Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGBA")


class Linear:
    """Linear gradient between two points (final pixels) with colour stops [(t, colour), ...]."""

    def __init__(self, p0, p1, stops):
        self.p0, self.p1 = p0, p1
        self.stops = stops

    def render(self, w, h, x0, y0, ss=SS):
        p0 = (self.p0[0] * ss, self.p0[1] * ss)
        p1 = (self.p1[0] * ss, self.p1[1] * ss)
        t, st = _grad_array(w, h, x0, y0, p0, p1, self.stops)
        return _ramp(t, st)


class Radial:
    def __init__(self, c, r, stops):
        self.c, self.r, self.stops = c, r, stops

    def render(self, w, h, x0, y0, ss=SS):
        c = (self.c[0] * ss, self.c[1] * ss)
        r = (self.r[0] * ss, self.r[1] * ss) if isinstance(self.r, tuple) else self.r * ss
        t, st = _radial_array(w, h, x0, y0, c, r, self.stops)
        return _ramp(t, st)


def vgrad(y0, y1, *colours):
    n = len(colours) - 1
    return Linear((0, y0), (0, y1), [(i / n, c) for i, c in enumerate(colours)])


def hgrad(x0, x1, *colours):
    n = len(colours) - 1
    return Linear((x0, 0), (x1, 0), [(i / n, c) for i, c in enumerate(colours)])


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0), ss=SS):
        self.w, self.h = w, h
        self.ss = ss
        self.img = Image.new("RGBA", (w * ss, h * ss), rgb(bg))

    # -- masks
    def _bbox(self, pts, pad=0):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        x0 = max(int(math.floor(min(xs) * self.ss)) - pad, 0)
        y0 = max(int(math.floor(min(ys) * self.ss)) - pad, 0)
        x1 = min(int(math.ceil(max(xs) * self.ss)) + pad + 1, self.img.width)
        y1 = min(int(math.ceil(max(ys) * self.ss)) + pad + 1, self.img.height)
        return x0, y0, x1, y1

    def composite(self, paint, mask, x0, y0):
        """Paint (colour or gradient) through an L mask whose top-left is (x0, y0) in canvas pixels."""
        w, h = mask.size
        if w <= 0 or h <= 0:
            return
        if isinstance(paint, (Linear, Radial)):
            layer = paint.render(w, h, x0, y0, self.ss)
        elif isinstance(paint, Image.Image):
            layer = paint.crop((x0, y0, x0 + w, y0 + h))
        else:
            layer = Image.new("RGBA", (w, h), rgb(paint))
        a = ImageChops.multiply(layer.getchannel("A"), mask)
        layer.putalpha(a)
        self.img.alpha_composite(layer, (x0, y0))

    def poly_mask(self, pts, pad=0):
        x0, y0, x1, y1 = self._bbox(pts, pad)
        m = Image.new("L", (max(x1 - x0, 1), max(y1 - y0, 1)), 0)
        ImageDraw.Draw(m).polygon([(p[0] * self.ss - x0, p[1] * self.ss - y0) for p in pts], fill=255)
        return m, x0, y0

    # -- drawing
    def poly(self, pts, fill=None, outline=None, width=0, shadow_side=None):
        """Closed shape. shadow_side=(dx, dy, colour) adds a cel shade on the far side."""
        pad = int(width * self.ss) + 2
        if fill is not None:
            m, x0, y0 = self.poly_mask(pts, pad)
            self.composite(fill, m, x0, y0)
            if shadow_side:
                dx, dy, col = shadow_side
                shifted = ImageChops.offset(m, int(dx * self.ss), int(dy * self.ss))
                sh = ImageChops.subtract(m, shifted)
                self.composite(col, sh, x0, y0)
        if outline is not None and width > 0:
            self.stroke(list(pts) + [pts[0], pts[1]], outline, width)

    def stroke(self, pts, colour, width, closed=False):
        if closed:
            pts = list(pts) + [pts[0], pts[1]]
        pad = int(width * self.ss) + 2
        x0, y0, x1, y1 = self._bbox(pts, pad)
        m = Image.new("L", (max(x1 - x0, 1), max(y1 - y0, 1)), 0)
        d = ImageDraw.Draw(m)
        sp = [(p[0] * self.ss - x0, p[1] * self.ss - y0) for p in pts]
        wpx = max(int(round(width * self.ss)), 1)
        d.line(sp, fill=255, width=wpx, joint="curve")
        r = wpx / 2.0
        for p in (sp[0], sp[-1]):
            d.ellipse((p[0] - r, p[1] - r, p[0] + r, p[1] + r), fill=255)
        self.composite(colour, m, x0, y0)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        self.poly(ellipse_pts(cx, cy, rx, ry, 72)[:-1], fill, outline, width)

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=0):
        self.poly(rrect_pts(x0, y0, x1, y1, r), fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill)

    def glow(self, pts, colour, radius, strength=1.0):
        """Soft blurred shape (shadows, glows, light)."""
        pad = int(radius * self.ss * 2.5) + 2
        x0, y0, x1, y1 = self._bbox(pts, pad)
        m = Image.new("L", (max(x1 - x0, 1), max(y1 - y0, 1)), 0)
        ImageDraw.Draw(m).polygon([(p[0] * self.ss - x0, p[1] * self.ss - y0) for p in pts], fill=int(255 * min(strength, 1)))
        # blur at quarter resolution: same look, much faster
        small = m.resize((max(m.width // 4, 1), max(m.height // 4, 1)), Image.BILINEAR)
        small = small.filter(ImageFilter.GaussianBlur(radius * self.ss / 4))
        m = small.resize(m.size, Image.BILINEAR)
        self.composite(colour, m, x0, y0)

    def soft_circle(self, cx, cy, r, colour, blur):
        self.glow(ellipse_pts(cx, cy, r, r, 48)[:-1], colour, blur)

    def fill(self, paint):
        m = Image.new("L", self.img.size, 255)
        self.composite(paint, m, 0, 0)

    # -- text
    def text(self, x, y, s, size, fill="#ffffff", outline=None, owidth=0, anchor="mm", bold=True,
             spacing=0, shadow=None, gradient=None, outline2=None, owidth2=0):
        """Text placed by `anchor` (PIL anchors; 'mm' = centre) at (x, y), in final pixels.
        outline/owidth: a stroke; outline2/owidth2: a second, wider stroke behind it."""
        f = font(size * self.ss, bold)
        pos = (x * self.ss, y * self.ss)
        wmax = int(max(owidth, owidth2) * self.ss)
        probe = ImageDraw.Draw(Image.new("L", (1, 1)))
        bb = probe.multiline_textbbox(pos, s, font=f, anchor=anchor, spacing=spacing * self.ss, align="center",
                                      stroke_width=wmax) if "\n" in s else \
            probe.textbbox(pos, s, font=f, anchor=anchor, stroke_width=wmax)
        pad = 4 + (int(abs(shadow[0]) + abs(shadow[1])) * self.ss if shadow else 0)
        x0, y0 = int(bb[0]) - pad, int(bb[1]) - pad
        x1, y1 = int(bb[2]) + pad, int(bb[3]) + pad
        x0c, y0c = max(x0, 0), max(y0, 0)
        x1c, y1c = min(x1, self.img.width), min(y1, self.img.height)
        if x1c <= x0c or y1c <= y0c:
            return
        lp = (pos[0] - x0c, pos[1] - y0c)

        def mask(width, off=(0, 0)):
            m = Image.new("L", (x1c - x0c, y1c - y0c), 0)
            p = (lp[0] + off[0] * self.ss, lp[1] + off[1] * self.ss)
            if "\n" in s:
                ImageDraw.Draw(m).multiline_text(p, s, font=f, fill=255, anchor=anchor, spacing=spacing * self.ss,
                                                 align="center", stroke_width=int(width * self.ss))
            else:
                ImageDraw.Draw(m).text(p, s, font=f, fill=255, anchor=anchor, stroke_width=int(width * self.ss))
            return m

        if shadow:
            dx, dy, col = shadow
            self.composite(col, mask(max(owidth, owidth2), (dx, dy)), x0c, y0c)
        if outline2 is not None and owidth2:
            self.composite(outline2, mask(owidth2), x0c, y0c)
        if outline is not None and owidth:
            self.composite(outline, mask(owidth), x0c, y0c)
        self.composite(gradient if gradient is not None else fill, mask(0), x0c, y0c)

    def text_size(self, s, size, bold=True):
        f = font(size, bold)
        b = f.getbbox(s)
        return b[2] - b[0], b[3] - b[1]

    # -- composition
    def paste(self, other, x, y):
        """Alpha-composite another canvas (or RGBA image at canvas scale) with its top-left at (x, y)."""
        im = other.img if isinstance(other, Canvas) else other
        self.img.alpha_composite(im, (int(x * self.ss), int(y * self.ss)))

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


# ---------------------------------------------------------------- output

OUT_ROOT = None  # set by make_all: the assets folder


def save_png(img, rel, quantize=False):
    path = os.path.join(OUT_ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(img, Canvas):
        img = img.result()
    if quantize:
        # 256-colour palette with alpha; fine for flat UI art, much smaller
        q = img.quantize(colors=256, method=Image.FASTOCTREE, dither=Image.FLOYDSTEINBERG)
        q.save(path, optimize=True)
    else:
        img.save(path, optimize=True)
    return path


def save_jpg(img, rel, quality=85):
    path = os.path.join(OUT_ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if isinstance(img, Canvas):
        img = img.result()
    img.convert("RGB").save(path, quality=quality, optimize=True, progressive=False, subsampling="4:2:0")
    return path


def tube(points, widths, steps=8, cap=True):
    """Outline of a smooth limb through `points` whose half-width goes through `widths`
    (one per point); rounded ends when cap is set."""
    path = catmull(points, False, steps)
    n = len(path)
    segs = len(points) - 1
    out_l, out_r = [], []
    for i, (x, y) in enumerate(path):
        t = i / (n - 1) * segs
        k = min(int(t), segs - 1)
        w = widths[k] + (widths[k + 1] - widths[k]) * (t - k)
        a = path[max(i - 1, 0)]
        b = path[min(i + 1, n - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / L, dx / L
        out_l.append((x + nx * w, y + ny * w))
        out_r.append((x - nx * w, y - ny * w))
    pts = out_l
    if cap:
        # half circle around the far end
        (x, y), w = path[-1], widths[-1]
        a = path[-2]
        ang = math.atan2(y - a[1], x - a[0])
        for j in range(1, 8):
            t = ang + math.pi / 2 - math.pi * j / 8
            pts.append((x + w * math.cos(t), y + w * math.sin(t)))
    pts = pts + list(reversed(out_r))
    if cap:
        (x, y), w = path[0], widths[0]
        b = path[1]
        ang = math.atan2(y - b[1], x - b[0])
        for j in range(1, 8):
            t = ang + math.pi / 2 - math.pi * j / 8
            pts.append((x + w * math.cos(t), y + w * math.sin(t)))
    return pts
