#!/usr/bin/env bash
# Builds the Debian package from a built zavo-one into a temporary folder and checks what it holds
# and declares, without installing it:
#   package_test.sh <zavo-one> <version>
set -euo pipefail

binary=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
app_id=com.zavo.darnu

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Runs a validator, showing its report only when it rejects.
quietly() {
  local output
  output=$("$@" 2>&1) || { echo "$output" >&2; return 1; }
}

deb=$("$here/build-deb" "$binary" "$version" "$work/out")
arch=$(dpkg --print-architecture)
[[ $deb == "$work/out/zavo-one_${version}_${arch}.deb" && -f $deb ]] ||
  fail "the package is not $work/out/zavo-one_${version}_${arch}.deb (got $deb)"

# Control fields: the identity, and Depends as found by dpkg-shlibdeps.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == zavo-one ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$version" ]] || fail "Version is '$(field Version)', not $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)', not $arch"
depends=$(field Depends)
depended_on=$(tr ',|' '\n' <<<"$depends" | awk '{print $1}')
for needed in libwebkit2gtk-4.1-0 libgtk-3-0 libc6 xdg-utils; do
  grep -qxF "$needed" <<<"$depended_on" || fail "Depends lacks $needed: '$depends'"
done

# Contents: everything root's under /usr, readable by all, only the executable executable.
listing=$(dpkg-deb -c "$deb")
while read -r mode owner _ _ _ path _; do
  [[ $owner == root/root ]] || fail "$path belongs to $owner"
  [[ $path == ./usr/* || $path == ./ ]] || fail "$path lies outside /usr"
  case $mode:$path in
    drwxr-xr-x:*/ | -rwxr-xr-x:./usr/bin/zavo-one | -rw-r--r--:*[^/]) ;;
    *) fail "$path has mode $mode" ;;
  esac
done <<<"$listing"
expect_file() {
  local mode=$1 path=$2
  grep -Eq "^$mode root/root +[0-9]+ [0-9-]+ [0-9:]+ \.$path\$" <<<"$listing" ||
    fail "the package lacks $path ($mode)"
}
expect_file -rwxr-xr-x /usr/bin/zavo-one
expect_file -rw-r--r-- "/usr/share/applications/$app_id.desktop"
expect_file -rw-r--r-- "/usr/share/metainfo/$app_id.metainfo.xml"
for size in 32 128 256 512; do
  expect_file -rw-r--r-- "/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
expect_file -rw-r--r-- "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"

root=$work/root
dpkg-deb -x "$deb" "$root"

# The executable: the built one, stripped of its debugging sections.
if readelf -S "$root/usr/bin/zavo-one" | grep -q '\.debug_'; then
  fail "/usr/bin/zavo-one still holds debugging sections"
fi

# Each icon is as large as its folder says (PNG: width and height follow the 16-byte header).
png_size() {
  local b
  read -ra b < <(od -An -tu1 -j16 -N8 "$1")
  local width=$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))
  echo "${width}x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for icon in "$root"/usr/share/icons/hicolor/*x*/apps/"$app_id".png; do
  folder=$(basename "$(dirname "$(dirname "$icon")")")
  [[ $(png_size "$icon") == "$folder" ]] || fail "the $folder icon is $(png_size "$icon")"
done

# The desktop entry: valid, and naming what the package ships.
entry=$root/usr/share/applications/$app_id.desktop
quietly desktop-file-validate "$entry" || fail "desktop-file-validate rejects $app_id.desktop"
key() { sed -n "/^\[$1\]/,/^\[/s/^$2=//p" "$entry"; }
exec_line=$(key 'Desktop Entry' Exec)
[[ -f $root/usr/bin/${exec_line%% *} ]] || fail "Exec runs '$exec_line', which the package lacks"
quit_line=$(key 'Desktop Action quit' Exec)
[[ $quit_line == "$exec_line --quit" ]] ||
  fail "the quit action runs '$quit_line', not '$exec_line --quit'"
icon=$(key 'Desktop Entry' Icon)
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] ||
  fail "the package lacks the icon '$icon'"
# Docks match a window to its entry by WM class, which is the shell's GApplication id, also the
# entry's name.
wm_class=$(key 'Desktop Entry' StartupWMClass)
[[ $wm_class == "$app_id" ]] || fail "StartupWMClass is '$wm_class', not $app_id"

# The metainfo: valid on its own, and with the desktop entry it launches (validate-tree).
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
quietly appstreamcli validate --no-net "$metainfo" ||
  fail "appstreamcli rejects $app_id.metainfo.xml"
quietly appstreamcli validate-tree --no-net "$root" ||
  fail "appstreamcli rejects the package's file tree"

if ((failures)); then
  echo "$failures package checks failed." >&2
  exit 1
fi
echo "The package $(basename "$deb") passed its checks."
