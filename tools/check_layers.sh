#!/usr/bin/env bash
# The layering check: every folder under src/ includes only the folders below it.
#   engine < models < services < ui < pixel < screens < {chapter, campaign} < host < walkthrough < run, main.cpp
# Only src/engine includes a platform library; src/models includes only the engine's core,
# geom and io; chapter and campaign never include each other; only the host, the
# walkthroughs and the start-up path include host/. Tests and benches may include any
# folder. Prints each offending include as file:line and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every header the game's own includes may name (those that do not exist belong to a library).
known=$(cd src && find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##')

find src -type f \( -name '*.h' -o -name '*.cpp' \) | sort | xargs awk -v known="$known" '
function rank(room) {
    if (room == "engine") return 0
    if (room == "models") return 1
    if (room == "services") return 2
    if (room == "ui") return 3
    if (room == "pixel") return 4
    if (room == "screens") return 5
    if (room == "chapter" || room == "campaign") return 6
    if (room == "host") return 7
    if (room == "walkthrough") return 8
    if (room == "run" || room == "main.cpp") return 9
    return -1
}
function fail(message) {
    print FILENAME ":" FNR ": " message
    failures++
}
BEGIN {
    n = split(known, list, "\n")
    for (i = 1; i <= n; i++) exists[list[i]] = 1
    platform = "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL|epoxy/|GL/|EGL/|KHR/|ft2build|freetype/|hb[.-]|harfbuzz/|linebreak|wordbreak|graphemebreak|unibreak|AL/|sndfile|curl/|stb_|stb/)"
}
FNR == 1 {
    path = FILENAME
    sub(/^src\//, "", path)
    room = path
    sub(/\/.*/, "", room)
    if (room == "main.cpp") room = "run" # the entry point belongs to the start-up path
    own = rank(room)
    if (own < 0) fail("a folder the layers do not name (" room ")")
}
/^[ \t]*#[ \t]*include/ {
    if (own < 0) next
    text = $0
    sub(/^[ \t]*/, "", text)
    if (room != "engine" && $0 ~ platform) {
        fail("a platform library outside src/engine: " text)
        next
    }
    if (!match($0, /"[^"]+"/)) next
    target = substr($0, RSTART + 1, RLENGTH - 2)
    if (!(target in exists)) next
    troom = target
    sub(/\/.*/, "", troom)
    theirs = rank(troom)
    if (room == "models" && troom == "engine") {
        if (target !~ /^engine\/(core|geom|io)\//)
            fail("models include only the engine'"'"'s core, geom and io: " target)
        next
    }
    if (troom == "host" && room != "host" && own <= rank("host")) {
        fail("only the host, the walkthroughs and the start-up path include host/: " target)
        next
    }
    if (theirs > own)
        fail(room " includes " troom ", a layer above it: " target)
    else if (theirs == own && troom != room)
        fail(room " includes its sibling " troom ": " target)
}
END {
    if (failures > 0) {
        print "layering check: " failures " include(s) break the layers"
        exit 1
    }
    print "layering check: every include goes down"
}
' || exit 1
