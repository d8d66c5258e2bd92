#!/bin/sh
# Builds the throughput benchmark, starts Postfix's smtp-sink on a free
# loopback port, runs this program's client and Python's smtplib against it
# (2,000 messages of about 1 KB over one connection, three runs each) and
# prints messages per second with the kernel's delayed-ACK count.
# Needs root (smtp-sink drops to "nobody") and /usr/sbin/smtp-sink.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-smtp-bench}
COUNT=${COUNT:-2000}
RUNS=${RUNS:-3}

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLISTOWIEC_UI=OFF -DLISTOWIEC_TESTS=OFF -DLISTOWIEC_BENCH=ON >/dev/null
cmake --build "$BUILD" --target smtp_throughput >/dev/null

PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
/usr/sbin/smtp-sink -u nobody "127.0.0.1:$PORT" 256 &
SINK=$!
trap 'kill $SINK 2>/dev/null || true' EXIT INT TERM
# Wait until the sink accepts connections.
i=0
until /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$PORT),1).close()" 2>/dev/null; do
    i=$((i + 1)); [ $i -lt 50 ] || { echo "smtp-sink did not start" >&2; exit 1; }
    sleep 0.1
done

"$BUILD/bench/smtp_throughput" --port "$PORT" --count "$COUNT" --runs "$RUNS" \
    --python /usr/bin/python3 --script "$ROOT/bench/smtplib_client.py"
