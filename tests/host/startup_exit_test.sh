#!/usr/bin/env bash
# Libraries start-up must refuse: each case ends with exit code 101 and the
# fixed message naming the reason, before any window exists (no display is
# given, so reaching the window would fail differently), and the data folder
# is left byte for byte as it was.
set -u
app="$1"
root=$(mktemp -d)
helper=
trap '[[ -n $helper ]] && kill "$helper" 2>/dev/null; chmod -R u+w "$root"; rm -rf "$root"' EXIT
unset DISPLAY WAYLAND_DISPLAY
# Root may write anywhere; without these capabilities it keeps to the modes, as a writer's account does.
as_writer=()
if [[ $(id -u) -eq 0 ]]; then as_writer=(setpriv --bounding-set=-dac_override,-dac_read_search --); fi

migrations_table="CREATE TABLE _tamsel_migrations (version INTEGER PRIMARY KEY, description TEXT NOT NULL,
  installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, success INTEGER NOT NULL, checksum TEXT NOT NULL,
  execution_time INTEGER NOT NULL);"

# Each case prepares the data folder "$1" and names what the message must hold.
changed_checksum() {
  sqlite3 "$1/tamsel.db" "$migrations_table
    INSERT INTO _tamsel_migrations (version, description, success, checksum, execution_time)
    VALUES (1, 'create_tamsel_tables', 1, 'not-the-checksum', 0);"
  expected="modified"
}
read_only_database() {
  # Up to date, so that no migration would try to write: a start without a display migrates, then ends.
  HOME="$home" XDG_DATA_HOME="$home/data" "$app" >/dev/null 2>&1
  chmod 0444 "$1/tamsel.db"
  expected="数据库文件是只读的，写下的内容无法保存：$1/tamsel.db"
}
read_only_log() {
  sqlite3 "$1/tamsel.db" "PRAGMA journal_mode=WAL; $migrations_table" >/dev/null
  : > "$1/tamsel.db-wal"
  chmod 0444 "$1/tamsel.db-wal"
  expected="数据库的日志文件是只读的，写下的内容无法保存：$1/tamsel.db-wal"
}
library_in_use() {
  sqlite3 "$1/tamsel.db" "$migrations_table"
  expected="另一个塔姆塞正在使用这个数据文件夹：$1"
  # Another process holds the library folder, as a running Tamsel does. It waits for the lock, since
  # the check below holds it for a moment too.
  (exec 9<"$1" && flock 9 && exec sleep 60) >/dev/null 2>&1 & helper=$!
  # Until it holds the lock (a loaded machine may take seconds to start the helper).
  for _ in $(seq 1 300); do flock --nonblock "$1" true || return 0; sleep 0.1; done
  echo "library_in_use: the helper never took the folder's lock"; failed=1
}

snapshot() { (cd "$1" && find . -printf '%p %m %s\n' | sort && find . -type f -exec sha256sum {} + | sort); }

failed=0
for case in changed_checksum read_only_database read_only_log library_in_use; do
  home="$root/$case"
  dir="$home/data/com.tamsel.writer.cn"
  mkdir -p "$dir"
  "$case" "$dir"
  before=$(snapshot "$dir")
  stderr=$(HOME="$home" XDG_DATA_HOME="$home/data" timeout 20 "${as_writer[@]}" "$app" 2>&1 >/dev/null)
  code=$?
  if [[ $code -ne 101 ]]; then echo "$case: expected exit 101, got $code: $stderr"; failed=1; fi
  if [[ $stderr != "运行塔姆塞时发生错误: "* || $stderr != *"$expected"* ]]; then
    echo "$case: stderr does not say \"$expected\": $stderr"; failed=1
  fi
  if [[ $(snapshot "$dir") != "$before" ]]; then echo "$case: the data folder changed"; failed=1; fi
  if [[ -n $helper ]]; then kill "$helper"; helper=; fi
done
# A refused script ran nothing: no table of the schema was created.
tables=$(sqlite3 "$root/changed_checksum/data/com.tamsel.writer.cn/tamsel.db" "SELECT count(*) FROM sqlite_master WHERE name = 'chapters'")
if [[ $tables -ne 0 ]]; then echo "a migration ran on a refused database"; failed=1; fi
[[ $failed -eq 0 ]] && echo "start-up refused each library with exit 101 and left it as it was"
exit $failed
