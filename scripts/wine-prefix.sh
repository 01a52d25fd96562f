# Sourced by the scripts that run Windows programs: a Wine prefix of the build's own (64-bit, without the
# .NET and browser installers, kept in build/windows-wine between runs) and a Wine server that stays up
# while they run, so that each program starts in a fraction of a second. Needs an X display.
export WINEPREFIX="$PWD/build/windows-wine" WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all

start_wine() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating the Wine prefix $WINEPREFIX"
        wineboot --init >/dev/null 2>&1
        # wineboot leaves its server up for a few seconds; the persistent one can start only once it has gone.
        wineserver --wait
    fi

    wineserver --persistent
    trap 'wineserver --kill' EXIT
    # The first program starts Wine's own services; their output must not hold the caller's pipes open.
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# The Windows path of a file of the build machine: Wine shows its root as drive Z:.
windows_path() {
    echo "Z:$(realpath -m "$1" | tr / '\\')"
}
