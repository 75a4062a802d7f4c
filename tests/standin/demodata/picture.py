"""Small RGB pictures drawn row by row (span fills, no per-pixel loops) and written as PNG:
portraits for contacts, logos for companies and backgrounds for card templates."""
import math
import struct
import zlib


def _mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height, top, bottom=None):
        self.width, self.height = width, height
        bottom = bottom or top
        self.rows = [bytearray(bytes(_mix(top, bottom, y / max(height - 1, 1))) * width) for y in range(height)]

    def span(self, y, x0, x1, colour):
        x0, x1 = max(0, round(x0)), min(self.width, round(x1))
        if 0 <= y < self.height and x1 > x0:
            self.rows[y][x0 * 3:x1 * 3] = bytes(colour) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, round(y0)), min(self.height, round(y1))):
            self.span(y, x0, x1, colour)

    def ellipse(self, cx, cy, rx, ry, colour, y_from=None, y_to=None):
        """A filled ellipse, optionally only the rows between y_from and y_to."""
        top = max(0, math.ceil(cy - ry), y_from if y_from is not None else 0)
        bottom = min(self.height - 1, math.floor(cy + ry), y_to if y_to is not None else self.height)
        for y in range(top, bottom + 1):
            d = 1 - ((y + 0.5 - cy) / ry) ** 2
            if d > 0:
                half = rx * math.sqrt(d)
                self.span(y, cx - half, cx + half, colour)

    def stripes(self, colour, every, width):
        """Diagonal stripes across the whole picture."""
        for y in range(self.height):
            for x in range(-self.height + (y % every), self.width, every):
                self.span(y, x + y, x + y + width, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(r) for r in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


BACKDROPS = [((214, 228, 240), (150, 180, 210)), ((236, 226, 210), (196, 170, 140)),
             ((222, 236, 222), (150, 190, 160)), ((238, 222, 230), (190, 150, 170)),
             ((230, 230, 236), (160, 160, 176))]
SKINS = [(241, 204, 170), (226, 185, 150), (200, 150, 112), (247, 216, 190), (214, 170, 130)]
HAIRS = [(34, 28, 26), (60, 42, 30), (92, 62, 40), (20, 20, 24), (120, 96, 70), (170, 170, 170)]
CLOTHES = [(40, 60, 110), (60, 60, 66), (120, 30, 40), (30, 90, 80), (200, 200, 205), (90, 70, 120)]


def portrait(rng, size=96):
    """A head-and-shoulders picture: backdrop, suit, collar, neck, face, hair and eyes."""
    top, bottom = rng.choice(BACKDROPS)
    c = Canvas(size, size, top, bottom)
    skin, hair, cloth = rng.choice(SKINS), rng.choice(HAIRS), rng.choice(CLOTHES)
    s = size / 96
    cx = size / 2 + rng.uniform(-4, 4) * s
    long_hair = rng.random() < 0.45
    if long_hair:
        c.ellipse(cx, 46 * s, 30 * s, 36 * s, hair)
    c.ellipse(cx, 100 * s, 44 * s, 30 * s, cloth)
    c.ellipse(cx, 74 * s, 10 * s, 12 * s, (250, 250, 250))
    c.rect(cx - 8 * s, 56 * s, cx + 8 * s, 76 * s, _mix(skin, (0, 0, 0), 0.12))
    c.ellipse(cx, 44 * s, 21 * s, 26 * s, skin)
    c.ellipse(cx, 30 * s, 23 * s, 16 * s, hair, y_to=round(31 * s))
    for side in (-1, 1):
        c.ellipse(cx + side * 8 * s, 45 * s, 2.4 * s, 2.0 * s, (40, 30, 30))
    c.ellipse(cx, 58 * s, 6 * s, 1.6 * s, _mix(skin, (150, 40, 40), 0.5))
    return c.png()


def logo(rng, colour, size=64):
    """A company mark: a ring with a block inside, in the company's colour."""
    c = Canvas(size, size, (255, 255, 255))
    half = size / 2
    c.ellipse(half, half, half - 2, half - 2, colour)
    c.ellipse(half, half, half - 9, half - 9, (255, 255, 255))
    inner = _mix(colour, (255, 255, 255), 0.3)
    if rng.random() < 0.5:
        c.rect(half - 9, half - 9, half + 9, half + 9, inner)
    else:
        c.ellipse(half, half, 10, 10, inner)
        c.rect(half - 2, 8, half + 2, size - 8, colour)
    return c.png()


def backdrop(rng, width, height, colour):
    """A card background: a soft gradient of the colour with thin diagonal stripes."""
    light = _mix(colour, (255, 255, 255), 0.85)
    c = Canvas(width, height, (255, 255, 255), light)
    c.stripes(_mix(colour, (255, 255, 255), 0.7), rng.choice((24, 32, 40)), 2)
    c.rect(0, height - height // 8, width, height, _mix(colour, (255, 255, 255), 0.2))
    return c.png()


def snapshot(rng, width=160, height=120):
    """A picture sent in a chat: a landscape of sky, hills and sun."""
    c = Canvas(width, height, (120, 170, 230), (220, 236, 250))
    c.ellipse(width * rng.uniform(0.6, 0.85), height * 0.3, 12, 12, (255, 214, 90))
    for n, shade in enumerate(((70, 140, 80), (50, 110, 60))):
        c.ellipse(width * (0.3 + 0.4 * n), height * 1.05, width * 0.55, height * (0.45 - 0.1 * n), shade)
    return c.png()


def photographed_card(colour, width=360, height=220):
    """A business card photographed on a desk: the paper card with its shadow, the company's
    mark and band, and grey lines where its printed details are; the top left is left clear
    for the name that the card document writes over it."""
    c = Canvas(width, height, (156, 124, 92), (112, 86, 62))
    c.rect(16, 14, width - 10, height - 8, (84, 64, 46))
    c.rect(10, 8, width - 16, height - 14, (248, 247, 242))
    c.rect(10, height - 44, width - 16, height - 14, colour)
    c.ellipse(width - 60, 52, 26, 26, colour)
    c.ellipse(width - 60, 52, 18, 18, (248, 247, 242))
    c.ellipse(width - 60, 52, 9, 9, _mix(colour, (255, 255, 255), 0.3))
    for y, x1 in ((66, 210), (92, 180), (114, 236), (136, 200)):
        c.rect(40, y, x1, y + 5, (128, 128, 132))
    return c.png()
