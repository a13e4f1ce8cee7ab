#!/usr/bin/env python3
"""Dorvane soak: one playback run of many actions (loads, analyses, views,
deformations, saves, refusals) in a loop, with the resident memory of the
playback process sampled as it goes. Prints the figures and exits 1 when the
memory after the first tenth of the run grows by more than the allowed share.

    bench/dorvane_soak.py BUILD_DIR [ACTIONS] [ALLOWED_GROWTH]

BUILD_DIR holds bin/playback (build/dev, build/ci); ACTIONS defaults to
10000, ALLOWED_GROWTH to 0.05 (5 %).
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "programs", "dorvane", "tests", "data")

# One round: every line that starts with "call" is one action.
ROUND = """\
file sample.txt
call Dorvanesw('LoadData')
call Dorvanesw('NoGroupList')
call Dorvanesw('ShowProcrustes')
call Dorvanesw('ShowBC')
call Dorvanesw('ShowSBR')
call Dorvanesw('ShowPCAAxis')
set ShowBox String 2
call Dorvanesw('ShowPCADeformationPS')
call Dorvanesw('ScreePlot')
file scores.txt
call Dorvanesw('SavePCA')
file groups.txt
call Dorvanesw('LoadGroupList')
call Dorvanesw('ShowMeans', 1)
file ref.txt
call Dorvanesw('LoadReference')
call Dorvanesw('NoGroupList')
file warp.txt
call Dorvanesw('SaveWarp')
file degenerate.txt
call Dorvanesw('LoadData')
set ExagerationBox String NaN
call Dorvanesw('ShowPCADeformationPS')
set ExagerationBox String 1
file sample12.txt
call Dorvanesw('LoadData')
call Dorvanesw('NoGroupList')
file reference.txt
call Dorvanesw('SaveRef')
call Dorvanesw('CheckSig')
call Dorvanesw('ClearData')
"""


def kib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    playback = os.path.abspath(os.path.join(sys.argv[1], "bin", "playback"))
    actions = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    allowed = float(sys.argv[3]) if len(sys.argv) > 3 else 0.05
    per_round = sum(1 for line in ROUND.splitlines() if line.startswith("call "))
    rounds = -(-actions // per_round)

    work = tempfile.mkdtemp(prefix="dorvane_soak_")
    try:
        for name in os.listdir(DATA):
            shutil.copy(os.path.join(DATA, name), work)
        script = os.path.join(work, "soak.txt")
        with open(script, "w") as f:
            f.write(ROUND * rounds)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SHAPES_ECHO="0")
        start = time.monotonic()
        p = subprocess.Popen([playback, "--program", "Dorvane", script], cwd=work, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        done = [0]
        errors = [0]
        rounds_seen = []  # the distinct outputs of a round, after the first round
        current = []

        def count():
            for line in p.stdout:
                current.append(line)
                if line.startswith("> call "):
                    done[0] += 1
                    if line.startswith("> call Dorvanesw('ClearData')"):
                        text = "".join(current)
                        current.clear()
                        if done[0] > per_round and text not in rounds_seen:
                            rounds_seen.append(text)
                elif line.startswith("error:") or line.startswith("playback:"):
                    errors[0] += 1

        reader = threading.Thread(target=count)
        reader.start()
        samples = []  # (actions seen, RSS kB)
        while p.poll() is None:
            rss = kib(p.pid, "VmRSS")
            if rss is not None:
                samples.append((done[0], rss))
            time.sleep(0.05)
        reader.join()
        seconds = time.monotonic() - start
    finally:
        shutil.rmtree(work, ignore_errors=True)

    total = per_round * rounds
    cpu = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"actions: {total} in one playback run ({rounds} rounds of {per_round}), {seconds:.1f} s "
          f"({cpu.ru_utime:.1f} s user, {cpu.ru_stime:.1f} s system; the rest waits for saves to reach the disk), "
          f"exit status {p.returncode}, {errors[0]} error lines, {len(rounds_seen)} distinct round output(s) "
          f"after the first")
    print("actions done  RSS (MB)")
    marks = [total * i // 10 for i in range(11)]
    shown = set()
    for mark in marks:
        for n, rss in samples:
            if n >= mark and mark not in shown:
                shown.add(mark)
                print(f"{n:12d}  {rss / 1024:8.1f}")
                break
    settled = [rss for n, rss in samples if n >= total // 10]
    if not settled:
        print("too few samples")
        return 1
    first, peak, last = settled[0], max(settled), settled[-1]
    growth = (peak - first) / first
    print(f"after the first tenth: {first / 1024:.1f} MB, peak {peak / 1024:.1f} MB, last {last / 1024:.1f} MB, "
          f"growth {100 * growth:.1f} %")
    ok = p.returncode == 0 and errors[0] == 0 and len(rounds_seen) == 1 and growth <= allowed
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
