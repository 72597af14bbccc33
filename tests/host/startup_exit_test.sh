#!/usr/bin/env bash
# A database whose recorded migration checksum differs must stop start-up with
# exit code 101 and the fixed message, before any window exists (no display is
# given, so reaching the window would fail differently).
set -u
app="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data"
unset DISPLAY WAYLAND_DISPLAY
dir="$XDG_DATA_HOME/com.tamsel.writer.cn"
mkdir -p "$dir"
sqlite3 "$dir/tamsel.db" "CREATE TABLE _tamsel_migrations (version INTEGER PRIMARY KEY, description TEXT NOT NULL,
  installed_on TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP, success INTEGER NOT NULL, checksum TEXT NOT NULL,
  execution_time INTEGER NOT NULL);
  INSERT INTO _tamsel_migrations (version, description, success, checksum, execution_time)
  VALUES (1, 'create_tamsel_tables', 1, 'not-the-checksum', 0);"

stderr=$(timeout 20 "$app" 2>&1 >/dev/null)
code=$?
if [[ $code -ne 101 ]]; then echo "expected exit 101, got $code: $stderr"; exit 1; fi
if [[ $stderr != "运行塔姆塞时发生错误: "* ]]; then echo "unexpected stderr: $stderr"; exit 1; fi
if [[ $stderr != *"modified"* ]]; then echo "diagnostic does not name the changed script: $stderr"; exit 1; fi
# Nothing ran: no table of the schema was created.
tables=$(sqlite3 "$dir/tamsel.db" "SELECT count(*) FROM sqlite_master WHERE name = 'chapters'")
if [[ $tables -ne 0 ]]; then echo "a migration ran on a refused database"; exit 1; fi
echo "startup refused the changed database with exit 101"
