#!/usr/bin/env python3
"""Writes the example data set of the suite (fixed seed, so every run gives the same files).

Three groups of a small fish-like outline with 12 landmarks:
  group 1  the base form,
  group 2  a longer tail region (the posterior landmarks pulled back),
  group 3  a deeper body (the dorsal and ventral landmarks pushed apart).
Every specimen is the mean form of its group plus independent noise on each
coordinate, then scaled, turned and moved at random, as specimens photographed
at different sizes and positions would be. The last value of each row is the
specimen's centroid size in the units of the file.
"""
import math
import random

SEED = 20261214
GROUP_SIZES = [30, 25, 28]
NOISE = 0.012          # per coordinate, relative to a form of unit size

# Base form: x, y of 12 landmarks (snout, dorsal outline, tail, ventral outline, eye).
BASE = [
    (0.00, 0.00),   # 1 snout tip
    (0.18, 0.14),   # 2 top of head
    (0.42, 0.22),   # 3 dorsal fin origin
    (0.64, 0.18),   # 4 dorsal fin end
    (0.84, 0.08),   # 5 upper tail base
    (1.00, 0.16),   # 6 upper tail tip
    (1.00, -0.16),  # 7 lower tail tip
    (0.84, -0.08),  # 8 lower tail base
    (0.62, -0.16),  # 9 anal fin origin
    (0.38, -0.18),  # 10 pelvic fin
    (0.16, -0.10),  # 11 throat
    (0.10, 0.04),   # 12 eye
]


def longer_tail(p):
    x, y = p
    return (x + 0.10 * max(0.0, x - 0.55) / 0.45, y)


def deeper_body(p):
    x, y = p
    bulge = math.sin(math.pi * min(max(x, 0.0), 0.84) / 0.84)
    return (x, y * (1.0 + 0.25 * bulge))


GROUP_MEANS = [
    BASE,
    [longer_tail(p) for p in BASE],
    [deeper_body(p) for p in BASE],
]


def centroid_size(points):
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    return math.sqrt(sum((p[0] - cx) ** 2 + (p[1] - cy) ** 2 for p in points))


def centred_unit(points):
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    s = centroid_size(points)
    return [((x - cx) / s, (y - cy) / s) for x, y in points]


def specimen(rng, mean):
    form = [(x + rng.gauss(0.0, NOISE), y + rng.gauss(0.0, NOISE)) for x, y in centred_unit(mean)]
    scale = rng.uniform(40.0, 80.0)
    angle = rng.uniform(-0.3, 0.3)
    dx, dy = rng.uniform(100.0, 300.0), rng.uniform(100.0, 300.0)
    c, s = math.cos(angle), math.sin(angle)
    return [(scale * (c * x - s * y) + dx, scale * (s * x + c * y) + dy) for x, y in form]


def row_text(points, digits=3):
    values = [v for p in points for v in p] + [centroid_size(points)]
    return " ".join("%.*f" % (digits, v) for v in values)


def main():
    rng = random.Random(SEED)
    rows, groups = [], []
    for g, (n, mean) in enumerate(zip(GROUP_SIZES, GROUP_MEANS), start=1):
        for _ in range(n):
            rows.append(row_text(specimen(rng, mean)))
            groups.append(g)
    with open("landmarks.txt", "w", newline="\n") as f:
        f.write("\n".join(rows) + "\n")
    with open("groups.txt", "w", newline="\n") as f:
        f.write("\n".join(str(g) for g in groups) + "\n")
    # Group code table: red, green, blue, marker number in ".ox+*sdv^<>ph", size, fill.
    with open("groupcodes.txt", "w", newline="\n") as f:
        f.write("0.85 0.10 0.10 2 7 1\n")
        f.write("0.10 0.30 0.85 6 7 1\n")
        f.write("0.10 0.60 0.20 9 7 0\n")
    # Reference form: the base form at unit centroid size, with its size in the last slot.
    with open("reference.txt", "w", newline="\n") as f:
        f.write(row_text(centred_unit(BASE), 5) + "\n")
    write_unknowns()


# Specimens of unknown group for Teskin: two drawn from each group's mean form,
# in the order 2, 1, 3, 3, 1, 2, from a stream of their own (the files above
# stay as they are), all with the user code 4.
UNKNOWN_SEED = 20261215
UNKNOWN_GROUPS = [2, 1, 3, 3, 1, 2]


def write_unknowns():
    rng = random.Random(UNKNOWN_SEED)
    rows = [row_text(specimen(rng, GROUP_MEANS[g - 1])) for g in UNKNOWN_GROUPS]
    with open("unknowns.txt", "w", newline="\n") as f:
        f.write("\n".join(rows) + "\n")
    with open("unknowngroups.txt", "w", newline="\n") as f:
        f.write("4\n" * len(rows))


# TPS examples: their own random stream, so the files above stay as they are.
TPS_SEED = 20270301
TPS_PER_GROUP = 8
RULER_MM = 10.0


def photographed(rng, mean):
    """One fish: its landmarks in mm, and the pixels per mm of its photograph."""
    form = [(x + rng.gauss(0.0, NOISE), y + rng.gauss(0.0, NOISE)) for x, y in centred_unit(mean)]
    size_mm = rng.uniform(40.0, 80.0)
    angle = rng.uniform(-0.2, 0.2)
    c, s = math.cos(angle), math.sin(angle)
    mm = [(size_mm * (c * x - s * y), size_mm * (s * x + c * y)) for x, y in form]
    return mm, rng.uniform(8.0, 15.0)


def tps_record(label, points, extra, digits):
    lines = ["LM=%d%s" % (len(points), label)]
    lines += ["%.*f %.*f" % (digits, x, digits, y) for x, y in points]
    return lines + extra


def write_tps(name, records):
    with open(name, "w", newline="\n") as f:
        f.write("\n".join(line for record in records for line in record) + "\n")


def tps_examples():
    rng = random.Random(TPS_SEED)
    plain, scaled, ruler = [], [], []
    number = 0
    for g, mean in enumerate(GROUP_MEANS, start=1):
        for _ in range(TPS_PER_GROUP):
            number += 1
            mm, px_per_mm = photographed(rng, mean)
            # Where the fish lies in its photograph, in pixels (y grows upwards).
            ox, oy = rng.uniform(700.0, 800.0), rng.uniform(600.0, 700.0)
            px = [(ox + px_per_mm * x, oy + px_per_mm * y) for x, y in mm]
            image = "IMAGE=fish%02d.jpg" % number
            ident = "ID=%d" % (number - 1)
            plain.append(tps_record(" fish %02d group %d" % (number, g),
                                    [(x + 100.0, y + 100.0) for x, y in mm], [image, ident], 3))
            scaled.append(tps_record("", px, [image, ident, "SCALE=%.6f" % (1.0 / px_per_mm)], 2))
            # A ruler of 10 mm photographed below the fish, its two ends digitised last.
            rx, ry = ox - 20.0 * px_per_mm, oy - 30.0 * px_per_mm
            turn = rng.uniform(-0.05, 0.05)
            end = (rx + RULER_MM * px_per_mm * math.cos(turn), ry + RULER_MM * px_per_mm * math.sin(turn))
            ruler.append(tps_record("", px + [(rx, ry), end], [image, ident], 2))
    write_tps("fish.tps", plain)
    write_tps("fish_scale.tps", scaled)
    write_tps("fish_ruler.tps", ruler)


if __name__ == "__main__":
    main()
    tps_examples()
