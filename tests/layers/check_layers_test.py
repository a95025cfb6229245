#!/usr/bin/env python3
"""scripts/check-layers over small trees: each case a tree, its layers and what must be said."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

LAYERS = "# lowest first\nbase\nleft right\ntop\n"


def run(files, layers=LAYERS):
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, text in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        for folder in ("base", "left", "right", "top"):
            os.makedirs(os.path.join(src, folder), exist_ok=True)
        layers_path = os.path.join(root, "layers.txt")
        with open(layers_path, "w", encoding="utf-8") as f:
            f.write(layers)
        done = subprocess.run([sys.executable, SCRIPT, "--src", src, "--layers", layers_path],
                              capture_output=True, text=True)
        return done.returncode, done.stderr.replace(root + "/", "")


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_layers_passes(self):
        status, said = run({
            "base/a.h": "#pragma once\n",
            "base/sub/b.h": '#include "base/a.h"\n',            # a subfolder belongs to its folder
            "left/l.cpp": '#include "base/a.h"\n#include "l.h"\n#include <vector>\n',
            "left/l.h": "#pragma once\n",
            "right/r.cpp": '#include "base/sub/b.h"\n#include "json.hpp"\n',  # not ours: skipped
            "top/t.cpp": '#include "left/l.h"\n#include "right/../base/a.h"\n',
        })
        self.assertEqual((status, said), (0, ""))

    def test_includes_against_the_order_name_file_and_line(self):
        cases = [
            ("upwards", {"base/a.cpp": '// x\n#include "top/t.h"\n', "top/t.h": ""},
             "src/base/a.cpp:2: base (layer 1) includes top/t.h of top, a higher layer (3)"),
            ("sideways within a layer", {"left/l.cpp": '#include "right/r.h"\n', "right/r.h": ""},
             "src/left/l.cpp:1: left includes right/r.h of right; folders of one layer (2) never"),
            ("next to the file, upwards", {"base/a.cpp": '#include "../top/t.h"\n', "top/t.h": ""},
             "src/base/a.cpp:1: base (layer 1) includes top/t.h of top"),
            ("a file in no layer", {"stray/s.cpp": "int x;\n"}, "src/stray/s.cpp: in no layer"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                status, said = run(files)
                self.assertEqual(status, 1)
                self.assertIn(expected, said)

    def test_a_loop_between_folders_is_named_with_its_places(self):
        status, said = run({
            "left/l.cpp": '#include "right/r.h"\n', "right/r.h": "",
            "right/r.cpp": '\n#include "left/l.h"\n', "left/l.h": "",
        })
        self.assertEqual(status, 1)
        self.assertIn("cycle left -> right -> left: left -> right at src/left/l.cpp:1, "
                      "right -> left at src/right/r.cpp:2", said)

    def test_a_line_may_let_one_folder_include_another_but_not_back(self):
        layers = "base\nleft right left->right\ntop\n"
        status, said = run({"left/l.cpp": '#include "right/r.h"\n', "right/r.h": ""}, layers)
        self.assertEqual((status, said), (0, ""))
        status, said = run({"right/r.cpp": '#include "left/l.h"\n', "left/l.h": ""}, layers)
        self.assertEqual(status, 1)
        self.assertIn("src/right/r.cpp:1: right includes left/l.h of left", said)

    def test_a_bad_layers_file_says_where(self):
        cases = [
            ("a folder twice", "base\nleft base\n", "layers.txt:2: base is already in layer 1"),
            ("a missing folder", "base\nnowhere\n", "layers.txt:2: nowhere: no such folder"),
            ("no layer at all", "# nothing\n", "layers.txt: names no layer"),
            ("a pair across lines", "base\nleft right left->base\n",
             "layers.txt:2: left->base: base is not a folder of this line"),
        ]
        for name, layers, expected in cases:
            with self.subTest(name):
                status, said = run({"base/a.h": ""}, layers)
                self.assertEqual(status, 2)
                self.assertIn(expected, said)


if __name__ == "__main__":
    unittest.main()
