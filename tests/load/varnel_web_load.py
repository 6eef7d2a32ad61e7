#!/usr/bin/env python3
"""varnel-web under load and hostile local clients, over loopback only.

Each check starts its own server, plays one kind of client against it and
prints what it measured; the run fails when any check does. Every check is
bounded in connections and in time, so a server that hangs fails the check
instead of the run.

usage: varnel_web_load.py <varnel-web> <fixtures folder>
"""

import concurrent.futures
import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

MiB = 1024 * 1024

# A page call must answer within this while hostile clients are connected.
CALL_LIMIT = 1.0
# The process must end within this after SIGTERM or SIGINT.
STOP_LIMIT = 1.0
# Threads the server may run, whatever the clients do.
THREAD_LIMIT = 24
# Descriptors the server may hold open: its connections and streams, and a
# few of its own.
DESCRIPTOR_LIMIT = 200
# What a header flood may leave behind in resident memory.
FLOOD_GROWTH_LIMIT = 16 * MiB


class Failure(Exception):
    pass


def expect(condition, text):
    if not condition:
        raise Failure(text)


class VarnelWeb:
    """One varnel-web process with its own configuration folder."""

    def __init__(self, binary):
        self.config = tempfile.mkdtemp(prefix="varnel-load-config-")
        env = dict(os.environ, XDG_CONFIG_HOME=self.config)
        self.process = subprocess.Popen([binary], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        line = self.process.stdout.readline().decode()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/#token=([0-9a-f]+)", line)
        if not found:
            self.close()
            raise Failure(f"varnel-web printed no address: {line!r}")
        self.port = int(found.group(1))
        self.token = found.group(2)
        self.host = f"127.0.0.1:{self.port}"

    def status(self, field):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise Failure(f"no {field} in the process status")

    def rss(self):
        return self.status("VmRSS") * 1024

    def threads(self):
        return self.status("Threads")

    def descriptors(self):
        return len(os.listdir(f"/proc/{self.process.pid}/fd"))

    def call(self, op, args=(), timeout=10.0):
        """(status, body, seconds) of one bound call on a fresh connection."""
        started = time.monotonic()
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request("POST", f"/api/call/{op}", json.dumps(list(args)),
                               {"X-Varnel-Token": self.token, "Content-Type": "application/json"})
            response = connection.getresponse()
            body = response.read().decode()
            return response.status, body, time.monotonic() - started
        finally:
            connection.close()

    def timed_call(self, op, args=()):
        """Seconds one call took, or infinity when it did not answer in time."""
        try:
            status, _, seconds = self.call(op, args, timeout=3 * CALL_LIMIT)
            return seconds if status == 200 else float("inf")
        except (OSError, http.client.HTTPException):
            return float("inf")

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port), timeout=5)

    def stop_time(self, signum, limit=5.0):
        """Seconds from the signal to the end of the process; infinity when it
        outlived `limit` (it is then killed)."""
        started = time.monotonic()
        self.process.send_signal(signum)
        try:
            self.process.wait(timeout=limit)
            return time.monotonic() - started
        except subprocess.TimeoutExpired:
            return float("inf")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.process.stdout.close()
        shutil.rmtree(self.config, ignore_errors=True)


class SlowClients:
    """Sockets that each send the start of a request, then one byte a second."""

    def __init__(self, server, count):
        self.sockets = [server.connect() for _ in range(count)]
        self.closed_after = [None] * count
        self.started = time.monotonic()
        self.stopping = threading.Event()
        self.sent = 0
        head = f"POST /api/call/Files HTTP/1.1\r\nHost: {server.host}\r\nX-Varnel-Token: {server.token}\r\n"
        for s in self.sockets:
            s.sendall(head.encode())
        self.thread = threading.Thread(target=self.trickle, daemon=True)
        self.thread.start()

    def trickle(self):
        while not self.stopping.wait(0.1):
            second = int(time.monotonic() - self.started)
            for i, s in enumerate(self.sockets):
                if self.closed_after[i] is None and (self.hung_up(s) or not self.send(s, second)):
                    self.closed_after[i] = time.monotonic() - self.started
            self.sent = second

    def hung_up(self, sock):
        try:
            return sock.recv(4096, socket.MSG_DONTWAIT) == b""
        except BlockingIOError:
            return False
        except OSError:
            return True

    def send(self, sock, second):
        if second == self.sent:
            return True
        try:
            sock.sendall(b"X")
            return True
        except OSError:
            return False

    def wait_closed(self, seconds):
        """How many the server closed, waiting at most the given seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and None in self.closed_after:
            time.sleep(0.1)
        return sum(1 for c in self.closed_after if c is not None)

    def close(self):
        self.stopping.set()
        self.thread.join()
        for s in self.sockets:
            s.close()


def idle_connections(server, count):
    return [server.connect() for _ in range(count)]


def closed_by_server(sock, within):
    """Whether the server closes `sock` (or answers and closes) within the
    given seconds."""
    sock.settimeout(within)
    deadline = time.monotonic() + within
    try:
        while time.monotonic() < deadline:
            if not sock.recv(65536):
                return True
    except socket.timeout:
        return False
    except OSError:
        return True
    return False


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def load_fixtures(server, fixtures):
    paths = [os.path.join(fixtures, name) for name in ("valid.json", "app.toml")]
    status, body, _ = server.call("LoadPaths", [paths])
    expect(status == 200, f"LoadPaths answered {status}: {body}")
    return json.loads(body)


# ---------------------------------------------------------------------------
# The checks. Each takes a fresh server and fills in the figures it measured.

def header_flood(server, fixtures, figures):
    """Header lines without end, from a client with no token: the server
    stops reading early and keeps no memory for them."""
    before = server.rss()
    line = b"X-Fill: " + b"a" * 1016 + b"\r\n"
    read_all = []
    for name, head, filler, budget in (
        ("long header lines", b"GET /api/call/Files HTTP/1.1\r\n", line, 64 * MiB),
        ("many short header lines", b"GET / HTTP/1.1\r\n", b"X: a\r\n", 16 * MiB),
    ):
        sock = server.connect()
        sent = 0
        try:
            sock.sendall(head)
            chunk = filler * (64 * 1024 // len(filler))
            while sent < budget:
                sock.sendall(chunk)
                sent += len(chunk)
        except OSError:
            pass
        finally:
            sock.close()
        figures[name] = (f"closed after {sent / 1024:.0f} KiB" if sent < budget
                         else f"all {budget // MiB} MiB read")
        if sent >= budget:
            read_all.append(name)
    time.sleep(0.3)
    after = server.rss()
    figures["resident memory"] = f"{before / MiB:.1f} MiB before, {after / MiB:.1f} MiB after"
    expect(not read_all, f"the server read every header of: {', '.join(read_all)}")
    expect(after - before < FLOOD_GROWTH_LIMIT,
           f"the flood left {(after - before) / MiB:.1f} MiB behind")
    expect(server.timed_call("Files") < CALL_LIMIT, "a call after the flood did not answer in time")


def slow_clients(server, fixtures, figures):
    """Twelve clients sending a byte a second and twenty idle ones: calls
    answer as fast as ever, and the slow ones are closed."""
    load_fixtures(server, fixtures)
    quiet = median([server.timed_call("Files") for _ in range(5)])
    slow = SlowClients(server, 12)
    idle = idle_connections(server, 20)
    try:
        time.sleep(1.5)
        latencies = [server.timed_call("Files") for _ in range(6)]
        threads = server.threads()
        idle_closed = closed_by_server(idle[0], 12.0)
        slow_closed = slow.wait_closed(12.0)
    finally:
        slow.close()
        for s in idle:
            s.close()
    figures.update({
        "call latency, quiet": f"{quiet * 1000:.1f} ms",
        "call latency with 12 slow and 20 idle clients": f"median {median(latencies) * 1000:.1f} ms, "
                                                         f"worst {max(latencies) * 1000:.1f} ms",
        "threads": str(threads),
        "slow clients closed by the server": f"{slow_closed} of 12",
    })
    expect(max(latencies) < CALL_LIMIT, f"calls took up to {max(latencies):.2f} s beside slow clients")
    expect(threads <= THREAD_LIMIT, f"{threads} threads beside slow clients")
    expect(idle_closed, "an idle connection was never closed")
    expect(slow_closed == 12, f"only {slow_closed} of 12 slow clients were closed")


def connection_flood(server, fixtures, figures):
    """More connections than the server keeps, idle or asking for the script
    again and again without reading a reply: calls still answer, and the
    server holds a bounded number of them."""
    idle = idle_connections(server, 150)
    request = f"GET /assets/app.js HTTP/1.1\r\nHost: {server.host}\r\n\r\n".encode()
    readers = []
    for _ in range(30):
        sock = server.connect()
        sock.setblocking(False)
        try:
            sock.send(request * 50)
        except BlockingIOError:
            pass
        readers.append(sock)
    try:
        time.sleep(0.5)
        latencies = [server.timed_call("Files") for _ in range(5)]
        descriptors = server.descriptors()
        threads = server.threads()
    finally:
        for s in idle + readers:
            s.close()
    figures["call latency beside 150 idle connections and 30 that never read"] = (
        f"worst {max(latencies) * 1000:.1f} ms")
    figures["descriptors held"] = str(descriptors)
    figures["threads"] = str(threads)
    expect(max(latencies) < CALL_LIMIT, f"calls took up to {max(latencies):.2f} s beside a connection flood")
    expect(descriptors <= DESCRIPTOR_LIMIT, f"the server held {descriptors} descriptors")
    expect(threads <= THREAD_LIMIT, f"{threads} threads beside a connection flood")


def open_stream(server):
    sock = server.connect()
    sock.sendall(f"GET /api/events?token={server.token} HTTP/1.1\r\nHost: {server.host}\r\n"
                 "Accept: text/event-stream\r\n\r\n".encode())
    reply = b""
    try:
        while b"data:" not in reply:
            data = sock.recv(4096)
            if not data:
                raise Failure("an event stream closed before its first event")
            reply += data
    except socket.timeout:
        sock.close()
        raise Failure("an event stream gave no first event within 5 s") from None
    return sock


def reloads(server, fixtures, figures):
    """Twelve reloads in a row (each drops its stream and opens a new one),
    then twelve open tabs: a call answers at once in both cases."""
    stream = open_stream(server)
    for reload in range(12):
        stream.close()
        try:
            stream = open_stream(server)
        except Failure as failure:
            raise Failure(f"reload {reload + 1}: {failure}") from None
        for op in ("GetSettings", "Files"):
            expect(server.timed_call(op) < CALL_LIMIT, f"reload {reload + 1}: {op} did not answer in time")
    after_reloads = server.timed_call("Files")
    figures["first call after 12 reloads"] = f"{after_reloads * 1000:.1f} ms"
    expect(after_reloads < CALL_LIMIT, f"the call after 12 reloads took {after_reloads:.2f} s")
    tabs = []
    try:
        for tab in range(11):
            try:
                tabs.append(open_stream(server))
            except Failure as failure:
                raise Failure(f"tab {tab + 2}: {failure}") from None
        with_tabs = [server.timed_call("Files") for _ in range(5)]
        threads = server.threads()
    finally:
        for s in tabs:
            s.close()
        stream.close()
    figures["call latency with 12 open streams"] = f"worst {max(with_tabs) * 1000:.1f} ms"
    figures["threads with 12 open streams"] = str(threads)
    expect(max(with_tabs) < CALL_LIMIT, f"calls beside 12 open streams took up to {max(with_tabs):.2f} s")
    expect(threads <= THREAD_LIMIT, f"{threads} threads with 12 streams open")


def parallel_calls(server, fixtures, figures):
    """A hundred page calls at once, each on its own connection: every one
    answers with the same result as when made alone."""
    files = load_fixtures(server, fixtures)
    query = {"page": 0, "size": 100, "search": "", "filter": "all", "reveal": False}
    calls = [("Files", []), ("GetSettings", [])] + [("Inspect", [f["id"], query]) for f in files]
    expected = {}
    for op, args in calls:
        status, body, _ = server.call(op, args)
        expect(status == 200, f"{op} answered {status}: {body}")
        expected[op + json.dumps(args)] = body
    peak = [server.threads()]
    sampling = threading.Event()

    def sample():
        while not sampling.wait(0.02):
            peak[0] = max(peak[0], server.threads())

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=100) as pool:
        jobs = [pool.submit(server.call, *calls[i % len(calls)]) for i in range(100)]
        replies = [(calls[i % len(calls)], job.result()) for i, job in enumerate(jobs)]
    took = time.monotonic() - started
    sampling.set()
    sampler.join()
    wrong = sum(1 for (op, args), (status, body, _) in replies
                if status != 200 or body != expected[op + json.dumps(args)])
    figures.update({
        "100 parallel calls": f"{took * 1000:.0f} ms in all, {wrong} wrong",
        "peak threads": str(peak[0]),
    })
    expect(wrong == 0, f"{wrong} of 100 parallel calls answered wrongly")
    expect(peak[0] <= THREAD_LIMIT, f"{peak[0]} threads during 100 parallel calls")


def stop_with_clients(signum):
    def check(server, fixtures, figures):
        """The signal ends the process at once, whatever is connected."""
        stream = open_stream(server)
        slow = SlowClients(server, 12)
        idle = idle_connections(server, 20)
        try:
            time.sleep(1.5)
            took = server.stop_time(signum)
        finally:
            slow.close()
            for s in idle:
                s.close()
            stream.close()
        name = signal.Signals(signum).name
        shown = "still running after 5 s" if took == float("inf") else f"{took * 1000:.0f} ms"
        figures[f"time to stop after {name} with 12 slow, 20 idle clients and a stream"] = shown
        expect(took < STOP_LIMIT, f"{name} with slow clients connected: {shown}")
    return check


CHECKS = [
    ("header flood", header_flood),
    ("slow and idle clients", slow_clients),
    ("connection flood", connection_flood),
    ("reloads and open tabs", reloads),
    ("parallel page calls", parallel_calls),
    ("SIGTERM with clients connected", stop_with_clients(signal.SIGTERM)),
    ("SIGINT with clients connected", stop_with_clients(signal.SIGINT)),
]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    binary, fixtures = sys.argv[1:]
    only = os.environ.get("VARNEL_LOAD_ONLY")
    failed = 0
    for name, check in CHECKS:
        if only and only not in name:
            continue
        started = time.monotonic()
        server = VarnelWeb(binary)
        figures = {}
        try:
            check(server, fixtures, figures)
            verdict = "ok"
        except (Failure, OSError) as failure:
            verdict = f"FAILED: {failure!r}" if isinstance(failure, OSError) else f"FAILED: {failure}"
            failed += 1
        finally:
            server.close()
        print(f"{name}: {verdict} ({time.monotonic() - started:.1f} s)")
        for key, value in figures.items():
            print(f"    {key}: {value}")
        sys.stdout.flush()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
