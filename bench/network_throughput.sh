#!/bin/sh
# Throughput to a distant server: starts Postfix's smtp-sink on a free
# loopback port and, for each round trip in RTTS (milliseconds; 0 talks to
# the sink directly), a delay proxy in front of it, then runs
# network_throughput there: the unpipelined client, the pipelined client on
# one and on CONNECTIONS connections, and Python's smtplib, COUNT messages
# each, RUNS runs, medians.
#
# smtp-sink comes from SMTP_SINK, /usr/sbin/smtp-sink, or is taken out of
# Debian's postfix package without installing it (a machine with Exim as its
# mail transport cannot have Postfix installed as well). Needs root
# (smtp-sink drops to "nobody").
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-net-bench}
COUNT=${COUNT:-100}
RUNS=${RUNS:-3}
RTTS=${RTTS:-"0 10 50 150"}
CONNECTIONS=${CONNECTIONS:-4}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLISTOWIEC_UI=OFF -DLISTOWIEC_TESTS=OFF -DLISTOWIEC_BENCH=ON >/dev/null
cmake --build "$BUILD" --target network_throughput delay_proxy >/dev/null

SINK=${SMTP_SINK:-/usr/sbin/smtp-sink}
SINK_ENV=
if [ ! -x "$SINK" ]; then
    CACHE=${POSTFIX_DIR:-$BUILD/postfix}
    if [ ! -x "$CACHE/usr/sbin/smtp-sink" ]; then
        mkdir -p "$CACHE"
        (cd "$CACHE" && apt-get download postfix >/dev/null 2>&1 && dpkg -x postfix_*.deb .)
    fi
    SINK=$CACHE/usr/sbin/smtp-sink
    SINK_ENV="LD_LIBRARY_PATH=$CACHE/usr/lib/postfix"
fi

free_port() {
    /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
wait_port() {
    i=0
    until /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$1),1).close()" 2>/dev/null; do
        i=$((i + 1)); [ $i -lt 50 ] || { echo "nothing listens on $1" >&2; exit 1; }
        sleep 0.1
    done
}

PORT=$(free_port)
env $SINK_ENV "$SINK" -u nobody "127.0.0.1:$PORT" 256 &
SINK_PID=$!
PROXY_PID=
trap 'kill $SINK_PID $PROXY_PID 2>/dev/null || true' EXIT INT TERM
wait_port "$PORT"

for RTT in $RTTS; do
    TARGET=$PORT
    if [ "$RTT" != 0 ]; then
        TARGET=$(free_port)
        "$BUILD/bench/delay_proxy" --target "$PORT" --rtt "$RTT" --listen "$TARGET" >/dev/null &
        PROXY_PID=$!
        wait_port "$TARGET"
    fi
    "$BUILD/bench/network_throughput" --port "$TARGET" --count "$COUNT" --runs "$RUNS" \
        --connections "$CONNECTIONS" --label "rtt ${RTT} ms" \
        --python /usr/bin/python3 --script "$ROOT/bench/smtplib_client.py"
    if [ -n "$PROXY_PID" ]; then
        kill "$PROXY_PID" 2>/dev/null || true
        wait "$PROXY_PID" 2>/dev/null || true
        PROXY_PID=
    fi
done
