#!/usr/bin/env bash
# Starts or stops the wineserver of the test runs.
#
#   wine_server.sh start|stop
#
# WINEPREFIX names the prefix, which must be private to these tests: "start" creates it when
# missing and starts its wineserver as a persistent daemon, so that every run reuses one server;
# "stop" ends that server. The server's output goes nowhere, so that no runner waits for a pipe
# the server still holds open.
set -eu
: "${WINEPREFIX:?WINEPREFIX must name the private prefix}"
export WINEPREFIX WINEDEBUG=-all
case "${1:-}" in
  start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      # No .NET runtime and no HTML engine: nothing to download, no dialogue asking for them.
      WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init </dev/null >/dev/null 2>&1
    fi
    # A server that already runs for this prefix (from an earlier start) serves as well.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: wine_server.sh start|stop" >&2
    exit 2
    ;;
esac
