// Headless Chromium driven over the DevTools protocol on a pipe (no WebSocket library needed):
// messages are JSON texts ended by a NUL byte, written to the browser's fd 3 and read from its fd 4.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

class Browser {
  // Starts Chromium with a fresh profile (kept across reloads, so the page's IndexedDB is too).
  static async launch({ executable = 'chromium', extraArgs = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbo-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      // WebGL 2 on the CPU (SwiftShader) where there is no GPU.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--mute-audio',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      ...extraArgs,
    ];
    // Chromium's sandbox refuses to start as root; everyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const b = new Browser(child, profile);
    await b.send('Target.setDiscoverTargets', { discover: true });
    return b;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-20000); });
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) reject(new Error('the browser ended:\n' + this.stderr));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const l of this.listeners.slice()) l(message);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) { this.listeners.push(listener); }
  off(listener) { this.listeners = this.listeners.filter((l) => l !== listener); }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 5000))]); } catch (e) { /* ended */ }
    if (this.child.exitCode === null) this.child.kill('SIGKILL');
    await this.exited;
    // Chromium's helper processes may still write into the profile for a moment: what they leave
    // is in the system's temporary folder.
    try { fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 5 }); } catch (e) { /* left behind */ }
  }
}

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    this.waiters = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        const text = m.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.addLine(text);
      } else if (m.method === 'Runtime.exceptionThrown') {
        const d = m.params.exceptionDetails;
        this.addLine('page exception: ' + ((d.exception && d.exception.description) || d.text));
      }
    });
  }

  addLine(text) {
    this.console.push(text);
    for (const w of this.waiters.slice()) {
      if (w.test(text)) {
        this.waiters = this.waiters.filter((x) => x !== w);
        w.resolve(text);
      }
    }
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  // The first console line from now on that `test` accepts.
  waitForLine(test, what, timeoutMs = 180000) {
    return new Promise((resolve, reject) => {
      const w = { test, resolve };
      this.waiters.push(w);
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((x) => x !== w);
        reject(new Error(`no console line ${what} within ${timeoutMs / 1000} s; the page said:\n` +
                         this.console.slice(-40).join('\n')));
      }, timeoutMs);
      const done = w.resolve;
      w.resolve = (text) => { clearTimeout(timer); done(text); };
    });
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) {
      throw new Error(`evaluate ${expression.slice(0, 80)}: ${(r.exceptionDetails.exception &&
        r.exceptionDetails.exception.description) || r.exceptionDetails.text}`);
    }
    return r.result.value;
  }
}

module.exports = { Browser };
