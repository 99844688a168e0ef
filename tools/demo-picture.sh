#!/usr/bin/env bash
# Makes docs/demo-parts.png, the README's picture of the demo's filled table as
# LibreOffice renders it: runs the demo, converts the .docx it saved to PDF
# headless (with a profile of its own), and renders the part of the page from
# the heading to the line after the table with pdftoppm, at a modest
# resolution so that the picture stays small.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
"$CADUTIL_ROOT/tools/demo.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cadutil_quietly "$work/convert.log" timeout --kill-after=10 120 soffice "-env:UserInstallation=file://$work/profile" \
    --headless --norestore --convert-to pdf --outdir "$work" "$CADUTIL_ROOT/build/release/demo/parts.docx"
dpi=72
# From the words' box on the first page, widened by a margin, to the same
# distance from the page's right edge (the table spans the text's width); in
# pixels at dpi.
read -r x y width height < <(pdftotext -f 1 -l 1 -bbox "$work/parts.pdf" - | awk -v dpi=$dpi -v margin=12 '
    function value(name) { match($0, name "=\"[0-9.]+\""); return substr($0, RSTART + length(name) + 2, RLENGTH - length(name) - 3) + 0 }
    /<page / { page = value("width") }
    /<word / {
        if (words++ == 0 || value("xMin") < left) left = value("xMin")
        if (words == 1 || value("yMin") < top) top = value("yMin")
        if (value("yMax") > bottom) bottom = value("yMax")
    }
    END {
        scale = dpi / 72
        printf "%d %d %d %d\n", (left - margin) * scale, (top - margin) * scale,
            (page - 2 * left + 2 * margin) * scale, (bottom - top + 2 * margin) * scale
    }')
mkdir -p "$CADUTIL_ROOT/docs"
pdftoppm -f 1 -l 1 -png -singlefile -r $dpi -x "$x" -y "$y" -W "$width" -H "$height" \
    "$work/parts.pdf" "$CADUTIL_ROOT/docs/demo-parts"
echo "docs/demo-parts.png: ${width}x${height} pixels, $(stat -c %s "$CADUTIL_ROOT/docs/demo-parts.png") bytes"
