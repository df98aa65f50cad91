#!/usr/bin/env python3
"""Writes the engine sample's own small assets into this folder: a pixel-art
crate sprite, a soft particle dot, a 5x7 pixel bitmap font (BMFont text
format) and a particle emitter. Run it again after changing it; the outputs
are committed because they are tiny and the sample must run without the
generated game assets."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def crate():
    # 32x32: a wooden crate with an arrow pointing right and a red corner at
    # the top left, so rotation and mirroring show at a glance.
    w = h = 32
    wood, dark, arrow, red = (196, 140, 70, 255), (110, 70, 30, 255), (255, 255, 255, 255), (220, 40, 40, 255)
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            c = wood
            if x < 2 or y < 2 or x >= w - 2 or y >= h - 2:
                c = dark
            elif (y - 2) % 7 == 0:
                c = dark
            if 2 <= x < 9 and 2 <= y < 9:
                c = red
            # arrow: shaft and head pointing right
            if 13 <= y <= 18 and 6 <= x <= 18:
                c = arrow
            if 19 <= x <= 26 and abs(y - 15.5) <= (26 - x) + 0.5:
                c = arrow
            row.append(c)
        rows.append(row)
    write_png("sample_crate.png", w, h, rows)


def dot():
    # 16x16 soft white dot for particles.
    w = h = 16
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5 / 8.0
            a = max(0.0, 1.0 - d) ** 1.5
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    write_png("sample_dot.png", w, h, rows)


# 5x7 glyphs, one string of 7 rows of 5 bits per character.
GLYPHS = {
    "A": "01110 10001 10001 11111 10001 10001 10001",
    "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110",
    "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111",
    "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111",
    "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110",
    "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001",
    "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001",
    "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110",
    "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101",
    "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110",
    "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110",
    "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010",
    "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 10001 01010 00100 00100 00100",
    "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110",
    "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111",
    "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010",
    "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110",
    "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110",
    "9": "01110 10001 10001 01111 00001 00010 01100",
    ".": "00000 00000 00000 00000 00000 01100 01100",
    ",": "00000 00000 00000 00000 01100 00100 01000",
    ":": "00000 01100 01100 00000 01100 01100 00000",
    "-": "00000 00000 00000 11111 00000 00000 00000",
    "+": "00000 00100 00100 11111 00100 00100 00000",
    "!": "00100 00100 00100 00100 00100 00000 00100",
    "?": "01110 10001 00001 00010 00100 00000 00100",
    "/": "00000 00001 00010 00100 01000 10000 00000",
    "(": "00010 00100 01000 01000 01000 00100 00010",
    ")": "01000 00100 00010 00010 00010 00100 01000",
    "=": "00000 00000 11111 00000 11111 00000 00000",
    "%": "11000 11001 00010 00100 01000 10011 00011",
    "'": "01100 00100 01000 00000 00000 00000 00000",
}


def font():
    scale = 2  # pixels per font pixel
    gw, gh = 5 * scale, 7 * scale
    pad = 1
    chars = sorted(GLYPHS)
    cols = 16
    cell_w, cell_h = gw + 2 * pad, gh + 2 * pad
    rows_n = (len(chars) + cols - 1) // cols
    w, h = 256, 64
    assert cols * cell_w <= w and rows_n * cell_h <= h
    img = [[(255, 255, 255, 0)] * w for _ in range(h)]
    lines = []
    for i, ch in enumerate(chars):
        cx = (i % cols) * cell_w + pad
        cy = (i // cols) * cell_h + pad
        bits = GLYPHS[ch].split()
        for gy, bitrow in enumerate(bits):
            for gx, bit in enumerate(bitrow):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            img[cy + gy * scale + sy][cx + gx * scale + sx] = (255, 255, 255, 255)
        lines.append(
            f"char id={ord(ch)} x={cx} y={cy} width={gw} height={gh} xoffset=0 yoffset=2 "
            f"xadvance={gw + scale} page=0 chnl=15"
        )
    lines.append(f"char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance={gw + scale} page=0 chnl=15")
    write_png("sample_font.png", w, h, img)
    with open(os.path.join(HERE, "sample_font.fnt"), "w") as f:
        f.write('info face="SamplePixel" size=14 bold=0 italic=0 charset="" unicode=1 stretchH=100 '
                'smooth=0 aa=0 padding=0,0,0,0 spacing=1,1\n')
        f.write(f"common lineHeight={gh + 4} base={gh + 2} scaleW={w} scaleH={h} pages=1 packed=0\n")
        f.write('page id=0 file="sample_font.png"\n')
        f.write(f"chars count={len(lines)}\n")
        f.write("\n".join(lines) + "\n")
        f.write("kernings count=0\n")


def particles():
    keys = {
        "maxParticles": 120, "duration": -1, "emitterType": 0, "angle": 90, "angleVariance": 25,
        "speed": 160, "speedVariance": 40, "gravityx": 0, "gravityy": -220,
        "particleLifespan": 1.2, "particleLifespanVariance": 0.3,
        "startParticleSize": 22, "startParticleSizeVariance": 6,
        "finishParticleSize": 4, "finishParticleSizeVariance": 0,
        "rotationStart": 0, "rotationStartVariance": 0, "rotationEnd": 0, "rotationEndVariance": 0,
        "startColorRed": 1, "startColorGreen": 0.7, "startColorBlue": 0.2, "startColorAlpha": 1,
        "startColorVarianceRed": 0, "startColorVarianceGreen": 0.2, "startColorVarianceBlue": 0.1,
        "startColorVarianceAlpha": 0,
        "finishColorRed": 1, "finishColorGreen": 0.1, "finishColorBlue": 0, "finishColorAlpha": 0,
        "finishColorVarianceRed": 0, "finishColorVarianceGreen": 0, "finishColorVarianceBlue": 0,
        "finishColorVarianceAlpha": 0,
        "sourcePositionx": 0, "sourcePositiony": 0,
        "sourcePositionVariancex": 12, "sourcePositionVariancey": 0,
    }
    body = "".join(f"  <key>{k}</key><real>{v}</real>\n" for k, v in keys.items())
    body += "  <key>blendFuncSource</key><integer>770</integer>\n"
    body += "  <key>blendFuncDestination</key><integer>1</integer>\n"
    body += "  <key>textureFileName</key><string>sample_dot.png</string>\n"
    with open(os.path.join(HERE, "sample_fountain.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
                '<plist version="1.0">\n<dict>\n' + body + "</dict>\n</plist>\n")


if __name__ == "__main__":
    crate()
    dot()
    font()
    particles()
