#!/usr/bin/env bash
# The Debian package end to end, from a finished build: make it with CPack,
# check it with lintian, desktop-file-validate and appstreamcli, install it
# with apt-get, send a whole mailing to a real SMTP server on loopback with
# the installed listowiec-cli, show the installed window offscreen, remove the
# package and find nothing of it left. Needs root (it installs the package on
# this machine); tools/test.sh runs it after the build's own tests.
#
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d /tmp/lw-package-XXXXXX)
apt_options=(-y -q -o DPkg::Lock::Timeout=300)
server=
installed=
cleanup() {
    [[ -n $server ]] && kill "$server" 2>/dev/null
    [[ -n $installed ]] && apt-get purge "${apt_options[@]}" listowiec >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
step() { echo "== [${SECONDS}s] $*"; }
fail() { echo "FAIL: $*"; exit 1; }
[[ $EUID == 0 ]] || fail "run as root: the test installs the package on this machine"

step "cpack"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$work/cpack.log" || { cat "$work/cpack.log"; fail cpack; }
version=$(sed -n 's/^project(Listowiec VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
deb=$build/package/listowiec_${version}_amd64.deb
[[ -f $deb ]] || fail "no $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

step "lintian (errors fail; warnings are listed)"
lintian --fail-on error --display-level '>=warning' "$deb" || fail lintian

step "desktop-file-validate and appstreamcli"
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/listowiec.desktop"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.listowiec.metainfo.xml"

step "apt-get install"
installed=yes
apt-get install "${apt_options[@]}" "$deb" >"$work/apt.log" || { cat "$work/apt.log"; fail "apt-get install"; }
[[ $(command -v listowiec-cli) == /usr/bin/listowiec-cli ]] || fail "listowiec-cli is not /usr/bin/listowiec-cli"
[[ $(listowiec-cli --version) == "listowiec-cli $version" ]] || fail "listowiec-cli --version: $(listowiec-cli --version)"

step "a mailing with the installed listowiec-cli"
# A user of the machine (root here, who could write to /usr/bin) with a home
# of their own: the settings come from ~/.config/Listowiec, the archive goes
# there, nothing goes beside the program.
home=$work/home
settings=$home/.config/Listowiec
mkdir -p "$settings" "$work/store"
printf 'jan@example.com\r\nEwa Nowak <ewa@example.com>\r\n' >"$work/adresaci.txt"
printf '[Pola]\r\nOdNazwa=Listowiec\r\nOdAdres=nadawca@example.com\r\nSerwer=127.0.0.1\r\nNazwaPliku=%s\r\n[Ustawienia]\r\nDzwiek=0\r\nArchiwum=1\r\n' \
    "$work/adresaci.txt" >"$settings/Listowiec.ini"
printf 'Dzie\xF1 dobry.\r\n' >"$work/tresc.txt"
/usr/bin/python3 "$source_dir/tests/support/aiosmtpd_server.py" --port-file "$work/port" --store "$work/store" &
server=$!
for _ in $(seq 100); do [[ -f $work/port ]] && break; sleep 0.1; done
[[ -f $work/port ]] || fail "aiosmtpd did not start"
(cd "$work" && env -i HOME="$home" PATH=/usr/bin:/bin LC_ALL=C.UTF-8 \
    listowiec-cli --port "$(cat "$work/port")" --subject "Pakiet" --body tresc.txt) || fail "listowiec-cli exited with $?"
sent=$(ls "$work/store"/*.eml 2>/dev/null | wc -l)
[[ $sent == 2 ]] || fail "the server received $sent messages, not 2"
grep -q '^Subject: Pakiet' "$work/store/1.eml" || fail "no subject in the message received"
[[ -s $settings/Archiwum.txt ]] || fail "no archive entry in $settings"
for name in Listowiec.ini Archiwum.txt; do
    [[ ! -e /usr/bin/$name ]] || fail "/usr/bin/$name was written"
done

step "the installed window, offscreen"
status=0
env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen timeout 3 listowiec || status=$?
[[ $status == 124 ]] || fail "the window ended with $status instead of staying open"

step "apt-get purge"
files=$(dpkg -L listowiec)
apt-get purge "${apt_options[@]}" listowiec >"$work/apt.log" || { cat "$work/apt.log"; fail "apt-get purge"; }
installed=
# Whatever is left of the package's paths must belong to another package
# (directories like /usr/share/man/man1).
left=0
while IFS= read -r path; do
    [[ $path != /. && -e $path ]] || continue
    dpkg -S "$path" >/dev/null 2>&1 || { echo "left behind: $path"; left=1; }
done <<<"$files"
[[ $left == 0 ]] || fail "the package left files in /usr"
echo "package test passed in ${SECONDS}s"
