#!/usr/bin/env bash
# Checks the README's set-up as a newcomer meets it, on fresh minimal Debian 12 systems
# (debootstrap --variant=minbase bookworm, entered with chroot): a clean clone of this
# repository's HEAD, `sh make.sh run` until the desk shows Chinese text, `sh make.sh test`,
# `sh make.sh deb` and lintian on the package, then the package installed with
# --no-install-recommends into a second fresh system and started there until the desk shows
# Chinese text. Prints the time, packages and disk of each step and "check: N passed, N failed"
# last. Not part of make test: it downloads about 2 GB and runs for about an hour.
#   sudo bash scripts/check-fresh-debian.sh [WORK_FOLDER]
# WORK_FOLDER (default: a new folder below /var/tmp) keeps the systems, logs and screenshots, and
# the downloaded packages for a next run. JOBS, when set, is handed to make.
# MIRROR overrides the Debian mirror (default: the one this machine's apt uses).
# On this machine it needs debootstrap, Xvfb, xdotool, ImageMagick and tesseract with its
# simplified-Chinese data; it installs the missing ones with apt-get.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[[ $(id -u) -eq 0 ]] || { echo "check-fresh-debian: run as root (debootstrap and chroot need it)" >&2; exit 1; }

work=${1:-$(mktemp -d /var/tmp/tamsel-fresh-debian.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
log=$work/logs
shots=$work/screenshots
mkdir -p "$log" "$shots"

host_tools=(debootstrap xvfb xdotool imagemagick tesseract-ocr tesseract-ocr-chi-sim git)
missing=()
for package in "${host_tools[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# The mirror this machine's apt uses: the first Debian archive named in its sources.
default_mirror() {
  local found
  found=$(grep -rhoE '(URIs:|^deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
          grep -oE 'https?://[^ ]+' | head -n 1)
  echo "${found:-http://deb.debian.org/debian}"
}
mirror=${MIRROR:-$(default_mirror)}
mirror=${mirror%/}

passed=0 failed=0
result() {  # result ok|fail NAME DETAIL
  if [[ $1 == ok ]]; then passed=$((passed + 1)); echo "ok - $2${3:+: $3}"
  else failed=$((failed + 1)); echo "not ok - $2${3:+: $3}"; fi
}

# --- the systems and what is mounted into them --------------------------------------------
mounted=()
display_pid=
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill -- -"$app_pid" 2>/dev/null
  [[ -n $display_pid ]] && kill "$display_pid" 2>/dev/null
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A pristine minbase system, made once and copied for each use.
pristine=$work/pristine.tar
make_system() {  # make_system ROOT
  local root=$1
  if [[ ! -f $pristine ]]; then
    local start=$SECONDS
    rm -rf "$work/pristine"
    mkdir -p "$work/debootstrap-cache"
    debootstrap --variant=minbase --cache-dir="$work/debootstrap-cache" bookworm "$work/pristine" "$mirror" \
      >"$log/debootstrap.log" 2>&1 ||
      { echo "debootstrap failed, see $log/debootstrap.log" >&2; exit 1; }
    # Debian 12 as installed: the release with its updates and security updates.
    local security=${mirror%/debian}/debian-security
    cat >"$work/pristine/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
    tar -C "$work/pristine" -cf "$pristine" .
    rm -rf "$work/pristine"
    echo "-- debootstrap: $((SECONDS - start)) s, $(tar -tf "$pristine" | wc -l) files"
  fi
  rm -rf "$root"
  mkdir -p "$root"
  tar -C "$root" -xf "$pristine"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # Certificate authorities this machine adds to the system's (a proxy that inspects TLS is
  # trusted there too): the set-up's ca-certificates takes them in.
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  fi
  mount -t proc proc "$root/proc" && mounted+=("$root/proc")
  mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" && mounted+=("$root/sys")
  mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm" && mounted+=("$root/dev/shm")
  # The machine's /tmp: an X display's socket name is shared across chroots, so virtual displays
  # started in there must see the ones out here (their lock files) to pick a free number.
  mount --bind /tmp "$root/tmp" && mounted+=("$root/tmp")
  # Downloaded packages are kept for the next system and the next run (what is installed is the same).
  mkdir -p "$work/apt-archives/partial"
  mount --bind "$work/apt-archives" "$root/var/cache/apt/archives" && mounted+=("$root/var/cache/apt/archives")
}

# A command in a system as root, with a login's plain environment.
in_system() {  # in_system ROOT COMMAND…
  local root=$1
  shift
  env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/sh TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${NODE_EXTRA_CA_CERTS:+NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt} \
    ${JOBS:+JOBS=$JOBS} ${DISPLAY:+DISPLAY=$DISPLAY} \
    chroot "$root" "$@"
}
export -f in_system  # for the started apps, each in a session of its own (setsid)

packages_in() { in_system "$1" dpkg-query -W -f '${db:Status-Status}\n' | grep -c '^installed$'; }
disk_of() { du -sxm --exclude="$1/root/tamsel" --exclude="$1/tmp" --exclude="$1/var/cache/apt/archives" "$1" | cut -f1; }
project_disk_of() { du -sxm "$1/root/tamsel" | cut -f1; }

# --- the display and the Chinese text on it ------------------------------------------------
start_display() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1200x800x24 -nolisten tcp 3>"$work/display" >"$log/xvfb.log" 2>&1 &
  display_pid=$!
  local deadline=$((SECONDS + 30))
  until [[ -s $work/display ]]; do
    ((SECONDS < deadline)) && kill -0 "$display_pid" 2>/dev/null || { echo "Xvfb did not start, see $log/xvfb.log" >&2; exit 1; }
    sleep 0.2
  done
  export DISPLAY=:$(head -n 1 "$work/display")
}

# Texts of the desk that a first start shows (the bookshelf, the directory, the workspace, the
# header, the assistant and the companion); boxes in place of missing glyphs are read as none of
# them. The screenshot is read at twice its size, where the OCR finds about 10 of them.
desk_texts=(小说书架 小说目录 新建一章 新建分卷 创作资料 故事大纲 人物设定 剧情卡片 码字日历 剧情检索 设置
            我的小说 打开书架 小助手 今日写作 历史)
# Waits until a screenshot of the display shows at least 5 of the desk's texts, or TIMEOUT s pass.
wait_for_chinese_desk() {  # wait_for_chinese_desk NAME TIMEOUT
  local name=$1 deadline=$((SECONDS + $2)) text found=()
  while ((SECONDS < deadline)); do
    if xdotool search --class com.tamsel.writer.cn >/dev/null 2>&1; then
      import -window root "$shots/$name.png" 2>/dev/null || true
      convert "$shots/$name.png" -resize 200% -colorspace Gray "$work/ocr.png" 2>/dev/null || true
      text=$(tesseract "$work/ocr.png" - -l chi_sim 2>/dev/null | tr -d ' ')
      found=()
      for expected in "${desk_texts[@]}"; do [[ $text == *"$expected"* ]] && found+=("$expected"); done
      if ((${#found[@]} >= 5)); then echo "${#found[@]} of ${#desk_texts[@]} texts (${found[*]})"; return 0; fi
    fi
    sleep 3
  done
  echo "after $2 s the screen shows ${#found[@]} of the desk's texts (${found[*]:-none}); see $shots/$name.png"
  return 1
}

stop_app() {
  [[ -n $app_pid ]] || return 0
  kill -- -"$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}

start_display
echo "-- mirror $mirror, work folder $work, display $DISPLAY"

# --- 1. the README's two commands in a fresh system -------------------------------------------
dev=$work/developer
make_system "$dev"
git clone --quiet "$repo" "$dev/root/tamsel"
echo "-- a clean clone of $(git -C "$repo" rev-parse --short HEAD) in a fresh system: $(packages_in "$dev") packages, $(disk_of "$dev") MB"

start=$SECONDS
setsid bash -c 'in_system "$@"' _ "$dev" sh -c 'cd /root/tamsel && exec sh make.sh run' >"$log/make-run.log" 2>&1 &
app_pid=$!
# The set-up and the build come first: up to 45 minutes.
if said=$(wait_for_chinese_desk make-run 2700); then
  result ok "sh make.sh run shows the desk in Chinese" "$said, after $((SECONDS - start)) s"
else
  result fail "sh make.sh run shows the desk in Chinese" "$said; see $log/make-run.log"
fi
stop_app
echo "-- after make run: $(packages_in "$dev") packages, $(disk_of "$dev") MB, the project folder $(project_disk_of "$dev") MB"

start=$SECONDS
if DISPLAY= in_system "$dev" sh -c 'cd /root/tamsel && sh make.sh test' </dev/null >"$log/make-test.log" 2>&1; then
  result ok "sh make.sh test" "$(grep -E '^[a-z0-9 -]*:? ?[0-9]+ passed, [0-9]+ failed' "$log/make-test.log" | tail -n 1), after $((SECONDS - start)) s"
else
  result fail "sh make.sh test" "exit $?, see $log/make-test.log (last: $(tail -n 1 "$log/make-test.log"))"
fi
echo "-- after make test: $(packages_in "$dev") packages, $(disk_of "$dev") MB, the project folder $(project_disk_of "$dev") MB"

deb=
if DISPLAY= in_system "$dev" sh -c 'cd /root/tamsel && sh make.sh deb' </dev/null >"$log/make-deb.log" 2>&1; then
  deb=$(cd "$dev/root/tamsel" && ls tamsel_*.deb)
  result ok "sh make.sh deb" "$deb, $(du -k "$dev/root/tamsel/$deb" | cut -f1) kB"
  if in_system "$dev" sh -c "cd /root/tamsel && lintian --pedantic --info $deb" >"$log/lintian.log" 2>&1 &&
     ! grep -qE '^[EW]: ' "$log/lintian.log"; then
    result ok "lintian --pedantic reports no error and no warning" "$(grep -c . "$log/lintian.log" || true) lines"
  else
    result fail "lintian --pedantic reports no error and no warning" "$(grep -E '^[EW]: ' "$log/lintian.log" | head -n 5 | tr '\n' ';')"
  fi
else
  result fail "sh make.sh deb" "see $log/make-deb.log"
fi

# --- 2. the package in a second fresh system, without recommended packages -------------------
if [[ -n $deb ]]; then
  user=$work/writer
  make_system "$user"
  cp "$dev/root/tamsel/$deb" "$user/root/"
  start=$SECONDS
  if in_system "$user" sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /root/$deb" \
       </dev/null >"$log/install-deb.log" 2>&1; then
    result ok "apt-get install --no-install-recommends ./$deb" "after $((SECONDS - start)) s: $(packages_in "$user") packages, $(disk_of "$user") MB"
  else
    result fail "apt-get install --no-install-recommends ./$deb" "see $log/install-deb.log"
  fi
  for option in --version --help; do
    if said=$(in_system "$user" env -u DISPLAY tamsel "$option" 2>&1) && [[ -n $said ]]; then
      result ok "tamsel $option without a display" "$(head -n 1 <<<"$said")"
    else
      result fail "tamsel $option without a display" "$said"
    fi
  done
  setsid bash -c 'in_system "$@"' _ "$user" tamsel >"$log/installed-app.log" 2>&1 &
  app_pid=$!
  if said=$(wait_for_chinese_desk installed-desk 300); then
    result ok "the installed tamsel shows the desk in Chinese" "$said"
  else
    result fail "the installed tamsel shows the desk in Chinese" "$said; see $log/installed-app.log"
  fi
  stop_app
fi

echo "-- screenshots and logs in $work"
echo "check: $passed passed, $failed failed"
((failed == 0))
