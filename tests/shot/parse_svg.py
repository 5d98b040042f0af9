"""Parses every SVG picture in a folder with Python's XML parser and checks its frame and its glyphs.

usage: parse_svg.py FOLDER
"""
import pathlib
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def check(path):
    root = ET.parse(path).getroot()
    assert root.tag == SVG + "svg", f"{path}: root is {root.tag}"
    assert (root.get("width"), root.get("height"), root.get("viewBox")) == ("800", "500", "0 0 800 500"), path
    glyphs = 0
    for text in root.iter(SVG + "text"):
        row = (float(text.get("y")) - 15) / 20
        assert row.is_integer() and 0 <= row < 25, f"{path}: text at y={text.get('y')}"
        for span in text:
            col = float(span.get("x")) / 10
            assert col.is_integer() and 0 <= col < 80, f"{path}: glyph at x={span.get('x')}"
            assert span.text is not None and len(span.text) == 1, f"{path}: tspan {span.text!r}"
            glyphs += 1
    assert glyphs > 0, f"{path}: no text"
    return glyphs


def main():
    pictures = sorted(pathlib.Path(sys.argv[1]).glob("*.svg"))
    if not pictures:
        sys.exit(f"no pictures in {sys.argv[1]}")
    for path in pictures:
        print(f"{path.name}: {check(path)} glyphs")


if __name__ == "__main__":
    main()
