// What both fakes do as processes: read their options, listen on loopback, announce their
// ports as one JSON line, and end with the test that started them.

/** Options: --port=N, --control-port=N, --exit-with-stdin, --parent-pid=N. */
export function parseOptions(argv) {
  const options = { host: '127.0.0.1', port: 0, controlPort: 0, exitWithStdin: false, parentPid: 0 };
  for (const argument of argv) {
    const [name, value] = argument.split('=', 2);
    if (name === '--port') options.port = Number(value);
    else if (name === '--control-port') options.controlPort = Number(value);
    else if (name === '--exit-with-stdin') options.exitWithStdin = true;
    else if (name === '--parent-pid') options.parentPid = Number(value);
    else throw new Error(`unknown option ${argument}`);
  }
  return options;
}

/** Ends the process when the starter goes away: its stdin pipe closes or its process is gone. */
export function followStarter(options, stop) {
  if (options.exitWithStdin) {
    process.stdin.on('data', () => {});
    process.stdin.on('end', stop);
    process.stdin.on('error', stop);
  }
  if (options.parentPid > 0) {
    const timer = setInterval(() => {
      try {
        process.kill(options.parentPid, 0);
      } catch (error) {
        // EPERM means the process exists but belongs to someone else.
        if (error.code === 'ESRCH') stop();
      }
    }, 500);
    timer.unref();
  }
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

/**
 * One listening server on a fixed loopback port that can stop accepting connections (so that
 * clients get "connection refused") and accept them again on the same port.
 */
export class LoopbackListener {
  constructor(server, host) {
    this.server = server;
    this.host = host;
    this.port = 0;
    this.refusing = false;
  }

  listen(port) {
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, this.host, () => {
        this.server.off('error', reject);
        this.port = this.server.address().port;
        resolve(this.port);
      });
    });
  }

  async refuse(refusing) {
    if (refusing === this.refusing) return;
    this.refusing = refusing;
    if (refusing) {
      await new Promise((resolve) => {
        this.server.close(() => resolve());
        this.server.closeAllConnections();
      });
    } else {
      await this.listen(this.port);
    }
  }

  close() {
    return new Promise((resolve) => {
      if (!this.server.listening) return resolve();
      this.server.close(() => resolve());
      this.server.closeAllConnections();
    });
  }
}

/** The one line a starter reads to learn where the service listens. */
export function announce(details) {
  process.stdout.write(`${JSON.stringify({ ...details, pid: process.pid })}\n`);
}
