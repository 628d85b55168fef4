#!/bin/sh
# Installs the build given as the argument into a temporary prefix, as a user would with
# `cmake --install build --prefix ~/.local`, and checks what was installed the way the desktop
# reads it: the program with its data folder beside it, the menu entry, the two file types in the
# MIME database, the icons, and the desktop's choice of the program for an activity file; and the
# user's guide where the program's messages send the teacher.
set -eu

build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
share=$prefix/share

fail() {
    echo "install check: $*" >&2
    exit 1
}

for tool in cmake desktop-file-validate update-desktop-database update-mime-database xmllint; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (./setup.sh installs it)"
done

# Only the temporary prefix is searched, so nothing the machine has installed answers for us.
export XDG_DATA_HOME="$tmp/home-data"
export XDG_DATA_DIRS="$share"

env -u DESTDIR cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }

# The program, and its data folder where it looks: ../share/zephkora beside it.
[ -x "$prefix/bin/zephkora" ] || fail "bin/zephkora is missing or not executable"
# The web engine's browser, loaded by the program the first time it shows a web page.
[ -f "$prefix/lib/zephkora/libzephkora_webengine.so" ] || fail "lib/zephkora/libzephkora_webengine.so is missing"
# The page reader, which the program starts (from ../lib/zephkora beside it) for each page of the
# web service it shows as text: started as the program starts it, with no environment, it reads a
# page and writes its first block back (a record of kind 1).
reader=$prefix/lib/zephkora/zephkora-page-reader
[ -x "$reader" ] || fail "lib/zephkora/zephkora-page-reader is missing or not executable"
first=$(printf '\n<p>Neu</p>' | env -i "$reader" | od -An -tx1 -N1 | tr -d ' \n')
[ "$first" = "01" ] || fail "the installed page reader did not read a page (it wrote '$first')"
data=$prefix/bin/../share/zephkora
[ -d "$data/language" ] || fail "share/zephkora/language is missing"
count=0
for built in "$build"/data/language/*.xml; do
    [ -e "$built" ] || continue
    count=$((count + 1))
    installed=$data/language/$(basename "$built")
    cmp -s "$built" "$installed" || fail "$installed differs from the built language file"
    # Language files are UTF-16 little-endian: "<?" is 3C 00 3F 00.
    head=$(od -An -tx1 -N4 "$installed" | tr -d ' \n')
    [ "$head" = "3c003f00" ] || fail "$installed is not UTF-16 little-endian (starts $head)"
done
[ "$count" -gt 0 ] || fail "no language files were built"
for folder in "$build"/data/*/; do
    name=$(basename "$folder")
    case $name in language | desktop) continue ;; esac
    [ -d "$data/$name" ] || fail "share/zephkora/$name is missing"
done
# The colour handsets' font files, which the program loads from its data folder at start-up.
for font in kv2font8.dat kv2font12.dat kv2font16.dat; do
    installed=$data/fonts/$font
    [ -s "$installed" ] || fail "share/zephkora/fonts/$font is missing or empty"
    cmp -s "$build/data/fonts/$font" "$installed" || fail "$installed differs from the shipped font file"
done
# The help pages, each language's own copies among them ("deu_index.html"), which the Help pane
# reads from the data folder.
pages=0
for page in "$source"/data/help/*.html; do
    pages=$((pages + 1))
    cmp -s "$page" "$data/help/$(basename "$page")" ||
        fail "share/zephkora/help/$(basename "$page") is missing or differs from data/help"
done
[ "$pages" -gt 0 ] || fail "data/help holds no pages"
for page in "$data"/help/[a-z]*.html; do
    case $(basename "$page") in deu_*) continue ;; esac
    [ -f "$data/help/deu_$(basename "$page")" ] || fail "share/zephkora/help/$(basename "$page") has no German page"
done

# The udev rules that give the teacher the receivers, for an administrator to copy from the
# installed data as from a clone's data/udev.
rules=70-zephkora-receivers.rules
[ -s "$build/data/udev/$rules" ] || fail "data/udev/$rules is missing from the build"
cmp -s "$build/data/udev/$rules" "$data/udev/$rules" ||
    fail "share/zephkora/udev/$rules is missing or differs from data/udev/$rules"

# The predictive-text word list that the default settings name.
cmp -s "$build/data/texting/English.dic" "$data/texting/English.dic" ||
    fail "share/zephkora/texting/English.dic is missing or differs from data/texting/English.dic"

# The firmware folder, installed empty: the images come with the receiver, and the teacher puts
# them there.
[ -d "$data/firmware" ] || fail "share/zephkora/firmware is missing"

# The user's guide: the README, and beside it every picture, file and page it shows or links to,
# and every page those pages link to.
doc=$share/doc/zephkora
cmp -s "$source/README.md" "$doc/README.md" || fail "share/doc/zephkora/README.md is missing or differs from README.md"
links_of() {
    grep -o -e 'src="[^"]*"' -e '](\([^)]*\))' "$1" | sed -e 's/^src="//; s/"$//; s/^](//; s/)$//; s/#.*//' |
        grep -v -e '^[a-z]*:' -e '^$' || true
}
[ -n "$(links_of "$doc/README.md")" ] || fail "the installed README links to no picture or file"
for page in "$doc/README.md" "$doc"/docs/*.md; do
    [ -f "$page" ] || continue
    folder=$(dirname "$page")
    for link in $(links_of "$page"); do
        [ -f "$folder/$link" ] || fail "${page#"$share"/}/../$link, which the page links to, is missing"
    done
done
for page in "$source"/docs/*.md; do
    cmp -s "$page" "$doc/docs/$(basename "$page")" ||
        fail "share/doc/zephkora/docs/$(basename "$page") is missing or differs"
done
# The sample activity the guide opens.
for sample in "$source"/docs/examples/*.zkf; do
    cmp -s "$sample" "$doc/docs/examples/$(basename "$sample")" ||
        fail "share/doc/zephkora/docs/examples/$(basename "$sample") is missing or differs"
done
# The status line for a receiver that cannot be opened names a section of the README, and the
# guide's path as the program finds it (%3: the installed copy beside an installed program). (The
# language files are UTF-16 little-endian.)
message=$(iconv -f UTF-16LE -t UTF-8 "$data/language/english.xml" | grep 'id="1989"') ||
    fail "the language file has no message for a receiver that cannot be opened"
section=$(echo "$message" | sed -n 's/.*See "\([^"]*\)" in %3.*/\1/p')
[ -n "$section" ] || fail "the message names no section of the README: $message"
grep -qx "## $section" "$doc/README.md" || fail "the installed README has no section \"$section\""

# The menu entry.
entry=$share/applications/zephkora.desktop
[ -f "$entry" ] || fail "share/applications/zephkora.desktop is missing"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx 'Exec=zephkora %f' "$entry" || fail "the entry does not start the program with the file"
grep -qx 'Icon=zephkora' "$entry" || fail "the entry does not name the program's icon"

# The file types: the package file is well-formed, and the MIME database built from it (again, to
# see its messages) maps both endings to our types, each a kind of zip.
package=$share/mime/packages/zephkora.xml
xmllint --noout "$package" || fail "$package is not well-formed"
messages=$(update-mime-database "$share/mime" 2>&1 >/dev/null) || fail "update-mime-database failed"
[ -z "$messages" ] || fail "update-mime-database: $messages"
for pair in "application/x-zephkora-activity zkf" "application/x-zephkora-class-record zcr"; do
    set -- $pair
    grep -qx "50:$1:\*.$2" "$share/mime/globs2" || fail "the MIME database has no *.$2 for $1"
    grep -qx "$1 application/zip" "$share/mime/subclasses" || fail "$1 is not a kind of zip"
    [ -f "$share/mime/${1%%/*}/${1#*/}.xml" ] || fail "the MIME database has no entry for $1"
    icon=$share/icons/hicolor/scalable/mimetypes/$(echo "$1" | tr / -).svg
    xmllint --noout "$icon" || fail "$icon is missing or not well-formed"
done

# The program's icon.
xmllint --noout "$share/icons/hicolor/scalable/apps/zephkora.svg" ||
    fail "share/icons/hicolor/scalable/apps/zephkora.svg is missing or not well-formed"

# The desktop's table of which program opens which type, as a file manager reads it.
update-desktop-database "$share/applications" || fail "update-desktop-database failed"
for type in application/x-zephkora-activity application/x-zephkora-class-record; do
    grep -q "^$type=.*zephkora.desktop" "$share/applications/mimeinfo.cache" ||
        fail "$type is not opened with zephkora.desktop"
done

# Where GIO is there (the file managers' own library), ask it as a file manager does. It offers
# only programs it finds on the PATH, as the installed one is under ~/.local/bin or /usr/local/bin.
if command -v gio >/dev/null 2>&1; then
    PATH="$prefix/bin:$PATH"
    printf 'PK\003\004' >"$tmp/Lesson.zkf"
    type=$(gio info -a standard::content-type "$tmp/Lesson.zkf" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = "application/x-zephkora-activity" ] || fail "gio sees Lesson.zkf as '$type'"
    gio mime application/x-zephkora-activity | grep -q '^Default application.*zephkora.desktop' ||
        fail "gio opens activities with another program"
fi

# The installed program runs the page reader installed beside it, never the one of the build folder
# it came from: with that reader removed, the texts it shows as pages at start (the side panes'
# words that no web service is configured) say in its place that the page reader is missing, and
# the log names the reader it looked for. Started as a teacher starts it, with settings and folders
# of its own, until its log says so or it ends (the wait ends with the tests' hang limit).
looked_for=$(cd "$(dirname "$reader")" && pwd -P)/$(basename "$reader")
rm "$reader"
run=$tmp/run
mkdir -p "$run/runtime" "$run/tmp" "$run/config"
chmod 700 "$run/runtime"
env XDG_RUNTIME_DIR="$run/runtime" TMPDIR="$run/tmp" XDG_CONFIG_HOME="$run/config" \
    ZEPHKORA_MACHINE_HIVE="$run/config/machine.reg" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/zephkora" >"$run/out.log" 2>&1 &
program=$!
log=$run/tmp/zephkora-$(id -u)/zktemp0/log.txt
# The log is followed until the line comes or the start is over (the panes' texts are shown
# before the command line is processed); then the program is ended.
said=$(timeout 300 tail --pid="$program" -F -n +1 "$log" 2>/dev/null |
    { grep -m1 -a -e "could not be started" -e "Command Line Processed" || true
      kill "$program" 2>/dev/null || true; })
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
case $said in
*"The page reader $looked_for could not be started"*) ;;
*"could not be started"*) fail "the installed program looked for another page reader: $said" ;;
*)
    # The run's folders go with the check, so what the program wrote is shown here.
    { echo "--- the program's log:"; tail -n 40 "$log" 2>/dev/null || echo "(no log was written)"
      echo "--- its output:"; tail -n 20 "$run/out.log" 2>/dev/null || true; } >&2
    fail "the installed program without its page reader did not say it is missing (what it wrote is above)" ;;
esac

echo "install check: everything in place under $prefix"
