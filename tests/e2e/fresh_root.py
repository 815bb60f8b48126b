"""A minimal Debian root for the tests that check what a fresh machine or a bare testbed does: made
once by debootstrap --variant=minbase from the Debian archive this machine's apt uses, kept in a
cache outside the source tree (HM_FRESH_ROOT_CACHE, /var/cache/hypermeridian-tests by default)
and made again when missing, then entered through an overlay of its own for each use, so that
the cached root stays as debootstrap left it and nothing of this machine changes.

Each use runs in namespaces of its own: mount (the overlay, /proc, /dev, /sys), PID (everything
started there ends with it) and network, with the loopback device only. apt inside reaches the
archive through a proxy on that loopback device, served from here: it passes on requests for the
archive's hosts alone, keeps the files that never change (the packages under pool/, the indexes
by hash) in the cache beside the root, and counts what it fetched. An X server or a browser
started inside sees only the root's own sockets."""

import fcntl
import hashlib
import http.client
import http.server
import os
import re
import shutil
import socket
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

CACHE = os.environ.get("HM_FRESH_ROOT_CACHE") or "/var/cache/hypermeridian-tests"
PROXY_PORT = 3142
# A login's environment on a fresh machine, as root.
LOGIN_ENV = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
             "HOME": "/root", "USER": "root", "LOGNAME": "root", "SHELL": "/bin/bash",
             "LANG": "C.UTF-8"}
SKIP = 77


class Unreachable(Exception):
    """The archive cannot be reached: the one reason these tests skip."""


def release():
    """This machine's Debian release (its codename), which the root is made of."""
    with open("/etc/os-release") as f:
        found = re.search(r"^VERSION_CODENAME=(\S+)", f.read(), re.M)
    if not found:
        raise RuntimeError("/etc/os-release names no VERSION_CODENAME")
    return found.group(1)


def sources():
    """The Debian archives this machine's apt uses: (URI, suites, components) of every entry of
    Types deb in sources.list and sources.list.d whose URI is an http one (the proxy's)."""
    found = []
    folder = "/etc/apt/sources.list.d"
    names = ["/etc/apt/sources.list"] + sorted(
        os.path.join(folder, n) for n in (os.listdir(folder) if os.path.isdir(folder) else [])
        if n.endswith((".list", ".sources")))
    for name in names:
        try:
            with open(name) as f:
                text = f.read()
        except OSError:
            continue
        if name.endswith(".sources"):
            for stanza in re.split(r"\n\s*\n", text):
                fields = {}
                for line in stanza.splitlines():
                    if line.startswith("#") or ":" not in line or line[0].isspace():
                        continue
                    key, value = line.split(":", 1)
                    fields[key.strip().lower()] = value.split()
                if "deb" in fields.get("types", []) and \
                        fields.get("enabled", ["yes"])[0] != "no":
                    for uri in fields.get("uris", []):
                        found.append((uri, fields.get("suites", []),
                                      fields.get("components", [])))
        else:
            for line in text.splitlines():
                words = re.sub(r"\[[^]]*\]", "", line.split("#")[0]).split()
                if len(words) >= 3 and words[0] == "deb":
                    found.append((words[1], [words[2]], words[3:]))
    found = [s for s in found if s[0].startswith("http://")]
    if not found:
        raise RuntimeError("this machine's apt uses no http:// Debian archive")
    return found


def sources_list():
    """The root's sources.list: this machine's archives, signed by Debian's keys."""
    return "".join("deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s %s\n"
                   % (uri, suite, " ".join(components))
                   for uri, suites, components in sources() for suite in suites)


def check_reachable(timeout=15):
    """Raises Unreachable unless the first archive answers for its release file."""
    uri, suites, _ = sources()[0]
    url = urllib.parse.urlsplit(uri.rstrip("/") + "/dists/%s/InRelease" % suites[0])
    try:
        connection = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=timeout)
        connection.request("HEAD", url.path)
        status = connection.getresponse().status
        connection.close()
    except OSError as e:
        raise Unreachable("the Debian archive %s cannot be reached: %s" % (uri, e))
    if status >= 400:
        raise Unreachable("the Debian archive %s answers %d for %s" % (uri, status, url.path))


def size_text(size):
    return "%.1f MB" % (size / 1e6)


def cached_root(log):
    """The minimal root in the cache, made by debootstrap if it is not there (one maker at a
    time; a root half made is never used). Returns its folder and what making it took."""
    os.makedirs(CACHE, exist_ok=True)
    codename = release()
    root = os.path.join(CACHE, "%s-minbase" % codename)
    with open(os.path.join(CACHE, "root.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(os.path.join(root, ".complete")):
            return root, None
        check_reachable()
        shutil.rmtree(root, ignore_errors=True)
        new = root + ".new"
        shutil.rmtree(new, ignore_errors=True)
        started = time.monotonic()
        mirror = sources()[0][0]
        # In a mount namespace of its own: debootstrap mounts /proc and /sys inside the root.
        with open(log, "ab") as out:
            code = subprocess.run(["unshare", "--mount", "--propagation", "private", "--pid",
                                   "--fork", "debootstrap", "--variant=minbase",
                                   "--keep-debootstrap-dir", codename, new, mirror],
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=1200, check=False).returncode
        if code != 0:
            raise RuntimeError("debootstrap --variant=minbase %s failed (see %s)" % (codename, log))
        debs = os.path.join(new, "var", "cache", "apt", "archives")
        downloaded = sum(os.path.getsize(os.path.join(debs, n)) for n in os.listdir(debs)
                         if n.endswith(".deb"))
        for name in os.listdir(debs):
            if name.endswith(".deb"):
                os.remove(os.path.join(debs, name))
        shutil.rmtree(os.path.join(new, "debootstrap"), ignore_errors=True)
        with open(os.path.join(new, "etc", "apt", "sources.list"), "w") as f:
            f.write(sources_list())
        with open(os.path.join(new, ".complete"), "w") as f:
            f.write("debootstrap --variant=minbase %s %s\n" % (codename, mirror))
        os.rename(new, root)
        return root, (downloaded, time.monotonic() - started)


# --- the proxy ---------------------------------------------------------------------------------

HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "proxy-authorization", "te",
              "trailer", "transfer-encoding", "upgrade"}


def cacheable(path):
    """Files of the archive that never change under their name: packages, indexes by hash."""
    return "/pool/" in path or "/by-hash/" in path


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        self.server.note(format % args)

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def serve(self, body):
        url = urllib.parse.urlsplit(self.path)
        if url.scheme != "http" or url.hostname not in self.server.hosts:
            self.send_error(403, "only the Debian archive is reached from here")
            return
        key = os.path.join(self.server.files, hashlib.sha256(self.path.encode()).hexdigest())
        if cacheable(url.path) and os.path.exists(key):
            size = os.path.getsize(key)
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if body:
                with open(key, "rb") as f:
                    shutil.copyfileobj(f, self.wfile)
            self.server.count("cached", size)
            return
        try:
            upstream = http.client.HTTPConnection(url.hostname, url.port or 80, timeout=60)
            headers = {k: v for k, v in self.headers.items()
                       if k.lower() not in HOP_BY_HOP and k.lower() != "host"}
            upstream.request(self.command, url.path + ("?" + url.query if url.query else ""),
                             headers=headers)
            response = upstream.getresponse()
            data = response.read() if body else b""
        except OSError as e:
            self.send_error(502, "the archive cannot be reached: %s" % e)
            return
        self.send_response(response.status, response.reason)
        for name, value in response.getheaders():
            if name.lower() not in HOP_BY_HOP and name.lower() != "content-length":
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(data) if body else
                                               response.getheader("Content-Length", "0")))
        self.end_headers()
        if body:
            self.wfile.write(data)
        upstream.close()
        self.server.count("fetched", len(data))
        if body and response.status == 200 and cacheable(url.path):
            temporary = "%s.%d.%d" % (key, os.getpid(), threading.get_ident())
            with open(temporary, "wb") as f:
                f.write(data)
            os.replace(temporary, key)


class Proxy(socketserver.ThreadingMixIn, http.server.HTTPServer):
    """The archive proxy, serving on listening sockets handed to it (made in another network
    namespace); what it fetched and what it served from the cache are counted."""
    daemon_threads = True

    def __init__(self, log):
        # Bound to nothing here: serve() takes the sockets.
        super().__init__(("127.0.0.1", 0), ProxyHandler, bind_and_activate=False)
        self.hosts = {urllib.parse.urlsplit(uri).hostname for uri, _, _ in sources()}
        self.files = os.path.join(CACHE, "archive-files")
        os.makedirs(self.files, exist_ok=True)
        self.log = log
        self.lock = threading.Lock()
        self.counts = {"fetched": [0, 0], "cached": [0, 0]}

    def note(self, line):
        with self.lock, open(self.log, "a") as f:
            f.write("proxy: %s\n" % line)

    def count(self, what, size):
        with self.lock:
            self.counts[what][0] += 1
            self.counts[what][1] += size

    def serve(self, listening):
        """Serves the listening socket in a thread of its own until the socket is closed."""
        def loop():
            while True:
                try:
                    connection, address = listening.accept()
                except OSError:
                    return
                threading.Thread(target=self.process_request_thread,
                                 args=(connection, address), daemon=True).start()
        threading.Thread(target=loop, daemon=True).start()

    def summary(self):
        with self.lock:
            (fetched, fetched_size), (cached, cached_size) = (self.counts["fetched"],
                                                              self.counts["cached"])
        return ("%d files (%s) downloaded from the archive, %d (%s) from the cache"
                % (fetched, size_text(fetched_size), cached, size_text(cached_size)))


# --- the namespaces ----------------------------------------------------------------------------

def bring_up_loopback():
    """Sets the loopback device up (a new network namespace has it down)."""
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH14x", b"lo", 0)
        flags = struct.unpack("16sH14x", fcntl.ioctl(s, SIOCGIFFLAGS, request))[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sH14x", b"lo", flags | IFF_UP))


def agent(work, lower, channel):
    """Runs as the first process of the new namespaces: mounts the overlay and what a system
    needs inside it, makes the proxy's listening socket on the loopback device and hands it
    over, then waits until the channel closes, when everything started inside ends with it."""
    root = os.path.join(work, "root")

    def mount(*args):
        subprocess.run(["mount"] + list(args), check=True, stdin=subprocess.DEVNULL)
    mount("-t", "overlay", "overlay", "-o", "lowerdir=%s,upperdir=%s,workdir=%s"
          % (lower, os.path.join(work, "upper"), os.path.join(work, "overlay-work")), root)
    mount("-t", "proc", "proc", os.path.join(root, "proc"))
    mount("--rbind", "/dev", os.path.join(root, "dev"))
    # Shared memory of its own (a browser's), not this machine's.
    mount("-t", "tmpfs", "-o", "mode=1777", "tmpfs", os.path.join(root, "dev", "shm"))
    mount("-t", "sysfs", "-o", "ro", "sysfs", os.path.join(root, "sys"))
    bring_up_loopback()
    listening = socket.create_server(("127.0.0.1", PROXY_PORT))
    socket.send_fds(channel, [b"ready"], [listening.fileno()])
    listening.close()
    # Children of the namespace's processes that lose their parent come here: reap them.
    import signal
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)
    while channel.recv(1):
        pass


class Root:
    """An overlay of the cached root, entered in namespaces of its own; run() runs a command
    in it as root with a login's environment. A context manager: leaving it ends everything
    started inside and deletes the overlay."""

    def __init__(self, lower, proxy, log, prefix="hm-fresh-"):
        self.log = log
        self.work = tempfile.mkdtemp(prefix=prefix, dir="/var/tmp")
        self.root = os.path.join(self.work, "root")
        for folder in ("root", "upper", "overlay-work"):
            os.makedirs(os.path.join(self.work, folder))
        # apt through the proxy, written into the overlay's upper folder before it is mounted.
        conf = os.path.join(self.work, "upper", "etc", "apt", "apt.conf.d")
        os.makedirs(conf)
        with open(os.path.join(conf, "01hm-proxy"), "w") as f:
            f.write('Acquire::http::Proxy "http://127.0.0.1:%d";\n' % PROXY_PORT)
        mine, theirs = socket.socketpair()
        self.channel = mine
        with open(log, "ab") as out:
            self.holder = subprocess.Popen(
                ["unshare", "--mount", "--propagation", "private", "--pid", "--net", "--fork",
                 sys.executable, os.path.abspath(__file__), "agent", self.work, lower,
                 str(theirs.fileno())], pass_fds=[theirs.fileno()], stdin=subprocess.DEVNULL,
                stdout=out, stderr=subprocess.STDOUT)
        theirs.close()
        message, fds, _, _ = socket.recv_fds(mine, 16, 1)
        if message != b"ready" or not fds:
            self.close()
            raise RuntimeError("the namespaces of %s could not be set up (see %s)"
                               % (self.root, log))
        self.listening = socket.socket(fileno=fds[0])
        proxy.serve(self.listening)
        # The agent: the one child of unshare, the first process of the new PID namespace.
        with open("/proc/%d/task/%d/children" % (self.holder.pid, self.holder.pid)) as f:
            self.agent = int(f.read().split()[0])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def command(self, argv, cwd="/", env=None):
        """The command line that runs argv inside, in cwd, with a login's environment (and
        env's variables)."""
        variables = dict(LOGIN_ENV, **(env or {}))
        return (["nsenter", "-t", str(self.agent), "-m", "-n", "-p", "--", "chroot", self.root,
                 "/usr/bin/env", "-i", "-C", cwd] + ["%s=%s" % kv for kv in variables.items()]
                + list(argv))

    def run(self, argv, timeout, cwd="/", env=None, output=None):
        """Runs argv inside, its output appended to the log (or to output's file); the exit
        status and how long it took."""
        return self.execute(self.command(argv, cwd, env), argv, timeout, output)

    def run_outside(self, argv, timeout, output=None):
        """Runs a program of this machine in the root's namespaces (its files, with the root
        at self.root; the loopback network alone), as run() does."""
        return self.execute(["nsenter", "-t", str(self.agent), "-m", "-n", "-p", "--",
                             "/usr/bin/env", "-i"] + ["%s=%s" % kv for kv in LOGIN_ENV.items()]
                            + list(argv), argv, timeout, output)

    def execute(self, command, argv, timeout, output):
        started = time.monotonic()
        with open(output or self.log, "ab") as out:
            out.write(("\n$ %s\n" % " ".join(argv)).encode())
            out.flush()
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=subprocess.STDOUT,
                                       start_new_session=True)
            try:
                code = process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, 9)
                process.wait()
                raise RuntimeError("%s took more than %d s (see %s)"
                                   % (" ".join(argv), timeout, output or self.log))
        return code, time.monotonic() - started

    def path(self, inside):
        """The path on this machine of a file inside: through the agent's view of the mounts
        (/proc/PID/root), since the overlay is mounted in its namespace alone."""
        return "/proc/%d/root%s" % (self.agent, os.path.join(self.root, inside.lstrip("/")))

    def close(self):
        if self.channel:
            self.channel.close()
            self.channel = None
            try:
                self.holder.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.holder.kill()
                self.holder.wait()
            if getattr(self, "listening", None):
                self.listening.close()
        # Nothing is mounted here any more: the mounts lived in the namespace that just ended.
        shutil.rmtree(self.work, ignore_errors=True)


if __name__ == "__main__" and len(sys.argv) == 5 and sys.argv[1] == "agent":
    agent(sys.argv[2], sys.argv[3], socket.socket(fileno=int(sys.argv[4])))
