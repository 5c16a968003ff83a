#!/usr/bin/env python3
"""Writes a replay CSV for velkor-sim to standard output: MINUTES of a driver at 120 ticks a
second who drives straight for one and a half to three and a half seconds, then turns for one
to two and a half seconds, again and again, sometimes with boost or powerslide held. Far from
the centre, a turn lasts until the car heads back towards it. The same arguments give the
same file. With --chunk-minutes and --out, the drive is split into files of that much game
time each (PREFIX_000.csv, PREFIX_001.csv, ...), each with the header, which replayed one after
the other give the same ticks."""

import argparse
import math
import random
import sys

TICKS_PER_SECOND = 120
SPEED = 1400.0 / TICKS_PER_SECOND  # world units a tick
YAW_PER_TICK = 260  # yaw units a tick at full steering: a full circle in about 2 seconds
FIELD = 2500.0  # beyond this distance from the centre, turns head back towards it


def heading_of(yaw):
    return yaw * math.pi / 32768.0


HEADER = "x,y,yaw,throttle,steer,boost,powerslide\n"


def drive(minutes, seed):
    """Yields the rows of the drive in batches."""
    rng = random.Random(seed)
    x, y, yaw = 0.0, 0.0, 0
    remaining = minutes * 60 * TICKS_PER_SECOND
    rows = []

    def tick(steer, boost, powerslide):
        nonlocal x, y, yaw, remaining
        yaw += int(steer * YAW_PER_TICK)
        yaw = (yaw + 32768) % 65536 - 32768
        x += SPEED * math.cos(heading_of(yaw))
        y += SPEED * math.sin(heading_of(yaw))
        rows.append("%.2f,%.2f,%d,1,%g,%d,%d\n" % (x, y, yaw, steer, boost, powerslide))
        remaining -= 1

    while remaining > 0:
        for _ in range(rng.randint(3 * TICKS_PER_SECOND // 2, 7 * TICKS_PER_SECOND // 2)):
            if remaining > 0:
                tick(0, 0, 0)
        steer = rng.choice((-1.0, 1.0)) * rng.choice((0.5, 0.75, 1.0))
        boost = int(rng.random() < 0.4)
        powerslide = int(rng.random() < 0.3)
        far = math.hypot(x, y) > FIELD
        length = rng.randint(TICKS_PER_SECOND, 5 * TICKS_PER_SECOND // 2)
        for count in range(4 * TICKS_PER_SECOND):
            if remaining == 0:
                break
            if far:
                # Stop once the heading is within 0.3 radians of the direction to the centre.
                error = math.atan2(-y, -x) - heading_of(yaw)
                if count >= TICKS_PER_SECOND // 2 and abs(math.remainder(error, 2 * math.pi)) < 0.3:
                    break
            elif count >= length:
                break
            tick(steer, boost, powerslide)
        if len(rows) >= 1000:
            yield rows
            rows = []
    yield rows


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--minutes", type=int, required=True, help="game time to generate")
    parser.add_argument("--seed", type=int, default=6, help="seed of the driver's choices")
    parser.add_argument("--chunk-minutes", type=int, default=0,
                        help="split into files of this much game time (needs --out)")
    parser.add_argument("--out", help="file name prefix of the chunks")
    args = parser.parse_args()
    if args.minutes <= 0:
        parser.error("--minutes must be positive")
    if (args.chunk_minutes > 0) != (args.out is not None):
        parser.error("--chunk-minutes and --out go together")
    if args.chunk_minutes <= 0:
        sys.stdout.write(HEADER)
        for rows in drive(args.minutes, args.seed):
            sys.stdout.writelines(rows)
        return
    per_chunk = args.chunk_minutes * 60 * TICKS_PER_SECOND
    chunk, written, out = 0, 0, None
    for rows in drive(args.minutes, args.seed):
        for row in rows:
            if out is None or written == per_chunk:
                if out is not None:
                    out.close()
                out = open("%s_%03d.csv" % (args.out, chunk), "w")
                out.write(HEADER)
                chunk, written = chunk + 1, 0
                print(out.name)
            out.write(row)
            written += 1
    out.close()


if __name__ == "__main__":
    main()
