# Shared by the install tests: failing, and the files an installed copy must hold.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The files (and links) under ROOT, relative, sorted.
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

# Every file an installed copy under the prefix /usr must hold, sorted: the
# programs, the desktop data, the docs, the samples and the starter library.
expected_files() {
  local source=$1
  {
    cat <<'LIST'
usr/bin/kelvo
usr/bin/tavrin
usr/bin/tavrin-play
usr/bin/tavrin-run
usr/share/applications/io.github.tavrin.Kelvo.desktop
usr/share/applications/io.github.tavrin.Tavrin.desktop
usr/share/applications/io.github.tavrin.TavrinPlay.desktop
usr/share/doc/tavrin/changelog.gz
usr/share/doc/tavrin/copyright
usr/share/icons/hicolor/scalable/apps/io.github.tavrin.Kelvo.svg
usr/share/icons/hicolor/scalable/apps/io.github.tavrin.Tavrin.svg
usr/share/icons/hicolor/scalable/mimetypes/application-x-tavrin-game.svg
usr/share/icons/hicolor/scalable/mimetypes/application-x-tavrin.svg
usr/share/metainfo/io.github.tavrin.Tavrin.metainfo.xml
usr/share/mime/packages/io.github.tavrin.Tavrin.xml
LIST
    (cd "$source/samples" && find . -type f | sed 's|^\./|usr/share/tavrin/samples/|')
    (cd "$source/library" && find . -type f | sed 's|^\./|usr/share/tavrin/library/|')
    echo usr/share/doc/tavrin/guide.md
    echo usr/share/doc/tavrin/instructions.md
    echo usr/share/doc/tavrin/painter.md
    echo usr/share/doc/tavrin/sound_maker.md
    (cd "$source/docs" && find images -type f | sed 's|^|usr/share/doc/tavrin/|')
  } | LC_ALL=C sort
}

# Runs PROGRAM with a home of its own under WORK, so that it finds no user
# folder, settings or runtime folder outside the test's folder. The program
# takes the place of the shell that calls this: call it in a subshell
# (with & or inside $(...)), and the subshell's id is the program's.
with_own_home() {
  local work=$1
  shift
  mkdir -p "$work/home/.config" "$work/home/.local/share" "$work/runtime"
  chmod 700 "$work/runtime"
  exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen "$@"
}
