#!/usr/bin/env bash
# Installs what the Windows build and its tests need on top of scripts/install-deps.sh: the MinGW-w64
# cross compiler (posix threads) and its zlib, Wine to run the Windows programs, and a source list
# for Debian's source packages, from which the image libraries are built (scripts/windows-libraries.sh).
# Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

# Debian's source packages come through apt from the same archives, suites and keys as the machine's
# binary packages, so apt checks them against the same signed indexes. A machine without a source list
# gets one made from its Debian entries.
source_list=/etc/apt/sources.list.d/quenmark-debian-sources.sources
has_source_list() {
    grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

debian_source_entries() {
    # deb822 files: each stanza with binary packages from a Debian archive, as the same stanza for sources.
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && /debian/ && !/(^|\n)Enabled:[ \t]*no/ {
            sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
    done
    # One-line lists, written as deb822 stanzas.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        awk '$1 == "deb" && /debian/ {
            options = ""; i = 2
            if ($2 ~ /^\[/) { while ($i !~ /\]$/) { options = options " " $i; i++ } options = options " " $i; i++ }
            signed = ""; if (match(options, /signed-by=[^] ]*/)) signed = substr(options, RSTART + 10, RLENGTH - 10)
            printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
            for (c = i + 2; c <= NF; c++) printf " %s", $c
            printf "\n"; if (signed != "") printf "Signed-By: %s\n", signed; printf "\n" }' "$file"
    done
}

update_needed=""
if ! has_source_list; then
    entries="$(debian_source_entries)"
    if [ -z "$entries" ]; then
        echo "No Debian package source is configured in /etc/apt; the Windows image libraries need Debian's" >&2
        echo "source packages (add a deb-src entry for this machine's suite)" >&2
        exit 1
    fi
    echo "Adding Debian's source packages to apt: $source_list"
    printf '%s\n' "$entries" | $sudo tee "$source_list" >/dev/null
    update_needed=1
fi

if ((${#missing[@]} > 0)) || [ -n "$update_needed" ]; then
    $sudo apt-get update -qq
fi

if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
