#!/usr/bin/env python3
"""Writes res/wrenna.ico: the program's 32 x 32, 16-colour icon (a sheet of manuscript paper
with its red grid and a pen stroke)."""
import struct, sys, pathlib

# The standard 16-colour palette in BMP order (blue, green, red).
PALETTE = [(0,0,0),(0,0,128),(0,128,0),(0,128,128),(128,0,0),(128,0,128),(128,128,0),(192,192,192),
           (128,128,128),(0,0,255),(0,255,0),(0,255,255),(255,0,0),(255,0,255),(255,255,0),(255,255,255)]

def rgb_index(name):
    return {'black':0,'maroon':1,'green':2,'olive':3,'navy':4,'purple':5,'teal':6,'silver':7,
            'grey':8,'red':9,'lime':10,'yellow':11,'blue':12,'fuchsia':13,'aqua':14,'white':15}[name]

def pixels():
    img = [[None] * 32 for _ in range(32)]  # None = transparent
    for y in range(2, 30):
        for x in range(5, 27):
            img[y][x] = rgb_index('white')
    for y in range(2, 30):                   # sheet border
        img[y][5] = img[y][26] = rgb_index('grey')
    for x in range(5, 27):
        img[2][x] = img[29][x] = rgb_index('grey')
    for x in (9, 13, 17, 21):                # vertical rules of the cells
        for y in range(5, 27):
            img[y][x] = rgb_index('red')
    for y in (5, 9, 13, 17, 21, 26):         # horizontal rules
        for x in range(8, 24):
            img[y][x] = rgb_index('red')
    for i in range(9):                       # a pen stroke across the grid
        x, y = 14 + i, 19 - i
        for dx in (0, 1):
            img[y][x + dx] = rgb_index('navy')
    return img

def ico():
    img = pixels()
    rows_xor, rows_and = [], []
    for y in reversed(range(32)):            # bottom-up rows
        row = img[y]
        nibbles = [(p if p is not None else 0) for p in row]
        rows_xor.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, 32, 2)))
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (31 - x)
        rows_and.append(struct.pack('>I', bits))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (b, g, r) in PALETTE)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, 0, 0, 0, 16, 0)
    image = header + palette + b''.join(rows_xor) + b''.join(rows_and)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 22)
    return directory + image

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else 'res/wrenna.ico')
out.write_bytes(ico())
