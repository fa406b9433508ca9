// The page starts and stops its service as a user meets it: the build is
// installed into a temporary prefix (its desktop entry registered for
// wharfgate:// in temporary XDG folders), the demo page is served by a
// small static server of another origin, and a port the page looks at
// first is held by a server that refuses it, as another user's service
// does.  "Start the service" opens the launcher's address, which chromium
// hands to xdg-open (the profile allows the scheme for that origin); the
// installed launcher starts on the next port, the page finds it, logs in
// and shows live video.  "Stop the service" ends the launcher with 0; a
// second start brings the page back logged in.
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { STEP_MS, freePort, openBrowser, root, runSteps, sleep, step } from './harness.mjs';
import { pageHelpers } from './page_helpers.mjs';
import { enterLogsIn, liveVideo } from './demo_page_steps.mjs';
import { expectAccessible } from './accessibility_checks.mjs';

const TOTAL_MS = 60000;
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };

function option(name) {
  const at = process.argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error(`missing --${name}`);
  return process.argv[at + 1];
}

const listen = (server, port) => new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));

// The demo page's files, as a web application's own server would serve them.
function staticServer(folder) {
  return createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname;
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || name.includes('..')) return response.writeHead(403).end();
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
}

// Refuses every request, as the service of another user refuses a page.
const refusingServer = () => createServer((request, response) => response.writeHead(403).end('not yours\n'));

// The installed launchers still running (found by the test's own prefix in
// their command line), for the end of a failed run.
function launchersOf(prefix) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/cmdline`, 'utf8').startsWith(`${prefix}/bin/wharfgate`))
        found.push(Number(entry));
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

async function testContext() {
  const work = mkdtempSync(path.join(tmpdir(), 'start-stop-test-'));
  const prefix = path.join(work, 'prefix');
  const statusFile = path.join(work, 'launcher-exit-codes');
  for (const folder of ['run', 'config', 'bin', 'profile/Default'])
    mkdirSync(path.join(work, folder), { recursive: true, mode: 0o700 });
  const [pagePort, firstPort] = [await freePort(), await freePort()];
  const t = {
    work,
    prefix,
    statusFile,
    pagePort,
    firstPort,
    servers: [],
    pageErrors: [],
    // What the browser, xdg-open and the launcher they start see.
    env: {
      ...process.env,
      PATH: `${path.join(work, 'bin')}:${process.env.PATH}`,
      DISPLAY: ':99',
      XDG_DATA_HOME: path.join(prefix, 'share'),
      XDG_CONFIG_HOME: path.join(work, 'config'),
      XDG_DATA_DIRS: path.join(work, 'no-system-data'),
      XDG_RUNTIME_DIR: path.join(work, 'run'),
      FERROWYN_DATA_DIR: path.join(work, 'data'),
      FERROWYN_ORIGINS: `http://127.0.0.1:${pagePort}`,
      LAUNCHER_EXIT_CODES: statusFile,
    },
    // The launcher is the system's to start; at the end, one a failed run
    // left is ended by its process id.
    launcher: {
      async stop() {
        for (const pid of launchersOf(prefix)) process.kill(pid, 'SIGTERM');
      },
    },
    exitCodes: () => {
      try {
        return readFileSync(statusFile, 'utf8').trim().split('\n');
      } catch {
        return [];
      }
    },
    afterStep() {
      const errors = t.pageErrors.filter((text) => !/ERR_CONNECTION_REFUSED|403|WebSocket/.test(text));
      if (errors.length > 0) throw new Error(`the page reported errors: ${errors.join('; ')}`);
    },
  };
  for (const name of ['XDG_CURRENT_DESKTOP', 'DESKTOP_SESSION', 'BROWSER']) delete t.env[name];
  return t;
}

const installs = step('install into a prefix of the user, which registers wharfgate://', async (t) => {
  execFileSync('cmake', ['--install', option('build'), '--prefix', t.prefix], { env: t.env, stdio: 'ignore' });
  const handler = execFileSync('xdg-mime', ['query', 'default', 'x-scheme-handler/wharfgate'], { env: t.env });
  if (String(handler).trim() !== 'wharfgate.desktop') throw new Error(`wharfgate:// goes to "${handler}"`);
  // xdg-open runs the entry's command and waits for it: its exit code is
  // the launcher's, kept here for the test.
  const xdgOpen = execFileSync('sh', ['-c', 'command -v xdg-open']).toString().trim();
  const wrapper = path.join(t.work, 'bin', 'xdg-open');
  writeFileSync(
    wrapper,
    `#!/bin/sh\n"${xdgOpen}" "$@"\nstatus=$?\necho $status >>"$LAUNCHER_EXIT_CODES"\nexit $status\n`,
  );
  chmodSync(wrapper, 0o755);
});

const pageServed = step('the page is served by another origin; the first port refuses it', async (t) => {
  t.servers.push(await listen(staticServer(path.join(root, 'tools/web')), t.pagePort));
  t.servers.push(await listen(refusingServer(), t.firstPort));
  const origin = `http://127.0.0.1:${t.pagePort}`;
  // The scheme opens from this origin without asking.
  const preferences = { protocol_handler: { allowed_origin_protocol_pairs: { [origin]: { wharfgate: true } } } };
  writeFileSync(path.join(t.work, 'profile/Default/Preferences'), JSON.stringify(preferences));
  t.context = await openBrowser(path.join(t.work, 'profile'), { viewport: { width: 1500, height: 1050 }, env: t.env });
  t.page = t.context.pages()[0] || (await t.context.newPage());
  t.page.on('pageerror', (error) => t.pageErrors.push(error.message));
  // The page asks its own origin whether it is the service: "not found" is
  // the answer here, as for the icon the browser asks for.
  t.page.on('console', (message) => {
    if (message.type() !== 'error') return;
    if (/404/.test(message.text()) && /\/(status|favicon\.ico)$/.test(message.location().url)) return;
    t.pageErrors.push(message.text());
  });
  Object.assign(t, pageHelpers(t.page));
  await t.page.goto(`${origin}/?ports=${t.firstPort}-${t.firstPort + 8}`);
  await t.expectShown('#connection-state[data-state="absent"]', 'the page does not say it found no service');
  const said = await t.page.locator('#connection-state').textContent();
  if (!said.includes(`ports ${t.firstPort}–${t.firstPort + 8}`))
    throw new Error(`the connection state reads "${said}"`);
  await t.page.locator('[data-action="start-service"]').waitFor();
  await expectAccessible(t, 'no service');
});

// Clicks "Start the service" and waits until the page is connected to the
// launcher that started on the port after the refusing one.
async function startByThePage(t) {
  const started = Date.now();
  await t.page.locator('[data-action="start-service"]').click();
  await t.expectShown('#connection-state[data-state="connected"]', 'the page did not connect to a started service', {
    timeout: STEP_MS,
  });
  const said = await t.page.locator('#connection-state').textContent();
  if (!said.includes(`ws://127.0.0.1:${t.firstPort + 1}/plugin`))
    throw new Error(`the connection state reads "${said}": not the port after the refusing one, ${t.firstPort}`);
  if (launchersOf(t.prefix).length !== 1) throw new Error('no installed launcher runs');
  console.log(`# the page connected ${Date.now() - started} ms after the click`);
}

// Clicks "Stop the service" and waits for the launcher to exit 0.
async function stopByThePage(t, stops) {
  await t.page.locator('[data-action="stop-service"]').click();
  await t.expectShown('#connection-state[data-state="stopped"]', 'the page does not show the service as stopped');
  const said = await t.page.locator('#connection-state').textContent();
  if (!/stopped on purpose/.test(said)) throw new Error(`the connection state reads "${said}"`);
  for (const deadline = Date.now() + STEP_MS; t.exitCodes().length < stops; await sleep(50)) {
    if (Date.now() > deadline) throw new Error('the launcher did not exit after the stop');
  }
  if (t.exitCodes()[stops - 1] !== '0') throw new Error(`the launcher exited with ${t.exitCodes()[stops - 1]}`);
  // The keyboard is on "Start the service", which took the place of the
  // button it pressed.
  const focused = await t.page.evaluate(() => document.activeElement.dataset.action);
  if (focused !== 'start-service') throw new Error(`after the stop the focus is on "${focused}"`);
}

const starts = step('"Start the service" starts the installed launcher; the page connects', startByThePage);
const stops = step('"Stop the service" ends the launcher with 0', async (t) => {
  await stopByThePage(t, 1);
  await expectAccessible(t, 'stopped on purpose');
});
const startsAgain = step('started again, the page logs in again by itself; stopped again', async (t) => {
  await startByThePage(t);
  await t.expectShown('[data-logged-in="true"]', 'the page did not log in again');
  await stopByThePage(t, 2);
});

async function main() {
  const t = await testContext();
  const started = Date.now();
  const passed = await runSteps(
    t,
    [installs, pageServed, starts, enterLogsIn, liveVideo, stops, startsAgain],
    TOTAL_MS,
  );
  console.log(`# wall time ${Date.now() - started} ms`);
  if (!passed) process.exitCode = 1;
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
