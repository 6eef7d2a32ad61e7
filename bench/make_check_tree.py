#!/usr/bin/env python3
"""Writes a repository-like tree of small configuration files for `varnel-cli
check`: FILES files in all five formats, spread over nested service folders
(about 40 files a folder), each with a few dozen keys and the odd finding.
With --large N, also N files of just under 16 MiB (.env, the largest
document per byte) for the memory bound.

usage: make_check_tree.py FOLDER [--files 20000] [--large 0]
"""
import argparse
import os

FORMATS = ("env", "json", "yaml", "toml", "ini")


def env(i):
    lines = [f"SERVICE_{i}_HOST=svc{i}.internal", f"SERVICE_{i}_PORT={8000 + i % 1000}", "DEBUG=false"]
    lines += [f"KEY_{k}=value-{i}-{k}" for k in range(20)]
    if i % 97 == 0:
        lines.append("EMPTY=")
    lines.append("URL=http://${SERVICE_%d_HOST}:${SERVICE_%d_PORT}/" % (i, i))
    return "\n".join(lines) + "\n"


def json_text(i):
    keys = ",\n".join(f'    "key_{k}": "value-{i}-{k}"' for k in range(20))
    return '{\n  "name": "svc%d",\n  "port": %d,\n  "settings": {\n%s\n  }\n}\n' % (i, 8000 + i % 1000, keys)


def yaml_text(i):
    keys = "\n".join(f"  key_{k}: value-{i}-{k}" for k in range(20))
    extra = "  empty: ''\n" if i % 89 == 0 else ""
    return f"name: svc{i}\nport: {8000 + i % 1000}\nsettings:\n{keys}\n{extra}"


def toml_text(i):
    keys = "\n".join(f'key_{k} = "value-{i}-{k}"' for k in range(20))
    return f'name = "svc{i}"\nport = {8000 + i % 1000}\n\n[settings]\n{keys}\n'


def ini_text(i):
    keys = "\n".join(f"key_{k} = value-{i}-{k}" for k in range(20))
    return f"[service]\nname = svc{i}\nport = {8000 + i % 1000}\n\n[settings]\n{keys}\n"


WRITERS = {"env": env, "json": json_text, "yaml": yaml_text, "toml": toml_text, "ini": ini_text}


# About 170 bytes a line: just under the 100,000 entries a file may hold, so
# that the whole file is read into entries.
def large_env(target):
    line = "LARGE_KEY_%07d=" + "an-ordinary-value-" * 9 + "end\n"
    with open(target, "w") as out:
        written, n = 0, 0
        limit = 16 * 1024 * 1024 - 4096
        while written < limit:
            text = line % n
            out.write(text)
            written += len(text)
            n += 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--large", type=int, default=0)
    args = parser.parse_args()
    for i in range(args.files):
        fmt = FORMATS[i % len(FORMATS)]
        folder = os.path.join(args.folder, f"team{i % 10}", f"svc{i // 40}")
        os.makedirs(folder, exist_ok=True)
        name = f"app{i}.env" if fmt == "env" else f"config{i}.{fmt}"
        with open(os.path.join(folder, name), "w") as out:
            out.write(WRITERS[fmt](i))
    for n in range(args.large):
        folder = os.path.join(args.folder, "large")
        os.makedirs(folder, exist_ok=True)
        large_env(os.path.join(folder, f"big{n}.env"))


if __name__ == "__main__":
    main()
