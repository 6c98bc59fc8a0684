#!/usr/bin/python3
"""Scores the genre suite (genre.txt beside this script) by group.

    genre.py CLI [--abbrev FILE] [--failures] [--check MIN] [--suite FILE]

CLI is a built quorvel-cli. Each rule set cuts every case in one run (the
jsonl form's byte offsets tell which case a sentence came from); a case
counts when its sentences are exactly the expected ones, whitespace aside.
--failures lists the cases the extended rules get wrong; --check MIN exits
with 1 when a group of the extended rules scores below MIN (0 to 1).
"""

import argparse
import json
import os
import re
import subprocess
import sys

RULE_SETS = ("specified", "extended")


def read_suite(path):
    """[(group, text, [sentence, ...]), ...] in the file's order."""
    cases, group, block = [], None, []

    def close():
        if not block:
            return
        given = [line[2:] if line.startswith("> ") else "" for line in block if line.startswith(">")]
        expected = [line for line in block if not line.startswith(">")]
        if group is None or not expected:
            raise SystemExit(f"{path}: a case outside a group or without sentences: {block}")
        cases.append((group, "\n".join(given) if given else " ".join(expected), expected))
        block.clear()

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                close()
                group = line[1:-1]
            elif line.strip() == "":
                close()
            else:
                block.append(line)
    close()
    return cases


def cut(cli, abbrev, rules, cases):
    """The sentences each case gets, as lists in the cases' order."""
    data, starts = bytearray(), []
    for _, text, _ in cases:
        starts.append(len(data))
        data += text.encode("utf-8") + b"\n\n"
    args = [cli, "-q", "-r", rules, "-e", "utf-8", "-f", "jsonl"]
    if abbrev:
        args += ["-a", abbrev]
    out = subprocess.run(args, input=bytes(data), capture_output=True, check=True).stdout
    got = [[] for _ in cases]
    case = 0
    for line in out.decode("utf-8").splitlines():
        sentence = json.loads(line)
        while case + 1 < len(starts) and sentence["start"] >= starts[case + 1]:
            case += 1
        got[case].append(sentence["text"])
    return got


def squeeze(sentences):
    return [re.sub(r"\s+", "", s) for s in sentences]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli")
    parser.add_argument("--abbrev", help="abbreviation file (default: the built-in list)")
    parser.add_argument("--suite", default=os.path.join(here, "genre.txt"))
    parser.add_argument("--failures", action="store_true")
    parser.add_argument("--check", type=float)
    options = parser.parse_args()

    cases = read_suite(options.suite)
    groups = list(dict.fromkeys(group for group, _, _ in cases))
    passed = {rules: {group: 0 for group in groups} for rules in RULE_SETS}
    failures = []
    for rules in RULE_SETS:
        for (group, text, expected), got in zip(cases, cut(options.cli, options.abbrev, rules, cases)):
            if squeeze(got) == squeeze(expected):
                passed[rules][group] += 1
            elif rules == "extended":
                failures.append((group, text, expected, got))

    total = {group: sum(1 for g, _, _ in cases if g == group) for group in groups}
    print(f"genre suite: {len(cases)} cases, share cut exactly right")
    print(f"{'group':<34} {'cases':>5} {'specified':>10} {'extended':>10}")
    for group in groups + [None]:
        n = total[group] if group else len(cases)
        row = [passed[r][group] if group else sum(passed[r].values()) for r in RULE_SETS]
        print(f"{group or 'all':<34} {n:>5} " + " ".join(f"{k / n:>10.3f}" for k in row))

    if options.failures:
        for group, text, expected, got in failures:
            print(f"\n[{group}] {text!r}")
            print("  expected: " + " | ".join(expected))
            print("  got:      " + " | ".join(got))
    if options.check is not None:
        low = [g for g in groups if passed["extended"][g] / total[g] < options.check]
        if low:
            print(f"below {options.check}: {', '.join(low)}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
