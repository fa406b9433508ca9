// What both browser tests share: the project root, playwright-core from the
// project's own package.json, Debian's chromium, the launcher as a child
// process, and the runner that takes a test through its named steps.
import { spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer as createNetServer } from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const { chromium } = createRequire(path.join(root, 'package.json'))('playwright-core');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
// The longest a single step may wait.
export const STEP_MS = 10000;

// A port on 127.0.0.1 that nothing listens on right now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createNetServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The launcher started by `command` (program and arguments) on `port`, with
// `env` added to this process's environment.  It may be stopped and started
// again on the same port.
export class Launcher {
  constructor(command, port, env) {
    this.command = command;
    this.port = port;
    this.env = env;
    this.process = null;
  }

  start() {
    const [program, ...args] = this.command;
    this.process = spawn(program, [...args, String(this.port)], {
      env: { ...process.env, ...this.env },
      stdio: ['ignore', 'inherit', 'inherit'],
    });
  }

  // Waits until the service answers HTTP on its port.
  async waitUntilServing() {
    const deadline = Date.now() + STEP_MS;
    while (Date.now() < deadline) {
      if (this.process.exitCode !== null) throw new Error(`the launcher exited with ${this.process.exitCode}`);
      const up = await fetch(`http://127.0.0.1:${this.port}/`).then(
        (response) => response.ok,
        () => false,
      );
      if (up) return;
      await sleep(100);
    }
    throw new Error(`the service did not answer on port ${this.port}`);
  }

  // SIGTERM, and SIGKILL when it has not exited within five seconds.
  async stop() {
    const running = this.process;
    if (!running || running.exitCode !== null || running.signalCode !== null) return;
    running.kill('SIGTERM');
    await Promise.race([new Promise((resolve) => running.once('exit', resolve)), sleep(5000)]);
    if (running.exitCode === null && running.signalCode === null) running.kill('SIGKILL');
  }
}

// Headless chromium with a fresh profile in `profile`; `args` adds flags.
export async function openBrowser(profile, { args = [], ...options } = {}) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      ...args,
    ],
    ...options,
  });
  context.setDefaultTimeout(STEP_MS);
  return context;
}

// A step of a test: its name as the log and a failure show it, and its body,
// which gets the test's context object.
export const step = (name, body) => ({ name, body });

// Closes what a test opened, as its context `t` holds it: the browser
// (t.context), local servers (t.servers), the launcher and the work folder.
async function closeTest(t) {
  if (t.context) await t.context.close().catch(() => {});
  for (const server of t.servers) server.close();
  await t.launcher.stop();
  rmSync(t.work, { recursive: true, force: true });
}

// Runs `steps` in order over the context `t`, each logged as "ok - name";
// the first that throws ends the run and is named.  `t.afterStep()` may
// throw to fail the step it follows; `t.onFailure()` saves what helps to see
// why; what the test opened is closed in the end.  The whole run is bounded
// by `totalMs`.  Gives true when every step passed.
export async function runSteps(t, steps, totalMs) {
  let current = 'start';
  const timer = setTimeout(() => {
    console.error(`FAILED at step "${current}": the whole test took longer than ${totalMs} ms`);
    process.exit(1);
  }, totalMs);
  try {
    for (const { name, body } of steps) {
      current = name;
      const started = Date.now();
      await body(t);
      if (t.afterStep) await t.afterStep();
      console.log(`ok - ${name} (${Date.now() - started} ms)`);
    }
    return true;
  } catch (error) {
    console.error(`FAILED at step "${current}": ${error.message}`);
    if (t.onFailure) await t.onFailure().catch(() => {});
    return false;
  } finally {
    clearTimeout(timer);
    await closeTest(t);
  }
}
