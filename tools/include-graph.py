#!/usr/bin/env python3
"""Folder-level include graph of src/.

Every folder with sources is a node (a dialogs folder is a node of its own, apart from its area).
A folder A has an edge to folder B when a file of A includes a header of B with a quoted include.
The graph is drawn in levels, the folders that include nothing at the bottom. Where folders
include each other in a circle, the edges that have to point upward to draw it are chosen with
the greedy ordering of Eades, Lin and Smyth; all other edges point down.

Prints the nodes by level, the upward edges and the cycles (strongly connected folders), and
exits with 1 when there is a cycle or more upward edges than --max-upward allows.

    tools/include-graph.py [--src DIR] [--max-upward N] [--edges]
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def collect(src):
    """{folder: set of folders it includes}, folders relative to src."""
    folders = {}
    for root, _, files in os.walk(src):
        sources = [f for f in files if f.endswith(SOURCE_SUFFIXES)]
        if sources:
            folders[os.path.relpath(root, src)] = sources
    edges = {folder: set() for folder in folders}
    for folder, files in folders.items():
        for name in files:
            with open(os.path.join(src, folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for include in INCLUDE.findall(text):
                # Relative to the including file first, then to src as the build resolves it.
                local = os.path.normpath(os.path.join(folder, include))
                target = local if os.path.isfile(os.path.join(src, local)) else os.path.normpath(include)
                if not os.path.isfile(os.path.join(src, target)):
                    continue  # a generated or third-party header
                other = os.path.dirname(target)
                if other != folder and other in folders:
                    edges[folder].add(other)
    return edges


def strongly_connected(edges):
    """Tarjan's algorithm; components in reverse topological order."""
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges[node]):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            result.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return result


def feedback_order(nodes, edges):
    """Eades-Lin-Smyth: an order of the nodes (top first) with few edges pointing backwards."""
    remaining = set(nodes)
    first, last = [], []

    def outs(n):
        return [m for m in edges[n] if m in remaining]

    def ins(n):
        return [m for m in remaining if n in edges[m]]

    while remaining:
        changed = True
        while changed:
            changed = False
            for n in sorted(remaining):
                if not outs(n):  # includes nothing left: bottom
                    last.insert(0, n)
                    remaining.discard(n)
                    changed = True
            for n in sorted(remaining):
                if not ins(n):  # included by nothing left: top
                    first.append(n)
                    remaining.discard(n)
                    changed = True
        if remaining:
            best = max(sorted(remaining), key=lambda n: len(outs(n)) - len(ins(n)))
            first.append(best)
            remaining.discard(best)
    return first + last


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--src", default=os.path.join(here, "..", "src"))
    parser.add_argument("--max-upward", type=int, default=None)
    parser.add_argument("--edges", action="store_true", help="also list every edge")
    args = parser.parse_args()

    edges = collect(os.path.normpath(args.src))
    components = strongly_connected(edges)
    cycles = [c for c in components if len(c) > 1]

    # Upward edges: inside a cycle, those that point against the chosen order.
    upward = set()
    for component in cycles:
        order = feedback_order(component, edges)
        position = {n: i for i, n in enumerate(order)}
        for a in component:
            for b in edges[a]:
                if b in position and position[b] < position[a]:
                    upward.add((a, b))

    # Levels: longest path down the graph without its upward edges.
    level = {}

    def depth(node):
        if node not in level:
            level[node] = 0  # guards against a cycle left by the heuristic
            below = [depth(b) for b in edges[node] if (node, b) not in upward]
            level[node] = 1 + max(below) if below else 0
        return level[node]

    for node in edges:
        depth(node)

    count = sum(len(v) for v in edges.values())
    levels = max(level.values()) + 1 if level else 0
    print(f"{len(edges)} nodes on {levels} levels, {count} edges, "
          f"{len(upward)} upward, {len(cycles)} cycles")
    for lv in range(levels - 1, -1, -1):
        print(f"  level {lv:2}: " + "  ".join(sorted(n for n in edges if level[n] == lv)))
    if args.edges:
        print("edges:")
        for a in sorted(edges):
            for b in sorted(edges[a]):
                print(f"  {a} -> {b}" + ("   (upward)" if (a, b) in upward else ""))
    print("upward edges:" + ("" if upward else " none"))
    for a, b in sorted(upward):
        print(f"  {a} -> {b}")
    print("cycles:" + ("" if cycles else " none"))
    for component in cycles:
        print("  " + " <-> ".join(component))
    limit = args.max_upward
    if cycles or (limit is not None and len(upward) > limit):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
