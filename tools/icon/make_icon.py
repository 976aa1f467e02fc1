#!/usr/bin/env python3
"""Draws the program's icon: a payment order on a dawn sky. Writes data/icons/zorel.svg and
renders the PNG sizes of the hicolor theme with rsvg-convert (package librsvg2-bin).

    tools/icon/make_icon.py        # from the repository's root
"""
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "data" / "icons"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]

SVG = """<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1d3f7a"/>
      <stop offset="0.62" stop-color="#3d6fb8"/>
      <stop offset="1" stop-color="#f3a54a"/>
    </linearGradient>
    <radialGradient id="sun" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#fff4c2"/>
      <stop offset="0.7" stop-color="#ffd15a"/>
      <stop offset="1" stop-color="#f39a1e"/>
    </radialGradient>
    <clipPath id="tile">
      <rect x="8" y="8" width="240" height="240" rx="36"/>
    </clipPath>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="36" fill="url(#sky)"/>
  <g clip-path="url(#tile)">
    <circle cx="190" cy="214" r="52" fill="url(#sun)"/>
    <g stroke="#ffd15a" stroke-width="7" stroke-linecap="round">
      <line x1="190" y1="150" x2="190" y2="132"/>
      <line x1="232" y1="170" x2="246" y2="158"/>
      <line x1="144" y1="172" x2="130" y2="160"/>
    </g>
  </g>
  <g transform="translate(-14 -6) rotate(-6 128 120)">
    <rect x="58" y="40" width="140" height="150" rx="6" fill="#ffffff" stroke="#183462"
          stroke-width="4"/>
    <rect x="58" y="40" width="140" height="26" rx="6" fill="#c8d7ef"/>
    <rect x="70" y="78" width="116" height="16" fill="#f6d9d9" stroke="#b3261e" stroke-width="3"/>
    <line x1="70" y1="108" x2="186" y2="108" stroke="#183462" stroke-width="6"/>
    <line x1="70" y1="126" x2="160" y2="126" stroke="#183462" stroke-width="6"/>
    <rect x="132" y="146" width="54" height="26" fill="#ffffff" stroke="#b3261e"
          stroke-width="4"/>
    <line x1="70" y1="162" x2="118" y2="162" stroke="#183462" stroke-width="6"/>
  </g>
</svg>
"""


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    svg = OUT / "zorel.svg"
    svg.write_text(SVG, encoding="utf-8")
    for size in SIZES:
        folder = OUT / "hicolor" / f"{size}x{size}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o",
                        str(folder / "zorel.png"), str(svg)], check=True)


if __name__ == "__main__":
    main()
