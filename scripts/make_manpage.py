#!/usr/bin/env python3
"""Writes tumbo.1 from the program's own --help texts, so the manual never drifts from them.

Usage: make_manpage.py TUMBO_BINARY VERSION OUT
"""
import re
import subprocess
import sys


def help_text(binary, *command):
    out = subprocess.run([binary, *command, "--help"], check=True, capture_output=True, text=True,
                         env={"ASAN_OPTIONS": "detect_leaks=0", "PATH": "/usr/bin:/bin"})
    return out.stdout


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def parse(text):
    """CLI11's help: a description, a usage line, then blocks headed 'Options:' and 'Subcommands:'
    whose entries are a name column and a description (wrapped to the next line when the name is long).
    What follows the last block is the footer."""
    lines = text.rstrip("\n").split("\n")
    result = {"description": lines[0].strip(), "usage": "", "options": [], "subcommands": [], "footer": []}
    block = None
    for line in lines[1:]:
        if line.startswith("Usage:"):
            result["usage"] = line[len("Usage:"):].strip()
            block = None
        elif line.rstrip() in ("Options:", "Subcommands:"):
            block = "options" if line.startswith("Options") else "subcommands"
        elif not line.strip():
            if block:
                block = "after"
        elif block in ("options", "subcommands"):
            m = re.match(r"^  (\S.*?)(?:\s{2,}(\S.*))?$", line)
            if line.startswith("    ") and result[block]:
                name, desc = result[block][-1]
                result[block][-1] = (name, (desc + " " + line.strip()).strip())
            elif m:
                result[block].append((m.group(1).strip(), (m.group(2) or "").strip()))
        else:
            result["footer"].append(line.strip())
    return result


def entries(items):
    out = []
    for name, desc in items:
        out += [".TP", "\\fB" + escape(name) + "\\fR", escape(desc)]
    return out


def main():
    binary, version, path = sys.argv[1:4]
    top = parse(help_text(binary))
    page = [
        '.TH TUMBO 1 "" "tumbo ' + escape(version) + '" "User Commands"',
        ".SH NAME",
        "tumbo \\- " + escape(re.sub(r"^Tumbo:\s*", "", top["description"]).rstrip(".")),
        ".SH SYNOPSIS",
        "\\fBtumbo\\fR " + escape(top["usage"].removeprefix("tumbo").strip()),
        ".SH DESCRIPTION",
        escape(" ".join(top["footer"])),
        ".SH OPTIONS",
        *entries(top["options"]),
        ".SH COMMANDS",
    ]
    for name, desc in top["subcommands"]:
        sub = parse(help_text(binary, name))
        page += [".SS " + escape("tumbo " + name), escape(desc), ".PP", "Usage: " + escape(sub["usage"])]
        # The global options repeat under every command; the manual lists them once, above.
        globals_ = {n for n, _ in top["options"]}
        page += entries([o for o in sub["options"] if o[0] not in globals_])
        for subname, subdesc in sub["subcommands"]:
            leaf = parse(help_text(binary, name, subname))
            page += [".TP", "\\fBtumbo " + escape(name + " " + subname) + "\\fR",
                     escape(subdesc) + ". Usage: " + escape(leaf["usage"])]
            for oname, odesc in leaf["options"]:
                if oname not in globals_:
                    page += [".RS", ".TP", "\\fB" + escape(oname) + "\\fR", escape(odesc), ".RE"]
    page += [".SH FILES",
             ".TP", "\\fI~/.local/share/tumbo/\\fR",
             "The data directory: rules, dice sets, preferences, the usage log and the app's log.",
             ".TP", "\\fI~/.config/tumbo/tumbo.toml\\fR",
             "Settings; every setting has a built-in default."]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
