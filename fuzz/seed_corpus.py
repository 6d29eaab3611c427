#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_scene_files from the shipped assets: for each JSON file under
assets/, a few of its nodes, each replaced by its own text (so every seed plays a real scene and the
fuzzer starts from sound files). Usage: seed_corpus.py ASSETS_DIR OUT_DIR"""
import json
import os
import sys

PER_FILE = 6        # nodes per file, spread over the document
MOST_TEXT = 4096    # a node whose text is longer is not a useful seed (the fuzzer works on bytes)


def pointers(value, at=""):
    yield at, value
    if isinstance(value, dict):
        for k, v in value.items():
            yield from pointers(v, at + "/" + k.replace("~", "~0").replace("/", "~1"))
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from pointers(v, at + "/" + str(i))


def main():
    assets, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    count = 0
    for folder, _, files in sorted(os.walk(assets)):
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, assets).replace(os.sep, "/")
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
            nodes = [(p, v) for p, v in pointers(doc) if p and len(json.dumps(v)) <= MOST_TEXT]
            if not nodes:
                continue
            step = max(1, len(nodes) // PER_FILE)
            for i, (p, v) in enumerate(nodes[::step][:PER_FILE]):
                seed = os.path.join(out, rel.replace("/", "_")[:-5] + "_%02d" % i)
                with open(seed, "w", encoding="utf-8") as f:
                    f.write(rel + "\n" + p + "\n" + json.dumps(v))
                count += 1
    print("%d seeds in %s" % (count, out))


if __name__ == "__main__":
    main()
